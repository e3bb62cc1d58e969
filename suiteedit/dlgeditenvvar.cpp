/*
 * Holds "name=value" lines in a list widget and moves them to and from two text fields, splitting
 * at the first equals sign and joining again with TypedLine. Picking a row fills the fields; Add
 * and Update check them for blanks, use FindName to refuse a name that another row has, store the
 * line and empty the fields. A poller calls UpdateButtons, so the buttons follow typing and
 * selection without signals of their own. The caller sets m_pVars and m_pView before the dialog
 * opens.
 */
#include "suiteedit/dlgeditenvvar.h"

#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapp.h"
#include "suite/suitetree.h"
#include "suiteedit/dlgpoller.h"
#include "suiteedit/itemdialogs.h"
#include "suiteedit/sortedlistbox.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
constexpr int kBlank = 466;
constexpr int kReadOnly = 628;
constexpr int kSelectFirst = 5773;
constexpr int kDuplicate = 5776;
constexpr int kRetainPending = 5777;
} // namespace

BEGIN_MESSAGE_MAP(CDlgEditEnvVar, CDialog)
ON_BN_CLICKED(CDlgEditEnvVar::IDC_ADD, OnAdd)
ON_BN_CLICKED(CDlgEditEnvVar::IDC_UPDATE, OnUpdate)
ON_BN_CLICKED(CDlgEditEnvVar::IDC_DELETE, OnDelete)
ON_BN_CLICKED(CDlgEditEnvVar::IDC_REMOVE_ALL, OnRemoveAll)
ON_LBN_SELCHANGE(CDlgEditEnvVar::IDC_LIST, OnSelchangeList)
ON_BN_CLICKED(CDlgEditEnvVar::IDC_HELP, OnHelp)
END_MESSAGE_MAP()

CDlgEditEnvVar::CDlgEditEnvVar(CWnd* pParent) : CDialog(0, pParent) {}

// "A=b=c" gives "A", because only the first equals sign separates. A line without one gives a null
// string, which FindName takes as having no name.
QString CDlgEditEnvVar::NamePart(const QString& line)
{
    const qsizetype at = line.indexOf(QLatin1Char('='));
    return at < 0 ? QString() : line.left(at);
}

BOOL CDlgEditEnvVar::OnInitDialog()
{
    QDialog* dlg = GetDialog();
    dlg->setWindowTitle(QStringLiteral("System Environment Variables"));
    auto* grid = new QGridLayout(dlg);
    m_pList = new QListWidget(dlg);
    m_pList->setMinimumWidth(m_pList->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 50);
    grid->addWidget(AddControl(IDC_LIST, m_pList), 0, 0, 1, 2);
    const auto field = [&](int row, const char* label, int id) {
        auto* edit = new QLineEdit(dlg);
        auto* l = new QLabel(QString::fromUtf8(label), dlg);
        l->setBuddy(edit);
        grid->addWidget(l, row, 0);
        grid->addWidget(AddControl(id, edit), row, 1);
        return edit;
    };
    m_pName = field(1, "Variable &name:", IDC_NAME);
    m_pValue = field(2, "&Variable value:", IDC_VALUE);

    auto* side = new QVBoxLayout;
    const auto button = [&](int id, const char* text) { return AddColumnButton(this, dlg, side, id, text); };
    auto* ok = button(IDOK, "OK");
    ok->setDefault(true);
    button(IDCANCEL, "Cancel");
    button(IDC_ADD, "&Add");
    button(IDC_UPDATE, "&Update");
    button(IDC_DELETE, "&Delete");
    button(IDC_REMOVE_ALL, "&Remove All");
    side->addStretch(1);
    button(IDC_HELP, "Help");
    grid->addLayout(side, 0, 2, 3, 1);

    CDialog::OnInitDialog();
    if (m_pVars)
        for (const QString& line : *m_pVars)
            sortedlist::Insert(m_pList, line);
    if (IsSuiteReadOnly(m_pView)) {
        dlg->setWindowTitle(dlg->windowTitle() + AfxLoadString(kReadOnly));
        // Once is enough here, since UpdateButtons does not touch OK.
        ok->setEnabled(false);
    }
    // Off until the first call of UpdateButtons decides from the fields and the list.
    for (int id : {IDC_ADD, IDC_UPDATE, IDC_DELETE, IDC_REMOVE_ALL})
        GetDlgItemWidget(id)->setEnabled(false);
    if (!m_pPoller)
        m_pPoller = CDlgPoller::Start(this, [this] { UpdateButtons(); });
    m_pName->setFocus();
    // By the MFC convention, FALSE says that the focus has been set here and must not be moved to
    // the first control.
    return FALSE;
}

// Gives the first matching row. The default for except is -1, which equals no row, so the whole
// list is searched.
int CDlgEditEnvVar::FindName(const QString& name, int except) const
{
    for (int row = 0; row < m_pList->count(); ++row) {
        const QString part = NamePart(m_pList->item(row)->text());
        // The null test is needed because QString treats a null and an empty string as equal;
        // without it an empty name would match a line that has no equals sign.
        if (row != except && !part.isNull() && part == name)
            return row;
    }
    return -1;
}

