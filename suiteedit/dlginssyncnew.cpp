/*
 * Builds a modal dialog in code to edit a copy of one sync point, which reaches the caller's
 * record only on OK. Edit loads the record into the members with SetSyncPoint, OnInitDialog shows
 * them, OnOK reads and checks the controls, and GetSyncPoint writes the members back. Name and
 * release type go both ways through DoDataExchange, but the times are shown by ShowTimes and only
 * read by the exchange. While the dialog is open, a poller runs UpdateButtons to keep OK in step
 * with the name.
 */
#include "suiteedit/dlginssyncnew.h"

#include "platform/win/dataexchange.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapp.h"
#include "suite/suite.h"
#include "suite/suiterecords.h"
#include "suiteedit/dlgpoller.h"
#include "suiteedit/itemdialogs.h"
#include "suiteedit/scheddoc.h"
#include "suiteedit/scheduleview.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace
{
// String table ids: the first text is appended to the title, the second is the refusal in OnOK.
constexpr int kReadOnly = 628;
constexpr int kMaximumNotGreater = 644;

// The suite belongs to the view's document. The result is null without a view or a document, so
// callers test it first.
const CSuite* SuiteOf(const CScheduleView* view)
{
    return view && view->GetDocument() ? &view->GetDocument()->GetSuite() : nullptr;
}
} // namespace

BEGIN_MESSAGE_MAP(CDlgInsSyncNew, CDialog)
ON_BN_CLICKED(CDlgInsSyncNew::IDC_TOGETHER, OnReleaseType)
ON_BN_CLICKED(CDlgInsSyncNew::IDC_STAGGERED, OnReleaseType)
ON_CBN_SELCHANGE(CDlgInsSyncNew::IDC_NAME, OnSelchangeName)
ON_BN_CLICKED(CDlgInsSyncNew::IDC_HELP, OnHelp)
END_MESSAGE_MAP()

CDlgInsSyncNew::CDlgInsSyncNew(CWnd* pParent) : CDialog(0, pParent) {}

// The record has one slot, restartOrMin, for two fields, so the one that does not apply is zeroed.
// A staggered point with restartOrMin 5 and maxTime 20 gives minimum 5, maximum 20 and restart 0.
// A release type other than ReleaseStaggered is taken as together.
void CDlgInsSyncNew::SetSyncPoint(const CSyncPoint& point)
{
    m_strName = point.name;
    m_nReleaseType = point.releaseType == ReleaseStaggered ? ReleaseStaggered : ReleaseTogether;
    m_nRestartTime = m_nReleaseType == ReleaseStaggered ? 0 : point.restartOrMin;
    m_nMinimumTime = m_nReleaseType == ReleaseStaggered ? point.restartOrMin : 0;
    m_nMaximumTime = point.maxTime;
    m_nTimeout = point.timeout;
}

// Reverses SetSyncPoint: the release type decides which of the two times goes into restartOrMin,
// and the other is dropped. The maximum is stored for both types.
void CDlgInsSyncNew::GetSyncPoint(CSyncPoint& point) const
{
    point.name = m_strName;
    point.releaseType = m_nReleaseType;
    point.restartOrMin = m_nReleaseType == ReleaseStaggered ? m_nMinimumTime : m_nRestartTime;
    point.maxTime = m_nMaximumTime;
    point.timeout = m_nTimeout;
}

// The view must be set before DoModal, because OnInitDialog takes the suite's points and the
// read-only state from it. On Cancel the caller's point stays untouched.
bool CDlgInsSyncNew::Edit(CWnd* parent, CScheduleView* view, CSyncPoint& point)
{
    CDlgInsSyncNew dlg(parent);
    dlg.m_pView = view;
    dlg.SetSyncPoint(point);
    if (dlg.DoModal() != IDOK)
        return false;
    dlg.GetSyncPoint(point);
    return true;
}

