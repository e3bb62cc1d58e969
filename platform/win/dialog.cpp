/*
 * Builds Qt dialogs from resource definitions and runs them through window commands. A widget is
 * attached first, then BuildControls creates its children and AddControl turns their Qt signals
 * into WM_COMMAND messages. The message map sends IDOK and IDCANCEL to OnOK and OnCancel, which
 * finish in EndDialog. DoModal, Create and CreateEmbedded share this path and differ in whether
 * they block, show the dialog or place it inside a host; UpdateData moves the values before and
 * after.
 */
#include "platform/win/dialog.h"

#include "platform/win/dataexchange.h"
#include "platform/win/winapi.h"
#include "resources/resourcestore.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Escape, Enter and the title bar go through the dialog's command handling.
class CDialogWidget : public QDialog {
public:
    CDialogWidget(CDialog* owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}
    // QDialog::reject is not called, so the dialog stays open unless the command's handler ends
    // it. An OnCancel override can therefore refuse to close.
    void reject() override { ::SendMessage(m_owner->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0); }

private:
    CDialog* m_owner;
};

QRect ToPixels(const QRect& du, const QFontMetrics& fm)
{
    // Dialog units: a quarter of the average character width, an eighth of
    // the character height.
    const int cx = fm.averageCharWidth();
    const int cy = fm.height();
    // Multiplying before dividing keeps the fraction: with a character width of 6, x = 10 gives 10
    // * 6 / 4 = 15, while 6 / 4 first would give 10.
    return QRect(du.x() * cx / 4, du.y() * cy / 8, du.width() * cx / 4, du.height() * cy / 8);
}

// "&&" is a literal ampersand, any other '&' marks the mnemonic.
bool HasMnemonic(const QString& text)
{
    // The loop stops one short of the end, so a trailing '&' is no mnemonic.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            return true;
        // Skip the second half of the pair. In "A&&B" it would otherwise be read as a mnemonic for
        // B.
        ++i;
    }
    return false;
}

} // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog()
{
    // The derived part is already gone here, so messages sent during this teardown reach no
    // override of a derived class.
    if (m_hWnd)
        DestroyWindow();
}

QDialog* CDialog::GetDialog() const { return qobject_cast<QDialog*>(GetWidget()); }

CDialog* CDialog::ActiveModal()
{
    return dynamic_cast<CDialog*>(CWnd::FromWidget(QApplication::activeModalWidget()));
}

