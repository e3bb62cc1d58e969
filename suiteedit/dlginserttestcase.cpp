#include "suiteedit/dlginserttestcase.h"

#include "app/controls/customspin.h"
#include "app/zandorapp.h"
#include "platform/controls/testartifacttree.h"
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
#include "suiteedit/itemdialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTreeView>

namespace
{
constexpr int kCannotLoad = 5370;
constexpr int kNoneSelected = 693;
} // namespace

BEGIN_MESSAGE_MAP(CDlgInsertTestCase, CSchedulingDialog)
ON_BN_CLICKED(CDlgInsertTestCase::IDC_REPORT, OnReport)
ON_EN_CHANGE(CDlgInsertTestCase::IDC_NAME, OnChangeName)
ON_BN_CLICKED(CDlgInsertTestCase::IDC_PROPERTIES, OnProperties)
ON_BN_CLICKED(CDlgInsertTestCase::IDC_HELP, OnHelp)
END_MESSAGE_MAP()

CDlgInsertTestCase::CDlgInsertTestCase(vex::IVexProjectPtr project, CWnd* pParent)
    : CSchedulingDialog(0, pParent), m_spProject(std::move(project))
{
}

void CDlgInsertTestCase::SetRecord(const TestCaseItemData& record, const QString& itemName)
{
    m_bEditItem = TRUE;
    m_strTestCaseName = itemName;
    m_testCaseLabels = {itemName};
    m_testCaseNames = {record.testCaseName};
    m_strLastTestCase = record.testCaseName;
    m_testCaseFlags = {record.flags};
    m_nIterations = record.iterations;
    m_nWeight = record.weight;
    m_nDelay = record.delay;
    m_strEvent = record.event;
    m_strOldEvent = record.event;
    SetSchedule(record.method, record.time, record.deps);
}

void CDlgInsertTestCase::GetRecord(TestCaseItemData& record, int i) const
{
    record.testCaseName = m_testCaseNames.value(i);
    record.itemName = m_testCaseLabels.value(i);
    record.flags = m_testCaseFlags.value(i);
    record.word8 = 1;
    record.iterations = m_nIterations;
    record.weight = m_nWeight;
    record.delay = m_nDelay;
    record.event = m_strEvent;
    GetSchedule(record.method, record.time, record.deps);
}

bool CDlgInsertTestCase::Edit(CWnd* parent, CScheduleView* view, TestCaseItemData& record, QString& itemName,
                              bool showWeight, bool showPrecondition)
{
    CZandorApp* app = AfxGetZandorApp();
    CDlgInsertTestCase dlg(app ? app->m_spServer : nullptr, parent);
    dlg.m_pView = view;
    dlg.m_bShowWeight = showWeight;
    dlg.m_bShowPrecondition = showPrecondition;
    dlg.SetRecord(record, itemName);
    if (dlg.DoModal() != IDOK)
        return false;
    dlg.GetRecord(record, 0);
    // Run Properties keeps the test case last taken from the tree.
    record.testCaseName = dlg.m_strLastTestCase;
    record.itemName = dlg.m_strTestCaseName;
    itemName = dlg.m_strTestCaseName;
    return true;
}

