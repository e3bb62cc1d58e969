// The suites, test plans and report browsers over the demo project, on both
// backends: what each lists against the datastore, their commands, the
// rights before a delete, pasting test plans and change notices.
#include "workspacefixture.h"

#include "assets/assetbrowserreportview.h"
#include "assets/assetbrowsersuiteview.h"
#include "assets/assetbrowsertestplanview.h"
#include "assets/browsertabs.h"
#include "assets/testassetclipboard.h"
#include "launch/launchstate.h"
#include "platform/controls/reportbrowser.h"
#include "platform/vex/vexdemo.h"
#include "platform/vex/vexnotifierimpl.h"
#include "platform/win/menu.h"
#include "platform/win/scriptedmessageboxes.h"
#include "platform/vexui/exportpackagedlg.h"

#include <QFile>

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <map>

namespace wstest {
namespace {

using namespace assetkind;

const QString kNoPrivileges = QStringLiteral("You do not have privileges to perform this action.");

// The test frame that also records the commands sent to it.
class CRecordingFrame : public CTestMainFrame {
public:
    std::vector<UINT> commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(UINT(wParam & 0xFFFF));
        return CTestMainFrame::OnCommand(wParam, lParam);
    }
};

struct ShownMenu {
    UINT id = 0;
    std::map<UINT, bool> enabled;
};

ShownMenu Read(UINT id, CMenu& popup)
{
    ShownMenu m;
    m.id = id;
    for (int i = 0; i < popup.GetMenuItemCount(); ++i)
        if (const UINT cmd = popup.GetMenuItemID(i); cmd && cmd != UINT(-1))
            m.enabled[cmd] = popup.FindAction(cmd)->isEnabled();
    return m;
}

// Records the menus the views show instead of showing them.
class MenuRecorder {
public:
    MenuRecorder()
    {
        m_old = CAssetBrowserView::SetMenuTracker(
            [this](CAssetBrowserView&, UINT id, CMenu& popup, QPoint) { shown.push_back(Read(id, popup)); });
        m_oldReport = CAssetBrowserReportView::SetMenuTracker(
            [this](UINT id, CMenu& popup, QPoint) { shown.push_back(Read(id, popup)); });
    }
    ~MenuRecorder()
    {
        CAssetBrowserView::SetMenuTracker(m_old);
        CAssetBrowserReportView::SetMenuTracker(m_oldReport);
    }
    std::vector<ShownMenu> shown;

private:
    CAssetBrowserView::MenuTracker m_old;
    CAssetBrowserReportView::MenuTracker m_oldReport;
};

class Browsers : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        if (IsSkipped())
            return;
        vex::VexDemo::Fill(project->Login());
        RegisterWorkspaceBrowserTabs();
    }
    void TearDown() override
    {
        SetLaunchState(LaunchIdle);
        WorkspaceTest::TearDown();
        // The other workspace tests see the edition's bar.
        TCWorkspaceWnd::ClearExtraTabs();
    }

    void Start(const QString& user = vextest::kAdmin, const QString& password = vextest::kAdminPassword)
    {
        server = project->Login(user, password);
        app->m_spServer = server;
        app->ReadRights();
        recording = new CRecordingFrame;
        frame = recording;
        ASSERT_TRUE(frame->LoadFrame(1217));
        app->m_pMainWnd = frame;
        frame->GetWidget()->resize(1000, 700);
        frame->GetWidget()->show();
        ASSERT_EQ(ws()->GetTabWindow()->count(), 4);
    }

    // Shows the tab of the view and waits for its first fill.
    template <class View>
    View* Show(TCWorkspaceWnd::Browser which)
    {
        CWnd* wnd = ws()->GetBrowserWnd(which);
        ws()->GetTabWindow()->setCurrentWidget(wnd->GetWidget());
        auto* v = dynamic_cast<View*>(wnd);
        PumpUntil([&] { return v->IsInitialized(); }, 2000);
        return v;
    }
    CAssetBrowserSuiteView* Suites() { return Show<CAssetBrowserSuiteView>(TCWorkspaceWnd::Suites); }
    CAssetBrowserTestPlanView* Plans() { return Show<CAssetBrowserTestPlanView>(TCWorkspaceWnd::TestPlans); }
    CAssetBrowserReportView* Reports() { return Show<CAssetBrowserReportView>(TCWorkspaceWnd::Reports); }

    static QModelIndex Top(CAssetBrowser* c, short kind)
    {
        for (int r = 0; r < c->Model()->rowCount(); ++r)
            if (c->Model()->KindAt(c->Model()->index(r, 0)) == kind)
                return c->Model()->index(r, 0);
        return {};
    }
    static QStringList Names(CAssetBrowser* c, const QModelIndex& parent)
    {
        c->View()->expand(parent);
        while (c->Model()->canFetchMore(parent))
            c->Model()->fetchMore(parent);
        QStringList out;
        for (int r = 0; r < c->Model()->rowCount(parent); ++r)
            out << c->Model()->NameAt(c->Model()->index(r, 0, parent));
        return out;
    }
    static QModelIndex Node(CAssetBrowser* c, short folderKind, const QString& name)
    {
        const QModelIndex folder = Top(c, folderKind);
        Names(c, folder);
        for (int r = 0; r < c->Model()->rowCount(folder); ++r)
            if (c->Model()->NameAt(c->Model()->index(r, 0, folder)) == name)
                return c->Model()->index(r, 0, folder);
        return {};
    }
    static bool Pick(CAssetBrowser* c, const QModelIndex& index)
    {
        if (!index.isValid())
            return false;
        c->View()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        return c->GetSelectedKind() == c->Model()->KindAt(index);
    }
    QStringList StoreNames(const QString& type) const
    {
        QStringList out;
        // Suites in suite folders too: the browser lists them all.
        const auto all = server->AllAssets(type);
        for (long i = 1; i <= all->Count(); ++i)
            out << all->Item(i)->Name();
        return out;
    }
    static QStringList Sorted(QStringList l)
    {
        l.sort();
        return l;
    }
    static QStringList ReportNames(CReportBrowserCtrl* c, short folder)
    {
        QStringList out;
        if (QTreeWidgetItem* f = c->ItemOf(folder))
            for (int i = 0; i < f->childCount(); ++i)
                out << f->child(i)->text(0);
        return out;
    }

    CRecordingFrame* recording = nullptr;
};

