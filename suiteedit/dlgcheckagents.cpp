/*
 * Lets the user pick a suite and a number of users, and limits that number by what the suite file
 * allows. ReadSuiteAgentCounts works on the raw bytes: it checks the version, reads the run
 * options, adds up the groups' fixed users and looks at the custom execution order. The dialog
 * runs CheckVersion before ReadCounts, both when it opens and after a change of suite, and
 * ReadCounts sets the maximum that OnOK tests the typed number against.
 */
#include "suiteedit/dlgcheckagents.h"

#include "app/controls/customspin.h"
#include "platform/durable/boundedread.h"
#include "platform/vex/comerror.h"
#include "platform/win/dataexchange.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/waitcursor.h"
#include "platform/win/winapp.h"
#include "suite/suitefileformat.h"
#include "suite/suitestrings.h"
#include "suiteedit/dlgopnsched.h"
#include "suiteedit/itemdialogs.h"
#include "suiteedit/scheddoc.h"
#include "suiteedit/suitecheck.h"

#include <QDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>
#include <vector>

namespace
{
constexpr int kWrongFormat = 5009;
constexpr int kWrongVersion = 5008;
constexpr int kNoGroups = 607;
constexpr int kMaxUsers = 609;
constexpr int kMaxUsersCustom = 608;
constexpr int kNotRegistered = 5005;
constexpr int kAdjustUsers = 675;
constexpr int kAdjustUsersTitle = 5771;

// Copies a T out of the buffer only if all of it lies inside; otherwise out is untouched.
// Comparing with the bytes left avoids an overflow in at + sizeof(T), and memcpy allows any
// alignment.
template <class T> bool ReadAt(const QByteArray& b, qint64 at, T* out)
{
    if (at < 0 || at > b.size() || qint64(sizeof(T)) > b.size() - at)
        return false;
    std::memcpy(out, b.constData() + at, sizeof(T));
    return true;
}

// Totals are added up in 64 bits and cut to the 32-bit range only at the end: 3000000000 becomes
// 2147483647.
qint32 Clamp(qint64 n)
{
    return qint32(std::clamp<qint64>(n, 0, INT_MAX));
}
} // namespace

// An unusable file, an empty buffer included, gives the default counts with the "no groups" text,
// so the caller needs no separate error path.
SuiteAgentCounts ReadSuiteAgentCounts(const QByteArray& file)
{
    using namespace suitefile;
    SuiteAgentCounts none;
    none.text = AfxLoadString(kNoGroups);
    int32_t version = 0;
    // The version comes first because the lengths of the header and the options block depend on
    // it.
    if (!ReadAt(file, 4, &version) || version < kMinVersion || version > kMaxVersion)
        return none;
    Header h{};
    std::memcpy(&h, file.constData(), std::min<qsizetype>(file.size(), HeaderLength(version)));
    if (file.size() < HeaderLength(version))
        return none;
    // The block as far as this version has it; the rest stays zero.
    SuiteRunOptions options{};
    // The header check above has passed, so this subtraction cannot go negative.
    if (file.size() - HeaderLength(version) < OptionsLength(version))
        return none;
    std::memcpy(&options, file.constData() + HeaderLength(version), size_t(OptionsLength(version)));
    if (options.groupCount < 1)
        return none;

    SuiteAgentCounts counts;
    counts.users = options.lastUserCount;
    const qint64 groupLength = version >= 13 ? 72 : int(sizeof(GroupRecord));
    std::vector<qint32> groupUsers;
    qint64 fixedTotal = 0;
    bool scaled = false;
    int ends = 0;
    // A header without an offset means the items start at the usual place for this version.
    qint64 at = h.firstItemOffset > 0 ? h.firstItemOffset : FirstItemOffset(version);
    // Each record gives its own length; one that is shorter than its header
    // or runs past the file ends the walk (a damaged file never loops).
    RecordHeader r{};
    // The walk ends once every group has been closed. Records with other tags are stepped over by
    // their length.
    while (ends < options.groupCount && ReadAt(file, at, &r) && r.length >= qint32(sizeof(RecordHeader)) &&
           r.length <= file.size() - at) {
        if (r.tag == TagGroup) {
            GroupRecord g{};
            if (r.length < groupLength || !ReadAt(file, at, &g))
                break;
            // A percentage of -1 marks a group with a fixed number of users; any other value makes
            // the group scale with the run.
            if (g.percentage == -1) {
                fixedTotal += std::max(0, g.fixedUsers);
                groupUsers.push_back(std::max(0, g.fixedUsers));
            } else {
                scaled = true;
                // The 0 keeps the index in step with the group's number, which the custom order
                // entries use below.
                groupUsers.push_back(0);
            }
        } else if (r.tag == TagEndGroup) {
            ++ends;
        }
        at += r.length;
    }

    qint64 customCount = 0;
    SectionHeader s{};
    // The custom order counts only when the options select it and its section has the right tag
    // and entries.
    if (options.executionOrder == 2 && h.customOrderOffset > 0 && ReadAt(file, h.customOrderOffset, &s) &&
        s.tag == TagCustomOrder && s.count > 0) {
        const qint64 first = qint64(h.customOrderOffset) + qint64(sizeof(SectionHeader));
        for (qint64 i = 0; i < s.count; ++i) {
            CustomOrderEntry e{};
            if (!ReadAt(file, first + i * qint64(sizeof e), &e))
                break;
            // An entry with a first number is a range: 5 to 9 adds 5 users, and a reversed range
            // adds none. An entry with first 0 stands for a whole group and adds its fixed users.
            if (e.first != 0)
                customCount += std::max(0, e.last - e.first + 1);
            else if (e.group >= 0 && size_t(e.group) < groupUsers.size())
                customCount += groupUsers[size_t(e.group)];
        }
    }

    // A custom list with users sets the limit, even if groups scale. Without one, a scaled group
    // removes the limit and leaves the text unset; otherwise the fixed users add up to the
    // maximum, at least 1. Fixed groups of 10 and 20 give 30.
    if (scaled && customCount < 1) {
        counts.maximum = INT_MAX;
    } else if (customCount >= 1) {
        counts.maximum = Clamp(customCount);
        counts.text = AfxFormatString(kMaxUsersCustom, {counts.maximum});
        counts.limited = true;
        counts.fromExecutionList = true;
    } else {
        counts.maximum = std::max<qint32>(1, Clamp(fixedTotal));
        counts.text = AfxFormatString(kMaxUsers, {counts.maximum});
        counts.limited = true;
    }
    return counts;
}

