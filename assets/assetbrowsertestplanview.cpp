/*
 * Answers the commands, menu states and tree events for test plans and iterations. The two kinds
 * often part ways: a plan opens as a document and is copied into a parcel file with a clipboard
 * record that points to it, while an iteration shows its properties and is copied by the control.
 * Paste reads the record back and imports the parcel entry by entry, looking for a free name for
 * each. Run Test Cases builds a request from the selection and passes it to the dialog installed
 * through SetRunTestCasesDialog; with none installed nothing is run.
 */
#include "assets/assetbrowsertestplanview.h"

#include "app/zandorapp.h"
#include "assets/testassetclipboard.h"
#include "assets/testassetdoc.h"
#include "assets/testassetparcel.h"
#include "platform/controls/assetbrowser.h"
#include "platform/controls/assetkinds.h"
#include "platform/vex/comerror.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/vexui/vexassetselector.h"
#include "platform/win/cmdui.h"
#include "platform/win/doctemplate.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/waitcursor.h"
#include "platform/win/winapp.h"

namespace {

using namespace assetkind;

// Includes the two folders, so that New can be offered where no plan or iteration exists yet.
bool IsPlanKind(short kind)
{
    return kind == TestPlansFolder || kind == TestPlan || kind == IterationsFolder || kind == Iteration;
}

// Only nodes that stand for a stored asset; commands that fetch by key return early for anything
// else.
bool IsAsset(short kind) { return kind == TestPlan || kind == Iteration; }

// One slot for the whole process, built on first use and empty until SetRunTestCasesDialog fills
// it.
CAssetBrowserTestPlanView::RunTestCasesDialog& RunDialog()
{
    static CAssetBrowserTestPlanView::RunTestCasesDialog dialog;
    return dialog;
}

// Gives the parent for dialogs, or null while there is no application or main window.
QWidget* MainWindow()
{
    CWinApp* app = AfxGetApp();
    return app && app->m_pMainWnd ? app->m_pMainWnd->GetWidget() : nullptr;
}

} // namespace

// Both New commands share OnNewByKind, which goes by the selection. Open, Copy and Properties are
// not disabled by kind, so their handlers check it themselves.
BEGIN_MESSAGE_MAP(CAssetBrowserTestPlanView, CAssetBrowserView)
    ON_COMMAND(ID_NEW_TEST_PLAN, OnNewByKind)
    ON_UPDATE_COMMAND_UI(ID_NEW_TEST_PLAN, OnUpdateNewByKind)
    ON_COMMAND(ID_NEW_ITERATION, OnNewByKind)
    ON_UPDATE_COMMAND_UI(ID_NEW_ITERATION, OnUpdateNewByKind)
    ON_COMMAND(ID_OPEN, OnOpen)
    ON_UPDATE_COMMAND_UI(ID_OPEN, OnUpdateAlways)
    ON_COMMAND(ID_RENAME, OnRename)
    ON_UPDATE_COMMAND_UI(ID_RENAME, OnUpdateRename)
    ON_COMMAND(ID_DELETE, OnDelete)
    ON_UPDATE_COMMAND_UI(ID_DELETE, OnUpdateDelete)
    ON_COMMAND(ID_COPY, OnCopy)
    ON_UPDATE_COMMAND_UI(ID_COPY, OnUpdateAlways)
    ON_COMMAND(ID_PASTE, OnPaste)
    ON_UPDATE_COMMAND_UI(ID_PASTE, OnUpdatePaste)
    ON_COMMAND(ID_EXPORT, OnExport)
    ON_UPDATE_COMMAND_UI(ID_EXPORT, OnUpdateExport)
    ON_COMMAND(ID_PROPERTIES, OnProperties)
    ON_UPDATE_COMMAND_UI(ID_PROPERTIES, OnUpdateAlways)
    ON_COMMAND(ID_RUN_TEST_CASES, OnRunTestCases)
    ON_UPDATE_COMMAND_UI(ID_RUN_TEST_CASES, OnUpdateRunTestCases)
END_MESSAGE_MAP()

CAssetBrowserTestPlanView::CAssetBrowserTestPlanView() = default;

