// The launch window through the full client: Check Suite opens it and its
// worker checks the suite on a connection of its own; Cancel, closing and
// the double-click on a script line are driven with the mouse.
#include "harnessfixture.h"

#include "harness/launchwindowlauncher.h"
#include "launch/launchlibrary.h"
#include "launch/launchstate.h"
#include "launch/launchwindow.h"
#include "launch/suitefilecheck.h"
#include "platform/vxengine/executionengine.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/scriptedmessageboxes.h"
#include "platform/win/winapi.h"
#include "app/scheduledocumentopener.h"
#include "suiteedit/dlgcheckagents.h"
#include "suiteedit/scheddoc.h"
#include "suite/itemcaption.h"
#include "suite/itemrecords.h"
#include "suite/suite.h"
#include "suite/suiteitemkind.h"
#include "suite/suitetree.h"
#include "suite/useroption.h"
#include "tests/common/performancereport.h"
#include "tests/common/screenshot.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>

#include <condition_variable>
#include <map>
#include <set>

#include <atomic>
#include <mutex>

namespace
{

// Every host answers with a private address of its own; no look-up leaves
// the machine.
class FakeResolver : public IHostResolver
{
  public:
    std::optional<QString> AddressOfHost(const QString& hostName) override
    {
        return QStringLiteral("10.0.0.%1").arg(qHash(hostName) % 200 + 1);
    }
    std::optional<QString> ReverseLookup(const QString& address) override { return address; }
    QString LocalHostName() override { return QStringLiteral("testhost"); }
};

// Host look-ups that wait until the test lets them go: the worker is then
// inside the suite check for as long as the test needs.
class GateResolver : public FakeResolver
{
  public:
    std::optional<QString> AddressOfHost(const QString& hostName) override
    {
        Wait();
        return FakeResolver::AddressOfHost(hostName);
    }
    std::optional<QString> ReverseLookup(const QString& address) override
    {
        Wait();
        return address;
    }
    QString LocalHostName() override
    {
        Wait();
        return QStringLiteral("testhost");
    }
    void Open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_cv.notify_all();
    }
    std::atomic<int> entered{0};

  private:
    void Wait()
    {
        ++entered;
        std::unique_lock lock(m_mutex);
        m_cv.wait_for(lock, std::chrono::seconds(30), [this] { return m_open; });
    }
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = false;
};

// A launch library that records what StartRun was handed and starts
// nothing (answering `result`).
class RecordingLibrary : public ILaunchLibrary
{
  public:
    bool Load() override { return true; }
    int CheckScriptAndCompile(LaunchInfoBlock*) override { return 1; }
    int StartRun(LaunchInfoBlock* block) override
    {
        std::lock_guard lock(mutex);
        ++starts;
        if (block) {
            logNames.push_back(LaunchInfoBlock::Text(block->testLogName));
            runFolders.push_back(LaunchInfoBlock::Text(block->runFolder));
            states.push_back(block->LaunchState());
        }
        return result;
    }
    int Starts()
    {
        std::lock_guard lock(mutex);
        return starts;
    }
    std::mutex mutex;
    int starts = 0;
    int result = 0;
    std::vector<QString> logNames, runFolders;
    std::vector<qint32> states;
};

