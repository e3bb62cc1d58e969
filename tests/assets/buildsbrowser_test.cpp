// The builds and logs browser's commands: rights before every delete, the
// context menus, the log name counter, the test-case results export and the
// reaction to an asset that is gone.
#include "workspacefixture.h"

#include "app/controls/autoincrementcounterdlg.h"
#include "platform/vex/reportrun.h"
#include "platform/vex/reportruncodes.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexnotifierimpl.h"
#include "platform/win/menu.h"
#include "platform/win/scriptedmessageboxes.h"

#include <QAction>
#include <QDialog>
#include <QDockWidget>
#include <QLineEdit>
#include <QTest>

namespace wstest {
namespace {

// Adds nothing to WorkspaceTest. The type exists to give these TEST_P cases a suite name of their
// own, which the instantiation at the end of the namespace binds to a project kind. The plain TEST
// cases call static functions of the view and need no project.
class BuildsBrowser : public WorkspaceTest {};

const QString kNoPrivileges = QStringLiteral("You do not have privileges to perform this action.");

// The build is made through a separate login because the window runs as the viewer. The refusal is
// provoked by two routes, the key press in the tree and a direct call of the handler. Then both
// the server and the tree are asked whether the build is still there.
TEST_P(BuildsBrowser, DeleteKeyWithoutTheDeleteRightDeletesNothing)
{
    project->Login()->CreateAsset("Build", "B1");
    StartUi(kViewer, kViewerPassword);
    ASSERT_TRUE(Select(Child(BuildsFolder(), "B1")));
    {
        // Each script of expected boxes lives in its own block, so it has ended before the next
        // one is installed.
        CScriptedMessageBoxes boxes;
        boxes.Expect(kNoPrivileges);
        QTest::keyClick(ctrl()->View(), Qt::Key_Delete);
        EXPECT_TRUE(boxes.AllShown());
    }
    {
        // The command asks again, whatever state its menu item was in.
        CScriptedMessageBoxes boxes;
        boxes.Expect(kNoPrivileges);
        view()->OnDelete();
        EXPECT_TRUE(boxes.AllShown());
    }
    // AssetByName throws for a missing asset, so not throwing proves that the build survived.
    EXPECT_NO_THROW(server->AssetByName("Build", "B1"));
    EXPECT_TRUE(Child(BuildsFolder(), "B1").isValid());

    // On the builds folder the Delete key does nothing at all.
    ASSERT_TRUE(Select(BuildsFolder()));
    // A script without expectations fails on any box, so this object is the assertion. It has to
    // be in place before the key press.
    CScriptedMessageBoxes none;
    QTest::keyClick(ctrl()->View(), Qt::Key_Delete);
}

// The Delete key and Delete... both ask before a build goes with its log
// folders and logs; No keeps them all, Yes deletes them.
TEST_P(BuildsBrowser, DeleteAsksBeforeTheBuildGoesWithItsLogs)
{
    auto admin = project->Login();
    const auto build = admin->CreateAsset("Build", "B1");
    build->CreateChild("LogFolder", "Default")->CreateChild("Log", "L1");
    StartUi();
    ASSERT_TRUE(Select(Child(BuildsFolder(), "B1")));
    // The counts come from the setup above, one LogFolder holding one Log. Adding assets there
    // changes the numbers in the expected question.
    const QString question =
        QStringLiteral("Delete the build \"B1\" with its 1 log folder and 1 log?\nThis cannot be undone.");
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect(question, IDNO);
        QTest::keyClick(ctrl()->View(), Qt::Key_Delete);
        EXPECT_TRUE(boxes.AllShown());
    }
    // Each step down the path throws when its level is missing, so this one expression checks the
    // build, the folder and the log.
    EXPECT_NO_THROW(server->AssetByName("Build", "B1")->ChildByName("LogFolder", "Default")->ChildByName("Log", "L1"));
    EXPECT_TRUE(Child(BuildsFolder(), "B1").isValid());
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect(question, IDYES);
        // The confirmed delete goes through the menu's command message, while the declined one
        // came from the key, so both routes to the question are covered.
        view()->SendMessage(WM_COMMAND, CAssetBrowserBuildView::ID_DELETE);
        EXPECT_TRUE(boxes.AllShown());
    }
    // errorOf turns the exception into its code. Asking for NotFound keeps an unrelated failure
    // from passing as a successful delete.
    EXPECT_EQ(vextest::errorOf([&] { server->AssetByName("Build", "B1"); }), vex::err::NotFound);
    EXPECT_FALSE(Child(BuildsFolder(), "B1").isValid());
}