// The types whose links a parcel follows. The list is shared by reference; CopyTestPlans adds
// TestPlan to a copy of it, so this one stays as it is.
const QStringList& CAssetBrowserTestPlanView::ParcelTypes()
{
    static const QStringList types = {"CaseF",           "Case",          "TestInput", "TestInputType",
                                      "TestInputSource", "Script",        "TestScriptType",
                                      "TestScriptSource", "CCase",        "Configuration",
                                      "ConfigurationAttribute", "Iteration"};
    return types;
}

// Answers the previous dialog, so that a caller can put it back afterwards.
CAssetBrowserTestPlanView::RunTestCasesDialog CAssetBrowserTestPlanView::SetRunTestCasesDialog(RunTestCasesDialog dialog)
{
    RunTestCasesDialog old = std::move(RunDialog());
    RunDialog() = std::move(dialog);
    return old;
}

// False means either that no dialog is installed or that the dialog itself answered false; the
// caller treats both alike and does not read the choice.
bool CAssetBrowserTestPlanView::ShowRunTestCasesDialog(QWidget* parent, const RunTestCasesRequest& request,
                                                       RunTestCasesChoice& choice)
{
    return RunDialog() && RunDialog()(parent, request, choice);
}

std::vector<short> CAssetBrowserTestPlanView::RefreshKinds() const { return {Iteration, TestPlan}; }

// The same two kinds as RefreshKinds, in the opposite order.
std::vector<short> CAssetBrowserTestPlanView::PendingOrder() const { return {TestPlan, Iteration}; }

// 0 means the notice's type is neither of the two shown here.
short CAssetBrowserTestPlanView::KindOfNoticeType(const QString& type) const
{
    if (type == QLatin1String(vex::type::TestPlan))
        return TestPlan;
    if (type == QLatin1String(vex::type::Iteration))
        return Iteration;
    return 0;
}

// An asset kind gives 0 as well: only the two folders have a kind below them.
short CAssetBrowserTestPlanView::KindBelowFolder(short folderKind) const
{
    if (folderKind == TestPlansFolder)
        return TestPlan;
    if (folderKind == IterationsFolder)
        return Iteration;
    return 0;
}

void CAssetBrowserTestPlanView::OnControlCreated()
{
    m_pCtrl->SetTestPlanBrowserFlag(true);
    // The widget and project the control passes are ignored; type and keys go to the view's own
    // export dialog. The handler holds this view's pointer, so it must not be called once the view
    // is gone.
    m_pCtrl->SetExportHandler([this](QWidget*, const vex::IVexProjectPtr&, const QString& type, const QStringList& keys) {
        RunExportDialog(type, keys);
    });
}

// Answers 0 while there is no control, so menu states can be asked for early.
short CAssetBrowserTestPlanView::SelectedKind() const { return m_pCtrl ? m_pCtrl->GetSelectedKind() : 0; }

// ---- enabling

void CAssetBrowserTestPlanView::OnUpdateNewByKind(CCmdUI* pCmdUI)
{
    const short kind = SelectedKind();
    pCmdUI->Enable(IsPlanKind(kind) && HasAssetRight(StoreTypeOf(kind), vex::right::Change));
}

// Unlike New, a folder does not enable this: there is no asset behind it to rename.
void CAssetBrowserTestPlanView::OnUpdateRename(CCmdUI* pCmdUI)
{
    const short kind = SelectedKind();
    pCmdUI->Enable(IsAsset(kind) && HasAssetRight(StoreTypeOf(kind), vex::right::Change));
}

void CAssetBrowserTestPlanView::OnUpdateDelete(CCmdUI* pCmdUI)
{
    const short kind = SelectedKind();
    pCmdUI->Enable(IsPlanKind(kind) && HasAssetRight(StoreTypeOf(kind), vex::right::Delete));
}

void CAssetBrowserTestPlanView::OnUpdateExport(CCmdUI* pCmdUI) { pCmdUI->Enable(IsAsset(SelectedKind())); }

// Only the log right counts here. The selection is checked in OnRunTestCases, which returns
// without effect on a folder.
void CAssetBrowserTestPlanView::OnUpdateRunTestCases(CCmdUI* pCmdUI)
{
    const CZandorApp* app = AfxGetZandorApp();
    pCmdUI->Enable(app && app->GetLogRight());
}

