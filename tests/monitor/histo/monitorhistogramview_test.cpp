// The state histogram over a run's testers: the bars and counts of a class
// and of a grouping, the Custom class with its "Other" grouping hidden, the
// count changes a refresh shows, the double-click that opens a grouping's
// split window, the bar menu's enabling and its tester actions, and what
// the window shows.
#include "tests/monitor/monitorwindowfixture.h"

#include "tests/common/screenshot.h"

#include "ltanalysis/chart2d.h"
#include "monitor/monitordoc.h"
#include "monitor/monitorhistogramview.h"
#include "monitor/monitorlockorder.h"
#include "monitor/monitorsplitframe.h"
#include "monitor/monitorstatemember.h"
#include "platform/win/cmdui.h"
#include "platform/win/menu.h"

#include <QChartView>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <map>
#include <set>

using namespace montest;

namespace {

// A histogram view that keeps the menus it would hand to the main window
// and notes the tester actions instead of sending them to a run.
class CRecordingHistogramView : public CMonitorHistogramView {
public:
    struct Menu {
        std::unique_ptr<CMenu> menu;
        bool loaded = false;
    };
    std::vector<Menu> menus;
    std::vector<std::pair<int, UINT>> actions; // tester id, command

    using CMonitorHistogramView::OnTesterAction;

protected:
    void HandOverMenu(std::unique_ptr<CMenu> pMenu, QPoint, bool bLoaded) override
    {
        menus.push_back(Menu{std::move(pMenu), bLoaded});
    }
    void ApplyAction(CMonitorUserData& tester, UINT nID) override { actions.emplace_back(tester.GetId(), nID); }
};

// The enabled items of a bar menu's first popup (sub-menus included).
std::set<UINT> EnabledItems(const CMenu& menu)
{
    std::set<UINT> enabled;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return enabled;
    std::function<void(QMenu*)> walk = [&](QMenu* m) {
        for (QAction* a : m->actions()) {
            if (a->menu()) {
                walk(a->menu());
                continue;
            }
            if (a->isEnabled() && !a->isSeparator())
                enabled.insert(CMenu::CommandIdOf(a));
        }
    };
    walk(popup->GetQMenu());
    return enabled;
}

constexpr UINT kSuspend = CMonitorHistogramView::ID_SUSPEND;
constexpr UINT kResume = CMonitorHistogramView::ID_RESUME;
constexpr UINT kTerminate = CMonitorHistogramView::ID_TERMINATE;
constexpr UINT kShared = CMonitorHistogramView::ID_BREAK_SHARED;
constexpr UINT kResponse = CMonitorHistogramView::ID_BREAK_RESPONSE;
constexpr UINT kDelay = CMonitorHistogramView::ID_BREAK_DELAY;
constexpr UINT kAll = CMonitorHistogramView::ID_BREAK_ALL;

void FailOnLockOrder(int heldRank, int takenRank)
{
    ADD_FAILURE() << "lock of rank " << takenRank << " taken while holding rank " << heldRank;
}

class MonitorHistogramTest : public MonitorWindowTest {
protected:
    void SetUp() override
    {
        // Every lock the views take, in the monitor's order.
        previousHandler = monitorlockorder::SetViolationHandler(&FailOnLockOrder);
        MonitorWindowTest::SetUp();
        plain = AddTemplate<CMonitorDoc, CMonitorChildFrame, CRecordingHistogramView>("State Histogram", 2054);
        split = AddTemplate<CMonitorDoc, CMonitorSplitFrame, CRecordingHistogramView>("State Histogram", 2055);
        app->m_pMonitorHistogramTemplate = plain;
        app->m_pMonitorGroupingHistogramTemplate = split;
    }

    // The Custom groupings the profile names; show_unassigned as given.
    void SetCustomGroupings(const QStringList& names, bool showUnassigned)
    {
        CHistogramDefinitions definitions;
        const std::map<QString, QVector<int>> states = {
            {"A", {1, 2}}, {"B", {5}}, {"Other", {}}, {"Waits", {8, 13}}};
        quint32 color = 0x0000FF;
        for (const QString& name : names) {
            definitions.push_back({color, name, states.count(name) ? states.at(name) : QVector<int>{}});
            color <<= 8;
        }
        ASSERT_TRUE(app->WriteCustomStateGroupings(definitions));
        app->WriteProfileInt(QStringLiteral("Monitor"), QStringLiteral("show_unassigned"), showUnassigned ? 1 : 0);
    }

