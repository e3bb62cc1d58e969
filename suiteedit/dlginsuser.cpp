/*
 * Edits a user group's name, its size (a fixed count or a percentage) and the computers it runs
 * on, and changes the caller's record only on OK. Edit turns the record into members, and
 * OnInitDialog copies the resources into m_resources, the working list. The computers box holds
 * only text: m_strComputers is either one computer's name or the Multiple() text, and OnOK brings
 * the list into line with it. m_bFixed decides which number box the data exchange reads, so
 * SetFixed must keep it and the controls in agreement.
 */
#include "suiteedit/dlginsuser.h"
#include "suiteedit/playbackcomputer.h"

#include "app/controls/customspin.h"
#include "app/controls/decimaleditbox.h"
#include "app/controls/vexassetnameeditctrl.h"
#include "app/zandorapp.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vextypes.h"
#include "platform/win/dataexchange.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapp.h"
#include "suite/itemrecords.h"
#include "suite/suitestrings.h"
#include "suite/suitetree.h"
#include "suiteedit/itemdialogs.h"
#include "suiteedit/scheduleview.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

namespace
{
constexpr int kBlank = 466;
constexpr int kReadOnlyCaption = 717;
constexpr int kUserNameInUse = 5023;
constexpr int kMultipleComputers = 5098;
// Tested as a bit of a computer's UsageFlags: 6 (binary 110) contains it, 3 (binary 011) does not.
constexpr int kPlaybackFlag = 4;

// One dialog function shared by all instances, empty until SetMultipleComputersDialog sets it. As
// a local static it is constructed on first use, so it can be set at any point during start-up.
CDlgInsUser::MultipleComputersDialog& MultipleDialog()
{
    static CDlgInsUser::MultipleComputersDialog dialog;
    return dialog;
}

// Null when there is no application object, so callers must allow for having no server.
vex::IVexServerPtr Server()
{
    CZandorApp* app = AfxGetZandorApp();
    return app ? app->m_spServer : nullptr;
}

QString LocalComputer() { return SuiteString(suitestr::LocalComputer); }
// More than a display text: m_strComputers is compared with it to tell whether the group runs on
// several computers.
QString Multiple() { return AfxLoadString(kMultipleComputers); }

void ShowComError(const vex::_com_error& e)
{
    if (CZandorApp* app = AfxGetZandorApp())
        app->DisplayComError(e);
}
} // namespace

BEGIN_MESSAGE_MAP(CDlgInsUser, CDialog)
ON_BN_CLICKED(CDlgInsUser::IDC_FIXED, OnFixed)
ON_BN_CLICKED(CDlgInsUser::IDC_SCALABLE, OnScalable)
ON_CBN_SELCHANGE(CDlgInsUser::IDC_COMPUTERS, OnSelchangeComputers)
ON_BN_CLICKED(CDlgInsUser::IDC_MULTIPLE, OnMultipleComputers)
ON_BN_CLICKED(CDlgInsUser::IDC_HELP, OnHelp)
END_MESSAGE_MAP()

void CDlgInsUser::SetMultipleComputersDialog(MultipleComputersDialog dialog) { MultipleDialog() = std::move(dialog); }

// Passes 0 as the template id, since OnInitDialog creates the controls itself. IDD serves as the
// help topic in OnHelp.
CDlgInsUser::CDlgInsUser(CWnd* pParent) : CDialog(0, pParent) {}

bool CDlgInsUser::Edit(CWnd* parent, CScheduleView* view, GroupItemData& record, bool insert)
{
    CDlgInsUser dlg(parent);
    dlg.m_pSuiteTree = view ? &view->Tree() : nullptr;
    dlg.m_bReadOnly = IsSuiteReadOnly(view);
    dlg.m_bInsert = insert;
    dlg.m_strName = record.name;
    dlg.m_nUsers = std::max(record.fixedUsers, 0);
    // A percentage of -1 marks a fixed group. Other values are thousandths of a percent, so 12500
    // becomes 12.5 here and is multiplied by 1000 again on OK.
    dlg.m_bFixed = record.percentage == -1;
    dlg.m_dPercent = record.percentage == -1 ? 0.0 : record.percentage * 0.001;
    CGroupResourceArray resources = record.resources;
    // A record without resources gets one default entry, so ElementAt(0) below is valid and the
    // dialog starts with a computer to show.
    if (resources.GetSize() == 0)
        resources.Add(CGroupResource());
    dlg.m_strComputers = resources.GetSize() > 1 ? Multiple() : resources.ElementAt(0)->GetDisplayName();
    // Points at a local that outlives DoModal. The dialog copies from it, and the edited list is
    // fetched from dlg.m_resources.
    dlg.m_pGroupResources = &resources;
    if (dlg.DoModal() != IDOK)
        return false;
    record.name = dlg.m_strName;
    if (dlg.m_bFixed) {
        record.percentage = -1;
        record.fixedUsers = dlg.m_nUsers;
    } else {
        record.percentage = int(dlg.m_dPercent * 1000);
        // A scalable group stores a count of 1, so the fixed count it had before is not kept.
        record.fixedUsers = 1;
    }
    record.resources = dlg.m_resources;
    return true;
}