// Every tab shows what the datastore holds, folder by folder.
TEST_P(Browsers, EachTabListsTheDemoProjectsAssets)
{
    Start();
    const std::pair<short, const char*> suiteFolders[] = {
        {ComputersFolder, "Computer"}, {ComputerListsFolder, "ComputerList"}, {SuitesFolder, "Suite"}};
    CAssetBrowserSuiteView* suites = Suites();
    for (const auto& [folder, type] : suiteFolders) {
        SCOPED_TRACE(type);
        const QStringList stored = StoreNames(type);
        EXPECT_FALSE(stored.isEmpty());
        EXPECT_EQ(Sorted(Names(suites->GetControl(), Top(suites->GetControl(), folder))), Sorted(stored));
    }
    const std::pair<short, const char*> planFolders[] = {{TestPlansFolder, "TestPlan"}, {IterationsFolder, "Iteration"}};
    CAssetBrowserTestPlanView* plans = Plans();
    EXPECT_TRUE(plans->GetControl()->TestPlanBrowserFlag());
    for (const auto& [folder, type] : planFolders) {
        SCOPED_TRACE(type);
        const QStringList stored = StoreNames(type);
        EXPECT_FALSE(stored.isEmpty());
        EXPECT_EQ(Sorted(Names(plans->GetControl(), Top(plans->GetControl(), folder))), Sorted(stored));
    }
    // Reports: each family folder holds exactly the family's stored reports.
    CAssetBrowserReportView* reports = Reports();
    std::map<short, QStringList> expected;
    for (const ReportFamily& f : reportkind::Families()) {
        const auto all = server->Assets(QLatin1String(f.type));
        for (long i = 1; i <= all->Count(); ++i)
            if (reportkind::FamilyOfAsset(all->Item(i)) == &f)
                expected[f.folder] << all->Item(i)->Name();
    }
    int filled = 0;
    for (const ReportFamily& f : reportkind::Families()) {
        SCOPED_TRACE(f.title);
        EXPECT_EQ(ReportNames(reports->GetControl(), f.folder), Sorted(expected[f.folder]));
        filled += !expected[f.folder].isEmpty();
    }
    // The demo holds a report of every family.
    EXPECT_EQ(filled, int(reportkind::Families().size()));
}

// The kind of the selected node decides what New makes; the command id
// does not.
TEST_P(Browsers, NewComputerOnAComputerListMakesAComputerList)
{
    Start();
    CAssetBrowserSuiteView* v = Suites();
    ASSERT_TRUE(Pick(v->GetControl(), Node(v->GetControl(), ComputerListsFolder, "Functional lab")));
    const long lists = server->Assets("ComputerList")->Count();
    const long computers = server->Assets("Computer")->Count();
    AnswerModal([](QWidget* w) {
        auto* edit = w->findChildren<QLineEdit*>().value(0);
        ASSERT_NE(edit, nullptr);
        edit->setText("Night shift");
        static_cast<QDialog*>(w)->accept();
    });
    v->SendMessage(WM_COMMAND, CAssetBrowserSuiteView::ID_NEW_COMPUTER);
    EXPECT_EQ(server->Assets("ComputerList")->Count(), lists + 1);
    EXPECT_EQ(server->Assets("Computer")->Count(), computers);
    EXPECT_NO_THROW(server->AssetByName("ComputerList", "Night shift"));
    EXPECT_TRUE(Node(v->GetControl(), ComputerListsFolder, "Night shift").isValid());
}