    CRecordingHistogramView* OpenClass(const QString& className)
    {
        auto* f = OpenWindow(plain, className);
        if (!f)
            return nullptr;
        f->GetWidget()->resize(900, 400);
        auto* view = dynamic_cast<CRecordingHistogramView*>(f->GetActiveView());
        return Settled(view) ? view : nullptr;
    }

    // The two views of the split window of a grouping of a class: the
    // class's on top, the grouping's below.
    std::pair<CRecordingHistogramView*, CRecordingHistogramView*> OpenGrouping(const QString& key,
                                                                                const QString& className)
    {
        CFrameWnd* frame = nullptr;
        app->OpenGroupingHistogram(key, className, &frame);
        auto* f = dynamic_cast<CMonitorSplitFrame*>(frame);
        if (!f)
            return {};
        f->GetWidget()->resize(900, 600);
        auto* top = dynamic_cast<CRecordingHistogramView*>(f->GetSplitterWnd().GetPane(0, 0));
        auto* bottom = dynamic_cast<CRecordingHistogramView*>(f->GetSplitterWnd().GetPane(1, 0));
        Settled(top);
        Settled(bottom);
        return {top, bottom};
    }

    // Laid out and shown: the chart has its plot.
    static bool Settled(CMonitorHistogramView* view)
    {
        return view && PumpUntil([&] {
                   CChart2D* chart = view->GetChart();
                   return chart && chart->isVisible() && chart->PlotAreaRect().width() > 50;
               });
    }

    static std::vector<int> Values(const CMonitorHistogramView& view)
    {
        std::vector<int> v;
        for (int i = 0; i < view.GetBarCount(); ++i)
            v.push_back(view.GetBarValue(i));
        return v;
    }
    static QStringList Labels(const CMonitorHistogramView& view)
    {
        QStringList l;
        for (int i = 0; i < view.GetBarCount(); ++i)
            l << view.GetBarLabel(i);
        return l;
    }
    static QStringList CountTexts(const CMonitorHistogramView& view)
    {
        QStringList l;
        for (int i = 0; i < view.GetBarCount(); ++i)
            l << view.GetCountText(i);
        return l;
    }

    // Where the user clicks a bar: the middle of its rectangle, or just over
    // the axis for a bar of no height; in the chart drawing's coordinates.
    static QPoint BarPoint(const CMonitorHistogramView& view, int bar)
    {
        const QRectF r = view.GetBarRect(bar).value_or(QRectF());
        return r.height() >= 2 ? r.center().toPoint() : QPoint(int(r.center().x()), int(r.bottom()) - 1);
    }
    static QWidget* ChartSurface(const CMonitorHistogramView& view) { return view.GetChart()->View()->viewport(); }
    static QPoint OnSurface(const CMonitorHistogramView& view, QPoint chartPoint)
    {
        return ChartSurface(view)->mapFrom(view.GetChart(), chartPoint);
    }
    static void DoubleClickBar(const CMonitorHistogramView& view, int bar)
    {
        QTest::mouseDClick(ChartSurface(view), Qt::LeftButton, {}, OnSurface(view, BarPoint(view, bar)));
    }
    static void RightClickAt(const CMonitorHistogramView& view, QPoint chartPoint)
    {
        QTest::mousePress(ChartSurface(view), Qt::RightButton, {}, OnSurface(view, chartPoint));
        QTest::mouseRelease(ChartSurface(view), Qt::RightButton, {}, OnSurface(view, chartPoint));
    }

    void TearDown() override
    {
        MonitorWindowTest::TearDown();
        monitorlockorder::SetViolationHandler(previousHandler);
    }

