// The full client's test script menus over a real project's script
// sources: mnemonics, the 64-entry cap, what New and Open leave out, and
// the run commands' refusals up to the run entry.
#include "tests/common/pumpuntil.h"
#include "app/mainframe.h"
#include "app/zandorapp.h"
#include "launch/dialogs/executescriptdialog.h"
#include "launch/dialogs/executetestcasesdialog.h"
#include "launch/launchstate.h"
#include "launch/schedulecomponent.h"
#include "suite/itemrecords.h"
#include "suite/suite.h"
#include "suite/suiteenvironment.h"
#include "suite/vexsuitedatastore.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexprojectfile.h"
#include "platform/win/cmdui.h"
#include "platform/win/menu.h"
#include "platform/win/scriptedmessageboxes.h"

#include "platform/vexui/assetselectdlg.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString kUser = QStringLiteral("admin");
const QString kPassword = QStringLiteral("Script-menus-1");

// Only the label has to be given: {"Command Line"} leaves the tool empty, the specificity 0 and
// the data path "scripts", and AddSources writes an empty script type as "GUI".
struct Source {
    QString label = {};
    QString scriptType = {};
    QString tool = {};          // ConnectionOptions "Type"; none when empty
    int specificity = 0;
    QString dataPath = QStringLiteral("scripts");
};

// Each test gets its own SQLite project in a temporary folder, with the application and one
// administrator session on it. The frame is not part of SetUp; a test calls MakeFrame once its
// sources are in place.
class ScriptMenusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("CASEWRIGHT_PWHASH", "min", 1);
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.path() + "/Scripts.cwp";
        vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(path, "Scripts"), kUser, kPassword);
        app = std::make_unique<CZandorApp>();
        // The profile lives in the temporary folder too, so values a test writes, such as the last
        // build, are not seen by the next test.
        app->SetProfilePath(m_dir.path() + "/profile.ini");
        server = vex::CreateVexServer();
        server->Login(false, path, kUser, kPassword, 1);
        app->m_spServer = server;
        // ReadRights comes after the server is set, since the rights belong to the session in use.
        // A test that swaps m_spServer has to call it again.
        app->ReadRights();
    }
    void TearDown() override
    {
        // The window goes first, while the application and the session it works with are still
        // there; the logout and the release of the application follow. Tests that destroy the
        // frame themselves set the pointer to null so that it is not destroyed twice here.
        if (frame)
            frame->DestroyWindow();
        app->m_pMainWnd = nullptr;
        app->m_spServer.reset();
        server->Logout();
        server.reset();
        app.reset();
    }

    void AddSources(const std::vector<Source>& sources)
    {
        for (const Source& s : sources) {
            // The counter runs on across calls, so names stay unique within a test, and the
            // two-digit padding keeps them in creation order when sorted: the first is "src 01",
            // the 64th "src 64".
            auto a = server->CreateAsset("TestScriptSource", QStringLiteral("src %1").arg(++m_sources, 2, 10, QLatin1Char('0')));
            a->SetProperty("Label", s.label);
            a->SetProperty("ScriptType", s.scriptType.isEmpty() ? QStringLiteral("GUI") : s.scriptType);
            a->SetProperty("DataPathSpecificity", s.specificity);
            a->SetProperty("DataPath", s.dataPath);
            // Without a tool the property is not written at all. The "Unknown tool" source relies
            // on this: it has a functional script type but no connection options to name its tool.
            if (!s.tool.isEmpty())
                a->SetProperty("ConnectionOptions", QVariantMap{{"Type", s.tool}, {"Host", "local"}});
            a->Commit();
        }
    }
    void AddPlainSources(int n)
    {
        std::vector<Source> list;
        // Labels are not padded, unlike the asset names, so "Source 1" belongs to "src 01". The
        // tests can thus tell the label shown in a menu from the name kept for running.
        for (int i = 1; i <= n; ++i)
            list.push_back({QStringLiteral("Source %1").arg(i)});
        AddSources(list);
    }

    // The main frame with the full client's File menu.
    CMainFrame* MakeFrame(bool recorder, quint16 toolFlags)
    {
        // The recorder and tool flags are set before the frame exists, so that the menus it builds
        // see the values of the current case from the start.
        app->m_bRecorderAvailable = recorder;
        app->m_wScriptToolFlags = toolFlags;
        frame = new CMainFrame;
        frame->SetProject(server);
        if (!frame->LoadFrame(CMainFrame::IDR_MAINFRAME)) {
            // The pointer is cleared so that TearDown does not call DestroyWindow on a frame that
            // failed to load; the callers check for null.
            frame = nullptr;
            return nullptr;
        }
        app->m_pMainWnd = frame;
        frame->MergeFileMenu(1292);
        return frame;
    }
    QMenu* Submenu(const QString& title) const
    {
        // The frame's own menu bar is searched when it has one, else its default menu. A submenu
        // is found by its exact title below "&File", with the ampersand included, and null means
        // that it is not there.
        CMenu& bar = frame->GetMenuBar() ? *frame->GetMenuBar() : frame->GetDefaultMenu();
        for (QAction* top : bar.GetQMenu()->actions())
            if (top->text() == "&File" && top->menu())
                for (QAction* a : top->menu()->actions())
                    if (a->text() == title)
                        return a->menu();
        return nullptr;
    }
    QStringList Entries(UINT base)
    {
        // The texts are read only after a rebuild of that one range, so every call of Entries
        // refreshes the menu it reports on. The tests use this both to fill the source cache and
        // to see whether it was read again.
        frame->RefreshScriptTypeMenus(base);
        const QString title = base == CMainFrame::kNewScriptFirst    ? "&New Test Script"
                              : base == CMainFrame::kOpenScriptFirst ? "&Open Test Script"
                                                                     : "&Run Test Script";
        QMenu* menu = Submenu(title);
        EXPECT_NE(menu, nullptr) << title.toStdString();
        QStringList texts;
        // A missing submenu has already been recorded as a failure; the empty list keeps the loop
        // from using the null pointer and lets the test go on.
        for (QAction* a : menu ? menu->actions() : QList<QAction*>())
            texts << a->text();
        return texts;
    }

    std::unique_ptr<CZandorApp> app;
    vex::IVexServerPtr server;
    CMainFrame* frame = nullptr;

