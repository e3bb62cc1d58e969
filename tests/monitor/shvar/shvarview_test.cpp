// The shared variables grid, opened as the monitor opens it and driven with
// the mouse and keys: its rows and header, the refresh in place, the
// click and right-click rules, the context menu the main window shows, the
// change of value through the dialog (by a double-click and from the menu),
// See Virtual Testers, Reset, and what the window shows.
#include "tests/monitor/monitorwindowfixture.h"
#include "tests/monitor/shvar/shvartesting.h"

#include "monitor/monitordoc.h"
#include "monitor/monitorshvardata.h"
#include "monitor/monitorshvarview.h"
#include "platform/vxengine/sharedvariables.h"
#include "platform/win/menu.h"
#include "tests/common/screenshot.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <tuple>

using namespace montest;

namespace {

// The run's table as a test holds it: values by index and every change
// asked of it.
class CTestShVarTable : public CMonitorShVarTable
{
public:
    // at() throws on an index outside the table, so a record built with a wrong index fails its
    // test instead of reading a stray value.
    qint32 GetValue(int index) const override { return values.at(size_t(index)); }
    qint32 Apply(int index, char op, qint32 operand) override
    {
        // Recorded before the operator is evaluated, so a request that yields no new value still
        // appears in applied.
        applied.emplace_back(index, op, operand);
        if (const auto next = vxengine::ApplySharedVariableOp(values.at(size_t(index)), op, operand))
            values[size_t(index)] = *next;
        // The value after the change, or the old one when the operator gave no result.
        return values[size_t(index)];
    }
    std::vector<qint32> values;
    // One entry per call as index, operator and operand, for example {1, '=', 42} for setting the
    // second variable to 42.
    std::vector<std::tuple<int, char, qint32>> applied;
};

// The view with the windows it asks to open and the menus it hands over
// (which still go to the main window) recorded.
class CRecordingShVarView : public CMonitorShVarView
{
public:
    std::vector<QString> openedTesters;
    int menusHandedOver = 0;

protected:
    // Records the key and reports success without creating a window, so a test can check which
    // testers' window was asked for without needing a template for it.
    BOOL OpenUserWindow(const QString& key, BOOL) override
    {
        openedTesters.push_back(key);
        return TRUE;
    }
    void HandOverMenu(std::unique_ptr<CMenu> pMenu, QPoint screenPoint) override
    {
        // Counted on this side of the base call, which still gets the menu by move; the menu
        // therefore really appears and ShownMenu can find it.
        ++menusHandedOver;
        CMonitorShVarView::HandOverMenu(std::move(pMenu), screenPoint);
    }
};

class MonitorShVarViewTest : public MonitorWindowTest
{
protected:
    // The value goes in first, because the record's index is the table's size less one: the first
    // variable gets 0, the second 1. Variables meant to have a row must be added before Open, as a
    // later refresh adds none. The returned record lets a test set the number of waiting testers.
    CMonitorShVarData* AddVariable(const QString& name, qint32 value)
    {
        table->values.push_back(value);
        auto* record = new CMonitorShVarData(name, int(table->values.size()) - 1, table);
        // Held until the method returns, so the list is changed only under its lock.
        auto lock = app->m_sharedVariables.Lock();
        app->m_sharedVariables.AddTail(record);
        return record;
    }

    // Makes the template on the first call and uses it again afterwards. Gives nullptr when the
    // frame, its document or a view of the recording class is missing, so callers assert on the
    // result before using it.
    CRecordingShVarView* Open()
    {
        if (!shvarTemplate) {
            shvarTemplate = AddTemplate<CMonitorDoc, CMonitorChildFrame, CRecordingShVarView>(
                "Shared Variables", CZandorApp::IDR_MONITOR_SHARED_VARIABLES);
            // Reset opens through the application's opener.
            app->m_pMonitorSharedVariablesTemplate = shvarTemplate;
        }
        CMonitorChildFrame* f = OpenWindow(shvarTemplate, CMonitorShVarView::kViewKey);
        if (!f || !f->GetActiveDocument())
            return nullptr;
        return dynamic_cast<CRecordingShVarView*>(f->GetActiveDocument()->GetFirstView());
    }

