/*
 * Lets the user check test cases in a tree and turns the checked items into records for the run.
 * Opening hands the root, or the all-test-plans flag, to the tree before filling it, and the base
 * class then sets up computers, build and log. Signals of the tree run UpdateControls, which adds
 * its own conditions to those of the base class. At OK the checked items and computers are
 * collected, the log is prepared and the options are written to the profile.
 */
#include "launch/dialogs/executetestcasesdialog.h"

#include "assets/testcasechecktree.h"
#include "platform/vex/vextypes.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/vexui/vexassetselector.h"
#include "platform/win/winapp.h"

#include <QAbstractItemModel>
#include <QDialog>

BEGIN_MESSAGE_MAP(CExecuteTestCasesDialog, CRunTargetDialog)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
    ON_BN_CLICKED(IDC_REMOVE, OnRemove)
    ON_BN_CLICKED(IDC_PROPERTIES, OnProperties)
    ON_BN_CLICKED(IDC_HELP, OnHelp)
END_MESSAGE_MAP()

CExecuteTestCasesDialog::CExecuteTestCasesDialog(CWnd* pParent) : CRunTargetDialog(IDD, pParent)
{
    if (CWinApp* app = AfxGetApp()) {
        // Just a stored 1 turns the flag on; a stored 2, for example, reads as 0.
        m_bIgnoreConfigurations = app->GetProfileInt("Run Info", "Ignore Configurations", 0) == 1 ? 1 : 0;
        m_nCodeCoverage = app->GetProfileInt("Run Info", "Code Coverage", 2);
    }
}

CExecuteTestCasesDialog::~CExecuteTestCasesDialog() = default;

CTestCaseCheckTree* CExecuteTestCasesDialog::Tree() const
{
    // Null while the control under this ID is missing or is still the placeholder, so
    // UpdateControls can run before the tree is in place.
    return dynamic_cast<CTestCaseCheckTree*>(GetDlgItemWidget(IDC_TREE));
}

void CExecuteTestCasesDialog::BuildControls(QDialog* pDialog)
{
    CRunTargetDialog::BuildControls(pDialog);
    auto* tree = new CTestCaseCheckTree(pDialog);
    tree->setRootIsDecorated(true);
    tree->setAllColumnsShowFocus(true);
    ReplaceControl(IDC_TREE, tree);
    UpdateOn(tree, &QTreeWidget::itemChanged);
    UpdateOn(tree, &QTreeWidget::itemSelectionChanged);
    UpdateOn(tree, &QTreeWidget::itemClicked);
    // QTreeWidget has no signal of its own for removed rows, so the model is watched too: removing
    // the last checked item must turn OK off.
    UpdateOn(tree->model(), &QAbstractItemModel::rowsRemoved);
    UpdateOn(tree->model(), &QAbstractItemModel::modelReset);
}

BOOL CExecuteTestCasesDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    CTestCaseCheckTree* tree = Tree();
    if (!m_strIterationUID.isEmpty()) {
        tree->m_strIterationUID = m_strIterationUID;
        // A root name set by the caller wins; the iteration is asked for its name only when there
        // is none.
        if (m_strRootName.isEmpty() && m_spProject) {
            try {
                if (const vex::IVexAssetPtr iteration =
                        m_spProject->AssetByKey(QLatin1String(vex::type::Iteration), m_strIterationUID))
                    m_strRootName = iteration->Name();
            } catch (const vex::_com_error&) {
                // The log name stays empty.
            }
        }
    }
    // With all test plans the root fields stay unset in the tree, but m_strRootName still serves
    // as the log name below.
    if (m_bAllTestPlans) {
        tree->m_bAllTestPlans = 1;
    } else {
        tree->m_strRootType = m_strRootType;
        tree->m_strRootUID = m_strRootUID;
        tree->m_strRootName = m_strRootName;
    }
    tree->m_pProject = m_spProject;
    tree->SetStateImageList(CTestCaseCheckTree::StateImageStrip());
    {
        // Filling sets every item's state: one update at the end.
        const QSignalBlocker blocker(tree);
        tree->FillTree();
    }
    CheckDlgButton(IDC_IGNORE_CONFIGURATIONS, m_bIgnoreConfigurations ? 1 : 0);
    // The result is not needed: when no build or folder was found the dialog still opens, and OK
    // stays off while one of the three names is empty.
    InitRunTarget(m_strRootName);
    UpdateControls();
    return TRUE;
}

