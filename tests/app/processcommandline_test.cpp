// The command line's suite run against a datastore project: the build, log
// folder and test log it finds or creates, the default log name from a real
// suite file header, and the messages that end the program.
#include "apptestfixture.h"

#include "platform/win/scriptedmessageboxes.h"
#include "stubserver.h"
#include "platform/vex/vexerror.h"

#include <QFile>
#include <QtEndian>

namespace {

// A suite file: the header of its version (80 bytes above version 9, else
// 60), then the run-options block (120 / 100 bytes).
QByteArray SuiteFile(quint32 version, quint32 groupKind, qint32 users)
{
    const int headerSize = version > 9 ? 80 : 60;
    const int optionsSize = version > 9 ? 120 : 100;
    QByteArray b(headerSize + optionsSize, '\0');
    b[0] = 'D';
    b[1] = 'S';
    qToLittleEndian<quint32>(version, b.data() + 4);
    if (headerSize >= 68)
        qToLittleEndian<quint32>(groupKind, b.data() + 64);
    qToLittleEndian<qint32>(users, b.data() + headerSize + 36);
    return b;
}

struct CommandLineRun : AppFixture {
    vex::IVexServerPtr server;
    vex::IVexAssetPtr suite;

    void SetUp() override
    {
        AppFixture::SetUp();
        server = LoggedIn();
        app->m_spServer = server;
        // Suite files live in the project's own folder.
        QDir().mkpath(server->DataFolder());
        const QString suitePath = server->DataFolder() + "/Smoke.suite";
        QFile f(suitePath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(SuiteFile(13, 2, 5));
        f.close();
        suite = server->CreateAsset("Suite", "Smoke");
        suite->SetProperty("FilePath", suitePath);
        suite->Commit();
    }

    BOOL Run(const QStringList& args)
    {
        app->m_argv = args;
        CCasewrightCommandLineInfo info;
        app->ParseCommandLine(info);
        return app->ProcessCommandLine(info);
    }

    vex::IVexAssetPtr Folder(const QString& build, const QString& folder)
    {
        return server->AssetByName("Build", build)->ChildByName("LogFolder", folder);
    }
};

TEST_F(CommandLineRun, DefaultLogNameFromSuiteFileHeaderAndCounter)
{
    app->WriteProfileInt("RunSchedOpts", "IncludePrefix", 1);
    app->WriteProfileString("RunSchedOpts", "PrefixName", "Nightly");
    ASSERT_TRUE(Run({"Smoke", "/runsuite", "/build", "B1", "/logfolder", "F1"}));
    vex::IVexAssetPtr folder = Folder("B1", "F1");
    // The counter started at 0: the first default name ends "#01".
    EXPECT_NE(folder->ChildByName("Log", "Nightly Smoke Users  5 #01"), nullptr);
    folder->SetProperty("AutoNameCount", 6);
    folder->Commit();
    EXPECT_EQ(app->MakeDefaultLogName(suite, folder), "Nightly Smoke Users  5 #07");
    folder->Refresh();
    EXPECT_EQ(folder->Property("AutoNameCount").toInt(), 7);
}

TEST_F(CommandLineRun, DefaultLogNameStagesAndLimits)
{
    vex::IVexAssetPtr folder = server->CreateAsset("Build", "B")->CreateChild("LogFolder", "F");
    // Without the prefix switch the prefix is left out; a long prefix is cut
    // to 40 characters.
    app->WriteProfileString("RunSchedOpts", "PrefixName", "Nightly");
    EXPECT_EQ(app->MakeDefaultLogName(suite, folder), "Smoke Users  5 #01");
    app->WriteProfileInt("RunSchedOpts", "IncludePrefix", 1);
    app->WriteProfileString("RunSchedOpts", "PrefixName", QString(50, 'P'));
    EXPECT_EQ(app->MakeDefaultLogName(suite, folder), QString(40, 'P'));
    // A suite of computer groups, or an old header without the group kind,
    // counts one user; a missing file adds no users part at all.
    app->WriteProfileInt("RunSchedOpts", "IncludePrefix", 0);
    app->WriteProfileInt("RunSchedOpts", "AutoName", 0);
    struct Case {
        QByteArray file;
        const char* expected;
    } cases[] = {{SuiteFile(13, 1, 5), "Smoke Users  1 "}, {SuiteFile(9, 2, 5), "Smoke Users  1 "}, {{}, "Smoke "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const QString path = server->DataFolder() + "/other.suite";
        QFile::remove(path);
        if (!c.file.isEmpty()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.file);
        }
        suite->SetProperty("FilePath", path);
        suite->Commit();
        EXPECT_EQ(app->MakeDefaultLogName(suite, folder), c.expected);
    }
}

TEST_F(CommandLineRun, ExistingLogEndsTheProgramUnlessOverwritten)
{
    ASSERT_TRUE(Run({"Smoke", "/runsuite", "/build", "B1", "/logfolder", "F1", "/log", "L"}));
    const QString firstKey = Folder("B1", "F1")->ChildByName("Log", "L")->Key();
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect("The specified Test Log already exists.");
        EXPECT_FALSE(Run({"Smoke", "/runsuite", "/build", "B1", "/logfolder", "F1", "/log", "L"}));
        EXPECT_EQ(boxes.Shown().at(0).Icon(), 0u);
    }
    EXPECT_TRUE(Run({"Smoke", "/runsuite", "/build", "B1", "/logfolder", "F1", "/log", "L", "/OverwriteLog"}));
    vex::IVexAssetCollectionPtr logs = Folder("B1", "F1")->Children("Log");
    ASSERT_EQ(logs->Count(), 1); // the old log went, no interim name is left
    EXPECT_EQ(logs->Item(1)->Name(), "L");
    EXPECT_NE(logs->Item(1)->Key(), firstKey);
}

TEST_F(CommandLineRun, OverwriteKeepsTheOldLogWhenTheNewOneCannotBeMade)
{
    ASSERT_TRUE(Run({"Smoke", "/runsuite", "/build", "B1", "/logfolder", "F1", "/log", "L"}));
    vex::IVexAssetPtr folder = Folder("B1", "F1");
    vex::IVexAssetPtr old = folder->ChildByName("Log", "L");
    // Another session holds the old log: it cannot be deleted.
    auto other = LoggedIn();
    other->AssetByName("Build", "B1")->ChildByName("LogFolder", "F1")->ChildByName("Log", "L")->Lock();
    CScriptedMessageBoxes boxes;
    boxes.Expect("Unable to create Test Log.");
    EXPECT_FALSE(Run({"Smoke", "/runsuite", "/build", "B1", "/logfolder", "F1", "/log", "L", "/OverwriteLog"}));
    vex::IVexAssetCollectionPtr logs = Folder("B1", "F1")->Children("Log");
    ASSERT_EQ(logs->Count(), 1); // the old log, and no half-made new one
    EXPECT_EQ(logs->Item(1)->Key(), old->Key());
}

TEST_F(CommandLineRun, SuiteChecksAndRunSuiteWithoutSuite)
{
    EXPECT_TRUE(Run({"/runsuite"}));      // nothing to do, start-up goes on
    EXPECT_TRUE(Run({"Smoke"}));          // the suite exists: nothing else happens
    EXPECT_FALSE(Run({"Smoke", "/close"})); // ... and with /close the program ends
    EXPECT_EQ(server->Assets("Build")->Count(), 0);
    CScriptedMessageBoxes boxes;
    boxes.Expect("The specified Suite \"Nope\" does not exist in the project.");
    EXPECT_FALSE(Run({"Nope", "/runsuite"}));
    EXPECT_EQ(boxes.Shown().at(0).Icon(), MB_ICONINFORMATION);
}

TEST_F(CommandLineRun, ComputerNamesFromTheCollection)
{
    server->CreateAsset("Computer", "PC7");
    server->CreateAsset("ComputerList", "Lab");
    EXPECT_EQ(app->ResolveNames("Local;;PC7;Missing", "Computer", true), QStringList({"Master", "PC7"}));
    EXPECT_EQ(app->ResolveNames("Local;Lab", "ComputerList", false), QStringList({"Lab"}));
}

} // namespace

