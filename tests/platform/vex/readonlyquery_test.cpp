// The datastore's read-only query for listing layouts: what the statement
// check lets through, and that the datastore itself refuses a change made
// by a query that passes it.
#include "platform/vex/vexconnection.h"
#include "platform/vex/vexreadonlyquery.h"
#include "tests/platform/vex/testproject.h"

#include <gtest/gtest.h>

namespace {

TEST(ReadOnlyQuery, OnlyOneQueryStatementPasses)
{
    struct Case {
        const char* sql;
        bool ok;
        int placeholders;
    } cases[] = {
        {"SELECT 1", true, 0},
        {"  select name from vex_asset where id = ? ;  ", true, 1},
        {"WITH x AS (SELECT 1 AS a) SELECT a FROM x", true, 0},
        {"SELECT ';' AS semi, \"a;b\" FROM t -- ; comment ?\n", true, 0},
        {"SELECT '?' /* ? ; */ , ?", true, 1},
        {"SELECT 'it''s'", true, 0},
        {"", false, 0},
        {";", false, 0},
        {"DELETE FROM vex_asset", false, 0},
        {"SELECT 1; DELETE FROM vex_asset", false, 0},
        {"PRAGMA query_only=0", false, 0},
        {"ATTACH DATABASE 'x' AS y", false, 0},
        {"SELECT 'open", false, 0},
        {"SELECT 1 /* open", false, 0},
        {"SELECT $$x; DELETE$$", false, 0},
        {"VALUES (1)", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        int n = -1;
        const QString why = vex::CheckReadOnlyStatement(QString::fromUtf8(c.sql), &n);
        EXPECT_EQ(why.isEmpty(), c.ok) << why.toStdString();
        if (c.ok)
            EXPECT_EQ(n, c.placeholders);
    }
}

using vextest::BackendTest;
using ReadOnlyQueryOn = BackendTest;

TEST_P(ReadOnlyQueryOn, TheDatastoreRefusesChangesItself)
{
    server->CreateAsset(QStringLiteral("Build"), QStringLiteral("Build 1"));
    vex::VexDb& db = vex::ProjectConnection(*server);
    // Passes the statement check, but writes: refused by the read-only
    // transaction.
    if (GetParam() == vextest::Kind::Postgres) {
        const QString writing = QStringLiteral("SELECT nextval(pg_get_serial_sequence('vex_asset', 'id'))");
        EXPECT_NE(vextest::errorOf([&] { vex::RunReadOnlyQuery(db, writing, {}, 10); }), -1);
        // A session lock taken by a query is let go with it: the datastore's
        // own locks (the one moves take) are not held up for other logins.
        vex::RunReadOnlyQuery(db, QStringLiteral("SELECT pg_advisory_lock(7236003)"), {}, 10);
        auto other = project->Login();
        auto folder = other->CreateAsset(QStringLiteral("Vex_SuiteFolder"), QStringLiteral("Folder"));
        other->CreateAsset(QStringLiteral("Suite"), QStringLiteral("Suite"))->MoveTo(folder);
        other->Logout();
    }
    // A wrong number of values is refused before anything runs.
    EXPECT_EQ(vextest::errorOf([&] { vex::RunReadOnlyQuery(db, QStringLiteral("SELECT ?"), {}, 10); }), 2);
    // Rows come as text, NULL as a null string, at most the limit.
    const vex::ReadOnlyResult r = vex::RunReadOnlyQuery(
        db, QStringLiteral("SELECT name, NULL FROM vex_asset WHERE type = ? UNION ALL SELECT 'b', 'x'"),
        {QStringLiteral("Build")}, 1);
    EXPECT_EQ(r.columns, 2);
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_TRUE(r.truncated);
    EXPECT_TRUE(r.rows[0][1].isNull());
    // The connection writes again afterwards.
    server->CreateAsset(QStringLiteral("Build"), QStringLiteral("Build 2"));
    EXPECT_EQ(server->AllAssets(QStringLiteral("Build"))->Count(), 2);
}

VEX_BACKENDS(ReadOnlyQueryOn);

} // namespace
