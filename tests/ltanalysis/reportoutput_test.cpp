/*
 * Follows a finished report output from its raw rows to the user: rows are filled in by hand, a
 * table model is laid over them, and the cells are read back directly, through the grid view or
 * from an exported CSV file. The rows have to be marked as shown before the model is built, by
 * PrepareRows or by hand, and a later change is followed by Refill. The other tests take the
 * document by itself: its lock and title, its view modes, and the messages with which it refuses
 * bad input. The lock is tested with a real file lock held through a second descriptor.
 */
#include "ltanalysis/reportoutputdoc.h"
#include "ltanalysis/reportoutputframe.h"
#include "ltanalysis/reportoutputgrid.h"
#include "platform/analyzer/reportkinds.h"
#include "platform/win/scriptedmessageboxes.h"
#include "tests/common/csvread.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Derives the failed count and both percentages, so 10 runs with 9 passed give 1 failed, 90 % and
// 10 %. Starting with 100.0 keeps the division out of integer arithmetic, and a row without runs
// gets 0 instead of a division by zero.
CAnaGraphRow StatusRow(const std::string& name, long long num, long long passed)
{
    CAnaGraphRow r;
    r.name = name;
    r.nNum = num;
    r.nPassed = passed;
    r.nFailed = num - passed;
    r.dPctPassed = num ? 100.0 * passed / num : 0;
    r.dPctFailed = num ? 100.0 * (num - passed) / num : 0;
    return r;
}

// A Command Status output of three commands, the last one the summary row.
void FillStatus(CAnaReportOutputData& d)
{
    d.nDataKind = GDK_STATUS;
    // The first name holds a comma and quotes and the second a line break, so an export has to
    // quote both. The last row adds up the others: 10 + 4 = 14 runs, 9 + 4 = 13 passed.
    d.ppRows = {StatusRow("Login, with \"quotes\"", 10, 9), StatusRow("Browse\nlist", 4, 4), StatusRow("Total", 14, 13)};
    // The row count includes the summary row, so 3 rows with 1 summary row are two commands.
    d.nRows = 3;
    d.nSummaryRows = 1;
    d.PrepareRows();
}


} // namespace

TEST(ReportOutputCsv, FieldsAreQuotedOnlyWhenTheyMustBe)
{
    // A comma, a quote, a line feed or a carriage return puts the field in quotes, and a quote
    // inside is doubled. An empty value stays empty and gets no pair of quotes.
    const std::pair<QString, QString> cases[] = {
        {"plain", "plain"}, {"a,b", "\"a,b\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""}, {"two\nlines", "\"two\nlines\""},
        {"", ""}, {"12.50", "12.50"}, {"cr\r", "\"cr\r\""}};
    for (const auto& [value, field] : cases)
        EXPECT_EQ(CsvField(value), field) << value.toStdString();
}

TEST(ReportOutputCsv, ThreeRowsGiveFourLinesThatReadBack)
{
    QTemporaryDir dir;
    CAnaBaseReportOutputDoc doc;
    FillStatus(doc.Data());
    CReportOutputTableModel model(doc.Data());
    doc.SetTableModel(&model);
    const QString path = dir.filePath("status.csv");
    QString reason;
    ASSERT_TRUE(doc.ExportCsv(path, &reason)) << reason.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    const auto records = ReadCsvRecords(text);
    // These are records and not lines of text. The name with the line break spreads over two
    // lines, so the file has five lines, and splitting it at line ends would give the wrong count.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0], QStringList({"CmdID", "NUM", "Passed", "Failed", "% Passed", "% Failed"}));
    EXPECT_EQ(records[1], QStringList({"Login, with \"quotes\"", "10", "9", "1", "90.00", "10.00"}));
    EXPECT_EQ(records[2][0], "Browse\nlist");
    EXPECT_EQ(records[3][0], "Total");
    // A file that cannot be written says why and leaves nothing behind.
    EXPECT_FALSE(doc.ExportCsv(dir.filePath("missing/folder/x.csv"), &reason));
    EXPECT_FALSE(reason.isEmpty());
}

