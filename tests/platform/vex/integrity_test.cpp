// The tree and the stored values stay whole: concurrent moves, damaged
// parent chains, and texts the backends cannot keep.
#include "testproject.h"

#include "platform/vex/vexdb.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

#include <atomic>
#include <barrier>
#include <thread>

using namespace vextest;
namespace err = vex::err;

class IntegrityTest : public BackendTest
{
};
VEX_BACKENDS(IntegrityTest);

TEST_P(IntegrityTest, ConcurrentCrossMovesNeverCloseACycle)
{
    auto plan = server->CreateAsset(vex::type::TestPlan, QStringLiteral("Plan"));
    const QString a = plan->CreateChild(vex::type::CaseFolder, QStringLiteral("A"))->Key();
    const QString b = plan->CreateChild(vex::type::CaseFolder, QStringLiteral("B"))->Key();
    constexpr int kRounds = 15;
    std::barrier sync(2);
    std::atomic<int> moved{0};
    // Each client moves its folder under the other's at the same moment;
    // one of the two must be refused in every round.
    auto client = [&](const QString& mine, const QString& theirs, bool resets) {
        auto s = project->Login();
        for (int round = 0; round < kRounds; ++round) {
            if (resets) {
                for (const QString& k : {mine, theirs})
                    s->AssetByKey(k)->MoveTo(s->AssetByKey(plan->Key()));
            }
            sync.arrive_and_wait();
            auto self = s->AssetByKey(mine);
            auto other = s->AssetByKey(theirs);
            if (errorOf([&] { self->MoveTo(other); }) == -1)
                ++moved;
            sync.arrive_and_wait();
        }
        s->Logout();
    };
    std::thread t1(client, a, b, true);
    std::thread t2(client, b, a, false);
    t1.join();
    t2.join();
    EXPECT_EQ(moved.load(), kRounds);
    const QString pa = server->AssetByKey(a)->FullPath();
    const QString pb = server->AssetByKey(b)->FullPath();
    EXPECT_TRUE(pa == QStringLiteral("Plan\\B\\A") || pb == QStringLiteral("Plan\\A\\B")) << pa.toStdString();
}

TEST_P(IntegrityTest, DamagedParentChainIsReportedNotWalkedForEver)
{
    auto plan = server->CreateAsset(vex::type::TestPlan, QStringLiteral("Plan"));
    auto a = plan->CreateChild(vex::type::CaseFolder, QStringLiteral("A"));
    auto b = a->CreateChild(vex::type::CaseFolder, QStringLiteral("B"));
    auto tc = b->CreateChild(vex::type::Case, QStringLiteral("Case"));
    auto other = plan->CreateChild(vex::type::CaseFolder, QStringLiteral("Other"));
    {
        // What an older client racing two moves could leave behind.
        vex::VexAdmin admin(project->path);
        vex::VexQuery q(admin.Db(), QStringLiteral("UPDATE vex_asset SET parent_id = ? WHERE id = ?"));
        q.BindAll(b->Key().toLongLong(), a->Key().toLongLong()).Run();
    }
    EXPECT_EQ(errorOf([&] { tc->FullPath(); }), err::General);
    EXPECT_EQ(errorOf([&] { other->MoveTo(b); }), err::General);
    // Walks down the branch end too: the damaged branch can still be deleted.
    a->Delete();
    EXPECT_EQ(errorOf([&] { server->AssetByKey(tc->Key()); }), err::NotFound);
    EXPECT_EQ(other->FullPath(), QStringLiteral("Plan\\Other"));
}