// A delete that fails still registers the view again; a busy asset says so
// instead of calling it gone.
TEST_P(BuildsBrowser, FailedDeleteSaysInUseAndStaysRegistered)
{
    const auto build = project->Login()->CreateAsset("Build", "Busy");
    StartUi();
    other = project->Login();
    // The lock belongs to a different session from the view's, so the delete fails only after the
    // user has confirmed it.
    other->AssetByKey(build->Key())->Lock();
    ASSERT_TRUE(Select(Child(BuildsFolder(), "Busy")));
    CScriptedMessageBoxes boxes;
    // The boxes are listed in the order they appear: first the question, answered Yes and matched
    // by the build's name alone, then the failure message.
    boxes.ExpectContaining("Busy", IDYES);
    boxes.Expect("Unable to delete the selected object.  Busy is currently in use.");
    view()->OnDelete();
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_NO_THROW(server->AssetByKey(build->Key()));
    // The registration is looked up by the view's window handle. Checked after a failed delete, it
    // catches an error path that leaves before registering the view again, after which the tree
    // would miss later changes.
    EXPECT_TRUE(server->ChangeNotifier()->IsRegistered(vex::NoticeHandle(view()->GetSafeHwnd())));
}

TEST(BuildsBrowserRights, EveryKindIsGuardedByItsOwnType)
{
    const std::pair<short, const char*> table[] = {
        {25, "Build"},           {26, "Build"},        {28, "LogFolder"},   {29, "Log"},
        {45, "LTStatusRO"},      {46, "LTPerformanceRO"}, {48, "LTResponseRO"}, {49, "LTUsageRO"},
        {51, "LTCompareRO"},     {70, "LTAnalogRO"},   {71, "LTTraceRO"},   {27, ""}, {60, ""},
    };
    // The trace names the failing kind, and EXPECT lets the remaining rows run after a mismatch.
    for (const auto& [kind, type] : table) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(CAssetBrowserBuildView::RightTypeOf(kind), QString(type));
    }
}

struct ShownMenu {
    UINT id = 0;
    // A key's presence says that the command is on the menu, its value whether the item was
    // enabled. Tests use count() for the first question and at() for the second; at() throws when
    // the command is absent.
    std::map<UINT, bool> enabled;
};

// Records the menus the view shows instead of showing them.
class MenuRecorder {
public:
    MenuRecorder()
    {
        // The tracker captures this, so the recorder must stay at its address and outlive every
        // menu request made while it is installed. The previous tracker is kept for the
        // destructor.
        m_old = CAssetBrowserView::SetMenuTracker([this](CAssetBrowserView&, UINT id, CMenu& popup, QPoint) {
            ShownMenu m;
            m.id = id;
            // Separators report id 0 and submenus report -1, so neither is recorded. Only commands
            // directly on the popup enter the map.
            for (int i = 0; i < popup.GetMenuItemCount(); ++i)
                if (const UINT cmd = popup.GetMenuItemID(i); cmd && cmd != UINT(-1))
                    m.enabled[cmd] = popup.FindAction(cmd)->isEnabled();
            // Menus are appended as they are requested, so the index in shown is the order of the
            // requests.
            shown.push_back(m);
        });
    }
    // Puts the former tracker back; otherwise the view would go on calling into a destroyed
    // recorder.
    ~MenuRecorder() { CAssetBrowserView::SetMenuTracker(m_old); }
    std::vector<ShownMenu> shown;

private:
    CAssetBrowserView::MenuTracker m_old;
};