void CDialog::BuildControls(QDialog* dlg)
{
    // Without a template id or a matching resource the dialog is left empty and no error is
    // reported.
    const CDialogDef* def = m_nIDTemplate ? CResourceStore::Instance().FindDialog(m_nIDTemplate) : nullptr;
    if (!def)
        return;
    dlg->setWindowTitle(def->caption);
    const QFontMetrics fm(dlg->font());
    const QRect size = ToPixels(def->rect, fm);
    dlg->resize(size.width(), size.height());
    // The current run of radio buttons. A GROUP style on a radio button starts a new run and a
    // control of another kind ends it, so the order of controls in the resource decides which
    // buttons exclude each other.
    QButtonGroup* radios = nullptr;
    // A static text's mnemonic moves the focus to the control after it; a
    // label without a buddy would also show the '&' itself.
    QLabel* pendingBuddy = nullptr;
    for (const CDialogControlDef& c : def->controls) {
        QWidget* w = nullptr;
        const bool group = c.styles.contains("GROUP") || c.styles.contains("WS_GROUP");
        if (c.kind == "LTEXT" || c.kind == "RTEXT" || c.kind == "CTEXT") {
            auto* l = new QLabel(c.text, dlg);
            l->setAlignment((c.kind == "RTEXT" ? Qt::AlignRight : c.kind == "CTEXT" ? Qt::AlignHCenter : Qt::AlignLeft) |
                            Qt::AlignTop);
            l->setWordWrap(c.styles.contains("WRAP"));
            w = l;
        } else if (c.kind == "EDITTEXT") {
            if (c.styles.contains("ES_MULTILINE")) {
                auto* e = new QPlainTextEdit(dlg);
                e->setReadOnly(c.styles.contains("ES_READONLY"));
                w = e;
            } else {
                auto* e = new QLineEdit(dlg);
                e->setReadOnly(c.styles.contains("ES_READONLY"));
                if (c.styles.contains("ES_PASSWORD"))
                    e->setEchoMode(QLineEdit::Password);
                w = e;
            }
        } else if (c.kind == "PUSHBUTTON" || c.kind == "DEFPUSHBUTTON") {
            auto* b = new QPushButton(c.text, dlg);
            // Push buttons in a QDialog are auto-default unless told otherwise, and a focused one
            // would then take Enter from the DEFPUSHBUTTON.
            b->setAutoDefault(false);
            b->setDefault(c.kind == "DEFPUSHBUTTON");
            w = b;
        } else if (c.kind == "CHECKBOX" || c.kind == "AUTOCHECKBOX") {
            w = new QCheckBox(c.text, dlg);
        } else if (c.kind == "RADIOBUTTON" || c.kind == "AUTORADIOBUTTON") {
            if (!radios || group) {
                radios = new QButtonGroup(dlg);
                radios->setExclusive(true);
            }
            auto* r = new QRadioButton(c.text, dlg);
            radios->addButton(r);
            w = r;
        } else if (c.kind == "GROUPBOX") {
            auto* g = new QGroupBox(c.text, dlg);
            w = g;
        } else if (c.kind == "COMBOBOX") {
            auto* cb = new QComboBox(dlg);
            cb->setEditable(!c.styles.contains("CBS_DROPDOWNLIST"));
            w = cb;
        } else if (c.kind == "LISTBOX") {
            w = new QListWidget(dlg);
        } else {
            w = new QWidget(dlg);
        }
        if (c.kind != "RADIOBUTTON" && c.kind != "AUTORADIOBUTTON")
            radios = nullptr;
        // Labels and group boxes are passed over: for "&Name:", a plain label and an edit, the
        // edit becomes the buddy of "&Name:". A second mnemonic label before that replaces the
        // first.
        if (pendingBuddy && !qobject_cast<QLabel*>(w) && c.kind != "GROUPBOX") {
            pendingBuddy->setBuddy(w);
            pendingBuddy = nullptr;
        }
        if (auto* label = qobject_cast<QLabel*>(w); label && HasMnemonic(c.text))
            pendingBuddy = label;
        w->setGeometry(ToPixels(c.rect, fm));
        if (c.styles.contains("DISABLED") || c.styles.contains("WS_DISABLED"))
            w->setEnabled(false);
        // Siblings created later lie on top, so a group box listed after the controls it frames
        // would cover them and take their mouse clicks.
        if (c.kind == "GROUPBOX")
            w->lower();
        // IDC_STATIC controls get no number and send no notifications.
        if (c.id != IDC_STATIC)
            AddControl(c.id, w);
    }
}

// Stores the id as a property, which CDialogBar::OnUpdateCmdUI reads back, and connects the
// signals by widget type; other types are only numbered. The lambdas capture this dialog and last
// as long as the control, so the dialog must not go away before its controls. Setting text or a
// combo index from code also emits the change signals, so handlers can run while UpdateData(FALSE)
// fills the controls. Checking a button from code does not emit clicked.
QWidget* CDialog::AddControl(int nID, QWidget* pControl)
{
    pControl->setProperty("cwCtrlId", nID);
    pControl->setObjectName(QString::number(nID));
    // The id travels in the low word and the notification code in the high word, so an id has to
    // fit in 16 bits.
    auto notify = [this, nID](UINT code) {
        ::SendMessage(m_hWnd, WM_COMMAND, WPARAM(MAKELONG(WORD(nID), WORD(code))), LPARAM(1));
    };
    if (auto* b = qobject_cast<QAbstractButton*>(pControl))
        QObject::connect(b, &QAbstractButton::clicked, pControl, [this, nID] {
            // Buttons arrive as commands, like the menu items of a window.
            ::SendMessage(m_hWnd, WM_COMMAND, WPARAM(nID), LPARAM(1));
        });
    else if (auto* e = qobject_cast<QLineEdit*>(pControl))
        QObject::connect(e, &QLineEdit::textChanged, pControl, [notify] { notify(EN_CHANGE); });
    else if (auto* e = qobject_cast<QPlainTextEdit*>(pControl))
        QObject::connect(e, &QPlainTextEdit::textChanged, pControl, [notify] { notify(EN_CHANGE); });
    else if (auto* c = qobject_cast<QComboBox*>(pControl))
        QObject::connect(c, &QComboBox::currentIndexChanged, pControl, [notify] { notify(CBN_SELCHANGE); });
    else if (auto* l = qobject_cast<QListWidget*>(pControl)) {
        QObject::connect(l, &QListWidget::currentRowChanged, pControl, [notify] { notify(LBN_SELCHANGE); });
        QObject::connect(l, &QListWidget::itemDoubleClicked, pControl, [notify] { notify(LBN_DBLCLK); });
    }
    return pControl;
}

