// The sync points and transactors grids opened as the monitor opens them
// over records of a run, driven with the mouse: their layout and cells, the
// refresh message, the clicks and the sync point menu, zoom and Reset, and
// what the windows show.
#include "tests/monitor/monitorwindowfixture.h"

#include "monitor/monitordoc.h"
#include "monitor/monitorsyncptdata.h"
#include "monitor/monitorsyncptview.h"
#include "monitor/monitortransactordata.h"
#include "monitor/monitortransactorview.h"
#include "platform/win/cmdui.h"
#include "platform/win/menu.h"
#include "tests/common/screenshot.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QTest>

using namespace montest;

namespace {

// The sync points view with what it hands to others recorded.
class CRecordingSyncPtView : public CMonitorSyncPtView {
public:
    // The menus are kept alive here, so a test can read their entries long after the click that
    // made them.
    std::vector<std::unique_ptr<CMenu>> menus;
    std::vector<QString> openedTesters;
    int resetOpens = 0;
    // The answer given to the release question. It starts as a refusal, so a test has to agree
    // explicitly before anything is released.
    bool confirmRelease = false;
    int releaseQuestions = 0;

protected:
    // Takes ownership of the menu and puts it aside instead of showing it, so a right click in a
    // test returns without waiting for a choice. The position is not recorded.
    void HandOverMenu(std::unique_ptr<CMenu> pMenu, QPoint) override { menus.push_back(std::move(pMenu)); }
    // Stands in for the question to the user: counts that it was asked and gives the preset answer
    // at once, so no dialog holds up the test.
    bool ConfirmRelease() override
    {
        ++releaseQuestions;
        return confirmRelease;
    }
    // Records the key and reports success without calling the base class, so tests see which
    // windows were asked for while none is opened.
    BOOL OpenUserWindow(const QString& key, BOOL) override
    {
        openedTesters.push_back(key);
        return TRUE;
    }
    // Counts the call and then lets the base class do the real work, since the Reset test also
    // checks that a new window replaces the old one.
    BOOL OpenSyncPointsWindow(BOOL bActivate) override
    {
        ++resetOpens;
        return CMonitorSyncPtView::OpenSyncPointsWindow(bActivate);
    }
};

class CRecordingTransactorView : public CMonitorTransactorView {
public:
    int resetOpens = 0;

protected:
    // Counts and passes on in the same way as its counterpart in the sync points view.
    BOOL OpenTransactorView(BOOL bActivate) override
    {
        ++resetOpens;
        return CMonitorTransactorView::OpenTransactorView(bActivate);
    }
};

// The entries of a popup menu: text and enabled.
std::vector<std::pair<QString, bool>> Entries(const CMenu& menu)
{
    std::vector<std::pair<QString, bool>> entries;
    // A menu with no Qt menu behind it gives an empty list, so a comparison fails with a readable
    // difference rather than a crash.
    if (!menu.GetQMenu())
        return entries;
    for (QAction* a : menu.GetQMenu()->actions())
        entries.emplace_back(a->text(), a->isEnabled());
    return entries;
}

// Fixture for both grids. A test first adds its records to the lists of the app, then opens a
// window over them, and drives it with clicks, commands and refresh messages. Records come first
// because the rows are made when the window opens; a refresh updates those rows but adds none for
// a record listed later.
class SyncXactViewTest : public MonitorWindowTest {
protected:
    // Fills the record before the element joins the list, and adds it under the list's lock, so
    // whoever walks the list under that lock finds no half-filled element. The returned pointer
    // lets a test change the record later, as a running test would.
    CMonitorSyncPtData* AddSyncPoint(const QString& name, const std::function<void(CMonitorSyncPtStatusFields&)>& set)
    {
        auto* s = new CMonitorSyncPtData(name);
        s->GetStatus()->Write(set);
        auto lock = app->m_syncPoints.Lock();
        app->m_syncPoints.AddTail(s);
        return s;
    }
    CMonitorTransactorData* AddTransactor(const QString& name,
                                          const std::function<void(CMonitorTransactorStatusFields&)>& set)
    {
        auto* t = new CMonitorTransactorData(name);
        t->GetStatus()->Write(set);
        auto lock = app->m_transactors.Lock();
        app->m_transactors.AddTail(t);
        return t;
    }