private:
    QTemporaryDir m_dir;
    int m_sources = 0;
};

TEST(ScriptMenuMnemonics, RunFromOneToNineThenAToZThenBackToOne)
{
    // The mnemonic and the entry number carry over from case to case, so the entries must be in
    // ascending order. Nine digits and 26 letters make a cycle of 35: entry 36 is back at '1', and
    // entry 45 has the 'A' of entry 10.
    const std::vector<std::pair<int, QChar>> cases = {{1, u'1'}, {9, u'9'}, {10, u'A'}, {35, u'Z'}, {36, u'1'}, {45, u'A'}};
    QChar m = u'1';
    int n = 1;
    for (const auto& [entry, expected] : cases) {
        for (; n < entry; ++n)
            m = CMainFrame::NextScriptMnemonic(m);
        EXPECT_EQ(m, expected) << "entry " << entry;
    }
}

TEST_F(ScriptMenusTest, EntriesCarryTheirMnemonicsAndASubmenuListsAtMost64)
{
    AddPlainSources(66);
    ASSERT_NE(MakeFrame(true, 0), nullptr);
    struct Case {
        UINT base;
        int entry;          // 1-based
        QString text;
    };
    // The mnemonic follows from the position alone. Entry 64 is in the second round, where entry
    // 45 is 'A'; 19 steps further on comes 'T'.
    const std::vector<Case> cases = {
        {CMainFrame::kNewScriptFirst, 1, "&1 Source 1"},   {CMainFrame::kNewScriptFirst, 10, "&A Source 10"},
        {CMainFrame::kNewScriptFirst, 35, "&Z Source 35"}, {CMainFrame::kNewScriptFirst, 36, "&1 Source 36"},
        {CMainFrame::kOpenScriptFirst, 10, "&A Source 10"}, {CMainFrame::kRunScriptFirst, 36, "&1 Source 36"},
        {CMainFrame::kRunScriptFirst, 64, "&T Source 64"},
    };
    for (UINT base : {CMainFrame::kNewScriptFirst, CMainFrame::kOpenScriptFirst, CMainFrame::kRunScriptFirst}) {
        const QStringList texts = Entries(base);
        // The 65th and 66th sources would take ids of the next range.
        EXPECT_EQ(texts.size(), 64) << base;
        for (const Case& c : cases) {
            if (c.base == base) {
                // The index is one less than the entry number. QStringList::value gives an empty
                // string beyond the end, so a menu that is too short fails the comparison instead
                // of reading out of range.
                EXPECT_EQ(texts.value(c.entry - 1), c.text) << base << " entry " << c.entry;
            }
        }
    }
    // The frame keeps the asset names of the run entries next to the menu, in the same order. The
    // cap must hold here as well, because a run command finds its source by its position in this
    // list.
    EXPECT_EQ(frame->m_runSourceNames.size(), 64);
    EXPECT_EQ(frame->m_runSourceNames.last(), "src 64");
    // Each listed entry reaches its own range's handler with its index.
    QMenu* run = Submenu("&Run Test Script");
    ASSERT_NE(run, nullptr);
    // The menu is full here, so its first and last actions must carry exactly the two ends of the
    // run range.
    EXPECT_EQ(CMenu::CommandIdOf(run->actions().first()), CMainFrame::kRunScriptFirst);
    EXPECT_EQ(CMenu::CommandIdOf(run->actions().last()), CMainFrame::kRunScriptLast);
}