TEST_P(BuildsBrowser, ContextMenusFollowTheListModeAndTheRights)
{
    project->Login()->CreateAsset("Build", "B1");
    StartUi(kViewer, kViewerPassword);
    MenuRecorder menus;
    // The mode is set before the folder's menu is requested because that menu depends on it: by
    // state it must offer 35393 and 35411 but not 35392.
    view()->SendMessage(WM_COMMAND, CAssetBrowserBuildView::ID_LIST_BY_STATE);
    EXPECT_EQ(view()->GetListMode(), 1);
    ASSERT_TRUE(Select(BuildsFolder()));
    // The signal is emitted directly instead of simulating a right click. Its first argument is
    // the node kind, which decides the menu.
    emit ctrl()->contextMenuRequested(25, "Builds", "", 10, 10);
    // Back to the sequential list, where builds sit directly under the folder. In the by-state
    // list a group node lies between them, and the lookup of B1 as a child of the folder would
    // find nothing.
    view()->SendMessage(WM_COMMAND, CAssetBrowserBuildView::ID_LIST_SEQUENTIALLY);
    ASSERT_TRUE(Select(Child(BuildsFolder(), "B1")));
    emit ctrl()->contextMenuRequested(26, "B1", "", 10, 10);
    // A kind without a menu shows none.
    emit ctrl()->contextMenuRequested(27, "Passed", "", 10, 10);

    // Three requests were made but only two menus count, since kind 27 has none. This must be
    // fatal because the lines below index the vector.
    ASSERT_EQ(menus.shown.size(), 2u);
    EXPECT_EQ(menus.shown[0].id, 1033u);
    EXPECT_TRUE(menus.shown[0].enabled.count(35393) && menus.shown[0].enabled.count(35411));
    EXPECT_FALSE(menus.shown[0].enabled.count(35392));
    const ShownMenu& build = menus.shown[1];
    EXPECT_EQ(build.id, 1021u);
    EXPECT_TRUE(build.enabled.at(35331));  // change right
    EXPECT_FALSE(build.enabled.at(32807)); // no delete right
    // The expected state of the two cache commands is read from the server, so the test holds
    // whether or not feature 1 is present.
    const bool cache = server->HasFeature(1) != 0;
    EXPECT_EQ(build.enabled.at(35726), cache);
    EXPECT_EQ(build.enabled.at(35730), cache);
}