    CMultiDocTemplate* plain = nullptr;
    CMultiDocTemplate* split = nullptr;
    monitorlockorder::ViolationHandler previousHandler = nullptr;
};

// The Standard class: one bar per grouping in the grouping's colour, named
// after it, with its testers counted and the count written over it.
TEST_F(MonitorHistogramTest, AClassHistogramHasABarPerGroupingWithItsCount)
{
    for (int code : {0, 0, 0, 1, 1, 5, 5, 5, 5, 16, 8, 34})
        run->AddTester(code);
    CRecordingHistogramView* view = OpenClass("Standard");
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->IsGroupingHistogram());
    EXPECT_EQ(view->GetClassName(), "Standard");
    EXPECT_EQ(view->GetClassCode(), CMonitorState::Standard);
    EXPECT_EQ(Labels(*view), QStringList({"Not Started", "Init", "Quiet", "Server", "Code", "Overhead", "GUI", "Exit"}));
    EXPECT_EQ(Values(*view), std::vector<int>({3, 2, 0, 2, 4, 0, 0, 1}));
    EXPECT_EQ(CountTexts(*view), QStringList({"3", "2", "0", "2", "4", "0", "0", "1"}));
    // 0x00BBGGRR: "Not Started" 0xFFFF00 is cyan, "Code" 0xFF0080 purple.
    EXPECT_EQ(view->GetChart()->GetDataStyle(0).color, QColor(0x00, 0xFF, 0xFF));
    EXPECT_EQ(view->GetChart()->GetDataStyle(4).color, QColor(0x80, 0x00, 0xFF));
    EXPECT_EQ(view->GetDocument()->GetTitle(), "State Histogram - Standard");
    auto* frame = dynamic_cast<CMonitorChildFrame*>(view->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetViewKey(), "Standard");
    // Counts sit over the top of the plot, each over its bar.
    CChart2D* chart = view->GetChart();
    const QRectF plot = chart->PlotAreaRect();
    for (int bar = 0; bar < view->GetBarCount(); ++bar) {
        const QRectF rect = *view->GetBarRect(bar);
        const QRect label = chart->TextAreaRect(bar);
        EXPECT_LE(label.bottom(), plot.top() + 1) << bar;
        EXPECT_NEAR(label.center().x(), rect.center().x(), 2) << bar;
    }
}

// A grouping of a class: the split window shows the class above and the
// grouping below, one bar per member state, named by the state's short name.
TEST_F(MonitorHistogramTest, AGroupingHistogramHasABarPerMemberState)
{
    for (int code : {3, 3, 13, 14, 6, 5})
        run->AddTester(code, nullptr, nullptr, QStringLiteral("GUI"));
    auto [top, bottom] = OpenGrouping("Quiet*grp", "Standard");
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    EXPECT_FALSE(top->IsGroupingHistogram());
    EXPECT_EQ(top->GetBarCount(), 8);
    EXPECT_TRUE(bottom->IsGroupingHistogram());
    EXPECT_EQ(bottom->GetClassName(), "Standard");
    CMonitorStateGroupData* quiet = app->FindStateGrouping("Quiet", CMonitorState::Standard);
    ASSERT_NE(quiet, nullptr);
    QStringList names;
    for (CMonitorStateMember* m : quiet->GetMemberStates())
        names << m->GetName();
    EXPECT_EQ(Labels(*bottom), names);
    // 3, 6, 11, 12, 13, 14, 31, 44
    EXPECT_EQ(Values(*bottom), std::vector<int>({2, 1, 0, 0, 1, 1, 0, 0}));
    EXPECT_EQ(bottom->GetTesterType(), "GUI");
    EXPECT_EQ(bottom->GetChart()->GetDataStyle(0).color, QColor(0xFF, 0xFF, 0x00)); // 0x00FFFF
    EXPECT_EQ(bottom->GetDocument()->GetTitle(), "State Histogram - Standard:Quiet");
    EXPECT_EQ(dynamic_cast<CMonitorChildFrame*>(bottom->GetParentFrame())->GetViewKey(), "Standard");
    // A grouping that does not exist has no bars.
    auto [top2, none] = OpenGrouping("Nowhere*grp", "Standard");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetBarCount(), 0);
}

