// Upgrading a project file made by the previous version of the program.
#include "testproject.h"

#include "platform/vex/vexschema.h"

using namespace vextest;

namespace {

class SchemaUpgradeTest : public BackendTest
{
protected:
    static qint64 One(vex::VexDb& db, const QString& sql)
    {
        vex::VexQuery q(db, sql);
        return q.Next() ? q.Int64(0) : -1;
    }
    static bool HasCaseIndex(vex::VexDb& db)
    {
        return One(db, db.Kind() == vex::Backend::Sqlite
                           ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND "
                                            "name = 'vex_result_case'")
                           : QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'vex_result_case'")) == 1;
    }
};
VEX_BACKENDS(SchemaUpgradeTest);

// A version 1 store is today's without the index on the results' test-case
// keys; opening it adds the index, records the version and keeps the rows.
TEST_P(SchemaUpgradeTest, VersionOneProjectIsUpgradedOnOpen)
{
    server->CreateAsset(vex::type::Build, QStringLiteral("B1"));
    server->Logout();
    server.reset();
    qint64 assets = 0;
    {
        vex::VexAdmin admin(project->path);
        vex::VexDb& db = admin.Db();
        ASSERT_TRUE(HasCaseIndex(db));
        db.Execute(QStringLiteral("DROP INDEX vex_result_case"));
        vex::VexQuery(db, QStringLiteral("UPDATE vex_schema SET version = 1")).Run();
        ASSERT_EQ(vex::StoredSchemaVersion(db), 1);
        assets = One(db, QStringLiteral("SELECT COUNT(*) FROM vex_asset"));
    }

    server = project->Login();
    ASSERT_TRUE(server->AssetByName(vex::type::Build, QStringLiteral("B1")));

    vex::VexAdmin admin(project->path);
    vex::VexDb& db = admin.Db();
    EXPECT_EQ(vex::StoredSchemaVersion(db), vex::kSchemaVersion);
    EXPECT_EQ(One(db, QStringLiteral("SELECT COUNT(*) FROM vex_schema")), 1);
    EXPECT_TRUE(HasCaseIndex(db));
    EXPECT_EQ(One(db, QStringLiteral("SELECT COUNT(*) FROM vex_asset")), assets);
}

} // namespace