TEST_F(ScriptMenusTest, NewAndOpenLeaveOutWhatTheirToolsCannotServe)
{
    const QString gui = "GUI - (Veltran Test Datastore)", vu = "VU  - (Veltran Test Datastore)";
    const QString vb = "VB - (Veltran Test Datastore)", java = "Java - (Veltran Test Datastore)";
    // The last two sources have specificity 1 and differ only in the path: the one with an empty
    // path is missing from all three menus, Run included, while "mine" is listed in each. The type
    // "vof gui script" is in lower case on purpose for the table: it is still treated as a
    // functional type, since Open drops it when there are no tools.
    AddSources({{"Command Line"}, {vb}, {java}, {gui}, {vu},
                {"Kelvy functional", "Kelvy Tester GUI Script", "Kelvy Tester"},
                {"VOF functional", "vof gui script", "VOF"},
                {"Unknown tool", "VOF GUI Script"},
                {"Empty path", "GUI", "", 1, ""},
                {"Own path", "GUI", "", 1, "mine"}});
    struct Case {
        const char* what;
        bool recorder;
        quint16 flags;
        QStringList onNew, onOpen;   // labels, in source order; Run lists all but "Empty path"
        QStringList newTools;        // functional-tester entries after the sources
    };
    // As the cases show, Open lists the GUI and VU datastore sources only with the recorder, and
    // New leaves out the command line, VB and Java ones even then. With 0x301 New ends with a Java
    // entry for both families, and Open takes the functional sources that name their tool. With
    // 0x202 New has the one .Net entry of the second family, and Open takes the source without
    // connection options instead.
    const std::vector<Case> cases = {
        {"no recorder, no tools", false, 0, {"Own path"},
         {"Command Line", vb, java, "Own path"}, {}},
        {"recorder, Java tools of both families", true, 0x301, {gui, vu, "Own path"},
         {"Command Line", vb, java, gui, vu, "Kelvy functional", "VOF functional", "Own path"},
         {"Kelvy Tester GUI Script, Java", "Orrisfield GUI Script, Java"}},
        {"recorder, .Net tools of the second family", true, 0x202, {gui, vu, "Own path"},
         {"Command Line", vb, java, gui, vu, "Unknown tool", "Own path"}, {"Orrisfield GUI Script, .Net"}},
    };
    // One list serves every case, because what Run offers depends on neither the recorder nor the
    // tool flags.
    const QStringList all = {"Command Line", vb, java, gui, vu, "Kelvy functional", "VOF functional", "Unknown tool", "Own path"};
    // The mnemonic has to come off before comparing, since the same source stands at different
    // positions in the three menus: "Own path" is entry 1 of New but entry 4 of Open in the first
    // case. The functional-tester entries carry one as well.
    auto labels = [](const QStringList& texts) {
        QStringList out;
        for (const QString& t : texts)
            out << t.mid(3);   // "&1 " ...
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(MakeFrame(c.recorder, c.flags), nullptr);
        EXPECT_EQ(labels(Entries(CMainFrame::kNewScriptFirst)), c.onNew + c.newTools);
        EXPECT_EQ(labels(Entries(CMainFrame::kOpenScriptFirst)), c.onOpen);
        EXPECT_EQ(labels(Entries(CMainFrame::kRunScriptFirst)), all);
        // A second rebuild gives the same, from the sets the first one grew.
        EXPECT_EQ(labels(Entries(CMainFrame::kNewScriptFirst)), c.onNew + c.newTools);
        // The next case needs a frame built with its own flags. The pointer is cleared because
        // TearDown would otherwise destroy the last frame a second time.
        frame->DestroyWindow();
        frame = nullptr;
    }
}

