// The computers grid, opened as the monitor opens it and driven with the
// mouse: its fixed three-row layout, the columns that switch with the run
// phase, the text cells refreshed on WM_USER+19 and the resource cells on
// WM_USER+32, the context menu of a resource cell, the graph commands in a
// plain and in a split computers window, zoom and Reset.
#include "tests/monitor/monitorwindowfixture.h"

#include "monitor/monitorcomputerview.h"
#include "monitor/monitordoc.h"
#include "monitor/monitorgroupdata.h"
#include "monitor/monitorpollingthread.h"
#include "monitor/monitorsplitframe.h"
#include "platform/win/cmdui.h"
#include "platform/win/menu.h"
#include "platform/win/windowplacement.h"
#include "tests/common/screenshot.h"

#include <QAction>
#include <QMenu>
#include <QTableView>
#include <QTest>

#include <optional>

using namespace montest;

namespace {

// The computers view with what it hands to others recorded: the menus it
// would post, the graph toggles it asks for, a scripted colour dialog.
class CRecordingComputerView : public CMonitorComputerView {
public:
    std::vector<std::unique_ptr<CMenu>> menus;
    std::vector<QPoint> toggles; // (row, column)
    std::optional<QColor> colourAnswer;

    // The ids of the last posted menu, in order.
    std::vector<UINT> LastMenu() const
    {
        std::vector<UINT> ids;
        if (menus.empty() || !menus.back())
            return ids;
        for (QAction* a : menus.back()->GetQMenu()->actions())
            ids.push_back(CMenu::CommandIdOf(a));
        return ids;
    }
    QStringList LastMenuTexts() const
    {
        QStringList texts;
        if (!menus.empty() && menus.back())
            for (QAction* a : menus.back()->GetQMenu()->actions())
                texts << a->text();
        return texts;
    }
    using CMonitorComputerView::SplitFrame;

protected:
    void HandOverMenu(std::unique_ptr<CMenu> pMenu, QPoint) override { menus.push_back(std::move(pMenu)); }
    int ToggleComputerGraph(int row, int col) override
    {
        toggles.emplace_back(row, col);
        return CMonitorComputerView::ToggleComputerGraph(row, col);
    }
    BOOL AskCellColour(QColor& colour) override
    {
        if (!colourAnswer)
            return FALSE;
        colour = *colourAnswer;
        return TRUE;
    }
};

class MonitorComputerViewTest : public MonitorWindowTest {
protected:
    void SetUp() override
    {
        MonitorWindowTest::SetUp();
        plainTemplate = AddTemplate<CMonitorDoc, CMonitorChildFrame, CRecordingComputerView>(
            "Computers", CZandorApp::IDR_MONITOR_COMPUTERS);
        splitTemplate = AddTemplate<CMonitorDoc, CMonitorSplitComputerFrame, CRecordingComputerView>(
            "Computers", CZandorApp::IDR_MONITOR_SPLIT_COMPUTERS);
        // The application's openers use these templates.
        app->m_pMonitorComputerTemplate = plainTemplate;
        app->m_pMonitorSplitComputerTemplate = splitTemplate;
        app->m_nRunPhase = 1;
    }

    // Opens a plain computers window through the application's opener.
    CRecordingComputerView* Open()
    {
        if (!app->OpenComputerWindow(FALSE))
            return nullptr;
        return ViewOf(plainTemplate);
    }
    // A split computers window opened for cell (3, column) of a run with
    // one computer that has one sample.
    CRecordingComputerView* OpenSplitWithOneComputer(int column)
    {
        AddSample(AddComputer("Local computer", 2, "Running"), 0);
        app->m_nGraphRow = 3;
        app->m_nGraphColumn = column;
        app->SetPendingViewKey("Computer");
        if (!splitTemplate->OpenDocumentFile(QString(), TRUE))
            return nullptr;
        return ViewOf(splitTemplate);
    }
    static CRecordingComputerView* ViewOf(CDocTemplate* t)
    {
        const auto& docs = t->GetDocuments();
        return docs.empty() ? nullptr : dynamic_cast<CRecordingComputerView*>(docs.back()->GetFirstView());
    }