    // Asks the frame for its active view and, if that is missing or of another type, falls back to
    // the first view of its document. A missing frame or a view of the wrong type gives null,
    // which the callers check with ASSERT_NE before they go on.
    template <class View> View* ViewOf(CMonitorChildFrame* f)
    {
        if (!f)
            return nullptr;
        auto* view = dynamic_cast<View*>(f->GetActiveView());
        if (!view && f->GetActiveDocument())
            view = dynamic_cast<View*>(f->GetActiveDocument()->GetFirstView());
        return view;
    }
    CRecordingSyncPtView* OpenSyncPoints()
    {
        // The template is registered on the first call only; later calls open their window from
        // the same one.
        if (!syncTemplate) {
            syncTemplate = AddTemplate<CMonitorDoc, CMonitorChildFrame, CRecordingSyncPtView>(
                "Sync Points", CZandorApp::IDR_MONITOR_SYNC_POINTS);
            // The app must know this template as well: the Reset test expects the window that the
            // view reopens by itself to have its document in this very template.
            app->m_pMonitorSyncPointsTemplate = syncTemplate;
        }
        return ViewOf<CRecordingSyncPtView>(OpenWindow(syncTemplate, QStringLiteral("Sync Points")));
    }
    CRecordingTransactorView* OpenTransactors()
    {
        // Set up once and shared with the app, for the same reasons as the sync points template.
        if (!transactorTemplate) {
            transactorTemplate = AddTemplate<CMonitorDoc, CMonitorChildFrame, CRecordingTransactorView>(
                "Transactor", CZandorApp::IDR_MONITOR_TRANSACTORS);
            app->m_pMonitorTransactorTemplate = transactorTemplate;
        }
        return ViewOf<CRecordingTransactorView>(OpenWindow(transactorTemplate, QStringLiteral("Transactor")));
    }

    // A click on a grid cell with a real mouse event, on the header part
    // for header rows and on the table otherwise.
    static void ClickCell(CGXGridView* view, ROWCOL row, ROWCOL col, Qt::MouseButton button,
                          Qt::KeyboardModifiers mods = {}, bool doubleClick = false)
    {
        // The rectangle is in the coordinates of the view's widget. A cell without a valid one
        // ends only this helper, since ASSERT returns from the function it stands in; the calling
        // test is marked as failed but carries on.
        const QRect cell = view->CellRect(row, col);
        ASSERT_TRUE(cell.isValid()) << row << "," << col;
        // Header rows and data rows are drawn by two different widgets, and a mouse event has to
        // go to the one that really lies under the cell. A table view takes its mouse input on the
        // viewport, not on the table widget itself.
        QWidget* target = row < view->GetHeaderRowCount() ? view->GetHeaderWidget() : view->GetTable()->viewport();
        // Moves the centre of the cell from the view's coordinates into those of the chosen
        // widget, because QTest expects a position local to the widget it clicks.
        const QPoint at = target->mapFrom(view->GetWidget(), cell.center());
        if (doubleClick)
            QTest::mouseDClick(target, button, mods, at);
        else
            QTest::mouseClick(target, button, mods, at);
    }
    // The column count is the index of the last column, with the names in column 0, hence the
    // inclusive loop: a count of 8 gives nine texts.
    static QStringList Row(CGXGridView* view, ROWCOL row)
    {
        QStringList texts;
        for (ROWCOL c = 0; c <= view->GetColCount(); ++c)
            texts << view->GetValueRowCol(row, c);
        return texts;
    }
    // Asks for the state of a command through its update handler, the way a menu does before it
    // shows. As in MFC, TRUE means that a command nobody handles comes out disabled.
    static BOOL IsEnabled(CCmdTarget* target, UINT id)
    {
        CCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(target, TRUE);
        return ui.m_bEnabled;
    }