TEST(ReportOutputTable, CellsOfEachKind)
{
    CAnaReportOutputData compare;
    compare.nDataKind = GDK_COMPARE;
    compare.nPoints = 2;
    compare.ppPointLabels = {"Base", "Run 2"};
    // Each point has three label parts above its own label, which makes the four heading rows
    // expected below. The four columns are two leading ones and one for each point.
    compare.ppPointLabelParts = {{"Build 1", "Folder", "Log 1"}, {"Build 2", "Folder", "Log 2"}};
    CAnaGraphRow a;
    a.name = "Login";
    // dHole marks a point that has no value, while 0.0 is a measured zero. The table has to keep
    // the two apart, as N/A and 0.00.
    a.values = {compare.dHole, 0.0};
    a.bShown = false; // filtered out
    CAnaGraphRow g;
    g.name = "WGHT GMEAN";
    g.values = {1.5, 2.25};
    compare.ppRows = {a, g};
    compare.nRows = 2;
    compare.nSummaryRows = 1;
    // PrepareRows is not called for this data, so the mark is set by hand here, before the model
    // is built.
    for (auto& r : compare.ppRows)
        r.nShownFile = r.bShown ? 1 : 0;
    CReportOutputTableModel cm(compare);
    // Every command filtered out: the summary row is still listed.
    EXPECT_EQ(cm.HeadingRows(), 4);
    EXPECT_EQ(cm.columnCount(), 4);
    ASSERT_EQ(cm.rowCount(), 5);
    EXPECT_EQ(cm.Text(0, 1), "CmdID");
    EXPECT_EQ(cm.Text(3, 2), "Base");
    EXPECT_EQ(cm.Text(0, 3), "Build 2");
    EXPECT_EQ(cm.Text(4, 1), "WGHT GMEAN");
    EXPECT_EQ(cm.Text(4, 0), "1");
    EXPECT_EQ(cm.Text(4, 3), "2.25");
    ASSERT_EQ(cm.Spans().size(), 2u);

    // The hole value shows N/A, 0 shows as a number.
    compare.ppRows[0].bShown = true;
    // The model has to read the rows again after bShown has changed. With Login listed, the count
    // goes from 4 + 1 to 4 + 2 rows, and Login takes row 4.
    cm.Refill();
    ASSERT_EQ(cm.rowCount(), 6);
    EXPECT_EQ(cm.Text(4, 2), "N/A");
    EXPECT_EQ(cm.Text(4, 3), "0.00");

    CAnaReportOutputData response;
    response.nDataKind = GDK_RESPONSE;
    CAnaGraphRow r;
    r.name = "Checkout";
    r.dStart = 1000;
    r.dEnd = 1250;
    r.bPassed = false;
    r.strTester = "Group 1[3]";
    r.strScript = "Buy";
    response.ppRows = {r};
    response.nRows = 1;
    response.PrepareRows();
    CReportOutputTableModel rm(response);
    ASSERT_EQ(rm.rowCount(), 2);
    EXPECT_EQ(rm.Text(0, 2), "Ending TS");
    EXPECT_EQ(rm.Text(1, 2), "1250");
    // The third column from 0 is the difference of the two times, 1250 - 1000 = 250.
    EXPECT_EQ(rm.Text(1, 3), "250");
    EXPECT_EQ(rm.Text(1, 4), "Fail");
    // The role returns combined flags, so the horizontal one is masked out and the vertical
    // alignment does not matter. Numbers stand to the right and texts to the left.
    EXPECT_EQ(rm.data(rm.index(1, 2), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(rm.data(rm.index(1, 4), Qt::TextAlignmentRole).toInt() & Qt::AlignLeft, Qt::AlignLeft);
}

TEST(ReportOutputTable, SortingKeepsTheSummaryRowLastAndTheSelectionOnItsRow)
{
    CAnaReportOutputData perf;
    perf.nDataKind = GDK_PERFORMANCE;
    perf.nPoints = 1;
    perf.ppPointLabels = {"90"};
    perf.dResponseUpper = 1e9;
    for (auto [name, mean] : {std::pair{"b", 3.0}, std::pair{"a", 1.0}, std::pair{"c", 2.0}, std::pair{"Total", 9.0}}) {
        CAnaGraphRow row;
        row.name = name;
        row.dMean = mean;
        row.values = {mean * 2};
        perf.ppRows.push_back(row);
    }
    perf.nRows = 4;
    perf.PrepareRows();
    CReportOutputTableModel m(perf);
    CReportOutputGridView view(&m);
    // Row 0 is the heading, so row 1 is b. The selection has to follow that row when it moves: to
    // row 3 in the first sort and to row 2 in the second, where SelectionText still gives b.
    view.selectionModel()->select(m.index(1, 1), QItemSelectionModel::Select); // "b"
    m.sort(3, Qt::AscendingOrder);
    EXPECT_EQ(m.Text(1, 1), "a");
    EXPECT_EQ(m.Text(2, 1), "c");
    EXPECT_EQ(m.Text(3, 1), "b");
    EXPECT_EQ(m.Text(4, 1), "Total");
    EXPECT_TRUE(view.selectionModel()->isSelected(m.index(3, 1)));
    m.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(m.Text(1, 1), "c");
    EXPECT_EQ(m.Text(4, 1), "Total");
    EXPECT_EQ(view.SelectionText(), "b\n");
}

TEST(ReportOutputFrameLayout, PaneHeights)
{
    // Both heights are read as well as written: a call divides the sum it finds, here 300, so each
    // call can start from the result of the one before. With both views, two thirds go to the top.
    int top = 0, bottom = 300;
    CAnaBaseReportOutputFrame::SplitHeights(CAnaBaseReportOutputDoc::ID_VIEW_BOTH, top, bottom);
    EXPECT_EQ(top, 200);
    EXPECT_EQ(bottom, 100);
    CAnaBaseReportOutputFrame::SplitHeights(CAnaBaseReportOutputDoc::ID_VIEW_TABLE, top, bottom);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(bottom, 300);
    CAnaBaseReportOutputFrame::SplitHeights(CAnaBaseReportOutputDoc::ID_VIEW_GRAPH, top, bottom);
    EXPECT_EQ(top, 300);
    EXPECT_EQ(bottom, 0);
    CAnaBaseReportOutputFrame::InitialHeights(45, top, bottom);
    EXPECT_EQ(top, 30);
    EXPECT_EQ(bottom, 20);
    // A page that is only partly filled counts as a page: 130 over 60 gives 3, while 120 over 60
    // fits exactly and gives 2.
    EXPECT_EQ(CAnaTraceFrame::PageCount(130, 60), 3);
    EXPECT_EQ(CAnaTraceFrame::PageCount(120, 60), 2);
}

TEST(ReportOutputDocument, TitleAndReadOnlyWhenAnotherHoldsTheFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("run.grp");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // Another user's lock: its own open file, as another process has.
    const int other = ::open(QFile::encodeName(file).constData(), O_RDWR);
    ASSERT_GE(other, 0);
    // flock ties the lock to the open file and not to the process, so this descriptor can shut the
    // document out within a single process. LOCK_NB makes a refused lock return at once instead of
    // hanging the test.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);

    CAnaBaseReportOutputDoc doc;
    doc.nReportKind = RK_PERFORMANCE;
    doc.strTypeName = "Performance Report Output";
    doc.strOutputName = "Run 1";
    doc.strDataFile = file;
    doc.bNew = true;
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect("This report is being edited by another user. Opening the report Read-Only");
        doc.LockOrReadOnly();
        EXPECT_TRUE(boxes.AllShown());
    }
    EXPECT_TRUE(doc.bReadOnly);
    EXPECT_FALSE(doc.bLocked);
    // The star comes from bNew and the ending from bReadOnly, so the title changes as soon as
    // either flag does.
    EXPECT_EQ(doc.Title(), "Performance Report Output - Run 1* (Read Only)");
    EXPECT_FALSE(doc.CanSave());

    ::close(other);
    // Closing the other descriptor released its lock. A second call is then enough to take the
    // lock and to clear the read-only state.
    doc.LockOrReadOnly();
    EXPECT_FALSE(doc.bReadOnly);
    EXPECT_TRUE(doc.bLocked);
    doc.bNew = false;
    EXPECT_EQ(doc.Title(), "Performance Report Output - Run 1");
    // Now this document holds it.
    const int again = ::open(QFile::encodeName(file).constData(), O_RDWR);
    // A refusal here proves that the document holds a real lock on the file and has not just set
    // bLocked.
    EXPECT_NE(::flock(again, LOCK_EX | LOCK_NB), 0);
    ::close(again);
}

TEST(ReportOutputDocument, LayoutCommandsAndModes)
{
    CAnaBaseReportOutputDoc doc;
    EXPECT_EQ(doc.ViewMode(), CAnaBaseReportOutputDoc::Both);
    // Each entry is the command sent, the mode it leads to and the command read back. An unknown
    // command ends at mode 2, and so does the unknown mode 7 further down.
    const std::tuple<unsigned, int, unsigned> byCommand[] = {
        {35065, 0, 35065}, {35066, 1, 35066}, {35067, 2, 35067}, {12345, 2, 35067}};
    for (auto [id, mode, cmd] : byCommand) {
        doc.SetViewModeFromCommand(id);
        EXPECT_EQ(doc.ViewMode(), mode);
        EXPECT_EQ(doc.ViewCommand(), cmd);
    }
    const std::pair<int, unsigned> byMode[] = {{0, 35065}, {1, 35066}, {2, 35067}, {7, 35067}};
    for (auto [mode, cmd] : byMode) {
        doc.SetViewMode(mode);
        EXPECT_EQ(doc.ViewCommand(), cmd);
    }
}

TEST(ReportOutputDocument, InvalidSourcesAreRefusedWithTheirMessage)
{
    QTemporaryDir dir;
    const QString ctl = dir.filePath("run.ctl");
    QFile f(ctl);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("garbage\n");
    // Closing writes the buffered text out, so that OpenOutput finds the content in the file.
    f.close();
    CScriptedMessageBoxes boxes;
    // The messages are listed in the order of the calls below: the empty source comes first, then
    // the control file whose content makes no sense.
    boxes.Expect("Document to be opened is invalid").Expect("Invalid control file");
    CAnaBaseReportOutputDoc a, b;
    EXPECT_FALSE(a.OpenOutput(QByteArray()));
    EXPECT_FALSE(b.OpenOutput(ctl.toLocal8Bit()));
    EXPECT_TRUE(boxes.AllShown());
}

TEST(ReportOutputDocument, PropertiesOfANeverSavedOutputDoNotExist)
{
    CAnaBaseReportOutputDoc doc;
    doc.nReportKind = RK_STATUS;
    doc.bNew = true;
    CScriptedMessageBoxes boxes;
    boxes.Expect("This report has not been saved to the repository. Properties do not exist.");
    doc.ShowProperties(nullptr);
    EXPECT_TRUE(boxes.AllShown());
}
