// The run monitor's windows in the main frame: the Monitor and Zoom menus,
// the opening step of a run and its tile countdown, the openers of the
// application, menu tracking for the views; and the shipped program, which
// registers no monitor template, never shows the Monitor menu and keeps
// every monitor command disabled.
#include "apptestfixture.h"

#include "app/mainframe.h"
#include "platform/win/cmdui.h"
#include "platform/win/document.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/menu.h"
#include "platform/win/multidoctemplate.h"
#include "platform/win/view.h"
#include "platform/win/winapi.h"
#include "tests/common/pumpuntil.h"
#include "tests/monitor/monitorfixture.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include <set>

namespace {

// How the stand-in monitor views behave: which keys find a saved
// placement, and whether a view says it initialised (WM_USER+17) and with
// its frame's handle or without one.
struct StandInBehaviour {
    std::set<QString> placedKeys;
    bool announce = true;
    bool announceWithFrame = true;
};
StandInBehaviour g_behaviour;
const QRect kSavedRect(7, 9, 310, 190);

// A monitor document titled by its key, as the monitor's documents are.
class CStandInMonitorDoc : public CDocument {
public:
    BOOL OnNewDocument() override
    {
        m_key = AfxGetZandorApp()->GetMonitorViewKey();
        SetTitle(QStringLiteral("Stand-in - ") + m_key);
        return CDocument::OnNewDocument();
    }
    QString m_key;
};

// A monitor view: at its initial update it takes its saved placement or
// joins the unplaced windows, then tells the main frame it initialised.
class CStandInMonitorView : public CView {
public:
    void OnInitialUpdate() override
    {
        CView::OnInitialUpdate();
        auto* doc = static_cast<CStandInMonitorDoc*>(GetDocument());
        CFrameWnd* frame = GetParentFrame();
        CMainFrame* main = AfxGetZandorApp()->GetMainFrame();
        if (g_behaviour.placedKeys.count(doc->m_key))
            frame->MoveWindow(kSavedRect);
        else
            main->AddUnplacedMonitorWindow(frame);
        if (g_behaviour.announce)
            ::PostMessage(main->GetSafeHwnd(), WM_USER + 17,
                          g_behaviour.announceWithFrame ? reinterpret_cast<WPARAM>(frame->GetSafeHwnd()) : 0, 0);
    }
};

class CStandInTemplate : public CMultiDocTemplate {
public:
    explicit CStandInTemplate(UINT nID)
        : CMultiDocTemplate(nID, RUNTIME_CLASS(CStandInMonitorDoc), RUNTIME_CLASS(CMDIChildWnd),
                            RUNTIME_CLASS(CStandInMonitorView))
    {
        m_strDocStrings = QStringLiteral("\nStand-in");
    }
};

// The main frame, with the notices it posts to itself counted.
class CRecordingFrame : public CMainFrame {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER + 31)
            notices.push_back(int(wParam));
        return CMainFrame::WindowProc(message, wParam, lParam);
    }
    std::vector<int> notices;
};

// Every text of a menu and its popups, in order, with their states.
QStringList Texts(QMenu* menu, const QString& indent = {})
{
    QStringList out;
    for (QAction* a : menu->actions()) {
        out << indent + (a->isSeparator() ? QStringLiteral("-") : a->text()) + (a->isEnabled() ? "" : " (gray)");
        if (a->menu())
            out << Texts(a->menu(), indent + QStringLiteral("  "));
    }
    return out;
}

QStringList TopTitles(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out << a->text();
    return out;
}

bool Enabled(CMainFrame* frame, UINT id)
{
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(frame, FALSE);
    return ui.m_bEnabled;
}

// The run monitor's command ids of the main frame.
const UINT kMonitorCommands[] = {32909, 32910, 32911, 32912, 32913, 32914, 32915, 32916, 32917, 32924, 22926,
                                 32918, 32861, 32862, 32920, 32921, 32922, 32923, 32919, 32943, 22927, 4391,
                                 4392,  4393,  4394,  4395,  4396,  4397,  32980, 32782, 32783, 32784, 32791, 35444};

