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
    // Takes the store back to what version had: drops what each later
    // version added, newest first, and records the version.
    void DropVersionsAfter(vex::VexDb& db, int version)
    {
        if (version < 10)
            db.Execute(QStringLiteral("DROP TABLE vex_property_def"));
        if (version < 8)
            db.Execute(QStringLiteral("DROP TABLE vex_defect_link"));
        if (version < 6) {
            db.Execute(QStringLiteral("DROP TABLE vex_log_extract_type"));
            db.Execute(QStringLiteral("DROP TABLE vex_log_cache_property"));
            db.Execute(QStringLiteral("DROP TABLE vex_log_cache"));
        }
        if (version < 5) {
            db.Execute(QStringLiteral("DROP TABLE vex_log_tree_order"));
            for (const char* index : {"vex_event_result", "vex_event_type", "vex_result_time"})
                db.Execute(QStringLiteral("DROP INDEX %1").arg(QLatin1String(index)));
        }
        if (version < 4) {
            db.Execute(QStringLiteral("DROP TABLE vex_token"));
            // (A PostgreSQL user logs in through its role, so that one stays.)
            if (GetParam() == Kind::Sqlite)
                db.Execute(QStringLiteral("ALTER TABLE vex_user DROP COLUMN role"));
        }
        if (version < 3)
            db.Execute(QStringLiteral("DROP TABLE vex_log_case"));
        if (version < 2)
            db.Execute(QStringLiteral("DROP INDEX vex_result_case"));
        vex::VexQuery(db, QStringLiteral("UPDATE vex_schema SET version = %1").arg(version)).Run();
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
// keys, without the per-log summary of them and without login tokens; opening
// it adds them, fills the summary from the stored results, records the
// version and keeps the rows.
TEST_P(SchemaUpgradeTest, VersionOneProjectIsUpgradedOnOpen)
{
    auto log = server->AsLog(server->CreateAsset(vex::type::Build, QStringLiteral("B1"))
                                 ->CreateChild(vex::type::LogFolder, QStringLiteral("Default"))
                                 ->CreateChild(vex::type::Log, QStringLiteral("L")));
    {
        auto w = log->OpenWriter();
        for (const auto& [key, verdict] : {std::pair{"5", 1}, {"5", 2}, {"6", 3}, {"x", 1}}) {
            vex::CaseResultRecord rec;
            rec.name = QStringLiteral("r");
            rec.testCaseKey = QString::fromLatin1(key);
            rec.interpretedResult = verdict;
            w->AddCaseResult(rec);
        }
        w->Commit();
    }
    log.reset();
    server->Logout();
    server.reset();
    qint64 assets = 0;
    {
        vex::VexAdmin admin(project->path);
        vex::VexDb& db = admin.Db();
        ASSERT_TRUE(HasCaseIndex(db));
        DropVersionsAfter(db, 1);
        ASSERT_EQ(vex::StoredSchemaVersion(db), 1);
        assets = One(db, QStringLiteral("SELECT COUNT(*) FROM vex_asset"));
    }

    if (GetParam() == Kind::Postgres) {
        // Users' roles may not change the tables; casewright-admin upgrades.
        EXPECT_EQ(errorOf([&] { project->Login(); }), vex::err::CreateFailed);
        vex::VexAdmin upgrade(project->path);
    }
    server = project->Login();
    ASSERT_TRUE(server->AssetByName(vex::type::Build, QStringLiteral("B1")));

    vex::VexAdmin admin(project->path);
    vex::VexDb& db = admin.Db();
    EXPECT_EQ(vex::StoredSchemaVersion(db), vex::kSchemaVersion);
    EXPECT_EQ(One(db, QStringLiteral("SELECT COUNT(*) FROM vex_schema")), 1);
    EXPECT_TRUE(HasCaseIndex(db));
    EXPECT_EQ(One(db, QStringLiteral("SELECT COUNT(*) FROM vex_asset")), assets);
    vex::VexQuery q(db, QStringLiteral("SELECT case_id, n, latest % 8 FROM vex_log_case ORDER BY case_id"));
    QStringList rows;
    while (q.Next())
        rows << QStringLiteral("%1:%2:%3").arg(q.Int64(0)).arg(q.Int64(1)).arg(q.Int64(2));
    EXPECT_EQ(rows.join(u' '), QStringLiteral("5:2:2 6:1:3"));
}

} // namespace

