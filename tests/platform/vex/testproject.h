#pragma once
// A throw-away project on either backend for the datastore tests. The
// PostgreSQL cases run when CASEWRIGHT_PG_TEST names a server (see
// scripts/with-postgres.sh) and are skipped otherwise.
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexserver.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <unistd.h>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace vextest {

enum class Kind { Sqlite, Postgres };

inline const QString kAdmin = QStringLiteral("admin");
inline const QString kAdminPassword = QStringLiteral("Adm1n-pass;word'--");

// Hashing at libsodium's minimum keeps the tests quick.
inline const bool kFastHash = [] {
    setenv("CASEWRIGHT_PWHASH", "min", 1);
    return true;
}();

inline QString pgBase()
{
    const char* env = std::getenv("CASEWRIGHT_PG_TEST");
    return env ? QString::fromUtf8(env) : QString();
}

inline QString withDbName(const QString& conninfo, const QString& db)
{
    QString c = conninfo;
    c.remove(QRegularExpression(QStringLiteral("\\bdbname=\\S+")));
    return c.trimmed() + QStringLiteral(" dbname=") + db;
}

class TestProject
{
public:
    explicit TestProject(Kind kind) : m_kind(kind)
    {
        path = m_dir.path() + QStringLiteral("/Test.cwp");
        vex::VexProjectFile file;
        if (kind == Kind::Sqlite) {
            file = vex::VexProjectFile::ForSqlite(path, QStringLiteral("Test"));
        } else {
            static QAtomicInt counter;
            // Made of digits only: the one name that has to be spliced into DDL.
            m_pgDb = QStringLiteral("cw_vex_%1_%2").arg(::getpid()).arg(counter.fetchAndAddRelaxed(1));
            auto admin = vex::VexDb::OpenPostgres(pgBase());
            admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS ") + m_pgDb);
            admin->Execute(QStringLiteral("CREATE DATABASE ") + m_pgDb);
            file = vex::VexProjectFile::ForPostgres(path, QStringLiteral("Test"), withDbName(pgBase(), m_pgDb));
        }
        vex::VexAdmin::CreateProject(file, kAdmin, kAdminPassword);
    }
    ~TestProject()
    {
        if (!m_pgDb.isEmpty()) {
            try {
                auto admin = vex::VexDb::OpenPostgres(pgBase());
                admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgDb));
            } catch (...) {
            }
        }
    }

    vex::IVexServerPtr Login(const QString& user = kAdmin, const QString& password = kAdminPassword) const
    {
        auto server = vex::CreateVexServer();
        server->Login(false, path, user, password, 1);
        return server;
    }
    QString dir() const { return m_dir.path(); }
    Kind kind() const { return m_kind; }

    QString path;

private:
    Kind m_kind;
    QTemporaryDir m_dir;
    QString m_pgDb;
};

// Base of the tests that run on both backends.
class BackendTest : public ::testing::TestWithParam<Kind>
{
protected:
    void SetUp() override
    {
        if (GetParam() == Kind::Postgres && pgBase().isEmpty())
            GTEST_SKIP() << "CASEWRIGHT_PG_TEST is not set";
        project = std::make_unique<TestProject>(GetParam());
        server = project->Login();
    }
    void TearDown() override
    {
        if (server)
            server->Logout();
        server.reset();
        project.reset();
    }

    // A new log "name" in the log folder "Default" of a new build "build".
    vex::IVexLogPtr NewLog(const QString& build = QStringLiteral("Build 1"), const QString& name = QStringLiteral("Log 1"))
    {
        auto folder = server->CreateAsset(vex::type::Build, build)->CreateChild(vex::type::LogFolder, QStringLiteral("Default"));
        return server->AsLog(folder->CreateChild(vex::type::Log, name));
    }

    std::unique_ptr<TestProject> project;
    vex::IVexServerPtr server;
};

inline std::string kindName(const ::testing::TestParamInfo<Kind>& info)
{
    return info.param == Kind::Sqlite ? "Sqlite" : "Postgres";
}

// The datastore error number of what f throws, -1 when it throws nothing.
template <typename F>
int errorOf(F&& f)
{
    try {
        f();
    } catch (const _com_error& e) {
        return e.Number();
    }
    return -1;
}

} // namespace vextest

#define VEX_BACKENDS(Suite)                                                                       \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                     \
                             ::testing::Values(vextest::Kind::Sqlite, vextest::Kind::Postgres),   \
                             vextest::kindName)
