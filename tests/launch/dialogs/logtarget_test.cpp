// The Run Suite dialog's log target against a datastore project: the
// automatic log name, the build and log folder it finds, the log folder's
// counter, the log chooser, and the log made (or overwritten) at OK.
#include "tests/harness/harnessfixture.h"

#include "launch/dialogs/dlgrunsched.h"

#include "app/zandorapp.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexerror.h"
#include "platform/vex/vexlog.h"
#include "platform/vex/vexprojectfile.h"
#include "platform/vex/vextypes.h"
#include "platform/win/scriptedmessageboxes.h"
#include "suite/suiteitemkind.h"
#include "suiteedit/scheddoc.h"
#include "tests/common/screenshot.h"
#include "tests/suite/suitefixtures.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

// One password serves both the admin made with the project and the user added later, so Login
// needs a user name alone.
const QString kPassword = QStringLiteral("secret");

// The chooser and timer handlers, as the dialog's buttons and timer call them.
class RunSchedUnderTest : public CDlgRunSched
{
  public:
    using CDlgRunSched::OnChangeLog;
    using CDlgRunSched::OnTimer;
};

// Gives each test its own project file, profile and admin session, so no stored option, build or
// log leaks into another test. The dialog works through app->m_spServer, not through the server
// member: a test that wants it to run under another session has to replace the app's pointer, and
// keep server for its own checks.
struct LogTarget : ::testing::Test
{
    // Declared first, so it is destroyed last: the session and asset pointers below are released
    // before the directory holding the project file is removed.
    QTemporaryDir dir;
    QString projectPath;
    std::unique_ptr<CZandorApp> app;
    vex::IVexServerPtr server;
    vex::IVexAssetPtr web;

    // The order matters: the project must exist before Login can open it, the app must exist
    // before it can take the session, and the profile path is set before a test writes options.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        projectPath = dir.filePath(QStringLiteral("Proj.cwp"));
        vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(projectPath, QStringLiteral("Proj")),
                                     QStringLiteral("admin"), kPassword);
        app = std::make_unique<CZandorApp>();
        app->SetProfilePath(dir.filePath(QStringLiteral("profile.ini")));
        server = Login(QStringLiteral("admin"));
        app->m_spServer = server;
        web = server->CreateAsset(vex::type::Suite, QStringLiteral("Web"));
    }
    // Also runs when SetUp stopped at its first assertion, so app and server may still be null
    // here.
    void TearDown() override
    {
        // The app lets go of the session and is destroyed before the session is logged out, so
        // nothing of the app outlives a working connection.
        if (app)
            app->m_spServer.reset();
        app.reset();
        if (server)
            server->Logout();
    }

    // Each call opens a separate session on the same project file. Two of them act as two clients,
    // which is how a test gets a log held open by somebody else. The caller logs out what it
    // opened.
    vex::IVexServerPtr Login(const QString& user) const
    {
        auto s = vex::CreateVexServer();
        s->Login(false, projectPath, user, kPassword, 1);
        return s;
    }

    // Writes all five options on each call, so a case in a table cannot inherit a value from the
    // case before it.
    void Options(int includePrefix, const QString& prefix, int addSuiteName, int includeUsers, int autoName)
    {
        const QString s = QStringLiteral("RunSchedOpts");
        app->WriteProfileInt(s, QStringLiteral("IncludePrefix"), includePrefix);
        app->WriteProfileString(s, QStringLiteral("PrefixName"), prefix);
        app->WriteProfileInt(s, QStringLiteral("AddSuiteName"), addSuiteName);
        app->WriteProfileInt(s, QStringLiteral("IncludeNumUsers"), includeUsers);
        app->WriteProfileInt(s, QStringLiteral("AutoName"), autoName);
    }
    // Method 0 keeps the folder name the dialog has, 1 takes the suite's name and 2 takes
    // userFolder. Leaving userFolder out stores an empty name, which wipes one set earlier.
    void FolderRule(int method, const QString& userFolder = QString())
    {
        app->WriteProfileInt(QStringLiteral("RunSchedOpts"), QStringLiteral("FolderNameMethod"), method);
        app->WriteProfileString(QStringLiteral("RunSchedOpts"), QStringLiteral("UserFolderName"), userFolder);
    }

    vex::IVexAssetPtr Folder(const QString& build, const QString& folder)
    {
        // Finds or makes. A failed lookup throws instead of returning null, so the creation sits
        // in the catch. If the lookup failed for some other reason, the creation is likely to
        // throw as well, and that reaches the test.
        vex::IVexAssetPtr b;
        try {
            b = server->AssetByName(vex::type::Build, build);
        } catch (const _com_error&) {
            b = server->CreateAsset(vex::type::Build, build);
        }
        // The folder is looked up under this build alone, so two builds can each have a folder of
        // the same name.
        try {
            return b->ChildByName(vex::type::LogFolder, folder);
        } catch (const _com_error&) {
            return b->CreateChild(vex::type::LogFolder, folder);
        }
    }
    static QStringList LogNames(const vex::IVexAssetPtr& folder)
    {
        QStringList names;
        const auto logs = folder->Children(vex::type::Log);
        // The collection counts from 1, so the last item is Count() itself. The names keep the
        // collection's order, which matters to a test that compares several at once.
        for (long i = 1; i <= logs->Count(); ++i)
            names << logs->Item(i)->Name();
        return names;
    }
    static inline const QString kOverwrite = QStringLiteral("Test Log already exists.\nDo you want to overwrite the test log?");

    // Yes to overwriting old (in runs) fails with the message given (the
    // start of it when containing): nothing changes.
    void OverwriteFails(CDlgRunSched& dlg, const vex::IVexAssetPtr& runs, const vex::IVexAssetPtr& old,
                        const QString& message, bool containing)
    {
        // The names are taken from the stored assets, so the lookup in Aim has to land on the
        // existing folder.
        Aim(dlg, runs->Parent()->Name(), runs->Name(), old->Name());
        // Without a resolved folder PrepareLog would have no old log to collide with. This
        // assertion leaves the helper only; the calling test goes on.
        ASSERT_NE(dlg.m_spLogFolder, nullptr);
        // The boxes are scripted before PrepareLog runs, in the order they must come: the
        // question, then the reason for the failure.
        CScriptedMessageBoxes boxes;
        boxes.Expect(kOverwrite, IDYES);
        if (containing)
            boxes.ExpectContaining(message);
        else
            boxes.Expect(message);
        EXPECT_EQ(dlg.PrepareLog(), 0);
        EXPECT_TRUE(boxes.AllShown());
        EXPECT_EQ(dlg.m_spLog, nullptr);
        // The old log alone, under its name.
        EXPECT_EQ(LogNames(runs), QStringList{old->Name()});
        // The name alone would not prove that the log survived, because a replacement carries the
        // same name. The key tells them apart.
        EXPECT_EQ(runs->ChildByName(vex::type::Log, old->Name())->Key(), old->Key());
    }

    // A dialog aimed at build/folder/log, with the Web suite, as OK finds it.
    void Aim(CDlgRunSched& dlg, const QString& build, const QString& folder, const QString& log)
    {
        // The suite goes in before resolving, since a folder naming rule may take the folder's
        // name from it.
        dlg.m_spSuite = web;
        dlg.m_strBuildName = build;
        dlg.m_strLogFolderName = folder;
        dlg.m_strLogName = log;
        // Turns the names into m_spBuild and m_spLogFolder where such objects exist. What is
        // missing stays null and is left for PrepareLog to make.
        dlg.ResolveBuildAndLogFolder();
    }
};