// A suite of one user group named after a reserved word: the suite check
// finds one error in it.
bool WriteReservedWordSuite(const QString& path)
{
    CSuite suite;
    suite.name = QStringLiteral("Broken");
    suite.userOptions.Add(CUserOption::MakeDefaultAll());
    suite.SetGroupMode(CSuite::ModeUserGroups);
    CItemTree& tree = suite.Tree();
    auto group = std::make_unique<GroupItemData>();
    group->kind = KindUserGroup;
    group->name = QStringLiteral("END");
    group->fixedUsers = 1;
    group->resources.Add(CGroupResource());
    const TreeItem g = tree.InsertItem(group->name, KindUserGroup, FirstRoot(tree), CItemTree::Last);
    tree.SetItemData(g, std::move(group));
    FormatScheduleItemLabel(tree, g, QStringLiteral("END"), true);
    suite.AddItemEvent(g);
    auto script = std::make_unique<ScriptItemData>();
    script->name = QStringLiteral("Ping");
    script->iterations = 1;
    script->weight = 1;
    script->source = QStringLiteral("Default");
    script->location = script->name;
    const TreeItem sc = tree.InsertItem(script->name, KindScript, g, CItemTree::Last);
    tree.SetItemData(sc, std::move(script));
    FormatScheduleItemLabel(tree, sc, QStringLiteral("Ping"), true);
    suite.AddItemEvent(sc);
    suite.runOptions.promptForComputers = 0;
    QDir().mkpath(QFileInfo(path).absolutePath());
    suite.SetFilePath(path);
    return suite.SaveFile() != 0;
}

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Lines(const QListWidget* list)
{
    QStringList lines;
    for (int i = 0; list && i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

} // namespace


class LaunchWindowTest : public BackendHarnessTest
{
  protected:
    void SetUp() override
    {
        TheLaunchInfoBlock().Reset();
        SetLaunchHostResolver(&m_resolver);
        BackendHarnessTest::SetUp();
        if (!m_app)
            return;
        m_previousLibrary = SetLaunchLibrary(&m_library);
        m_previousSender = CLaunchView::SetScriptCommandSender(
            [this](int command, const QString& computer, const QString& text2, const QString& script, int line) {
                m_commands << QStringLiteral("%1|%2|%3|%4|%5").arg(command).arg(computer, text2, script).arg(line);
                return true;
            });
        Main()->resize(1000, 700);
    }

    void TearDown() override
    {
        if (m_app) {
            // A launch the library took over ends here.
            TheLaunchInfoBlock().SetLaunchState(LaunchIdle);
            BackendHarnessTest::TearDown();
            SetLaunchLibrary(m_previousLibrary);
            CLaunchView::SetScriptCommandSender(m_previousSender);
        }
        qunsetenv("VELT_VXHOME");
        m_gate.Open();
        // Every worker thread has ended and been deleted.
        EXPECT_TRUE(PumpUntil([] { return CLaunchViewThread::LiveThreads() == 0; }, 30000));
        SetLaunchHostResolver(nullptr);
        TheLaunchInfoBlock().Reset();
    }

    CLaunchView* View() const { return LaunchWindowLauncher().LastView(); }
    QStringList ViewLines() const { return View() ? Lines(View()->List()) : QStringList(); }

    // Opens the suite in its window and chooses a Suite command on it.
    void OpenSuiteWindow(const QString& suite)
    {
        const auto asset = SuiteAssetNamed(m_app->m_spServer, suite);
        ASSERT_NE(asset, nullptr);
        ASSERT_NE(OpenScheduleDocument(asset, FALSE, true), nullptr);
    }
    CLaunchView* CheckSuite(const QString& suite)
    {
        OpenSuiteWindow(suite);
        ChooseFromMenu({QStringLiteral("&Suite"), QStringLiteral("Check S&uite...")});
        EXPECT_TRUE(PumpUntil([&] { return View() != nullptr; }));
        return View();
    }

    // Waits until the worker has handled n more requests than at `since`.
    static bool WaitForRequests(int since, int n = 1)
    {
        return PumpUntil([&] { return CLaunchViewThread::RequestsHandled() >= since + n; }, 30000);
    }

    bool WaitForLine(const QString& line, int limitMs = 30000)
    {
        return PumpUntil([&] { return ViewLines().contains(line); }, limitMs);
    }
    std::string Shown() const { return ViewLines().join(u'\n').toStdString(); }

    // A suite asset whose file holds a user group named "END".
    vex::IVexAssetPtr AddReservedWordSuite()
    {
        auto asset = m_app->m_spServer->CreateAsset(QStringLiteral("Suite"), QStringLiteral("Broken"));
        EXPECT_TRUE(WriteReservedWordSuite(asset->Property(QStringLiteral("FilePath")).toString()));
        return asset;
    }

    // A run of suite as the run dialogs hand it to the suite component,
    // with a test log made for it.
    SuiteLaunch RunOf(const QString& suite, vex::IVexAssetPtr* log = nullptr)
    {
        SuiteLaunch launch;
        launch.suite = SuiteAssetNamed(m_app->m_spServer, suite);
        launch.build = m_app->m_spServer->CreateAsset(QStringLiteral("Build"), QStringLiteral("Launch build"));
        launch.logFolder = launch.build->CreateChild(QStringLiteral("LogFolder"), QStringLiteral("Runs"));
        launch.logFolder->SetProperty(QStringLiteral("AutoNameCount"), 4);
        launch.logFolder->Commit();
        launch.log = launch.logFolder->CreateChild(QStringLiteral("Log"), QStringLiteral("Run 4"));
        if (log)
            *log = launch.log;
        return launch;
    }

    // The program's own launch library, which hands runs to the execution
    // engine; it serves where its compiler is (TearDown lets go of that).
    void UseTheEngine()
    {
        qputenv("VELT_VXHOME", QByteArray(CW_BINARY_DIR "/app"));
        SetLaunchLibrary(m_previousLibrary);
    }

    // Closes the launch window as the title bar's close button does.
    void CloseLaunchWindow()
    {
        CLaunchView* view = View();
        ASSERT_NE(view, nullptr);
        auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame());
        ASSERT_NE(child, nullptr);
        child->GetSubWindow()->close();
        QApplication::processEvents();
    }

    FakeResolver m_resolver;
    GateResolver m_gate;
    RecordingLibrary m_library;
    ILaunchLibrary* m_previousLibrary = nullptr;
    CLaunchView::ScriptCommandSender m_previousSender;
    QStringList m_commands;
};