// The Delete key on a computer asks the delete right: without it the user
// is told so and the computer stays; with it the control asks, then the
// computer goes and the computers are read again.
TEST_P(Browsers, DeleteKeyOnAComputerAsksTheDeleteRight)
{
    const QString computer = project->Login()->Assets("Computer")->Item(1)->Name();
    Start(kViewer, kViewerPassword);
    CAssetBrowserSuiteView* v = Suites();
    ASSERT_TRUE(Pick(v->GetControl(), Node(v->GetControl(), ComputersFolder, computer)));
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect(kNoPrivileges);
        QTest::keyClick(v->GetControl()->View(), Qt::Key_Delete);
        EXPECT_TRUE(boxes.AllShown());
    }
    EXPECT_NO_THROW(server->AssetByName("Computer", computer));
    DestroyFrame();

    Start();
    v = Suites();
    ASSERT_TRUE(Pick(v->GetControl(), Node(v->GetControl(), ComputersFolder, computer)));
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect(QStringLiteral("Delete the computer \"%1\"?\nThis cannot be undone.").arg(computer), IDYES);
        QTest::keyClick(v->GetControl()->View(), Qt::Key_Delete);
        EXPECT_TRUE(boxes.AllShown());
    }
    EXPECT_EQ(vextest::errorOf([&] { server->AssetByName("Computer", computer); }), vex::err::NotFound);
    EXPECT_FALSE(Node(v->GetControl(), ComputersFolder, computer).isValid());
}

// Context menus by kind, with the rights of a user who may change but not
// delete; Export is not offered for a suite.
TEST_P(Browsers, SuiteContextMenusFollowKindAndRights)
{
    Start(kViewer, kViewerPassword);
    CAssetBrowserSuiteView* v = Suites();
    CAssetBrowser* c = v->GetControl();
    MenuRecorder menus;
    struct Row {
        short folder;
        QString name;   // empty: the folder itself
        UINT menu;
    };
    const Row rows[] = {{SuitesFolder, "Smoke", 1015},          {ComputersFolder, "", 1029},
                        {ComputerListsFolder, "Functional lab", 1016}, {SuitesFolder, "", 1031}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.menu);
        const QModelIndex at = r.name.isEmpty() ? Top(c, r.folder) : Node(c, r.folder, r.name);
        ASSERT_TRUE(Pick(c, at));
        const QRect rect = c->View()->visualRect(at);
        QContextMenuEvent e(QContextMenuEvent::Mouse, rect.center(), c->View()->viewport()->mapToGlobal(rect.center()));
        QApplication::sendEvent(c->View()->viewport(), &e);
        ASSERT_FALSE(menus.shown.empty());
        EXPECT_EQ(menus.shown.back().id, r.menu);
        const auto& en = menus.shown.back().enabled;
        if (r.menu == 1015) {
            EXPECT_EQ(en.count(CAssetBrowserSuiteView::ID_EXPORT), 0u);
            EXPECT_TRUE(en.at(CAssetBrowserSuiteView::ID_RENAME));
            EXPECT_FALSE(en.at(CAssetBrowserSuiteView::ID_DELETE));
        }
        if (r.menu == 1016) {
            EXPECT_TRUE(en.at(CAssetBrowserSuiteView::ID_EXPORT));
            EXPECT_FALSE(en.at(CAssetBrowserSuiteView::ID_DELETE));
        }
    }
    // No menu for empty space.
    const size_t before = menus.shown.size();
    const QPoint below(5, c->View()->viewport()->height() - 2);
    QContextMenuEvent e(QContextMenuEvent::Mouse, below, c->View()->viewport()->mapToGlobal(below));
    QApplication::sendEvent(c->View()->viewport(), &e);
    EXPECT_EQ(menus.shown.size(), before);
}