// ---- the automatic log name

TEST_F(LogTarget, LogNamesFollowTheRunOptions)
{
    // Fifty characters. With "Nightly " in front that makes 58, so the cut to 40 leaves the prefix
    // and the first 32 characters of the suite's name, and the users and the number fall off the
    // end.
    const QString longSuite = QStringLiteral("A suite whose name runs well past forty characters");
    const vex::IVexAssetPtr longOne = server->CreateAsset(vex::type::Suite, longSuite);
    struct Case
    {
        int includePrefix;
        QString prefix;
        int addSuiteName, includeUsers, autoName;
        bool longName;
        // Kind 2 lets the name hold the users; kind 1 leaves them out even when the option is on.
        int kind;
        // The number is padded to three places right after "Users", with no blank of its own: 25
        // gives "Users 25", 5 gives "Users  5" with two blanks, and 1234 runs straight on as
        // "Users1234".
        quint32 users;
        // Shown from 2 upwards with at least two digits: 3 gives "#03", 12 gives "#12", 100 gives
        // "#100". The blank in front of it stays even when no number follows.
        int counter;
        QString expected;
    } cases[] = {
        {1, "Nightly", 1, 1, 1, false, 2, 25, 3, "Nightly Web Users 25 #03"},
        // The first log of a folder has no number: the name ends in a blank.
        {1, "Nightly", 1, 1, 1, false, 2, 25, 1, "Nightly Web Users 25 "},
        // Three digits for the users.
        {0, "Nightly", 0, 1, 1, false, 2, 5, 1, "Users  5 "},
        {0, "", 1, 1, 1, false, 2, 1234, 12, "Web Users1234 #12"},
        // A suite of computer groups never holds the users.
        {1, "Nightly", 1, 1, 1, false, 1, 25, 3, "Nightly Web #03"},
        // An empty prefix, and each option off on its own.
        {1, "", 1, 1, 1, false, 2, 25, 3, "Web Users 25 #03"},
        {0, "Nightly", 1, 1, 1, false, 2, 25, 3, "Web Users 25 #03"},
        {1, "Nightly", 1, 0, 1, false, 2, 25, 3, "Nightly Web #03"},
        {1, "Nightly", 1, 1, 0, false, 2, 25, 3, "Nightly Web Users 25 "},
        {1, "Nightly", 1, 1, 1, false, 2, 25, 100, "Nightly Web Users 25 #100"},
        // Cut to 40 characters.
        {1, "Nightly", 1, 1, 1, true, 2, 25, 3, QString("Nightly " + longSuite).left(40)},
    };
    for (const Case& c : cases) {
        // Written before the dialog is built, so the case holds whether the constructor or
        // MakeLogName reads the profile.
        Options(c.includePrefix, c.prefix, c.addSuiteName, c.includeUsers, c.autoName);
        CDlgRunSched dlg;
        dlg.m_spSuite = c.longName ? longOne : web;
        dlg.m_nSuiteKind = c.kind;
        dlg.m_nUsers = c.users;
        dlg.m_nAutoNameCounter = c.counter;
        // Leftovers of an earlier choice, planted so that their clearing can be seen. The suite
        // serves as the log here because the check needs no more than a pointer that is not null.
        dlg.m_strLastLogUID = QStringLiteral("17");
        dlg.m_spLog = web;
        dlg.MakeLogName();
        EXPECT_EQ(dlg.m_strLogName, c.expected) << c.expected.toStdString();
        EXPECT_LE(dlg.m_strLogName.size(), 40);
        // A new name drops the log chosen before; naming goes on.
        EXPECT_TRUE(dlg.m_strLastLogUID.isEmpty());
        EXPECT_EQ(dlg.m_spLog, nullptr);
        EXPECT_FALSE(dlg.m_bLogNameFixed);
    }
}

