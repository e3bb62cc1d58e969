/*
 * Lets the user pick a recorded session and name a user group for it, on top of the open-suite
 * dialog. The constructor points the base's fields at sessions, AddOwnFields adds the group edit,
 * and CanAccept makes OK depend on both. OnOK checks the two texts and looks the session up before
 * it writes a result member, so a refused entry leaves the earlier values in place.
 */
#include "suiteedit/newsessiondialog.h"

#include "app/controls/vexassetnameeditctrl.h"
#include "platform/vex/vextypes.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "suite/suitelookups.h"
#include "suite/suitestrings.h"
#include "suiteedit/vexquery.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace
{
constexpr int kBlank = 466;
constexpr int kNoSuchSession = 5006;
constexpr int kDefaultGroupName = 850;

bool IsBlank(const QString& text)
{
    // Empty text counts as blank. Only space, tab and newline are looked for, not other white
    // space.
    for (const QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            return false;
    return true;
}
} // namespace

BEGIN_MESSAGE_MAP(CDlgNewSession, CDlgOpnSched)
ON_EN_CHANGE(IDC_SESSION, OnChangeName)
ON_EN_CHANGE(IDC_GROUP, OnChangeGroup)
END_MESSAGE_MAP()

CDlgNewSession::CDlgNewSession(CWnd* pParent) : CDlgOpnSched(pParent)
{
    m_strCaption = QStringLiteral("New from Existing Session");
    m_strNameLabel = QStringLiteral("&Existing Session:");
    m_nNameId = IDC_SESSION;
    m_nListId = IDC_SESSION_LIST;
    m_strAssetType = QString::fromLatin1(vex::type::Session);
    m_strAllQuery = QStringLiteral("All Sessions");
    m_strLastQueryKey = QStringLiteral("Last Session Query");
    // Only a default: OnInitDialog copies it into the edit, so it can still be replaced before
    // DoModal.
    m_strGroupName = AfxFormatPrintf(SuiteString(kDefaultGroupName), {1});
}

int CDlgNewSession::AddOwnFields(QGridLayout* grid, int row)
{
    QWidget* dlg = grid->parentWidget();
    m_pGroup = new QLineEdit(dlg);
    m_pGroup->setMaxLength(kMaxName);
    auto* label = new QLabel(QStringLiteral("&User Group Name:"), dlg);
    label->setBuddy(m_pGroup);
    grid->addWidget(label, row, 0);
    grid->addWidget(AddControl(IDC_GROUP, m_pGroup), row, 1);
    // The next free row, for whatever is laid out below.
    return row + 1;
}

BOOL CDlgNewSession::OnInitDialog()
{
    const BOOL result = CDlgOpnSched::OnInitDialog();
    m_pGroup->setText(m_strGroupName);
    // A preset name gives way to text that the base has already put in the edit.
    if (!m_strSessionName.isEmpty() && GetNameEdit()->text().isEmpty())
        GetNameEdit()->setText(m_strSessionName);
    UpdateOk();
    return result;
}

bool CDlgNewSession::CanAccept() const
{
    // Both pointers are tested first, so the answer is no while either control does not exist. A
    // group name of blanks passes here and is refused in OnOK.
    return GetQueryList() && GetQueryList()->GetSelectedCount() > 0 && m_pGroup &&
           !m_pGroup->text().isEmpty();
}

void CDlgNewSession::OnChangeGroup()
{
    UpdateOk();
}

void CDlgNewSession::OnOK()
{
    const QString session = GetNameEdit()->text();
    const QString group = m_pGroup->text();
    if (IsBlank(session)) {
        AfxMessageBox(kBlank, MB_OK | MB_ICONEXCLAMATION);
        GetNameEdit()->setFocus();
        return;
    }
    if (IsBlank(group)) {
        AfxMessageBox(kBlank, MB_OK | MB_ICONEXCLAMATION);
        m_pGroup->setFocus();
        return;
    }
    // Only the session's name is trimmed; the group's name is kept as typed, with its outer
    // spaces.
    const QString name = session.trimmed();
    // A lookup failure other than "not found" is shown by the check and
    // counts as not found.
    const auto found = CheckSessionName(name) ? GetSessionByName(name) : DsResult<DsSession>::Fail(kDsNotFound);
    if (!found.ok()) {
        AfxMessageBox(kNoSuchSession, MB_OK | MB_ICONEXCLAMATION);
        GetNameEdit()->setFocus();
        return;
    }
    m_session = found.value;
    // Taken from the record found rather than from the edit, so callers get the name as the
    // datastore holds it.
    m_strSessionName = m_session.name;
    m_strGroupName = group;
    RememberQuery();
    // CDialog is named directly, so no OnOK of the open-suite dialog runs after these checks.
    CDialog::OnOK();
}

bool RunNewFromExistingSessionDialog(QString* sessionName, QString* groupName)
{
    CDlgNewSession dlg;
    // Either pointer may be null. Only the session is preset; what groupName holds on entry is not
    // read.
    if (sessionName)
        dlg.m_strSessionName = *sessionName;
    if (dlg.DoModal() != IDOK)
        return false;
    if (sessionName)
        *sessionName = dlg.m_strSessionName;
    if (groupName)
        *groupName = dlg.m_strGroupName;
    return true;
}
