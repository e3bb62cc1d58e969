/*
 * Builds and runs the dialog that chooses one or several suites to run inside another, with their
 * event, run settings and schedule. A saved query fills the list, and text in the name box is
 * completed against it; OnChangeName and TakeSelection keep box, list and buttons in step.
 * m_bSettingName marks changes made by the code, so that they do not start the handlers again.
 * OnOK collects the result from the list's selection, not from the name box, into two parallel
 * lists. Edit wraps all this for one existing record.
 */
#include "suiteedit/dlginssuite.h"

#include "app/controls/customspin.h"
#include "app/controls/vexassetnameeditctrl.h"
#include "app/zandorapp.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vextypes.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/win/dataexchange.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/waitcursor.h"
#include "platform/win/winapp.h"
#include "suite/itemrecords.h"
#include "suite/suitestrings.h"
#include "suite/suitetree.h"
#include "suiteedit/itemdialogs.h"
#include "suiteedit/scheddoc.h"
#include "suiteedit/vexquery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace
{
constexpr int kReadOnly = 628;
constexpr int kNoSuite = 735;
constexpr int kNoSuchSuite = 5005;
constexpr int kDiscardEvent = 5064;
constexpr int kMultipleSuites = 5110;
constexpr int kCreateSuite = 5359;
constexpr int kNotInsertable = 5364;

// One creator is shared by all instances of the dialog; it is built empty on first use, and OnOK
// tests for that before calling it.
CDlgInsSuite::SuiteCreator& Creator()
{
    static CDlgInsSuite::SuiteCreator creator;
    return creator;
}

void ShowComError(const vex::_com_error& e)
{
    if (CZandorApp* app = AfxGetZandorApp())
        app->DisplayComError(e);
}
} // namespace

BEGIN_MESSAGE_MAP(CDlgInsSuite, CSchedulingDialog)
ON_EN_CHANGE(CDlgInsSuite::IDC_NAME, OnChangeName)
ON_CBN_SELCHANGE(CDlgInsSuite::IDC_QUERY, OnSelchangeQuery)
ON_BN_CLICKED(CDlgInsSuite::IDC_NEW, OnNewQuery)
ON_BN_CLICKED(CDlgInsSuite::IDC_PROPERTIES, OnProperties)
ON_BN_CLICKED(CDlgInsSuite::IDC_PRECONDITION, OnPrecondition)
ON_BN_CLICKED(CDlgInsSuite::IDC_HELP, OnHelp)
END_MESSAGE_MAP()

void CDlgInsSuite::SetSuiteCreator(SuiteCreator creator) { Creator() = std::move(creator); }

CDlgInsSuite::CDlgInsSuite(CWnd* pParent) : CSchedulingDialog(0, pParent) {}

// The CVexQuery object is created without a parent, so the dialog has to delete it.
CDlgInsSuite::~CDlgInsSuite() { delete m_pQuery; }

// The suite's name is not taken from the record here; Edit looks the suite up and sets the name
// itself.
void CDlgInsSuite::SetRecord(const SuiteItemData& record)
{
    m_nIterations = record.iterations;
    m_nWeight = record.weight;
    m_nDelay = record.delay;
    m_strEvent = record.event;
    m_strOldEvent = record.event;
    m_nFlags = record.flags;
    SetSchedule(record.method, record.time, record.deps);
}

// The run fields are the same for each i, and only the name differs. An index past the end gives
// an empty name, since QStringList::value does not assert.
void CDlgInsSuite::GetRecord(SuiteItemData& record, int i) const
{
    record.iterations = m_nIterations;
    record.weight = m_nWeight;
    record.delay = m_nDelay;
    record.event = m_strEvent;
    record.flags = m_nFlags;
    record.suiteAssetName = m_suiteNames.value(i);
    record.itemName = m_suiteNames.value(i);
    GetSchedule(record.method, record.time, record.deps);
}