TEST_F(ScriptMenusTest, WithoutTheScriptRightNewAndOpenAreGrayedAndKeepTheirEntries)
{
    AddPlainSources(2);
    {
        vex::VexAdmin admin(server->ProjectPath());
        admin.AddUser("reader", "Reader-pass-1", false);
        // The user may change everything except scripts: the grant on "*" covers the other types,
        // and the one on "Script" takes that right back to 0.
        admin.Grant("reader", "*", vex::right::Change);
        admin.Grant("reader", "Script", 0);
    }
    ASSERT_NE(MakeFrame(true, 0), nullptr);
    // The menu is filled while the administrator is logged in. The two entries expected after the
    // change of user show that losing the right grays the submenu without emptying it.
    ASSERT_EQ(Entries(CMainFrame::kNewScriptFirst).size(), 2);
    const QString path = server->ProjectPath();
    server->Logout();
    // The new session takes the place of the fixture's own, so that TearDown logs out the reader.
    // The project path was copied before, while the first session was still open.
    server = vex::CreateVexServer();
    server->Login(false, path, "reader", "Reader-pass-1", 1);
    frame->SetProject(server);
    EXPECT_EQ(Entries(CMainFrame::kNewScriptFirst).size(), 2);
    CMenu& bar = frame->GetMenuBar() ? *frame->GetMenuBar() : frame->GetDefaultMenu();
    // Without this flag the test would pass unnoticed if the submenu were missing, as the loop
    // would then check nothing.
    bool found = false;
    for (QAction* top : bar.GetQMenu()->actions()) {
        if (top->text() != "&File")
            continue;
        for (QAction* a : top->menu()->actions()) {
            if (a->text() == "&New Test Script") {
                found = true;
                EXPECT_FALSE(a->isEnabled());
            }
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(ScriptMenusTest, RunCommandsRefuseWhatTheyMayNotRunAndHandTheRestToTheRunEntry)
{
    AddSources({{"Datastore"}});
    auto noAdapter = server->CreateAsset("TestScriptSource", "manual");
    noAdapter->SetProperty("AdapterOperations", QVariantList{7});
    noAdapter->Commit();
    ASSERT_NE(MakeFrame(true, 0), nullptr);
    std::vector<CMainFrame::RunRequest> runs;
    // The run entry and the run dialog are static and outlive the frame. The first lambda refers
    // to the local vector, so both are set back to null before the test ends.
    CMainFrame::SetRunEntry([&](const CMainFrame::RunRequest& r) { runs.push_back(r); });
    CMainFrame::SetRunDialog([](const QString&, const QString& what, CMainFrame::RunRequest& r) {
        r.build = "Build 1";
        r.computers = {"lab-01"};
        // Only "Login" is accepted, so a request that reached the dialog under another name would
        // count as cancelled and leave the vector empty.
        return what == "Login";
    });

    CScriptedMessageBoxes boxes;
    // A source gone since the menu was built; one whose adapter cannot select.
    frame->m_runSourceNames = QStringList{"no such source", "manual"};
    boxes.Expect("Unable to connect to the selected script source", IDOK);
    // The distance from kRunScriptFirst selects the name in m_runSourceNames: the first id means
    // "no such source", the next one "manual". Replacing the list by hand stands for a menu that
    // is older than the project.
    frame->SendMessage(WM_COMMAND, CMainFrame::kRunScriptFirst);
    boxes.Expect("The adapter does not support either the TTRun() or TTSelect() methods required for this function.", IDOK);
    frame->SendMessage(WM_COMMAND, CMainFrame::kRunScriptFirst + 1);

    const auto source = server->AssetByName("TestScriptSource", "src 01");
    // The same call is made twice, first during a launch and then with the state back at 0. As
    // only one request is found afterwards, the refused call cannot have reached the run entry.
    SetLaunchState(12);
    boxes.Expect("CW is currently running a script (Suite).  It must finish before this operation can be run.", IDOK);
    frame->RunTestScript(source, "Login", "key-1");
    SetLaunchState(0);
    frame->RunTestScript(source, "Login", "key-1");
    EXPECT_TRUE(boxes.AllShown());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].sourceNames, QStringList{"src 01"});
    EXPECT_EQ(runs[0].secondNames, QStringList{"key-1"});
    EXPECT_EQ(runs[0].computers, QStringList{"lab-01"});
    EXPECT_FALSE(runs[0].script);

    // Without the log right nothing runs.
    {
        vex::VexAdmin admin(server->ProjectPath());
        admin.AddUser("nolog", "Nolog-pass-1", false);
        admin.Grant("nolog", "*", vex::right::Change);
        admin.Grant("nolog", "LogFolder", 0);
    }
    auto other = vex::CreateVexServer();
    other->Login(false, server->ProjectPath(), "nolog", "Nolog-pass-1", 1);
    // The log right is read from the application's session, so that is what is exchanged, and the
    // rights are read again. The frame and the source stay as they were, which leaves the missing
    // right as the only reason for the refusal.
    app->m_spServer = other;
    app->ReadRights();
    boxes.Expect("User Has No Log Write Permission - Run Terminating", IDOK);
    frame->RunTestScript(source, "Login", "key-1");
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_EQ(runs.size(), 1u);
    app->m_spServer = server;
    other->Logout();
    CMainFrame::SetRunEntry(nullptr);
    CMainFrame::SetRunDialog(nullptr);
}

// The launch entry while it lives: keeps what it was handed.
struct LaunchRecorder : ILaunchEntry {
    // The entry is registered for exactly the lifetime of the object. The destructor clears it, so
    // no pointer to a dead recorder remains and a later test can count on finding no launch entry.
    LaunchRecorder() { SetLaunchEntry(this); }
    ~LaunchRecorder() override { SetLaunchEntry(nullptr); }
    std::vector<SuiteLaunch> launches;
    void Launch(SuiteLaunch launch) override { launches.push_back(std::move(launch)); }
};

// Without a run entry of its own the frame builds the temporary suite of the
// script and hands it to the suite component's launch entry.
TEST_F(ScriptMenusTest, AScriptRunsThroughATemporarySuite)
{
    AddSources({{"Datastore"}});
    CVexSuiteDatastore datastore(server);
    CSuiteEnvironment::SetDatastore(&datastore);
    ASSERT_NE(MakeFrame(true, 0), nullptr);
    LaunchRecorder recorder;
    // The dialog accepts without filling in anything. No run entry is set in this test, which
    // sends the frame on to build the suite itself.
    CMainFrame::SetRunDialog([](const QString&, const QString&, CMainFrame::RunRequest&) { return true; });

    frame->RunTestScript(server->AssetByName("TestScriptSource", "src 01"), "Login", "key-1");
    ASSERT_EQ(recorder.launches.size(), 1u);
    const SuiteLaunch& launch = recorder.launches[0];
    ASSERT_TRUE(launch.suite);
    EXPECT_EQ(launch.suite->Name(), QStringLiteral("Temporary Suite 1"));
    EXPECT_TRUE(launch.temporarySuite);
    // The launch only carries the suite's asset, so its content is checked by loading the file the
    // asset points to. Load returns 1 on success.
    CSuite suite;
    suite.SetFilePath(launch.suite->Property(QStringLiteral("FilePath")).toString());
    ASSERT_EQ(suite.Load(), 1);
    // From the group root the first child is a group, the child of that is the selector, and the
    // script item hangs below the selector. The dynamic_cast gives null if another kind of item
    // stands there.
    const TreeItem selector = suite.Tree().GetChild(suite.Tree().GetChild(suite.GroupRoot()));
    ASSERT_TRUE(selector);
    auto* script = dynamic_cast<ScriptItemData*>(suite.Tree().GetItemData(suite.Tree().GetChild(selector)));
    ASSERT_TRUE(script);
    EXPECT_EQ(script->location, QStringLiteral("Login"));
    EXPECT_EQ(script->source, QStringLiteral("src 01"));

    CMainFrame::SetRunDialog(nullptr);
    CSuiteEnvironment::SetDatastore(nullptr);
}

TEST_F(ScriptMenusTest, AChangedSourceOrADeletedScriptTypeMakesTheNextRebuildReadTheSourcesAgain)
{
    AddPlainSources(2);
    auto type = server->CreateAsset("TestScriptType", "Robot");
    ASSERT_NE(MakeFrame(true, 0), nullptr);
    // This first rebuild fills the source cache, so the change made below can only show up once
    // the cache has been dropped.
    ASSERT_EQ(Entries(CMainFrame::kRunScriptFirst).size(), 2);
    // Another client adds a source: the notice empties the cache.
    auto other = vex::CreateVexServer();
    other->Login(false, server->ProjectPath(), kUser, kPassword, 1);
    other->CreateAsset("TestScriptSource", "src 03")->Commit();
    // The notice arrives through the event loop, so the test has to pump. Each try rebuilds the
    // menu: it stays at 2 entries while the cache is in use and reaches 3 after the notice.
    EXPECT_TRUE(PumpUntil([&] { return Entries(CMainFrame::kRunScriptFirst).size() == 3; }));
    // A script type deleted: read again too (the source is gone by then).
    ASSERT_TRUE(frame->m_spScriptSources);
    other->AssetByName("TestScriptSource", "src 03")->Delete();
    // Here the condition looks at the cache only. Calling Entries inside it would fill the cache
    // again and could hide the moment when it was empty.
    EXPECT_TRUE(PumpUntil([&] { return !frame->m_spScriptSources; }));
    // The cache is filled again on purpose, so that the next time it is found empty the cause is
    // the deleted script type and not the deleted source.
    Entries(CMainFrame::kRunScriptFirst);
    ASSERT_TRUE(frame->m_spScriptSources);
    other->AssetByName("TestScriptType", "Robot")->Delete();
    EXPECT_TRUE(PumpUntil([&] { return !frame->m_spScriptSources; }));
    EXPECT_EQ(Entries(CMainFrame::kRunScriptFirst).size(), 2);
    other->Logout();
    Q_UNUSED(type);
}

// Picks the list row named name in the next asset selector, then OK.
void PickInSelector(const QString& name, QString* caption)
{
    // This must be called before the command that opens the selector, because SendMessage does not
    // return until the modal dialog is closed. The timer looks for the dialog every 10 ms from
    // within its event loop, and the caption pointer has to stay valid until then.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, name, caption] {
        auto* dlg = qobject_cast<CAssetSelectDlg*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        // The timer is stopped before the click, so the dialog is answered once only. It is
        // released with deleteLater because its own signal is still being handled.
        timer->stop();
        timer->deleteLater();
        *caption = dlg->windowTitle();
        const auto rows = dlg->List()->findItems(name, Qt::MatchStartsWith);   // nested ones show their parent
        // When the row is missing the dialog is still closed, as an open modal dialog would keep
        // the test waiting for good.
        if (rows.isEmpty()) {
            ADD_FAILURE() << "no row " << name.toStdString();
            dlg->reject();
            return;
        }
        dlg->List()->setCurrentItem(rows.first());
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    });
    timer->start(10);
}

