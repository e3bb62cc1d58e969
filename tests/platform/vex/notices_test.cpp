// Change notices and edit locks between sessions and between processes.
#include "testproject.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSysInfo>
#include <QTest>

#include <unistd.h>

using namespace vextest;
namespace err = vex::err;

namespace {

// One notice as a window got it. The values are copied out in the callback, so later checks do not
// have to ask the notifier for the notice again.
struct Received
{
    vex::NoticeHandle window;
    std::uint16_t kind;
    QString type;
    QString name;
    QString key;
};

// Registers a fake window and reads each notice back the way a window does:
// kind, type, name, key.
class Window
{
public:
    // The callback receives only the window handle and a notice id, and looks up the rest through
    // the notifier of the same session. It holds this pointer, so a Window must not be copied or
    // moved once it is built.
    Window(const vex::IVexServerPtr& server, vex::NoticeHandle handle) : m_server(server), m_handle(handle)
    {
        server->ChangeNotifier()->Register(handle, [this](vex::NoticeHandle h, vex::NoticeId id) {
            auto notice = m_server->ChangeNotifier()->GetNotice(id);
            Received r{h, notice->Kind(), notice->Type(), notice->Name(), notice->Key()};
            received.push_back(r);
        });
    }
    bool waitFor(std::uint16_t kind, const QString& key, int ms = 5000)
    {
        // Waiting runs the event loop, which lets notices arrive in the meantime. A notice that
        // came before the call counts too, and false means the time ran out.
        return QTest::qWaitFor([&] { return find(kind, key) != nullptr; }, ms);
    }
    // Gives the oldest match, or null if there is none. The pointer leads into the vector and is
    // good only until the next notice is added, so use it at once.
    const Received* find(std::uint16_t kind, const QString& key) const
    {
        for (const auto& r : received) {
            if (r.kind == kind && r.key == key)
                return &r;
        }
        return nullptr;
    }
    std::vector<Received> received;

private:
    vex::IVexServerPtr m_server;
    vex::NoticeHandle m_handle;
};

// Starts the helper without waiting for it. The command goes first, then the project path and the
// user, then the other arguments: rename, key, new name becomes rename, path, user, key, new name.
// The args list needs at least the command. The password travels in the environment, which keeps
// it off the command line. The parent object owns the process.
QProcess* startHelper(QObject* parent, const TestProject& project, const QStringList& args)
{
    auto* p = new QProcess(parent);
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VEX_HELPER_PASSWORD"), kAdminPassword);
    p->setProcessEnvironment(env);
    QStringList all{args.at(0), project.path, kAdmin};
    all << args.mid(1);
    p->start(QStringLiteral(VEX_TEST_HELPER), all);
    return p;
}

} // namespace

class NoticeTest : public BackendTest
{
};
VEX_BACKENDS(NoticeTest);

TEST_P(NoticeTest, EveryKindOfChangeReachesEveryRegisteredWindow)
{
    auto other = project->Login();
    // One window in each session. The changes are made through the second session, so the first
    // hears of them only from outside.
    Window mine(server, 1);
    Window theirs(other, 2);
    auto build = other->CreateAsset(vex::type::Build, QStringLiteral("B"));
    // The kinds seen in this test are 1 for created, 2 for deleted, 3 for changed properties and 4
    // for renamed. Each step waits for its own notice before the next change is made.
    ASSERT_TRUE(mine.waitFor(1, build->Key()));
    build->SetProperty(QStringLiteral("Description"), QStringLiteral("x"));
    build->Commit();
    ASSERT_TRUE(mine.waitFor(3, build->Key()));
    build->Rename(QStringLiteral("B 'renamed' --"));
    ASSERT_TRUE(mine.waitFor(4, build->Key()));
    EXPECT_EQ(mine.find(4, build->Key())->name, QStringLiteral("B 'renamed' --"));
    EXPECT_EQ(mine.find(4, build->Key())->type, QStringLiteral("Build"));
    build->Delete();
    ASSERT_TRUE(mine.waitFor(2, build->Key()));
    // The acting session's own windows hear of it too (windows unregister
    // around their own changes when they do not want that).
    ASSERT_TRUE(theirs.waitFor(2, build->Key()));
    // An id that belongs to no notice is reported as an error and not as an empty notice.
    EXPECT_EQ(errorOf([&] { server->ChangeNotifier()->GetNotice(0xFFFFFFF0u); }), err::NotFound);
}

TEST_P(NoticeTest, UnregisteredWindowHearsNothing)
{
    Window w(server, 7);
    server->ChangeNotifier()->Unregister(7);
    EXPECT_FALSE(server->ChangeNotifier()->IsRegistered(7));
    // Silence cannot be waited for. The probe is registered with the same notifier, so once it has
    // the notice, the removed window would have had its chance as well.
    Window probe(server, 8);
    auto suite = project->Login()->CreateAsset(vex::type::Suite, QStringLiteral("S"));
    ASSERT_TRUE(probe.waitFor(1, suite->Key()));
    EXPECT_TRUE(w.received.empty());
}

TEST_P(NoticeTest, RenameInAnotherProcessArrivesAsKindFour)
{
    auto suite = server->CreateAsset(vex::type::Suite, QStringLiteral("Nightly"));
    // The window is registered before the helper starts, so the rename cannot happen unheard.
    Window w(server, 42);
    QObject owner;
    QProcess* helper = startHelper(&owner, *project, {QStringLiteral("rename"), suite->Key(), QStringLiteral("Nightly 2")});
    ASSERT_TRUE(helper->waitForFinished(30000));
    ASSERT_EQ(helper->exitCode(), 0) << helper->readAllStandardError().toStdString();
    // The clock starts when the helper is known to have ended, so the recorded time leaves out
    // whatever passed between the rename and the exit.
    QElapsedTimer since;
    since.start();
    ASSERT_TRUE(w.waitFor(4, suite->Key()));
    ::testing::Test::RecordProperty("notice_latency_ms", int(since.elapsed()));
    EXPECT_EQ(w.find(4, suite->Key())->name, QStringLiteral("Nightly 2"));
    EXPECT_EQ(w.find(4, suite->Key())->window, 42u);
}

