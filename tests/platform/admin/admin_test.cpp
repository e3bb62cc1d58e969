/*
 * Checks what the administration settings file says about the tools and about single projects. The
 * fixture points CASEWRIGHT_ADMIN_INI at a path in a temporary directory. A test writes its text
 * there first and only then constructs CVeltranTools or CVAServer, which answer from it.
 */
#include "platform/admin/vaserver.h"
#include "platform/admin/veltrantools.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class AdminSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only the path is set here; no file exists until a test calls Write.
        ini = dir.filePath("admin.ini");
        qputenv("CASEWRIGHT_ADMIN_INI", QFile::encodeName(ini));
    }
    void TearDown() override { qunsetenv("CASEWRIGHT_ADMIN_INI"); }
    // Replaces the whole file. The QFile closes at the end of the function, so the text is on disk
    // before a reader is constructed.
    void Write(const QByteArray& text)
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QTemporaryDir dir;
    QString ini;
};

} // namespace

TEST_F(AdminSettings, WithoutSettingsOnlyToolsThatHaveAProgramAreAvailable)
{
    const CVeltranTools tools;
    EXPECT_TRUE(tools.IsDefectToolAvailable()) << "our own tracker ships with the client";
    EXPECT_FALSE(tools.IsRequirementsToolAvailable());
    EXPECT_FALSE(tools.IsRecorderAvailable()) << "nothing stands in for the GUI recorder";
    EXPECT_EQ(tools.GetValue12(), 1);
    EXPECT_FALSE(tools.IsModelToolAvailable());
    QString error;
    EXPECT_FALSE(tools.StartModelTool(&error)) << "no program configured";
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(AdminSettings, EachToolValueIsReadFromItsOwnKey)
{
    // RequirementsTool is left out on purpose of the check below: without a key or a program that
    // tool stays unavailable.
    Write("[Tools]\nDefectTracker=false\nRecorder=false\nGuiRecorder=false\nValue12=7\nModelTool=true\n");
    const CVeltranTools tools;
    EXPECT_FALSE(tools.IsDefectToolAvailable());
    EXPECT_FALSE(tools.IsRequirementsToolAvailable());
    EXPECT_FALSE(tools.IsRecorderAvailable());
    EXPECT_EQ(tools.GetValue12(), 7);
    EXPECT_TRUE(tools.IsModelToolAvailable());
}

TEST_F(AdminSettings, AConfiguredProgramMakesItsToolAvailableUnlessSwitchedOff)
{
    // A program alone is enough for the model tool, while an explicit false outweighs the program
    // given for requirements.
    Write("[Tools]\nModelProgram=/opt/model/bin/model\nRequirementsProgram=/opt/req/bin/req\nRequirementsTool=false\n");
    const CVeltranTools tools;
    EXPECT_TRUE(tools.IsModelToolAvailable());
    EXPECT_FALSE(tools.IsRequirementsToolAvailable());
}

TEST_F(AdminSettings, ProjectRecordIsFoundByItsExactPath)
{
    // This is the QSettings array form: size gives the count and the entries are numbered from 1.
    Write("[Projects]\nsize=2\n1\\Path=/data/a.cwp\n1\\DefectDatabase=DEF1\n"
          "2\\Path=/data/b.cwp\n2\\Requirements=req-b\n");
    const CVAServer server;
    const auto a = server.GetProject("/data/a.cwp");
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->defectDatabase, "DEF1");
    const auto b = server.GetProject("/data/b.cwp");
    ASSERT_TRUE(b.has_value());
    EXPECT_TRUE(b->defectDatabase.isEmpty()) << "no association: no defect tracking";
    EXPECT_EQ(b->requirements, "req-b");
    // The path differs only in the case of one letter, and that is enough for no match.
    EXPECT_FALSE(server.GetProject("/data/A.cwp").has_value());
    EXPECT_FALSE(server.GetProject("/data/c.cwp").has_value());
}
