// Dates in the log window are shown whole: the summary pane's start and end
// fields and the date and time columns of both tabs are wide enough for the
// text in the font the widget draws with, unless the user saved a width.
#include "logviewfixture.h"

#include "logview/logdetailview.h"
#include "logview/logsummarytextview.h"
#include "logview/logwnd.h"
#include "platform/controls/eventtree.h"
#include "platform/controls/resultsgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTreeView>

using namespace logtest;

namespace {

QLineEdit* Edit(CLogChildWnd* w, int id)
{
    return w->GetSummaryTextView()->GetWidget()->findChild<QLineEdit*>(QStringLiteral("edit%1").arg(id));
}

// A line edit that cannot show its whole text scrolls it: with the cursor
// at the end, the first character has left the view.
bool ShowsWholeText(QLineEdit* edit)
{
    edit->setCursorPosition(int(edit->text().size()));
    edit->grab();   // the scroll offset is worked out when it paints
    const bool fits = edit->cursorPositionAt(QPoint(edit->contentsRect().left() + 1, edit->height() / 2)) == 0;
    edit->setCursorPosition(0);
    return fits;
}

// An item view elides a cell whose text is wider than the cell (a grid
// line less than the column in a table) less the style's text margins.
bool CellFits(QAbstractItemView* view, const QModelIndex& index)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const qreal textWidth = QFontMetricsF(view->font()).horizontalAdvance(text);
    return textWidth + 2 * margin <= view->visualRect(index).width();
}

} // namespace

TEST_F(LogViewTest, SummaryDatesAreShownWhole)
{
    MakeLog("Build 1", "Default", "L", {{3, "Script"}});
    CLogChildWnd* w = FrameOf(CTestLogOpener::OpenTestLogByName("Build 1", "Default", "L"));
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    for (int id : {CLogSummaryTextView::IDC_START, CLogSummaryTextView::IDC_END}) {
        SCOPED_TRACE(id);
        QLineEdit* edit = Edit(w, id);
        ASSERT_NE(edit, nullptr);
        ASSERT_FALSE(edit->text().isEmpty());
        EXPECT_TRUE(ShowsWholeText(edit)) << edit->text().toStdString() << " in " << edit->width() << " px";
    }
    // Hidden and shown again, the pane keeps the room the dates need.
    w->ToggleSummaryText();
    w->ToggleSummaryText();
    QApplication::processEvents();
    EXPECT_TRUE(ShowsWholeText(Edit(w, CLogSummaryTextView::IDC_START)));
    EXPECT_GT(w->GetLogWnd()->GetWidget()->width(), 400) << "the tabs keep most of the window";
}

TEST_F(LogViewTest, DateColumnsFitTheirTextUnlessTheUserSavedAWidth)
{
    MakeLog("Build 1", "Default", "L", {{3, "Script"}, {20, "Check"}}, 3);
    CLogChildWnd* w = FrameOf(CTestLogOpener::OpenTestLogByName("Build 1", "Default", "L"));
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();

    CResultsGrid* grid = w->GetSummaryView()->GetGrid();
    QTableView* table = grid->View();
    for (int row = 0; row < 3; ++row) {
        const QModelIndex cell = table->model()->index(row, CCaseResultModel::TimeCol);
        ASSERT_FALSE(cell.data().toString().isEmpty());
        EXPECT_TRUE(CellFits(table, cell)) << "results row " << row;
    }

    CEventTree* tree = w->GetDetailView()->GetTree();
    const int dateColumn = 2;   // column id of "DateTimeCol"
    const QModelIndex first = tree->View()->model()->index(0, dateColumn);
    ASSERT_FALSE(first.data().toString().isEmpty());
    EXPECT_TRUE(CellFits(tree->View(), first));
    EXPECT_GE(tree->GetColumnWidth(dateColumn), 125);
    const short fitted = tree->GetColumnWidth(dateColumn);

    // The fitted width is what closing stores; a width the user chose wins.
    w->SendMessage(WM_CLOSE);
    EXPECT_EQ(app->GetProfileInt("LogTreeColumns", "DateTimeCol", -1), fitted);
    app->WriteProfileInt("LogTreeColumns", "DateTimeCol", 90);
    CLogChildWnd* again = FrameOf(CTestLogOpener::OpenTestLogByName("Build 1", "Default", "L"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetDetailView()->GetTree()->GetColumnWidth(dateColumn), 90);
}

TEST(LogChildWnd, SummaryPaneIs156WideUnlessItsDatesNeedMoreAndTheClientHasRoom)
{
    struct Case {
        const char* name;
        int client, content, width;
    } const cases[] = {
        {"wide client, short content", 300, 0, 156},
        {"narrow client: a third", 120, 0, 40},
        {"narrow client ignores content", 120, 300, 40},
        {"dates need more", 740, 200, 200},
        {"no more than half the client", 1000, 900, 500},
        {"half the client is below 156", 300, 200, 156},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CLogChildWnd::SummaryPaneWidth(c.client, c.content), c.width);
    }
}

// "Event Type" was clipped and "Failure Reason" cut off with room to spare:
// on first open every column takes the width of its header and its first
// rows, the tree's default widths being the least.
TEST_F(LogViewTest, EveryColumnShowsItsHeaderAndFirstRowsWhole)
{
    MakeLog("Build 1", "Default", "L",
            {{3, "Checkout of the shopping basket with a saved card"},
             {20, "Order confirmation window title", {{"_Vex22", "build-agent-eleven.lab.example"}}, {},
              "The expected window title did not appear within the timeout"}},
            4);
    CLogChildWnd* w = FrameOf(CTestLogOpener::OpenTestLogByName("Build 1", "Default", "L"));
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();

    QTableView* grid = w->GetSummaryView()->GetGrid()->View();
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        SCOPED_TRACE(grid->model()->headerData(c, Qt::Horizontal).toString().toStdString());
        EXPECT_GE(grid->horizontalHeader()->sectionSize(c), grid->horizontalHeader()->sectionSizeHint(c));
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            EXPECT_TRUE(CellFits(grid, grid->model()->index(row, c))) << "row " << row;
    }

    w->ActivateTab(1);
    QApplication::processEvents();
    QTreeView* tree = w->GetDetailView()->GetTree()->View();
    const QAbstractItemModel* model = tree->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (tree->isColumnHidden(c) || tree->columnWidth(c) == 0)
            continue;
        SCOPED_TRACE(model->headerData(c, Qt::Horizontal).toString().toStdString());
        EXPECT_GE(tree->header()->sectionSize(c), tree->header()->sectionSizeHint(c));
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex cell = model->index(row, c);
            // The first column also holds the branch and its indentation.
            const int lead = c == 0 ? tree->visualRect(cell).left() - tree->columnViewportPosition(0) : 0;
            const QString text = cell.data().toString();
            EXPECT_LE(QFontMetrics(tree->font()).horizontalAdvance(text) + lead, tree->columnWidth(c))
                << "row " << row << ": " << text.toStdString();
        }
    }
    ASSERT_TRUE(w->GetSubWindow()->grab().save(QStringLiteral(CW_BINARY_DIR "/logview-columns.png")));
}