// Accepts exactly the type and kind that CopyTestPlans writes. The clipboard is read anew on each
// call, so the answer holds only for that moment.
bool CAssetBrowserTestPlanView::CanPaste()
{
    const std::optional<TestAssetRecord> record = CTestAssetClipboard::Read();
    return record && record->kind == QLatin1String("1") && record->type == QLatin1String(vex::type::TestPlan);
}

void CAssetBrowserTestPlanView::OnUpdatePaste(CCmdUI* pCmdUI)
{
    // The right is tested first, which spares the clipboard read when it is missing.
    pCmdUI->Enable(HasAssetRight("TestPlan", vex::right::Change) && CanPaste());
}

// ---- events

BOOL CAssetBrowserTestPlanView::OnActivateNode(short kind, const QString& name, const QString&)
{
    if (kind == TestPlan)
        OpenTestPlanNamed(name);
    else if (kind == Iteration)
        OnProperties();
    return TRUE;
}

// Without the rights the key does nothing and shows no message, unlike OnDelete. The answer is
// TRUE on every path.
BOOL CAssetBrowserTestPlanView::OnDeleteRequest(short kind, const QString& name, const QString&)
{
    if (!IsAsset(kind))
        return TRUE;
    // The delete right on test plans, and on the asset's own type: an
    // iteration is not deleted by a user who may not delete iterations.
    if (!HasAssetRight("TestPlan", vex::right::Delete) || !HasAssetRight(StoreTypeOf(kind), vex::right::Delete) ||
        !MayDeleteEverySelected())
        return TRUE;
    DeleteSelection(kind, name);
    return TRUE;
}

// Judges the items by the kind the menu was opened on. Paste needs both the change right and a
// fitting clipboard record; items without a case stay enabled.
bool CAssetBrowserTestPlanView::MenuItemEnabled(short kind, UINT id) const
{
    const QString type = StoreTypeOf(kind);
    switch (id) {
    case ID_NEW_TEST_PLAN:
    case ID_NEW_ITERATION:
    case ID_RENAME:
    case ID_COPY:
    case ID_RUN_TEST_CASES:
        return HasAssetRight(type, vex::right::Change);
    case ID_DELETE:
        return HasAssetRight(type, vex::right::Delete);
    case ID_PASTE:
        return HasAssetRight(type, vex::right::Change) && CanPaste();
    default:
        return true;
    }
}

BOOL CAssetBrowserTestPlanView::OnContextMenu(short kind, const QString&, const QString&, int x, int y)
{
    // With several nodes selected the clicked kind no longer decides the menu; what
    // GetSelectedAssets answers does. The keys it fills in are not used here.
    if (m_pCtrl->IsMultipleSelection()) {
        QStringList keys;
        const UINT menu = m_pCtrl->GetSelectedAssets(keys) ? IDM_SELECTION : IDM_SELECTION_DELETE;
        // Only Delete can be disabled here, by the right on test plans even if iterations are
        // selected. OnDelete later checks each selected asset.
        TrackMenu(menu, [this](UINT id) { return id != ID_DELETE || HasAssetRight("TestPlan", vex::right::Delete); },
                  x, y);
        return TRUE;
    }
    UINT menu = 0;
    switch (kind) {
    case TestPlan: menu = IDM_TEST_PLAN; break;
    case TestPlansFolder: menu = IDM_TEST_PLANS; break;
    case Iteration: menu = IDM_ITERATION; break;
    case IterationsFolder: menu = IDM_ITERATIONS; break;
    default: return FALSE;
    }
    TrackMenu(menu, [this, kind](UINT id) { return MenuItemEnabled(kind, id); }, x, y);
    return TRUE;
}

// ---- commands

void CAssetBrowserTestPlanView::OnNewByKind()
{
    // The selection alone decides: with an iteration selected, even the New Test Plan command
    // makes an iteration.
    const short kind = SelectedKind();
    if (kind == TestPlan || kind == TestPlansFolder)
        NewThroughEditor(TestPlan, [this](const vex::IVexProjectPtr& project) {
            long result = 0;
            CVexAssetEditor::NewNamed(GetWidget(), QObject::tr("New Test Plan"), vex::type::TestPlan, project, result);
        });
    else if (kind == Iteration || kind == IterationsFolder)
        NewThroughEditor(Iteration, [this](const vex::IVexProjectPtr& project) {
            long result = 0;
            CVexAssetEditor::NewNamed(GetWidget(), QObject::tr("New Iteration"), vex::type::Iteration, project, result);
        });
}