    // A computer record with tester count and status.
    CMonitorGroupData* AddComputer(const QString& name, quint16 testers, const QString& status = {})
    {
        CMonitorGroupData* c = run->AddGroup(name, "Computer", testers);
        c->SetStatusText(status);
        return c;
    }
    // One sample: resource n (1 to 14) has value base + n; those in
    // `missing` had no value.
    static void AddSample(CMonitorGroupData* c, quint32 base, std::initializer_list<int> missing = {})
    {
        c->ChangeSamples([&](CMonitorResourceSamples& s) {
            s.systemCpu.push_back(quint16(base + 1));
            s.userCpu.push_back(quint16(base + 2));
            s.totalCpu.push_back(quint16(base + 3));
            s.queueLength.push_back(base + 4);
            s.pagesInput.push_back(base + 5);
            s.pagesOutput.push_back(base + 6);
            s.memoryUsed.push_back(quint16(base + 7));
            for (quint32 d = 0; d < 4; ++d)
                s.diskTransfers[d].push_back(base + 8 + d);
            s.diskUsed.push_back(quint16(base + 12));
            s.networkDelay.push_back(base + 13);
            s.serviceTime.push_back(base + 14);
            s.sampleTimes.push_back(quint32(s.sampleTimes.size() * 5));
            quint16 bits = 0;
            for (int n : missing)
                bits = quint16(bits | (1u << (n - 1)));
            s.unmeasured.push_back(bits);
        });
    }

    // A press of a mouse button on a grid cell, on the header part for
    // header rows and on the table otherwise.
    static void ClickCell(CMonitorComputerView* view, ROWCOL row, ROWCOL col, Qt::MouseButton button)
    {
        const QRect cell = view->CellRect(row, col);
        ASSERT_TRUE(cell.isValid()) << row << "," << col;
        QWidget* target = row < ROWCOL(view->GetHeaderRowCount()) ? view->GetHeaderWidget() : view->GetTable()->viewport();
        const QPoint at = target->mapFrom(view->GetWidget(), cell.center());
        QTest::mouseClick(target, button, {}, at);
    }

    static QStringList Row(CMonitorComputerView* view, ROWCOL row, ROWCOL first, ROWCOL last)
    {
        QStringList texts;
        for (ROWCOL col = first; col <= last; ++col)
            texts << view->GetValueRowCol(row, col);
        return texts;
    }

    static bool Enabled(CMonitorComputerView* view, UINT id)
    {
        CCmdUI ui;
        ui.m_nID = id;
        ui.m_bEnabled = FALSE;
        ui.DoUpdate(view, TRUE);
        return ui.m_bEnabled != FALSE;
    }

    CMultiDocTemplate* plainTemplate = nullptr;
    CMultiDocTemplate* splitTemplate = nullptr;
};

} // namespace