// Check Suite of a sound suite: the worker, on its own token login, shows
// the lines and the summary, gives the launch state back and starts
// nothing; the suite's own file is untouched (the preparation works on a
// private copy).
TEST_P(LaunchWindowTest, CheckSuiteOfASoundSuiteShowsItsLinesAndTheSummary)
{
    {
        // The demo's load test checks clean as well.
        const int handled = CLaunchViewThread::RequestsHandled();
        CheckSuite(QStringLiteral("Load - shop demo"));
        ASSERT_TRUE(WaitForRequests(handled)) << Shown();
        EXPECT_EQ(ViewLines(), (QStringList{QStringLiteral("Checking Suite..."), QStringLiteral("0 warning(s), 0 error(s)")}));
        CloseLaunchWindow();
        ASSERT_TRUE(PumpUntil([&] { return View() == nullptr; }));
    }
    const QString file = SuiteAssetNamed(m_app->m_spServer, QStringLiteral("Nightly regression"))
                             ->Property(QStringLiteral("FilePath"))
                             .toString();
    const QByteArray before = Bytes(file);
    CLaunchView* view = CheckSuite(QStringLiteral("Nightly regression"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument()->GetTitle(), QStringLiteral("Checking \"Nightly regression\""));
    ASSERT_TRUE(WaitForLine(QStringLiteral("0 warning(s), 0 error(s)"))) << Shown();
    EXPECT_EQ(ViewLines(), (QStringList{QStringLiteral("Checking Suite..."), QStringLiteral("0 warning(s), 0 error(s)")}));
    EXPECT_TRUE(PumpUntil([] { return GetLaunchState() == LaunchIdle; }));
    EXPECT_EQ(m_library.Starts(), 0);
    EXPECT_EQ(Bytes(file), before);
    // The copy it checked lies in a folder of this user's only.
    const QString copy = LaunchInfoBlock::Text(TheLaunchInfoBlock().suiteFilePath);
    EXPECT_TRUE(copy.endsWith(QStringLiteral("/Nightly regression.sss"))) << copy.toStdString();
    EXPECT_EQ(QFileInfo(QFileInfo(copy).path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    // Idle again, the window closes.
    CloseLaunchWindow();
    EXPECT_TRUE(PumpUntil([&] { return View() == nullptr; }));
}

// A suite with errors stops with the line of its mode and starts nothing:
// Check Suite (through the menu) and a run (through the suite component's
// run entry).
TEST_P(LaunchWindowTest, ASuiteWithErrorsStopsWithTheLineOfItsModeAndStartsNothing)
{
    AddReservedWordSuite();
    const QString error = QStringLiteral("ERROR:  The name END is a reserved word.  Rename the item.");
    CheckSuite(QStringLiteral("Broken"));
    ASSERT_TRUE(WaitForLine(QStringLiteral("THIS SUITE CANNOT BE RUN UNTIL ERRORS ARE REPAIRED"))) << Shown();
    QStringList lines = ViewLines();
    EXPECT_TRUE(lines.contains(error)) << Shown();
    const qsizetype summary = lines.indexOf(QStringLiteral("0 warning(s), 1 error(s)"));
    ASSERT_GE(summary, 0) << Shown();
    EXPECT_EQ(lines.value(summary + 1), QString());
    EXPECT_EQ(lines.value(summary + 2), QStringLiteral("THIS SUITE CANNOT BE RUN UNTIL ERRORS ARE REPAIRED"));
    EXPECT_TRUE(PumpUntil([] { return GetLaunchState() == LaunchIdle; }));

    // A suite the datastore does not know: the server's text, in a box.
    {
        CScriptedMessageBoxes boxes;
        boxes.ExpectContaining(QStringLiteral("No such suite"));
        auto request = std::make_unique<SuiteCheckRequest>();
        request->launchWindow = View()->GetSafeHwnd();
        request->suiteName = QStringLiteral("No such suite");
        const int handled = CLaunchViewThread::RequestsHandled();
        LaunchWindowLauncher().Post(std::move(request));
        ASSERT_TRUE(WaitForRequests(handled));
        EXPECT_TRUE(boxes.AllShown());
        EXPECT_EQ(GetLaunchState(), LaunchIdle);
    }
    CloseLaunchWindow();
    ASSERT_TRUE(PumpUntil([&] { return View() == nullptr; }));

    LaunchWindowLauncher().Launch(RunOf(QStringLiteral("Broken")));
    ASSERT_TRUE(WaitForLine(QStringLiteral("RUN TERMINATED DUE TO ERRORS IN SUITE"))) << Shown();
    EXPECT_TRUE(ViewLines().contains(error));
    EXPECT_TRUE(PumpUntil([] { return GetLaunchState() == LaunchIdle; }));
    EXPECT_EQ(m_library.Starts(), 0);
}

// The preparer's findings reach the launch list (not the main window), and
// a failed run deletes the test log made for it, and nothing else.
TEST_P(LaunchWindowTest, PreparerErrorsShowInTheListAndAFailedRunUndoesOnlyItsOwnLog)
{
    const QString prepError = QStringLiteral("Performance Testing suites not allowed to be inserted in suite");
    // A stale block from an earlier run names one of the demo's logs: a
    // check must never delete it.
    const auto demoLog = m_app->m_spServer->LogByNames(QStringLiteral("Build 1"), QStringLiteral("Nightly"),
                                                       QStringLiteral("Nightly 1"));
    ASSERT_NE(demoLog, nullptr);
    LaunchInfoBlock::SetText(TheLaunchInfoBlock().buildName, QStringLiteral("Build 1"));
    LaunchInfoBlock::SetText(TheLaunchInfoBlock().logFolderName, QStringLiteral("Nightly"));
    LaunchInfoBlock::SetText(TheLaunchInfoBlock().testLogName, QStringLiteral("Nightly 1"));
    const int checks = CLaunchViewThread::RequestsHandled();
    CheckSuite(QStringLiteral("Load - browse and buy"));
    ASSERT_TRUE(WaitForRequests(checks)) << Shown();
    EXPECT_TRUE(ViewLines().contains(prepError)) << Shown();
    EXPECT_EQ(GetLaunchState(), LaunchIdle);
    EXPECT_FALSE(ViewLines().contains(QStringLiteral("0 warning(s), 0 error(s)")));
    EXPECT_NE(m_app->m_spServer->LogByNames(QStringLiteral("Build 1"), QStringLiteral("Nightly"),
                                            QStringLiteral("Nightly 1")),
              nullptr);
    CloseLaunchWindow();
    ASSERT_TRUE(PumpUntil([&] { return View() == nullptr; }));

    vex::IVexAssetPtr log;
    SuiteLaunch run = RunOf(QStringLiteral("Load - browse and buy"), &log);
    const auto folder = run.logFolder;
    const auto other = folder->CreateChild(QStringLiteral("Log"), QStringLiteral("Run 3"));
    const QString logKey = log->Key();
    const int handled = CLaunchViewThread::RequestsHandled();
    LaunchWindowLauncher().Launch(std::move(run));
    ASSERT_TRUE(WaitForRequests(handled)) << Shown();
    EXPECT_TRUE(ViewLines().contains(prepError)) << Shown();
    EXPECT_EQ(GetLaunchState(), LaunchIdle);
    EXPECT_EQ(m_library.Starts(), 0);
    EXPECT_THROW(m_app->m_spServer->AssetByKey(logKey), vex::_com_error) << "the run's own log is deleted";
    folder->Refresh();
    EXPECT_EQ(folder->Property(QStringLiteral("AutoNameCount")).toInt(), 3);
    EXPECT_NO_THROW(m_app->m_spServer->AssetByKey(other->Key())) << "a log beside it stays";
    // The run token is wiped once the run has failed.
    EXPECT_EQ(TheLaunchInfoBlock().runToken[0], '\0');
}

// A run of a sound suite goes through the check, the compile step and the
// launch file to StartRun, in state 12; the launch file names no password
// or token.
TEST_P(LaunchWindowTest, ARunOfASoundSuiteWritesTheLaunchFileAndCallsStartRun)
{
    const int handled = CLaunchViewThread::RequestsHandled();
    LaunchWindowLauncher().Launch(RunOf(QStringLiteral("Load - shop demo")));
    ASSERT_TRUE(WaitForRequests(handled)) << Shown();
    ASSERT_EQ(m_library.Starts(), 1) << Shown();
    EXPECT_TRUE(ViewLines().contains(QStringLiteral("0 warning(s), 0 error(s)"))) << Shown();
    std::lock_guard lock(m_library.mutex);
    EXPECT_EQ(m_library.logNames.front(), QStringLiteral("Run 4"));
    EXPECT_EQ(m_library.states.front(), LaunchRunning);
    const QByteArray launchFile = Bytes(QDir(m_library.runFolders.front()).filePath(QStringLiteral("launch_file.tmp")));
    ASSERT_FALSE(launchFile.isEmpty());
    EXPECT_TRUE(launchFile.contains("I;Load - shop demo")) << launchFile.toStdString();
    EXPECT_FALSE(launchFile.contains(kPassword.toUtf8()));
    // StartRun said it did not start: the launch is over.
    EXPECT_EQ(GetLaunchState(), LaunchIdle);
}

INSTANTIATE_TEST_SUITE_P(Backends, LaunchWindowTest,
                         ::testing::Values(vextest::Kind::Sqlite, vextest::Kind::Postgres),
                         BackendHarnessTest::BackendName);

// The window's own behaviour: Cancel, closing after an agent check, the
// double-click and the picture (SQLite only).
class LaunchViewTest : public LaunchWindowTest
{
};

// Cancel while the check waits for a host look-up: the check stops without
// its summary, the launch state goes back to 0 and the window closes.
TEST_P(LaunchViewTest, CancelDuringTheCheckStopsWithoutSummaryAndTheWindowCloses)
{
    SetLaunchHostResolver(&m_gate);
    CLaunchView* view = CheckSuite(QStringLiteral("Nightly regression"));
    ASSERT_NE(view, nullptr);
    if (!PumpUntil([&] { return m_gate.entered.load() > 0; }, 20000))
        GTEST_SKIP() << "the suite makes no host look-up: " << Shown();
    QPushButton* cancel = view->CancelButton();
    ASSERT_TRUE(cancel->isEnabled());
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(view->IsCancelRequested());
    EXPECT_FALSE(cancel->isEnabled());
    m_gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return View() == nullptr; }, 30000)) << "the window closes once the stop is taken";
    EXPECT_TRUE(PumpUntil([] { return GetLaunchState() == LaunchIdle; }));
    EXPECT_EQ(m_library.Starts(), 0);
}

