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
    dlg.SetProgress(70000, 100000);
    EXPECT_EQ(dlg.Bar()->maximum(), 100000);
    EXPECT_EQ(dlg.Bar()->value(), 70000);
}