// The record is written only after OK with at least one suite chosen; on a false return it is
// unchanged.
bool CDlgInsSuite::Edit(CWnd* parent, CScheduleView* view, SuiteItemData& record, bool showWeight,
                        bool showPrecondition)
{
    CDlgInsSuite dlg(parent);
    dlg.m_pView = view;
    dlg.m_bShowWeight = showWeight;
    dlg.m_bShowPrecondition = showPrecondition;
    dlg.m_bSingleSelection = TRUE;
    dlg.SetRecord(record);
    CZandorApp* app = AfxGetZandorApp();
    try {
        // No server, no such suite and a failed lookup are all treated alike: m_spSuite stays
        // null, OK starts disabled, and the name box shows the item name in the deleted-suite
        // text.
        dlg.m_spSuite = app && app->m_spServer ? SuiteAssetNamed(app->m_spServer, record.suiteAssetName) : nullptr;
    } catch (const vex::_com_error&) {
        dlg.m_spSuite.reset();
    }
    dlg.m_bEnableOK = dlg.m_spSuite != nullptr;
    dlg.m_strSuiteName = dlg.m_spSuite ? dlg.m_spSuite->Name()
                                       : FormatInserts(SuiteString(suitestr::DeletedSuffix), {record.itemName});
    if (dlg.DoModal() != IDOK || dlg.m_suiteNames.isEmpty())
        return false;
    dlg.GetRecord(record, 0);
    return true;
}