// A frame made the way start-up makes it, over an application object whose
// monitor templates are stand-ins chosen by each test.
struct MonitorWindows : AppFixture {
    CRecordingFrame* frame = nullptr;
    vex::IVexServerPtr server;
    std::vector<std::unique_ptr<CDocTemplate>> templates;

    void SetUp() override
    {
        AppFixture::SetUp();
        g_behaviour = {};
        server = LoggedIn();
        app->m_spServer = server;
        frame = new CRecordingFrame;
        frame->SetProject(server);
        ASSERT_TRUE(frame->LoadFrame(CMainFrame::IDR_MAINFRAME));
        app->m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOWNORMAL);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        app->StopMonitorSchedulers();
        for (auto& t : templates)
            t->CloseAllDocuments(FALSE);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (CDocTemplate** member : Members())
            *member = nullptr;
        run.reset();
        AppFixture::TearDown();
        templates.clear();
        server.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::vector<CDocTemplate**> Members() const
    {
        return {&app->m_pMonitorUserTemplate,         &app->m_pMonitorHistogramTemplate,
                &app->m_pMonitorGroupingHistogramTemplate, &app->m_pMonitorGroupTemplate,
                &app->m_pMonitorSuiteOverallTemplate, &app->m_pMonitorSuiteUsersTemplate,
                &app->m_pMonitorComputerTemplate,     &app->m_pMonitorSplitComputerTemplate,
                &app->m_pMonitorSharedVariablesTemplate, &app->m_pMonitorSyncPointsTemplate,
                &app->m_pMonitorTransactorTemplate,   &app->m_pMonitorScriptTemplate};
    }
    CDocTemplate* StandIn(CDocTemplate*& member, UINT id)
    {
        templates.push_back(std::make_unique<CStandInTemplate>(id));
        member = templates.back().get();
        return member;
    }
    QMenu* Bar() const { return frame->GetMenuBar()->GetQMenu(); }
    QMdiArea* Area() const { return frame->GetMdiArea(); }
    // Testers running their scripts (state 5).
    void AddTesters(int n)
    {
        if (!run)
            run = std::make_unique<MonitorRun>(*app);
        for (int i = 0; i < n; ++i)
            run->AddTester(5);
    }
    std::unique_ptr<MonitorRun> run;
    HWND FrameOf(CDocTemplate* t, size_t index) const
    {
        return t->GetDocuments().at(index)->GetFirstView()->GetParentFrame()->GetSafeHwnd();
    }
    bool SchedulersRunning() const { return app->m_monitorUpdate.IsRunning() && app->m_resourceUpdate.IsRunning(); }
    // The opening step, as a run's start asks for it.
    void Open(quint32 mask)
    {
        app->SetMonitorViewMask(mask);
        frame->SetMonitoring(TRUE);
        frame->SendMessage(WM_USER + 20);
    }
};

