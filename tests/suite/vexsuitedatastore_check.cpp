// The suite model's datastore questions against a real project (SQLite):
// names, keys and properties as the suite reader and dialogs use them.
// A program of its own, as it links the datastore library.
#include "tests/platform/vex/testproject.h"

#include "suite/suiteenvironment.h"
#include "suite/suitelookups.h"
#include "suite/vexsuitedatastore.h"

#include "platform/vex/vexasset.h"
#include "platform/vex/vextypes.h"

namespace
{
// Puts a datastore over the test project's server and installs it in the environment, because the
// free look-up functions take no datastore and can only reach it there.
class VexSuiteDatastoreTest : public vextest::BackendTest
{
  protected:
    void SetUp() override
    {
        vextest::BackendTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here
        // before the server is used.
        if (IsSkipped())
            return;
        datastore = std::make_unique<CVexSuiteDatastore>(server);
        CSuiteEnvironment::SetDatastore(datastore.get());
        CSuiteEnvironment::SetMessages(&messages);
    }
    void TearDown() override
    {
        // Cleared before the base takes the project down, so nothing can reach the datastore
        // through the environment after that. This also runs after a skipped SetUp, when neither
        // pointer was set.
        CSuiteEnvironment::SetDatastore(nullptr);
        CSuiteEnvironment::SetMessages(nullptr);
        vextest::BackendTest::TearDown();
    }

    // Held by the fixture because the environment gets only its raw pointer, which has to stay
    // valid through the whole test.
    std::unique_ptr<CVexSuiteDatastore> datastore;
    CRecordedSuiteMessages messages;
};

TEST_P(VexSuiteDatastoreTest, ComputersAndSuitesByKeyAndName)
{
    auto computer = server->CreateAsset(vex::type::Computer, QStringLiteral("Agent One"));
    computer->SetProperty(QStringLiteral("UsageFlags"), 3);
    computer->SetProperty(QStringLiteral("NetworkAddress"), QStringLiteral("10.0.0.7"));
    computer->Commit();
    const QString key = computer->Key();

    const auto byKey = datastore->ComputerByKey(key);
    ASSERT_TRUE(byKey.ok()) << byKey.description.toStdString();
    EXPECT_EQ(byKey.value.displayName, QStringLiteral("Agent One"));
    EXPECT_EQ(byKey.value.usageFlags, 3);
    const auto byName = datastore->ComputerByDisplayName(QStringLiteral("Agent One"));
    ASSERT_TRUE(byName.ok());
    EXPECT_EQ(byName.value.key, key);
    EXPECT_TRUE(datastore->ComputerByKey(QStringLiteral("no-such-key")).notFound());

    // The stored flags are 3, that is 1 + 2, so 3 & 4 gives 0.
    EXPECT_FALSE(ComputerHasUsageFlag(key)) << "bit value 4 is clear";
    EXPECT_TRUE(ComputerHasUsageFlag(QStringLiteral("no-such-key"))) << "an unknown computer passes";
    EXPECT_EQ(GetComputerNetworkAddress(key), QStringLiteral("10.0.0.7"));

    auto suite = server->CreateAsset(vex::type::Suite, QStringLiteral("Night run"));
    const QString file = server->DataFolder() + QStringLiteral("/night.ds");
    suite->SetProperty(QStringLiteral("FilePath"), file);
    suite->Commit();
    const auto found = FindSuiteAssetByName(QStringLiteral("Night run"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->filePath, file);
    // The apostrophe and the dashes mean something in SQL: put unquoted into a query, the first
    // would end the string. The name must simply match nothing, and the empty message list below
    // shows that no query error was reported either.
    EXPECT_FALSE(FindSuiteAssetByName(QStringLiteral("It's -- not there")));
    EXPECT_TRUE(messages.messages.isEmpty());
}

// The script type answers for a script's display text, and a remembered run
// name is checked against the builds that exist now.
TEST_P(VexSuiteDatastoreTest, ScriptDisplayNamesAndRememberedRunNamesAskTheProject)
{
    // No DisplayFormat is set on this type, so the script's name comes back unchanged; the second
    // type puts the name in place of %1.
    auto plain = server->CreateAsset(vex::type::TestScriptType, QStringLiteral("GUI"));
    plain->Commit();
    auto shaped = server->CreateAsset(vex::type::TestScriptType, QStringLiteral("Command line"));
    shaped->SetProperty(QStringLiteral("DisplayFormat"), QStringLiteral("%1 (command line)"));
    shaped->Commit();
    EXPECT_EQ(GetScriptDisplayName(QStringLiteral("login"), QStringLiteral("GUI")), QStringLiteral("login"));
    EXPECT_EQ(GetScriptDisplayName(QStringLiteral("login"), QStringLiteral("Command line")),
              QStringLiteral("login (command line)"));
    // Checked before the failing look-up, so the single message counted below can only come from
    // the missing type.
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(GetScriptDisplayName(QStringLiteral("login"), QStringLiteral("No such type")), QString());
    EXPECT_EQ(messages.messages.size(), 1) << "a failed look-up is shown";

    server->CreateAsset(vex::type::Build, QStringLiteral("Build 7"))->Commit();
    EXPECT_TRUE(CheckRememberedRunName(QStringLiteral("Build 7")));
    EXPECT_FALSE(CheckRememberedRunName(QStringLiteral("Build 8")));
}

TEST_P(VexSuiteDatastoreTest, RunDialogLookUpsByNameInACollection)
{
    // Two builds, so that a look-up which just returned the first one would fail.
    for (const char* name : {"Build 1", "Build 2"})
        server->CreateAsset(vex::type::Build, QString::fromLatin1(name))->Commit();
    const auto builds = server->Assets(QString::fromLatin1(vex::type::Build));
    const auto found = LookupServerObjectByName(builds, QStringLiteral("Build 2"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Name(), QStringLiteral("Build 2"));
    EXPECT_FALSE(LookupServerObjectByName(builds, QStringLiteral("Build 3")));
    // A null collection counts as one without a match, in both variants of the look-up.
    EXPECT_FALSE(LookupServerObjectByName(nullptr, QStringLiteral("Build 1")));
    EXPECT_FALSE(LookupServerObjectByNameB(nullptr, QStringLiteral("Build 1")));
}

// Without a connection every question fails with an invalid pointer, never
// with "no such object", which callers take for a plain no.
TEST_P(VexSuiteDatastoreTest, NoServerIsAnInvalidPointer)
{
    CVexSuiteDatastore none(nullptr);
    // Replaces the fixture's datastore for the free function below; the two direct calls on the
    // object do not go through the environment.
    CSuiteEnvironment::SetDatastore(&none);
    EXPECT_EQ(none.LocalComputerName().error, kDsInvalidPointer);
    EXPECT_EQ(none.ComputerByKey(QStringLiteral("X")).error, kDsInvalidPointer);
    // A failed question gives false, while a computer that is merely not found gives true, so the
    // two errors must stay distinct.
    EXPECT_FALSE(ComputerHasUsageFlag(QStringLiteral("X"))) << "not the answer for an unknown computer";
    // The direct calls hand their error back in the result; the one message comes from
    // ComputerHasUsageFlag, which has only a bool to return.
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0], QStringLiteral("Invalid pointer"));
}

// TEST_P bodies run only for a fixture that is instantiated with parameters, so a new fixture
// needs a line like this too.
VEX_BACKENDS(VexSuiteDatastoreTest);
} // namespace
