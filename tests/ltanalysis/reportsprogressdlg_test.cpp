/*
 * Drives two progress dialogs and the graph data file reader and checks the state they leave. The
 * dialogs are read back through their progress bars. The reader gets files written to a temporary
 * directory, while a recording host, installed for that test, collects its error texts.
 */
#include "ltanalysis/dlgopenreportprogress.h"
#include "ltanalysis/reportsprogressdlg.h"

#include <QProgressBar>
#include <gtest/gtest.h>

TEST(ReportsProgressDlg, BarsRangesAndPositions)
{
    CReportsProgressDlg dlg;
    dlg.SetRange(50); // no window yet: no effect
    ASSERT_TRUE(dlg.Create(nullptr));
    EXPECT_EQ(dlg.AnalysisBar()->maximum(), 0);
    EXPECT_EQ(dlg.DisplayBar()->maximum(), 0);
    dlg.SetWindowTextFromString("Generating Report");
    EXPECT_EQ(dlg.windowTitle(), "Generating Report");
    dlg.SetDisplayRange(100);
    // -1 is a step, not a position: the bar moves one on from where it stands, so 60 becomes 61
    // below.
    dlg.SetPos(-1);
    EXPECT_EQ(dlg.DisplayBar()->value(), 1);
    dlg.SetPos(60);
    dlg.SetPos(-1);
    EXPECT_EQ(dlg.DisplayBar()->value(), 61);
    // A large range keeps its value instead of wrapping at 16 bits.
    dlg.SetRange(70000);
    EXPECT_EQ(dlg.AnalysisBar()->maximum(), 70000);
    EXPECT_TRUE(dlg.DestroyWindow());
    EXPECT_FALSE(dlg.isVisible());
}

TEST(DlgOpenReportProgress, FollowsTheReaderBeyond65535Rows)
{
    CDlgOpenReportProgress dlg;
    ASSERT_TRUE(dlg.Create());
    // Cut to 16 bits, these would read 4464 of 34464.
    dlg.SetProgress(70000, 100000);
    EXPECT_EQ(dlg.Bar()->maximum(), 100000);
    EXPECT_EQ(dlg.Bar()->value(), 70000);
}

#include "ltanalysis/graphdatafilereader.h"
#include "ltanalysis/reportrunhost.h"

#include "tests/ltanalysis/recordinghost.h"

#include <QFile>
#include <QTemporaryDir>

using MessageHost = RecordingReportHost;

TEST(ReadGraphDataFile, ReadsUnderItsProgressAndNamesTheReason)
{
    MessageHost host;
    IReportRunHost* old = SetReportRunHost(&host);
    QTemporaryDir dir;
    CAnaReportOutputData data;
    EXPECT_FALSE(ReadGraphDataFile(dir.filePath("none.grp"), data, nullptr));
    QFile f(dir.filePath("bad.grp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("# GRAPH_TYPE BUBBLE\n");
    // Closing flushes the buffered text before the reader opens the file by name.
    f.close();
    EXPECT_FALSE(ReadGraphDataFile(f.fileName(), data, nullptr));
    QFile g(dir.filePath("ok.grp"));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("# GRAPH_TYPE RESPONSE\nGENERAL 1 2\n# SET_TINFO 1 \"s\" 2 \"c\" \"P\" 10 20 \"Non-X\" \"G[1]\" 1\n2\n10 20\n1 1\n");
    g.close();
    EXPECT_TRUE(ReadGraphDataFile(g.fileName(), data, nullptr));
    EXPECT_EQ(data.nShownRows, 1);
    // The recording host is a local, so the former one must be back before it goes out of scope.
    SetReportRunHost(old);
    // Each failed read leaves one message, in call order; the successful one adds none.
    EXPECT_EQ(host.messages, (QStringList{"Error opening report output: Does not exist.",
                                          "Error opening report output: Type unknown."}));
}