BOOL CDlgInsUser::OnInitDialog()
{
    QDialog* dlg = GetDialog();
    dlg->setWindowTitle(QStringLiteral("Run Properties of User Group"));
    auto* grid = new QGridLayout(dlg);
    m_pName = AddGroupNameRow(this, dlg, grid, IDC_NAME, kMaxName, 3);

    auto* fixed = new QRadioButton(QStringLiteral("&Fixed"), dlg);
    auto* scalable = new QRadioButton(QStringLiteral("&Scalable"), dlg);
    // Qt does not let the checked button of an exclusive group be unchecked directly. With
    // exclusivity off, SetFixed sets both states itself, and also restores the tick when the user
    // clicks the button that is already on.
    fixed->setAutoExclusive(false);
    scalable->setAutoExclusive(false);
    auto* numberRow = new QHBoxLayout;
    QLineEdit* number = AddNumberEdit(this, dlg, numberRow, IDC_NUMBER, IDC_SPIN, &m_pSpin);
    auto* numberLabel = new QLabel(QStringLiteral("Num&ber:"), dlg);
    numberLabel->setBuddy(number);
    grid->addWidget(AddControl(IDC_FIXED, fixed), 1, 0);
    grid->addWidget(AddControl(IDC_NUMBER_LABEL, numberLabel), 1, 1);
    grid->addLayout(numberRow, 1, 2, 1, 2);
    m_pPercent = new CDecimalEditBox(dlg);
    auto* percentRow = new QHBoxLayout;
    percentRow->setSpacing(2);
    percentRow->addWidget(AddControl(IDC_PERCENT, m_pPercent));
    percentRow->addWidget(AddControl(IDC_PERCENT_SIGN, new QLabel(QStringLiteral("%"), dlg)));
    grid->addWidget(AddControl(IDC_SCALABLE, scalable), 2, 0);
    auto* percentLabel = new QLabel(QStringLiteral("&Percentage:"), dlg);
    percentLabel->setBuddy(m_pPercent);
    grid->addWidget(AddControl(IDC_PERCENT_LABEL, percentLabel), 2, 1);
    grid->addLayout(percentRow, 2, 2, 1, 2);

    auto* computersBox = new QGroupBox(QStringLiteral("&Computers"), dlg);
    auto* computersRow = new QHBoxLayout(computersBox);
    m_pComputers = new QComboBox(computersBox);
    m_pComputers->setEditable(true);
    m_pComputers->setInsertPolicy(QComboBox::NoInsert);
    m_pComputers->lineEdit()->setMaxLength(kMaxComputers);
    m_pComputers->setMinimumContentsLength(24);
    auto* multiple = new QPushButton(QStringLiteral("&Multiple Computers..."), computersBox);
    multiple->setAutoDefault(false);
    computersRow->addWidget(AddControl(IDC_COMPUTERS, m_pComputers), 1);
    computersRow->addWidget(AddControl(IDC_MULTIPLE, multiple));
    grid->addWidget(computersBox, 3, 0, 1, 4);

    auto* buttons = new QHBoxLayout;
    AddDialogButtons(this, dlg, buttons, IDC_HELP);
    grid->addLayout(buttons, 4, 0, 1, 4);

    if (m_pGroupResources)
        m_resources = *m_pGroupResources;
    {
        // Filling the list is no choice of the user's.
        const QSignalBlocker quiet(m_pComputers);
        FillComputers();
        m_pComputers->setCurrentIndex(-1);
    }
    // The base call shows the members through DoDataExchange, so the list must be filled and its
    // selection cleared before it.
    CDialog::OnInitDialog();
    m_pSpin->SetRange(0, kMaxUsers);
    m_pSpin->SetPos(m_nUsers);
    // A new group starts as fixed, whatever the record passed in says.
    SetFixed(m_bInsert || m_bFixed);
    // With several computers the text is only a marker, so it can't be edited here; the list is
    // changed through the Multiple Computers button.
    if (m_strComputers == Multiple())
        m_pComputers->setEnabled(false);
    multiple->setEnabled(bool(MultipleDialog()));
    if (m_bReadOnly)
        dlg->setWindowTitle(AfxFormatString(kReadOnlyCaption, {dlg->windowTitle()}));
    m_bEnableOK = EveryResourceKnown() && HasSuiteRight();
    ApplyOkRule();
    m_pName->setFocus();
    return FALSE;
}