// The order matters: controls must exist before the base class loads data into them, and the list
// needs its project and asset type before UseQuery refreshes it.
BOOL CDlgInsSuite::OnInitDialog()
{
    CWaitCursor wait;
    QDialog* dlg = GetDialog();
    dlg->setWindowTitle(QStringLiteral("Run Properties of Suite"));
    auto* grid = new QGridLayout(dlg);
    const auto label = [&](int row, const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), dlg);
        l->setBuddy(buddy);
        grid->addWidget(l, row, 0);
    };
    m_pName = new CAutoCompleteEdit(dlg);
    label(0, "S&uite name:", m_pName);
    grid->addWidget(AddControl(IDC_NAME, m_pName), 0, 1);
    auto* properties = new QPushButton(QStringLiteral("&Properties..."), dlg);
    properties->setAutoDefault(false);
    grid->addWidget(AddControl(IDC_PROPERTIES, properties), 0, 2);

    m_pCombo = new QComboBox(dlg);
    label(1, "&Query:", m_pCombo);
    grid->addWidget(AddControl(IDC_QUERY, m_pCombo), 1, 1);
    auto* newQuery = new QPushButton(QStringLiteral("&New..."), dlg);
    newQuery->setAutoDefault(false);
    grid->addWidget(AddControl(IDC_NEW, newQuery), 1, 2);

    m_pQuery = new CVexQuery;
    QWidget* list = m_pQuery->Create(dlg);
    list->setObjectName(QString::number(IDC_LIST));
    list->setMinimumSize(300, 160);
    grid->addWidget(list, 2, 0, 1, 3);

    auto* event = new QLineEdit(dlg);
    label(3, "&Event:", event);
    grid->addWidget(AddControl(IDC_EVENT, event), 3, 1, 1, 2);
    const int next = CreateRunRows(dlg, grid, 4, 0, 2);
    grid->addWidget(CreateSchedulingControls(dlg), next, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    AddDialogButtons(this, dlg, buttons, IDC_HELP);
    grid->addLayout(buttons, 9, 0, 1, 3);
    // Set before the first query runs, so that the events of the first fill reach TakeSelection.
    m_pQuery->SetEventHandler([this](int e, int index) { return OnListEvent(e, index); });

    // Loading the fields writes the name box. Without the guard OnChangeName would try to complete
    // the name from a list that has no project or query yet.
    m_bSettingName = true;
    CDialog::OnInitDialog();
    m_bSettingName = false;
    StartRunRows(m_nIterations, m_nDelay, m_nWeight, m_bShowWeight, m_bShowPrecondition);
    CheckDlgButton(IDC_PRECONDITION, (m_nFlags & kPrecondition) ? 1 : 0);
    StartScheduling();

    const QString allSuites = QString::fromLatin1(kAllSuitesQuery);
    try {
        CZandorApp* app = AfxGetZandorApp();
        m_spProject = app ? app->m_spServer : nullptr;
        m_strLastQuery = AfxGetApp()->GetProfileString(QStringLiteral("General"),
                                                       QStringLiteral("Last Schedule Query"), {});
        m_queryNames = SavedQueryNames(m_spProject, m_strAssetType, allSuites);
        // Filling the box must not run OnSelchangeQuery, which would clear m_strSuiteName before
        // it is shown.
        const QSignalBlocker quiet(m_pCombo);
        for (int i = 0; i < m_queryNames.size(); ++i)
            m_pCombo->addItem(m_queryNames[i], i);
        // A remembered query that no longer exists gives -1, and the first entry is chosen
        // instead.
        const int remembered = m_queryNames.indexOf(m_strLastQuery);
        m_pCombo->setCurrentIndex(remembered >= 0 ? remembered : 0);
    } catch (const vex::_com_error&) {
        // The box keeps what it got; the name can still be typed.
    }
    m_pQuery->SetProject(m_spProject);
    m_pQuery->Method2(QString());
    m_pQuery->Method18(0);
    m_pQuery->SetAssetType(m_strAssetType, 0);
    if (m_pCombo->count() > 0)
        UseQuery(m_pCombo->currentText());
    // The list shows the choice; the choice is made through the name box.
    list->setEnabled(false);

    // The text is set under the guard and OnChangeName is then called once by hand, so completion
    // and button states are worked out a single time.
    m_bSettingName = true;
    m_pName->setText(m_spSuite ? m_spSuite->Name() : m_strSuiteName);
    m_bSettingName = false;
    OnChangeName();

    if (IsReadOnly())
        dlg->setWindowTitle(dlg->windowTitle() + AfxLoadString(kReadOnly));
    // Comes after OnChangeName, which enables OK for any non-empty name given the right.
    // m_bEnableOK thus decides at the start, and a suite that no longer resolves leaves OK off
    // until the user changes something.
    m_bEnableOK = m_bEnableOK && HasSuiteRight();
    GetDlgItemWidget(IDC_PROPERTIES)->setEnabled(m_bEnableOK);
    EnableOk(m_bEnableOK);
    m_pName->setFocus();
    // FALSE tells the framework that the focus has already been set.
    return FALSE;
}

bool CDlgInsSuite::IsReadOnly() const { return IsSuiteReadOnly(m_pView); }

// Read-only wins over each caller's wish, so callers need not test for it.
void CDlgInsSuite::EnableOk(bool enable)
{
    if (QWidget* ok = GetDlgItemWidget(IDOK))
        ok->setEnabled(enable && !IsReadOnly());
}

// The two steps fail separately: if the lookup fails, the error is shown and the list is still
// refreshed with whatever m_spQuery holds.
void CDlgInsSuite::UseQuery(const QString& name)
{
    try {
        m_spQuery = SavedQueryNamed(m_spProject, name, QString::fromLatin1(kAllSuitesQuery));
        // Only suites with computers of their own may run inside another.
        m_pQuery->SetCondition(QStringLiteral("Resourceful"), 1);
    } catch (const vex::_com_error& e) {
        ShowComError(e);
    }
    try {
        m_pQuery->SetQuery(m_spQuery);
        m_pQuery->Method23(1);
        m_pQuery->SetSelectionMode(m_bSingleSelection ? 1 : 2);
        m_pQuery->Refresh();
    } catch (const vex::_com_error& e) {
        ShowComError(e);
    }
}