// With no part of a name switched on there is nothing to build a name from, so MakeLogName leaves
// it empty, marks it as fixed and ends the polling.
TEST_F(LogTarget, EveryNamingOptionOffStopsAutomaticNaming)
{
    // The prefix text is filled in while its switch is off, which shows that the switch decides
    // and not the text.
    Options(0, QStringLiteral("Nightly"), 0, 0, 0);
    CDlgRunSched dlg;
    dlg.m_spSuite = web;
    dlg.m_nSuiteKind = 2;
    dlg.m_nUsers = 25;
    dlg.m_nAutoNameCounter = 3;
    // Marks the polling as running, although no window exists. MakeLogName has to bring the id
    // back to 0.
    dlg.m_nTimerId = CDlgRunSched::kPollTimer;
    dlg.MakeLogName();
    EXPECT_TRUE(dlg.m_strLogName.isEmpty());
    EXPECT_TRUE(dlg.m_bLogNameFixed);
    EXPECT_EQ(dlg.m_nTimerId, 0u);

    // Once fixed, the name stays whatever the options say.
    Options(1, QStringLiteral("Nightly"), 1, 1, 1);
    // If the fixed flag were ignored, these options would now give "Nightly Web Users 25 #03".
    dlg.MakeLogName();
    EXPECT_TRUE(dlg.m_strLogName.isEmpty());
    dlg.m_strLogName = QStringLiteral("Chosen");
    // The second call guards the other direction: a fixed name that is not empty must not be
    // blanked or rebuilt.
    dlg.MakeLogName();
    EXPECT_EQ(dlg.m_strLogName, QStringLiteral("Chosen"));
}

// ---- the build and the log folder

TEST_F(LogTarget, BuildAndLogFolderAreFoundByUidOrByName)
{
    // Two builds with one folder each, so that a folder UID can be valid and still belong to the
    // wrong build.
    const vex::IVexAssetPtr runs = Folder(QStringLiteral("Build 7"), QStringLiteral("Runs"));
    const vex::IVexAssetPtr other = Folder(QStringLiteral("Build 8"), QStringLiteral("Other"));
    const QString build7 = runs->Parent()->Key();
    struct Case
    {
        // A UID that is given decides alone. The unknown "99999" finds no build even though "Build
        // 7" exists by name, so there is no falling back from UID to name.
        QString buildUid, buildName, folderUid, folderName;
        // 1 means that both objects were found, 0 that at least one is missing and will have to be
        // made. A server error gives -1, which has its own test.
        int result;
        QString foundBuild, foundFolder; // empty: no object
    } cases[] = {
        // By name; the stored names come back.
        {"", "Build 7", "", "Runs", 1, "Build 7", "Runs"},
        // By UID, whatever the names said.
        {build7, "stale", runs->Key(), "stale", 1, "Build 7", "Runs"},
        {build7, "stale", "", "Runs", 1, "Build 7", "Runs"},
        // Missing ones are made at OK.
        {"", "Build 7", "", "New folder", 0, "Build 7", ""},
        {"", "New build", "", "Runs", 0, "", ""},
        {"99999", "Build 7", "", "Runs", 0, "", ""},
        {build7, "", "99999", "Runs", 0, "Build 7", ""},
        // A log folder of another build is not this build's.
        {build7, "", other->Key(), "Other", 0, "Build 7", ""},
    };
    // Rule 0 keeps the folder name of each case. Another rule would replace it before the lookup.
    FolderRule(0);
    for (const Case& c : cases) {
        CDlgRunSched dlg;
        dlg.m_strLastBuildUID = c.buildUid;
        dlg.m_strBuildName = c.buildName;
        dlg.m_strLastLogFolderUID = c.folderUid;
        dlg.m_strLogFolderName = c.folderName;
        EXPECT_EQ(dlg.ResolveBuildAndLogFolder(), c.result) << c.buildName.toStdString() << "/" << c.folderName.toStdString();
        // A null pointer is turned into an empty string, so one comparison covers both a found and
        // a missing object.
        EXPECT_EQ(dlg.m_spBuild ? dlg.m_spBuild->Name() : QString(), c.foundBuild);
        EXPECT_EQ(dlg.m_spLogFolder ? dlg.m_spLogFolder->Name() : QString(), c.foundFolder);
        // The name is compared only for an object that was found: there "stale" must have become
        // the stored "Build 7".
        if (dlg.m_spBuild)
            EXPECT_EQ(dlg.m_strBuildName, c.foundBuild);
        if (dlg.m_spLogFolder)
            EXPECT_EQ(dlg.m_strLogFolderName, c.foundFolder);
    }
}

TEST_F(LogTarget, AServerErrorWhileFindingTheBuildIsShown)
{
    CDlgRunSched dlg;
    dlg.m_strBuildName = QStringLiteral("Build 7");
    dlg.m_strLogFolderName = QStringLiteral("Runs");
    // A closed session makes the lookup fail for a reason other than a missing build. The result
    // must then be -1 and not 0, or OK would go on to create a build that may already exist.
    server->Logout();
    CScriptedMessageBoxes boxes;
    // The wording comes from the server, so any text is accepted and the number of boxes is
    // checked instead.
    boxes.AnswerAll(IDOK);
    EXPECT_EQ(dlg.ResolveBuildAndLogFolder(), -1);
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(dlg.m_spBuild, nullptr);
    // TearDown logs server out again, so both pointers get a live session back.
    server = Login(QStringLiteral("admin"));
    app->m_spServer = server;
}