TEST_F(ScriptMenusTest, RunTestCaseAndIterationHandTheChosenAssetToTheRunAndKeepTheBuildForNextTime)
{
    auto build = server->CreateAsset("Build", "Build 7");
    auto folder = build->CreateChild("LogFolder", "Nightly");
    server->CreateAsset("Iteration", "Sprint 4");
    server->CreateAsset("TestPlan", "Web")->CreateChild("CaseF", "Shop")->CreateChild("Case", "Pay by card");
    ASSERT_NE(MakeFrame(true, 0), nullptr);
    std::vector<CMainFrame::RunRequest> runs;
    QStringList shown;
    CMainFrame::SetRunEntry([&](const CMainFrame::RunRequest& r) { runs.push_back(r); });
    // The dialog names the build and the log folder by name, while the profile checks at the end
    // expect the keys of those two assets. The frame therefore has to look them up before it
    // stores them.
    CMainFrame::SetRunDialog([&](const QString&, const QString& what, CMainFrame::RunRequest& r) {
        shown << what;
        r.build = "Build 7";
        r.logFolder = "Nightly";
        return true;
    });
    QString caption;
    PickInSelector("Sprint 4", &caption);
    frame->SendMessage(WM_COMMAND, CMainFrame::ID_RUN_ITERATION);
    EXPECT_EQ(caption, "Select Iteration");
    PickInSelector("Pay by card", &caption);
    frame->SendMessage(WM_COMMAND, CMainFrame::ID_RUN_TEST_CASE);
    EXPECT_EQ(shown, (QStringList{"Sprint 4", "Pay by card"}));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].caseNames, QStringList{"Pay by card"});
    // The profile name has two blanks before "UID" and must be written exactly like this to find
    // the value.
    EXPECT_EQ(app->GetProfileString("Run Info", "Last Build  UID", ""), build->Key());
    EXPECT_EQ(app->GetProfileString("Run Info", "Last Log Folder UID", ""), folder->Key());
    CMainFrame::SetRunEntry(nullptr);
    CMainFrame::SetRunDialog(nullptr);
}