TEST_F(MonitorComputerViewTest, LaysOutThreeHeaderRowsAndOneRowPerComputer)
{
    CMonitorGroupData* local = AddComputer("Local computer", 3, "Running");
    local->m_startTime = 10;
    app->SetRunClock(55);
    AddComputer("load-1", 2)->m_serverFlag = 1;
    AddComputer("load-2", 0);
    run->AddGroup("Browsers", "Suite", 3); // not a computer
    AddSample(local, 20, {10, 11});

    CRecordingComputerView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument()->GetTitle(), "Computer View");
    EXPECT_EQ(dynamic_cast<CMonitorChildFrame*>(view->GetParentFrame())->GetViewKey(), "Computer View");
    EXPECT_EQ(view->GetRowCount(), 5u) << "three computers on rows 3 to 5";
    EXPECT_EQ(view->GetColCount(), 19u);
    EXPECT_EQ(view->GetHeaderRowCount(), 3);
    EXPECT_TRUE(view->IsReadOnly());

    // Header cells and what they cover.
    const struct {
        ROWCOL row, col;
        const char* text;
        CGXRange covers;
    } headers[] = {
        {0, 0, "Name", CGXRange(0, 0, 2, 0)},
        {0, 1, "Computer Type", CGXRange(0, 1, 2, 1)},
        {0, 2, "State", CGXRange(0, 2, 2, 2)},
        {0, 3, "Time", CGXRange(0, 3, 2, 3)},
        {0, 4, "Virtual Testers", CGXRange(0, 4, 2, 4)},
        {0, 5, "Resources Used", CGXRange(0, 5, 0, 16)},
        {1, 5, "CPU", CGXRange(1, 5, 1, 8)},
        {2, 5, "System", CGXRange(2, 5)},
        {2, 8, "Queue Length", CGXRange(2, 8)},
        {1, 9, "Memory", CGXRange(1, 9, 1, 11)},
        {2, 10, "Pages Output/Sec.", CGXRange(2, 10)},
        {2, 11, "% Used", CGXRange(2, 11)},
        {1, 12, "Disk Transfers/Sec.", CGXRange(1, 12, 1, 15)},
        {2, 15, "Disk 4", CGXRange(2, 15)},
        {1, 16, "% Disk Used", CGXRange(1, 16, 2, 16)},
        {0, 17, "Network", CGXRange(0, 17, 0, 18)},
        {1, 17, "Delay (ms)", CGXRange(1, 17, 2, 17)},
        {1, 18, "Service Time (ms)", CGXRange(1, 18, 2, 18)},
        {0, 19, "Progress", CGXRange(0, 19, 2, 19)},
    };
    for (const auto& h : headers) {
        EXPECT_EQ(view->GetValueRowCol(h.row, h.col), QLatin1String(h.text)) << h.row << "," << h.col;
        const CGXRange got = view->Model().CoveringRange(h.row, h.col);
        EXPECT_TRUE(got.top == h.covers.top && got.left == h.covers.left && got.bottom == h.covers.bottom &&
                    got.right == h.covers.right)
            << h.text;
    }
    // Widths at zoom 100 (before any fitting widened them).
    EXPECT_GE(view->GetColWidth(CMonitorComputerView::ColName), 120);
    EXPECT_GE(view->GetColWidth(CMonitorComputerView::ColTesters), 100);

    // The rows in list order; phase 1: the resources, no progress.
    EXPECT_EQ(Row(view, 3, 0, 4), (QStringList{"Local computer", "Local computer", "Running", "00:00:45", "3"}));
    EXPECT_EQ(Row(view, 4, 0, 4), (QStringList{"load-1", "Server", "", "00:00:55", "2"}));
    EXPECT_EQ(view->GetValueRowCol(5, 1), "Agent");
    EXPECT_EQ(Row(view, 3, 5, 18), (QStringList{"21", "22", "23", "24", "25", "26", "27", "28", "29", "N/A", "N/A",
                                               "32", "33", "34"}));
    EXPECT_EQ(view->GetValueRowCol(4, 5), "N/A") << "a computer without samples";
    EXPECT_EQ(view->GetValueRowCol(3, 19), "");
    // Data cells centred on white, the header rows not.
    const CGXCellStyle data = view->GetStyleRowCol(3, 7);
    EXPECT_EQ(data.interior, QColor(Qt::white));
    EXPECT_EQ(data.horzAlign, Qt::AlignHCenter);
    EXPECT_EQ(data.fontSize, 10);
    // The view's thread started and ended by itself.
    EXPECT_NE(view->GetThreadId(), 0u);
    EXPECT_TRUE(PumpUntil([] { return CMonitorPollingThread::LiveThreads() == 0; }));
}

