/*
 * Edits the suite's shared variables as text lines made of a name, a value and an optional
 * comment. MakeLine joins the three fields into a line, and NamePart, ValuePart and CommentPart
 * take it apart again, so they all depend on the same two marks. A poller runs UpdateButtons,
 * which enables the buttons by the state of the fields and the list. Adding, updating and deleting
 * touch only the list box; the suite gets the lines on OK, after input still in the fields has
 * been settled.
 */
#include "suiteedit/dlgeditsharevar.h"

#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapp.h"
#include "suite/suite.h"
#include "suite/suitetree.h"
#include "suiteedit/dlgpoller.h"
#include "suiteedit/itemdialogs.h"
#include "suiteedit/scheduleview.h"
#include "suiteedit/sortedlistbox.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <climits>

namespace
{
constexpr int kBlank = 466;
constexpr int kReadOnly = 628;
constexpr int kRange = 5772;
constexpr int kSelectFirst = 5773;
constexpr int kAddPending = 5774;
constexpr int kChangePending = 5775;

const QString kAssign = QStringLiteral(" = ");
const QString kComment = QStringLiteral("# ");

// The value part of a line: after " = ", up to "# ", without blanks.
QString ValuePart(const QString& line)
{
    // For "x = 5    # limit" the text after the first " = " is "5    # limit"; cutting at the mark
    // and trimming leaves "5". A line without " = " has an empty value.
    const qsizetype at = line.indexOf(kAssign);
    if (at < 0)
        return {};
    QString rest = line.mid(at + kAssign.size());
    const qsizetype hash = rest.indexOf(kComment);
    if (hash >= 0)
        rest.truncate(hash);
    return rest.trimmed();
}

QString CommentPart(const QString& line)
{
    // The search starts at " = ", so a "# " inside the name is not taken for the comment. Only the
    // first mark after that counts: "x = 5    # a # b" gives "a # b".
    const qsizetype hash = line.indexOf(kComment, line.indexOf(kAssign));
    return hash < 0 ? QString() : line.mid(hash + kComment.size());
}

// An integer as the field holds it; 0 for what is none (as atoi reads).
qint64 ReadInteger(const QString& text)
{
    // The whole text has to be a number, so "12ab" reads as 0, just like an empty value.
    return text.trimmed().toLongLong();
}
} // namespace

BEGIN_MESSAGE_MAP(CDlgEditShareVar, CDialog)
ON_BN_CLICKED(CDlgEditShareVar::IDC_ADD, OnAdd)
ON_BN_CLICKED(CDlgEditShareVar::IDC_UPDATE, OnUpdate)
ON_BN_CLICKED(CDlgEditShareVar::IDC_DELETE, OnDelete)
ON_BN_CLICKED(CDlgEditShareVar::IDC_REMOVE_ALL, OnRemoveAll)
ON_LBN_SELCHANGE(CDlgEditShareVar::IDC_LIST, OnSelchangeList)
ON_BN_CLICKED(CDlgEditShareVar::IDC_HELP, OnHelp)
END_MESSAGE_MAP()

CDlgEditShareVar::CDlgEditShareVar(CWnd* pParent) : CDialog(0, pParent) {}

// Name count, value 5 and comment limit give "count = 5    # limit"; without a comment the line
// ends after the value.
QString CDlgEditShareVar::MakeLine(const QString& name, const QString& value, const QString& comment)
{
    QString line = name + kAssign + value;
    if (!comment.isEmpty())
        line += QStringLiteral("    ") + kComment + comment;
    return line;
}

// Blanks at the end of the name are dropped, those at its start stay. A line without " = " gives a
// null string, which FindExactName passes over.
QString CDlgEditShareVar::NamePart(const QString& line)
{
    const qsizetype at = line.indexOf(kAssign);
    if (at < 0)
        return {};
    QString name = line.left(at);
    while (!name.isEmpty() && name.back().isSpace())
        name.chop(1);
    return name;
}

