/*
 * Drives a results grid over a fake project and log, and checks what it shows, what it writes back
 * to the log and what it prints. Load fills the log, shows the grid and hands it the log; the
 * tests then read rows through the grid's model or act on its view. Promotions wait in the grid
 * until SaveResults, so the checks compare the grid's answer with the log's own. Rows passed to
 * the grid count from 0, while case names, result keys and the right-click signal count from 1.
 */
#include "platform/controls/resultsgrid.h"

#include "fakevex.h"
#include "platform/win/scriptedmessageboxes.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QTimer>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QApplication>

#include <gtest/gtest.h>

using vex::result::Fail;
using vex::result::None;
using vex::result::Other;
using vex::result::Pass;
using vex::result::Warning;

namespace {

// The order of the members matters: log is made from project, and grid, declared last, is
// destroyed first, while both still exist.
struct GridFixture : ::testing::Test
{
    vex::IVexServerPtr project = fakevex::CreateProject();
    vex::IVexLogPtr log = fakevex::MakeLog(project, "Build 1", "Default", "Log 1");
    CResultsGrid grid;

    // The results must be in the log before LoadLog runs. A failed ASSERT here leaves this helper
    // but not the test that called it.
    void Load(const std::vector<fakevex::ResultSpec>& results)
    {
        fakevex::AddResults(log, results);
        grid.resize(600, 300);
        grid.show();
        ASSERT_EQ(grid.LoadLog(project, log), 0);
        grid.AfterLoad();
        // Delivers the pending show, layout and paint events, so that the view has asked for its
        // visible rows before a test looks.
        QApplication::processEvents();
    }
    // Reads through the model in its current row order, so filtering and sorting both show in the
    // answer.
    QStringList Column(int column)
    {
        QStringList out;
        for (int r = 0; r < grid.Model()->rowCount(); ++r)
            out << grid.Model()->index(r, column).data().toString();
        return out;
    }
};

TEST_F(GridFixture, ReadsOnlyThePagesOnScreen)
{
    Load(std::vector<fakevex::ResultSpec>(100000, {Pass, Pass}));
    // Held by reference, so that the later checks see the counter after the scroll and not a copy
    // from before it.
    auto& counters = fakevex::CountersOf(project);
    EXPECT_EQ(grid.RowCount(), 100000);
    EXPECT_EQ(grid.GetRowCount(), 32767);   // the 16-bit answer saturates
    EXPECT_LE(counters.resultsRead, 2 * CCaseResultModel::kPageSize);

    const long before = counters.resultsRead;
    grid.View()->scrollToBottom();
    QApplication::processEvents();
    // repaint() paints at once, so the reads for the bottom rows are counted before the next
    // check.
    grid.View()->viewport()->repaint();
    EXPECT_LE(counters.resultsRead - before, 2 * CCaseResultModel::kPageSize);
    // Five pixels inside the bottom left corner lies on the last row. Case 100000 is not there,
    // since "1" sorts before "9".
    const QModelIndex last = grid.View()->indexAt(QPoint(5, grid.View()->viewport()->height() - 5));
    EXPECT_EQ(last.data().toString(), "Case 99999");   // names sort as text
}

TEST_F(GridFixture, FilterTogglesByClassAndValue)
{
    // Each pair is the actual result, then the interpreted one. Hiding interpreted Pass thus drops
    // cases 1 and 2, and hiding equivalents drops cases 1 and 3, whose two values match.
    Load({{Pass, Pass}, {Fail, Pass}, {Warning, Warning}, {Other, Fail}, {None, Fail}});
    struct Case
    {
        const char* name;
        short cls;
        long value;
        QStringList rows;
    };
    const Case cases[] = {
        {"hide actual fail", 2, Fail, {"Case 00001", "Case 00003", "Case 00004", "Case 00005"}},
        // "other" also covers results without a value
        {"hide actual other", 2, Other, {"Case 00001", "Case 00002", "Case 00003"}},
        {"hide interpreted pass", 3, Pass, {"Case 00003", "Case 00004", "Case 00005"}},
        {"hide equivalent", 5, 1, {"Case 00002", "Case 00004", "Case 00005"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(grid.SetResultFilter(c.cls, c.value), 0);
        EXPECT_EQ(Column(CCaseResultModel::NameCol), c.rows);
        EXPECT_EQ(grid.SetResultFilter(c.cls, c.value), 0);   // the second call shows them again
        EXPECT_EQ(grid.RowCount(), 5);
    }
}

TEST_F(GridFixture, SortsByTheDatastoreAndByHeaderClicks)
{
    Load({{Fail, Pass, true}, {Pass, Fail}, {Warning, Pass}});
    // Load order and alphabetical order are both Fail, Pass, Warning, so Pass in front shows that
    // the sort ranks by result value.
    EXPECT_EQ(grid.SortBy(2), 0);
    EXPECT_EQ(Column(CCaseResultModel::ActualCol), QStringList({"Pass", "Fail", "Warning"}));
    // Case 00001 is the one result with the third value set, and key 4 moves it to the end.
    EXPECT_EQ(grid.SortBy(4), 0);
    EXPECT_EQ(Column(CCaseResultModel::NameCol).last(), "Case 00001");
    EXPECT_NE(grid.SortBy(9), 0);

    // A second click on a header reverses the order.
    grid.View()->horizontalHeader()->sectionClicked(CCaseResultModel::NameCol);
    EXPECT_EQ(Column(CCaseResultModel::NameCol).first(), "Case 00001");
    // Calling the signal emits it directly, which stands for a click without any mouse event.
    grid.View()->horizontalHeader()->sectionClicked(CCaseResultModel::NameCol);
    EXPECT_EQ(Column(CCaseResultModel::NameCol).first(), "Case 00003");
}

TEST_F(GridFixture, PromotionIsStagedUntilSaved)
{
    Load({{Pass, Pass}, {Fail, Fail}, {Pass, Pass}});
    EXPECT_FALSE(log->CaseResultByKey("r2")->IsPromoted());
    // Row 1 is the second result, hence key r2 and test case tc2.
    grid.SelectRow(1);
    EXPECT_FALSE(grid.IsSelectedPromoted());
    EXPECT_EQ(grid.GetSelectedTestCaseId(), "tc2");
    grid.PromoteSelected();
    EXPECT_TRUE(grid.IsSelectedPromoted());
    EXPECT_TRUE(grid.IsModified());
    EXPECT_FALSE(log->CaseResultByKey("r2")->IsPromoted());

    EXPECT_EQ(grid.SaveResults(false), 0);
    EXPECT_FALSE(grid.IsModified());
    EXPECT_TRUE(log->CaseResultByKey("r2")->IsPromoted());

    // Row 1 is still selected, so r2 alone is taken back. It was saved as promoted above, so this
    // save has to write the removal too.
    grid.PromoteAll();
    grid.UnpromoteSelected();
    EXPECT_EQ(grid.SaveResults(true), 0);
    EXPECT_TRUE(log->CaseResultByKey("r1")->IsPromoted());
    EXPECT_FALSE(log->CaseResultByKey("r2")->IsPromoted());
    EXPECT_TRUE(log->CaseResultByKey("r3")->IsPromoted());
}

TEST_F(GridFixture, FailedSaveIsReportedAndKeepsTheChanges)
{
    Load({{Pass, Pass}});
    fakevex::DenyRight(project, "CaseResult", 1);
    grid.SelectRow(0);
    grid.PromoteSelected();
    // The expected box is scripted before the save, because SaveResults shows it and needs its
    // answer before it can return.
    CScriptedMessageBoxes boxes;
    boxes.ExpectContaining("could not be saved", IDOK);
    EXPECT_EQ(grid.SaveResults(false), vex::MakeHResult(vex::err::AccessDenied));
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_TRUE(grid.IsModified());
    EXPECT_TRUE(grid.IsSelectedPromoted());
}

TEST_F(GridFixture, RightClickReportsRowAndColumn)
{
    Load({{Pass, Pass}, {Fail, Fail}});
    QSignalSpy spy(&grid, &CResultsGrid::rightClicked);
    QTableView* view = grid.View();
    const QRect cell = view->visualRect(grid.Model()->index(1, CCaseResultModel::ActualCol));
    // The event takes the point twice, in viewport and in screen coordinates, and goes to the
    // viewport, where the cells are.
    QContextMenuEvent onCell(QContextMenuEvent::Mouse, cell.center(), view->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(view->viewport(), &onCell);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy[0][0].toInt(), 2);
    EXPECT_EQ(spy[0][1].toInt(), CCaseResultModel::ActualCol + 1);
    EXPECT_EQ(grid.SelectedRow(), 1);   // the row under the mouse becomes the selection

    // Two rows do not fill the grid's height, so a point 2 pixels above the lower edge hits no
    // cell. The signal still comes, with row 0 for "no row".
    const QPoint below(cell.center().x(), view->viewport()->height() - 2);
    QContextMenuEvent empty(QContextMenuEvent::Mouse, below, view->viewport()->mapToGlobal(below));
    QApplication::sendEvent(view->viewport(), &empty);
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy[1][0].toInt(), 0);
}

// A null log is a valid load that returns 0, unlike promoting without a selection, which returns
// an error.
TEST_F(GridFixture, NoLogMeansAnEmptyGrid)
{
    EXPECT_EQ(grid.LoadLog(project, nullptr), 0);
    EXPECT_EQ(grid.GetRowCount(), 0);
    EXPECT_EQ(grid.GetSelectedResult(), nullptr);
    EXPECT_EQ(grid.GetSelectedTestCaseId(), "");
    EXPECT_NE(grid.PromoteSelected(), 0);
}

TEST_F(GridFixture, PrintsAllPagesOrTheSelection)
{
    Load(std::vector<fakevex::ResultSpec>(300, {Pass, Fail}));
    QTemporaryDir dir;
    QPrinter all(QPrinter::HighResolution);
    all.setOutputFormat(QPrinter::PdfFormat);
    all.setOutputFileName(dir.filePath("all.pdf"));
    const int allPages = grid.Print(all);
    EXPECT_GT(allPages, 1);

    grid.SelectRow(5);
    QPrinter some(QPrinter::HighResolution);
    some.setOutputFormat(QPrinter::PdfFormat);
    some.setOutputFileName(dir.filePath("some.pdf"));
    // With this range only the selected row is printed, so one page is enough where all 300 rows
    // need several.
    some.setPrintRange(QPrinter::Selection);
    EXPECT_EQ(grid.Print(some), 1);

    ASSERT_TRUE(grid.PrintToPdf(dir.filePath("direct.pdf")));
    QFile pdf(dir.filePath("direct.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
}

TEST_F(GridFixture, PreviewShowsThePagesAndCloses)
{
    Load(std::vector<fakevex::ResultSpec>(50, {Pass, Pass}));
    bool shown = false;
    // PrintPreview blocks until its dialog closes, so the check is queued first and runs inside
    // the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        QWidget* preview = QApplication::activeModalWidget();
        shown = qobject_cast<QPrintPreviewDialog*>(preview) != nullptr;
        // Closes whatever modal widget is up, even one of the wrong type, so that the test fails
        // instead of hanging.
        if (preview)
            preview->close();
    });
    EXPECT_TRUE(grid.PrintPreview());
    EXPECT_TRUE(shown);
}

} // namespace