// Run... and Open reach the running client with the project's path, the
// suite's key and name; with a run in progress Run... needs both cached
// rights.
TEST_P(Browsers, OpenAndRunASuite)
{
    Start();
    CAssetBrowserSuiteView* v = Suites();
    std::vector<std::tuple<bool, QString, QString, QString>> sent;
    const auto old = CAssetBrowserSuiteView::SetSuiteRequest(
        [&](bool run, const QString& path, const QString& key, const QString& name) { sent.emplace_back(run, path, key, name); });
    const QModelIndex smoke = Node(v->GetControl(), SuitesFolder, "Smoke");
    ASSERT_TRUE(Pick(v->GetControl(), smoke));
    const QString key = server->AssetByName("Suite", "Smoke")->Key();
    QTest::keyClick(v->GetControl()->View(), Qt::Key_Return);   // event 1 on a suite opens it
    EXPECT_TRUE(v->MayRun());
    v->SendMessage(WM_COMMAND, CAssetBrowserSuiteView::ID_RUN);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], std::make_tuple(false, server->ProjectPath(), key, QStringLiteral("Smoke")));
    EXPECT_EQ(sent[1], std::make_tuple(true, server->ProjectPath(), key, QStringLiteral("Smoke")));

    // On a computer event 1 shows its properties, in the computer editor.
    const QString computer = StoreNames("Computer").first();
    ASSERT_TRUE(Pick(v->GetControl(), Node(v->GetControl(), ComputersFolder, computer)));
    QString shownName;
    AnswerModal([&](QWidget* w) {
        if (auto* edit = w->findChildren<QLineEdit*>().value(0))
            shownName = edit->text();
        static_cast<QDialog*>(w)->reject();
    });
    QTest::keyClick(v->GetControl()->View(), Qt::Key_Return);
    EXPECT_EQ(shownName, computer);
    EXPECT_EQ(sent.size(), 2u);

    SetLaunchState(LaunchRunning);
    ASSERT_TRUE(Pick(v->GetControl(), smoke));
    EXPECT_EQ(v->MayRun(), app->GetSuiteRight() && app->GetLogRight());
    EXPECT_TRUE(v->MayRun());   // the administrator holds both
    ASSERT_TRUE(Pick(v->GetControl(), Top(v->GetControl(), ComputersFolder)));
    EXPECT_FALSE(v->MayRun());

    // A user who may change suites but not logs: Run... only while no run
    // is in progress.
    {
        vex::VexAdmin admin(project->path);
        admin.AddUser("sam", "Sam-pass-1", false);
        admin.Grant("sam", "Suite", vex::right::Change);
    }
    DestroyFrame();
    Start("sam", "Sam-pass-1");
    v = Suites();
    ASSERT_TRUE(Pick(v->GetControl(), Node(v->GetControl(), SuitesFolder, "Smoke")));
    EXPECT_FALSE(v->MayRun());
    SetLaunchState(LaunchIdle);
    EXPECT_TRUE(v->MayRun());
    CAssetBrowserSuiteView::SetSuiteRequest(old);
}

TEST(PastedTestPlanNames, RenameUntilNoNameClashes)
{
    struct Row {
        QString name;
        QStringList names;
        QString expected;
        bool tooLong;
    };
    const QString p35(35, u'p');
    const Row rows[] = {
        {"P", {}, "P", false},
        {"P", {"P"}, "Copy of P", false},
        // Compared again from the first name after each rename.
        {"P", {"Copy of P", "P"}, "Copy (1) of P", false},
        {"P", {"Copy (1) of P", "P", "Copy of P"}, "Copy (2) of P", false},
        // A new name over 40 bytes is not given; the last accepted stays.
        {p35, {p35}, p35, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.expected.toStdString());
        bool tooLong = false;
        EXPECT_EQ(CAssetBrowserTestPlanView::PastedName(r.name, [&] { return r.names; }, &tooLong), r.expected);
        EXPECT_EQ(tooLong, r.tooLong);
    }
}

// Copy then Paste of a test plan makes "Copy of <plan>" with its folders
// and test cases; a text on the clipboard that is not our record leaves
// Paste grayed and does nothing.
TEST_P(Browsers, CopyAndPasteATestPlan)
{
    Start();
    CAssetBrowserTestPlanView* v = Plans();
    CAssetBrowser* c = v->GetControl();
    MenuRecorder menus;
    const auto pasteEnabled = [&] {
        const QModelIndex folder = Top(c, TestPlansFolder);
        Pick(c, folder);
        const QRect rect = c->View()->visualRect(folder);
        QContextMenuEvent e(QContextMenuEvent::Mouse, rect.center(), c->View()->viewport()->mapToGlobal(rect.center()));
        QApplication::sendEvent(c->View()->viewport(), &e);
        return !menus.shown.empty() && menus.shown.back().id == 1032 && menus.shown.back().enabled.at(57637);
    };
    for (const QString& foreign : {QStringLiteral("/tmp/x.xpt,TestPlan,1"), QStringLiteral("/tmp/x.xpt,TestPlan,2")}) {
        QGuiApplication::clipboard()->setText(foreign);
        EXPECT_FALSE(pasteEnabled()) << foreign.toStdString();
        const long before = server->Assets("TestPlan")->Count();
        v->SendMessage(WM_COMMAND, CAssetBrowserTestPlanView::ID_PASTE);
        EXPECT_EQ(server->Assets("TestPlan")->Count(), before);
    }

    const vex::IVexAssetPtr shop = server->AssetByName("TestPlan", "Web shop");
    ASSERT_TRUE(Pick(c, Node(c, TestPlansFolder, "Web shop")));
    v->SendMessage(WM_COMMAND, CAssetBrowserTestPlanView::ID_COPY);
    EXPECT_TRUE(pasteEnabled());
    v->SendMessage(WM_COMMAND, CAssetBrowserTestPlanView::ID_PASTE);
    vex::IVexAssetPtr copy;
    ASSERT_NO_THROW(copy = server->AssetByName("TestPlan", "Copy of Web shop"));
    const auto childNames = [](const vex::IVexAssetPtr& a) {
        QStringList out;
        const auto kids = a->Children("CaseF");
        for (long i = 1; i <= kids->Count(); ++i)
            out << kids->Item(i)->Name();
        return out;
    };
    EXPECT_FALSE(childNames(shop).isEmpty());
    EXPECT_EQ(childNames(copy), childNames(shop));
    EXPECT_EQ(copy->Links("Iterations")->Count(), shop->Links("Iterations")->Count());
    EXPECT_TRUE(Node(c, TestPlansFolder, "Copy of Web shop").isValid());
    // Pasted again: the next free name.
    v->SendMessage(WM_COMMAND, CAssetBrowserTestPlanView::ID_PASTE);
    EXPECT_NO_THROW(server->AssetByName("TestPlan", "Copy (1) of Web shop"));
    CTestAssetClipboard::Clear();
}