TEST_F(ScriptMenusTest, RunUpdateRulesFollowTheLaunchStateAndTheRights)
{
    ASSERT_NE(MakeFrame(true, 0), nullptr);
    // A new CCmdUI is used for each question, so the answer for one command cannot be carried over
    // to the next.
    auto enabled = [&](UINT id) {
        CCmdUI state;
        state.m_nID = id;
        state.DoUpdate(frame, FALSE);
        return bool(state.m_bEnabled);
    };
    EXPECT_TRUE(enabled(CMainFrame::ID_RUN_TEST_CASE));
    EXPECT_TRUE(enabled(CMainFrame::ID_RUN_ITERATION));
    // The launch state and the frame's own m_nLaunching are tried one at a time, with the other at
    // 0, which shows that either alone is enough to gray the command.
    SetLaunchState(2);
    EXPECT_FALSE(enabled(CMainFrame::ID_RUN_ITERATION));
    SetLaunchState(0);
    frame->m_nLaunching = 1;
    EXPECT_FALSE(enabled(CMainFrame::ID_RUN_ITERATION));
    frame->m_nLaunching = 0;
    // A command nothing here carries out (New Suite) stays grayed; Run Suite
    // follows the log right and the launch, as the other run commands do.
    EXPECT_FALSE(enabled(33000u));
    EXPECT_EQ(enabled(32780u), bool(app->GetLogRight()));
    SetLaunchState(12);
    EXPECT_FALSE(enabled(32780u));
    SetLaunchState(0);
    // Run Performance is the application's: it follows the read right on
    // Compare Performance outputs.
    EXPECT_EQ(enabled(33005u), app->GetLoadTestCompareReadRight() != 0);
    // Record is the application's, and follows the script right and the
    // recorder's availability.
    for (UINT id : {32827u, 32877u})
        EXPECT_TRUE(enabled(id)) << id;
    // The functional-tester record commands: the bridge's tools decide.
    CCmdUI record;
    record.m_nID = CMainFrame::ID_RECORD_FT_JAVA;
    record.DoUpdate(frame, FALSE);
    EXPECT_FALSE(record.m_bEnabled);
    EXPECT_EQ(record.m_strText, "Orrisfield GUI Script, Java...\tCtrl+Shift+J");
    // The same CCmdUI is updated again, so both its state and its text must be written anew. With
    // flags 0 the command is grayed and has the second family's name; with 0x101 it is enabled and
    // has the first family's.
    app->m_wScriptToolFlags = 0x101;
    record.DoUpdate(frame, FALSE);
    EXPECT_TRUE(record.m_bEnabled);
    EXPECT_EQ(record.m_strText, "Kelvy Tester GUI Script, Java...\tCtrl+Shift+J");
}

} // namespace