BOOL CDlgInsertTestCase::OnInitDialog()
{
    CWaitCursor wait;
    QDialog* dlg = GetDialog();
    dlg->setWindowTitle(QStringLiteral("Run Properties of Test Case"));
    auto* grid = new QGridLayout(dlg);

    m_pTree = new CTestArtifactTree(dlg);
    m_pTree->setMinimumSize(260, 220);
    grid->addWidget(AddControl(IDC_TREE, m_pTree), 0, 0, 9, 1);

    const auto label = [&](int row, const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), dlg);
        l->setBuddy(buddy);
        grid->addWidget(l, row, 1);
        return l;
    };
    m_pName = new QLineEdit(dlg);
    m_pName->setReadOnly(true);
    label(0, "Test Case Name:", m_pName);
    grid->addWidget(AddControl(IDC_NAME, m_pName), 0, 2);
    auto* properties = new QPushButton(QStringLiteral("&Properties..."), dlg);
    properties->setAutoDefault(false);
    grid->addWidget(AddControl(IDC_PROPERTIES, properties), 0, 3);

    auto* event = new QLineEdit(dlg);
    label(1, "&Event:", event);
    grid->addWidget(AddControl(IDC_EVENT, event), 1, 2, 1, 2);
    grid->addWidget(AddControl(IDC_REPORT, new QCheckBox(QStringLiteral("Report test case results"), dlg)), 2, 2, 1, 2);

    const int next = CreateRunRows(dlg, grid, 3, 1, 2);
    grid->addWidget(CreateSchedulingControls(dlg), next, 1, 1, 3);

    auto* buttons = new QHBoxLayout;
    AddDialogButtons(this, dlg, buttons, IDC_HELP);
    grid->addLayout(buttons, 9, 0, 1, 4);

    CDialog::OnInitDialog();
    m_pTree->SetDisplayOption(CTestArtifactTree::DisplayOption42, 0);
    m_pTree->SetDisplayOption(CTestArtifactTree::DisplayOption11, 0);
    if (m_spProject) {
        m_pTree->SetServer(m_spProject);
        // The tree shows one test plan: the project's first.
        try {
            const auto plans = m_spProject->AllAssets(QString::fromLatin1(vex::type::TestPlan));
            if (plans && plans->Count() > 0)
                m_pTree->SetRootAsset(plans->Item(1));
        } catch (const vex::_com_error& e) {
            if (CZandorApp* app = AfxGetZandorApp())
                app->DisplayComError(e);
        }
    }
    m_pTree->SetEventHandler([this](CTestArtifactTree::Event e, const QString&, const QString&, QPoint) {
        if (e != CTestArtifactTree::SelectionChanged)
            return false;
        TakeSelection();
        return true;
    });
    // A click that extends the selection moves the current entry before it
    // selects: take the selection again once it has settled.
    QObject::connect(m_pTree->View()->selectionModel(), &QItemSelectionModel::selectionChanged, m_pTree,
                     [this] { TakeSelection(); }, Qt::QueuedConnection);

    StartRunRows(m_nIterations, m_nDelay, m_nWeight, m_bShowWeight, m_bShowPrecondition);

    const int firstFlags = m_testCaseFlags.value(0);
    CheckDlgButton(IDC_REPORT, m_bEditItem && (firstFlags & kNoResults) ? 0 : 1);
    ApplyReportRule();
    CheckDlgButton(IDC_PRECONDITION, m_bEditItem && (firstFlags & kPrecondition) ? 1 : 0);
    StartScheduling();

    TakeSelection();
    m_pTree->CollapseAll();
    m_pTree->SetDisplayOption(CTestArtifactTree::DisplayOption40, 0);
    if (!m_testCaseLabels.isEmpty()) {
        const bool found = bool(FindEntry(m_testCaseNames.value(0)));
        if (m_strTestCaseName.isEmpty() || !found) {
            if (!m_strTestCaseName.isEmpty())
                SetDlgItemText(IDC_NAME,
                               FormatInserts(SuiteString(suitestr::DeletedSuffix), {m_strTestCaseName}));
            GetDlgItemWidget(IDOK)->setEnabled(false);
            GetDlgItemWidget(IDC_PROPERTIES)->setEnabled(false);
        }
    } else {
        OnChangeName();
        GetDlgItemWidget(IDC_PROPERTIES)->setEnabled(false);
    }
    if (!m_bEditItem)
        m_pTree->SetDisplayOption(CTestArtifactTree::DisplayOption40, 1);
    return TRUE;
}

vex::IVexAssetPtr CDlgInsertTestCase::FindEntry(const QString& name, bool* isTestCase) const
{
    if (!m_spProject || name.isEmpty())
        return nullptr;
    for (const char* type : {vex::type::Case, vex::type::ConfiguredCase}) {
        try {
            // Test cases live in folders: by name anywhere in the project.
            const auto found = m_spProject->FindByName(QString::fromLatin1(type), name);
            if (found && found->Count() > 0) {
                if (isTestCase)
                    *isTestCase = type == vex::type::Case;
                return found->Item(1);
            }
        } catch (const vex::_com_error&) {
        }
    }
    return nullptr;
}