// Add and Update exclude each other through the typed name. With "A=1" listed, the fields A and 2
// enable Update, while B and 2 enable Add. The selection counts only for Delete; OnUpdate tests
// for a selected row itself.
void CDlgEditEnvVar::UpdateButtons()
{
    const QString name = m_pName->text();
    const bool filled = !name.isEmpty() && !m_pValue->text().isEmpty();
    const bool exists = !name.isEmpty() && FindName(name) >= 0;
    GetDlgItemWidget(IDC_ADD)->setEnabled(filled && !exists);
    GetDlgItemWidget(IDC_UPDATE)->setEnabled(filled && exists);
    GetDlgItemWidget(IDC_DELETE)->setEnabled(sortedlist::SelectedRow(m_pList) >= 0);
    GetDlgItemWidget(IDC_REMOVE_ALL)->setEnabled(m_pList->count() > 0);
}

// Stops at the first blank field, name before value, and puts the focus there, so one message
// appears at a time.
bool CDlgEditEnvVar::CheckFields()
{
    for (QLineEdit* edit : {m_pName, m_pValue})
        if (IsBlankText(edit->text())) {
            AfxMessageBox(kBlank, MB_OK | MB_ICONEXCLAMATION);
            edit->setFocus();
            return false;
        }
    return true;
}

QString CDlgEditEnvVar::TypedLine() const
{
    return m_pName->text() + QLatin1Char('=') + m_pValue->text();
}

void CDlgEditEnvVar::EmptyFields()
{
    m_pName->clear();
    m_pValue->clear();
}

void CDlgEditEnvVar::OnAdd()
{
    if (!CheckFields())
        return;
    const QString line = TypedLine();
    // The name is taken from the joined line, as later lookups will see it. Typing "A=B" as the
    // name and "c" as the value gives "A=B=c", whose name is "A", so a listed "A" is found.
    if (FindName(NamePart(line)) >= 0) {
        AfxMessageBox(kDuplicate, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    sortedlist::Insert(m_pList, line);
    sortedlist::ClearSelection(m_pList);
    EmptyFields();
    m_pName->setFocus();
}

void CDlgEditEnvVar::OnUpdate()
{
    // The fields may have been typed without picking a line, so the row to replace is established
    // first.
    const int row = sortedlist::SelectedRow(m_pList);
    if (row < 0) {
        AfxMessageBox(kSelectFirst, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!CheckFields())
        return;
    const QString line = TypedLine();
    // The row being changed is left out of the search. Otherwise turning "A=1" into "A=2" would be
    // refused as a duplicate of itself.
    if (FindName(NamePart(line), row) >= 0) {
        AfxMessageBox(kDuplicate, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_pList->item(row)->setText(line);
    sortedlist::ClearSelection(m_pList);
    EmptyFields();
    m_pName->setFocus();
}

void CDlgEditEnvVar::OnDelete()
{
    sortedlist::DeleteSelected(m_pList, kSelectFirst, [this] { EmptyFields(); });
}

void CDlgEditEnvVar::OnRemoveAll()
{
    sortedlist::RemoveAll(m_pList, [this] { EmptyFields(); });
}

void CDlgEditEnvVar::OnSelchangeList()
{
    // The new current line (its selection follows after the signal).
    const int row = m_pList->currentRow();
    // The current row is -1 when the list has no current line, for instance once it is empty; the
    // fields then stay as they are.
    if (row < 0 || row >= m_pList->count())
        return;
    const QString line = m_pList->item(row)->text();
    // Splits here rather than with NamePart, so that a line without an equals sign still shows its
    // whole text in the name field. "A=b=c" is shown as "A" and "b=c", which TypedLine joins to
    // the same line again.
    const qsizetype at = line.indexOf(QLatin1Char('='));
    m_pName->setText(at < 0 ? line : line.left(at));
    m_pValue->setText(at < 0 ? QString() : line.mid(at + 1));
}

void CDlgEditEnvVar::OnHelp() { AfxGetApp()->WinHelp(IDD); }

void CDlgEditEnvVar::OnOK()
{
    // Two filled fields count as a line typed but not added. The question comes only if its name
    // is not listed yet.
    if (!IsBlankText(m_pName->text()) && !IsBlankText(m_pValue->text())) {
        const QString line = TypedLine();
        if (FindName(NamePart(line)) < 0) {
            const int answer = AfxMessageBox(kRetainPending, MB_YESNOCANCEL | MB_ICONQUESTION);
            // Cancel returns before m_pVars is touched and leaves the dialog open; No closes it
            // without the typed line.
            if (answer == IDCANCEL)
                return;
            if (answer == IDYES)
                sortedlist::Insert(m_pList, line);
        }
    }
    // The list is rewritten from the rows in their displayed order, and an empty widget leaves it
    // empty.
    if (m_pVars) {
        m_pVars->clear();
        for (int row = 0; row < m_pList->count(); ++row)
            *m_pVars << m_pList->item(row)->text();
    }
    CDialog::OnOK();
}