BOOL CDialog::BuildWindow(UINT nIDTemplate, CWnd* pParentWnd)
{
    // Zero and null keep what the constructor or an earlier call set.
    if (nIDTemplate)
        m_nIDTemplate = nIDTemplate;
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    QWidget* parent = m_pParentWnd ? m_pParentWnd->GetWidget() : CWnd::GetActiveWindowWidget();
    // The widget has its handle before the controls exist, so that their
    // notifications find the dialog.
    auto* dlg = new CDialogWidget(this, parent);
    if (!Attach(dlg, TRUE)) {
        delete dlg;
        return FALSE;
    }
    BuildControls(dlg);
    return TRUE;
}

int CDialog::DoModal()
{
    if (!BuildWindow(0, nullptr))
        return -1;
    m_bModal = TRUE;
    // -1 means not ended yet. It is set before OnInitDialog so that an EndDialog called from there
    // can be noticed below.
    m_nModalResult = -1;
    QDialog* dlg = GetDialog();
    OnInitDialog();
    // OnInitDialog may already have ended the dialog.
    if (m_nModalResult == -1 && dlg)
        dlg->exec();
    m_bModal = FALSE;
    const int result = m_nModalResult;
    DestroyWindow();
    return result;
}

BOOL CDialog::CreateEmbedded(QWidget* pHost)
{
    auto* dlg = new CDialogWidget(this, pHost);
    // A QDialog is a top-level window even with a parent; this flag makes it an ordinary child
    // inside pHost.
    dlg->setWindowFlags(Qt::Widget);
    if (!Attach(dlg, TRUE)) {
        delete dlg;
        return FALSE;
    }
    BuildControls(dlg);
    m_bModal = FALSE;
    OnInitDialog();
    return TRUE;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    if (!BuildWindow(nIDTemplate, pParentWnd))
        return FALSE;
    m_bModal = FALSE;
    OnInitDialog();
    // Asked again because OnInitDialog may have destroyed the window.
    if (GetDialog())
        GetDialog()->show();
    return TRUE;
}

void CDialog::EndDialog(int nResult)
{
    // Stored first, as DoModal returns this member and not the result of exec(). done() makes
    // exec() return, while a modeless dialog is only hidden and keeps its window.
    m_nModalResult = nResult;
    if (QDialog* dlg = GetDialog()) {
        if (m_bModal)
            dlg->done(nResult);
        else
            dlg->hide();
    }
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    // One failed step makes the whole call return FALSE, but values already copied into members
    // stay changed.
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return !dx.m_bFailed;
}

BOOL CDialog::OnInitDialog()
{
    // Fills the controls from the members, so an override has to set its members before calling
    // this one.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // Input that fails a check keeps the dialog open, with the focus on the control at fault.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnClose() { OnCancel(); }

BOOL CDialog::ClickButton(int nID)
{
    auto* b = qobject_cast<QAbstractButton*>(GetDlgItemWidget(nID));
    // click() does nothing on a disabled button; testing first lets the caller learn that from
    // FALSE.
    if (!b || !b->isEnabled())
        return FALSE;
    b->click();
    return TRUE;
}
