// The grid layer: its model's batched change notices, sorting, the
// read-only lock, sizes under zoom, and selections and hooks driven by the
// mouse as a user drives them.
#include "platform/grid/gridview.h"

#include "platform/win/document.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/mdiframewnd.h"
#include "platform/win/multidoctemplate.h"
#include "platform/win/winapp.h"
#include "tests/common/pumpuntil.h"

#include <QDataStream>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Writes 500 cells and one style inside a single BeginUpdate and EndUpdate pair. The spy must stay
// empty until EndUpdate and then hold one signal for the whole batch.
TEST(GridModel, WritesBetweenBeginAndEndUpdateGiveOneChangeNotice)
{
    CGXGridModel model;
    model.SetRowCount(100);
    model.SetColCount(5);
    QSignalSpy spy(&model, &QAbstractItemModel::dataChanged);
    model.BeginUpdate();
    for (int r = 1; r <= 100; ++r)
        for (int c = 1; c <= 5; ++c)
            model.SetValue(r, c, QString::number(r * c));
    // The styled cells lie inside the block just written, so the style joins the pending batch
    // without widening its range.
    model.SetStyleRange(CGXRange(3, 2, 4, 2), CGXCellStyle().SetTextColor(Qt::red));
    EXPECT_EQ(spy.count(), 0);
    model.EndUpdate();
    ASSERT_EQ(spy.count(), 1);
    // Signal arguments 0 and 1 are the top left and bottom right corners. Model indexes carry the
    // grid's own row and column numbers, with no offset for row 0 and column 0.
    EXPECT_EQ(spy.at(0).at(0).toModelIndex(), model.index(1, 1));
    EXPECT_EQ(spy.at(0).at(1).toModelIndex(), model.index(100, 5));
    // Writing the same text again tells nobody.
    model.SetValue(5, 5, QStringLiteral("25"));
    // Cell (5,5) already holds 5 * 5 = 25, so the count stays at the one notice of the batch.
    EXPECT_EQ(spy.count(), 1);
}