    // A single click that goes to the header widget for row 0 and to the table's viewport for the
    // data rows; CellPoint chooses the target and converts the point to its coordinates.
    static void ClickCell(CMonitorShVarView* view, ROWCOL row, ROWCOL col, Qt::MouseButton button = Qt::LeftButton)
    {
        QWidget* target = nullptr;
        const QPoint at = shvartest::CellPoint(view, row, col, &target);
        QTest::mouseClick(target, button, {}, at);
    }

    // The context menu the main window shows, once it is up.
    QMenu* ShownMenu()
    {
        // The menu comes up through the event loop, so this pumps until it is there. The checks
        // run from the outside in, since the tracked menu or its QMenu may still be null while
        // waiting.
        if (!PumpUntil([&] { return frame->m_pTrackedMenu && frame->m_pTrackedMenu->GetQMenu() &&
                                    frame->m_pTrackedMenu->GetQMenu()->isVisible(); }))
            return nullptr;
        return frame->m_pTrackedMenu->GetQMenu();
    }
    // Every action is listed with its text and enabled state, a separator included, so comparing
    // the whole list also catches an extra or misplaced entry.
    static std::vector<std::pair<QString, bool>> Entries(QMenu* menu)
    {
        std::vector<std::pair<QString, bool>> entries;
        for (QAction* a : menu->actions())
            entries.emplace_back(a->text(), a->isEnabled());
        return entries;
    }

    // Reads the data rows only. GetRowCount leaves the header out and is itself the last row's
    // number, hence the inclusive end: two variables are rows 1 and 2. An empty grid gives an
    // empty list.
    QStringList Column(CMonitorShVarView* view, ROWCOL col) const
    {
        QStringList texts;
        for (ROWCOL row = CMonitorShVarView::kFirstDataRow; row <= view->GetRowCount(); ++row)
            texts << view->GetValueRowCol(row, col);
        return texts;
    }

    // Handed to every record AddVariable makes, so a test can change values here behind the grid's
    // back and then send a refresh.
    std::shared_ptr<CTestShVarTable> table = std::make_shared<CTestShVarTable>();
    // Null until the first Open.
    CMultiDocTemplate* shvarTemplate = nullptr;
};

} // namespace

TEST_F(MonitorShVarViewTest, OpensWithOneRowPerVariableUnderASingleDoubleHeightHeader)
{
    AddVariable("orders", 0);
    CMonitorShVarData* price = AddVariable("price_level", 100);
    // Set before the window opens, so the count has to come from the first filling of the grid and
    // not from a refresh.
    price->m_waitingCount = 3;

    CRecordingShVarView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument()->GetTitle(), "Shared Variables");
    EXPECT_EQ(dynamic_cast<CMonitorChildFrame*>(view->GetParentFrame())->GetViewKey(), "Shared Variables");
    EXPECT_EQ(view->GetHeaderRowCount(), 1);
    EXPECT_EQ(view->GetRowCount(), 2);
    // The number of the last column, not how many there are: columns 0, 1 and 2 exist, with the
    // names in column 0.
    EXPECT_EQ(view->GetColCount(), 2);
    EXPECT_EQ((QStringList{view->GetValueRowCol(0, 0), view->GetValueRowCol(0, 1), view->GetValueRowCol(0, 2)}),
              (QStringList{"Name", "Value", "Users Waiting"}));
    EXPECT_EQ(Column(view, CMonitorShVarView::ColName), (QStringList{"orders", "price_level"}));
    EXPECT_EQ(Column(view, CMonitorShVarView::ColValue), (QStringList{"0", "100"}));
    EXPECT_EQ(Column(view, CMonitorShVarView::ColWaiting), (QStringList{"0", "3"}));
    EXPECT_EQ(view->GetRowHeight(0), 2 * view->GetRowHeight(1));
    EXPECT_EQ(view->GetColWidth(CMonitorShVarView::ColName), 120);
    for (ROWCOL col : {CMonitorShVarView::ColValue, CMonitorShVarView::ColWaiting})
        EXPECT_EQ(view->GetStyleRowCol(2, col).horzAlign, Qt::AlignHCenter) << col;
    EXPECT_TRUE(view->IsReadOnly());
    // Filling the grid and setting its widths on opening must not count as customising the window.
    EXPECT_FALSE(view->GetDocument()->IsModified());
}

