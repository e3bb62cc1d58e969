#include "platform/controls/eventtree.h"

#include "fakevex.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QScrollBar>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

vex::LogEventRecord Event(int type, const QString& name, int result = vex::result::Pass)
{
    vex::LogEventRecord r;
    r.typeCode = type;
    r.typeName = type == 3 ? QStringLiteral("Script Start") : QStringLiteral("Verification Point");
    r.name = name;
    r.result = result;
    r.properties = {{"_Vex22", "host1"}, {"_Vex17", "script.rec"}, {"_Vex18", 12}};
    return r;
}

struct TreeFixture : ::testing::Test
{
    vex::IVexServerPtr project = fakevex::CreateProject();
    vex::IVexLogPtr log = fakevex::MakeLog(project, "Build 1", "Default", "Log 1");
    CEventTree tree;
    qint64 bigParent = 0;
    qint64 deep = 0;

    // Three top events; the second has 10,000 children, its 7,000th a child of its own.
    void SetUp() override
    {
        auto writer = log->OpenWriter();
        writer->AddEvent(0, Event(3, "first"));
        bigParent = writer->AddEvent(0, Event(3, "big"));
        qint64 parentOfDeep = 0;
        for (int i = 1; i <= 10000; ++i) {
            const qint64 id = writer->AddEvent(bigParent, Event(20, QStringLiteral("vp %1").arg(i)));
            if (i == 7000)
                parentOfDeep = id;
        }
        writer->AddEvent(0, Event(3, "last"));
        deep = writer->AddEvent(parentOfDeep, Event(20, "deep", vex::result::Fail));
        writer->Commit();
        tree.resize(700, 300);
        tree.show();
    }
    // The columns as the log viewer sets them up.
    void SetUpColumns()
    {
        tree.SetOptions(23, 1);
        tree.SetColumn(-1, 0, 200);
        tree.SetColumn(0, 2, 75);
        tree.SetColumn(1, 1, 125);
        tree.SetColumn(2, 3, 75);
        tree.SetColumn(3, 4, 100);
        tree.SetColumn(4, 7, 100);
        tree.SetColumn(5, 10, 0);
    }
};