TEST_F(MonitorComputerViewTest, ColumnsSwitchWithTheRunPhaseAtOpeningAndOnRefresh)
{
    AddComputer("Local computer", 1, "Initializing");
    const struct {
        int phase;
        bool resources;
    } phases[] = {{0, false}, {1, true}, {2, false}, {3, false}, {4, true}, {5, true}};
    for (const auto& p : phases) {
        app->m_nRunPhase = qint16(p.phase);
        CRecordingComputerView* view = Open();
        ASSERT_NE(view, nullptr) << p.phase;
        for (ROWCOL col = 0; col <= 4; ++col)
            EXPECT_FALSE(view->IsColHidden(col)) << p.phase << " " << col;
        for (ROWCOL col = 5; col <= 18; ++col)
            EXPECT_EQ(view->IsColHidden(col), !p.resources) << p.phase << " " << col;
        EXPECT_EQ(view->IsColHidden(19), p.resources) << p.phase;
        EXPECT_EQ(view->GetValueRowCol(3, 19), p.resources ? "" : "Initializing") << p.phase;

        // The next refresh follows a new phase: from the resources to the
        // progress and back.
        app->m_nRunPhase = qint16(p.resources ? 2 : 1);
        ::SendMessage(view->GetSafeHwnd(), CMonitorGridView::kMsgRefresh, 0, 0);
        EXPECT_EQ(view->IsColHidden(19), !p.resources) << p.phase;
        EXPECT_EQ(view->IsColHidden(7), p.resources) << p.phase;
        plainTemplate->CloseAllDocuments(FALSE);
    }
}

TEST_F(MonitorComputerViewTest, TextCellsFollowTheRefreshAndResourceCellsTheResourceTick)
{
    CMonitorGroupData* local = AddComputer("Local computer", 2, "Starting");
    AddSample(local, 0);
    CRecordingComputerView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetValueRowCol(3, 7), "3");

    // A later computer is not shown (rows are fixed); the state and time
    // change on the refresh, not the resources.
    AddComputer("late", 1, "Running");
    local->SetStatusText("Running");
    app->SetRunClock(3725);
    AddSample(local, 40);
    ::PostMessage(view->GetSafeHwnd(), CMonitorGridView::kMsgRefresh, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return view->GetValueRowCol(3, 2) == "Running"; }));
    EXPECT_EQ(view->GetValueRowCol(3, 3), "01:02:05");
    EXPECT_EQ(view->GetRowCount(), 3u);
    EXPECT_EQ(view->GetValueRowCol(3, 7), "3") << "the resources wait for their tick";

    // The resource tick rewrites the fourteen resource cells only.
    local->SetStatusText("Stopping");
    ::PostMessage(view->GetSafeHwnd(), CMonitorComputerView::kMsgResourceTick, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return view->GetValueRowCol(3, 7) == "43"; }));
    EXPECT_EQ(Row(view, 3, 5, 18), (QStringList{"41", "42", "43", "44", "45", "46", "47", "48", "49", "50", "51",
                                               "52", "53", "54"}));
    EXPECT_EQ(view->GetValueRowCol(3, 2), "Running") << "the state waits for the refresh";
    EXPECT_FALSE(view->GetDocument()->IsModified());
}

TEST_F(MonitorComputerViewTest, ResourceTextsComeFromTheLatestSample)
{
    CMonitorGroupData c;
    c.m_recordType = "Computer";
    for (int n = 1; n <= 14; ++n)
        EXPECT_EQ(CMonitorComputerView::ResourceText(c, n), "N/A") << n;
    AddSample(&c, 100, {3, 9, 14});
    AddSample(&c, 200, {9});
    for (int n = 1; n <= 14; ++n)
        EXPECT_EQ(CMonitorComputerView::ResourceText(c, n), n == 9 ? QString("N/A") : QString::number(200 + n)) << n;
    // A record filled without the total: system and user time together.
    CMonitorGroupData bare;
    bare.ChangeSamples([](CMonitorResourceSamples& s) {
        s.systemCpu = {3, 4};
        s.userCpu = {10, 20};
    });
    EXPECT_EQ(bare.GetCpuTotalText(), "24");
    EXPECT_EQ(CMonitorComputerView::ColumnOfResource(1), 5);
    EXPECT_EQ(CMonitorComputerView::ColumnOfResource(14), 18);
    EXPECT_EQ(CMonitorComputerView::ResourceOfColumn(4), 0);
    EXPECT_EQ(CMonitorComputerView::ResourceOfColumn(19), 0);
}