TEST(GridModel, SortsNumbersAsNumbersAndOtherTextCaseSensitively)
{
    // The texts of `in` fill column 1 from row 2 down, and after the sort the same rows must read
    // as `out`.
    struct Case {
        const char* name;
        QStringList in;
        QStringList out;
    };
    // As plain text "10" and "100" would come before "9", so the first case fails unless numbers
    // are compared by value. In the text case capitals go first because their character codes are
    // lower: A is 65 and a is 97.
    const Case cases[] = {
        {"numbers", {"10", "9", "100", "-1"}, {"-1", "9", "10", "100"}},
        {"text", {"b", "B", "a", "A"}, {"A", "B", "a", "b"}},
        {"labels", {"Agents[10]", "Agents[02]", "Admins[01]"}, {"Admins[01]", "Agents[02]", "Agents[10]"}},
        {"stable on ties", {"x", "x", "x"}, {"x", "x", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGXGridModel model;
        // Data starts in row 2, so n texts end in row n + 1: four numbers fill rows 2 to 5.
        model.SetRowCount(int(c.in.size()) + 1);
        model.SetColCount(2);
        for (int i = 0; i < c.in.size(); ++i) {
            model.SetValue(i + 2, 1, c.in[i]);
            model.SetValue(i + 2, 2, QString::number(i)); // the row's own mark travels with it
        }
        // The first two arguments bound the rows to sort and the last is the key column. Column 2
        // takes no part in comparing and just has to move along with its row.
        model.SortRows(2, int(c.in.size()) + 1, 1);
        QStringList got;
        for (int i = 0; i < c.in.size(); ++i)
            got << model.GetValue(i + 2, 1);
        EXPECT_EQ(got, c.out);
        // With equal keys column 1 looks the same in whatever order, so the mark has to show that
        // the first row kept its place.
        if (QString(c.name) == "stable on ties") {
            EXPECT_EQ(model.GetValue(2, 2), "0");
        }
        // "-1" went in at index 3, so mark 3 must now stand in row 2.
        if (QString(c.name) == "numbers") {
            EXPECT_EQ(model.GetValue(2, 2), "3");
        }
    }
}

// A grid view in an MDI child, with every hook recorded.
struct HookLog {
    // Entries read "what row,column" in order of arrival, for example "click 1,2".
    std::vector<std::string> calls;
};
// The document template builds the view from its runtime class, so the test cannot hand the log to
// a constructor. The fixture sets this pointer before the view exists and clears it before the log
// goes away.
HookLog* g_log = nullptr;

// Grid view whose hooks record instead of act. Its OnInitialUpdate builds the fixed grid whose
// numbers the tests below count on: rows 0 to 11, of which 0 and 1 are headers, and columns 0 to
// 4.
class CTestGridView : public CGXGridView
{
public:
    CTestGridView() { s_last = this; }
    BOOL OnCellClick(ROWCOL r, ROWCOL c, UINT, QPoint) override { return Log("click", r, c); }
    BOOL OnCellRightClick(ROWCOL r, ROWCOL c, UINT, QPoint) override { return Log("right", r, c); }
    BOOL OnCellDoubleClick(ROWCOL r, ROWCOL c, UINT, QPoint) override { return Log("double", r, c); }
    // The end of a drag concerns a column and no row, so row 0 is logged: resizing column 3 gives
    // "track 0,3".
    void OnEndTracking(GXTracking, ROWCOL c) override { Log("track", 0, c); }
    // Column 2 is the one that refuses resizing; the drag test relies on it.
    BOOL CanResizeColumn(ROWCOL col) const override { return col != 2; }
    BOOL Log(const char* what, ROWCOL r, ROWCOL c)
    {
        // Hooks may still fire once the fixture has cleared the pointer, for instance while the
        // window closes; they then record nothing.
        if (g_log)
            g_log->calls.push_back(std::string(what) + " " + std::to_string(r) + "," + std::to_string(c));
        return TRUE;
    }
    void OnInitialUpdate() override
    {
        CGXGridView::OnInitialUpdate();
        SetRowCount(11);
        SetColCount(4);
        // One frozen row makes two header rows, because row 0 is a header in any case.
        SetFrozenRows(1, 1);
        // Cell (0,1) now spans columns 1 and 2, so a click at (0,2) is reported as (0,1).
        SetCoveredCellsRowCol(0, 1, 0, 2);
        SetValueRowCol(0, 1, "Both");
        SetValueRowCol(1, 1, "One");
        SetValueRowCol(1, 2, "Two");
        for (int r = 2; r <= 11; ++r)
            SetValueRowCol(r, 0, QString::number(r - 1));
        // These 80s lie behind the expected 160 at double zoom, 110 after a drag of 30, and 240
        // for three visible columns.
        SetColWidth(1, 4, 80);
    }
    static CTestGridView* s_last;
};
CTestGridView* CTestGridView::s_last = nullptr;

class CGridTestApp : public CWinApp
{
public:
    CGridTestApp() : CWinApp("GridTest") {}
};

// Runs the view in a real frame, template and document, so that mouse events take the usual route.
// `app` is declared first, which means it is built before the frame and the template and destroyed
// after the other members.
struct GridFixture : ::testing::Test {
    CGridTestApp app;
    CMDIFrameWnd* main = new CMDIFrameWnd;
    CMultiDocTemplate* tmpl =
        new CMultiDocTemplate(1213, RUNTIME_CLASS(CDocument), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CTestGridView));
    CTestGridView* view = nullptr;
    HookLog log;

    void SetUp() override
    {
        g_log = &log;
        ASSERT_TRUE(main->LoadFrame(1217));
        app.m_pMainWnd = main;
        app.GetDocManager()->AddDocTemplate(tmpl);
        main->GetWidget()->resize(900, 600);
        main->ShowWindow(SW_SHOW);
        ASSERT_NE(tmpl->OpenDocumentFile(QString()), nullptr);
        // The view's constructor left itself in s_last while the document was being opened.
        view = CTestGridView::s_last;
        ASSERT_NE(view, nullptr);
        // Click positions come from CellRect, so the tests must not start before the table is
        // visible and its viewport has been laid out.
        ASSERT_TRUE(PumpUntil([&] { return view->GetWidget()->isVisible() && view->GetTable()->viewport()->height() > 50; }));
    }
    void TearDown() override
    {
        g_log = nullptr;
        // The pointer is assigned after LoadFrame succeeds; if SetUp stopped there, no main window
        // is registered to destroy.
        if (app.m_pMainWnd)
            app.m_pMainWnd->DestroyWindow();
    }
    // Clicks a cell with the mouse where the user sees it.
    void Click(ROWCOL row, ROWCOL col, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {},
               bool twice = false)
    {
        // Left of the middle: the middle of a covered cell may be a border.
        const QRect r = view->CellRect(row, col);
        // The click lands a third of the way in, but at most 20 pixels: for a width of 80, 80 / 3
        // = 26 is cut to 20. In the covered cell of 160 the middle would fall right between
        // columns 1 and 2.
        const QPoint p(r.left() + std::min(r.width() / 3, 20), r.center().y());
        // Header rows have a widget of their own and data rows live in the table's viewport. QTest
        // sends events straight to the widget it is given, so a wrong choice here would miss the
        // cell.
        QWidget* target = row < view->GetHeaderRowCount() ? view->GetHeaderWidget() : view->GetTable()->viewport();
        // CellRect answers in the view's coordinates, while the event needs those of its target.
        const QPoint local = target->mapFrom(view->GetWidget(), p);
        if (twice)
            QTest::mouseDClick(target, button, mods, local);
        else
            QTest::mouseClick(target, button, mods, local);
    }
};

TEST_F(GridFixture, RowHeaderClicksSelectWholeRowsAndHeaderClicksWholeColumns)
{
    Click(3, 0);
    EXPECT_EQ(view->GetSelectedRows(), std::vector<ROWCOL>({3}));
    Click(5, 0, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(view->GetSelectedRows(), std::vector<ROWCOL>({3, 5}));
    // Shift selects from the last clicked row, 5, up to 7 and replaces what was there, which is
    // why row 3 drops out.
    Click(7, 0, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(view->GetSelectedRows(), std::vector<ROWCOL>({5, 6, 7}));
    EXPECT_FALSE(view->IsExactlyOneColSelected());

    // A header cell selects its column and drops the rows.
    Click(1, 2);
    // Starts at a value no column has, so the check on 2 proves that the call filled it in.
    ROWCOL col = -1;
    EXPECT_TRUE(view->IsExactlyOneColSelected(&col));
    EXPECT_EQ(col, 2);
    EXPECT_TRUE(view->GetSelectedRows().empty());
    // With FALSE the rows reached through a selected column count as well: rows 2 to 11, ten in
    // all, without the two header rows.
    EXPECT_EQ(view->GetSelectedRows(FALSE).size(), 10u);
    // A covered header cell selects every column it covers.
    Click(0, 1);
    EXPECT_EQ(view->GetSelectedCols(), std::vector<ROWCOL>({1, 2}));
    EXPECT_FALSE(view->IsExactlyOneColSelected());
}

TEST_F(GridFixture, HooksGetGridCoordinatesOfWhatWasClicked)
{
    Click(4, 3, Qt::RightButton);
    Click(1, 2);
    Click(0, 2); // covered by (0, 1)
    Click(6, 0, Qt::LeftButton, {}, true);
    // A double click can log single clicks ahead of itself, so the count is a minimum and the
    // double click is looked up at the end.
    ASSERT_GE(log.calls.size(), 4u);
    EXPECT_EQ(log.calls[0], "right 4,3");
    EXPECT_EQ(log.calls[1], "click 1,2");
    EXPECT_EQ(log.calls[2], "click 0,1");
    EXPECT_EQ(log.calls.back(), "double 6,0");
}

TEST_F(GridFixture, ReadOnlyGridRefusesChangesUntilTheLockIsLifted)
{
    // The lock has to hold for values, row removal and the row count alike, and a refused call
    // must leave the grid as it was.
    view->SetReadOnly(TRUE);
    EXPECT_FALSE(view->SetValueRowCol(2, 1, "x"));
    EXPECT_FALSE(view->RemoveRows(2, 2));
    EXPECT_FALSE(view->SetRowCount(20));
    EXPECT_EQ(view->GetValueRowCol(2, 1), "");
    EXPECT_EQ(view->GetRowCount(), 11);
    view->SetReadOnly(FALSE);
    EXPECT_TRUE(view->SetValueRowCol(2, 1, "x"));
    EXPECT_EQ(view->GetValueRowCol(2, 1), "x");
    // Header rows are never removed with the data rows.
    EXPECT_TRUE(view->RemoveRows(0, 3));
    // Of the requested rows 0 to 3, rows 0 and 1 are headers and stay; 2 and 3 go, and 11 - 2 = 9.
    EXPECT_EQ(view->GetRowCount(), 9);
    EXPECT_EQ(view->GetValueRowCol(1, 2), "Two");
}

TEST_F(GridFixture, ZoomScalesWidthsRowsAndFonts)
{
    const int width = view->GetColWidth(1);
    const int height = view->GetRowHeight(2);
    const qreal points = view->Model().CellFont(2, 1).pointSizeF();
    EXPECT_EQ(width, 80);
    view->SetZoom(200);
    EXPECT_EQ(view->GetColWidth(1), 160);
    EXPECT_EQ(view->GetRowHeight(2), height * 2);
    EXPECT_DOUBLE_EQ(view->Model().CellFont(2, 1).pointSizeF(), points * 2);
    // The table underneath must follow the scaled width, or cells and header would drift apart.
    EXPECT_EQ(view->GetTable()->columnWidth(1), 160);
    view->SetZoom(100);
    // Zoom is absolute and not applied on top of the last one: 100 after 200 gives 80 again.
    EXPECT_EQ(view->GetColWidth(1), 80);
    // Hidden columns have no width and are left out of the sums.
    view->HideCols(3, 3);
    EXPECT_EQ(view->GetColWidth(3), 0);
    // Columns 1, 2 and 4 remain: 3 * 80 = 240.
    EXPECT_EQ(view->CalcSumOfColWidths(1, 4), 240);
    EXPECT_TRUE(view->GetTable()->isColumnHidden(3));
}

TEST_F(GridFixture, HeaderRowOfTwoLinesGrowsAndKeepsClicksOnItsCells)
{
    const int h = view->GetRowHeight(1);
    view->SetReadOnly(FALSE);
    view->SetValueRowCol(1, 3, "Abnormal\nTermination");
    view->SetRowHeight(1, 2 * h);
    // Row 0 keeps h and row 1 now has 2h, so the header is 3h high; its widget must grow by the
    // same amount.
    EXPECT_EQ(view->GetHeaderHeight(), 3 * h);
    EXPECT_EQ(view->GetHeaderWidget()->height(), 3 * h);
    EXPECT_EQ(view->CellRect(1, 3).height(), 2 * h);
    // Rows 2 to 11 are the ten data rows below the 3h of header.
    EXPECT_EQ(view->CalcSumOfRowHeights(0, 11), 3 * h + 10 * view->GetRowHeight(2));
    // Data rows keep their height; zoom scales the header row too.
    EXPECT_EQ(view->GetRowHeight(2), h);
    view->SetZoom(200);
    // The height of 2h set by hand is doubled by the zoom.
    EXPECT_EQ(view->GetRowHeight(1), 4 * h);
    view->SetZoom(100);
    Click(1, 3);
    EXPECT_EQ(log.calls.back(), "click 1,3");
    // Row 2 starts right under the grown header, so a stale offset would report a different row.
    Click(2, 3, Qt::RightButton);
    EXPECT_EQ(log.calls.back(), "right 2,3");
}

TEST_F(GridFixture, DraggingABorderResizesOnlyColumnsTheViewAllows)
{
    QWidget* header = view->GetHeaderWidget();
    auto drag = [&](ROWCOL col, int dx) {
        const QRect r = view->CellRect(1, col);
        // The border is one pixel past the column's last one, since QRect::right() still belongs
        // to the column.
        const QPoint border = header->mapFrom(view->GetWidget(), QPoint(r.right() + 1, r.center().y()));
        QTest::mousePress(header, Qt::LeftButton, {}, border);
        // Built by hand so that it says the left button is held during the move, which is what
        // makes it a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(border + QPoint(dx, 0)), header->mapToGlobal(QPointF(border + QPoint(dx, 0))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header, &move);
        QTest::mouseRelease(header, Qt::LeftButton, {}, border + QPoint(dx, 0));
    };
    drag(3, 30);
    // 80 plus the 30 pixels dragged.
    EXPECT_EQ(view->GetColWidth(3), 110);
    EXPECT_NE(std::find(log.calls.begin(), log.calls.end(), "track 0,3"), log.calls.end());
    // CanResizeColumn refuses column 2, so the same drag must leave it at 80.
    drag(2, 30);
    EXPECT_EQ(view->GetColWidth(2), 80);
}

TEST_F(GridFixture, TopRowScrollsAndBottomRowCountsWhatFits)
{
    view->SetReadOnly(FALSE);
    view->SetRowCount(500);
    // The first row below the two header rows.
    EXPECT_EQ(view->GetTopRow(), 2);
    view->SetTopRow(100);
    // The scroll may take effect later, so events are pumped until it shows or the wait ends.
    PumpUntil([&] { return view->GetTopRow() == 100; }, 500);
    ASSERT_EQ(view->GetTopRow(), 100);
    const int h = view->GetRowHeight(2);
    // Ten rows fit under the header, counted from the top row: 100 to 109.
    EXPECT_EQ(view->CalcBottomRow(view->GetHeaderHeight() + 10 * h), 109);
    // With no room at all the answer is still the top row, not the one before it.
    EXPECT_EQ(view->CalcBottomRow(0), 100);
}

} // namespace

namespace {
TEST(GridParam, WritesAndReadsItselfAndRefusesOtherBytes)
{
    auto param = CGXGridParam::CreateFromLayout(1171);
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->m_nHeaderRows, 2);
    EXPECT_TRUE(param->m_bReadOnly);
    // Differs from what the layout gave, so the copy can have this color from the stream alone.
    param->m_headerInterior = QColor(1, 2, 3);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        param->Write(out);
    }
    CGXGridParam copy;
    QDataStream in(bytes);
    ASSERT_TRUE(copy.Read(in));
    EXPECT_EQ(copy.m_headerInterior, QColor(1, 2, 3));
    EXPECT_EQ(copy.m_nHeaderRows, 2);
    EXPECT_EQ(copy.m_layoutName, "1171");

    QByteArray junk("not parameters");
    QDataStream bad(junk);
    CGXGridParam untouched;
    // A value set beforehand shows whether a failed Read leaves the object untouched.
    untouched.m_nHeaderRows = 3;
    EXPECT_FALSE(untouched.Read(bad));
    EXPECT_EQ(untouched.m_nHeaderRows, 3);
    // A missing layout gives no parameters.
    EXPECT_EQ(CGXGridParam::CreateFromLayout(999999), nullptr);
}
} // namespace

TEST_F(GridFixture, FewerHeaderRowsGiveTheirRowsBackToTheTable)
{
    // Two header rows, then one: row 1 is a data row the user sees and clicks.
    view->SetFrozenRows(0, 0);
    ASSERT_EQ(view->GetHeaderRowCount(), 1);
    EXPECT_FALSE(view->GetTable()->isRowHidden(1));
    // Row 0 is drawn by the header widget, so the table hides it to avoid showing it twice.
    EXPECT_TRUE(view->GetTable()->isRowHidden(0));
    ASSERT_TRUE(view->CellRect(1, 0).isValid());
    // Row 1 is no longer below the header row count of 1, so Click now aims at the table's
    // viewport.
    Click(1, 0);
    EXPECT_EQ(log.calls.back(), "click 1,0");
    EXPECT_EQ(view->GetSelectedRows(), std::vector<ROWCOL>{1});
}