BOOL CDlgEditShareVar::OnInitDialog()
{
    QDialog* dlg = GetDialog();
    dlg->setWindowTitle(QStringLiteral("Shared Variable Settings"));
    auto* grid = new QGridLayout(dlg);
    const auto field = [&](int row, const char* label, int id, int maxLength) {
        auto* edit = new QLineEdit(dlg);
        if (maxLength > 0)
            edit->setMaxLength(maxLength);
        auto* l = new QLabel(QString::fromUtf8(label), dlg);
        l->setBuddy(edit);
        grid->addWidget(l, row, 0);
        grid->addWidget(AddControl(id, edit), row, 1);
        return edit;
    };
    m_pName = field(0, "&Variable name:", IDC_NAME, kMaxName);
    // Eleven characters are just enough for -2147483648. The validator below holds back typing
    // only; setText from the list can still show a minus sign.
    m_pValue = field(1, "&Integer value:", IDC_VALUE, 11);
    // Digits only from the keyboard.
    m_pValue->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), m_pValue));
    m_pComment = field(2, "&Comment:", IDC_COMMENT, kMaxComment);
    m_pList = new QListWidget(dlg);
    m_pList->setMinimumWidth(m_pList->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 60);
    grid->addWidget(AddControl(IDC_LIST, m_pList), 3, 0, 1, 2);

    auto* side = new QVBoxLayout;
    const auto button = [&](int id, const char* text) { return AddColumnButton(this, dlg, side, id, text); };
    auto* ok = button(IDOK, "OK");
    button(IDCANCEL, "Cancel");
    auto* add = button(IDC_ADD, "A&dd");
    add->setDefault(true);
    button(IDC_UPDATE, "&Update");
    button(IDC_DELETE, "D&elete");
    button(IDC_REMOVE_ALL, "&Remove All");
    side->addStretch(1);
    button(IDC_HELP, "Help");
    grid->addLayout(side, 0, 2, 4, 1);

    CDialog::OnInitDialog();
    const QStringList& lines = m_pView ? m_pView->Suite().sharedVariables : m_lines;
    for (const QString& line : lines)
        sortedlist::Insert(m_pList, line);
    if (IsSuiteReadOnly(m_pView)) {
        dlg->setWindowTitle(dlg->windowTitle() + AfxLoadString(kReadOnly));
        ok->setEnabled(false);
    }
    // Started once the controls exist, because UpdateButtons uses them without checking.
    m_pPoller = CDlgPoller::Start(this, [this] { UpdateButtons(); });
    m_pName->setFocus();
    return FALSE;
}

int CDlgEditShareVar::FindExactName(const QString& name) const
{
    if (name.isEmpty())
        return -1;
    for (int row = 0; row < m_pList->count(); ++row) {
        const QString part = NamePart(m_pList->item(row)->text());
        if (!part.isNull() && part == name)
            return row;
    }
    return -1;
}

void CDlgEditShareVar::UpdateButtons()
{
    // Add and Update exclude each other: a new name enables Add, one already in the list enables
    // Update. Blanks count as filled here and are refused later by CheckFields.
    const bool filled = !m_pName->text().isEmpty() && !m_pValue->text().isEmpty();
    const bool exists = FindExactName(m_pName->text()) >= 0;
    GetDlgItemWidget(IDC_ADD)->setEnabled(filled && !exists);
    GetDlgItemWidget(IDC_UPDATE)->setEnabled(filled && exists);
    GetDlgItemWidget(IDC_DELETE)->setEnabled(sortedlist::SelectedRow(m_pList) >= 0);
    GetDlgItemWidget(IDC_REMOVE_ALL)->setEnabled(m_pList->count() > 0);
}

bool CDlgEditShareVar::CheckFields()
{
    if (IsBlankText(m_pName->text())) {
        AfxMessageBox(kBlank, MB_OK | MB_ICONEXCLAMATION);
        m_pName->setFocus();
        return false;
    }
    const QString value = m_pValue->text();
    if (IsBlankText(value)) {
        AfxMessageBox(kBlank, MB_OK | MB_ICONEXCLAMATION);
        m_pValue->setFocus();
        return false;
    }
    // Exactly the decimal form of a 32-bit integer: no leading zeros, no
    // plus sign, no blanks.
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    // Writing the number out again and comparing catches other spellings: "007" is read as 7,
    // written as "7" and refused, and "-0" becomes "0". 2147483648 fails the upper limit.
    if (!ok || n < INT_MIN || n > INT_MAX || QString::number(n) != value) {
        AfxMessageBox(AfxFormatString(kRange, {INT_MIN, INT_MAX}), MB_OK | MB_ICONEXCLAMATION);
        m_pValue->setFocus();
        m_pValue->selectAll();
        return false;
    }
    return true;
}