// Lists the local computer first, then the server's computers whose playback bit is set. Without a
// server the local computer is the only entry. If the server fails midway, the error is shown and
// the entries added so far remain.
void CDlgInsUser::FillComputers()
{
    m_pComputers->addItem(LocalComputer());
    const vex::IVexServerPtr server = Server();
    if (!server)
        return;
    try {
        const auto computers = server->Assets(QString::fromLatin1(vex::type::Computer));
        // The server's collection counts from 1.
        for (long i = 1; computers && i <= computers->Count(); ++i) {
            const auto c = computers->Item(i);
            const QString name = c->Name();
            // The local computer is already listed, so an asset of that name, in whatever case, is
            // skipped.
            if (name.compare(LocalComputer(), Qt::CaseInsensitive) == 0)
                continue;
            if (c->Property(QStringLiteral("UsageFlags")).toInt() & kPlaybackFlag) {
                AddSortedEntry(m_pComputers, name);
                CGroupResource r;
                r.Resolve(name, 1);
                m_playbackComputers.Add(r);
            }
        }
    } catch (const vex::_com_error& e) {
        ShowComError(e);
    }
}

void CDlgInsUser::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, kMaxName);
    // A failed step sets m_bFailed and returns normally, so the exchange has to stop here itself.
    if (pDX->m_bFailed)
        return;
    DDX_CBString(pDX, IDC_COMPUTERS, m_strComputers);
    DDV_MaxChars(pDX, m_strComputers, kMaxComputers);
    if (pDX->m_bFailed)
        return;
    // Only the box of the current mode is exchanged; invalid text left in the disabled one can't
    // block OK.
    if (m_bFixed) {
        // An empty count is taken as 0, written into the box first so that the integer conversion
        // doesn't fail on it.
        if (pDX->m_bSaveAndValidate && GetDlgItemText(IDC_NUMBER).trimmed().isEmpty())
            SetDlgItemText(IDC_NUMBER, QStringLiteral("0"));
        // Read into a local, so that m_nUsers changes only after the range check has passed.
        int users = m_nUsers;
        DDX_Text(pDX, IDC_NUMBER, users);
        if (pDX->m_bFailed)
            return;
        DDV_MinMaxInt(pDX, users, 0, kMaxUsers);
        if (!pDX->m_bFailed)
            m_nUsers = users;
        return;
    }
    pDX->PrepareCtrl(IDC_PERCENT);
    if (!pDX->m_bSaveAndValidate) {
        m_pPercent->setText(QString::number(m_dPercent, 'g', 12));
        return;
    }
    bool ok = false;
    const double percent = m_pPercent->text().trimmed().toDouble(&ok);
    if (!ok || percent < 0.0 || percent > 100.0) {
        AfxMessageBox(QStringLiteral("Please enter a number between 0 and 100."), MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
        return;
    }
    m_dPercent = percent;
}

// Sets the mode, the enabled boxes and both radio buttons together. The percentage is filled in
// only when its box is empty, so one already typed survives a switch to Fixed and back.
void CDlgInsUser::SetFixed(bool fixed)
{
    m_bFixed = fixed;
    for (int id : {IDC_NUMBER_LABEL, IDC_NUMBER, IDC_SPIN})
        GetDlgItemWidget(id)->setEnabled(fixed);
    for (int id : {IDC_PERCENT_LABEL, IDC_PERCENT, IDC_PERCENT_SIGN})
        GetDlgItemWidget(id)->setEnabled(!fixed);
    CheckDlgButton(IDC_FIXED, fixed ? 1 : 0);
    CheckDlgButton(IDC_SCALABLE, fixed ? 0 : 1);
    // The box of the mode shows the member the data exchange reads.
    if (fixed)
        SetDlgItemInt(IDC_NUMBER, m_nUsers);
    else if (m_pPercent->text().isEmpty())
        m_pPercent->setText(QString::number(m_dPercent, 'g', 12));
}

void CDlgInsUser::OnFixed() { SetFixed(true); }
void CDlgInsUser::OnScalable() { SetFixed(false); }

// Looks up each resource on the server by key. Only whether the lookup throws matters, and any
// server error counts as unknown. Master entries need no lookup, and an entry shown as the local
// computer passes even when the lookup fails. An empty list counts as known.
bool CDlgInsUser::EveryResourceKnown()
{
    const vex::IVexServerPtr server = Server();
    for (int i = 0; i < m_resources.GetSize(); ++i) {
        CGroupResource* r = m_resources.ElementAt(i);
        if (r->IsMaster())
            continue;
        try {
            if (!server)
                return false;
            server->AssetByKey(QString::fromLatin1(r->IsComputerList() ? vex::type::ComputerList : vex::type::Computer),
                               r->name);
        } catch (const vex::_com_error&) {
            if (r->GetDisplayName().compare(LocalComputer(), Qt::CaseInsensitive) != 0)
                return false;
        }
    }
    return true;
}