// The reports count a log's results from Extract Log Data until Clear Logs
// From Cache; "AlwaysOverwrite" absent asks before extracting a cached log
// again, 1 skips it, 2 extracts it without asking.
TEST_P(BuildsBrowser, ExtractAndClearDecideWhatTheReportsCount)
{
    auto admin = project->Login();
    auto c = admin->CreateAsset("TestPlan", "Plan")->CreateChild("CaseF", "Folder")->NewChild("Case");
    // The report in counts() distributes by owner and asks for alice, so the case needs this
    // property before its results can show up there.
    c->SetProperty("Owner", "alice");
    c->Create("Case 1");
    auto log = admin->AsLog(admin->CreateAsset("Build", "B1")->CreateChild("LogFolder", "Default")->CreateChild("Log", "L1"));
    // Each call commits one more result for the same test case, in a writer of its own. Calling it
    // twice therefore gives two instances of one case, which the later counts rely on.
    auto addResult = [&](int verdict) {
        auto w = log->OpenWriter();
        vex::CaseResultRecord r;
        r.name = "Case 1";
        r.testCaseKey = c->Key();
        r.actualResult = r.interpretedResult = verdict;
        w->AddCaseResult(r);
        w->Commit();
    };
    addResult(vex::result::Pass);
    // Instances executed and passed test cases of alice's, in log L1.
    auto counts = [&] {
        // Opens the project afresh on each call, so the figures come from what is stored at that
        // moment and not from the view's session.
        vex::VexAdmin db(project->path);
        CReportRunProperties props;
        props.Set(ReportRunCodes::kDistributeOver, QVariant::fromValue<qint32>(ReportRunCodes::FieldOwner));
        CVexVariantArray owners;
        owners.Add(QStringLiteral("alice"));
        props.SetList(ReportRunCodes::kDistributeOverValues, owners);
        CVexVariantArray shown;
        // The order of these two values fixes the order of the children read below: index 0 is
        // instances executed, index 1 is passed.
        shown.Add(QVariant::fromValue<qint32>(ReportRunCodes::ResInstancesExecuted));
        shown.Add(QVariant::fromValue<qint32>(ReportRunCodes::ResPassed));
        props.SetList(ReportRunCodes::kShowValues, shown);
        // The run is limited to this log's key, so results of other logs could not change the
        // numbers.
        const auto r = vex::CVexReportRun(db.Db()).Run(ReportRunCodes::KindResultsDistribution, props, QStringList{log->Key()});
        return std::pair{r.series.at(0).at(0).children.at(0).value, r.series.at(0).at(0).children.at(1).value};
    };
    // The result is already committed, yet nothing counts because the log has not been extracted.
    EXPECT_EQ(counts(), std::pair(0, 0));

    StartUi();
    const QModelIndex l1 = Child(Child(Child(BuildsFolder(), "B1"), "Default"), "L1");
    ASSERT_TRUE(Select(l1));
    {
        // The log is not cached yet, so the first extraction must ask nothing; the empty script
        // enforces that.
        CScriptedMessageBoxes none;
        view()->SendMessage(WM_COMMAND, CAssetBrowserBuildView::ID_EXTRACT_LOG_DATA);
    }
    EXPECT_TRUE(log->IsCached());
    EXPECT_EQ(counts(), std::pair(1, 1));

    // Results written to a cached log count at once.
    addResult(vex::result::Fail);
    // Executed counts instances, so it rises from 1 to 2. Passed counts test cases, and the one
    // case now has a failure after its pass, so it falls from 1 to 0.
    EXPECT_EQ(counts(), std::pair(2, 0));
    {
        CScriptedMessageBoxes boxes;
        // This block has to run before the loop below, which writes AlwaysOverwrite. The question
        // is expected only while the value is absent.
        boxes.ExpectContaining("L1 is already in the log cache", IDNO);
        ASSERT_TRUE(Select(l1));
        view()->SendMessage(WM_COMMAND, CAssetBrowserBuildView::ID_EXTRACT_LOG_DATA);
        EXPECT_TRUE(boxes.AllShown());
    }
    // Both settings must stay silent and leave the log cached, hence an empty script in each pass.
    for (int overwrite : {1, 2}) {
        SCOPED_TRACE(overwrite);
        app->WriteProfileInt("LogExtractionOptions", "AlwaysOverwrite", overwrite);
        CScriptedMessageBoxes none;
        ASSERT_TRUE(Select(l1));
        view()->SendMessage(WM_COMMAND, CAssetBrowserBuildView::ID_EXTRACT_LOG_DATA);
        EXPECT_TRUE(log->IsCached());
    }

    ASSERT_TRUE(Select(l1));
    view()->SendMessage(WM_COMMAND, CAssetBrowserBuildView::ID_CLEAR_LOG_CACHE);
    EXPECT_FALSE(log->IsCached());
    // Clearing the cache takes the figures back to zero from (2, 0).
    EXPECT_EQ(counts(), std::pair(0, 0));
}