TEST_F(MonitorShVarViewTest, ColumnFittingSharesTheSpareWidthAmongAllThreeColumns)
{
    AddVariable("orders", 0);
    CRecordingShVarView* view = Open();
    ASSERT_NE(view, nullptr);
    // The widths as opened are the base for both fits below; the expected values are worked out
    // from them, not from the result of the first fit.
    const int widths[] = {view->GetColWidth(0), view->GetColWidth(1), view->GetColWidth(2)};
    const int used = widths[0] + widths[1] + widths[2] + 7 * CMonitorGridView::EdgeWidth();
    // A client area taller than the rows: no vertical scroll bar counts.
    view->FitColumns(used + 30, 10 * view->GetFullHeight() + 100);
    // 30 spare pixels over three columns are 10 each: a column of 120 becomes 130.
    for (ROWCOL col = 0; col <= 2; ++col)
        EXPECT_EQ(view->GetColWidth(col), widths[col] + 10) << col;
    // Narrower: each gives up its share, none below 70.
    view->FitColumns(used + 30 - 60, 10 * view->GetFullHeight() + 100);
    // The second area is 60 narrower than the first, so each column gives up 20 of its fitted
    // width and ends 10 below where it began: 120 went to 130 and is now 110. A column of 75 would
    // stop at 70.
    for (ROWCOL col = 0; col <= 2; ++col)
        EXPECT_EQ(view->GetColWidth(col), std::max(70, widths[col] - 10)) << col;
}

TEST_F(MonitorShVarViewTest, WithNoVariableOnlyTheHeaderRowIsShown)
{
    CRecordingShVarView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetRowCount(), 0);
    EXPECT_EQ(view->GetValueRowCol(0, 1), "Value");
    // A refresh and a right-click on the header change nothing.
    view->SendMessage(CMonitorGridView::kMsgRefresh);
    ClickCell(view, 0, 0, Qt::RightButton);
    // A menu would arrive through the event loop, so the queue is served before checking that none
    // was handed over.
    QApplication::processEvents();
    EXPECT_EQ(view->GetRowCount(), 0);
    EXPECT_EQ(view->menusHandedOver, 0);
}

TEST_F(MonitorShVarViewTest, RefreshShowsNewValuesInPlaceAndNoRowForALaterVariable)
{
    AddVariable("orders", 0);
    CMonitorShVarData* price = AddVariable("price_level", 100);
    CRecordingShVarView* view = Open();
    ASSERT_NE(view, nullptr);
    // A zoomed window stays customised through its refreshes.
    view->SendMessage(WM_COMMAND, CMonitorGridView::ID_ZOOM_150);
    ASSERT_TRUE(view->GetDocument()->IsModified());

    // Must come before the third variable is added: replacing the vector afterwards would leave it
    // two values long, and index 2 of the late record would be out of range.
    table->values = {7, -12};
    price->m_waitingCount = 2;
    // The record is in the application's list before the refresh, yet the grid keeps the two rows
    // it was opened with.
    AddVariable("late", 5);
    view->SendMessage(CMonitorGridView::kMsgRefresh);
    EXPECT_EQ(view->GetRowCount(), 2);
    EXPECT_EQ(Column(view, CMonitorShVarView::ColName), (QStringList{"orders", "price_level"}));
    EXPECT_EQ(Column(view, CMonitorShVarView::ColValue), (QStringList{"7", "-12"}));
    EXPECT_EQ(Column(view, CMonitorShVarView::ColWaiting), (QStringList{"0", "2"}));
    EXPECT_TRUE(view->IsReadOnly());
    // The refresh writes cells, but that must neither set the grid open for editing nor wipe out
    // the mark the zoom left on the document.
    EXPECT_TRUE(view->GetDocument()->IsModified());
}

TEST_F(MonitorShVarViewTest, AClickOnANameTogglesThatRowAlone)
{
    for (const char* name : {"a", "b", "c"})
        AddVariable(name, 1);
    CRecordingShVarView* view = Open();
    ASSERT_NE(view, nullptr);
    // The steps run in order on one view, each starting from the selection the one before it left.
    // The expected rows therefore depend on the sequence, and a step can't be moved or removed
    // alone.
    const struct {
        ROWCOL row, col;
        std::vector<ROWCOL> selected;
    } steps[] = {
        {1, 0, {1}},
        {3, 0, {3}},  // another row: the first is deselected
        {3, 1, {3}},  // a value cell selects nothing
        {0, 0, {3}},  // nor does the header
        {3, 0, {}},   // the selected row again: deselected
        {2, 2, {}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << s.row << "," << s.col);
        ClickCell(view, s.row, s.col);
        // After the last step the list is still empty: a click on a value cell with nothing
        // selected selects nothing.
        EXPECT_EQ(view->GetSelectedRows(), s.selected);
    }
}

