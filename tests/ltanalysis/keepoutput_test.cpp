// A finished run whose output no window shows (the shipped program opens
// none) keeps the output as a report output asset of its log and says
// where it is, instead of reporting that nothing was generated.
#include "ltanalysis/analyzerrun.h"
#include "ltanalysis/anacommonprogressdlg.h"
#include "ltanalysis/loadtestrepository.h"
#include "ltanalysis/reportoutputstore.h"
#include "ltanalysis/reportrunhost.h"
#include "platform/analyzer/masterlog.h"
#include "platform/analyzer/reportkinds.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexprojectfile.h"
#include "tests/common/pumpuntil.h"
#include "tests/ltanalysis/recordinghost.h"

#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

// This edition has no output windows: the host opens none.
using EditionHost = RecordingReportHost;

TEST(KeepUnshownOutput, RunReportStoresTheOutputAndSaysWhere)
{
    QTemporaryDir dir;
    setenv("CASEWRIGHT_PWHASH", "min", 1);
    const QString path = dir.filePath("Keep.cwp");
    vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(path, "Keep"), "admin", "Adm1n-pass");
    auto server = vex::CreateVexServer();
    server->Login(false, path, "admin", "Adm1n-pass", 1);
    auto log = server->CreateAsset("Build", "Build 1")->CreateChild("LogFolder", "Default")->CreateChild("Log", "Run 1");
    auto repo = std::make_shared<CLoadTestRepository>(server);
    SetLoadTestRepository(repo);
    EditionHost host;
    SetReportRunHost(&host);
    const QString master = log->Property("MasterLogFilePath").toString();
    ASSERT_FALSE(master.isEmpty());
    QDir().mkpath(QFileInfo(master).absolutePath());
    DemoMasterLogOptions o;
    o.records = 2000;
    ASSERT_TRUE(WriteDemoMasterLog(master.toStdString(), o));

    for (int anaType : {ANA_STATUS, ANA_USAGE}) {
        SCOPED_TRACE(anaType);
        host.messages.clear();
        const int kind = ReportKindFromAnaType(anaType);
        ASSERT_TRUE(RunReportOnLog(CLoadTestReportDef(anaType), "Build 1", "Default", "Run 1", false));
        ASSERT_TRUE(PumpUntil([&] { return !host.messages.isEmpty(); }, 60000));
        ASSERT_EQ(host.messages.size(), 1);
        EXPECT_FALSE(host.messages[0].startsWith("No report output was generated")) << host.messages[0].toStdString();
        EXPECT_TRUE(host.messages[0].contains("under the test log Build 1 > Default > Run 1")) << host.messages[0].toStdString();
        // The output is a report output asset of the log, with its data file.
        CReportOutputStore store(repo);
        auto outputs = log->Children(CLoadTestRepository::OutputAssetType(kind));
        ASSERT_EQ(outputs->Count(), 1);
        const QString name = outputs->Item(1)->Name();
        EXPECT_TRUE(host.messages[0].contains("\"" + name + "\""));
        int number = 0;
        const auto file = store.GetOutputFilePath(outputs->Item(1), number);
        ASSERT_TRUE(file);
        EXPECT_GT(QFileInfo(*file).size(), 0);
    }
    SetReportRunHost(nullptr);
    SetLoadTestRepository(nullptr);
    server->Logout();
}