TEST_P(BuildsBrowser, LogNameCounterShowsAtMost32767AndStoresWhatIsEntered)
{
    StartUi();
    auto folder = server->CreateAsset("Build", "B1")->CreateChild("LogFolder", "Nightly");
    // Lies above the dialog's limit on purpose. The value is traced through the test: 40000 is
    // stored, 32767 is shown, 40000 typed in is refused, and 12 is accepted and stored.
    folder->SetProperty("AutoNameCount", 40000);
    folder->Commit();
    // The folder was made after the window had started, so the tree must be refreshed before the
    // folder can be selected.
    view()->OnRefresh();
    ASSERT_TRUE(Select(Child(Child(BuildsFolder(), "B1"), "Nightly")));

    CScriptedMessageBoxes boxes;
    boxes.Expect("Please enter an integer between 0 and 32767.");
    QString shown, caption;
    bool stayedOpen = false;
    // The answer has to be set up before the command is sent, since sending it does not return
    // until the modal dialog has closed. What the lambda sees is copied into locals and checked
    // afterwards.
    AnswerModal([&](QWidget* w) {
        auto* dlg = dynamic_cast<CAutoIncrementCounterDlg*>(CWnd::FromWidget(w));
        ASSERT_NE(dlg, nullptr);
        caption = w->windowTitle();
        auto* edit = qobject_cast<QLineEdit*>(dlg->GetDlgItemWidget(CAutoIncrementCounterDlg::IDC_COUNTER));
        shown = edit->text();
        edit->setText("40000");
        dlg->ClickButton(IDOK);
        // Read between the two OK clicks. If the refused value had closed the dialog, the active
        // modal widget would no longer be w.
        stayedOpen = QApplication::activeModalWidget() == w;
        edit->setText("12");
        dlg->ClickButton(IDOK);
    });
    view()->SendMessage(WM_COMMAND, CAssetBrowserBuildView::ID_LOG_NAME_COUNTER);
    EXPECT_EQ(shown, "32767");
    EXPECT_EQ(caption, "Nightly");
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(boxes.AllShown());
    // The asset is fetched again by key, so the check reads the value from the server and not from
    // the folder object changed above.
    EXPECT_EQ(server->AssetByKey(folder->Key())->Property("AutoNameCount").toInt(), 12);
}

TEST_P(BuildsBrowser, CaseResultsExportOfALogWithoutResultsLeavesTheLogClosed)
{
    StartUi();
    const vex::IVexAssetPtr log = MakeLog("B1", "Default", "Empty");
    view()->OnRefresh();
    ASSERT_TRUE(Select(Child(Child(Child(BuildsFolder(), "B1"), "Default"), "Empty")));
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect("The Test Log does not contain any Test Case Results.");
        view()->SendMessage(WM_COMMAND, CAssetBrowserBuildView::ID_EXPORT_CASE_RESULTS);
        EXPECT_TRUE(boxes.AllShown());
    }
    // Left open, another session could not delete it.
    other = project->Login();
    // -1 is what errorOf gives when nothing was thrown, so here it means that the delete went
    // through.
    EXPECT_EQ(vextest::errorOf([&] { other->DeleteAsset(log->Key()); }), -1);
}

TEST_P(BuildsBrowser, ActingOnAnAssetThatIsGoneOffersARefresh)
{
    const auto build = project->Login()->CreateAsset("Build", "Stale");
    StartUi();
    ASSERT_TRUE(Select(Child(BuildsFolder(), "Stale")));
    other = project->Login();
    // Deleted from another session and without delivering notices, so the tree still shows the
    // build when the rename is tried.
    other->DeleteAsset(build->Key());
    CScriptedMessageBoxes boxes;
    boxes.Expect("The asset Stale no longer exists.  Do you want to refresh?", IDYES);
    view()->OnRename();
    EXPECT_TRUE(boxes.AllShown());
    // The node disappears only through the refresh that the Yes answer asks for, so this checks
    // the answer's effect and not just the question.
    EXPECT_FALSE(Child(BuildsFolder(), "Stale").isValid());
}

TEST(BuildsBrowserReports, ReportOutputNodesMapToTheirReportKinds)
{
    // The first number is a tree node kind, the second a report kind; 46, for instance, gives 2.
    // Nodes that are no report output give -1, such as a log (29) or a build (26).
    const std::pair<short, int> table[] = {{51, 1}, {46, 2}, {48, 3}, {45, 4}, {49, 5}, {70, 6}, {71, 7}, {29, -1}, {26, -1}};
    for (const auto& [node, kind] : table) {
        SCOPED_TRACE(node);
        EXPECT_EQ(CAssetBrowserBuildView::ReportKindOfNode(node), kind);
    }
}