// The key is left in the application object before anything opens, because the template is given
// an empty file name and so cannot pass on which plan is meant. A window already showing the plan
// is brought up instead of opening a second one.
void CAssetBrowserTestPlanView::OpenTestPlan(const QString& key)
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app)
        return;
    app->m_strAssetToOpen = key;
    if (ActivateOpenTestPlan(key))
        return;
    // Without the test plan template (the shipped edition) nothing opens.
    if (CDocTemplate* tmpl = TestPlanTemplate())
        tmpl->OpenDocumentFile(QString());
}

void CAssetBrowserTestPlanView::OpenTestPlanNamed(const QString&)
{
    // The window that shows the plan is found by the plan's key: names can
    // change while the window is open.
    try {
        OpenTestPlan(m_pCtrl->GetSelectedUid());
    } catch (const vex::_com_error&) {
    }
}

// A plan opens directly, the plans folder lets the user pick one, and any other kind, an iteration
// included, does nothing.
void CAssetBrowserTestPlanView::OnOpen()
{
    const short kind = SelectedKind();
    try {
        if (kind == TestPlan) {
            OpenTestPlanNamed(m_pCtrl->GetSelectedName());
        } else if (kind == TestPlansFolder) {
            CVexAssetSelector picker;
            picker.SetCaption(AfxLoadString(IDS_OPEN_TEST_PLAN));
            picker.SetParent(MainWindow());
            picker.SetAssetType(QStringLiteral("TestPlan"));
            picker.SetMultipleSelection(false);
            picker.Show(GetProject());
            // Items count from 1. Any count other than one, such as an empty choice, opens
            // nothing.
            if (picker.Count() == 1)
                OpenTestPlan(picker.Item(1)->Key());
        }
    } catch (const vex::_com_error&) {
    }
}

void CAssetBrowserTestPlanView::OnRename()
{
    const short kind = SelectedKind();
    if (!IsAsset(kind))
        return;
    const QString name = m_pCtrl->GetSelectedName();
    try {
        // The result is dropped: the call is made so that a plan or iteration that cannot be
        // fetched throws before the control starts renaming.
        GetProject()->AssetByKey(StoreTypeOf(kind), m_pCtrl->GetSelectedUid());
        m_pCtrl->RenameSelected();
    } catch (const vex::_com_error& e) {
        // An iteration gets the prompt that looks at the error; for a plan any datastore error is
        // reported as a stale asset. OnProperties divides the two kinds the other way round.
        if (kind == Iteration)
            AssetErrorPrompt(e, "rename", kind, name);
        else
            StaleAssetPrompt(kind, name);
    }
}

// Name and kind are taken before the editor opens, so that the prompt can name the asset as it was
// when the command was given.
void CAssetBrowserTestPlanView::OnProperties()
{
    const short kind = SelectedKind();
    if (!IsAsset(kind))
        return;
    const QString name = m_pCtrl->GetSelectedName();
    try {
        const vex::IVexProjectPtr project = GetProject();
        const vex::IVexAssetPtr asset = project->AssetByKey(StoreTypeOf(kind), m_pCtrl->GetSelectedUid());
        long result = 0;
        CVexAssetEditor::EditAsset(GetWidget(),
                                   kind == TestPlan ? QObject::tr("Test Plan Properties")
                                                    : QObject::tr("Iteration Properties"),
                                   asset, project, result);
    } catch (const vex::_com_error& e) {
        if (kind == TestPlan)
            AssetErrorPrompt(e, "edit", kind, name);
        else
            StaleAssetPrompt(kind, name);
    }
}

// Callers check the rights first. The notice pause and the wait cursor last until the end of the
// try block, so they cover the refresh too. When an exception is thrown both are released before
// the error prompt appears.
void CAssetBrowserTestPlanView::DeleteSelection(short kind, const QString& name)
{
    try {
        CAssetNotices::Pause pause(GetProject(), m_hWnd);
        CWaitCursor wait;
        // The view refreshes its own list only when the control answers 0.
        if (m_pCtrl->DeleteSelected() == 0)
            RefreshKind(kind);
    } catch (const vex::_com_error& e) {
        AssetErrorPrompt(e, "delete", kind, name);
    }
}

