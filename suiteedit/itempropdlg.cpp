#include "suiteedit/itempropdlg.h"

#include "app/zandorapp.h"
#include "platform/analyzer/suiteservices.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "resources/resourcestore.h"
#include "suite/suite.h"
#include "suite/suiteenvironment.h"
#include "suiteedit/scheddoc.h"
#include "suiteedit/scheduleview.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
constexpr int kReadOnlySuffix = 628;
constexpr int kEventInUse = 5035;
constexpr char kMinProperty[] = "cwUpDownMin";
constexpr char kMaxProperty[] = "cwUpDownMax";

// One step of an up-down control on its buddy edit, within the range the
// control holds.
void Step(QWidget* spin, QLineEdit* edit, int delta)
{
    const int lo = spin->property(kMinProperty).toInt();
    const int hi = spin->property(kMaxProperty).toInt();
    bool ok = false;
    const int now = edit->text().toInt(&ok);
    edit->setText(QString::number(std::clamp((ok ? now : lo) + delta, lo, hi)));
}

// Up and Down in the edit step its number, as the arrow buttons do.
class CArrowKeys : public QObject
{
  public:
    CArrowKeys(QWidget* spin, QLineEdit* edit) : QObject(edit), m_spin(spin), m_edit(edit) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down)
            return false;
        Step(m_spin, m_edit, key == Qt::Key_Up ? 1 : -1);
        return true;
    }

  private:
    QWidget* m_spin;
    QLineEdit* m_edit;
};
} // namespace

BEGIN_MESSAGE_MAP(CItemPropertiesDialog, CDialog)
ON_COMMAND(IDC_HELP, OnHelp)
END_MESSAGE_MAP()

CItemPropertiesDialog::CItemPropertiesDialog(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

void CItemPropertiesDialog::BuildControls(QDialog* pDialog)
{
    CDialog::BuildControls(pDialog);
    // The resource marks the date-time edits and the up-down controls by
    // their class; both are made here in the places the resource gives.
    const CDialogDef* def = CResourceStore::Instance().FindDialog(m_nIDTemplate);
    if (!def)
        return;
    QLineEdit* lastEdit = nullptr;
    for (const CDialogControlDef& c : def->controls) {
        QWidget* placeholder = c.id > 0 ? GetDlgItemWidget(c.id) : nullptr;
        if (c.kind == "EDITTEXT") {
            lastEdit = qobject_cast<QLineEdit*>(placeholder);
            if (lastEdit && c.styles.contains("ES_NUMBER"))
                lastEdit->setValidator(
                    new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), lastEdit));
            continue;
        }
        if (!placeholder || c.kind != "CONTROL")
            continue;
        if (c.styles.contains("DATETIME")) {
            auto* edit = new QTimeEdit(pDialog);
            edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
            edit->setGeometry(placeholder->geometry());
            edit->setEnabled(placeholder->isEnabled());
            delete placeholder;
            AddControl(c.id, edit);
        } else if (c.styles.contains("UPDOWN") && lastEdit) {
            QLineEdit* buddy = lastEdit;
            placeholder->setProperty(kMinProperty, 0);
            placeholder->setProperty(kMaxProperty, 32767);
            buddy->installEventFilter(new CArrowKeys(placeholder, buddy));
            auto* layout = new QVBoxLayout(placeholder);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            for (int d : {1, -1}) {
                auto* b = new QToolButton(placeholder);
                b->setObjectName(d > 0 ? QStringLiteral("up") : QStringLiteral("down"));
                b->setArrowType(d > 0 ? Qt::UpArrow : Qt::DownArrow);
                b->setAutoRepeat(true);
                b->setFocusPolicy(Qt::NoFocus);
                b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
                QObject::connect(b, &QToolButton::clicked, placeholder,
                                 [placeholder, buddy, d] { Step(placeholder, buddy, d); });
                layout->addWidget(b);
            }
        }
    }
}

QTime CItemPropertiesDialog::SecondsToTime(int seconds)
{
    if (seconds < 0)
        seconds = 0;
    if (seconds >= 24 * 3600)
        return QTime(23, 59, 59);
    return QTime(seconds / 3600, seconds / 60 % 60, seconds % 60);
}

int CItemPropertiesDialog::TimeToSeconds(const QTime& time)
{
    return TimeOfDayToSeconds(time);
}

CSuite* CItemPropertiesDialog::Suite() const
{
    CSchedDoc* doc = m_pView ? m_pView->GetDocument() : nullptr;
    return doc ? &doc->GetSuite() : nullptr;
}

bool CItemPropertiesDialog::IsSuiteReadOnly() const
{
    CSchedDoc* doc = m_pView ? m_pView->GetDocument() : nullptr;
    return doc && doc->IsReadOnly();
}

bool CItemPropertiesDialog::HasSuiteRight()
{
    CZandorApp* app = AfxGetZandorApp();
    return app && app->GetSuiteRight() != 0;
}

bool CItemPropertiesDialog::ApplyReadOnly()
{
    if (!IsSuiteReadOnly())
        return false;
    SetWindowText(GetWindowText() + String(kReadOnlySuffix));
    EnableControl(IDOK, false);
    return true;
}

bool CItemPropertiesDialog::CheckUniqueEvent(const QString& event, const QString& oldEvent, int idcEvent)
{
    CSuite* suite = Suite();
    if (event == oldEvent || !suite || !suite->eventNames.contains(event, Qt::CaseSensitive))
        return true;
    AfxMessageBox(String(kEventInUse), MB_OK | MB_ICONEXCLAMATION);
    if (CWnd* edit = GetDlgItem(idcEvent))
        edit->SetFocus();
    return false;
}

void CItemPropertiesDialog::ShowWeight(bool show)
{
    for (int id : {IDC_WEIGHT_LABEL, IDC_WEIGHT, IDC_WEIGHT_SPIN})
        ShowControl(id, show);
    if (show)
        SetUpDownRange(IDC_WEIGHT_SPIN, 1, kMaxWeight);
}

void CItemPropertiesDialog::ShowControl(int id, bool show)
{
    if (QWidget* w = GetDlgItemWidget(id))
        w->setVisible(show);
}

void CItemPropertiesDialog::EnableControl(int id, bool enable)
{
    if (QWidget* w = GetDlgItemWidget(id))
        w->setEnabled(enable);
}

void CItemPropertiesDialog::SetUpDownRange(int spinId, int minVal, int maxVal)
{
    if (QWidget* w = GetDlgItemWidget(spinId)) {
        w->setProperty(kMinProperty, minVal);
        w->setProperty(kMaxProperty, maxVal);
    }
}

QTimeEdit* CItemPropertiesDialog::TimeEdit(int id) const
{
    return qobject_cast<QTimeEdit*>(GetDlgItemWidget(id));
}

void CItemPropertiesDialog::SetTimeFormat(int id, const QString& format)
{
    if (QTimeEdit* t = TimeEdit(id))
        t->setDisplayFormat(format);
}

int CItemPropertiesDialog::DelayFormat()
{
    return CSuiteEnvironment::DelayFormat();
}

QString CItemPropertiesDialog::String(UINT id)
{
    return AfxLoadString(id);
}