BOOL CDlgInsSyncNew::OnInitDialog()
{
    QDialog* dlg = GetDialog();
    dlg->setWindowTitle(QStringLiteral("Run Properties of Synchronization Point"));
    auto* grid = new QGridLayout(dlg);

    m_pName = new QComboBox(dlg);
    m_pName->setEditable(true);
    m_pName->setInsertPolicy(QComboBox::NoInsert);
    m_pName->lineEdit()->setMaxLength(kMaxName);
    m_pName->setMinimumContentsLength(24);
    auto* nameLabel = new QLabel(QStringLiteral("&Name:"), dlg);
    nameLabel->setBuddy(m_pName);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(AddControl(IDC_NAME, m_pName), 0, 1, 1, 2);

    auto* release = new QGroupBox(QStringLiteral("Release"), dlg);
    auto* releaseRow = new QHBoxLayout(release);
    auto* together = new QRadioButton(QStringLiteral("&Together"), release);
    auto* staggered = new QRadioButton(QStringLiteral("&Staggered"), release);
    auto* radios = new QButtonGroup(release);
    radios->addButton(together);
    radios->addButton(staggered);
    releaseRow->addWidget(AddControl(IDC_TOGETHER, together));
    releaseRow->addWidget(AddControl(IDC_STAGGERED, staggered));
    releaseRow->addStretch(1);
    grid->addWidget(release, 1, 0, 1, 3);

    const auto timeRow = [&](int row, const char* label, CTimeField& field, const CTimeField::Ids& ids) {
        auto* layout = new QHBoxLayout;
        field.Create(this, dlg, layout, ids);
        grid->addWidget(new QLabel(QString::fromUtf8(label), dlg), row, 0);
        grid->addLayout(layout, row, 1, 1, 2);
    };
    timeRow(2, "Restart time:", m_restart, kRestartIds);
    timeRow(3, "Minimum time:", m_minimum, kMinimumIds);
    timeRow(4, "Maximum time:", m_maximum, kMaximumIds);
    timeRow(5, "Timeout:", m_timeout, kTimeoutIds);

    auto* buttons = new QHBoxLayout;
    AddDialogButtons(this, dlg, buttons, IDC_HELP);
    grid->addLayout(buttons, 6, 0, 1, 3);

    // The suite's sync points, before the data exchange shows the name;
    // filling the list is no choice of the user's.
    {
        const QSignalBlocker quiet(m_pName);
        if (const CSuite* suite = SuiteOf(m_pView))
            for (const auto& point : suite->syncPoints)
                AddSortedEntry(m_pName, point->name);
        // Leaves no entry selected, so that the name shown comes from m_strName and not from the
        // first point in the list.
        m_pName->setCurrentIndex(-1);
    }

    CDialog::OnInitDialog();
    GetDlgItemWidget(IDOK)->setEnabled(HasSuiteRight());
    // The format has to reach the fields before ShowTimes below fills them in.
    m_bDelayFormat = CTimeField::ReadDelayFormat();
    for (CTimeField* f : {&m_restart, &m_minimum, &m_maximum, &m_timeout})
        f->SetFormat(m_bDelayFormat);
    ApplyReleaseType();
    ShowTimes();
    // Must be known before the poller starts: UpdateButtons reads this flag and would otherwise
    // enable OK again in a read-only suite.
    m_bReadOnly = IsSuiteReadOnly(m_pView);
    if (m_bReadOnly) {
        dlg->setWindowTitle(dlg->windowTitle() + AfxLoadString(kReadOnly));
        GetDlgItemWidget(IDOK)->setEnabled(false);
    }
    m_pPoller = CDlgPoller::Start(this, [this] { UpdateButtons(); });
    m_pName->setFocus();
    return FALSE;
}

void CDlgInsSyncNew::UpdateButtons()
{
    GetDlgItemWidget(IDOK)->setEnabled(!m_pName->currentText().isEmpty() && HasSuiteRight() && !m_bReadOnly);
}

void CDlgInsSyncNew::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBString(pDX, IDC_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, kMaxName);
    if (pDX->m_bFailed)
        return;
    // The radio index is the enum value: Together is button 0 and Staggered button 1, so the ids
    // must stay consecutive and in that order.
    DDX_Radio(pDX, IDC_TOGETHER, m_nReleaseType);
    // Nothing more to do when showing: OnInitDialog calls ShowTimes once the fields have their
    // format.
    if (!pDX->m_bSaveAndValidate)
        return;
    // The && chain stops at the first field that fails, leaving the later members as they were.
    m_restart.Read(pDX, m_nRestartTime, kMaxTime) && m_minimum.Read(pDX, m_nMinimumTime, kMaxTime) &&
        m_maximum.Read(pDX, m_nMaximumTime, kMaxTime) && m_timeout.Read(pDX, m_nTimeout, kMaxTime);
}

void CDlgInsSyncNew::ApplyReleaseType()
{
    const bool together = m_nReleaseType != ReleaseStaggered;
    m_restart.Enable(together);
    m_minimum.Enable(!together);
    m_maximum.Enable(!together);
    m_timeout.Enable(true);
}

void CDlgInsSyncNew::ShowTimes()
{
    m_restart.SetSeconds(m_nRestartTime);
    m_minimum.SetSeconds(m_nMinimumTime);
    m_maximum.SetSeconds(m_nMaximumTime);
    m_timeout.SetSeconds(m_nTimeout);
    CheckRadioButton(IDC_TOGETHER, IDC_STAGGERED, m_nReleaseType == ReleaseStaggered ? IDC_STAGGERED : IDC_TOGETHER);
}

// Switches only which fields are enabled. Their contents stay, so going back to the other type
// brings back what was typed.
void CDlgInsSyncNew::OnReleaseType()
{
    m_nReleaseType = IsDlgButtonChecked(IDC_STAGGERED) ? ReleaseStaggered : ReleaseTogether;
    ApplyReleaseType();
}

// Choosing a listed point replaces the name, the release type and all four times, including times
// already typed. Without a suite, a selection or a matching point, the fields keep their values.
void CDlgInsSyncNew::OnSelchangeName()
{
    const CSuite* suite = SuiteOf(m_pView);
    const int at = m_pName->currentIndex();
    if (!suite || at < 0)
        return;
    const CSyncPoint* point = suite->FindSyncPoint(m_pName->itemText(at));
    if (!point)
        return;
    SetSyncPoint(*point);
    ApplyReleaseType();
    ShowTimes();
}

void CDlgInsSyncNew::OnHelp() { AfxGetApp()->WinHelp(IDD); }

void CDlgInsSyncNew::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Equal times are refused too: minimum 10 with maximum 10 stays in the dialog, 10 with 11
    // passes. When released together the maximum is not compared.
    if (m_nReleaseType == ReleaseStaggered && m_nMaximumTime <= m_nMinimumTime) {
        AfxMessageBox(kMaximumNotGreater, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(IDOK);
}