void CExecuteTestCasesDialog::UpdateControls()
{
    // The base class goes first because it may enable OK; the check count below can then only turn
    // it off. In the other order a dialog with nothing checked could offer OK.
    CRunTargetDialog::UpdateControls();
    const CTestCaseCheckTree* tree = Tree();
    if (QWidget* ok = GetDlgItemWidget(IDOK); ok && (!tree || tree->GetCheckedCount() <= 0))
        ok->setEnabled(false);
    const bool selected = tree && tree->currentItem() && !tree->selectedItems().isEmpty();
    for (int id : {IDC_REMOVE, IDC_PROPERTIES})
        if (QWidget* w = GetDlgItemWidget(id))
            w->setEnabled(selected);
}

void CExecuteTestCasesDialog::OnAdd()
{
    CTestCaseCheckTree* tree = Tree();
    try {
        CVexAssetSelector selector;
        selector.SetParent(GetDialog());
        if (selector.ShowTestCaseSelection(Server()) == 1 && tree && m_spProject) {
            // Empty keys and assets that come back null are skipped. An error ends the whole
            // adding, but root items added before it stay in the tree.
            auto add = [&](const QStringList& keys, const char* type) {
                for (const QString& key : keys) {
                    if (key.isEmpty())
                        continue;
                    if (const vex::IVexAssetPtr asset = m_spProject->AssetByKey(QLatin1String(type), key))
                        tree->AddRootItem(asset->Name(), QLatin1String(type), key);
                }
            };
            add(selector.TestCaseFolderKeys(), vex::type::CaseFolder);
            add(selector.TestCaseKeys(), vex::type::Case);
            add(selector.ConfiguredTestCaseKeys(), vex::type::ConfiguredCase);
        }
    } catch (const vex::_com_error& e) {
        ShowComError(e);
    }
    UpdateControls();
}

void CExecuteTestCasesDialog::OnRemove()
{
    CTestCaseCheckTree* tree = Tree();
    if (!tree)
        return;
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    // Deleting a QTreeWidgetItem also takes it and its children out of the tree. No server call is
    // made, so the stored asset remains.
    if (!selected.isEmpty())
        delete selected.first();
    UpdateControls();
}

void CExecuteTestCasesDialog::OnProperties()
{
    CTestCaseCheckTree* tree = Tree();
    const QList<QTreeWidgetItem*> selected = tree ? tree->selectedItems() : QList<QTreeWidgetItem*>();
    if (selected.isEmpty())
        return;
    QString uid, type;
    tree->GetItemAsset(selected.first(), uid, type);
    // Items of other types have no property dialog here and are passed over without a message.
    if (type != QLatin1String(vex::type::ConfiguredCase) && type != QLatin1String(vex::type::Case) &&
        type != QLatin1String(vex::type::CaseFolder) && type != QLatin1String(vex::type::TestPlan))
        return;
    const vex::IVexServerPtr server = Server();
    try {
        CWnd* main = AfxGetMainWnd();
        CVexAssetEditor::ShowProperties(main ? main->GetWidget() : GetDialog(), QString(),
                                        server->AssetByKey(type, uid), server);
    } catch (const vex::_com_error& e) {
        ShowComError(e);
    }
}

void CExecuteTestCasesDialog::CollectCheckedTestCases()
{
    // Starting empty matters because OK can be pressed again after PrepareLog returned -1;
    // otherwise each checked item would be recorded twice.
    m_testCases.clear();
    const CTestCaseCheckTree* tree = Tree();
    if (!tree)
        return;
    for (QTreeWidgetItem* item = tree->GetFirstChecked(); item; item = tree->GetNextChecked(item)) {
        QString uid, type;
        tree->GetItemAsset(item, uid, type);
        m_testCases.append(CObjectInfo(item->text(0), uid, type));
    }
}

void CExecuteTestCasesDialog::OnOK()
{
    CollectCheckedTestCases();
    CollectComputers();
    m_bIgnoreConfigurations = IsDlgButtonChecked(IDC_IGNORE_CONFIGURATIONS) == 1 ? 1 : 0;
    // On -1 the dialog stays open with its choices, so the user can change the log name and try
    // again.
    const bool prepared = PrepareLog() != -1;
    // Stored whatever became of the log.
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileInt("Run Info", "Ignore Configurations", m_bIgnoreConfigurations);
        app->WriteProfileInt("Run Info", "Code Coverage", m_nCodeCoverage);
    }
    if (prepared)
        EndDialog(IDOK);
}