TEST_F(TreeFixture, ColumnsFollowTheirPositionsAndWidths)
{
    SetUpColumns();
    tree.LoadLog(log, project);
    const short expected[] = {200, 75, 125, 75, 100, 100, 0, 0};   // ids 6 (hidden) and 7 (absent) are 0
    for (short id = 0; id < 8; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(tree.GetColumnWidth(id), expected[id]);
    }
    EXPECT_TRUE(tree.View()->isColumnHidden(6));
    EXPECT_EQ(tree.Model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Result");
    EXPECT_EQ(tree.Model()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Date and Time");
    const QModelIndex first = tree.Model()->index(0, 0);
    EXPECT_EQ(first.siblingAtColumn(1).data().toString(), "Pass");
    EXPECT_EQ(first.siblingAtColumn(4).data().toString(), "host1");

    tree.View()->header()->resizeSection(3, 140);   // the user widens a column
    EXPECT_EQ(tree.GetColumnWidth(3), 140);
    tree.Clear();
    tree.LoadLog(log, project);   // reloading keeps the widths
    EXPECT_EQ(tree.GetColumnWidth(3), 140);
}

TEST_F(TreeFixture, ReadsChildrenOnlyWhenANodeOpens)
{
    SetUpColumns();
    auto& counters = fakevex::CountersOf(project);
    counters.eventItems = 0;
    tree.LoadLog(log, project);
    QApplication::processEvents();
    EXPECT_EQ(tree.Model()->rowCount(), 3);
    EXPECT_EQ(counters.eventItems, 3);
    const QModelIndex big = tree.Model()->index(1, 0);
    EXPECT_TRUE(tree.Model()->hasChildren(big));
    EXPECT_EQ(tree.Model()->rowCount(big), 0);
    EXPECT_EQ(counters.eventItems, 3);   // hasChildren read no child

    tree.View()->expand(big);
    QApplication::processEvents();
    // A few batches (the view reads on while its last row shows), never all 10,000.
    EXPECT_GE(tree.Model()->rowCount(big), CLogEventModel::kBatch);
    EXPECT_LE(tree.Model()->rowCount(big), 4 * CLogEventModel::kBatch);
    EXPECT_LE(counters.eventItems, 3 + 4 * CLogEventModel::kBatch);
}

TEST_F(TreeFixture, LocateEventOpensItsPathAndSelectsIt)
{
    SetUpColumns();
    tree.LoadLog(log, project);
    QSignalSpy selected(&tree, &CEventTree::selectionChanged);
    ASSERT_TRUE(tree.LocateEvent(log->EventById(deep)));
    EXPECT_EQ(tree.GetSelectedEvent()->Id(), deep);
    EXPECT_EQ(tree.GetSelectedEvent()->Name(), "deep");
    const QModelIndex big = tree.Model()->index(1, 0);
    EXPECT_TRUE(tree.View()->isExpanded(big));
    // Read up to the path (and a batch or two the view asks for), not all 10,000.
    EXPECT_GE(tree.Model()->rowCount(big), 7000);
    EXPECT_LE(tree.Model()->rowCount(big), 7000 + 4 * CLogEventModel::kBatch);
    ASSERT_FALSE(selected.isEmpty());
    EXPECT_EQ(selected.last()[0].value<vex::IVexLogEventPtr>()->Id(), deep);

    auto other = fakevex::MakeLog(project, "Build 1", "Default", "Log 2");
    auto writer = other->OpenWriter();
    for (int i = 0; i < 5; ++i)
        writer->AddEvent(0, Event(3, "x"));
    EXPECT_FALSE(tree.LocateEvent(other->EventById(5)));   // not in this log
    EXPECT_FALSE(tree.LocateEvent(nullptr));
}

TEST_F(TreeFixture, EventsReportTheEventUnderTheMouse)
{
    SetUpColumns();
    tree.LoadLog(log, project);
    QApplication::processEvents();
    QSignalSpy right(&tree, &CEventTree::rightClicked);
    QSignalSpy twice(&tree, &CEventTree::doubleClicked);
    const QRect row = tree.View()->visualRect(tree.Model()->index(2, 0));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, row.center(), tree.View()->viewport()->mapToGlobal(row.center()));
    QApplication::sendEvent(tree.View()->viewport(), &menu);
    ASSERT_EQ(right.size(), 1);
    EXPECT_EQ(right[0][2].value<vex::IVexLogEventPtr>()->Name(), "last");
    EXPECT_EQ(tree.GetSelectedEvent()->Name(), "last");
    emit tree.View()->doubleClicked(tree.Model()->index(2, 0));
    ASSERT_EQ(twice.size(), 1);
    EXPECT_EQ(twice[0][0].toString(), "Script Start");
    EXPECT_EQ(twice[0][1].toString(), "last");
}

// Expand All opens the rows as they come into view and reads no further
// than what is shown: far past any fixed budget, yet never the whole log.
TEST_F(TreeFixture, ExpandAllOpensRowsAsTheyComeIntoView)
{
    SetUpColumns();
    tree.LoadLog(log, project);
    tree.ExpandAll();
    QApplication::processEvents();
    const QModelIndex big = tree.Model()->index(1, 0);
    EXPECT_TRUE(tree.View()->isExpanded(big));
    EXPECT_FALSE(tree.View()->isExpanded(tree.Model()->index(0, 0)));   // nothing to open
    EXPECT_LE(tree.Model()->FetchedChildren(big), 1000);

    // The user drags the scroll bar to the end again and again: each time
    // the next rows are read and opened, down to the 7,000th child and the
    // one below it.
    QModelIndex parentOfDeep;
    for (int drag = 0; drag < 100 && !parentOfDeep.isValid(); ++drag) {
        tree.View()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        QApplication::processEvents();
        if (tree.Model()->FetchedChildren(big) >= 7000)
            parentOfDeep = tree.Model()->index(6999, 0, big);
    }
    ASSERT_TRUE(parentOfDeep.isValid());
    tree.View()->scrollTo(parentOfDeep);
    QApplication::processEvents();
    EXPECT_TRUE(tree.View()->isExpanded(parentOfDeep));
    EXPECT_EQ(tree.Model()->index(0, 0, parentOfDeep).data().toString(), "Verification Point - deep");
    EXPECT_LT(tree.Model()->FetchedChildren(big), 10000);

    // Every row on screen that has children is open.
    for (QModelIndex i = tree.View()->indexAt(QPoint(0, 0)); i.isValid(); i = tree.View()->indexBelow(i)) {
        if (tree.View()->visualRect(i).top() > tree.View()->viewport()->height())
            break;
        EXPECT_EQ(tree.View()->isExpanded(i), tree.Model()->hasChildren(i)) << i.data().toString().toStdString();
    }

    // Collapse All ends it: rows that come into view stay closed.
    tree.CollapseAll();
    EXPECT_FALSE(tree.View()->isExpanded(big));
    tree.View()->expand(big);
    QApplication::processEvents();
    tree.View()->scrollTo(parentOfDeep);
    QApplication::processEvents();
    EXPECT_TRUE(tree.View()->isExpanded(big));
    EXPECT_FALSE(tree.View()->isExpanded(parentOfDeep));
}

TEST_F(TreeFixture, RefreshRereadsTheSelectedEventAndPrintsWhatIsOpen)
{
    SetUpColumns();
    tree.SetDefectLookup([](const vex::IVexLogEventPtr& e) { return e->Name() == "first" ? "D-1" : ""; });
    tree.LoadLog(log, project);
    EXPECT_EQ(tree.Model()->index(0, 5).data().toString(), "D-1");
    tree.LocateEvent(log->EventById(1));
    EXPECT_EQ(tree.RefreshEvent(0), 0);
    EXPECT_EQ(tree.GetSelectedEvent()->Id(), 1);

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("tree.pdf"));
    EXPECT_EQ(tree.Print(printer), 1);   // three closed top events fit on one page
    EXPECT_TRUE(tree.PrintToPdf(dir.filePath("again.pdf")));
}