TEST_P(BuildsBrowser, RunReportAsksForADefinitionOfItsKindOnALogOnly)
{
    StartUi();
    MakeLog("B1", "Default", "Load");
    view()->OnRefresh();
    std::vector<int> asked;
    // The picker in force is returned and put back below, because this lambda refers to the local
    // vector. It notes the kind and cancels.
    auto old = CAssetBrowserBuildView::SetReportPicker([&](QWidget*, int kind, const QStringList&, QString&) {
        asked.push_back(kind);
        return false; // cancelled: nothing runs
    });
    ASSERT_TRUE(Select(Child(BuildsFolder(), "B1")));
    view()->OnRunReport(CAssetBrowserBuildView::ID_RUN_PERFORMANCE); // not a log: nothing
    ASSERT_TRUE(Select(Child(Child(Child(BuildsFolder(), "B1"), "Default"), "Load")));
    view()->SendMessage(WM_COMMAND, CAssetBrowserBuildView::ID_RUN_PERFORMANCE);
    view()->SendMessage(WM_COMMAND, CAssetBrowserBuildView::ID_RUN_TRACE);
    CAssetBrowserBuildView::SetReportPicker(old);
    // One entry per command sent on the log: 2 for performance and 7 for trace, the same numbers
    // as in the node mapping above. The call on the build left no entry.
    EXPECT_EQ(asked, (std::vector<int>{2, 7}));
}

// Answers the New Build dialog with a name (or cancels it) and runs the
// command.
void NewBuild(CAssetBrowserBuildView* view, const QString& name)
{
    // Installed before the command because the command blocks while the dialog is open. An empty
    // name means cancel.
    AnswerModal([name](QWidget* w) {
        auto* dialog = qobject_cast<QDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        if (name.isEmpty()) {
            dialog->reject();
            return;
        }
        auto* edit = w->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->setText(name);
        dialog->accept();
    });
    view->SendMessage(WM_COMMAND, CAssetBrowserBuildView::ID_NEW_BUILD);
}

// Delivers the project's pending change notices to the windows now.
void DeliverNotices(const vex::IVexServerPtr& server)
{
    // Poll is called on the implementation class, hence the cast. Processing events afterwards
    // runs what the poll queued, so callers can check the tree as soon as this returns.
    auto* notifier = dynamic_cast<vex::VexNotifierImpl*>(server->ChangeNotifier().get());
    ASSERT_NE(notifier, nullptr);
    notifier->Poll();
    QApplication::processEvents();
}

// What a creation command made is the selection afterwards, shown, and
// stays so through the refresh that the command's own change notice brings
// (here together with another client's build): so the next New Log Folder
// or Rename acts on it, not on what was selected before.
TEST_P(BuildsBrowser, NewBuildAndNewLogFolderSelectWhatTheyMade)
{
    project->Login()->CreateAsset("Build", "B1");
    StartUi();
    ASSERT_TRUE(Select(Child(BuildsFolder(), "B1")));

    NewBuild(view(), "B2");
    EXPECT_EQ(ctrl()->GetSelectedKind(), 26);
    EXPECT_EQ(ctrl()->GetSelectedName(), "B2");
    // The key is compared as well as the name, so the selected node is known to be the asset the
    // server stored.
    EXPECT_EQ(ctrl()->GetSelectedUid(), server->AssetByName("Build", "B2")->Key());

    other = project->Login();
    other->CreateAsset("Build", "B3");
    DeliverNotices(server);
    // Three rows, B1, B2 and B3, show that the refresh really took place. Without that, the
    // unchanged selection below would prove nothing.
    ASSERT_EQ(model()->rowCount(BuildsFolder()), 3);
    EXPECT_EQ(ctrl()->GetSelectedName(), "B2");
    EXPECT_FALSE(ctrl()->IsMultipleSelection());

    view()->SendMessage(WM_COMMAND, CAssetBrowserBuildView::ID_NEW_LOG_FOLDER);
    EXPECT_EQ(ctrl()->GetSelectedKind(), 28);
    EXPECT_EQ(ctrl()->GetSelectedName(), "New Log Folder");
    // The new folder's name is being edited in place; Escape keeps it.
    auto* editor = ctrl()->View()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Escape);
    const auto b2 = server->AssetByName("Build", "B2");
    EXPECT_NO_THROW(b2->ChildByName("LogFolder", "New Log Folder"));
    // B1 was selected before B2 was made. NotFound here shows that the folder did not go to the
    // earlier selection.
    EXPECT_EQ(vextest::errorOf([&] { server->AssetByName("Build", "B1")->ChildByName("LogFolder", "New Log Folder"); }),
              vex::err::NotFound);

    // Its own notice (with another client's folder) refreshes the folders.
    other->AssetByName("Build", "B2")->CreateChild("LogFolder", "Theirs");
    DeliverNotices(server);
    // The two rows are New Log Folder and the other client's Theirs, so the refresh has reached
    // this level.
    ASSERT_EQ(model()->rowCount(Child(BuildsFolder(), "B2")), 2);
    EXPECT_EQ(ctrl()->GetSelectedKind(), 28);
    EXPECT_EQ(ctrl()->GetSelectedName(), "New Log Folder");
    const QModelIndex current = ctrl()->View()->currentIndex();
    // Being current is not enough: the node's rectangle must overlap the visible area, so the tree
    // has to be scrolled to it.
    EXPECT_TRUE(ctrl()->View()->visualRect(current).intersects(ctrl()->View()->viewport()->rect()));

    // Copy too leaves its copy selected through its notice.
    ASSERT_TRUE(Select(Child(BuildsFolder(), "B2")));
    view()->SendMessage(WM_COMMAND, CAssetBrowserBuildView::ID_COPY);
    DeliverNotices(server);
    EXPECT_EQ(ctrl()->GetSelectedKind(), 26);
    EXPECT_EQ(ctrl()->GetSelectedName(), "Copy of B2");
}

