#pragma once
// A project on either backend associated with a fresh defect database, with
// the administration settings in a file of the test's own.
#include "platform/admin/vaserver.h"
#include "platform/defects/defectsession.h"
#include "tests/platform/vex/testproject.h"

#include <QTemporaryDir>

#include <cstdlib>

namespace defecttest {

// Points the administration server at a settings file of this test.
class ScopedAdminSettings
{
public:
    ScopedAdminSettings()
    {
        const char* old = std::getenv("CASEWRIGHT_ADMIN_INI");
        if (old)
            m_old = QString::fromUtf8(old);
        path = m_dir.filePath(QStringLiteral("admin.ini"));
        setenv("CASEWRIGHT_ADMIN_INI", path.toUtf8().constData(), 1);
    }
    ~ScopedAdminSettings()
    {
        if (m_old.isEmpty())
            unsetenv("CASEWRIGHT_ADMIN_INI");
        else
            setenv("CASEWRIGHT_ADMIN_INI", m_old.toUtf8().constData(), 1);
    }
    QString path;

private:
    QTemporaryDir m_dir;
    QString m_old;
};

inline const QString kDatabase = QStringLiteral("QA_Defects");

// Associates the project with kDatabase and makes the database.
inline void AssociateDefectDatabase(const vextest::TestProject& project, const QString& database = kDatabase)
{
    QString error;
    if (!CVAServer().SetDefectDatabase(project.path, database, &error))
        throw std::runtime_error(error.toStdString());
    vex::VexAdmin admin(project.path);
    defects::CreateProjectDefectDatabase(admin.Project(), admin.Db(), database);
}

class DefectBackendTest : public vextest::BackendTest
{
protected:
    void SetUp() override
    {
        vextest::BackendTest::SetUp();
        if (IsSkipped())
            return;
        AssociateDefectDatabase(*project);
        session = defects::DefectSession::Logon(server);
    }
    void TearDown() override
    {
        session.reset();
        vextest::BackendTest::TearDown();
    }
    // A saved TestInput record.
    qint64 NewTestInput(const QString& id, const QString& source, const QString& name = QStringLiteral("input"))
    {
        auto rec = session->BuildEntity(QStringLiteral("TestInput"));
        rec->SetFieldValue(QStringLiteral("Test_Input_ID"), id);
        rec->SetFieldValue(QStringLiteral("Source_UID"), source);
        rec->SetFieldValue(QStringLiteral("Test_Input_Name"), name);
        const QString problems = rec->Commit();
        EXPECT_EQ(problems, QString());
        return rec->GetDbId();
    }

    ScopedAdminSettings settings;
    defects::DefectSessionPtr session;
};

} // namespace defecttest