TEST_P(NoticeTest, LockHeldInAnotherProcessGives157UntilItEnds)
{
    auto suite = server->CreateAsset(vex::type::Suite, QStringLiteral("Locked"));
    QObject owner;
    QProcess* helper = startHelper(&owner, *project, {QStringLiteral("lock"), suite->Key()});
    // Also stops when the helper has ended, so a failed start shows its error output at once and
    // does not use up the 30 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return helper->canReadLine() || helper->state() == QProcess::NotRunning; }, 30000));
    // The helper's line says that it holds the lock, so the checks below cannot run too early.
    ASSERT_EQ(helper->readLine().trimmed(), QByteArray("locked")) << helper->readAllStandardError().toStdString();
    EXPECT_TRUE(suite->IsLockedByOther());
    EXPECT_EQ(errorOf([&] { suite->Lock(); }), err::InUse);
    EXPECT_EQ(errorOf([&] { suite->Rename(QStringLiteral("x")); }), err::InUse);
    EXPECT_EQ(errorOf([&] { suite->Delete(); }), err::InUse);
    // A holder that dies without unlocking frees the asset.
    helper->kill();
    // On Unix a killed child keeps its process id until it has been waited for, so this comes
    // before the check that the lock is gone.
    ASSERT_TRUE(helper->waitForFinished(30000));
    // The release may take a moment to be noticed, so it is polled for up to 10 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !suite->IsLockedByOther(); }, 10000));
    suite->Lock();
    suite->Rename(QStringLiteral("Unlocked"));
}

TEST_P(NoticeTest, LocksAndOpenLogsBetweenSessions)
{
    // Both sessions come from a plain login, so the lock has to tell sessions apart.
    auto other = project->Login();
    auto suite = server->CreateAsset(vex::type::Suite, QStringLiteral("S"));
    suite->Lock();
    suite->Lock();   // again by the holder: no change
    suite->Rename(QStringLiteral("S2"));   // the holder may change it
    auto theirs = other->AssetByKey(suite->Key());
    EXPECT_TRUE(theirs->IsLockedByOther());
    EXPECT_FALSE(suite->IsLockedByOther());
    EXPECT_EQ(errorOf([&] { theirs->Lock(); }), err::InUse);
    // Setting a property under another session's lock is allowed, as only Commit is refused. The
    // value stays pending, so the Commit after the Unlock succeeds without setting it again.
    theirs->SetProperty(QStringLiteral("FilePath"), QStringLiteral("suites/s.csu"));
    EXPECT_EQ(errorOf([&] { theirs->Commit(); }), err::InUse);
    suite->Unlock();
    theirs->Commit();
    theirs->Lock();
    server->Logout();   // logging out of one session leaves the other's lock
    // The lock is now held by the other session, and a fresh login must still see it. The steps
    // below also need a live session in place of the one logged out.
    server = project->Login();
    EXPECT_TRUE(server->AssetByKey(suite->Key())->IsLockedByOther());

    // An open log cannot be deleted by another session, but can be read.
    auto folder = server->CreateAsset(vex::type::Build, QStringLiteral("B"))->CreateChild(vex::type::LogFolder, QStringLiteral("F"));
    auto log = server->AsLog(folder->CreateChild(vex::type::Log, QStringLiteral("L")));
    log->Open();
    EXPECT_TRUE(log->IsOpen());
    auto theirLog = other->LogByKey(log->Key());
    // Reading works while the other session has the log open; the log just has no events yet.
    EXPECT_EQ(theirLog->TopEvents()->Count(), 0);
    EXPECT_EQ(errorOf([&] { theirLog->Delete(); }), err::InUse);
    EXPECT_EQ(errorOf([&] { other->DeleteAsset(folder->Key()); }), err::InUse);   // nor its folder
    log->Close();
    theirLog->Delete();
}

TEST_P(NoticeTest, LocksOfGoneOrReusedSessionsAreIgnored)
{
    auto suite = server->CreateAsset(vex::type::Suite, QStringLiteral("S"));
    {
        vex::VexAdmin admin(project->path);
        // A session whose process id is now this process, which started long
        // after that session logged in: the id was reused.
        vex::VexQuery s(admin.Db(), QStringLiteral("INSERT INTO vex_session (id, user_id, host, pid, backend_pid, started, heartbeat) "
                                                   "VALUES (900001, 1, ?, ?, 0, 1000, 1000)"));
        s.BindAll(QSysInfo::machineHostName(), qint64(::getpid())).Run();
        vex::VexQuery l(admin.Db(), QStringLiteral("INSERT INTO vex_lock (asset_id, session_id, kind, acquired) VALUES (?, 900001, 1, 1000)"));
        l.Bind(suite->Key().toLongLong()).Run();
        // And a lock whose session row is gone altogether.
        vex::VexQuery g(admin.Db(), QStringLiteral("INSERT INTO vex_lock (asset_id, session_id, kind, acquired) VALUES (?, 900002, 2, 1000)"));
        // Session 900002 has no row in vex_session, so the asset now carries two left-over locks
        // of different kinds.
        g.Bind(suite->Key().toLongLong()).Run();
    }
    EXPECT_FALSE(suite->IsLockedByOther());
    // Both old locks must be passed over for this to succeed, and the Delete that follows must
    // work with their rows having been there.
    suite->Lock();
    suite->Delete();
}