TEST_F(MonitorComputerViewTest, RightClickOffersAddToGraphOnlyOnAMeasuredResourceCell)
{
    CMonitorGroupData* local = AddComputer("Local computer", 2, "Running");
    AddComputer("agent", 1, "Running"); // no samples: "N/A"
    AddSample(local, 0, {10});
    CRecordingComputerView* view = Open();
    ASSERT_NE(view, nullptr);
    view->GetParentFrame()->GetWidget()->resize(900, 300);
    QApplication::processEvents();

    const struct {
        ROWCOL row, col;
        bool menu;
        const char* why;
    } clicks[] = {
        {3, 7, true, "a resource with a value"},
        {3, 14, false, "a counter without a value"},
        {4, 7, false, "a computer without samples"},
        {3, 2, false, "the state column"},
        {3, 0, false, "the name column"},
        {2, 7, false, "a header row"},
    };
    for (const auto& c : clicks) {
        view->menus.clear();
        view->SetContextCell(0, 0);
        // Far columns first come into sight.
        view->GetTable()->scrollTo(view->GetTable()->model()->index(int(c.row), int(c.col)));
        ClickCell(view, c.row, c.col, Qt::RightButton);
        EXPECT_EQ(view->menus.size(), c.menu ? 1u : 0u) << c.why;
        if (c.menu) {
            EXPECT_EQ(view->LastMenu(), std::vector<UINT>{CMonitorComputerView::ID_ADD_TO_GRAPH}) << c.why;
            EXPECT_EQ(view->LastMenuTexts(), QStringList{"Add to Graph"});
            EXPECT_EQ(view->GetContextRow(), c.row);
            EXPECT_EQ(view->GetContextCol(), c.col);
        } else {
            EXPECT_EQ(view->GetContextRow(), 0u) << c.why;
        }
    }
}

TEST_F(MonitorComputerViewTest, AddToGraphOpensTheSplitWindowOnThatCellAndClosesThePlainOne)
{
    CMonitorGroupData* local = AddComputer("Local computer", 2, "Running");
    AddComputer("agent", 1, "Running");
    AddSample(local, 0);
    CRecordingComputerView* plain = Open();
    ASSERT_NE(plain, nullptr);
    QPointer<QWidget> plainFrame = plain->GetParentFrame()->GetWidget();
    ClickCell(plain, 3, 6, Qt::RightButton);
    ASSERT_EQ(plain->LastMenu(), std::vector<UINT>{CMonitorComputerView::ID_ADD_TO_GRAPH});

    // The command as the main window's menu sends it.
    frame->SendMessage(WM_COMMAND, CMonitorComputerView::ID_ADD_TO_GRAPH, 0);
    EXPECT_EQ(plain->toggles, std::vector<QPoint>{QPoint(3, 6)});
    ASSERT_EQ(splitTemplate->GetDocuments().size(), 1u);
    EXPECT_TRUE(PumpUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !plainFrame && plainTemplate->GetDocuments().empty();
    })) << "the plain window gives way";

    // The top pane of the split window: the same grid, the cell in red,
    // the frame told of its grid.
    CRecordingComputerView* top = ViewOf(splitTemplate);
    ASSERT_NE(top, nullptr);
    CMonitorSplitComputerFrame* split = top->SplitFrame();
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->m_pComputersView, top);
    EXPECT_EQ(split->GetViewKey(), "Computer View");
    EXPECT_EQ(top->GetStyleRowCol(3, 6).interior, QColor(255, 0, 0));
    EXPECT_EQ(top->GetStyleRowCol(3, 7).interior, QColor(Qt::white));
    EXPECT_EQ(top->GetRowCount(), 4u);
    // Fitted around the grid, the split window leaves the graph below as
    // much height as the grid takes, within the client area.
    const int height = split->GetWidget()->height();
    EXPECT_GE(height, 2 * top->GetZoomedHeight());
    EXPECT_LE(height, MdiArea()->viewport()->height());
}