// After an agent check the window can be closed, whether the launch library
// took the check or not.
TEST_P(LaunchViewTest, TheWindowClosesAfterAnAgentCheck)
{
    for (int started : {0, 1}) {
        SCOPED_TRACE(started);
        m_library.result = started;
        OpenSuiteWindow(QStringLiteral("Load - browse and buy"));
        bool seen = false;
        AnswerModal<QDialog>(
            [](QDialog* dlg) {
                auto* ok = dlg->findChild<QPushButton*>(QStringLiteral("1"));
                if (!ok)
                    for (QPushButton* b : dlg->findChildren<QPushButton*>())
                        if (b->text() == QStringLiteral("OK"))
                            ok = b;
                ASSERT_NE(ok, nullptr);
                QTest::mouseClick(ok, Qt::LeftButton);
            },
            &seen);
        ChooseFromMenu({QStringLiteral("&Suite"), QStringLiteral("Check &Agents...")});
        ASSERT_TRUE(PumpUntil([&] { return seen; }));
        ASSERT_TRUE(PumpUntil([&] { return View() != nullptr; }));
        // The suite holds a nested performance suite: the preparation stops.
        ASSERT_TRUE(PumpUntil([&] {
            return ViewLines().contains(QStringLiteral("Checking agents...")) ||
                   ViewLines().contains(QStringLiteral("Performance Testing suites not allowed to be inserted in suite"));
        }, 30000)) << Shown();
        ASSERT_TRUE(PumpUntil([&] { return View()->IsCancelEnabled(); }));
        if (!started) {
            EXPECT_TRUE(PumpUntil([] { return GetLaunchState() == LaunchIdle; }));
        }
        CloseLaunchWindow();
        ASSERT_TRUE(PumpUntil([&] { return View() == nullptr; })) << "the window closes";
        TheLaunchInfoBlock().SetLaunchState(LaunchIdle);
    }
}