TEST_F(MonitorShVarViewTest, RightClickSelectsTheRowAloneAndTheMainWindowShowsItsMenu)
{
    AddVariable("orders", 0);
    CMonitorShVarData* price = AddVariable("price_level", 100);
    CRecordingShVarView* view = Open();
    ASSERT_NE(view, nullptr);

    // Row 1 is selected first, so the right-click on row 2 has a selection to replace.
    ClickCell(view, 1, 0);
    ClickCell(view, 2, 0, Qt::RightButton);
    EXPECT_EQ(view->GetSelectedRows(), std::vector<ROWCOL>{2});
    QMenu* menu = ShownMenu();
    ASSERT_NE(menu, nullptr);
    // Nobody waits on the variable: See Virtual Testers is grayed.
    EXPECT_EQ(Entries(menu), (std::vector<std::pair<QString, bool>>{{"Change value...", true},
                                                                     {"See Virtual Testers", false}}));
    QTest::keyClick(menu, Qt::Key_Escape);
    // Waits for the first menu to go, as ShownMenu would otherwise be satisfied at once by the old
    // one, whose second entry is grayed.
    ASSERT_TRUE(PumpUntil([&] { return !menu->isVisible(); }));

    // With testers waiting it opens their window from the menu.
    price->m_waitingCount = 2;
    // Row 2 is already selected here. A right-click keeps it so, where a left click on the name
    // would toggle it off.
    ClickCell(view, 2, 0, Qt::RightButton);
    menu = ShownMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(Entries(menu).size(), 2u);
    EXPECT_TRUE(Entries(menu)[1].second);
    // With no entry active yet, Up goes to the last one, See Virtual Testers.
    QTest::keyClick(menu, Qt::Key_Up);
    QTest::keyClick(menu, Qt::Key_Return);
    // The chosen command reaches the view through the event loop, so the key is awaited and not
    // read straight away.
    EXPECT_TRUE(PumpUntil([&] { return !view->openedTesters.empty(); }));
    // The key is the variable's name followed by "*var".
    EXPECT_EQ(view->openedTesters, std::vector<QString>{"price_level*var"});

    // No single selected row: no menu (a value cell selects nothing).
    const int handed = view->menusHandedOver;
    // Row 2 is still selected from the right-click, so this click on its name deselects it and
    // leaves no row selected.
    ClickCell(view, 2, 0);
    ASSERT_TRUE(view->GetSelectedRows().empty());
    ClickCell(view, 1, 1, Qt::RightButton);
    // The opposite case: two rows are selected, and the right-click on a value cell leaves both,
    // so again there is no single row to act on.
    view->SelectRows(1, 2);
    ClickCell(view, 2, 2, Qt::RightButton);
    QApplication::processEvents();
    EXPECT_EQ(view->menusHandedOver, handed);
    // The commands do nothing without a single row either.
    view->SendMessage(WM_COMMAND, CMonitorShVarView::ID_SEE_VIRTUAL_TESTERS);
    view->SendMessage(WM_COMMAND, CMonitorShVarView::ID_CHANGE_VALUE);
    // The one entry is from the menu above; the command sent without a single selected row added
    // none.
    EXPECT_EQ(view->openedTesters.size(), 1u);
    EXPECT_TRUE(table->applied.empty());
}

