// The login's password leaves no trace: not in the process's command line or
// environment, not in memory once used, never in a core dump.
#include "apptestfixture.h"
#include "tests/common/programfixture.h"
#include "stubserver.h"

#include "platform/vex/vexadmin.h"
#include "platform/vex/vexprojectfile.h"
#include "platform/vxsys/pelkcomponent.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

const QString kPassword = QStringLiteral("Pw-4711-zebra");

// What the server saw while the program logged in.
class CRecordingServer : public CStubServer {
public:
    int dumpable = -1;
    rlim_t coreLimit = 1;
    QString password;
    void Login(bool services, const QString& project, const QString& user, const QString& pw, int n) override
    {
        dumpable = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
        rlimit core{};
        ::getrlimit(RLIMIT_CORE, &core);
        coreLimit = core.rlim_cur;
        password = QString(pw.constData(), pw.size()); // a deep copy of what was passed
        CStubServer::Login(services, project, user, pw, n);
    }
};

using Secrets = AppFixture;

TEST_F(Secrets, TheLoginRunsWithoutCoreDumpsAndWipesEveryCopyOfThePassword)
{
    auto server = std::make_shared<CRecordingServer>();
    app->m_serverFactory = [server] { return server; };
    app->m_argv = {"/user", "u", "/password", QString::fromUtf8(kPassword.toUtf8()), "/project", "/stub.cwp"};
    // A second holder of the very buffer the command line holds.
    const QString shared = app->m_argv[3];
    const int dumpableBefore = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
    ASSERT_TRUE(app->InitInstance());
    EXPECT_EQ(server->password, kPassword);
    EXPECT_EQ(server->dumpable, 0);
    EXPECT_EQ(server->coreLimit, rlim_t(0));
    EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), dumpableBefore);
    EXPECT_TRUE(app->m_argv[3].isEmpty());
    EXPECT_EQ(shared, QString(kPassword.size(), QChar(0)));
}

// The real program, as any other process of the user sees it.
struct SecretsOfTheProgram : ProgramFixture {
    QString AdminPassword() const override { return kPassword; }

    // Starts the program, waits for its window, answers its /proc files.
    QByteArray ProcFileOfRunningProgram(const QStringList& args, const QString& envPassword, const char* file)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!envPassword.isEmpty())
            env.insert("CASEWRIGHT_PASSWORD", envPassword);
        p.setProcessEnvironment(env);
        Start(p, args);
        QDeadlineTimer deadline(30000);
        EXPECT_TRUE(WaitForInstance(p, deadline)) << p.readAllStandardError().toStdString();
        // The program answers other instances before it logs in: the
        // password may still be there for a moment, and must then go.
        auto read = [&] {
            QFile proc(QStringLiteral("/proc/%1/%2").arg(p.processId()).arg(QLatin1String(file)));
            return proc.open(QIODevice::ReadOnly) ? proc.readAll() : QByteArray();
        };
        QByteArray bytes = read();
        while (bytes.contains(kPassword.toUtf8()) && !deadline.hasExpired() && p.state() == QProcess::Running) {
            QThread::msleep(20);
            bytes = read();
        }
        EXPECT_EQ(p.state(), QProcess::Running) << "the program must still be running when its files are read";
        p.kill();
        p.waitForFinished(10000);
        return bytes;
    }
};

TEST_F(SecretsOfTheProgram, ThePasswordIsGoneFromCmdlineAndEnviron)
{
    const QByteArray cmdline =
        ProcFileOfRunningProgram({"/user", "admin", "/project", project, "/password", kPassword}, {}, "cmdline");
    EXPECT_TRUE(cmdline.contains("/project")) << "the rest of the command line stays";
    EXPECT_FALSE(cmdline.contains(kPassword.toUtf8()));

    const QByteArray environ = ProcFileOfRunningProgram({"/user", "admin", "/project", project}, kPassword, "environ");
    EXPECT_TRUE(environ.contains("XDG_CONFIG_HOME="));
    EXPECT_FALSE(environ.contains(kPassword.toUtf8()));
}

} // namespace