TEST_F(LogTarget, TheFolderNamingRuleAppliesUntilTheUserChoseAFolder)
{
    // Only "Runs" is stored. The names "Web" and "Mine" that the rules produce therefore resolve
    // to no folder.
    const vex::IVexAssetPtr runs = Folder(QStringLiteral("Build 1"), QStringLiteral("Runs"));
    struct Case
    {
        int method;
        QString userFolder;
        // Set once the user has picked a folder. From then on the naming rule is skipped, whatever
        // method the profile holds.
        bool fixed;
        QString folder;
        // A folder named by the rule must drop the remembered UID. UIDs win over names, so a kept
        // one would bring "Runs" back in place of "Web".
        bool uidKept;
    } cases[] = {
        {0, "Mine", false, "Runs", true},
        {1, "Mine", false, "Web", false},
        {2, "Mine", false, "Mine", false},
        {1, "Mine", true, "Runs", true},
        {2, "Mine", true, "Runs", true},
    };
    for (const Case& c : cases) {
        FolderRule(c.method, c.userFolder);
        CDlgRunSched dlg;
        dlg.m_spSuite = web;
        dlg.m_strBuildName = QStringLiteral("Build 1");
        dlg.m_strLogFolderName = QStringLiteral("Runs");
        dlg.m_strLastLogFolderUID = runs->Key();
        dlg.m_bLogFolderFixed = c.fixed;
        dlg.ResolveBuildAndLogFolder();
        EXPECT_EQ(dlg.m_strLogFolderName, c.folder) << c.method << " " << c.fixed;
        // The flag says kept while the check asks for empty, hence the negation.
        EXPECT_EQ(dlg.m_strLastLogFolderUID.isEmpty(), !c.uidKept);
        // A folder not there yet is made at OK.
        EXPECT_EQ(dlg.m_spLogFolder != nullptr, c.folder == QLatin1String("Runs"));
    }
}

// ---- the counter

TEST_F(LogTarget, TheCounterIsTheStoredOnePlusOne)
{
    const vex::IVexAssetPtr runs = Folder(QStringLiteral("Build 1"), QStringLiteral("Runs"));
    struct Case
    {
        // The case with nothing stored has to come first: later cases write into the same folder
        // and nothing removes the value again.
        QVariant stored; // invalid: never stored
        // Text, a negative value and the largest int all start over at 1. Adding one to INT_MAX
        // would overflow, so INT_MAX - 1 is the last value that still counts up.
        int counter;
    } cases[] = {
        {QVariant(), 1}, {QVariant(0), 1}, {QVariant(4), 5}, {QVariant(QStringLiteral("four")), 1},
        {QVariant(-3), 1}, {QVariant(INT_MAX - 1), INT_MAX}, {QVariant(INT_MAX), 1},
    };
    for (const Case& c : cases) {
        if (c.stored.isValid()) {
            runs->SetProperty(QStringLiteral("AutoNameCount"), c.stored);
            runs->Commit();
        }
        CDlgRunSched dlg;
        dlg.m_spLogFolder = runs;
        EXPECT_EQ(dlg.LoadAutoNameCount(), c.counter) << c.stored.toString().toStdString();
        EXPECT_EQ(dlg.m_nAutoNameCounter, c.counter);
    }
    // With no folder resolved there is no stored count to read, and numbering starts at 1.
    CDlgRunSched none;
    EXPECT_EQ(none.LoadAutoNameCount(), 1);
}

TEST_F(LogTarget, TheFirstRunIntoANewFolderHasNoNumberAndTheNextGets02)
{
    Options(0, QString(), 1, 1, 1);
    FolderRule(0);
    QStringList names;
    // Each round is a new dialog, so the stored folder is all that links them. Round one finds no
    // folder, counts 1 and stores 1; round two reads that 1, counts 2 and is named "#02"; round
    // three gets "#03".
    for (int run = 0; run < 3; ++run) {
        CDlgRunSched dlg;
        dlg.m_spSuite = web;
        dlg.m_nSuiteKind = 2;
        dlg.m_nUsers = 5;
        dlg.m_strBuildName = QStringLiteral("Nightly");
        dlg.m_strLogFolderName = QStringLiteral("Fresh");
        // The order is fixed: the counter is read from the resolved folder, and the name is built
        // from the counter.
        dlg.ResolveBuildAndLogFolder();
        dlg.LoadAutoNameCount();
        dlg.MakeLogName();
        // Nothing is scripted, because each name is new to the folder and PrepareLog has no reason
        // to ask about overwriting.
        CScriptedMessageBoxes boxes;
        ASSERT_EQ(dlg.PrepareLog(), 1);
        // Must follow PrepareLog: in the first round the folder that holds the counter does not
        // exist before it.
        dlg.StoreAutoNameCount();
        names << dlg.m_strLogName;
        // The counter stored is the one the name used.
        EXPECT_EQ(dlg.m_spLogFolder->Property(QStringLiteral("AutoNameCount")).toInt(), run + 1);
    }
    EXPECT_EQ(names, (QStringList{"Web Users  5 ", "Web Users  5 #02", "Web Users  5 #03"}));
    // Read back from the project, which also shows that the blank at the end of the first name
    // survives storing.
    EXPECT_EQ(LogNames(Folder(QStringLiteral("Nightly"), QStringLiteral("Fresh"))), names);
}

// ---- the log made at OK

TEST_F(LogTarget, PrepareLogMakesTheBuildFolderAndLogOfTheSuite)
{
    CDlgRunSched dlg;
    Aim(dlg, QStringLiteral("New build"), QStringLiteral("New folder"), QStringLiteral("Web run"));
    // Shows that resolving found nothing, so the build checked below can only come from
    // PrepareLog.
    ASSERT_EQ(dlg.m_spBuild, nullptr);
    CScriptedMessageBoxes boxes;
    ASSERT_EQ(dlg.PrepareLog(), 1);
    ASSERT_NE(dlg.m_spLog, nullptr);
    // Folder would create a missing build or folder itself, but then the lookup of the log would
    // throw, so the check still catches a log that was not stored.
    const vex::IVexAssetPtr stored = Folder(QStringLiteral("New build"), QStringLiteral("New folder"))
                                         ->ChildByName(vex::type::Log, QStringLiteral("Web run"));
    EXPECT_EQ(stored->Key(), dlg.m_spLog->Key());
    // The log refers to its suite by key, not by name.
    EXPECT_EQ(stored->Property(QString::fromLatin1(CDlgRunSched::kLogSuiteProperty)).toString(), web->Key());
    EXPECT_EQ(dlg.m_spBuild->Name(), QStringLiteral("New build"));
    EXPECT_EQ(dlg.m_spLogFolder->Name(), QStringLiteral("New folder"));
}