// Folders return here without a message; a missing right on any selected asset stops the whole
// deletion, not just that asset.
void CAssetBrowserTestPlanView::OnDelete()
{
    const short kind = SelectedKind();
    if (!IsAsset(kind))
        return;
    // Asked again here: the menu's state may be older than the rights; and
    // every selected asset is guarded by its own type.
    if (!HasAssetRight(StoreTypeOf(kind), vex::right::Delete) || !MayDeleteEverySelected()) {
        AfxMessageBox(IDS_NO_PRIVILEGES, MB_OK);
        return;
    }
    DeleteSelection(kind, m_pCtrl->GetSelectedName());
}

// Copy is enabled for every node, so the kind is sorted out here: plans go to the clipboard, an
// iteration is duplicated by the control, and folders are ignored.
void CAssetBrowserTestPlanView::OnCopy()
{
    const short kind = SelectedKind();
    if (kind == TestPlan) {
        CopyTestPlans();
        return;
    }
    if (kind != Iteration)
        return;
    const QString name = m_pCtrl->GetSelectedName();
    try {
        GetProject()->AssetByKey(StoreTypeOf(kind), m_pCtrl->GetSelectedUid());
        CWaitCursor wait;
        m_pCtrl->CopySelected();
    } catch (const vex::_com_error& e) {
        AssetErrorPrompt(e, "copy", kind, name);
    }
}

// Copies all selected plans into one parcel. With no keys or no parcel path it returns before the
// clipboard is touched, so an earlier record stays in place.
void CAssetBrowserTestPlanView::CopyTestPlans()
{
    const vex::IVexProjectPtr project = GetProject();
    if (!project)
        return;
    try {
        QStringList keys;
        m_pCtrl->GetSelectedAssets(keys);
        if (keys.isEmpty())
            return;
        // The parcel goes to this process's own folder, not to a fixed name
        // in the shared temporary folder.
        const QString path = CTestAssetClipboard::NewParcelPath();
        if (path.isEmpty())
            return;
        CWaitCursor wait;
        // The plans keep their own links (iterations) as the types below them do.
        CTestAssetParcel::Export(project, keys, QStringList(ParcelTypes()) << QStringLiteral("TestPlan"), path);
        // Written last, since the record points to the parcel file: if the export throws, no
        // record for an incomplete parcel is left behind. OnPaste uses the path, and CanPaste
        // checks the other two values.
        CTestAssetClipboard::Write({path, QStringLiteral("TestPlan"), QStringLiteral("1")});
    } catch (const vex::_com_error&) {
    }
}

// Tries the name itself, then numbered variants until one is free. If the name is taken, the
// number part is empty at the first clash, "(1) " at the second and "(2) " at the third. Each
// variant is built from the original name, so the numbers do not pile up. When the next variant
// would be too long, the answer is the last one tried, which is still in use, and tooLong tells
// the caller so.
QString CAssetBrowserTestPlanView::PastedName(const QString& name, const std::function<QStringList()>& names,
                                              bool* tooLong)
{
    if (tooLong)
        *tooLong = false;
    QString current = name;
    int clash = 0;
    for (;;) {
        if (!names().contains(current))
            return current;
        const QString n = clash == 0 ? QString() : QStringLiteral("(%1) ").arg(clash);
        ++clash;
        const QString next = AfxFormatString2(IDS_COPY_NAME, n, name);
        // The limit counts UTF-8 bytes, not characters: an umlaut takes two. A variant of exactly
        // kMaxPastedName bytes is still accepted, and the original name is not measured.
        if (next.toUtf8().size() > kMaxPastedName) {
            if (tooLong)
                *tooLong = true;
            return current;
        }
        current = next;
    }
}