BEGIN_MESSAGE_MAP(CDlgCheckAgents, CDialog)
ON_BN_CLICKED(CDlgCheckAgents::IDC_CHANGE, OnChange)
ON_BN_CLICKED(CDlgCheckAgents::IDC_HELP, OnHelp)
END_MESSAGE_MAP()

CDlgCheckAgents::CDlgCheckAgents(CWnd* pParent) : CDialog(0, pParent) {}

// Builds the controls first, because the base class call and the code after it work on them.
BOOL CDlgCheckAgents::OnInitDialog()
{
    CWaitCursor wait;
    QDialog* dlg = GetDialog();
    dlg->setWindowTitle(QStringLiteral("Check Agents"));
    auto* grid = new QGridLayout(dlg);

    m_pName = new QLineEdit(dlg);
    m_pName->setReadOnly(true);
    m_pName->setMaxLength(kMaxName);
    grid->addWidget(new QLabel(QStringLiteral("Name:"), dlg), 0, 0);
    grid->addWidget(AddControl(IDC_NAME, m_pName), 0, 1, 1, 2);
    auto* change = new QPushButton(QStringLiteral("&Change..."), dlg);
    change->setAutoDefault(false);
    grid->addWidget(AddControl(IDC_CHANGE, change), 0, 3);

    auto* label = new QLabel(QStringLiteral("&Number of users: "), dlg);
    grid->addWidget(label, 1, 0);
    auto* row = new QHBoxLayout;
    m_pUsers = AddNumberEdit(this, dlg, row, IDC_USERS, IDC_SPIN, &m_pSpin);
    label->setBuddy(m_pUsers);
    row->addStretch(1);
    grid->addLayout(row, 1, 1, 1, 3);
    m_pMaximum = new QLabel(dlg);
    m_pMaximum->setMinimumWidth(m_pMaximum->fontMetrics().horizontalAdvance(
        QStringLiteral("Max users: 2147483647, due to custom execution list")));
    grid->addWidget(AddControl(IDC_MAXIMUM, m_pMaximum), 2, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    AddDialogButtons(this, dlg, buttons, IDC_HELP);
    grid->addLayout(buttons, 3, 0, 1, 4);

    // A suite whose name cannot be read is shown as having none, and OK stays disabled.
    try {
        m_strName = m_spSuite && m_spSuite->IsCreated() ? m_spSuite->Name() : QString();
    } catch (const vex::_com_error&) {
        m_strName.clear();
    }
    CDialog::OnInitDialog();
    m_pSpin->SetRange(1, INT_MAX);
    if (!m_strName.isEmpty()) {
        // Must come before CheckVersion and ReadCounts, which read the suite from disk. The name
        // is read again afterwards.
        if (SaveOpenSuiteNamed(m_strName))
            m_strName = m_spSuite->Name();
        if (m_spSuite) {
            if (CheckVersion())
                ReadCounts();
        } else {
            m_strName.clear();
        }
    }
    m_pName->setText(m_strName);
    ShowUsers();
    // Set last, since ReadCounts enables OK by itself.
    GetDlgItemWidget(IDOK)->setEnabled(!m_strName.isEmpty());
    m_pUsers->setFocus();
    m_pUsers->selectAll();
    // FALSE tells the framework that the focus has been set here.
    return FALSE;
}

void CDlgCheckAgents::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_strName);
}