TEST_F(MonitorShVarViewTest, DoubleClickChangesTheVariableThroughTheDialogAndTheNextRefreshShowsIt)
{
    AddVariable("orders", 0);
    AddVariable("price_level", 100);
    CRecordingShVarView* view = Open();
    ASSERT_NE(view, nullptr);

    // Declared before the answer, whose steps write to them by reference while the dialog runs.
    // They are compared only after the dialog has closed.
    QString label, shown;
    bool assignChosen = false;
    // Has to exist before the double-click: its timer is what finds the dialog and runs the steps
    // once the dialog's own loop is serving events.
    shvartest::ShVarDialogAnswer answer([&](CMonitorShVarDlg& dlg) {
        label = dlg.GetDlgItemText(CMonitorShVarDlg::kLabel);
        auto* edit = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(CMonitorShVarDlg::kValueEdit));
        // An ASSERT in here leaves only the steps, not the test. The answer then finds the dialog
        // still open and cancels it, so the test goes on instead of hanging.
        ASSERT_NE(edit, nullptr);
        shown = edit->text();
        assignChosen = qobject_cast<QRadioButton*>(dlg.GetDlgItemWidget(CMonitorShVarDlg::kAssign))->isChecked();
        edit->setFocus();
        // Selects the old text so that typing replaces it; without this the digits would be added
        // to the "100" already there.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, "42");
        auto* ok = qobject_cast<QPushButton*>(dlg.GetDlgItemWidget(IDOK));
        ASSERT_TRUE(PumpUntil([&] { return ok->isEnabled(); }));
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    shvartest::DoubleClickCell(view, 2, 0);
    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(label, "Value of price_level:");
    EXPECT_EQ(shown, "100");
    EXPECT_TRUE(assignChosen);
    // Grid row 2 is table index 1, since rows count from 1 below the header and indexes from 0.
    EXPECT_EQ(table->applied, (std::vector<std::tuple<int, char, qint32>>{{1, '=', 42}}));
    // The row stays selected; the grid waits for the refresh.
    EXPECT_EQ(view->GetSelectedRows(), std::vector<ROWCOL>{2});
    // The table already holds 42 at this point; only the refresh message makes the grid read it.
    EXPECT_EQ(view->GetValueRowCol(2, CMonitorShVarView::ColValue), "100");
    view->SendMessage(CMonitorGridView::kMsgRefresh);
    EXPECT_EQ(view->GetValueRowCol(2, CMonitorShVarView::ColValue), "42");
}

TEST_F(MonitorShVarViewTest, ChangeValueFromTheMenuAppliesTheChosenOperatorAndCancelChangesNothing)
{
    AddVariable("orders", 10);
    CRecordingShVarView* view = Open();
    ASSERT_NE(view, nullptr);
    // All cases act on the same variable, so its value runs on from one to the next: 10, 15, -45,
    // and -45 again after subtracting 0. Subtracting 0 is still expected to be sent, while the
    // cancelled case expects no call at all.
    const struct {
        int radio;
        const char* typed;
        bool confirm;
        std::vector<std::tuple<int, char, qint32>> applied;
    } cases[] = {
        {CMonitorShVarDlg::kPlus, "5", true, {{0, '+', 5}}},
        {CMonitorShVarDlg::kTimes, "-3", true, {{0, '*', -3}}},
        {CMonitorShVarDlg::kMinus, "0", true, {{0, '-', 0}}},
        {CMonitorShVarDlg::kDivide, "7", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Only the record of calls is emptied, so that each case compares its own; the values stay
        // as the case before left them.
        table->applied.clear();
        // Starts each case with no selection, so the right-click itself has to select the row the
        // command needs.
        view->ClearSelection();
        ClickCell(view, 1, 0, Qt::RightButton);
        QMenu* menu = ShownMenu();
        ASSERT_NE(menu, nullptr);
        // One answer per case, set up while the menu is open and before Return chooses the
        // command. Its destructor ends the polling, so an answer that never met a dialog can't act
        // on the next case's.
        shvartest::ShVarDialogAnswer answer([&](CMonitorShVarDlg& dlg) {
            QTest::mouseClick(dlg.GetDlgItemWidget(c.radio), Qt::LeftButton);
            auto* edit = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(CMonitorShVarDlg::kValueEdit));
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, c.typed);
            // The operator and number are filled in either way; only the button decides whether
            // they are applied.
            QTest::mouseClick(dlg.GetDlgItemWidget(c.confirm ? IDOK : IDCANCEL), Qt::LeftButton);
        });
        // "Change value..." is the first entry.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        ASSERT_TRUE(answer.Answered());
        EXPECT_EQ(table->applied, c.applied);
    }
    // 10 + 5, times -3, minus 0; the cancelled division left it.
    EXPECT_EQ(table->values[0], -45);
}