namespace {

// A version 3 store kept "Cached" as a stored property and summed up the
// results of every log. Upgrading puts the logs the reports counted, and
// those marked cached, into the log cache, so that no report and no
// "Cached" changes; the stored property is dropped.
TEST_P(SchemaUpgradeTest, VersionThreeLogsKeepTheirCountsAndCachedFlags)
{
    auto folder = server->CreateAsset(vex::type::Build, QStringLiteral("B1"))
                      ->CreateChild(vex::type::LogFolder, QStringLiteral("Default"));
    auto withResults = server->AsLog(folder->CreateChild(vex::type::Log, QStringLiteral("Counted")));
    auto markedCached = server->AsLog(folder->CreateChild(vex::type::Log, QStringLiteral("Marked")));
    auto plain = server->AsLog(folder->CreateChild(vex::type::Log, QStringLiteral("Plain")));
    {
        auto w = withResults->OpenWriter();
        vex::CaseResultRecord rec;
        rec.name = QStringLiteral("r");
        rec.testCaseKey = QStringLiteral("5");
        rec.interpretedResult = vex::result::Fail;
        w->AddCaseResult(rec);
        w->Commit();
    }
    withResults->Extract();
    const qint64 counted = withResults->Key().toLongLong();
    const qint64 marked = markedCached->Key().toLongLong();
    const qint64 plainId = plain->Key().toLongLong();
    withResults.reset();
    markedCached.reset();
    plain.reset();
    folder.reset();
    server->Logout();
    server.reset();
    {
        vex::VexAdmin admin(project->path);
        vex::VexDb& db = admin.Db();
        DropVersionsAfter(db, 3);
        vex::VexQuery ins(db, QStringLiteral("INSERT INTO vex_property (asset_id, name, vtype, value) VALUES (?, 'Cached', 1, ?)"));
        for (const auto& [id, value] : {std::pair{counted, "0"}, {marked, "1"}, {plainId, "0"}}) {
            ins.BindInt64(id).BindText(QString::fromLatin1(value)).Run();
            ins.Reset();
        }
    }

    // On PostgreSQL the administration role upgrades, users' roles cannot.
    if (GetParam() == Kind::Postgres)
        vex::VexAdmin upgrade(project->path);
    server = project->Login();
    auto cached = [&](const char* name) {
        return server->LogByNames(QStringLiteral("B1"), QStringLiteral("Default"), QLatin1String(name))
            ->Property(QStringLiteral("Cached"))
            .toBool();
    };
    EXPECT_TRUE(cached("Counted"));
    EXPECT_TRUE(cached("Marked"));
    EXPECT_FALSE(cached("Plain"));
    vex::VexAdmin admin(project->path);
    EXPECT_EQ(vex::StoredSchemaVersion(admin.Db()), vex::kSchemaVersion);
    EXPECT_EQ(One(admin.Db(), QStringLiteral("SELECT COUNT(*) FROM vex_property WHERE name = 'Cached'")), 0);
    vex::VexQuery rows(admin.Db(), QStringLiteral("SELECT COUNT(*) FROM vex_log_case WHERE log_id = ?"));
    rows.BindInt64(counted);
    ASSERT_TRUE(rows.Next());
    EXPECT_EQ(rows.Int64(0), 1);
}

} // namespace

namespace {

// Logs written before the tree order was recorded were all read the slow
// way, which on a large log made opening and Find take minutes. Upgrading
// lists each older log whose ids follow its tree, and only those.
TEST_P(SchemaUpgradeTest, OlderLogsWhoseIdsFollowTheTreeAreListedOnUpgrade)
{
    auto folder = server->CreateAsset(vex::type::Build, QStringLiteral("B1"))
                      ->CreateChild(vex::type::LogFolder, QStringLiteral("Default"));
    auto event = [](const char* name) {
        vex::LogEventRecord e;
        e.typeCode = 3;
        e.name = QString::fromLatin1(name);
        return e;
    };
    // a[b[c],d],e in order; the same with f added under b by a later writer.
    QMap<QString, qint64> ids;
    for (const char* name : {"InOrder", "Late", "Empty"}) {
        auto log = server->AsLog(folder->CreateChild(vex::type::Log, QLatin1String(name)));
        ids[QLatin1String(name)] = log->Key().toLongLong();
        if (QLatin1String(name) == QLatin1String("Empty"))
            continue;
        qint64 b = 0;
        {
            auto w = log->OpenWriter();
            const qint64 a = w->AddEvent(0, event("a"));
            b = w->AddEvent(a, event("b"));
            w->AddEvent(b, event("c"));
            w->AddEvent(a, event("d"));
            w->AddEvent(0, event("e"));
            w->Commit();
        }
        if (QLatin1String(name) == QLatin1String("Late")) {
            auto w = log->OpenWriter();
            w->AddEvent(b, event("f"));
            w->Commit();
        }
    }
    folder.reset();
    server->Logout();
    server.reset();
    auto listed = [&](vex::VexDb& db) {
        QStringList out;
        vex::VexQuery q(db, QStringLiteral("SELECT log_id FROM vex_log_tree_order"));
        while (q.Next())
            out << ids.key(q.Int64(0));
        out.sort();
        return out.join(u' ');
    };
    {
        vex::VexAdmin admin(project->path);
        vex::VexDb& db = admin.Db();
        ASSERT_TRUE(listed(db).contains(QStringLiteral("InOrder")));
        ASSERT_FALSE(listed(db).contains(QStringLiteral("Late")));
        vex::VexQuery(db, QStringLiteral("DELETE FROM vex_log_tree_order")).Run();
        DropVersionsAfter(db, 6);
    }
    {
        vex::VexAdmin upgrade(project->path);
        EXPECT_EQ(vex::StoredSchemaVersion(upgrade.Db()), vex::kSchemaVersion);
        EXPECT_EQ(listed(upgrade.Db()), QStringLiteral("Empty InOrder"));
    }

    // Either way Find walks the tree in order.
    server = project->Login();
    for (const char* name : {"InOrder", "Late"}) {
        auto log = server->LogByNames(QStringLiteral("B1"), QStringLiteral("Default"), QLatin1String(name));
        QStringList found;
        vex::LogEventSearch any;
        for (auto e = log->FindNextEvent(any, nullptr); e; e = log->FindNextEvent(any, e))
            found << e->Name();
        EXPECT_EQ(found.join(u','), QLatin1String(name) == QLatin1String("Late") ? QStringLiteral("a,b,c,f,d,e")
                                                                                  : QStringLiteral("a,b,c,d,e"))
            << name;
    }
}

} // namespace