TEST_F(MonitorWindows, TheShippedProgramHasNoMonitorTemplateMenuOrEnabledCommand)
{
    // The program as it starts: its own frame, its own templates.
    frame->DestroyWindow();
    frame = nullptr;
    app->m_pMainWnd = nullptr;
    app->m_argv = {"/user", "admin", "/password", "secret", "/project", projectPath};
    ASSERT_TRUE(app->InitInstance());
    CMainFrame* shipped = app->GetMainFrame();
    ASSERT_NE(shipped, nullptr);
    for (CDocTemplate** member : Members())
        EXPECT_EQ(*member, nullptr);
    EXPECT_TRUE(app->MonitorTemplates().empty());
    QMenu* bar = shipped->GetMenuBar()->GetQMenu();
    const QStringList before = Texts(bar);
    // The opening, reopen and close messages open nothing and add no menu.
    const size_t children = shipped->GetChildFrames().size();
    for (UINT message : {WM_USER + 20, WM_USER + 22, WM_USER + 30, WM_USER + 17})
        shipped->SendMessage(message);
    shipped->UpdateMonitorMenus();
    QApplication::processEvents();
    EXPECT_EQ(shipped->GetChildFrames().size(), children);
    EXPECT_FALSE(shipped->IsMonitoring());
    EXPECT_FALSE(TopTitles(bar).contains(QStringLiteral("&Monitor")));
    EXPECT_EQ(Texts(bar), before);
    for (UINT id : kMonitorCommands) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Enabled(shipped, id));
    }
    // The openers find no template.
    EXPECT_FALSE(app->OpenUserWindow(QStringLiteral("Full"), TRUE));
    EXPECT_FALSE(app->OpenGroupWindow(QStringLiteral("Suite"), TRUE));
    EXPECT_FALSE(app->OpenScriptWindow());
    EXPECT_EQ(app->ToggleComputerGraph(1, 2), FALSE);
    // The monitor bar was created hidden and stays hidden through the
    // messages above; View > Progress Bar and the bar's commands do nothing.
    QWidget* monitorBar = shipped->m_wndMonitorBar.GetWidget();
    ASSERT_NE(monitorBar, nullptr);
    EXPECT_FALSE(monitorBar->isVisibleTo(shipped->GetWidget()));
    EXPECT_EQ(app->m_nRunPhase, 5);
    shipped->SendMessage(WM_COMMAND, 35444);
    for (UINT id : {32909u, 32861u, 32791u})
        shipped->SendMessage(WM_COMMAND, id);
    QApplication::processEvents();
    EXPECT_FALSE(monitorBar->isVisibleTo(shipped->GetWidget()));
    EXPECT_EQ(shipped->GetChildFrames().size(), children);
    EXPECT_TRUE(shipped->m_strRunningSuiteName.isEmpty());
}

TEST_F(MonitorWindows, TheMonitorMenuStandsBeforeToolsOnceAndGoesAgain)
{
    QMenu* bar = Bar();
    const QStringList before = Texts(bar);
    // Removing menus that were never added changes nothing.
    frame->RemoveMonitorMenus();
    EXPECT_EQ(Texts(bar), before);

    const int tools = int(TopTitles(bar).indexOf(QStringLiteral("&Tools")));
    frame->SetMonitoring(TRUE);
    frame->UpdateMonitorMenus();
    frame->AddMonitorMenus();
    const QStringList titles = TopTitles(bar);
    EXPECT_EQ(titles.count(QStringLiteral("&Monitor")), 1);
    EXPECT_EQ(titles.indexOf(QStringLiteral("&Monitor")), tools);
    EXPECT_EQ(titles.indexOf(QStringLiteral("&Tools")), tools + 1);
    // View: a separator, Zoom with its nine sizes, Reset, each once.
    QMenu* view = nullptr;
    for (QAction* a : bar->actions())
        if (a->text() == QStringLiteral("&View"))
            view = a->menu();
    ASSERT_NE(view, nullptr);
    const QStringList viewItems = TopTitles(view);
    ASSERT_GE(viewItems.size(), 3);
    EXPECT_EQ(viewItems.mid(viewItems.size() - 3), (QStringList{QString(), QStringLiteral("&Zoom"), QStringLiteral("R&eset")}));
    EXPECT_EQ(viewItems.count(QStringLiteral("&Zoom")), 1);
    QMenu* zoom = view->actions().at(int(viewItems.size()) - 2)->menu();
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(TopTitles(zoom), (QStringList{"25%", "50%", "75%", "100%", "125%", "150%", "175%", "200%", "Custom..."}));
    // The menu bar the user sees has it too.
    QMenuBar* shown = static_cast<QMainWindow*>(frame->GetWidget())->menuBar();
    QStringList shownTitles;
    for (QAction* a : shown->actions())
        shownTitles << a->text();
    EXPECT_TRUE(shownTitles.contains(QStringLiteral("&Monitor")));

    frame->SetMonitoring(FALSE);
    EXPECT_EQ(Texts(bar), before);
    frame->RemoveMonitorMenus();
    EXPECT_EQ(Texts(bar), before);
}

