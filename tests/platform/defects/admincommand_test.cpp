// The administration command's defect database association.
#include "defectfixture.h"

#include <QProcess>

using namespace defecttest;

namespace {
// Returns the command's exit code, or -1 if it has not finished within 60 seconds. The password
// travels in the child's environment and not among its arguments.
int RunAdmin(const QStringList& args, QString* output = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CASEWRIGHT_PASSWORD"), vextest::kAdminPassword);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(CASEWRIGHT_ADMIN), args);
    if (!p.waitForFinished(60000))
        return -1;
    // Standard output comes first, then standard error, so a message is found whichever stream it
    // was written to.
    if (output)
        *output = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitCode();
}
} // namespace

TEST(DefectAdminCommand, AssociatesAProjectWithADatabaseItMakesAndRefusesBadNames)
{
    // Must exist before the first RunAdmin: the child copies this process's environment and so
    // uses the same settings file as the checks made here.
    ScopedAdminSettings settings;
    vextest::TestProject project(vextest::Kind::Sqlite);
    QString out;
    ASSERT_EQ(RunAdmin({"defects", "--project", project.path, "--database", "QA_Bugs"}, &out), 0) << out.toStdString();
    EXPECT_EQ(defects::AssociatedDefectDatabase(project.path), QStringLiteral("QA_Bugs"));
    auto server = project.Login();
    auto session = defects::DefectSession::Logon(server);
    EXPECT_EQ(session->DatabaseName(), QStringLiteral("QA_Bugs"));

    // Each refused name gives exit code 1 and leaves the earlier association, QA_Bugs, in place.
    for (const char* bad : {"../etc", "x y", "Robert'); DROP TABLE cwd_record;--"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(RunAdmin({"defects", "--project", project.path, "--database", QLatin1String(bad)}, &out), 1);
        EXPECT_TRUE(out.contains(QStringLiteral("not a defect database name"))) << out.toStdString();
        EXPECT_EQ(defects::AssociatedDefectDatabase(project.path), QStringLiteral("QA_Bugs"));
    }
    // The word "none" removes the association and is not taken as a database name.
    ASSERT_EQ(RunAdmin({"defects", "--project", project.path, "--database", "none"}), 0);
    EXPECT_EQ(defects::AssociatedDefectDatabase(project.path), QString());
    server->Logout();
}