namespace {
// A project whose build lookup fails with a chosen error; the suite is the
// real one. It counts the builds it is asked to create (and makes none).
class CBuildLookupServer : public CStubServer {
public:
    vex::IVexAssetPtr suite;
    int buildLookupError = 9;
    mutable int creates = 0;
    vex::IVexAssetPtr AssetByName(const QString& type, const QString&) const override
    {
        if (type == "Suite")
            return suite;
        vex::ThrowError(buildLookupError);
        return {};
    }
    vex::IVexAssetPtr CreateAsset(const QString&, const QString&) override
    {
        ++creates;
        vex::ThrowError(203);
        return {};
    }
};
} // namespace

// Only "not found" makes a new build; any other lookup error ends the run
// with the build message and creates nothing.
TEST_F(CommandLineRun, OnlyAMissingBuildIsCreated)
{
    struct Case {
        int error;
        int creates;
    };
    for (const Case c : {Case{9, 1}, Case{157, 0}, Case{203, 0}}) {
        SCOPED_TRACE(c.error);
        auto stub = std::make_shared<CBuildLookupServer>();
        stub->suite = suite;
        stub->buildLookupError = c.error;
        app->m_spServer = stub;
        CScriptedMessageBoxes boxes;
        boxes.Expect("Unable to create Build.");
        EXPECT_FALSE(Run({"Smoke", "/runsuite", "/build", "B1", "/logfolder", "F1"}));
        EXPECT_TRUE(boxes.AllShown());
        EXPECT_EQ(stub->creates, c.creates);
    }
    app->m_spServer = server;
}