// Two test plans copied together paste as two, each renamed on its own.
TEST_P(Browsers, TwoCopiedTestPlansPasteItemByItem)
{
    Start();
    CAssetBrowserTestPlanView* v = Plans();
    CAssetBrowser* c = v->GetControl();
    ASSERT_TRUE(Pick(c, Node(c, TestPlansFolder, "Web shop")));
    c->View()->selectionModel()->select(Node(c, TestPlansFolder, "Mobile app"), QItemSelectionModel::Select);
    v->SendMessage(WM_COMMAND, CAssetBrowserTestPlanView::ID_COPY);
    ASSERT_TRUE(CAssetBrowserTestPlanView::CanPaste());
    const long before = server->Assets("TestPlan")->Count();
    v->SendMessage(WM_COMMAND, CAssetBrowserTestPlanView::ID_PASTE);
    EXPECT_EQ(server->Assets("TestPlan")->Count(), before + 2);
    EXPECT_NO_THROW(server->AssetByName("TestPlan", "Copy of Web shop"));
    EXPECT_NO_THROW(server->AssetByName("TestPlan", "Copy of Mobile app"));
    CTestAssetClipboard::Clear();
}

// A test plan another client holds is in use: the delete says so with the
// verb and the name, and the plan stays listed.
TEST_P(Browsers, DeletingATestPlanInUseSaysSo)
{
    Start();
    CAssetBrowserTestPlanView* v = Plans();
    other = project->Login();
    other->AssetByName("TestPlan", "Mobile app")->Lock();
    ASSERT_TRUE(Pick(v->GetControl(), Node(v->GetControl(), TestPlansFolder, "Mobile app")));
    CScriptedMessageBoxes boxes;
    boxes.ExpectContaining("Mobile app", IDYES);
    boxes.Expect("Unable to delete the selected object.  Mobile app is currently in use.");
    v->SendMessage(WM_COMMAND, CAssetBrowserTestPlanView::ID_DELETE);
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_NO_THROW(server->AssetByName("TestPlan", "Mobile app"));
    EXPECT_TRUE(Node(v->GetControl(), TestPlansFolder, "Mobile app").isValid());
    EXPECT_TRUE(server->ChangeNotifier()->IsRegistered(vex::NoticeHandle(v->GetSafeHwnd())));
}

// Without the delete right the Delete key on an iteration does nothing; on
// a folder it does nothing for anyone. Run Test Cases on a test plan stops
// without its dialog when the iteration selector is cancelled.
TEST_P(Browsers, IterationDeleteKeyAndCancelledRun)
{
    Start(kViewer, kViewerPassword);
    CAssetBrowserTestPlanView* v = Plans();
    CAssetBrowser* c = v->GetControl();
    const QString iteration = StoreNames("Iteration").first();
    ASSERT_TRUE(Pick(c, Node(c, IterationsFolder, iteration)));
    {
        CScriptedMessageBoxes none;
        QTest::keyClick(c->View(), Qt::Key_Delete);
    }
    EXPECT_NO_THROW(server->AssetByName("Iteration", iteration));

    bool dialogShown = false;
    const auto old = CAssetBrowserTestPlanView::SetRunTestCasesDialog(
        [&](QWidget*, const RunTestCasesRequest&, RunTestCasesChoice&) { return dialogShown = true; });
    ASSERT_TRUE(Pick(c, Node(c, TestPlansFolder, "Web shop")));
    AnswerModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    v->SendMessage(WM_COMMAND, CAssetBrowserTestPlanView::ID_RUN_TEST_CASES);
    EXPECT_FALSE(dialogShown);
    // On an iteration the dialog lists the test cases of every plan.
    RunTestCasesRequest asked;
    CAssetBrowserTestPlanView::SetRunTestCasesDialog(
        [&](QWidget*, const RunTestCasesRequest& r, RunTestCasesChoice& choice) {
            asked = r;
            choice.buildKey = "B";
            choice.logFolderKey = "F";
            return true;
        });
    ASSERT_TRUE(Pick(c, Node(c, IterationsFolder, iteration)));
    v->SendMessage(WM_COMMAND, CAssetBrowserTestPlanView::ID_RUN_TEST_CASES);
    EXPECT_EQ(asked.iterationKey, server->AssetByName("Iteration", iteration)->Key());
    EXPECT_TRUE(asked.allTestPlans);
    EXPECT_EQ(app->GetProfileString("Run Info", "Last Build  UID"), "B");
    EXPECT_EQ(app->GetProfileString("Run Info", "Last Log Folder UID"), "F");
    CAssetBrowserTestPlanView::SetRunTestCasesDialog(old);
}

