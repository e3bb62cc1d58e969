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
class VexSuiteDatastoreTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        project = std::make_unique<vextest::TestProject>(vextest::Kind::Sqlite);
        server = project->Login();
        datastore = std::make_unique<CVexSuiteDatastore>(server);
        CSuiteEnvironment::SetDatastore(datastore.get());
        CSuiteEnvironment::SetMessages(&messages);
    }
    void TearDown() override
    {
        CSuiteEnvironment::SetDatastore(nullptr);
        CSuiteEnvironment::SetMessages(nullptr);
        server->Logout();
    }

    std::unique_ptr<vextest::TestProject> project;
    vex::IVexServerPtr server;
    std::unique_ptr<CVexSuiteDatastore> datastore;
    CRecordedSuiteMessages messages;
};

TEST_F(VexSuiteDatastoreTest, ComputersAndSuitesByKeyAndName)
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
    EXPECT_FALSE(FindSuiteAssetByName(QStringLiteral("It's -- not there")));
    EXPECT_TRUE(messages.messages.isEmpty());
}
} // namespace