TEST_F(MonitorComputerViewTest, GraphCommandsOfAGraphedCellInTheSplitWindow)
{
    CRecordingComputerView* view = OpenSplitWithOneComputer(5);
    ASSERT_NE(view, nullptr);
    CMonitorSplitComputerFrame* split = view->SplitFrame();
    ASSERT_NE(split, nullptr);
    split->GetWidget()->resize(900, 400);
    QApplication::processEvents();
    // The graph's series of cell (3, 5), as the graph keeps it: its text
    // flag set when it is made.
    ResourceGraphEntry entry;
    entry.m_nComputer = 1;
    entry.m_nResource = 1;
    entry.m_bText = TRUE;
    split->GetGraphEntries().push_back(entry);

    // A graphed cell: its own commands; another cell: add, or clear.
    ClickCell(view, 3, 5, Qt::RightButton);
    EXPECT_EQ(view->LastMenu(), (std::vector<UINT>{CMonitorComputerView::ID_TOGGLE_TEXT_COLOR,
                                                   CMonitorComputerView::ID_CHANGE_CELL_COLOR,
                                                   CMonitorComputerView::ID_REMOVE_FROM_GRAPH,
                                                   CMonitorComputerView::ID_CLEAR_GRAPH}));
    EXPECT_EQ(view->LastMenuTexts(),
              (QStringList{"Toggle Text Color", "Change Cell Color...", "Remove from Graph", "Clear Graph"}));
    const QRect cell = view->CellRect(3, 5);
    const QPoint screen = view->GetWidget()->mapToGlobal(cell.center());
    EXPECT_EQ(QPoint(split->m_nMenuPointX, split->m_nMenuPointY), screen);
    ClickCell(view, 3, 6, Qt::RightButton);
    EXPECT_EQ(view->LastMenu(),
              (std::vector<UINT>{CMonitorComputerView::ID_ADD_TO_GRAPH, CMonitorComputerView::ID_CLEAR_GRAPH}));
    ClickCell(view, 3, 5, Qt::RightButton);

    // Toggle Text Color: white, then black again.
    frame->SendMessage(WM_COMMAND, CMonitorComputerView::ID_TOGGLE_TEXT_COLOR, 0);
    EXPECT_EQ(view->GetStyleRowCol(3, 5).textColor, QColor(Qt::white));
    frame->SendMessage(WM_COMMAND, CMonitorComputerView::ID_TOGGLE_TEXT_COLOR, 0);
    EXPECT_EQ(view->GetStyleRowCol(3, 5).textColor, QColor(Qt::black));

    // Change Cell Color: cancelled changes nothing; chosen colours the cell
    // and the series.
    frame->SendMessage(WM_COMMAND, CMonitorComputerView::ID_CHANGE_CELL_COLOR, 0);
    EXPECT_EQ(view->GetStyleRowCol(3, 5).interior, QColor(255, 0, 0));
    view->colourAnswer = QColor(0, 128, 255);
    frame->SendMessage(WM_COMMAND, CMonitorComputerView::ID_CHANGE_CELL_COLOR, 0);
    EXPECT_EQ(view->GetStyleRowCol(3, 5).interior, QColor(0, 128, 255));
    EXPECT_EQ(split->GetGraphEntries().front().m_color, 0xFF8000u);

    // Remove from Graph from the grid's own menu toggles the context cell.
    frame->SendMessage(WM_COMMAND, CMonitorComputerView::ID_REMOVE_FROM_GRAPH, 0);
    EXPECT_EQ(view->toggles, std::vector<QPoint>{QPoint(3, 5)});

    // From the graph's menu (the menu point outside the grid): the picked
    // series names the cell.
    ResourceGraphEntry second;
    second.m_nComputer = 1;
    second.m_nResource = 12;
    split->GetGraphEntries().push_back(second);
    split->m_nPickedSeries = 1;
    // Below the grid on the screen: in the graph.
    const QPoint gridBottom = view->GetWidget()->mapToGlobal(QPoint(5, view->GetWidget()->height() + 40));
    split->m_nMenuPointX = gridBottom.x();
    split->m_nMenuPointY = gridBottom.y();
    frame->SendMessage(WM_COMMAND, CMonitorComputerView::ID_REMOVE_FROM_GRAPH, 0);
    EXPECT_EQ(view->toggles.back(), QPoint(3, 16));
    EXPECT_EQ(view->GetContextCol(), 16u);

    // Clear Graph: every data cell white with black text.
    view->SetCellInteriorColour(3, 9, 0x00FF00);
    frame->SendMessage(WM_COMMAND, CMonitorComputerView::ID_CLEAR_GRAPH, 0);
    for (ROWCOL col = 1; col <= 19; ++col) {
        EXPECT_EQ(view->GetStyleRowCol(3, col).interior, QColor(Qt::white)) << col;
        EXPECT_EQ(view->GetStyleRowCol(3, col).textColor, QColor(Qt::black)) << col;
    }
}