void CDlgCheckAgents::ShowUsers()
{
    m_pUsers->setText(QString::number(m_nUsers));
    m_pSpin->SetPos(m_nUsers);
}

// Tests the signature and version from the first 8 bytes and reports a failure itself, so callers
// simply stop on false.
bool CDlgCheckAgents::CheckVersion()
{
    const QString path = GetSuiteFilePath(m_spSuite);
    // With no file there is nothing to reject; ReadCounts then shows the "no groups" text.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return true;
    QByteArray start;
    durable::ReadFileStart(path, 8, start);
    if (start.size() < 8 || start[0] != 'D' || start[1] != 'S' || start[2] != '\0') {
        AfxMessageBox(SuiteString(kWrongFormat), MB_OK | MB_ICONEXCLAMATION);
        m_pName->setFocus();
        return false;
    }
    qint32 version = 0;
    std::memcpy(&version, start.constData() + 4, sizeof version);
    if (version >= kFirstSupportedVersion)
        return true;
    AfxMessageBox(AfxFormatPrintf(SuiteString(kWrongVersion), {version, kFirstSupportedVersion}),
                  MB_OK | MB_ICONEXCLAMATION);
    m_pName->setFocus();
    return false;
}

void CDlgCheckAgents::ReadCounts()
{
    QByteArray file;
    const QString path = GetSuiteFilePath(m_spSuite);
    SuiteAgentCounts counts;
    // A file that cannot be read or is too large is treated like an empty one.
    if (durable::ReadBoundedFile(path, suitefile::kMaxSuiteFileBytes, file) == durable::ReadResult::Ok)
        counts = ReadSuiteAgentCounts(file);
    else
        counts = ReadSuiteAgentCounts({});
    m_nUsers = counts.users;
    m_nMaximum = counts.maximum;
    // Without a limit the spin button runs to INT_MAX.
    m_pSpin->SetRange(1, counts.limited ? counts.maximum : INT_MAX);
    m_pMaximum->setText(counts.text);
    // Needed after OnChange, as the dialog may have opened without a suite and with OK disabled.
    GetDlgItemWidget(IDOK)->setEnabled(true);
}

void CDlgCheckAgents::OnChange()
{
    CDlgOpnSched dlg(this);
    dlg.m_spSuite = m_spSuite;
    // Cancelling, or closing without a suite, keeps the current one and its numbers.
    if (dlg.DoModal() != IDOK || !dlg.m_spSuite)
        return;
    m_spSuite = dlg.m_spSuite;
    try {
        m_strName = m_spSuite->Name();
    } catch (const vex::_com_error&) {
        return;
    }
    m_pName->setText(m_strName);
    SaveOpenSuiteNamed(m_strName);
    // The new suite stays selected even if this fails; OnOK runs the check again before it
    // accepts.
    if (!CheckVersion())
        return;
    ReadCounts();
    ShowUsers();
}

void CDlgCheckAgents::OnHelp() { AfxGetApp()->WinHelp(IDD); }

void CDlgCheckAgents::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (!m_spSuite) {
        AfxMessageBox(kNotRegistered, MB_OK | MB_ICONEXCLAMATION);
        m_pName->setFocus();
        return;
    }
    if (!CheckVersion())
        return;
    // Digits only: a number too long for 32 bits is above any maximum.
    bool ok = false;
    const qint64 typed = m_pUsers->text().toLongLong(&ok);
    // Without a suite limit the maximum is INT_MAX, so the cast below cannot overflow. Empty text
    // fails the conversion and gets the message.
    if (ok && typed >= 1 && typed <= m_nMaximum) {
        m_nUsers = qint32(typed);
        EndDialog(IDOK);
        return;
    }
    CMessageBoxRequest box;
    box.text = AfxFormatString(kAdjustUsers, {m_nMaximum});
    box.caption = AfxLoadString(kAdjustUsersTitle);
    box.nType = MB_OK | MB_ICONEXCLAMATION;
    CMessageBoxService::Show(box);
    // The dialog stays open with the number selected, ready to be typed over.
    m_pUsers->setFocus();
    m_pUsers->selectAll();
}