    // Both stay null until the window of their kind is first opened, so they may be read only
    // after that.
    CMultiDocTemplate* syncTemplate = nullptr;
    CMultiDocTemplate* transactorTemplate = nullptr;
};

TEST_F(SyncXactViewTest, SyncPointRowsFollowTheirRecordsOnRefresh)
{
    app->SetRunClock(120);
    CMonitorSyncPtData* gate = AddSyncPoint("pay_gate", [](CMonitorSyncPtStatusFields& f) {
        f.state = 1;
        f.waitStart = 75000;
        // Under one second, so the timeout is cut to zero and the cell must read "Infinite".
        f.timeout = 999;
        f.minDelay = 1500;
        f.maxDelay = 3000;
        f.arrived = 1;
        f.toSync = 1;
    });
    AddSyncPoint("Buyers ready", [](CMonitorSyncPtStatusFields& f) {
        f.state = 32;
        f.releaseTime = 100000;
        f.timeout = 30000;
        f.arrived = 2;
        f.toSync = 1;
        f.late = 1;
    });
    CRecordingSyncPtView* view = OpenSyncPoints();
    ASSERT_NE(view, nullptr);

    // Like the column count, this is the index of the last row: 0 and 1 are the header, 2 and 3
    // the two records. Data rows therefore start at 2 throughout these tests.
    EXPECT_EQ(view->GetRowCount(), 3);
    EXPECT_EQ(view->GetColCount(), 8);
    EXPECT_EQ(view->GetHeaderRowCount(), 2);
    // The empty texts belong to group headings: "Virtual Testers" stands over columns 4 to 6 and
    // "Delay (ms)" over 7 and 8, with the single names in the row below.
    EXPECT_EQ(Row(view, 0), (QStringList{"Name", "State", "Time", "Timeout", "Virtual Testers", "", "",
                                         "Delay (ms)", ""}));
    EXPECT_EQ(Row(view, 1), (QStringList{"", "", "", "", "Arrived", "to Sync", "Late", "Min", "Max"}));
    // Waiting counts from the wait start: 120 - 75 = 45 s. The timed out point in the next row
    // counts from its release: 120 - 100 = 20 s.
    EXPECT_EQ(Row(view, 2), (QStringList{"pay_gate", "Waiting", "00:00:45", "Infinite", "1", "1", "0", "00:00:01",
                                         "00:00:03"}));
    EXPECT_EQ(Row(view, 3), (QStringList{"Buyers ready", "Released (Timedout)", "00:00:20", "00:00:30", "2", "1",
                                         "1", "00:00:00", "00:00:00"}));
    EXPECT_EQ(view->GetStyleRowCol(2, 4).horzAlign, Qt::AlignHCenter);
    EXPECT_EQ(view->GetColWidth(0), 120);
    EXPECT_EQ(view->GetDocument()->GetTitle(), "Sync Points");
    EXPECT_EQ(dynamic_cast<CMonitorChildFrame*>(view->GetParentFrame())->GetViewKey(), "Sync Points");
    EXPECT_TRUE(view->IsReadOnly());

    // The run goes on: the second tester comes and the point is released;
    // a sync point listed later gets no row.
    gate->GetStatus()->Write([](CMonitorSyncPtStatusFields& f) {
        f.state = 16;
        f.releaseTime = 121000;
        f.arrived = 2;
        f.toSync = 0;
    });
    // Listed after the window was opened, so the refresh below must leave the row count at 3.
    AddSyncPoint("later", [](CMonitorSyncPtStatusFields& f) { f.state = 1; });
    app->SetRunClock(125);
    // SendMessage runs the handler before it returns, so the cells can be read right away without
    // pumping events.
    view->SendMessage(CMonitorGridView::kMsgRefresh, 0, 0);
    EXPECT_EQ(view->GetRowCount(), 3);
    // The time now counts from the release and no longer from the wait start: 125 - 121 = 4 s. The
    // other row, whose record did not change, moves on with the clock alone, from 20 to 25 s.
    EXPECT_EQ(Row(view, 2), (QStringList{"pay_gate", "Released (Normal)", "00:00:04", "Infinite", "2", "0", "0",
                                         "00:00:01", "00:00:03"}));
    EXPECT_EQ(Row(view, 3)[2], "00:00:25");
    // Cells can be written only while the grid is not read-only, so a refresh has to leave it
    // locked again for the user.
    EXPECT_TRUE(view->IsReadOnly());
}

TEST_F(SyncXactViewTest, AnEmptyListGivesTheHeaderOnly)
{
    CRecordingSyncPtView* sync = OpenSyncPoints();
    ASSERT_NE(sync, nullptr);
    // A row count of 1 is the second header row, that is, no data row at all. The refresh must
    // cope with the empty list too and leave the count as it is.
    EXPECT_EQ(sync->GetRowCount(), 1);
    sync->SendMessage(CMonitorGridView::kMsgRefresh, 0, 0);
    EXPECT_EQ(sync->GetRowCount(), 1);
    CRecordingTransactorView* tx = OpenTransactors();
    ASSERT_NE(tx, nullptr);
    EXPECT_EQ(tx->GetRowCount(), 1);
    tx->SendMessage(CMonitorGridView::kMsgRefresh, 0, 0);
    EXPECT_EQ(tx->GetRowCount(), 1);
}

TEST_F(SyncXactViewTest, SyncPointClicksSelectAndTheMenuFollowsTheOneSelectedRow)
{
    // The three points land in rows 2, 3 and 4 in the order they are added.
    for (const char* name : {"a", "b", "c"})
        AddSyncPoint(name, [](CMonitorSyncPtStatusFields& f) { f.state = 1; });
    CRecordingSyncPtView* view = OpenSyncPoints();
    ASSERT_NE(view, nullptr);
    auto selected = [&] { return view->GetSelectedRows(TRUE); };

    // Left clicks on names: select one, toggle it off; a click elsewhere
    // changes nothing; dragging never selects.
    ClickCell(view, 2, 0, Qt::LeftButton);
    EXPECT_EQ(selected(), std::vector<ROWCOL>{2});
    // A plain click on another name replaces the selection rather than adding to it, so row 2
    // drops out.
    ClickCell(view, 3, 0, Qt::LeftButton);
    EXPECT_EQ(selected(), std::vector<ROWCOL>{3});
    // Column 5 is not the name column, so row 3 has to stay selected.
    ClickCell(view, 2, 5, Qt::LeftButton);
    EXPECT_EQ(selected(), std::vector<ROWCOL>{3});
    ClickCell(view, 3, 0, Qt::LeftButton);
    EXPECT_TRUE(selected().empty());
    ClickCell(view, 0, 2, Qt::LeftButton);
    EXPECT_TRUE(selected().empty());

    // A right click on a name selects its row and gives its menu; "See
    // Virtual Testers" is greyed: no tester list is kept.
    ClickCell(view, 4, 0, Qt::RightButton);
    EXPECT_EQ(selected(), std::vector<ROWCOL>{4});
    ASSERT_EQ(view->menus.size(), 1u);
    EXPECT_EQ(Entries(*view->menus[0]),
              (std::vector<std::pair<QString, bool>>{{"Release", true}, {"See Virtual Testers", false}}));
    // In another column it is still the selected row's menu.
    ClickCell(view, 2, 3, Qt::RightButton);
    EXPECT_EQ(selected(), std::vector<ROWCOL>{4});
    EXPECT_EQ(view->menus.size(), 2u);
    // With two rows selected no menu is shown; header rows do nothing.
    view->SelectRows(2, 2);
    ClickCell(view, 2, 0, Qt::RightButton);
    ClickCell(view, 0, 0, Qt::RightButton);
    EXPECT_EQ(view->menus.size(), 2u);
    // A row whose name is no sync point of the run offers Release only.
    view->SetReadOnly(FALSE);
    view->SetValueRowCol(3, 0, QStringLiteral("gone"));
    view->SetReadOnly(TRUE);
    // Two rows are still selected, and with those no menu would come at all; the click must start
    // from an empty selection.
    view->ClearSelection();
    ClickCell(view, 3, 0, Qt::RightButton);
    ASSERT_EQ(view->menus.size(), 3u);
    EXPECT_EQ(Entries(*view->menus[2]), (std::vector<std::pair<QString, bool>>{{"Release", true}}));
}

TEST_F(SyncXactViewTest, ReleaseAsksAndReleasesTheOneSelectedSyncPoint)
{
    CMonitorSyncPtData* gate = AddSyncPoint("pay_gate", [](CMonitorSyncPtStatusFields& f) { f.state = 1; });
    AddSyncPoint("other", [](CMonitorSyncPtStatusFields& f) { f.state = 1; });
    std::vector<QString> released;
    // As the run feed's releaser does: the record changes at once.
    app->SetSyncPointReleaser([&](const QString& name) {
        released.push_back(name);
        gate->GetStatus()->Write([](CMonitorSyncPtStatusFields& f) { f.state = 64; });
        return true;
    });
    CRecordingSyncPtView* view = OpenSyncPoints();
    ASSERT_NE(view, nullptr);
    // Nothing selected: nothing asked.
    view->SendMessage(WM_COMMAND, CMonitorSyncPtView::ID_RELEASE);
    EXPECT_EQ(view->releaseQuestions, 0);
    ClickCell(view, 2, 0, Qt::LeftButton);
    // Not confirmed: nothing released.
    view->SendMessage(WM_COMMAND, CMonitorSyncPtView::ID_RELEASE);
    EXPECT_EQ(view->releaseQuestions, 1);
    EXPECT_TRUE(released.empty());
    view->confirmRelease = true;
    view->SendMessage(WM_COMMAND, CMonitorSyncPtView::ID_RELEASE);
    EXPECT_EQ(released, std::vector<QString>{"pay_gate"});
    // No refresh was sent by the test, so the release command itself must bring the row up to date
    // after the releaser has changed the record.
    EXPECT_EQ(Row(view, 2)[1], "Released (Monitor)");
    // Two rows selected: no release.
    view->SelectRows(3, 3);
    view->SendMessage(WM_COMMAND, CMonitorSyncPtView::ID_RELEASE);
    EXPECT_EQ(released.size(), 1u);
    // The releaser holds references to locals of this test, so it has to be taken out of the app
    // before they go out of scope.
    app->SetSyncPointReleaser({});
}

TEST_F(SyncXactViewTest, SyncPointDoubleClicksAndSeeVirtualTestersOpenItsTesters)
{
    AddSyncPoint("pay_gate", [](CMonitorSyncPtStatusFields&) {});
    AddSyncPoint("Buyers ready", [](CMonitorSyncPtStatusFields&) {});
    CRecordingSyncPtView* view = OpenSyncPoints();
    ASSERT_NE(view, nullptr);
    // A double click counts in whichever column it falls: column 6 still opens the testers of the
    // name in column 0. The key is that name followed by "*syc", and the header row is treated
    // alike, with its own text "Name" in front.
    ClickCell(view, 3, 6, Qt::LeftButton, {}, true);
    ClickCell(view, 0, 0, Qt::LeftButton, {}, true);
    EXPECT_EQ(view->openedTesters, (std::vector<QString>{"Buyers ready*syc", "Name*syc"}));
    // The recorded keys pile up over the test, so the list is emptied to compare the command's
    // keys alone.
    view->openedTesters.clear();
    // Unlike Release, this command works on several rows and asks for one window per selected row,
    // from the top down.
    view->SelectRows(2, 3);
    view->SendMessage(WM_COMMAND, CMonitorSyncPtView::ID_SEE_VIRTUAL_TESTERS);
    EXPECT_EQ(view->openedTesters, (std::vector<QString>{"pay_gate*syc", "Buyers ready*syc"}));
}

TEST_F(SyncXactViewTest, ZoomEnablesResetWhichReplacesEachWindow)
{
    AddSyncPoint("pay_gate", [](CMonitorSyncPtStatusFields&) {});
    AddTransactor("Orders", [](CMonitorTransactorStatusFields&) {});
    // One row for each kind of window, so that both go through the same steps. The lambdas cast to
    // the shared grid base class to open, and back to the recording class to read its counter.
    struct Case {
        const char* what;
        std::function<CMonitorGridView*()> open;
        std::function<int(CMonitorGridView*)> resets;
        // A function and not a pointer, because the template is made only when open runs; a
        // pointer copied while this table is built would still be null.
        std::function<CMultiDocTemplate*()> templ;
    } cases[] = {
        {"sync points", [&] { return static_cast<CMonitorGridView*>(OpenSyncPoints()); },
         [](CMonitorGridView* v) { return static_cast<CRecordingSyncPtView*>(v)->resetOpens; },
         [&] { return syncTemplate; }},
        {"transactors", [&] { return static_cast<CMonitorGridView*>(OpenTransactors()); },
         [](CMonitorGridView* v) { return static_cast<CRecordingTransactorView*>(v)->resetOpens; },
         [&] { return transactorTemplate; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMonitorGridView* view = c.open();
        ASSERT_NE(view, nullptr);
        // Reset is offered only once something differs from the opening state, so it must be off
        // here and on after the zoom.
        EXPECT_FALSE(IsEnabled(view, CMonitorGridView::ID_VIEW_RESET));
        EXPECT_TRUE(IsEnabled(view, CMonitorGridView::ID_ZOOM_150));
        EXPECT_FALSE(IsEnabled(view, CMonitorGridView::ID_EDIT_COPY));
        view->SendMessage(WM_COMMAND, CMonitorGridView::ID_ZOOM_150);
        EXPECT_EQ(view->GetZoom(), 150);
        EXPECT_TRUE(IsEnabled(view, CMonitorGridView::ID_VIEW_RESET));
        // Kept for comparison only. The old document goes away with its window, so this pointer
        // must not be followed after the Reset.
        CDocument* oldDoc = view->GetDocument();
        // A QPointer turns null when its widget is destroyed, which is how the test learns that
        // the old window is really gone.
        QPointer<QWidget> frameWidget = view->GetParentFrame()->GetWidget();
        view->SendMessage(WM_COMMAND, CMonitorGridView::ID_VIEW_RESET);
        // Read before events are pumped: the old view goes with its frame, so it must not be used
        // once the wait below is over.
        EXPECT_EQ(c.resets(view), 1);
        EXPECT_TRUE(PumpUntil([&] { return !frameWidget; }));
        const auto docs = c.templ()->GetDocuments();
        // Exactly one document means both that the old one was closed and that a single new one
        // was opened in its place.
        ASSERT_EQ(docs.size(), 1u);
        EXPECT_NE(docs.front(), oldDoc);
        EXPECT_FALSE(docs.front()->IsModified());
    }
}

TEST_F(SyncXactViewTest, TransactorRowsShowTheirStatesAndFollowTheClock)
{
    app->SetRunClock(70);
    AddTransactor("Orders", [](CMonitorTransactorStatusFields& f) {
        f.coordination = 1;
        f.state = 2;
        f.testers = 4;
        f.rateTesters = 4;
        f.targetRate = 2.7;
        f.perTester = 1;
        f.rateUnit = 2;
        f.startTime = 10000;
        f.activeSince = 10000;
        f.transactions = 90;
        f.countedTransactions = 12;
        f.lateTransactions = 3;
    });
    AddTransactor("Arrivals", [](CMonitorTransactorStatusFields& f) {
        f.coordination = 2;
        f.state = 1;
        f.targetRate = 5;
        f.rateUnit = 1;
    });
    CMonitorTransactorData* odd = AddTransactor("Odd", [](CMonitorTransactorStatusFields& f) {
        f.coordination = 0;
        f.state = 4;
        f.startTime = 90061000;
        f.accumulatedActive = 60000;
        f.transactions = 90;
        f.rateUnit = 1;
    });
    CRecordingTransactorView* view = OpenTransactors();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetRowCount(), 4);
    EXPECT_EQ(view->GetColCount(), 9);
    EXPECT_EQ(Row(view, 0), (QStringList{"Name", "Type", "State", "Virtual Testers", "Target Rate", "Start Time",
                                         "Active Time", "Transactions", "Actual Rate", "% Late"}));
    // Active time runs from 10 s to clock 70, so 60 s, which makes 90 transactions 90.00 per
    // minute. The target is 2.7 cut to 2, times 4 testers, and the late share is 3 of 12.
    EXPECT_EQ(Row(view, 2), (QStringList{"Orders", "Coordinated", "Active", "4", "8 per min", "00:00:10", "00:01:00",
                                         "90", "90.00 per min", "25.0%"}));
    // While a transactor is arriving, the five columns from the start time on have nothing to show
    // yet and read "N/A". Its rate is a total one, so the 5 is shown as it is, even with no
    // testers.
    EXPECT_EQ(Row(view, 3), (QStringList{"Arrivals", "Not Coordinated", "Arriving", "0", "5 per sec", "N/A", "N/A",
                                         "N/A", "N/A", "N/A"}));
    // The start at 90061000 ms is past one day and shows the cap of 23:59:59. The rate comes from
    // the accumulated 60 s alone: 90 / 60 = 1.50 per second.
    EXPECT_EQ(Row(view, 4), (QStringList{"Odd", "Unknown", "Inactive", "0", "0 per sec", "23:59:59", "00:01:00",
                                         "90", "1.50 per sec", "0.0%"}));
    EXPECT_EQ(view->GetStyleRowCol(2, 1).horzAlign, Qt::AlignHCenter);
    EXPECT_EQ(view->GetDocument()->GetTitle(), "Transactor");

    // Active time grows with the clock; a state other than the known ones
    // leaves the timed columns as they were.
    odd->GetStatus()->Write([](CMonitorTransactorStatusFields& f) {
        f.state = 3;
        f.transactions = 500;
    });
    app->SetRunClock(130);
    view->SendMessage(CMonitorGridView::kMsgRefresh, 0, 0);
    // 130 - 10 = 120 s of active time. The transactions stayed at 90, so the rate halves to 90 *
    // 60 / 120 = 45.00 per minute.
    EXPECT_EQ(Row(view, 2)[6], "00:02:00");
    EXPECT_EQ(Row(view, 2)[8], "45.00 per min");
    EXPECT_EQ(Row(view, 4), (QStringList{"Odd", "Unknown", "Unknown", "0", "0 per sec", "23:59:59", "00:01:00", "90",
                                         "1.50 per sec", "0.0%"}));

    // Clicks: a name toggles its row; right and double clicks do nothing.
    ClickCell(view, 2, 0, Qt::LeftButton);
    EXPECT_EQ(view->GetSelectedRows(TRUE), std::vector<ROWCOL>{2});
    ClickCell(view, 3, 4, Qt::RightButton);
    ClickCell(view, 3, 0, Qt::LeftButton, {}, true);
    EXPECT_EQ(Row(view, 3)[0], "Arrivals");
    // The first click selects row 3 in place of row 2, the second takes it off again. Had the
    // double click left row 3 selected, this pair would end with it selected instead of with
    // nothing.
    ClickCell(view, 3, 0, Qt::LeftButton);
    ClickCell(view, 3, 0, Qt::LeftButton);
    EXPECT_TRUE(view->GetSelectedRows(TRUE).empty());
}

// A user resizing either window: the name column and the one after it take
// the spare width or give up the excess (none below 70), the others keep
// theirs.
TEST_F(SyncXactViewTest, ResizingAWindowFitsItsFirstTwoColumnsOnly)
{
    AddSyncPoint("pay_gate", [](CMonitorSyncPtStatusFields&) {});
    AddTransactor("Orders", [](CMonitorTransactorStatusFields&) {});
    // Both windows are opened while this list is built, before the first pass of the loop, so each
    // is resized with the other one present.
    for (CMonitorGridView* view : {static_cast<CMonitorGridView*>(OpenSyncPoints()),
                                   static_cast<CMonitorGridView*>(OpenTransactors())}) {
        ASSERT_NE(view, nullptr);
        QWidget* frameWidget = view->GetParentFrame()->GetWidget();
        // Lets the layout of the freshly opened window settle, so that the starting widths are not
        // caught halfway.
        QApplication::processEvents();
        auto widths = [&] {
            std::vector<int> w;
            for (ROWCOL c = 0; c <= view->GetColCount(); ++c)
                w.push_back(view->GetColWidth(c));
            return w;
        };
        const std::vector<int> before = widths();
        frameWidget->resize(frameWidget->width() + 200, frameWidget->height());
        // The columns are fitted when the resize event is handled, not in the call to resize, so
        // events are pumped until some width differs.
        ASSERT_TRUE(PumpUntil([&] { return widths() != before; }));
        const std::vector<int> wider = widths();
        EXPECT_GT(wider[0], before[0]);
        // The spare width is shared equally between the first two columns.
        EXPECT_EQ(wider[0] - before[0], wider[1] - before[1]);
        for (size_t c = 2; c < before.size(); ++c)
            EXPECT_EQ(wider[c], before[c]) << c;
        // 600 less than the widened frame, so 400 less than at the start: narrow enough to bring
        // the lower limit of 70 into play.
        frameWidget->resize(frameWidget->width() - 600, frameWidget->height());
        ASSERT_TRUE(PumpUntil([&] { return widths() != wider; }));
        // The wait above ends at the first width that changes; this handles what is still queued,
        // so that the final widths are the ones measured.
        QApplication::processEvents();
        const std::vector<int> narrow = widths();
        EXPECT_LT(narrow[0], wider[0]);
        EXPECT_GE(narrow[0], 70);
        EXPECT_GE(narrow[1], 70);
        for (size_t c = 2; c < before.size(); ++c)
            EXPECT_EQ(narrow[c], before[c]) << c;
    }
}

TEST_F(SyncXactViewTest, ScreenshotsShowTheHeadersAndTheRows)
{
    app->SetRunClock(120);
    AddSyncPoint("pay_gate", [](CMonitorSyncPtStatusFields& f) {
        f.state = 1;
        f.waitStart = 75000;
        f.arrived = 1;
        f.toSync = 1;
    });
    AddTransactor("Orders", [](CMonitorTransactorStatusFields& f) {
        f.coordination = 1;
        f.state = 2;
        f.transactions = 12;
    });
    for (CMonitorGridView* view : {static_cast<CMonitorGridView*>(OpenSyncPoints()),
                                   static_cast<CMonitorGridView*>(OpenTransactors())}) {
        ASSERT_NE(view, nullptr);
        QWidget* frameWidget = view->GetParentFrame()->GetWidget();
        // A fixed size keeps the picture independent of the size the window opened with; the
        // events after it let the new layout take effect before the grab.
        frameWidget->resize(760, 200);
        QApplication::processEvents();
        const QImage shot = frameWidget->grab().toImage();
        EXPECT_TRUE(ShotShowsChild(shot, frameWidget, view->GetHeaderWidget()));
        EXPECT_TRUE(ShotShowsChild(shot, frameWidget, view->GetTable()->viewport()));
        // The name cell of the first row has its text drawn.
        const QRect cell = view->CellRect(2, 0);
        // The picture is of the whole frame, so the corner of the cell has to be moved from the
        // view's coordinates into those of the frame before cutting it out.
        const QPoint at = view->GetWidget()->mapTo(frameWidget, cell.topLeft());
        // An empty cell would have hardly any ink, so a small threshold is enough to tell that a
        // name was drawn, without depending on the font.
        EXPECT_GT(InkPixels(shot.copy(QRect(at, cell.size()))), 10);
    }
}

} // namespace