// Checks clipboard, project and right again, because the command may come when the menu state is
// out of date. The parcel is opened only after all three have passed.
void CAssetBrowserTestPlanView::OnPaste()
{
    const std::optional<TestAssetRecord> record = CTestAssetClipboard::Read();
    if (!CanPaste() || !record)
        return;
    const vex::IVexProjectPtr project = GetProject();
    if (!project)
        return;
    if (!HasAssetRight("TestPlan", vex::right::Change)) {
        AfxMessageBox(IDS_NO_PRIVILEGES, MB_OK);
        return;
    }
    CWaitCursor wait;
    try {
        const std::unique_ptr<CTestAssetParcel> parcel = CTestAssetParcel::Open(record->first);
        // Reads the plans anew on each call, so a plan imported earlier in the loop below counts
        // as taken: of two entries with the same name, the second gets a variant.
        const auto names = [&project] {
            QStringList out;
            const vex::IVexAssetCollectionPtr plans = project->Assets(vex::type::TestPlan);
            for (long i = 1; i <= plans->Count(); ++i)
                out << plans->Item(i)->Name();
            return out;
        };
        for (long i = 1; i <= parcel->EntryCount(); ++i) {
            bool tooLong = false;
            const QString name = PastedName(parcel->Entry(i).name, names, &tooLong);
            if (tooLong)
                AfxMessageBox(IDS_NAME_TOO_LONG, MB_OK | MB_ICONINFORMATION);
            // The name is set in the opened parcel before the import, which takes only the entry's
            // number. A name that came back as too long is reported first, and the import is still
            // tried.
            parcel->SetEntryName(i, name);
            parcel->ImportEntry(project, i);
        }
    } catch (const vex::_com_error& e) {
        // An error ends the loop at that entry, and nothing here takes back the entries imported
        // before it. A too long name has its own message; other errors show the store's
        // description.
        if (e.Number() == vex::err::TooLong)
            AfxMessageBox(IDS_NAME_TOO_LONG, MB_OK | MB_ICONINFORMATION);
        else
            AfxMessageBox(AfxLoadString(IDS_DATASTORE_ERROR) + u' ' + e.Description(), MB_OK | MB_ICONINFORMATION);
    }
    // Runs after an error as well, so that the entries which did get in are shown.
    OnRefresh();
}

void CAssetBrowserTestPlanView::OnExport()
{
    if (!IsAsset(SelectedKind()))
        return;
    try {
        // The control collects type and keys; the handler set in OnControlCreated opens the export
        // dialog for them.
        m_pCtrl->ExportSelected();
    } catch (const vex::_com_error&) {
    }
}

// A run needs an iteration. For a plan the user picks one and the plan becomes the root; for a
// selected iteration its own key is used, all test plans are asked for, and the root fields keep
// their defaults.
void CAssetBrowserTestPlanView::OnRunTestCases()
{
    const short kind = SelectedKind();
    const vex::IVexProjectPtr project = GetProject();
    if (!project || !IsAsset(kind))
        return;
    try {
        RunTestCasesRequest request;
        request.project = project;
        if (kind == TestPlan) {
            CVexAssetSelector picker;
            picker.SetCaption(AfxLoadString(IDS_SELECT_ITERATION));
            picker.SetParent(MainWindow());
            picker.SetAssetType(QStringLiteral("Iteration"));
            picker.SetMultipleSelection(false);
            // Both the answer of Show and the item count must confirm a choice; otherwise the
            // command ends before the run dialog appears.
            if (picker.Show(project) != 1 || picker.Count() < 1)
                return;
            // Items count from 1, so Item(Count()) is the last one; with a single choice that is
            // Item(1).
            request.iterationKey = picker.Item(picker.Count())->Key();
            request.rootType = QStringLiteral("TestPlan");
            request.rootKey = m_pCtrl->GetSelectedUid();
            request.rootName = m_pCtrl->GetSelectedName();
        } else {
            request.iterationKey = m_pCtrl->GetSelectedUid();
            request.allTestPlans = true;
        }
        RunTestCasesChoice choice;
        if (!ShowRunTestCasesDialog(MainWindow(), request, choice))
            return;
        // The dialog has handed the run on; where it went is remembered for
        // the next one.
        if (CWinApp* app = AfxGetApp()) {
            // Reached only after the dialog has answered true, so a cancelled run leaves the
            // remembered values alone. The two spaces in the entry name are part of it; changing
            // them would leave the stored value behind.
            app->WriteProfileString("Run Info", "Last Build  UID", choice.buildKey);
            app->WriteProfileString("Run Info", "Last Log Folder UID", choice.logFolderKey);
        }
    } catch (const vex::_com_error&) {
    }
}