void CDlgEditShareVar::EmptyFields()
{
    m_pName->clear();
    m_pValue->clear();
    m_pComment->clear();
}

// The result lets OnOK keep the dialog open when a field is refused. There is no test for an
// existing name here, so the caller has to rule it out.
bool CDlgEditShareVar::Add()
{
    if (!CheckFields())
        return false;
    sortedlist::Insert(m_pList, MakeLine(m_pName->text(), m_pValue->text(), m_pComment->text()));
    EmptyFields();
    m_pName->setFocus();
    return true;
}

bool CDlgEditShareVar::Update()
{
    // A selected line is replaced whatever name is in the field; the name is looked up only when
    // nothing is selected.
    int row = sortedlist::SelectedRow(m_pList);
    if (row < 0)
        row = FindExactName(m_pName->text());
    if (row < 0) {
        AfxMessageBox(kSelectFirst, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!CheckFields())
        return false;
    // In place: the line keeps its position even where the order would
    // place it elsewhere.
    m_pList->item(row)->setText(MakeLine(m_pName->text(), m_pValue->text(), m_pComment->text()));
    EmptyFields();
    m_pName->setFocus();
    return true;
}

void CDlgEditShareVar::OnAdd() { Add(); }
void CDlgEditShareVar::OnUpdate() { Update(); }

void CDlgEditShareVar::OnDelete()
{
    sortedlist::DeleteSelected(m_pList, kSelectFirst, [this] { EmptyFields(); });
}

void CDlgEditShareVar::OnRemoveAll()
{
    sortedlist::RemoveAll(m_pList, [this] { EmptyFields(); });
}

void CDlgEditShareVar::OnSelchangeList()
{
    // The new current line (its selection follows after the signal).
    const int row = m_pList->currentRow();
    // The row is -1 when no line is current, as in an emptied list; the fields are then left alone
    // here.
    if (row < 0 || row >= m_pList->count())
        return;
    const QString line = m_pList->item(row)->text();
    m_pName->setText(NamePart(line));
    m_pValue->setText(ValuePart(line));
    m_pComment->setText(CommentPart(line));
}

void CDlgEditShareVar::OnHelp() { AfxGetApp()->WinHelp(IDD); }

void CDlgEditShareVar::OnOK()
{
    const QString name = m_pName->text();
    const QString value = m_pValue->text();
    if (!IsBlankText(name) && !IsBlankText(value)) {
        const int row = sortedlist::FindPrefix(m_pList, name);
        if (row < 0) {
            const int answer = AfxMessageBox(kAddPending, MB_YESNOCANCEL | MB_ICONQUESTION);
            // Cancel, or Yes with a refused field, keeps the dialog open. No goes on without the
            // pending entry.
            if (answer == IDCANCEL || (answer == IDYES && !Add()))
                return;
        } else {
            const QString line = m_pList->item(row)->text();
            // Values are compared as numbers: 5 in the list against 7 in the field asks, 7 against
            // 007 does not.
            if (NamePart(line) == name && ReadInteger(ValuePart(line)) != ReadInteger(value)) {
                const int answer = AfxMessageBox(kChangePending, MB_YESNOCANCEL | MB_ICONQUESTION);
                if (answer == IDCANCEL || (answer == IDYES && !Update()))
                    return;
            }
        }
    }
    // The list box is the only source of the result, so changes made before a Cancel do not reach
    // the suite.
    m_lines.clear();
    for (int row = 0; row < m_pList->count(); ++row)
        m_lines << m_pList->item(row)->text();
    if (m_pView)
        m_pView->Suite().sharedVariables = m_lines;
    CDialog::OnOK();
}