// New Report on the Test Log Listing folder asks the main window for 35416;
// Run on a listing report without a print engine says so and does nothing
// more; Open hands a listing report to the application.
TEST_P(Browsers, ReportNewRunAndOpen)
{
    Start();
    CAssetBrowserReportView* v = Reports();
    CReportBrowserCtrl* c = v->GetControl();
    ASSERT_TRUE(c->Select(22));
    EXPECT_TRUE(v->MayModify());
    v->SendMessage(WM_COMMAND, CAssetBrowserReportView::ID_NEW_REPORT);
    ASSERT_FALSE(recording->commands.empty());
    EXPECT_EQ(recording->commands.back(), 35416u);

    std::vector<std::pair<QString, int>> opened;
    const auto old = CAssetBrowserReportView::SetDocumentOpener([&](const QString& which, int kind) { opened.emplace_back(which, kind); });
    const QString nightly = server->AssetByName("ListingReport", "Nightly logs")->Key();
    ASSERT_TRUE(c->Select(23, nightly));
    app->m_bCrystalEngineBound = 0;
    {
        CScriptedMessageBoxes boxes;
        boxes.ExpectContaining("Function not available.");
        v->SendMessage(WM_COMMAND, CAssetBrowserReportView::ID_RUN);
        EXPECT_TRUE(boxes.AllShown());
    }
    EXPECT_TRUE(opened.empty());
    QTest::keyClick(c->Tree(), Qt::Key_Return);   // event 1 opens
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, "listing");
    ASSERT_TRUE(app->m_extLogData.reportAsset);
    EXPECT_EQ(app->m_extLogData.reportAsset->Key(), nightly);
    EXPECT_EQ(app->m_extLogData.extended, 0);
    // A test-planning report: its key and the open flag of its kind.
    const auto trend = server->AssetByName("TCTrendReport", "Pass trend");
    ASSERT_TRUE(c->Select(34, trend->Key()));
    v->SendMessage(WM_COMMAND, CAssetBrowserReportView::ID_OPEN);
    EXPECT_EQ(app->m_strTrendReportKey, trend->Key());
    EXPECT_EQ(app->m_bOpenTrendReport, 1);
    EXPECT_EQ(app->m_bOpenReportMode, 1);
    EXPECT_EQ(app->m_strOpenReportName, "Pass trend");
    CAssetBrowserReportView::SetDocumentOpener(old);
}

// Rights follow the selection: a user without the delete right sees Delete
// grayed on a Command Trace report, in the menu and in the command.
TEST_P(Browsers, ReportRightsFollowTheSelection)
{
    project->Login()->CreateAsset("LTTraceReport", "Trace 1");
    Start(kViewer, kViewerPassword);
    CAssetBrowserReportView* v = Reports();
    CReportBrowserCtrl* c = v->GetControl();
    ASSERT_TRUE(c->Select(66, server->AssetByName("LTTraceReport", "Trace 1")->Key()));
    EXPECT_TRUE(v->MayModify());
    EXPECT_FALSE(v->MayDelete());
    EXPECT_TRUE(c->IsEditingEnabled());
    MenuRecorder menus;
    QTreeWidgetItem* item = c->Tree()->currentItem();
    const QRect rect = c->Tree()->visualItemRect(item);
    QContextMenuEvent e(QContextMenuEvent::Mouse, rect.center(), c->Tree()->viewport()->mapToGlobal(rect.center()));
    QApplication::sendEvent(c->Tree()->viewport(), &e);
    ASSERT_EQ(menus.shown.size(), 1u);
    EXPECT_EQ(menus.shown[0].id, 1215u);
    EXPECT_FALSE(menus.shown[0].enabled.at(CAssetBrowserReportView::ID_DELETE));
    EXPECT_TRUE(menus.shown[0].enabled.at(CAssetBrowserReportView::ID_COPY));
    {
        CScriptedMessageBoxes none;
        QTest::keyClick(c->Tree(), Qt::Key_Delete);
    }
    EXPECT_NO_THROW(server->AssetByName("LTTraceReport", "Trace 1"));
    // Category folders show their own menu; the tree's empty space none.
    ASSERT_TRUE(c->Select(reportkind::LoadTest));
    const QRect cat = c->Tree()->visualItemRect(c->Tree()->currentItem());
    QContextMenuEvent e2(QContextMenuEvent::Mouse, cat.center(), c->Tree()->viewport()->mapToGlobal(cat.center()));
    QApplication::sendEvent(c->Tree()->viewport(), &e2);
    ASSERT_EQ(menus.shown.size(), 2u);
    EXPECT_EQ(menus.shown[1].id, 1216u);
}