TEST_F(MonitorComputerViewTest, ZoomFitsTheFrameWithinTheClientAreaAndEnablesReset)
{
    for (int i = 0; i < 3; ++i)
        AddComputer(QStringLiteral("load-%1").arg(i), 2, "Running");
    app->m_nRunPhase = 0; // the narrow layout
    CRecordingComputerView* view = Open();
    ASSERT_NE(view, nullptr);
    QWidget* frameWidget = view->GetParentFrame()->GetWidget();
    const QSize before = frameWidget->size();
    EXPECT_FALSE(Enabled(view, CMonitorGridView::ID_VIEW_RESET));
    EXPECT_FALSE(Enabled(view, CMonitorGridView::ID_EDIT_COPY));
    EXPECT_TRUE(Enabled(view, CMonitorGridView::ID_ZOOM_150));

    frame->SendMessage(WM_COMMAND, CMonitorGridView::ID_ZOOM_150, 0);
    EXPECT_EQ(view->GetZoom(), 150);
    const QSize client = MdiArea()->viewport()->size();
    EXPECT_GT(frameWidget->height(), before.height());
    EXPECT_LE(frameWidget->width(), client.width());
    EXPECT_LE(frameWidget->height(), client.height());
    EXPECT_TRUE(view->GetDocument()->IsModified());
    EXPECT_TRUE(Enabled(view, CMonitorGridView::ID_VIEW_RESET));

    // Reset: a fresh plain window in place of the zoomed one.
    CDocument* zoomed = view->GetDocument();
    QPointer<QWidget> zoomedFrame = frameWidget;
    frame->SendMessage(WM_COMMAND, CMonitorGridView::ID_VIEW_RESET, 0);
    EXPECT_TRUE(PumpUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !zoomedFrame && plainTemplate->GetDocuments().size() == 1;
    }));
    ASSERT_EQ(plainTemplate->GetDocuments().size(), 1u);
    EXPECT_NE(plainTemplate->GetDocuments().front(), zoomed);
    CRecordingComputerView* fresh = ViewOf(plainTemplate);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetZoom(), 100);
    EXPECT_FALSE(fresh->GetDocument()->IsModified());
}

TEST_F(MonitorComputerViewTest, ColumnFittingSpreadsSpareWidthAndKeepsMinimumsByPhase)
{
    AddComputer("Local computer", 2, "Running");
    for (int phase : {0, 1}) {
        app->m_nRunPhase = qint16(phase);
        CRecordingComputerView* view = Open();
        ASSERT_NE(view, nullptr);
        const int last = phase == 0 ? 19 : 18;
        std::vector<int> widths;
        for (int c = 0; c <= last; ++c)
            widths.push_back(view->GetColWidth(ROWCOL(c)));
        const int g = view->CalcSumOfColWidths(0, 19, 100000) + 7 * CMonitorGridView::EdgeWidth();
        // Spare width: each visible column gets its share.
        const int visible = phase == 0 ? 6 : 19;
        view->FitColumns(g + 10 * visible + 3, 10000);
        for (int c = 0; c <= last; ++c) {
            if (!view->IsColHidden(ROWCOL(c))) {
                EXPECT_EQ(view->GetColWidth(ROWCOL(c)), widths[size_t(c)] + 10) << phase << " " << c;
            }
        }
        // Too narrow: the excess comes off the columns of the phase's rule,
        // none below 70 and "Progress" not below 250. Widths are set so
        // that the whole grid counts (it reaches past the client width only
        // in its last column).
        const int narrow = phase == 0 ? 75 : 72;
        for (int c = 0; c <= 18; ++c)
            view->SetColWidth(ROWCOL(c), ROWCOL(c), narrow);
        view->SetColWidth(19, 19, 255);
        const int full = view->CalcSumOfColWidths(0, 19, 100000);
        const int e = 7 * CMonitorGridView::EdgeWidth();
        // Phase 0: 50 off five columns; phase 1: 57 off nineteen.
        view->FitColumns(full + e - (phase == 0 ? 50 : 57), 10000);
        for (int c = 0; c <= last; ++c) {
            if (!view->IsColHidden(ROWCOL(c))) {
                EXPECT_EQ(view->GetColWidth(ROWCOL(c)), c == 19 ? 250 : 70) << phase << " " << c;
            }
        }
        plainTemplate->CloseAllDocuments(FALSE);
    }
}

