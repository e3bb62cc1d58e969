// The demo project's suites through a run preparation, on both backends:
// the computer-group suite prepares; the load-test suite stops at the
// user-group suite nested in it, and its file stays as it was.
#include "runpreparerworld.h"

#include "platform/vex/vexdemo.h"
#include "suite/demosuite.h"
#include "tests/platform/vex/testproject.h"

using namespace vextest;

namespace
{

class RunPrepDemo : public BackendTest
{
};

TEST_P(RunPrepDemo, TheDemoSuitesPrepareOrStopWithTheirLine)
{
    CRecordedSuiteMessages messages;
    CMemorySuiteProfile profile;
    CSuiteEnvironment::SetMessages(&messages);
    CSuiteEnvironment::SetProfile(&profile);
    vex::VexDemoOptions options;
    // The demo hands over a name and a path for each suite it wants on disk. The files have to be
    // written during Fill because the loop below prepares them from the paths in the catalog.
    options.writeSuiteFile = [](const QString& name, const QString& path) { return demosuite::WriteFile(name, path); };
    vex::VexDemo::Fill(server, options);
    const auto catalog = vex::runprep::CRunPrepCatalog::Load(server);

    // One suite, whether it prepares, and the last line reported; a default lastLine stands for a
    // run that reports nothing.
    struct Row {
        const char* suite;
        bool prepares;
        QString lastLine;
    };
    const Row rows[] = {
        {"Nightly regression", true, {}},
        {"Load - browse and buy", false, QStringLiteral("Performance Testing suites not allowed to be inserted in suite")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.suite);
        const QString path = catalog->FindSuite(QLatin1String(r.suite)).filePath;
        const QByteArray before = FileBytes(path);
        // FileBytes gives an empty array for a file it can't open. Without this check, a missing
        // file would pass the comparison of before and after.
        ASSERT_FALSE(before.isEmpty());
        LaunchInfoBlock block{};
        LaunchInfoBlock::SetText(block.suiteName, QLatin1String(r.suite));
        RunPreparer prep;
        prep.SetDatastore(catalog.get());
        prep.SetLaunchInfoBlock(&block);
        prep.m_ignoreConfigurations = 0;
        EXPECT_EQ(prep.Prepare(path), r.prepares) << prep.m_reportedLines.join(u'\n').toStdString();
        // With no lines reported the index is -1, for which value() returns an empty string and
        // not an error. This lets one check serve both rows.
        EXPECT_EQ(prep.m_reportedLines.value(prep.m_reportedLines.size() - 1), r.lastLine);
        if (!r.prepares)
            EXPECT_EQ(FileBytes(path), before);
    }
    CSuiteEnvironment::SetMessages(nullptr);
    CSuiteEnvironment::SetProfile(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Backends, RunPrepDemo, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto& info) { return info.param == Kind::Sqlite ? "Sqlite" : "Postgres"; });

} // namespace