// m_bEnableOK holds the last result of the resource and rights check. Read-only is applied
// separately, so a later successful check can't enable OK in a read-only suite.
void CDlgInsUser::ApplyOkRule()
{
    if (QWidget* ok = GetDlgItemWidget(IDOK))
        ok->setEnabled(m_bEnableOK && !m_bReadOnly);
}

// Changes only the text; m_resources is brought into line with it in OnOK.
void CDlgInsUser::OnSelchangeComputers()
{
    m_strComputers = m_pComputers->currentText();
    ApplyOkRule();
}

void CDlgInsUser::OnMultipleComputers()
{
    if (!MultipleDialog())
        return;
    // The other dialog works on a copy, so cancelling it leaves m_resources unchanged.
    CGroupResourceArray copy = m_resources;
    if (MultipleDialog()(GetWidget(), copy, m_bReadOnly)) {
        m_resources = copy;
        // Text and list must agree afterwards: one entry shows its own name, several show the
        // Multiple() text and lock the box, and none falls back to the local computer with a
        // default entry.
        if (m_resources.GetSize() == 1) {
            m_strComputers = m_resources.ElementAt(0)->GetDisplayName();
        } else if (m_resources.GetSize() > 1) {
            m_strComputers = Multiple();
        } else {
            m_strComputers = LocalComputer();
            m_resources.Add(CGroupResource());
        }
        m_pComputers->setEditText(m_strComputers);
        m_pComputers->setEnabled(m_strComputers != Multiple());
    }
    // Runs after a cancel as well, so OK reflects what the server knows now.
    m_bEnableOK = EveryResourceKnown() && HasSuiteRight();
    ApplyOkRule();
}

void CDlgInsUser::OnHelp() { AfxGetApp()->WinHelp(IDD); }

// Only reports and moves the focus. The caller must return afterwards to keep the dialog open.
void CDlgInsUser::Refuse(UINT message, QWidget* focus)
{
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    focus->setFocus();
}

bool CDlgInsUser::VerifyOrRegister(const QString& name)
{
    return CheckOrRegisterPlaybackComputer(GetWidget(), name, m_bInsert);
}

void CDlgInsUser::OnOK()
{
    if (!UpdateData(TRUE)) {
        // Puts the user back in the number box of the current mode, with a percentage selected so
        // that typing replaces it.
        if (!m_bFixed)
            m_pPercent->selectAll();
        (m_bFixed ? GetDlgItemWidget(IDC_NUMBER) : static_cast<QWidget*>(m_pPercent))->setFocus();
        return;
    }
    if (IsBlankText(m_strName)) {
        Refuse(kBlank, m_pName);
        return;
    }
    // Checked only on insert, because a group being edited is itself in the tree under its name.
    if (m_bInsert && m_pSuiteTree && FindGroupByName(*m_pSuiteTree, m_strName)) {
        Refuse(kUserNameInUse, m_pName);
        return;
    }
    if (IsBlankText(m_strComputers)) {
        Refuse(kBlank, m_pComputers);
        return;
    }
    if (m_strComputers != Multiple()) {
        bool listed = false;
        // If the text is the display name of an entry already in the list, the list is kept as it
        // is. The comparison is case-sensitive.
        for (int i = 0; i < m_resources.GetSize() && !listed; ++i)
            listed = m_resources.ElementAt(i)->GetDisplayName() == m_strComputers;
        if (!listed) {
            // A new name replaces the whole list: with "Lab1" stored and "Lab2" typed, only "Lab2"
            // remains. For a user with the computer right, a name other than the local computer
            // must first pass VerifyOrRegister; if that returns false, the dialog stays open and
            // the list is unchanged.
            const CZandorApp* app = AfxGetZandorApp();
            if (app && app->GetComputerRight() && m_strComputers.compare(LocalComputer(), Qt::CaseInsensitive) != 0 &&
                !VerifyOrRegister(m_strComputers))
                return;
            CGroupResource resource;
            resource.Resolve(m_strComputers, 1);
            m_resources.RemoveAll();
            m_resources.Add(resource);
        }
    } else if (m_resources.GetSize() == 0) {
        // The text says several computers but the list is empty, so there is nothing to run on.
        Refuse(kBlank, m_pComputers);
        return;
    }
    EndDialog(IDOK);
}