// The old name may not be among the new query's suites, so it is dropped before the list is
// refilled. The guard keeps the clearing from starting a completion against the old list.
void CDlgInsSuite::OnSelchangeQuery()
{
    m_strSuiteName.clear();
    m_bSettingName = true;
    m_pName->clear();
    m_bSettingName = false;
    UseQuery(m_pCombo->currentText());
    OnChangeName();
}

void CDlgInsSuite::OnNewQuery()
{
    if (!m_spProject)
        return;
    try {
        const auto query = m_spProject->NewAsset(QString::fromLatin1(vex::type::Query));
        // Any result but 1 leaves the name list and the box as they were.
        if (CVexAssetEditor::EditQuery(GetDialog(), {}, m_strAssetType, query, m_spProject) != 1)
            return;
        m_queryNames << query->Name();
        // The item data is the index into m_queryNames, as in OnInitDialog; with three names
        // already there, the new one is added as number 3.
        m_pCombo->addItem(query->Name(), int(m_queryNames.size() - 1));
        m_pCombo->setCurrentIndex(m_pCombo->count() - 1);
    } catch (const vex::_com_error& e) {
        ShowComError(e);
    }
}

void CDlgInsSuite::OnChangeName()
{
    if (m_bSettingName || !m_pName)
        return;
    // OK depends here on the text alone, not on a match in the list, so a name that no suite has
    // can still reach OnOK, which may offer to create it.
    EnableOk(!m_pName->text().isEmpty() && HasSuiteRight());
    m_bSettingName = true;
    // Completion can change both the box and the list's selection. OnListEvent ignores selection
    // events while the guard is set, so TakeSelection is called explicitly below.
    const long completed = CompleteFromList(m_pName, m_pQuery);
    m_bSettingName = false;
    if (completed >= 0 && m_pName->hasSelectedText())
        TakeSelection();
    GetDlgItemWidget(IDC_PROPERTIES)->setEnabled(m_pQuery->GetSelectedCount() > 0 && HasSuiteRight());
}

bool CDlgInsSuite::OnListEvent(int event, int)
{
    switch (event) {
    case CVexQuery::EventSelChange:
    case CVexQuery::EventFilled:
        if (!m_bSettingName)
            TakeSelection();
        return true;
    // Activating an entry counts as OK and goes through all of its checks.
    case CVexQuery::EventActivate:
        OnOK();
        return true;
    default:
        return true;
    }
}

void CDlgInsSuite::TakeSelection()
{
    const long count = m_pQuery->GetSelectedCount();
    if (count == 1) {
        m_strSuiteName = m_pQuery->GetItemName(m_pQuery->GetFirstSelectedItem());
        // Selected text in the box is left from completion, and setText would remove that
        // selection while the user is still typing.
        if (!m_pName->hasSelectedText()) {
            m_bSettingName = true;
            m_pName->setText(m_strSuiteName);
            m_bSettingName = false;
        }
        try {
            m_spSuite = SuiteAssetNamed(m_spProject, m_strSuiteName);
        } catch (const vex::_com_error&) {
            m_spSuite.reset();
        }
        EnableOk(HasSuiteRight());
    } else if (count > 1) {
        // With several suites the box shows a fixed text instead of a name, so its content must
        // not be used as a suite name in this state.
        m_bSettingName = true;
        m_pName->setText(AfxLoadString(kMultipleSuites));
        m_bSettingName = false;
        // With nothing selected, OK is turned off only for an empty box; a typed name keeps it as
        // OnChangeName left it.
        EnableOk(HasSuiteRight());
    } else if (m_pName->text().isEmpty()) {
        EnableOk(false);
    }
    GetDlgItemWidget(IDC_PROPERTIES)->setEnabled(count == 1 && HasSuiteRight());
}

void CDlgInsSuite::OnProperties()
{
    // The suite is looked up again from the box, since m_spSuite may belong to an earlier
    // selection.
    try {
        m_spSuite = SuiteAssetNamed(m_spProject, m_pName->text());
        if (CVexAssetEditor::ShowProperties(GetWidget(), QString(), m_spSuite, m_spProject) == 1)
            m_pQuery->Refresh();
    } catch (const vex::_com_error& e) {
        ShowComError(e);
    }
}