TEST_F(MonitorComputerViewTest, ASavedPlacementKeepsItsTopAndIsCutToTheGridTwiceThatInTheSplitWindow)
{
    AddSample(AddComputer("Local computer", 2, "Running"), 0);
    WINDOWPLACEMENT wp;
    wp.showCmd = SW_SHOWNORMAL;
    wp.SetNormalRect(QRect(30, 40, 700, 600));
    frame->SaveMonitorWindowPlacement("Computer View", &wp);
    SetViewMask(CMonitorState::ViewComputers | CMonitorState::ViewSavedPlacements);

    CRecordingComputerView* plain = Open();
    ASSERT_NE(plain, nullptr);
    QRect rect = static_cast<CMDIChildWnd*>(plain->GetParentFrame())->GetSubWindow()->geometry();
    EXPECT_EQ(rect.top(), 40);
    EXPECT_LT(rect.height(), 600) << "no taller than the grid needs";
    const int needed = rect.height();
    // Closing saves the window's own placement: the saved one again.
    plainTemplate->CloseAllDocuments(FALSE);
    frame->SaveMonitorWindowPlacement("Computer View", &wp);

    app->m_nGraphRow = 3;
    app->m_nGraphColumn = 5;
    app->SetPendingViewKey("Computer");
    ASSERT_NE(splitTemplate->OpenDocumentFile(QString(), TRUE), nullptr);
    CRecordingComputerView* top = ViewOf(splitTemplate);
    ASSERT_NE(top, nullptr);
    rect = static_cast<CMDIChildWnd*>(top->GetParentFrame())->GetSubWindow()->geometry();
    EXPECT_EQ(rect.top(), 40);
    EXPECT_EQ(rect.height(), 2 * needed) << "the grid takes the upper half";
}

TEST_F(MonitorComputerViewTest, ScreenshotShowsTheHeadersTheRowAndAGraphedCellInRed)
{
    CRecordingComputerView* view = OpenSplitWithOneComputer(7);
    ASSERT_NE(view, nullptr);
    QWidget* frameWidget = view->GetParentFrame()->GetWidget();
    frameWidget->resize(980, 420);
    QApplication::processEvents();
    const QImage shot = frameWidget->grab().toImage();
    EXPECT_TRUE(ShotShowsChild(shot, frameWidget, view->GetHeaderWidget()));
    EXPECT_TRUE(ShotShowsChild(shot, frameWidget, view->GetTable()->viewport()));
    // The graphed cell is drawn red around its text.
    const QRect cell = view->CellRect(3, 7);
    ASSERT_TRUE(cell.isValid());
    const QPoint topLeft = view->GetWidget()->mapTo(frameWidget, cell.topLeft());
    const QImage inCell = shot.copy(QRect(topLeft, cell.size()).adjusted(2, 2, -2, -2)).convertToFormat(QImage::Format_RGB32);
    int red = 0;
    for (int y = 0; y < inCell.height(); ++y)
        for (int x = 0; x < inCell.width(); ++x) {
            const QRgb p = inCell.pixel(x, y);
            red += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
        }
    EXPECT_GT(red * 2, inCell.width() * inCell.height()) << "the cell is mostly red";
    EXPECT_GE(InkPixels(inCell), 5) << "with its value on it";
    shot.save(dir.filePath("computers.png"));
}