// The Custom class and its "Other" grouping: hidden, and without a name,
// while show_unassigned is off; shown otherwise; a class without it shows
// every bar.
TEST_F(MonitorHistogramTest, TheCustomClassHidesOtherWhileUnassignedStatesAreNotShown)
{
    struct Case {
        QStringList groupings;
        bool show;
        QStringList labels;
        std::vector<bool> hidden;
    } cases[] = {
        {{"A", "B", "Other"}, false, {"A", "B", ""}, {false, false, true}},
        {{"A", "B", "Other"}, true, {"A", "B", "Other"}, {false, false, false}},
        {{"A", "B"}, false, {"A", "B"}, {false, false}},
    };
    for (int code : {1, 2, 5, 7, 7, 9})
        run->AddTester(code);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groupings.join(',').toStdString() + (c.show ? " shown" : " hidden"));
        // Fresh groupings from the profile.
        app->ReplaceStateGroupings({});
        SetCustomGroupings(c.groupings, c.show);
        CRecordingHistogramView* view = OpenClass("Custom");
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetBarCount(), int(c.groupings.size()));
        EXPECT_EQ(int(view->GetChart()->Data().size()), int(c.groupings.size())) << "one set per grouping";
        EXPECT_EQ(Labels(*view), c.labels);
        EXPECT_EQ(view->GetChart()->PointLabels(), c.labels);
        for (int bar = 0; bar < view->GetBarCount(); ++bar) {
            EXPECT_EQ(view->IsBarHidden(bar), c.hidden[size_t(bar)]) << bar;
            EXPECT_EQ(view->GetBarRect(bar).has_value(), !c.hidden[size_t(bar)]) << bar;
        }
        // A: 1, 2; B: 5; Other: what is left (7, 7, 9).
        EXPECT_EQ(view->GetBarValue(0), 2);
        EXPECT_EQ(view->GetBarValue(1), 1);
        if (c.groupings.size() == 3) {
            EXPECT_EQ(view->GetBarValue(2), c.show ? 3 : -1);
        }
        view->GetDocument()->OnCloseDocument();
    }
}

// The histogram of "Other" while it is hidden shows the whole Custom class,
// with one bar per grouping.
TEST_F(MonitorHistogramTest, TheHiddenOtherGroupingIsShownAsItsWholeClass)
{
    SetCustomGroupings({"A", "B", "Other"}, false);
    run->AddTester(1);
    auto [top, bottom] = OpenGrouping("Other*grp", "Custom");
    ASSERT_NE(bottom, nullptr);
    EXPECT_FALSE(bottom->IsGroupingHistogram());
    EXPECT_EQ(bottom->GetViewKey(), "Custom");
    EXPECT_EQ(bottom->GetBarCount(), 3);
    EXPECT_EQ(Labels(*bottom), QStringList({"A", "B", ""}));
}

// A refresh counts the testers afresh: heights and counts change, the bars
// stay.
TEST_F(MonitorHistogramTest, ARefreshShowsTheTestersAsTheyStandNow)
{
    std::vector<CMonitorUserData*> testers;
    for (int code : {0, 0, 0, 5})
        testers.push_back(run->AddTester(code));
    CRecordingHistogramView* view = OpenClass("Standard");
    ASSERT_NE(view, nullptr);
    auto [top, grouping] = OpenGrouping("Server*grp", "Standard");
    ASSERT_NE(grouping, nullptr);
    ASSERT_EQ(Values(*view), std::vector<int>({3, 0, 0, 0, 1, 0, 0, 0}));
    MonitorRun::SetState(testers[0], 8);
    MonitorRun::SetState(testers[1], 8);
    MonitorRun::SetState(testers[3], 16);
    for (CMonitorHistogramView* v : {static_cast<CMonitorHistogramView*>(view), static_cast<CMonitorHistogramView*>(grouping)})
        ::PostMessage(v->GetSafeHwnd(), CMonitorHistogramView::kMsgRefresh, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return view->GetBarValue(3) == 2; }));
    EXPECT_EQ(Values(*view), std::vector<int>({1, 0, 0, 2, 0, 0, 0, 1}));
    EXPECT_EQ(CountTexts(*view), QStringList({"1", "0", "0", "2", "0", "0", "0", "1"}));
    EXPECT_EQ(view->GetBarCount(), 8);
    // "Server": 8 first among its members.
    EXPECT_TRUE(PumpUntil([&] { return grouping->GetBarValue(0) == 2; }));
    EXPECT_EQ(grouping->GetCountText(0), "2");
    // The tallest bar reaches higher than a bar of one.
    EXPECT_GT(view->GetBarRect(3)->height(), view->GetBarRect(0)->height());
}