// In every list mode the new build is selected inside its group, and the
// group is opened to show it; a cancelled dialog leaves the selection alone.
TEST_P(BuildsBrowser, NewBuildIsSelectedAndShownInEveryListMode)
{
    // Pairs each list command with the node kind expected as the new build's parent: the builds
    // folder itself (25) in the sequential list, a group node (27) in the other two.
    const std::pair<UINT, short> modes[] = {{CAssetBrowserBuildView::ID_LIST_SEQUENTIALLY, 25},
                                            {CAssetBrowserBuildView::ID_LIST_BY_STATE, 27},
                                            {CAssetBrowserBuildView::ID_LIST_BY_ITERATION, 27}};
    project->Login()->CreateAsset("Build", "Old");
    StartUi();
    int n = 0;
    for (const auto& [mode, parentKind] : modes) {
        SCOPED_TRACE(mode);
        view()->SendMessage(WM_COMMAND, mode);
        ASSERT_TRUE(Select(BuildsFolder()));
        // Collapsed first, so the expansion checked below must be the work of the command.
        ctrl()->View()->collapse(BuildsFolder());
        // Builds pile up over the passes, so each pass needs its own name: New 1, New 2, New 3.
        const QString name = QStringLiteral("New %1").arg(++n);
        NewBuild(view(), name);
        EXPECT_EQ(ctrl()->GetSelectedKind(), 26);
        EXPECT_EQ(ctrl()->GetSelectedName(), name);
        const QModelIndex current = ctrl()->View()->currentIndex();
        EXPECT_EQ(model()->KindAt(current.parent()), parentKind);
        // Walks from the parent up to the root. A single collapsed ancestor would hide the build
        // even if its own group were open.
        for (QModelIndex p = current.parent(); p.isValid(); p = p.parent())
            EXPECT_TRUE(ctrl()->View()->isExpanded(p));
        DeliverNotices(server);
        EXPECT_EQ(ctrl()->GetSelectedName(), name);

        // The empty name cancels the dialog, and the selection must remain on the build made just
        // before.
        NewBuild(view(), QString());
        EXPECT_EQ(ctrl()->GetSelectedName(), name);
    }
}

// Without an instantiation the TEST_P bodies above would not run. A further project kind is added
// to Values, and kindName supplies the suffix of the test names.
INSTANTIATE_TEST_SUITE_P(Sqlite, BuildsBrowser, ::testing::Values(Kind::Sqlite), vextest::kindName);

} // namespace
} // namespace wstest