TEST_F(LogTarget, WhatCannotBeMadeIsSaidAndWhatWasMadeStaysHeld)
{
    struct Case
    {
        QString build, folder, log;
        QString message;
        // PrepareLog works from build to folder to log and stops at the first failure. With an
        // empty folder name, "B2" has already been made and stays in m_spBuild while m_spLogFolder
        // is null.
        bool buildHeld, folderHeld;
    } cases[] = {
        {"", "Runs", "Log", "Unable to create the specified build .  Please select another build.", false, false},
        {"B2", "", "Log", "Unable to create the specified logfolder .  Please select another log folder.", true, false},
        {"B3", "Runs", QString(200, 'x'), "Unable to create the log " + QString(200, 'x') + ".", true, true},
    };
    for (const Case& c : cases) {
        // Nothing of it is stored yet.
        CDlgRunSched dlg;
        // The fields are filled without Aim, so nothing is resolved beforehand and PrepareLog
        // starts from null pointers.
        dlg.m_spSuite = web;
        dlg.m_strBuildName = c.build;
        dlg.m_strLogFolderName = c.folder;
        dlg.m_strLogName = c.log;
        CScriptedMessageBoxes boxes;
        // The server's description follows the message.
        boxes.ExpectContaining(c.message + "\n\n");
        EXPECT_EQ(dlg.PrepareLog(), 0);
        EXPECT_TRUE(boxes.AllShown()) << c.message.toStdString();
        EXPECT_EQ(dlg.m_spBuild != nullptr, c.buildHeld);
        EXPECT_EQ(dlg.m_spLogFolder != nullptr, c.folderHeld);
        EXPECT_EQ(dlg.m_spLog, nullptr);
        if (dlg.m_spBuild)
            EXPECT_TRUE(dlg.m_spBuild->IsCreated());
    }
}

TEST_F(LogTarget, OverwritingAskFirstAndYesReplacesTheLog)
{
    const vex::IVexAssetPtr runs = Folder(QStringLiteral("Build 1"), QStringLiteral("Runs"));
    const vex::IVexAssetPtr old = runs->CreateChild(vex::type::Log, QStringLiteral("Web run"));
    // No keeps the log; Yes puts a new one in its place.
    for (const int answer : {IDNO, IDYES}) {
        CDlgRunSched dlg;
        Aim(dlg, QStringLiteral("Build 1"), QStringLiteral("Runs"), QStringLiteral("Web run"));
        CScriptedMessageBoxes boxes;
        boxes.Expect(kOverwrite, answer);
        EXPECT_EQ(dlg.PrepareLog(), answer == IDYES ? 1 : 0);
        EXPECT_TRUE(boxes.AllShown());
        // Exactly one log in both rounds: No must not leave a new one behind, and Yes must not
        // keep the old one next to it.
        EXPECT_EQ(LogNames(runs), QStringList{"Web run"});
        const QString stored = runs->ChildByName(vex::type::Log, QStringLiteral("Web run"))->Key();
        if (answer == IDNO) {
            EXPECT_EQ(dlg.m_spLog, nullptr);
            EXPECT_EQ(stored, old->Key());
            continue;
        }
        ASSERT_NE(dlg.m_spLog, nullptr);
        // Same name, different key: the log was replaced, not emptied and used again.
        EXPECT_NE(dlg.m_spLog->Key(), old->Key());
        EXPECT_EQ(dlg.m_spLog->Name(), QStringLiteral("Web run"));
        EXPECT_EQ(stored, dlg.m_spLog->Key());
        EXPECT_EQ(dlg.m_spLog->Property(QString::fromLatin1(CDlgRunSched::kLogSuiteProperty)).toString(), web->Key());
    }
}

TEST_F(LogTarget, ALogInUseElsewhereIsNotOverwritten)
{
    const vex::IVexAssetPtr runs = Folder(QStringLiteral("Build 1"), QStringLiteral("Runs"));
    const vex::IVexAssetPtr old = runs->CreateChild(vex::type::Log, QStringLiteral("Web run"));
    // Another session holds the log open.
    const vex::IVexServerPtr other = Login(QStringLiteral("admin"));
    // The log is fetched through the second session, so the open state belongs to that client and
    // not to the one the dialog uses.
    const vex::IVexLogPtr held = other->LogByKey(old->Key());
    held->Open();

    CDlgRunSched dlg;
    OverwriteFails(dlg, runs, old, QStringLiteral("The log is currently in use and cannot be overwritten at this time."),
                   false);

    // Free again, it is overwritten.
    held->Close();
    CScriptedMessageBoxes boxes;
    boxes.Expect(kOverwrite, IDYES);
    // The same dialog is used again. The failed try left its build and folder resolved, so OK can
    // be repeated without aiming anew.
    EXPECT_EQ(dlg.PrepareLog(), 1);
    EXPECT_NE(dlg.m_spLog->Key(), old->Key());
    other->Logout();
}