// A double-click on a bar of a class histogram (one of no testers too)
// opens that grouping's split window and closes the class window; one
// elsewhere in a split window's class histogram resets the split window.
TEST_F(MonitorHistogramTest, DoubleClickingABarOpensItsGroupingAndClosesTheClassWindow)
{
    SetCustomGroupings({"A", "B", "Other"}, false);
    run->AddTester(1);
    CRecordingHistogramView* view = OpenClass("Custom");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetBarValue(1), 0);
    QPointer<QWidget> classWindow = view->GetParentFrame()->GetWidget();
    DoubleClickBar(*view, 1);
    ASSERT_TRUE(PumpUntil([&] { return split->GetDocuments().size() == 1 && !classWindow; }));
    CDocument* doc = split->GetDocuments().front();
    EXPECT_EQ(doc->GetTitle(), "State Histogram - Custom:B");
    EXPECT_TRUE(plain->GetDocuments().empty());

    // In the split window: a double-click beside the bars of the class
    // histogram puts the plain class window back.
    auto* top = dynamic_cast<CRecordingHistogramView*>(doc->GetViews().front());
    ASSERT_TRUE(Settled(top));
    QPointer<QWidget> splitWindow = top->GetParentFrame()->GetWidget();
    const QRectF plot = top->GetChart()->PlotAreaRect();
    const QRectF first = *top->GetBarRect(0);
    const QPoint beside(int((first.right() + top->GetBarRect(1)->left()) / 2), int(plot.top()) + 5);
    ASSERT_EQ(top->PickBar(beside), -1);
    QTest::mouseDClick(ChartSurface(*top), Qt::LeftButton, {}, OnSurface(*top, beside));
    EXPECT_TRUE(PumpUntil([&] { return !splitWindow && plain->GetDocuments().size() == 1; }));
    EXPECT_TRUE(split->GetDocuments().empty());
}