TEST_F(MonitorShVarViewTest, AConfirmedChangeOfAVariableTheRunNoLongerHasChangesNothing)
{
    AddVariable("orders", 10);
    CRecordingShVarView* view = Open();
    ASSERT_NE(view, nullptr);
    shvartest::ShVarDialogAnswer answer([&](CMonitorShVarDlg& dlg) {
        // A new run retires the records while the dialog is open.
        app->RetireMonitorRecords();
        auto* ok = qobject_cast<QPushButton*>(dlg.GetDlgItemWidget(IDOK));
        ASSERT_TRUE(PumpUntil([&] { return ok->isEnabled(); }));
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    shvartest::DoubleClickCell(view, 1, 0);
    // The dialog must still close normally on OK, although its variable has been retired.
    ASSERT_TRUE(answer.Answered());
    // The fixture's table still exists and would have recorded a call, so an empty list shows that
    // none was made.
    EXPECT_TRUE(table->applied.empty());
}

TEST_F(MonitorShVarViewTest, ResetOpensAFreshWindowAndClosesTheCustomisedOne)
{
    AddVariable("orders", 0);
    CRecordingShVarView* view = Open();
    ASSERT_NE(view, nullptr);
    view->SendMessage(WM_COMMAND, CMonitorGridView::ID_ZOOM_50);
    EXPECT_EQ(view->GetZoom(), 50);
    ASSERT_TRUE(view->GetDocument()->IsModified());
    // Turns null when the frame's widget is destroyed, which is what the wait below looks for.
    QPointer<QWidget> frameWidget = view->GetParentFrame()->GetWidget();
    // Kept only to compare addresses. The document may be gone after the reset, so it must not be
    // dereferenced.
    CDocument* oldDoc = view->GetDocument();
    view->SendMessage(WM_COMMAND, CMonitorGridView::ID_VIEW_RESET);
    // Deferred deletions are sent explicitly, because pumping events outside the loop that posted
    // them may not deliver them and the old frame would then never go.
    EXPECT_TRUE(PumpUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !frameWidget;
    }));
    // Read once the old frame is gone, so that a single document means the new window replaced the
    // old one.
    const auto& docs = shvarTemplate->GetDocuments();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_NE(docs.front(), oldDoc);
    EXPECT_EQ(docs.front()->GetTitle(), "Shared Variables");
    EXPECT_FALSE(docs.front()->IsModified());
    EXPECT_EQ(dynamic_cast<CMonitorShVarView*>(docs.front()->GetFirstView())->GetZoom(), 100);
}

TEST_F(MonitorShVarViewTest, ScreenshotShowsTheHeaderAndEveryVariablesValue)
{
    AddVariable("orders", 42);
    AddVariable("price_level", 100);
    CRecordingShVarView* view = Open();
    ASSERT_NE(view, nullptr);
    QWidget* frameWidget = view->GetParentFrame()->GetWidget();
    // Resized and its events served before the grab, so the picture has the final layout.
    frameWidget->resize(420, 200);
    QApplication::processEvents();
    const QImage shot = frameWidget->grab().toImage();
    EXPECT_TRUE(ShotShowsChild(shot, frameWidget, view->GetHeaderWidget()));
    EXPECT_TRUE(ShotShowsChild(shot, frameWidget, view->GetTable()->viewport()));
    // Every name and value cell has its text drawn in it.
    const qreal dpr = shot.devicePixelRatio();
    // Starts at row 0 to take in the header; the waiting column is left out.
    for (ROWCOL row = 0; row <= view->GetRowCount(); ++row)
        for (ROWCOL col = 0; col <= 1; ++col) {
            // Two pixels are cut from each side, so grid lines don't count as ink and a blank cell
            // can't pass for one with text.
            const QRect cell = view->CellRect(row, col).adjusted(2, 2, -2, -2);
            // The cell is in the view's coordinates and the picture is of the whole frame in
            // device pixels, so it is moved first and then scaled: at a ratio of 2, a cell 40 wide
            // covers 80 pixels.
            const QRect at(view->GetWidget()->mapTo(frameWidget, cell.topLeft()) * dpr, cell.size() * dpr);
            EXPECT_GT(InkPixels(shot.copy(at)), 5) << row << "," << col;
        }
    shot.save(dir.filePath("shared-variables.png"));
}