void CDlgInsertTestCase::TakeSelection()
{
    QList<vex::TreeEntry> selection;
    m_pTree->GetSelection(selection);
    QList<vex::TreeEntry> chosen;
    // Configured test cases first, then test cases, each in tree order.
    for (const char* type : {vex::type::ConfiguredCase, vex::type::Case})
        for (const vex::TreeEntry& e : selection)
            if (e.type == QLatin1String(type))
                chosen << e;
    if (chosen.isEmpty())
        return;
    SetDlgItemText(IDC_NAME, QString());
    m_testCaseNames.clear();
    m_testCaseLabels.clear();
    m_testCaseFlags.clear();
    bool taken = false;
    for (const vex::TreeEntry& e : chosen) {
        if (m_testCaseNames.contains(e.name))
            continue;
        m_testCaseFlags << 0;
        const bool isCase = e.type == QLatin1String(vex::type::Case);
        vex::IVexAssetPtr asset;
        try {
            asset = m_spProject ? m_spProject->AssetByKey(e.type, e.key) : nullptr;
        } catch (const vex::_com_error&) {
            asset = nullptr;
        }
        if (!asset) {
            AfxMessageBox(kCannotLoad, MB_OK | MB_ICONEXCLAMATION);
            break;
        }
        m_testCaseNames << asset->Name();
        m_testCaseLabels << asset->Name();
        SetDlgItemText(IDC_NAME, asset->Name());
        m_strLastTestCase = asset->Name();
        if (isCase)
            m_testCaseFlags.back() |= kIsTestCase;
        taken = true;
    }
    m_strTestCaseName = GetDlgItemText(IDC_NAME);
    GetDlgItemWidget(IDOK)->setEnabled(!m_pName->text().isEmpty() && HasSuiteRight());
    GetDlgItemWidget(IDC_PROPERTIES)->setEnabled(taken && HasSuiteRight());
}

void CDlgInsertTestCase::OnChangeName()
{
    const bool text = !m_pName->text().isEmpty();
    GetDlgItemWidget(IDOK)->setEnabled(text && HasSuiteRight());
    if (text)
        GetDlgItemWidget(IDC_PROPERTIES)->setEnabled(false);
}

void CDlgInsertTestCase::ApplyReportRule()
{
    const bool report = IsDlgButtonChecked(IDC_REPORT) != 0;
    m_run.iterations->setEnabled(!report);
    m_run.iterationsSpin->setEnabled(!report);
    m_run.delay.Enable(!report);
    if (report) {
        m_nIterations = 1;
        m_nDelay = 0;
        SetDlgItemInt(IDC_ITERATIONS, m_nIterations);
        m_run.iterationsSpin->SetPos(m_nIterations);
        m_run.delay.SetSeconds(m_nDelay);
    }
}

void CDlgInsertTestCase::OnReport() { ApplyReportRule(); }

void CDlgInsertTestCase::OnProperties()
{
    const bool isCase = (m_testCaseFlags.isEmpty() ? 0 : m_testCaseFlags.back()) & kIsTestCase;
    try {
        vex::IVexAssetPtr asset;
        if (m_spProject) {
            const auto found = m_spProject->FindByName(
                QString::fromLatin1(isCase ? vex::type::Case : vex::type::ConfiguredCase), m_pName->text());
            if (found && found->Count() > 0)
                asset = found->Item(1);
        }
        if (asset)
            CVexAssetEditor::ShowProperties(GetWidget(), QString(), asset, m_spProject);
    } catch (const vex::_com_error& e) {
        if (CZandorApp* app = AfxGetZandorApp())
            app->DisplayComError(e);
    }
}

void CDlgInsertTestCase::OnHelp() { AfxGetApp()->WinHelp(IDD); }

void CDlgInsertTestCase::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_strTestCaseName);
    DDX_Text(pDX, IDC_EVENT, m_strEvent);
    ExchangeScheduling(pDX, kMaxTime);
    if (!pDX->m_bFailed)
        ExchangeRunRows(pDX, m_nIterations, 0, m_nDelay, kMaxDelay, m_nWeight);
}

void CDlgInsertTestCase::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (!CheckScheduling(m_strEvent))
        return;
    if (m_pName->text().isEmpty()) {
        AfxMessageBox(kNoneSelected, MB_OK | MB_ICONEXCLAMATION);
        m_pName->setFocus();
        return;
    }
    const bool report = IsDlgButtonChecked(IDC_REPORT) != 0;
    const bool precondition = m_bShowPrecondition && IsDlgButtonChecked(IDC_PRECONDITION);
    for (int& flags : m_testCaseFlags) {
        flags = report ? flags & ~kNoResults : flags | kNoResults;
        flags = precondition ? flags | kPrecondition : flags & ~kPrecondition;
    }
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(QStringLiteral("SchedOpts"), QStringLiteral("LastInsertedTC"), m_strLastTestCase);
    EndDialog(IDOK);
}