TEST_F(LogTarget, AFailedCreateKeepsTheOldLog)
{
    const vex::IVexAssetPtr runs = Folder(QStringLiteral("Build 1"), QStringLiteral("Runs"));
    const vex::IVexAssetPtr old = runs->CreateChild(vex::type::Log, QStringLiteral("Web run"));
    // A user who may delete logs but not make them.
    {
        // The block ends the admin object before the new user logs in with these rights.
        vex::VexAdmin admin(projectPath);
        admin.AddUser(QStringLiteral("runner"), kPassword, false);
        // The grant for logs narrows the general one: the user has every right on other types but
        // only Delete on logs. Deleting the old log would work while making the new one fails, so
        // the old log survives only if the new one is made first.
        admin.Grant(QStringLiteral("runner"), QStringLiteral("*"), vex::right::All);
        admin.Grant(QStringLiteral("runner"), vex::type::Log, vex::right::Delete);
    }
    const vex::IVexServerPtr runner = Login(QStringLiteral("runner"));
    app->m_spServer = runner;
    // The suite is fetched again by key, so that the dialog does not mix an asset of the admin
    // session with the runner's.
    web = runner->AssetByKey(web->Key());

    // The server's description follows the message.
    CDlgRunSched dlg;
    // runs and old still belong to the admin session, so the helper checks the result
    // independently of the user who failed.
    OverwriteFails(dlg, runs, old, QStringLiteral("Unable to overwrite the existing log Web run.\n\n"), true);
    // The app gets the admin session back before the runner's is closed, so it is not left with a
    // dead one.
    app->m_spServer = server;
    runner->Logout();
}

TEST_F(LogTarget, StoringTheCounterIgnoresServerErrors)
{
    const vex::IVexAssetPtr runs = Folder(QStringLiteral("Build 1"), QStringLiteral("Runs"));
    CDlgRunSched dlg;
    dlg.m_nAutoNameCounter = 4;
    dlg.StoreAutoNameCount(); // no folder: nothing
    dlg.m_spLogFolder = runs;
    dlg.StoreAutoNameCount();
    // The dialog shares this asset object, so the value is read again from the project to show
    // that it was committed and not just set in memory.
    runs->Refresh();
    EXPECT_EQ(runs->Property(QStringLiteral("AutoNameCount")).toInt(), 4);
    // With the folder gone the next store has to fail on the server. An exception escaping from it
    // would fail the test.
    runs->Delete();
    CScriptedMessageBoxes boxes; // and says nothing
    dlg.m_nAutoNameCounter = 5;
    dlg.StoreAutoNameCount();
}

// ---- the log chooser

// Runs answer on the chooser ("LogLocation") once it is the active modal
// window; a poll that finds none in 20 seconds gives up.
void WhenChooserShows(std::function<void(QDialog*)> answer)
{
    // The chooser blocks its opener in a modal loop, so this has to be armed before the chooser is
    // opened; the timer then fires inside that loop. The application owns the timer, which
    // outlives this function.
    auto* poll = new QTimer(QCoreApplication::instance());
    // Shared, because the handler that reads the clock runs after this function has returned.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, started, answer] {
        auto* chooser = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        const bool up = chooser && chooser->objectName() == QLatin1String("LogLocation");
        if (!up && started->elapsed() < 20000)
            return;
        // Stopped before the answer runs: clicks and keys can process events, and another tick
        // would answer the same chooser twice.
        poll->stop();
        // The timer is inside its own signal here, so its deletion is put off until control is
        // back in the event loop.
        poll->deleteLater();
        if (!up)
            return;
        answer(chooser);
        // Closes a chooser the answer left open. Otherwise its modal loop would not end and the
        // test would hang.
        if (chooser->isVisible())
            chooser->reject();
    });
    poll->start(10);
}

