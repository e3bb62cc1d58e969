// The log cache: what extraction puts in, what clearing takes out, what
// "Cached" says, and who may change it.
#include "testproject.h"

#include "platform/vex/vexadmin.h"

using namespace vextest;
namespace err = vex::err;

namespace {

class LogCacheTest : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        folder = server->CreateAsset(vex::type::Build, QStringLiteral("Build 1"))
                     ->CreateChild(vex::type::LogFolder, QStringLiteral("Default"));
        log = makeLog(QStringLiteral("Log 1"));
    }
    // A log with two events carrying the properties _Vex19, _Vex22 and _Vex7
    // and results of test cases 7 (passed, then failed) and 8.
    vex::IVexLogPtr makeLog(const QString& name)
    {
        auto l = server->AsLog(folder->CreateChild(vex::type::Log, name));
        auto w = l->OpenWriter();
        for (int i = 0; i < 2; ++i) {
            vex::LogEventRecord e;
            e.typeCode = 3;
            e.name = QStringLiteral("Script %1").arg(i);
            e.properties = {{QStringLiteral("_Vex19"), QStringLiteral("tester%1").arg(i)},
                            {QStringLiteral("_Vex22"), QStringLiteral("lab-0%1").arg(i)},
                            {QStringLiteral("_Vex7"), QStringLiteral("Nightly")}};
            w->AddEvent(0, e);
        }
        for (const auto& [key, verdict] : {std::pair{"7", vex::result::Pass}, {"7", vex::result::Fail}, {"8", vex::result::Pass}}) {
            vex::CaseResultRecord r;
            r.name = QStringLiteral("r");
            r.testCaseKey = QString::fromLatin1(key);
            r.interpretedResult = verdict;
            w->AddCaseResult(r);
        }
        w->Commit();
        return l;
    }
    // What the cache holds of a log: its summary rows and its properties.
    QString cacheOf(const vex::IVexLogPtr& l) const
    {
        vex::VexAdmin admin(project->path);
        QStringList out;
        vex::VexQuery c(admin.Db(), QStringLiteral("SELECT case_id, n, latest % 8 FROM vex_log_case WHERE log_id = ? "
                                                   "ORDER BY case_id"));
        c.BindInt64(l->Key().toLongLong());
        while (c.Next())
            out << QStringLiteral("%1:%2:%3").arg(c.Int64(0)).arg(c.Int64(1)).arg(c.Int64(2));
        vex::VexQuery p(admin.Db(), QStringLiteral("SELECT name, value FROM vex_log_cache_property WHERE log_id = ? "
                                                   "ORDER BY event_id, ordinal"));
        p.BindInt64(l->Key().toLongLong());
        while (p.Next())
            out << p.Text(0) + u'=' + p.Text(1);
        return out.join(u' ');
    }
    vex::IVexAssetPtr folder;
    vex::IVexLogPtr log;
};
VEX_BACKENDS(LogCacheTest);

TEST_P(LogCacheTest, ExtractionTakesResultsAndTheChosenPropertyTypes)
{
    EXPECT_NE(server->HasFeature(vex::feature::LogCache), 0);
    EXPECT_FALSE(log->Property(QStringLiteral("Cached")).toBool());
    EXPECT_EQ(cacheOf(log), QString());

    server->SetExtractedPropertyTypes({QStringLiteral("_Vex22"), QStringLiteral("_Vex19"), QStringLiteral("_Vex22")});
    EXPECT_EQ(server->ExtractedPropertyTypes(), QStringList({QStringLiteral("_Vex19"), QStringLiteral("_Vex22")}));
    log->Extract();
    EXPECT_TRUE(log->Property(QStringLiteral("Cached")).toBool());
    EXPECT_TRUE(log->IsCached());
    EXPECT_EQ(cacheOf(log), QStringLiteral("7:2:2 8:1:1 _Vex19=tester0 _Vex22=lab-00 _Vex19=tester1 _Vex22=lab-01"));

    // Extracting again replaces what the cache held: a changed choice of
    // property types and no row twice.
    server->SetExtractedPropertyTypes({QStringLiteral("_Vex7")});
    log->Extract();
    EXPECT_EQ(cacheOf(log), QStringLiteral("7:2:2 8:1:1 _Vex7=Nightly _Vex7=Nightly"));

    // Another log is untouched by both.
    auto other = makeLog(QStringLiteral("Log 2"));
    EXPECT_FALSE(other->IsCached());
    EXPECT_EQ(cacheOf(other), QString());

    log->ClearFromCache();
    EXPECT_FALSE(log->Property(QStringLiteral("Cached")).toBool());
    EXPECT_EQ(cacheOf(log), QString());
    log->ClearFromCache();   // clearing a log not in the cache is no error
    EXPECT_FALSE(log->IsCached());
}

// "Cached" is the cache's answer: writing it would say one thing and count
// another. Deleting a cached log takes its cache with it.
TEST_P(LogCacheTest, CachedIsReadOnlyAndGoesWithTheLog)
{
    log->SetProperty(QStringLiteral("Cached"), true);
    EXPECT_EQ(errorOf([&] { log->Commit(); }), err::InvalidArgument);
    log->Refresh();
    EXPECT_FALSE(log->IsCached());
    EXPECT_FALSE(log->PropertyNames().contains(QStringLiteral("Cached")));

    log->Extract();
    const qint64 id = log->Key().toLongLong();
    log->Delete();
    vex::VexAdmin admin(project->path);
    for (const char* table : {"vex_log_cache", "vex_log_case", "vex_log_cache_property"}) {
        SCOPED_TRACE(table);
        vex::VexQuery q(admin.Db(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE log_id = ?").arg(QLatin1String(table)));
        q.BindInt64(id);
        ASSERT_TRUE(q.Next());
        EXPECT_EQ(q.Int64(0), 0);
    }
}

TEST_P(LogCacheTest, ExtractingAndClearingNeedTheChangeRightOnLogs)
{
    {
        vex::VexAdmin admin(project->path);
        admin.AddUser(QStringLiteral("rita"), QStringLiteral("rita-pw"), false);
        admin.Grant(QStringLiteral("rita"), QStringLiteral("*"), vex::right::All);
        admin.Grant(QStringLiteral("rita"), vex::type::Log, vex::right::Delete);
    }
    log->Extract();
    auto rita = project->Login(QStringLiteral("rita"), QStringLiteral("rita-pw"));
    auto hers = rita->LogByNames(QStringLiteral("Build 1"), QStringLiteral("Default"), QStringLiteral("Log 1"));
    EXPECT_TRUE(hers->IsCached());
    EXPECT_EQ(errorOf([&] { hers->ClearFromCache(); }), err::AccessDenied);
    EXPECT_EQ(errorOf([&] { hers->Extract(); }), err::AccessDenied);
    EXPECT_EQ(errorOf([&] { rita->SetExtractedPropertyTypes({QStringLiteral("_Vex7")}); }), err::AccessDenied);
    EXPECT_TRUE(log->IsCached());
    EXPECT_TRUE(server->ExtractedPropertyTypes().isEmpty());
    rita->Logout();
}

} // namespace