// Lines wrap at 80 characters; a double-click on a script line asks the
// recorder to open that script at that line; the window shows its lines.
TEST_P(LaunchViewTest, LinesWrapADoubleClickOpensTheScriptLineAndTheWindowShowsThem)
{
    CLaunchView* view = CheckSuite(QStringLiteral("Nightly regression"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitForLine(QStringLiteral("0 warning(s), 0 error(s)"))) << Shown();
    const quint32 handle = quint32(reinterpret_cast<std::uintptr_t>(view->GetSafeHwnd()));
    SendProgressLine(handle, ProgressLine, QString(200, QLatin1Char('x')));
    SendProgressLine(handle, ProgressError, QStringLiteral("login.s(12) Error: unknown command"));
    SendProgressLine(handle, ProgressLine, QStringLiteral("no script here"));
    QListWidget* list = view->List();
    const QStringList lines = Lines(list);
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines.mid(2, 3), (QStringList{QString(80, QLatin1Char('x')), QString(80, QLatin1Char('x')),
                                            QString(40, QLatin1Char('x'))}));
    EXPECT_EQ(view->ErrorCount(), 1);

    auto doubleClick = [&](int row) {
        QListWidgetItem* item = list->item(row);
        list->scrollToItem(item);
        const QPoint at = list->visualItemRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    };
    // The GUI compiler's messages: a line per message (number 53 shows line
    // 0) counted by type, and its "done".
    view->SetCompilerSource(QStringLiteral("Login"));
    const UINT compiler = RegisterWindowMessage(QLatin1String(kCompilerMessageName));
    view->Link()->compileDone = false;
    LaunchCompilerMessage warning;
    warning.type = 20;
    warning.number = 53;
    warning.line = 9;
    warning.text = "value never used\r\nsecond line";
    ::SendMessage(view->GetSafeHwnd(), compiler, CompilerMessageLine, reinterpret_cast<LPARAM>(&warning));
    ::SendMessage(view->GetSafeHwnd(), compiler, CompilerMessageDone, 0);
    EXPECT_EQ(Lines(list).last(), QStringLiteral("Login(0) Warning: value never used"));
    EXPECT_EQ(view->WarningCount(), 1);
    EXPECT_TRUE(view->Link()->compileDone.load());

    doubleClick(int(lines.size()) - 1);
    EXPECT_TRUE(m_commands.isEmpty());
    doubleClick(int(lines.indexOf(QStringLiteral("login.s(12) Error: unknown command"))));
    ASSERT_EQ(m_commands.size(), 1);
    EXPECT_TRUE(m_commands[0].startsWith(QStringLiteral("100|")));
    EXPECT_TRUE(m_commands[0].endsWith(QStringLiteral("||login|12"))) << m_commands[0].toStdString();

    // The picture: the list with its lines and the Cancel button, each
    // drawn where it lies and not covered.
    QWidget* frame = view->GetParentFrame()->GetWidget();
    const QImage shot = frame->grab().toImage();
    EXPECT_TRUE(ShotShowsChild(shot, frame, list->viewport()));
    EXPECT_TRUE(ShotShowsChild(shot, frame, view->CancelButton()));
    // The list fills the width, the button sits at the bottom right.
    QWidget* form = list->parentWidget();
    EXPECT_EQ(list->width(), form->width());
    EXPECT_EQ(view->CancelButton()->geometry().right(), form->width() - 5 - 1);
    EXPECT_EQ(view->CancelButton()->geometry().bottom(), form->height() - 5 - 1);

    // While the launch window is active, File > Save All is disabled.
    auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame());
    ASSERT_NE(child, nullptr);
    child->MDIActivate();
    QApplication::processEvents();
    QMenuBar* bar = Main()->menuBar();
    QAction* file = ActionNamed(bar->actions(), QStringLiteral("&File"));
    ASSERT_NE(file, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
    ASSERT_TRUE(PumpUntil([&] { return file->menu()->isVisible(); }));
    QAction* saveAll = ActionNamed(file->menu()->actions(), QStringLiteral("Sa&ve All..."));
    ASSERT_NE(saveAll, nullptr);
    EXPECT_FALSE(saveAll->isEnabled());
    QTest::keyClick(file->menu(), Qt::Key_Escape);
}