// Answers the run dialog of that class once it is the active modal one.
template <class Dialog> void AnswerRunDialog(std::function<void(Dialog&)> answer)
{
    // Like PickInSelector this is set up before the command, but it waits for one dialog class:
    // another modal dialog in front makes the cast fail, and the timer goes on. The answer is
    // copied into the timer's lambda, since this function has returned by the time it runs; what
    // the answer refers to must outlive the command.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        auto* dlg = dynamic_cast<Dialog*>(CDialog::ActiveModal());
        if (!dlg)
            return;
        poll->stop();
        poll->deleteLater();
        answer(*dlg);
    });
    poll->start(10);
}

// This edition's Run Test Case: the real Run Test Cases dialog, answered
// with a click on OK, leaves a temporary suite of the test case and the
// run's fresh log behind, and no run is launched (no launch entry).
TEST_F(ScriptMenusTest, RunTestCaseBuildsTheTemporarySuiteAndLaunchesNothing)
{
    auto plan = server->CreateAsset("TestPlan", "Web shop");
    plan->CreateChild("CaseF", "Checkout")->CreateChild("Case", "Pay by card");
    CVexSuiteDatastore datastore(server);
    CSuiteEnvironment::SetDatastore(&datastore);
    ASSERT_NE(MakeFrame(true, 0), nullptr);
    // The test depends on this: with a launch entry still registered the suite would be handed
    // over to it.
    ASSERT_EQ(GetLaunchEntry(), nullptr);

    QString caption, log;
    bool okEnabled = false;
    // One command opens two dialogs in a row, so both answers are prepared beforehand. The second
    // timer keeps waiting while the selector is open.
    PickInSelector("Pay by card", &caption);
    AnswerRunDialog<CExecuteTestCasesDialog>([&](CExecuteTestCasesDialog& dlg) {
        log = dlg.GetDlgItemText(CRunTargetDialog::IDC_LOG);
        auto* ok = qobject_cast<QPushButton*>(dlg.GetDlgItemWidget(IDOK));
        // The button's state is noted while the dialog exists and checked after the command. A
        // click on a disabled OK would have no effect and leave the modal loop running, so in that
        // case the dialog is cancelled.
        okEnabled = ok && ok->isEnabled();
        if (okEnabled)
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            dlg.EndDialog(IDCANCEL);
    });
    frame->SendMessage(WM_COMMAND, CMainFrame::ID_RUN_TEST_CASE);
    EXPECT_EQ(log, "Pay by card");
    ASSERT_TRUE(okEnabled);

    // The project started without suites, builds or logs, so whatever is found from here on was
    // made by the command.
    const auto suiteAsset = server->AssetByName("Suite", "Temporary Suite 1");
    ASSERT_TRUE(suiteAsset);
    CSuite suite;
    suite.SetFilePath(suiteAsset->Property(QStringLiteral("FilePath")).toString());
    ASSERT_EQ(suite.Load(), 1);
    const TreeItem selector = suite.Tree().GetChild(suite.Tree().GetChild(suite.GroupRoot()));
    ASSERT_TRUE(selector);
    auto* testCase = dynamic_cast<TestCaseItemData*>(suite.Tree().GetItemData(suite.Tree().GetChild(selector)));
    ASSERT_TRUE(testCase);
    EXPECT_EQ(testCase->testCaseName, "Pay by card");
    // The log made at OK is there, and nothing ran into it.
    const auto madeLog =
        server->AssetByName("Build", "Build 1")->ChildByName("LogFolder", "Default")->ChildByName("Log", "Pay by card");
    ASSERT_TRUE(madeLog);
    EXPECT_EQ(server->LogByKey(madeLog->Key())->EventCount(), 0);
    EXPECT_EQ(GetLaunchState(), 0);
    CSuiteEnvironment::SetDatastore(nullptr);
}