// Answers the "Change Log Information" chooser with these names.
void ChooseInLogLocation(const QString& build, const QString& folder, const QString& log, bool* seen)
{
    // The names are copied because the answer runs later. seen is a plain pointer: the caller's
    // variable has to live until the chooser has closed.
    WhenChooserShows([=](QDialog* chooser) {
        *seen = chooser->windowTitle() == QLatin1String("Change Log Information");
        auto* b = chooser->findChild<QComboBox*>(QStringLiteral("build"));
        auto* f = chooser->findChild<QComboBox*>(QStringLiteral("folder"));
        auto* l = chooser->findChild<QLineEdit*>(QStringLiteral("log"));
        b->setEditText(build);
        f->setEditText(folder);
        // Selected first, so that the typed keys replace the proposed name instead of adding to
        // it.
        l->selectAll();
        QTest::keyClicks(l, log);
        QPushButton* ok = chooser->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
}

TEST_F(LogTarget, TheChooserSetsTheNamesAndFixesWhatTheUserChanged)
{
    const vex::IVexAssetPtr picked = Folder(QStringLiteral("Build 2"), QStringLiteral("Picked"));
    // A stored count of 6 makes the next number 7, which tells this folder apart from one that
    // starts at 1.
    picked->SetProperty(QStringLiteral("AutoNameCount"), 6);
    picked->Commit();
    const vex::IVexAssetPtr runs = Folder(QStringLiteral("Build 1"), QStringLiteral("Runs"));
    // The folder is named after the suite until the user picks one, so an untouched "Runs" turns
    // into "Web" after the chooser closes.
    FolderRule(1);
    struct Case
    {
        QString build, folder, log;
        // Each flag is set only where the chooser's answer differs from what the dialog held:
        // "runs" equals "Runs" for this purpose, and the log name handed back unchanged is no
        // choice either.
        bool folderFixed, logFixed;
        QString folderAfter;
        int counter;
    } cases[] = {
        // Only the log: the folder still follows the suite (none of that
        // name yet).
        {"Build 1", "Runs", "My log", false, true, "Web", 1},
        // The same folder in other letters is no choice of folder.
        {"Build 1", "runs", "Web Users  5 #04", false, false, "Web", 1},
        // Another folder: it stays, and its counter counts.
        {"Build 2", "Picked", "Web Users  5 #04", true, false, "Picked", 7},
        {"Build 2", "Picked", "Mine", true, true, "Picked", 7},
    };
    for (const Case& c : cases) {
        RunSchedUnderTest dlg;
        dlg.m_spSuite = web;
        dlg.m_strBuildName = QStringLiteral("Build 1");
        dlg.m_strLogFolderName = QStringLiteral("Runs");
        dlg.m_strLogName = QStringLiteral("Web Users  5 #04");
        // UIDs of the old target, planted to show that they are dropped. Kept, they would win over
        // the names just chosen.
        dlg.m_strLastBuildUID = runs->Parent()->Key();
        dlg.m_strLastLogFolderUID = runs->Key();
        dlg.m_strLastLogUID = QStringLiteral("5");
        dlg.m_nTimerId = CDlgRunSched::kPollTimer;
        bool seen = false;
        // Has to come before OnChangeLog, which does not return until the chooser is closed.
        ChooseInLogLocation(c.build, c.folder, c.log, &seen);
        dlg.OnChangeLog();
        EXPECT_TRUE(seen);
        EXPECT_EQ(dlg.m_strBuildName, c.build);
        // The name stays as entered even where the counter has changed to 7: OnChangeLog itself
        // does not rebuild it.
        EXPECT_EQ(dlg.m_strLogName, c.log);
        EXPECT_EQ(dlg.m_bLogFolderFixed, c.folderFixed) << c.folder.toStdString();
        EXPECT_EQ(dlg.m_bLogNameFixed, c.logFixed);
        // The polling goes on as long as the name is automatic, and stops once the user has chosen
        // one.
        EXPECT_EQ(dlg.m_nTimerId, c.logFixed ? 0u : CDlgRunSched::kPollTimer);
        EXPECT_TRUE(dlg.m_strLastLogUID.isEmpty());
        EXPECT_TRUE(dlg.m_strLastBuildUID.isEmpty());
        EXPECT_EQ(dlg.m_strLogFolderName, c.folderAfter);
        EXPECT_EQ(dlg.m_nAutoNameCounter, c.counter);
        // No folder called "Web" is stored, so in the first two cases the pointer is null and the
        // folder is still to be made.
        EXPECT_EQ(dlg.m_spLogFolder ? dlg.m_spLogFolder->Name() : QString(),
                  c.folderAfter == QLatin1String("Picked") ? QStringLiteral("Picked") : QString());
    }
}

TEST_F(LogTarget, CancellingTheChooserChangesNothing)
{
    RunSchedUnderTest dlg;
    dlg.m_strBuildName = QStringLiteral("Build 1");
    dlg.m_strLogFolderName = QStringLiteral("Runs");
    dlg.m_strLogName = QStringLiteral("Auto");
    dlg.m_strLastLogUID = QStringLiteral("5");
    bool seen = false;
    WhenChooserShows([&seen](QDialog* chooser) {
        // A chooser that never opened would leave the fields unchanged too, so the test has to
        // know that it was there.
        seen = true;
        QTest::keyClick(chooser, Qt::Key_Escape);
    });
    dlg.OnChangeLog();
    EXPECT_TRUE(seen);
    EXPECT_EQ(dlg.m_strLogName, QStringLiteral("Auto"));
    EXPECT_EQ(dlg.m_strLastLogUID, QStringLiteral("5"));
    EXPECT_FALSE(dlg.m_bLogNameFixed);
    EXPECT_FALSE(dlg.m_bLogFolderFixed);
}

// ---- in the shown dialog

qint64 PlentyOfSpace(const QString&) { return qint64(1) << 40; }

// Runs the whole dialog through DoModal, where the naming is driven by the real timer and by typed
// keys instead of direct calls.
class LogTargetDialog : public HarnessTest
{
  protected:
    void SetUp() override
    {
        // Replaces the disk check before the base fixture starts, and TearDown restores it after
        // that fixture has ended, so the result does not depend on the free space of the machine.
        CDlgRunSched::SetFreeSpaceProbe(&PlentyOfSpace);
        HarnessTest::SetUp();
    }
    void TearDown() override
    {
        HarnessTest::TearDown();
        CDlgRunSched::SetFreeSpaceProbe(nullptr);
    }

    // "Web": a suite of one scaled user group, 5 users stored.
    vex::IVexAssetPtr WebSuite()
    {
        SuiteFixture f(12);
        // This count fills the users field when the dialog opens, hence the "Users  5" in the
        // first proposed name.
        f.options.lastUserCount = 5;
        f.options.promptForComputers = 0;
        f.Group(KindUserGroup, 0, 50000, QStringLiteral("Shoppers"), {});
        // Closes the group opened on the line before.
        f.Marker(suitefile::TagEndGroup);
        // The asset comes first because the path of the suite file is derived from it.
        vex::IVexAssetPtr suite = m_app->m_spServer->CreateAsset(QLatin1String(vex::type::Suite), QStringLiteral("Web"));
        const QString path = GetSuiteFilePath(suite);
        // Opening a file for writing does not create missing directories.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed when the function returns, so the content is on disk before a dialog
        // reads it.
        file.write(f.Build());
        return suite;
    }
    // The dialog's controls carry their numeric id, in decimal, as object name. A wrong id gives
    // null, so the tests check before using the result.
    static QLineEdit* Edit(QDialog* dlg, int id) { return dlg->findChild<QLineEdit*>(QString::number(id)); }
    static void Type(QLineEdit* edit, const QString& text)
    {
        // Goes through focus and key events instead of setText, so the dialog sees what it would
        // see from a user.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
};

TEST_F(LogTargetDialog, TypedUsersRenameTheLogUntilALogIsChosen)
{
    // Runs go to a folder of their own (not there yet).
    m_app->WriteProfileInt(QStringLiteral("RunSchedOpts"), QStringLiteral("FolderNameMethod"), 2);
    m_app->WriteProfileString(QStringLiteral("RunSchedOpts"), QStringLiteral("UserFolderName"), QStringLiteral("Web runs"));
    CDlgRunSched dlg;
    dlg.m_spSuite = WebSuite();
    bool seen = false;
    // Arms the answer first; it then runs while DoModal below is blocking. An ASSERT inside it
    // leaves only the lambda, not the test.
    AnswerModal<QDialog>(
        [&](QDialog* d) {
            EXPECT_EQ(Edit(d, CDlgRunSched::IDC_LOG_FOLDER)->text(), QStringLiteral("Web runs"));
            QLineEdit* users = Edit(d, CDlgRunSched::IDC_USERS);
            QLineEdit* log = Edit(d, CDlgRunSched::IDC_LOG);
            ASSERT_NE(users, nullptr);
            ASSERT_NE(log, nullptr);
            // The first log of a new folder has no number.
            EXPECT_EQ(log->text(), QStringLiteral("Web Users  5 "));
            Type(users, QStringLiteral("25"));
            // The new name comes from a timer tick and not from the keystroke, so the test has to
            // let events run until it appears.
            EXPECT_TRUE(PumpUntil([&] { return log->text() == QLatin1String("Web Users 25 "); }, 10000)) << log->text().toStdString();
            const QImage shot = d->grab().toImage();
            EXPECT_TRUE(ShotShowsChild(shot, d, log));

            // A log chosen in the chooser stays.
            bool chosen = false;
            // Armed before the click, because the click opens the chooser and stays inside it
            // until it is answered.
            ChooseInLogLocation(QStringLiteral("Build 1"), QStringLiteral("Web runs"), QStringLiteral("Chosen"), &chosen);
            QTest::mouseClick(d->findChild<QPushButton*>(QString::number(CDlgRunSched::IDC_CHANGE_LOG)), Qt::LeftButton);
            EXPECT_TRUE(PumpUntil([&] { return chosen; }, 10000));
            EXPECT_EQ(log->text(), QStringLiteral("Chosen"));
            Type(users, QStringLiteral("7"));
            // The polling would rename it within a few of its 100 ms ticks.
            EXPECT_FALSE(PumpUntil([&] { return log->text() != QLatin1String("Chosen"); }, 500));
            QTest::mouseClick(d->findChild<QPushButton*>(QString::number(IDCANCEL)), Qt::LeftButton);
        },
        &seen);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(dlg.m_bLogNameFixed);
    // The polling stopped with the choice.
    EXPECT_EQ(dlg.m_nUsers, 25u);
    EXPECT_EQ(dlg.m_nTimerId, 0u);
}

TEST_F(LogTargetDialog, WithoutANameOkWaitsForAChosenLog)
{
    const QString s = QStringLiteral("RunSchedOpts");
    // All four switches off leave no automatic name, and OK stays disabled while the log name is
    // empty.
    for (const char* option : {"IncludePrefix", "AddSuiteName", "IncludeNumUsers", "AutoName"})
        m_app->WriteProfileInt(s, QLatin1String(option), 0);
    const vex::IVexAssetPtr defaultFolder = m_app->m_spServer->AssetByName(vex::type::Build, QStringLiteral("Build 1"))
                                                ->ChildByName(vex::type::LogFolder, QStringLiteral("Default"));
    // Read before the run so that the check at the end is relative. A count never stored reads as
    // 0, and the first run then stores 1.
    const int stored = defaultFolder->Property(QStringLiteral("AutoNameCount")).toInt();
    CDlgRunSched dlg;
    dlg.m_spSuite = WebSuite();
    bool seen = false;
    AnswerModal<QDialog>(
        [&](QDialog* d) {
            QLineEdit* log = Edit(d, CDlgRunSched::IDC_LOG);
            auto* ok = d->findChild<QPushButton*>(QString::number(IDOK));
            ASSERT_NE(log, nullptr);
            ASSERT_NE(ok, nullptr);
            EXPECT_TRUE(log->text().isEmpty());
            EXPECT_FALSE(ok->isEnabled());
            bool chosen = false;
            // Build and folder are handed back as they stand, so the run still goes to the folder
            // whose count was just read.
            ChooseInLogLocation(QStringLiteral("Build 1"), QStringLiteral("Default"), QStringLiteral("Picked"), &chosen);
            QTest::mouseClick(d->findChild<QPushButton*>(QString::number(CDlgRunSched::IDC_CHANGE_LOG)), Qt::LeftButton);
            EXPECT_TRUE(PumpUntil([&] { return chosen; }, 10000));
            EXPECT_EQ(log->text(), QStringLiteral("Picked"));
            ASSERT_TRUE(ok->isEnabled());
            QTest::mouseClick(ok, Qt::LeftButton);
        },
        &seen);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(seen);
    // OK made the log, and stored the counter it used.
    ASSERT_NE(dlg.m_spLog, nullptr);
    EXPECT_EQ(dlg.m_spLog->Name(), QStringLiteral("Picked"));
    EXPECT_EQ(dlg.m_spLog->Parent()->Name(), QStringLiteral("Default"));
    EXPECT_EQ(dlg.m_spLogFolder->Key(), defaultFolder->Key());
    // The counter moves on for a log named by hand too, although that name shows no number.
    EXPECT_EQ(dlg.m_spLogFolder->Property(QStringLiteral("AutoNameCount")).toInt(), stored + 1);
}

} // namespace