TEST_P(IntegrityTest, TextsWithNulOrOverTheLimitAreRefusedWhole)
{
    auto plan = server->CreateAsset(vex::type::TestPlan, QStringLiteral("Plan"));
    const QString nul = QStringLiteral("before") + QChar(0) + QStringLiteral("after");
    const QString longest(vex::kMaxValueLength, u'v');
    struct Case
    {
        const char* what;
        QString name;
        QVariant value;
        int error;
    };
    const Case cases[] = {
        {"text with NUL", QStringLiteral("Custom1"), nul, err::InvalidArgument},
        {"text over the limit", QStringLiteral("Custom1"), longest + u'v', err::TooLong},
        {"list over the limit", QStringLiteral("Custom2"), QStringList{longest}, err::TooLong},
        {"name with NUL", QStringLiteral("Cus") + QChar(0) + QStringLiteral("tom"), QStringLiteral("x"),
         err::InvalidArgument},
        {"longest text", QStringLiteral("Custom3"), longest, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plan->SetProperty(QStringLiteral("Owner"), QStringLiteral("tess"));
        plan->SetProperty(c.name, c.value);
        EXPECT_EQ(errorOf([&] { plan->Commit(); }), c.error);
        // A fresh handle, so that nothing staged above is sent again.
        plan = server->AssetByKey(plan->Key());
        if (c.error == -1) {
            EXPECT_EQ(plan->Property(c.name), c.value);
        } else {
            // Nothing of the refused commit is stored.
            EXPECT_FALSE(plan->Property(QStringLiteral("Owner")).isValid());
            EXPECT_FALSE(plan->Property(c.name).isValid());
        }
    }
}

TEST_P(IntegrityTest, LogWriterRefusesNulAndOversizedTextsAndKeepsTheRest)
{
    auto folder = server->CreateAsset(vex::type::Build, QStringLiteral("Build 1"))
                      ->CreateChild(vex::type::LogFolder, QStringLiteral("Default"));
    auto log = server->AsLog(folder->CreateChild(vex::type::Log, QStringLiteral("Log 1")));
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    auto w = log->OpenWriter();
    vex::LogEventRecord ok;
    ok.typeCode = 3;
    ok.name = QStringLiteral("kept");
    const qint64 kept = w->AddEvent(0, ok);

    vex::LogEventRecord bad = ok;
    bad.name = nul;
    EXPECT_EQ(errorOf([&] { w->AddEvent(0, bad); }), err::InvalidArgument);
    bad = ok;
    bad.properties = {{QStringLiteral("_Vex17"), nul}};
    EXPECT_EQ(errorOf([&] { w->AddEvent(kept, bad); }), err::InvalidArgument);
    bad = ok;
    bad.failureDescription = QString(vex::kMaxValueLength + 1, u'x');
    EXPECT_EQ(errorOf([&] { w->AddEvent(kept, bad); }), err::TooLong);
    vex::CaseResultRecord r;
    r.name = QStringLiteral("tc");
    r.comments = nul;
    EXPECT_EQ(errorOf([&] { w->AddCaseResult(r); }), err::InvalidArgument);
    // The writer goes on after a refused record, and numbering has no gap.
    const qint64 next = w->AddEvent(kept, ok);
    EXPECT_EQ(next, kept + 1);
    r.comments = QStringLiteral("fine");
    w->AddCaseResult(r);
    w->Commit();
    EXPECT_EQ(log->EventCount(), 2);
    ASSERT_EQ(log->CaseResults()->Count(), 1);
    auto result = log->CaseResults()->Item(1);
    EXPECT_EQ(errorOf([&] { result->Save(vex::result::Pass, false, nul); }), err::InvalidArgument);
}

TEST(SqliteProjectFile, IsCreatedForItsOwnerAlone)
{
    const mode_t old = ::umask(022);
    TestProject p(Kind::Sqlite);
    ::umask(old);
    auto s = p.Login();
    s->CreateAsset(vex::type::Build, QStringLiteral("Build 1"));
    int files = 0;
    for (const QFileInfo& fi : QDir(p.dir()).entryInfoList({QStringLiteral("*.cwdb*")}, QDir::Files)) {
        SCOPED_TRACE(fi.fileName().toStdString());
        struct stat st{};
        ASSERT_EQ(::stat(fi.filePath().toLocal8Bit().constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0077, 0u);
        ++files;
    }
    EXPECT_GE(files, 2);   // the file and its journal
    s->Logout();
}