// The printout holds every row the tree shows when scrolled through, not
// only the rows read so far: all top events and every child of an open node,
// and nothing below a closed one.
TEST(EventTreePrint, PrintsEveryRowOfOpenNodesReadOrNot)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    auto project = fakevex::CreateProject();
    auto log = fakevex::MakeLog(project, "Build 1", "Default", "Printed");
    {
        auto writer = log->OpenWriter();
        for (int i = 0; i < 150; ++i) {
            const qint64 top = writer->AddEvent(0, Event(3, QStringLiteral("top%1").arg(i)));
            if (i == 2)
                for (int c = 0; c < 400; ++c)
                    writer->AddEvent(top, Event(20, QStringLiteral("child%1").arg(c)));
            if (i == 3)
                writer->AddEvent(top, Event(20, QStringLiteral("closed")));
        }
        writer->Commit();
    }
    CEventTree tree;
    tree.resize(700, 300);
    tree.show();
    tree.SetColumn(-1, 0, 300);
    tree.LoadLog(log, project);
    QApplication::processEvents();
    const QModelIndex open = tree.Model()->index(2, 0);
    tree.View()->expand(open);
    QApplication::processEvents();
    // What the view read by itself falls short of both.
    ASSERT_LT(tree.Model()->FetchedChildren({}), 150);
    ASSERT_LT(tree.Model()->FetchedChildren(open), 400);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("tree.pdf");
    ASSERT_TRUE(tree.PrintToPdf(pdf));
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    const QStringList words = printed.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    int tops = 0;
    int children = 0;
    for (const QString& w : words) {
        tops += w.startsWith("top");
        children += w.startsWith("child");
    }
    EXPECT_EQ(tops, 150);
    EXPECT_EQ(children, 400);
    EXPECT_TRUE(words.contains("top149"));
    EXPECT_TRUE(words.contains("child399"));
    EXPECT_FALSE(words.contains("closed"));
    // The children come right after their parent, in order.
    const auto at = [&](const char* word) { return printed.indexOf(QRegularExpression(QStringLiteral("\\b%1\\b").arg(word))); };
    EXPECT_LT(at("top2"), at("child0"));
    EXPECT_LT(at("child399"), at("top3"));
    EXPECT_GE(at("child0"), 0);
}

} // namespace