// The bar menu of a class histogram: enabled by what the grouping's testers
// do (Standard's "Quiet": 3, 6, 11, 12, 13, 14, 31, 44; "Server" holds 8;
// "Init" holds only initialising testers).
TEST_F(MonitorHistogramTest, TheClassBarMenuFollowsTheGroupingsTesters)
{
    struct Case {
        const char* name;
        std::vector<int> codes;
        QString type;
        int bar;
        std::set<UINT> enabled;
    } cases[] = {
        {"active, in a delay", {3, 3}, "HTTP", 2, {kSuspend, kTerminate, kDelay}},
        {"two kinds of wait", {3, 13}, "HTTP", 2, {kSuspend, kTerminate, kDelay, kShared, kAll}},
        {"waiting for a response", {8}, "HTTP", 3, {kSuspend, kTerminate, kResponse}},
        {"GUI testers", {3, 13}, "GUI", 2, {kTerminate}},
        {"only initialising", {1, 1}, "HTTP", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->RetireMonitorRecords();
        for (int code : c.codes)
            run->AddTester(code, nullptr, nullptr, c.type);
        CRecordingHistogramView* view = OpenClass("Standard");
        ASSERT_NE(view, nullptr);
        ::SendMessage(view->GetSafeHwnd(), CMonitorHistogramView::kMsgRefresh, 0, 0);
        RightClickAt(*view, BarPoint(*view, c.bar));
        ASSERT_TRUE(PumpUntil([&] { return view->menus.size() == 1; }));
        EXPECT_TRUE(view->menus[0].loaded);
        EXPECT_EQ(EnabledItems(*view->menus[0].menu), c.enabled);
        EXPECT_EQ(view->GetClickedBar(), c.bar);
        EXPECT_EQ(view->GetClickedLabel(), view->GetBarLabel(c.bar));
        EXPECT_EQ(CMonitorHistogramView::GetMenuPoint(),
                  view->GetChart()->mapToGlobal(BarPoint(*view, c.bar)));
        view->GetDocument()->OnCloseDocument();
    }
}

// The bar menu of a grouping histogram: by the state of the bar.
TEST_F(MonitorHistogramTest, TheGroupingBarMenuFollowsTheBarsState)
{
    struct Case {
        int code;
        QString grouping;
        QString type;
        std::set<UINT> enabled;
    } cases[] = {
        {3, "Quiet", "HTTP", {kSuspend, kTerminate, kDelay}},
        {13, "Quiet", "HTTP", {kSuspend, kTerminate, kShared}},
        {14, "Quiet", "HTTP", {kResume, kTerminate}},
        {8, "Server", "HTTP", {kSuspend, kTerminate, kResponse}},
        {16, "Exit", "HTTP", {}},
        {0, "Not Started", "HTTP", {}},
        {13, "Quiet", "GUI", {kTerminate}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SCOPED_TRACE(c.type.toStdString());
        app->RetireMonitorRecords();
        run->AddTester(c.code, nullptr, nullptr, c.type);
        auto [top, view] = OpenGrouping(c.grouping + "*grp", "Standard");
        ASSERT_NE(view, nullptr);
        ::SendMessage(view->GetSafeHwnd(), CMonitorHistogramView::kMsgRefresh, 0, 0);
        int bar = -1;
        for (int b = 0; b < view->GetBarCount(); ++b)
            if (view->GetBarValue(b) == 1)
                bar = b;
        ASSERT_GE(bar, 0);
        RightClickAt(*view, BarPoint(*view, bar));
        ASSERT_TRUE(PumpUntil([&] { return view->menus.size() == 1; }));
        EXPECT_EQ(EnabledItems(*view->menus[0].menu), c.enabled);
        view->GetDocument()->OnCloseDocument();
    }
}

// No bar menu for a bar without testers or beside the bars; in a split
// window's class histogram a click beside the bars offers Reset.
TEST_F(MonitorHistogramTest, ABarWithoutTestersHasNoMenuAndTheSplitClassOffersReset)
{
    run->AddTester(5);
    CRecordingHistogramView* view = OpenClass("Standard");
    ASSERT_NE(view, nullptr);
    RightClickAt(*view, BarPoint(*view, 0)); // "Not Started": no testers
    const QRectF plot = view->GetChart()->PlotAreaRect();
    const QPoint beside(int((view->GetBarRect(0)->right() + view->GetBarRect(1)->left()) / 2), int(plot.top()) + 5);
    RightClickAt(*view, beside);
    QTest::qWait(50);
    EXPECT_TRUE(view->menus.empty());

    auto [top, bottom] = OpenGrouping("Code*grp", "Standard");
    ASSERT_NE(top, nullptr);
    RightClickAt(*top, beside);
    ASSERT_TRUE(PumpUntil([&] { return top->menus.size() == 1; }));
    EXPECT_FALSE(top->menus[0].loaded);
    ASSERT_EQ(top->menus[0].menu->GetMenuItemCount(), 1);
    EXPECT_EQ(top->menus[0].menu->GetMenuItemID(0), CMonitorHistogramView::ID_RESET);
    EXPECT_EQ(top->menus[0].menu->GetMenuString(0, MF_BYPOSITION), "R&eset");
    // Beside the bars of a grouping histogram: nothing.
    RightClickAt(*bottom, QPoint(int(bottom->GetChart()->PlotAreaRect().right()) - 2, int(plot.top()) + 5));
    QTest::qWait(50);
    EXPECT_TRUE(bottom->menus.empty());
    // Reset is for split windows only.
    auto resetEnabled = [](CView* v) {
        CCmdUI ui;
        ui.m_nID = CMonitorHistogramView::ID_RESET;
        ui.m_bEnabled = FALSE;
        ui.DoUpdate(v, TRUE);
        return ui.m_bHandled && ui.m_bEnabled;
    };
    EXPECT_FALSE(resetEnabled(view));
    EXPECT_TRUE(resetEnabled(top));
}

// The bar menu's commands act on the testers of the clicked bar; in a split
// window, a command that reaches the other pane's view is handed on to the
// view that was clicked.
TEST_F(MonitorHistogramTest, TesterActionsReachTheTestersOfTheClickedBar)
{
    for (int code : {5, 5, 8, 0})
        run->AddTester(code);
    CRecordingHistogramView* view = OpenClass("Standard");
    ASSERT_NE(view, nullptr);
    RightClickAt(*view, BarPoint(*view, 4)); // "Code": testers 0 and 1
    ASSERT_TRUE(PumpUntil([&] { return view->menus.size() == 1; }));
    ::SendMessage(view->GetParentFrame()->GetSafeHwnd(), WM_COMMAND, CMonitorHistogramView::ID_TERMINATE, 0);
    EXPECT_EQ(view->actions, (std::vector<std::pair<int, UINT>>{{0, kTerminate}, {1, kTerminate}}));

    auto [top, bottom] = OpenGrouping("Server*grp", "Standard");
    ASSERT_NE(bottom, nullptr);
    ::SendMessage(bottom->GetSafeHwnd(), CMonitorHistogramView::kMsgRefresh, 0, 0);
    RightClickAt(*bottom, BarPoint(*bottom, 0)); // state 8: tester 2
    ASSERT_TRUE(PumpUntil([&] { return bottom->menus.size() == 1; }));
    // The command reaches the top pane's view, which hands it on.
    top->OnTesterAction(kResponse);
    EXPECT_TRUE(top->actions.empty());
    EXPECT_EQ(bottom->actions, (std::vector<std::pair<int, UINT>>{{2, kResponse}}));
    // And the other way round: the class's bar was clicked, the grouping's
    // view gets the command and hands it on.
    bottom->actions.clear();
    RightClickAt(*top, BarPoint(*top, 4)); // "Code": testers 0 and 1
    ASSERT_TRUE(PumpUntil([&] { return top->menus.size() == 1; }));
    bottom->OnTesterAction(kSuspend);
    EXPECT_TRUE(bottom->actions.empty());
    EXPECT_EQ(top->actions, (std::vector<std::pair<int, UINT>>{{0, kSuspend}, {1, kSuspend}}));
}

// A chart of many bars needs 67 pixels a bar: a narrower window scrolls.
TEST_F(MonitorHistogramTest, ManyBarsMakeTheChartWiderThanANarrowWindow)
{
    QStringList names;
    for (int i = 0; i < 12; ++i)
        names << QStringLiteral("G%1").arg(i);
    SetCustomGroupings(names, true);
    CRecordingHistogramView* view = OpenClass("Custom");
    ASSERT_NE(view, nullptr);
    view->GetParentFrame()->GetWidget()->resize(500, 300);
    EXPECT_TRUE(PumpUntil([&] { return view->GetChart()->width() == 804; }));
    EXPECT_EQ(view->GetTotalSize(), QSize(804, 115));
    EXPECT_TRUE(PumpUntil([&] { return view->GetScrollArea()->horizontalScrollBar()->maximum() > 0; }));
}

// What the window shows: each bar in its grouping's colour at its place,
// the hidden "Other" grouping's place empty, and the counts over the plot.
TEST_F(MonitorHistogramTest, TheWindowShowsColouredBarsAndTheirCounts)
{
    SetCustomGroupings({"A", "B", "Other"}, false);
    for (int code : {1, 1, 2, 5, 9, 9, 9})
        run->AddTester(code);
    CRecordingHistogramView* view = OpenClass("Custom");
    ASSERT_NE(view, nullptr);
    QTest::qWait(100);
    const QImage shot = view->GetWidget()->grab().toImage();
    shot.save(dir.filePath("histogram.png"));
    ASSERT_FALSE(shot.isNull());
    auto colourAt = [&](QPointF chartPoint) {
        const QPoint global = view->GetChart()->mapToGlobal(chartPoint.toPoint());
        return QColor(shot.pixel(view->GetWidget()->mapFromGlobal(global)));
    };
    const QColor a = view->GetChart()->GetDataStyle(0).color;
    const QColor b = view->GetChart()->GetDataStyle(1).color;
    const QColor other = view->GetChart()->GetDataStyle(2).color;
    EXPECT_EQ(colourAt(view->GetBarRect(0)->center()), a);
    EXPECT_EQ(colourAt(view->GetBarRect(1)->center()), b);
    // Where "Other"'s bar would stand (3 testers: as tall as A's) nothing
    // of its colour is drawn.
    const QRectF plot = view->GetChart()->PlotAreaRect();
    const double otherX = 2 * view->GetBarRect(1)->center().x() - view->GetBarRect(0)->center().x();
    for (double y = plot.bottom() - 3; y > plot.top(); y -= 4)
        ASSERT_NE(colourAt(QPointF(otherX, y)), other) << y;
    // The counts over the plot have ink.
    for (int bar : {0, 1}) {
        const QRect label = view->GetChart()->TextAreaRect(bar);
        ASSERT_FALSE(label.isEmpty()) << bar;
        const QRect inShot(view->GetWidget()->mapFromGlobal(view->GetChart()->mapToGlobal(label.topLeft())),
                           label.size());
        EXPECT_GT(InkPixels(shot.copy(inShot)), 5) << bar;
    }
    EXPECT_EQ(CountTexts(*view).mid(0, 2), QStringList({"3", "1"}));
}

} // namespace