void CDlgInsSuite::OnPrecondition()
{
    // Changes only the precondition bit; the other flags from the record are kept.
    m_nFlags = IsDlgButtonChecked(IDC_PRECONDITION) ? m_nFlags | kPrecondition : m_nFlags & ~kPrecondition;
}

void CDlgInsSuite::OnHelp() { AfxGetApp()->WinHelp(IDD); }

void CDlgInsSuite::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_strSuiteName);
    DDX_Text(pDX, IDC_EVENT, m_strEvent);
    ExchangeScheduling(pDX, kMaxTime);
    // After a failed field the run rows are skipped, so iterations, delay and weight keep their
    // old values.
    if (!pDX->m_bFailed)
        ExchangeRunRows(pDX, m_nIterations, kMaxIterations, m_nDelay, kMaxDelay, m_nWeight);
}

void CDlgInsSuite::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (!CheckScheduling(m_strEvent))
        return;
    if (m_pName->text().isEmpty()) {
        AfxMessageBox(kNoSuite, MB_OK | MB_ICONEXCLAMATION);
        m_pName->setFocus();
        return;
    }
    // Nothing selected means that the typed name matches no list entry. The lookup below separates
    // a suite that exists but is not offered by the list, which is refused with 5364, from one
    // that does not exist at all.
    if (m_pQuery->GetSelectedCount() == 0) {
        const QString typed = m_pName->text();
        bool exists = false;
        try {
            exists = m_spProject && SuiteAssetNamed(m_spProject, typed);
        } catch (const vex::_com_error&) {
            exists = false;
        }
        if (exists) {
            AfxMessageBox(AfxFormatString(kNotInsertable, {typed}), MB_OK | MB_ICONEXCLAMATION);
            m_pName->setFocus();
            return;
        }
        if (!Creator()) {
            // No way to make a suite here: the name is refused, the
            // dialog stays as it is.
            AfxMessageBox(kNoSuchSuite, MB_OK | MB_ICONEXCLAMATION);
            m_pName->setFocus();
            return;
        }
        if (AfxMessageBox(AfxFormatString(kCreateSuite, {typed}), MB_YESNO | MB_ICONQUESTION) == IDYES) {
            m_pQuery->SetItemSelected(-1, false);
            // After a successful creation the list is refreshed, the typed name is matched again,
            // and OnOK starts over with the new suite selected. If the list still does not offer
            // it, the second pass finds it by name and refuses it instead of asking again.
            if (Creator()(typed)) {
                m_pQuery->Refresh();
                OnChangeName();
                TakeSelection();
                OnOK();
            }
            return;
        }
    }
    // An event is not kept for several suites at once. Yes clears it in both the member and the
    // control; any other answer leaves the dialog open.
    if (m_pQuery->GetSelectedCount() > 1 && !m_strEvent.isEmpty()) {
        if (AfxMessageBox(kDiscardEvent, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        m_strEvent.clear();
        SetDlgItemText(IDC_EVENT, m_strEvent);
    }
    // Both lists are emptied first and filled in the same step. A blank name is skipped in both,
    // so a given index always means the same suite.
    m_suiteNames.clear();
    m_suiteKeys.clear();
    for (long i = m_pQuery->GetFirstSelectedItem(); i >= 0; i = m_pQuery->GetNextSelectedItem(i)) {
        const QString name = m_pQuery->GetItemName(i);
        if (IsBlankText(name))
            continue;
        m_suiteNames << name;
        m_suiteKeys << m_pQuery->GetItemUID(i);
    }
    // When the precondition box is not offered, the flag is removed even if the record came in
    // with it.
    if (!m_bShowPrecondition)
        m_nFlags &= ~kPrecondition;
    EndDialog(IDOK);
}