TEST_F(MonitorWindows, WithMaskZeroNothingOpensAndTheSchedulersStartAtOnce)
{
    StandIn(app->m_pMonitorUserTemplate, CZandorApp::IDR_MONITOR_USERS);
    Open(0);
    EXPECT_EQ(frame->GetWindowsToTile(), 0);
    EXPECT_TRUE(frame->GetChildFrames().empty());
    EXPECT_TRUE(PumpUntil([&] { return SchedulersRunning() && !frame->notices.empty(); }, 10000));
    EXPECT_EQ(frame->notices, std::vector<int>{10});
}

// The countdown of two windows, each telling it initialised (by hand, so
// that the test sees the state between), with and without placements.
TEST_F(MonitorWindows, TheCountdownTilesAfterTheSecondWindowOnlyWhenBothLackedAPlacement)
{
    CDocTemplate* users = StandIn(app->m_pMonitorUserTemplate, CZandorApp::IDR_MONITOR_USERS);
    CDocTemplate* groups = StandIn(app->m_pMonitorGroupTemplate, CZandorApp::IDR_MONITOR_GROUPS);
    g_behaviour.announce = false;
    struct Case {
        const char* name;
        std::set<QString> placed;
        bool tiled;
    } cases[] = {{"none placed", {}, true}, {"Full placed", {QStringLiteral("Full")}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_behaviour.placedKeys = c.placed;
        app->CloseMonitorWindows(0);
        frame->notices.clear();
        app->m_monitorUpdate.Pause();
        app->m_resourceUpdate.Pause();
        ASSERT_TRUE(PumpUntil([&] { return !app->m_monitorUpdate.IsRunning(); }));
        Open(CMonitorState::ViewTestersFull | CMonitorState::ViewSuiteGroups);
        ASSERT_EQ(users->GetDocuments().size(), 1u);
        ASSERT_EQ(groups->GetDocuments().size(), 1u);
        EXPECT_EQ(frame->GetWindowsToTile(), 2);
        const HWND full = FrameOf(users, 0), suite = FrameOf(groups, 0);
        QWidget* fullWindow = CWnd::FromHandle(full)->GetWidget()->window();
        const QRect fullBefore = static_cast<CMDIChildWnd*>(CWnd::FromHandle(full))->GetSubWindow()->geometry();

        frame->SendMessage(WM_USER + 17, reinterpret_cast<WPARAM>(full));
        // A second word from the same window changes nothing.
        frame->SendMessage(WM_USER + 17, reinterpret_cast<WPARAM>(full));
        EXPECT_EQ(frame->GetWindowsToTile(), 1);
        QApplication::processEvents();
        EXPECT_TRUE(frame->notices.empty());
        EXPECT_FALSE(SchedulersRunning());

        frame->SendMessage(WM_USER + 17, reinterpret_cast<WPARAM>(suite));
        EXPECT_EQ(frame->GetWindowsToTile(), 0);
        EXPECT_TRUE(PumpUntil([&] { return SchedulersRunning() && !frame->notices.empty(); }, 10000));
        EXPECT_EQ(frame->notices, std::vector<int>{10});
        auto* fullSub = static_cast<CMDIChildWnd*>(CWnd::FromHandle(full))->GetSubWindow();
        auto* suiteSub = static_cast<CMDIChildWnd*>(CWnd::FromHandle(suite))->GetSubWindow();
        const int width = Area()->viewport()->width();
        if (c.tiled) {
            // Tiled horizontally: one above the other, each the client's width.
            EXPECT_EQ(fullSub->width(), width);
            EXPECT_EQ(suiteSub->width(), width);
            EXPECT_FALSE(fullSub->geometry().intersects(suiteSub->geometry()));
            EXPECT_TRUE(frame->GetUnplacedMonitorWindows().empty());
        } else {
            EXPECT_EQ(fullSub->geometry(), fullBefore);
            EXPECT_EQ(frame->GetUnplacedMonitorWindows().size(), 1u);
        }
        // Later words change nothing.
        frame->SendMessage(WM_USER + 17);
        EXPECT_EQ(frame->GetWindowsToTile(), 0);
        (void)fullWindow;
    }
}

// A counted window that goes before it says it initialised no longer holds
// the countdown up: the schedulers start once the others have.
TEST_F(MonitorWindows, AWindowThatGoesBeforeItInitialisedIsCountedDown)
{
    CDocTemplate* users = StandIn(app->m_pMonitorUserTemplate, CZandorApp::IDR_MONITOR_USERS);
    CDocTemplate* groups = StandIn(app->m_pMonitorGroupTemplate, CZandorApp::IDR_MONITOR_GROUPS);
    g_behaviour.announce = false;
    Open(CMonitorState::ViewTestersFull | CMonitorState::ViewSuiteGroups);
    ASSERT_EQ(frame->GetWindowsToTile(), 2);
    const HWND full = FrameOf(users, 0), suite = FrameOf(groups, 0);
    // The user closes the testers window at once.
    auto* sub = static_cast<CMDIChildWnd*>(CWnd::FromHandle(full))->GetSubWindow();
    sub->close();
    ASSERT_TRUE(PumpUntil([&] { return users->GetDocuments().empty(); }));
    ASSERT_TRUE(PumpUntil([&] { return frame->GetWindowsToTile() == 1; }));
    EXPECT_FALSE(SchedulersRunning());
    frame->SendMessage(WM_USER + 17, reinterpret_cast<WPARAM>(suite));
    EXPECT_EQ(frame->GetWindowsToTile(), 0);
    EXPECT_TRUE(PumpUntil([&] { return SchedulersRunning() && frame->notices.size() == 1; }, 10000));
    // A late word of the closed window is not counted twice.
    frame->SendMessage(WM_USER + 17, reinterpret_cast<WPARAM>(full));
    EXPECT_EQ(frame->notices.size(), 1u);
}

// Words without a window handle count down one each, as views that do
// not name themselves send them.
TEST_F(MonitorWindows, ViewsThatDoNotNameThemselvesCountDownOneEach)
{
    StandIn(app->m_pMonitorUserTemplate, CZandorApp::IDR_MONITOR_USERS);
    StandIn(app->m_pMonitorGroupTemplate, CZandorApp::IDR_MONITOR_GROUPS);
    g_behaviour.announceWithFrame = false;
    Open(CMonitorState::ViewTestersFull | CMonitorState::ViewTestersCompact | CMonitorState::ViewSuiteGroups);
    EXPECT_EQ(frame->GetWindowsToTile(), 3);
    EXPECT_TRUE(PumpUntil([&] { return frame->GetWindowsToTile() == 0 && SchedulersRunning(); }, 10000));
    EXPECT_EQ(frame->GetChildFrames().size(), 3u);
}

TEST_F(MonitorWindows, TheTestScriptWindowOpensForOneTesterOrAlways)
{
    CDocTemplate* script = StandIn(app->m_pMonitorScriptTemplate, CZandorApp::IDR_MONITOR_SCRIPT);
    AddTesters(3);
    struct Case {
        quint32 mask;
        size_t windows;
        std::vector<quint32> watched;
    } cases[] = {
        {CMonitorState::ViewScriptSingleTester, 0, {}},
        // Every entry names tester 0, as the opening step hands no ids.
        {CMonitorState::ViewScriptAlways, 1, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        app->CloseMonitorWindows(0);
        app->SetWatchedTesters(0, nullptr);
        Open(c.mask);
        EXPECT_EQ(script->GetDocuments().size(), c.windows);
        EXPECT_EQ(app->GetWatchedTesters(), c.watched);
        EXPECT_TRUE(PumpUntil([&] { return frame->GetWindowsToTile() == 0; })) << "the script window said it initialised";
    }
    // Without a template nothing opens and nothing is counted.
    app->m_pMonitorScriptTemplate = nullptr;
    app->CloseMonitorWindows(0);
    Open(CMonitorState::ViewScriptAlways);
    EXPECT_EQ(frame->GetWindowsToTile(), 0);
    app->m_pMonitorScriptTemplate = script;
}

TEST_F(MonitorWindows, OpenersActivateByTitleOrOpenAgainAsTheirKindSays)
{
    CDocTemplate* users = StandIn(app->m_pMonitorUserTemplate, CZandorApp::IDR_MONITOR_USERS);
    CDocTemplate* groups = StandIn(app->m_pMonitorGroupTemplate, CZandorApp::IDR_MONITOR_GROUPS);
    CDocTemplate* histograms = StandIn(app->m_pMonitorHistogramTemplate, CZandorApp::IDR_MONITOR_HISTOGRAM);
    CDocTemplate* split = StandIn(app->m_pMonitorSplitComputerTemplate, CZandorApp::IDR_MONITOR_SPLIT_COMPUTERS);
    CDocTemplate* computers = StandIn(app->m_pMonitorComputerTemplate, CZandorApp::IDR_MONITOR_COMPUTERS);
    CDocTemplate* variables = StandIn(app->m_pMonitorSharedVariablesTemplate, CZandorApp::IDR_MONITOR_SHARED_VARIABLES);

    EXPECT_TRUE(app->OpenGroupWindow(QStringLiteral("Suite"), TRUE));
    EXPECT_TRUE(app->OpenUserWindow(QStringLiteral("Full"), TRUE));
    EXPECT_EQ(frame->MDIGetActive()->GetSafeHwnd(), FrameOf(users, 0));
    // Groups: an existing window of that type comes to the top; another
    // type opens its own; without activation a new one always opens.
    EXPECT_FALSE(app->OpenGroupWindow(QStringLiteral("Suite"), TRUE));
    EXPECT_EQ(groups->GetDocuments().size(), 1u);
    EXPECT_EQ(frame->MDIGetActive()->GetSafeHwnd(), FrameOf(groups, 0));
    EXPECT_TRUE(app->OpenGroupWindow(QStringLiteral("Computer"), TRUE));
    EXPECT_TRUE(app->OpenGroupWindow(QStringLiteral("Suite"), FALSE));
    EXPECT_EQ(groups->GetDocuments().size(), 3u);
    // Testers windows are always new.
    EXPECT_TRUE(app->OpenUserWindow(QStringLiteral("Full"), TRUE));
    EXPECT_EQ(users->GetDocuments().size(), 2u);
    // Histograms by class name.
    EXPECT_TRUE(app->OpenHistogramWindow(QStringLiteral("GUI")));
    EXPECT_FALSE(app->OpenHistogramWindow(QStringLiteral("GUI")));
    EXPECT_TRUE(app->OpenHistogramWindow(QStringLiteral("SQL")));
    EXPECT_EQ(histograms->GetDocuments().size(), 2u);
    // The computers command with a split computers window only brings it up.
    EXPECT_TRUE(app->ToggleComputerGraph(2, 3));
    EXPECT_EQ(app->m_nGraphRow, 2);
    EXPECT_EQ(app->m_nGraphColumn, 3);
    EXPECT_TRUE(app->IsComputerGraphOpen());
    app->OpenUserWindow(QStringLiteral("Compact"), TRUE);
    frame->SetMonitoring(TRUE);
    frame->SendMessage(WM_COMMAND, 32920);
    EXPECT_EQ(split->GetDocuments().size(), 1u);
    EXPECT_TRUE(computers->GetDocuments().empty());
    EXPECT_EQ(frame->MDIGetActive()->GetSafeHwnd(), FrameOf(split, 0));
    // Without shared variables there is no window for them.
    EXPECT_FALSE(app->OpenSharedVariablesWindow(TRUE));
    EXPECT_TRUE(variables->GetDocuments().empty());
    // Closing keeps the computers windows in mode 3 only.
    app->OpenComputerWindow(TRUE);
    app->CloseMonitorWindows(3);
    EXPECT_TRUE(users->GetDocuments().empty());
    EXPECT_TRUE(groups->GetDocuments().empty());
    EXPECT_TRUE(split->GetDocuments().empty());
    EXPECT_EQ(computers->GetDocuments().size(), 1u);
    app->CloseMonitorWindows(0);
    EXPECT_TRUE(computers->GetDocuments().empty());
}

TEST_F(MonitorWindows, CommandsWaitForTheCountdownAndTheRunControlRulesFollowTheCounts)
{
    StandIn(app->m_pMonitorUserTemplate, CZandorApp::IDR_MONITOR_USERS);
    EXPECT_FALSE(Enabled(frame, 32909));
    g_behaviour.announce = false;
    Open(CMonitorState::ViewTestersFull);
    // Monitoring, but a window still initialising: the window commands wait.
    EXPECT_FALSE(Enabled(frame, 32909));
    EXPECT_TRUE(Enabled(frame, 32980));
    frame->SendMessage(WM_USER + 17);
    for (UINT id : {32909u, 32914u, 22926u, 32861u, 32920u, 32919u, 32943u})
        EXPECT_TRUE(Enabled(frame, id)) << id;
    // No sync points, shared variables, transactors or testers.
    for (UINT id : {32921u, 32922u, 22927u, 32923u, 4391u, 4392u, 4394u})
        EXPECT_FALSE(Enabled(frame, id)) << id;
    EXPECT_TRUE(Enabled(frame, 32784));
    EXPECT_TRUE(Enabled(frame, 32791));
    frame->SetStopRequested(TRUE);
    EXPECT_FALSE(Enabled(frame, 32791));
    // Five started, one suspended, one waiting on a shared variable.
    AddTesters(5);
    app->SetRunCounters(5, 0, 0, 1);
    app->SetBreakOutCounts({1, 0, 0});
    EXPECT_TRUE(Enabled(frame, 4391));
    EXPECT_TRUE(Enabled(frame, 4392));
    EXPECT_TRUE(Enabled(frame, 4394));
    EXPECT_FALSE(Enabled(frame, 4395));
    EXPECT_FALSE(Enabled(frame, 4397));
    EXPECT_TRUE(Enabled(frame, 32923));
    app->SetBreakOutCounts({1, 0, 2});
    EXPECT_TRUE(Enabled(frame, 4397));
    frame->SetRunControlBusy(TRUE);
    for (UINT id : {4391u, 4392u, 4393u, 4394u, 32784u})
        EXPECT_FALSE(Enabled(frame, id)) << id;
    frame->SetRunControlBusy(FALSE);
    // Every tester ended.
    app->SetRunCounters(5, 3, 2, 0);
    EXPECT_FALSE(Enabled(frame, 4391));
    EXPECT_FALSE(Enabled(frame, 4394));
    // WM_USER+22 clears the stop request.
    frame->SendMessage(WM_USER + 22);
    EXPECT_FALSE(frame->IsStopRequested());
}

// A view's context menu: the main frame shows it and keeps it until the
// next one, which replaces it.
TEST_F(MonitorWindows, ATrackedMenuIsKeptUntilTheNextOne)
{
    auto* first = new CMenu;
    ASSERT_TRUE(first->LoadMenu(CMainFrame::IDR_ZOOM_MENU));
    QPointer<QMenu> firstMenu = first->GetQMenu();
    frame->SendMessage(WM_USER + 28, reinterpret_cast<WPARAM>(first), LPARAM(MAKELONG(40, 50)));
    QMenu* zoom = firstMenu->actions().first()->menu();
    ASSERT_TRUE(PumpUntil([&] { return zoom->isVisible(); }));
    EXPECT_EQ(frame->m_pTrackedMenu.get(), first);
    zoom->hide();

    auto* second = new CMenu;
    ASSERT_TRUE(second->CreatePopupMenu());
    second->AppendMenu(MF_STRING, 32829, QStringLiteral("100%"));
    frame->SendMessage(WM_USER + 29, reinterpret_cast<WPARAM>(second), LPARAM(MAKELONG(60, 70)));
    ASSERT_TRUE(PumpUntil([&] { return second->GetQMenu()->isVisible(); }));
    EXPECT_EQ(frame->m_pTrackedMenu.get(), second);
    EXPECT_TRUE(PumpUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return firstMenu.isNull();
    })) << "the previous menu is deleted";
    second->GetQMenu()->hide();
}

} // namespace