// A report deleted by another client: Delete answers 35475, and Yes reads
// the family again.
TEST_P(Browsers, DeletingAReportThatIsGoneOffersARefresh)
{
    Start();
    CAssetBrowserReportView* v = Reports();
    CReportBrowserCtrl* c = v->GetControl();
    const auto report = server->AssetByName("ListingReport", "Lab machines");
    ASSERT_TRUE(c->Select(15, report->Key()));
    project->Login()->AssetByKey(report->Key())->Delete();
    CScriptedMessageBoxes boxes;
    boxes.Expect("The asset Lab machines no longer exists.  Do you want to refresh?", IDYES);
    v->SendMessage(WM_COMMAND, CAssetBrowserReportView::ID_DELETE);
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_EQ(c->ItemOf(15, report->Key()), nullptr);
}

// A listing report noticed while another tab is active waits: only the
// listing reports are pending, and the next focus reads them.
TEST_P(Browsers, ReportNoticeWaitsForTheReportTab)
{
    Start();
    CAssetBrowserReportView* v = Reports();
    const QStringList before = ReportNames(v->GetControl(), 12);
    ws()->GetTabWindow()->setCurrentIndex(0);
    other = project->Login();
    const auto later = other->CreateAsset("ListingReport", "Later");
    later->SetProperty("AssetType", QStringLiteral("Build"));
    later->Commit();
    ASSERT_TRUE(PumpUntil([&] { return v->IsPending(reportkind::Listings); }, 3000));
    EXPECT_FALSE(v->IsPending(reportkind::TestPlanning));
    EXPECT_FALSE(v->IsPending(reportkind::LoadTest));
    EXPECT_EQ(ReportNames(v->GetControl(), 12), before);

    ws()->GetTabWindow()->setCurrentWidget(v->GetWidget());
    QApplication::setActiveWindow(frame->GetWidget());
    v->GetControl()->Tree()->setFocus();
    EXPECT_TRUE(PumpUntil([&] { return !v->IsPending(reportkind::Listings); }, 2000));
    EXPECT_EQ(ReportNames(v->GetControl(), 12), Sorted(QStringList(before) << "Later"));
}

// Notices of another client reach the suites and test plans browsers: at
// once on the active tab, else as pending kinds that the next focus reads.
TEST_P(Browsers, NoticesRefreshTheirOwnKinds)
{
    Start();
    CAssetBrowserSuiteView* suites = Suites();
    CAssetBrowserTestPlanView* plans = Plans();   // the active tab now
    Names(plans->GetControl(), Top(plans->GetControl(), IterationsFolder));
    Names(plans->GetControl(), Top(plans->GetControl(), TestPlansFolder));
    Names(suites->GetControl(), Top(suites->GetControl(), ComputersFolder));
    other = project->Login();
    other->CreateAsset("Iteration", "Iteration 9");
    EXPECT_TRUE(PumpUntil([&] { return Node(plans->GetControl(), IterationsFolder, "Iteration 9").isValid(); }, 3000));
    EXPECT_FALSE(plans->IsPending(Iteration));

    other->CreateAsset("Computer", "lab-new");
    other->CreateAsset("TestPlan", "Plan 9");
    ASSERT_TRUE(PumpUntil([&] { return suites->IsPending(Computer); }, 3000));
    EXPECT_FALSE(suites->IsPending(Suite));
    EXPECT_FALSE(suites->IsPending(ComputerList));
    EXPECT_TRUE(PumpUntil([&] { return Node(plans->GetControl(), TestPlansFolder, "Plan 9").isValid(); }, 3000));

    ws()->GetTabWindow()->setCurrentWidget(suites->GetWidget());
    QApplication::setActiveWindow(frame->GetWidget());
    suites->GetControl()->View()->setFocus();
    EXPECT_TRUE(PumpUntil([&] { return !suites->IsPending(Computer); }, 2000));
    EXPECT_TRUE(Node(suites->GetControl(), ComputersFolder, "lab-new").isValid());
}