// The demo's load test through the launch window and the execution engine:
// it runs to its end, its test log holds the run, and the Performance
// report of its master log gives each request's mean within 5% of the
// duration its script asks for.
TEST_P(LaunchWindowTest, TheDemoLoadTestRunsToItsEndAndItsPerformanceReportMatchesTheScripts)
{
    UseTheEngine();
    const int handled = CLaunchViewThread::RequestsHandled();
    LaunchWindowLauncher().Launch(RunOf(QStringLiteral("Load - shop demo")));
    ASSERT_TRUE(WaitForRequests(handled)) << Shown();
    const std::shared_ptr<vxengine::ExecutionEngine> run = vxengine::CurrentRun();
    ASSERT_NE(run, nullptr) << Shown();
    ASSERT_TRUE(run->Wait(120000));
    const vxengine::RunSummary summary = run->Summary();
    EXPECT_EQ(summary.end, vxengine::RunSummary::End::Completed) << summary.error.toStdString();
    EXPECT_EQ(summary.testers, 5u);
    EXPECT_EQ(summary.testersDone, 5u);
    EXPECT_EQ(summary.failures, 0u);
    ASSERT_TRUE(summary.masterLogWritten) << summary.error.toStdString();
    // The launch is over once the run has handed the block back.
    EXPECT_TRUE(PumpUntil([] { return GetLaunchState() == LaunchIdle; }, 30000));
    EXPECT_EQ(TheLaunchInfoBlock().runToken[0], '\0');
    // The run's test log holds its events.
    EXPECT_TRUE(PumpUntil(
        [&] {
            try {
                const auto log = m_app->m_spServer->LogByNames(QStringLiteral("Launch build"), QStringLiteral("Runs"),
                                                               QStringLiteral("Run 4"));
                return log && log->EventCount() > 0;
            } catch (const vex::_com_error&) {
                return false;
            }
        },
        30000));

    CAnaReportOutputData data;
    ASSERT_TRUE(RunPerformanceReport(summary.masterLogPath, m_dir.filePath(QStringLiteral("performance")), data));
    // What the scripts ask for, in seconds.
    const std::map<std::string, double> asked = {{"GET_/catalogue", 0.200}, {"GET_/item/7", 0.100},
                                                 {"GET_/search", 0.150},    {"POST_/cart", 0.120},
                                                 {"POST_/pay", 0.300}};
    std::set<std::string> seen;
    for (const auto& row : data.ppRows) {
        if (!asked.count(row.name))
            continue;
        SCOPED_TRACE(row.name);
        seen.insert(row.name);
        EXPECT_GT(row.nNum, 0);
        EXPECT_NEAR(row.dMean, asked.at(row.name), asked.at(row.name) * 0.05);
    }
    // Browsers always browse; the random choice may skip the search.
    for (const char* name : {"GET_/catalogue", "GET_/item/7", "POST_/cart", "POST_/pay"})
        EXPECT_TRUE(seen.count(name)) << name;
}

