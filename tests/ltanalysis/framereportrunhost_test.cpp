/*
 * Drives a whole analyzer run on a demo log through CFrameReportRunHost, with a small frame window
 * standing in for the main one. The run raises the flag, and the event loop is then pumped until
 * the progress dialog is gone, which happens through the frame's message handler. The run host and
 * the message box handler are global, so the test puts the former ones back before its locals go.
 */
#include "ltanalysis/analyzerrun.h"
#include "ltanalysis/anacommonprogressdlg.h"
#include "ltanalysis/framereportrunhost.h"
#include "platform/analyzer/masterlog.h"
#include "platform/win/messagebox.h"
#include "platform/win/wnd.h"

#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A frame that deletes what 0x465 names, as the main frame does.
class TestFrame : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CFrameReportRunHost::kDeleteProgressDialog) {
            ++deletes;
            // wParam is read back as a QObject*, so the sender must convert the pointer to that
            // base first.
            delete reinterpret_cast<QObject*>(wParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int deletes = 0;
};

TEST(FrameReportRunHost, FlagHeldForTheRunAndDialogDeletedByTheFrame)
{
    TestFrame frame;
    frame.Attach(new QWidget);
    int flag = 0;
    // Without -> int& the lambda would return a copy, and the host could not change this flag.
    CFrameReportRunHost host(&frame, [&]() -> int& { return flag; });
    QStringList opened;
    host.openOutput = [&](int, const QString& ctl) {
        opened << ctl;
        return true;
    };
    IReportRunHost* old = SetReportRunHost(&host);

    QTemporaryDir dir;
    const QString log = dir.filePath("master.log");
    DemoMasterLogOptions o;
    o.records = 5000;
    ASSERT_TRUE(WriteDemoMasterLog(log.toStdString(), o));
    auto record = std::make_unique<CAnaReportOutput>();
    record->szInputPath = log.toStdString();
    QDir().mkpath(dir.filePath("w"));
    record->szWorkDir = dir.filePath("w").toStdString();
    // QPointer turns null when the dialog is destroyed, which the wait below relies on.
    QPointer<CAnaCommonProgressDlg> dlg = StartAnalyzerRun(CLoadTestReportDef(ANA_STATUS), std::move(record), false);
    ASSERT_TRUE(dlg);
    EXPECT_EQ(flag, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.isNull(); }, 60000));
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(frame.deletes, 1);
    EXPECT_EQ(opened.size(), 1);

    std::vector<UINT> types;
    // Answers at once instead of showing a box that would block the test.
    MessageBoxHandler oldBox = CMessageBoxService::SetHandler([&](const CMessageBoxRequest& r) {
        types.push_back(r.nType);
        return IDYES;
    });
    EXPECT_EQ(host.ShowMessage("Replace?", ReportMessageIcon::Question, ReportMessageButtons::YesNo), kReportAnswerYes);
    CMessageBoxService::SetHandler(oldBox);
    EXPECT_EQ(types, std::vector<UINT>{MB_YESNO | MB_ICONQUESTION});
    SetReportRunHost(old);
}

} // namespace