// A selection of a test plan and an iteration, for a user who may delete
// test plans but not iterations: the delete is refused and both stay.
TEST_P(Browsers, DeletingASelectionAsksTheRightOfEverySelectedType)
{
    {
        vex::VexAdmin admin(project->path);
        admin.AddUser("pat", "Pat-pass-1", false);
        admin.Grant("pat", "*", vex::right::Change);
        admin.Grant("pat", "TestPlan", vex::right::Change | vex::right::Delete);
    }
    Start("pat", "Pat-pass-1");
    CAssetBrowserTestPlanView* v = Plans();
    CAssetBrowser* c = v->GetControl();
    const QString iteration = StoreNames("Iteration").first();
    const QModelIndex plan = Node(c, TestPlansFolder, "Mobile app");
    const QModelIndex it = Node(c, IterationsFolder, iteration);
    ASSERT_TRUE(Pick(c, plan));
    c->View()->selectionModel()->select(it, QItemSelectionModel::Select);
    ASSERT_TRUE(c->IsMultipleSelection());
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect(kNoPrivileges);
        v->SendMessage(WM_COMMAND, CAssetBrowserTestPlanView::ID_DELETE);
        EXPECT_TRUE(boxes.AllShown());
    }
    {
        CScriptedMessageBoxes none;
        QTest::keyClick(c->View(), Qt::Key_Delete);
    }
    EXPECT_NO_THROW(server->AssetByName("TestPlan", "Mobile app"));
    EXPECT_NO_THROW(server->AssetByName("Iteration", iteration));
}

// Refresh Workspace on the report tab goes through the bar to the report
// browser, which reads the whole tree again.
TEST_P(Browsers, RefreshWorkspaceReadsTheWholeReportTree)
{
    Start();
    CAssetBrowserReportView* v = Reports();
    // Not told of the change: only the refresh can show it.
    CAssetNotices::Unregister(server, v->GetSafeHwnd());
    const auto made = project->Login()->CreateAsset("LTUsageReport", "Usage 1");
    QTest::qWait(200);
    EXPECT_EQ(v->GetControl()->ItemOf(55, made->Key()), nullptr);
    ws()->RefreshActiveBrowser();
    EXPECT_NE(v->GetControl()->ItemOf(55, made->Key()), nullptr);
}

// Copy puts "Copy of <name>" beside the report and selects it; a rename in
// place renames it in the datastore, and a refused name keeps the old one.
TEST_P(Browsers, ReportCopyAndRename)
{
    Start();
    CAssetBrowserReportView* v = Reports();
    CReportBrowserCtrl* c = v->GetControl();
    ASSERT_TRUE(c->Select(34, server->AssetByName("TCTrendReport", "Pass trend")->Key()));
    v->SendMessage(WM_COMMAND, CAssetBrowserReportView::ID_COPY);
    vex::IVexAssetPtr copy;
    ASSERT_NO_THROW(copy = server->AssetByName("TCTrendReport", "Copy of Pass trend"));
    EXPECT_EQ(c->GetSelectedUid(), copy->Key());
    EXPECT_EQ(ReportNames(c, 33), (QStringList{"Copy of Pass trend", "Pass trend"}));

    v->SendMessage(WM_COMMAND, CAssetBrowserReportView::ID_RENAME);
    QTreeWidgetItem* item = c->Tree()->currentItem();
    item->setText(0, "Weekly trend");
    EXPECT_EQ(server->AssetByKey(copy->Key())->Name(), "Weekly trend");
    {
        CScriptedMessageBoxes boxes;
        boxes.ExpectContaining("The report could not be renamed.");
        item->setText(0, "Pass trend");   // taken by the other one
        EXPECT_TRUE(boxes.AllShown());
    }
    EXPECT_EQ(item->text(0), "Weekly trend");
    EXPECT_EQ(server->AssetByKey(copy->Key())->Name(), "Weekly trend");
}

// Export... writes a parcel of the selected test plan (through the control)
// and of the selected computer list (through the view).
TEST_P(Browsers, ExportWritesAParcelOfTheSelectedAsset)
{
    Start();
    struct Row {
        TCWorkspaceWnd::Browser which;
        short folder;
        QString name;
        const char* type;
    };
    const Row rows[] = {{TCWorkspaceWnd::TestPlans, TestPlansFolder, "Web shop", "TestPlan"},
                        {TCWorkspaceWnd::Suites, ComputerListsFolder, "Performance rig", "ComputerList"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        auto* v = Show<CAssetBrowserView>(r.which);
        ASSERT_TRUE(Pick(v->GetControl(), Node(v->GetControl(), r.folder, r.name)));
        const QString path = project->dir() + QStringLiteral("/%1.xpt").arg(QLatin1String(r.type));
        bool seen = false;
        AnswerModal([&](QWidget* w) {
            auto* dlg = qobject_cast<CExportPackageDlg*>(w);
            ASSERT_NE(dlg, nullptr);
            seen = true;
            dlg->PathEdit()->setText(path);
            dlg->accept();
        });
        v->SendMessage(WM_COMMAND, 7000);
        EXPECT_TRUE(seen);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        EXPECT_TRUE(text.contains(r.name.toUtf8()));
        EXPECT_TRUE(text.contains(QByteArray("\"kind\":\"") + r.type + '"'));
    }
}

VEX_BACKENDS(Browsers);

} // namespace
} // namespace wstest