// Cancel while the demo's run plays: the engine's run is cancelled and
// completes its master log, the window closes, and the launch state comes
// back once the run has ended.
TEST_P(LaunchViewTest, CancelDuringARunCancelsTheEnginesRunAndTheWindowCloses)
{
    UseTheEngine();
    const std::shared_ptr<vxengine::ExecutionEngine> before = vxengine::CurrentRun();
    LaunchWindowLauncher().Launch(RunOf(QStringLiteral("Load - shop demo")));
    std::shared_ptr<vxengine::ExecutionEngine> run;
    ASSERT_TRUE(PumpUntil(
        [&] {
            run = vxengine::CurrentRun();
            return run && run != before;
        },
        60000))
        << Shown();
    CLaunchView* view = View();
    ASSERT_NE(view, nullptr);
    // The window refuses to close while the run goes on (a run still going
    // now was going when the window was asked).
    CloseLaunchWindow();
    if (!run->Running())
        GTEST_SKIP() << "the run ended before the window could be asked to close";
    ASSERT_EQ(View(), view);
    QTest::mouseClick(view->CancelButton(), Qt::LeftButton);
    ASSERT_TRUE(run->Wait(60000));
    EXPECT_NE(run->Summary().end, vxengine::RunSummary::End::Failed) << run->Summary().error.toStdString();
    if (run->Summary().end != vxengine::RunSummary::End::Completed) {
        EXPECT_EQ(run->Summary().end, vxengine::RunSummary::End::Cancelled);
    }
    EXPECT_TRUE(run->Summary().masterLogWritten);
    EXPECT_TRUE(PumpUntil([&] { return View() == nullptr; }, 30000)) << "the window closes once the stop is taken";
    EXPECT_TRUE(PumpUntil([] { return GetLaunchState() == LaunchIdle; }, 30000));
}

// Without its compiler the launch library cannot serve: the run says so in
// the launch list, starts nothing and the launch is over.
TEST_P(LaunchViewTest, ARunWithoutTheLaunchLibrarySaysSoAndStartsNothing)
{
    UseTheEngine();
    qputenv("VELT_VXHOME", QFile::encodeName(m_dir.path()));
    const std::shared_ptr<vxengine::ExecutionEngine> before = vxengine::CurrentRun();
    const int handled = CLaunchViewThread::RequestsHandled();
    LaunchWindowLauncher().Launch(RunOf(QStringLiteral("Load - shop demo")));
    ASSERT_TRUE(WaitForRequests(handled)) << Shown();
    EXPECT_TRUE(ViewLines().contains(QStringLiteral("Unable to start: the launch library cannot be loaded."))) << Shown();
    EXPECT_EQ(vxengine::CurrentRun(), before);
    EXPECT_EQ(GetLaunchState(), LaunchIdle);
    EXPECT_EQ(View()->ErrorCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, LaunchViewTest, ::testing::Values(vextest::Kind::Sqlite),
                         BackendHarnessTest::BackendName);