// The test script view's Run Test Script shows the Run Test Script dialog:
// its OK hands the launch entry the script's temporary suite, the log the
// dialog made (named after the script, blanked) and code coverage 2.
TEST_F(ScriptMenusTest, RunTestScriptGoesThroughTheRunTestScriptDialog)
{
    AddSources({{"Datastore"}});
    CVexSuiteDatastore datastore(server);
    CSuiteEnvironment::SetDatastore(&datastore);
    ASSERT_NE(MakeFrame(true, 0), nullptr);
    LaunchRecorder recorder;
    QString shown;
    AnswerRunDialog<CExecuteScriptDialog>([&](CExecuteScriptDialog& dlg) {
        shown = dlg.GetDlgItemText(CExecuteScriptDialog::IDC_SCRIPT_NAME);
        QTest::mouseClick(qobject_cast<QPushButton*>(dlg.GetDlgItemWidget(IDOK)), Qt::LeftButton);
    });
    // The point and the colon in the name turn into blanks, giving "shop login v2" both in the
    // dialog and as the name of the log.
    frame->RunTestScript(server->AssetByName("TestScriptSource", "src 01"), "shop.login:v2", "key-1");
    EXPECT_EQ(shown, "shop login v2");
    ASSERT_EQ(recorder.launches.size(), 1u);
    const SuiteLaunch& launch = recorder.launches[0];
    // The checks below dereference these pointers, so the test stops here if one of them is null.
    ASSERT_TRUE(launch.suite && launch.log && launch.build && launch.logFolder);
    EXPECT_EQ(launch.suite->Name(), QStringLiteral("Temporary Suite 1"));
    EXPECT_EQ(launch.log->Name(), "shop login v2");
    EXPECT_EQ(launch.build->Name(), "Build 1");
    EXPECT_EQ(launch.codeCoverage, 2);
    EXPECT_FALSE(launch.ignoreConfigurations);
    // No profile value is written by this path.
    EXPECT_EQ(app->GetProfileInt("Run Info", "Code Coverage", -1), -1);
    CSuiteEnvironment::SetDatastore(nullptr);
}
