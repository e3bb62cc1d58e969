// The load-test report settings in the profile, and the default report
// definitions that Restore Defaults writes.
#include "ltanalysis/anareportoptions.h"
#include "ltanalysis/loadtestrepository.h"
#include "ltanalysis/pageanaoptions.h"
#include "ltanalysis/reportrunhost.h"
#include "platform/analyzer/loadtestreportdef.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexprojectfile.h"
#include "platform/win/winapp.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives a test its own profile file in a temporary folder, so that what Load and the Save methods
// read and write can be checked through Str and Int. SetUp does not open a project: a test that
// needs stored assets calls LogIn first, and the others run without a repository set by the
// fixture.
class ReportOptions : public testing::Test {
protected:
    void SetUp() override { app.SetProfilePath(dir.filePath("profile.ini")); }
    void TearDown() override
    {
        // The repository goes before the logout, so the global no longer hands out one built on a
        // logged-out server. The server pointer is null in tests that did not call LogIn, hence
        // the check.
        SetLoadTestRepository(nullptr);
        if (server)
            server->Logout();
    }
    void LogIn()
    {
        // Set before CreateProject, so the same value is in force when the account is created and
        // when it logs in. The last argument replaces an existing value, and the setting outlasts
        // the test because it belongs to the process.
        setenv("CASEWRIGHT_PWHASH", "min", 1);
        const QString path = dir.filePath("Test.cwp");
        vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(path, "Test"), "admin", "Adm1n-pass");
        server = vex::CreateVexServer();
        server->Login(false, path, "admin", "Adm1n-pass", 1);
        SetLoadTestRepository(std::make_shared<CLoadTestRepository>(server));
    }
    // The fallback text tells a missing key from one stored as an empty string.
    QString Str(const char* section, const QString& key) { return app.GetProfileString(section, key, "<none>"); }
    int Int(const char* section, const char* key) { return app.GetProfileInt(section, key, -12345); }
    void Put(const char* section, const QString& key, const QString& value) { app.WriteProfileString(section, key, value); }

    // Declared before app and server so that it is destroyed after them; the folder holds both the
    // profile and the project file.
    QTemporaryDir dir;
    CWinApp app{QStringLiteral("ReportOptionsTest")};
    vex::IVexServerPtr server;
};

TEST_F(ReportOptions, FirstStartStoresTheTwoDefaultZeroClickReports)
{
    LogIn();
    // Must exist before Load, which looks the default names up to fill in their identifiers. The
    // status report is deliberately left uncreated to cover the other outcome.
    const QString perfKey = server->CreateAsset("LTPerformanceReport", "Default Performance Report")->Key();
    CAnaReportOptions o;
    o.Load();
    ASSERT_EQ(o.m_zeroClick.size(), 2u);
    EXPECT_EQ(o.m_zeroClick[0], CAnaReportName("Default Performance Report", perfKey, "Performance"));
    EXPECT_EQ(o.m_zeroClick[1], CAnaReportName("Default Command Status Report", "", "Command Status"))
        << "no such definition: no identifier";
    // No save was called, so these values show that Load itself wrote the defaults. Profile keys
    // count from 1 while the vector counts from 0.
    EXPECT_EQ(Int("ZeroClickReports", "Number"), 2);
    EXPECT_EQ(Str("ZeroClickReports", "ZeroClickName1"), "Default Performance Report");
    EXPECT_EQ(Str("ZeroClickReports", "ZeroClickUID1"), perfKey);
    EXPECT_EQ(Str("ZeroClickReports", "ZeroClickType2"), "Command Status");
    EXPECT_EQ(o.m_nAutoReportBarDisplay, 1);
    EXPECT_EQ(o.m_nDisableSaveOnClose, 0);
    EXPECT_EQ(o.m_nPerusaState, 1);
}

TEST_F(ReportOptions, StoredListsSkipIncompleteEntriesAndRenumberWhenSaved)
{
    app.WriteProfileInt("ZeroClickReports", "Number", 0);
    CAnaReportOptions empty;
    empty.Load();
    EXPECT_TRUE(empty.m_zeroClick.empty()) << "a stored 0 is an empty list";

    app.WriteProfileInt("ZeroClickReports", "Number", 3);
    // Entry 2 gets an empty identifier, which makes it incomplete. Load then keeps R1 and R3, and
    // R3 moves from entry 3 to index 1.
    for (int n : {1, 2, 3}) {
        Put("ZeroClickReports", QString("ZeroClickName%1").arg(n), QString("R%1").arg(n));
        Put("ZeroClickReports", QString("ZeroClickUID%1").arg(n), n == 2 ? QString() : QString("K%1").arg(n));
        Put("ZeroClickReports", QString("ZeroClickType%1").arg(n), "Performance");
    }
    CAnaReportOptions o;
    o.Load();
    ASSERT_EQ(o.m_zeroClick.size(), 2u);
    EXPECT_EQ(o.m_zeroClick[1].m_strName, "R3");
    o.SaveZeroClickReports();
    EXPECT_EQ(Int("ZeroClickReports", "Number"), 2);
    EXPECT_EQ(Str("ZeroClickReports", "ZeroClickName2"), "R3");
    EXPECT_EQ(Str("ZeroClickReports", "ZeroClickUID3"), "K3") << "keys above the count stay";
}

TEST_F(ReportOptions, ButtonSlotsTakeTheirDefaultsUnlessAllThreeValuesAreStored)
{
    Put("ReportBarButtons", "ReportBarName2", "Nightly");
    Put("ReportBarButtons", "ReportBarUID2", "K2");
    Put("ReportBarButtons", "ReportBarType2", "Performance");
    // Slot 3 has a name and a type but no identifier, so the stored name is dropped as well and
    // the whole slot falls back to its default. Slot 2 has all three values and is kept, at index
    // 1.
    Put("ReportBarButtons", "ReportBarName3", "Slow pages");
    Put("ReportBarButtons", "ReportBarType3", "Response Vs Time");
    app.WriteProfileInt("ReportOutputOptions", "DisableSaveOnClose", 1);
    CAnaReportOptions o;
    o.Load();
    EXPECT_EQ(o.m_buttons[1], CAnaReportName("Nightly", "K2", "Performance"));
    EXPECT_EQ(o.m_buttons[2], CAnaReportName("Default Response Report", "", "Response Vs Time"));
    EXPECT_EQ(o.m_buttons[5], CAnaReportName("Default Command Usage Report", "", "Command Usage"));
    EXPECT_EQ(o.m_nDisableSaveOnClose, 1);
    o.SaveReportBarButtons();
    // Slot 1 had no stored keys, so saving writes defaulted slots too.
    EXPECT_EQ(Str("ReportBarButtons", "ReportBarName1"), "Default Command Data Report");
    EXPECT_EQ(Str("ReportBarButtons", "ReportBarType4"), "Command Status");
}

TEST(ReportNames, TypeTextsAndListLines)
{
    // The match is exact: the lower-case spelling and the empty text both give -1.
    const std::pair<const char*, int> types[] = {
        {"Command Data", 5},  {"Performance", 0},   {"Command Status", 1}, {"Response Vs Time", 2},
        {"Command Trace", 6}, {"Command Usage", 3}, {"Compare Performance", 4}, {"performance", -1}, {"", -1}};
    for (const auto& [text, type] : types)
        EXPECT_EQ(CAnaReportName::GetAnaType(text), type) << text;
    // The type text is padded to 20 characters before the tab: 11 letters and 9 spaces here, 19
    // characters and one space in the next check.
    EXPECT_EQ(ZeroClickLine(CAnaReportName("Nightly", "K", "Performance")), "Performance         \tNightly");
    EXPECT_EQ(ZeroClickLine(CAnaReportName("N", "K", "Compare Performance")), "Compare Performance \tN");
    EXPECT_EQ(ReportBarSlotOfButton(4021), 1);
    EXPECT_EQ(ReportBarSlotOfButton(4018), -1);
}

TEST_F(ReportOptions, RestoreDefaultsWritesSevenDefinitionsWithTheirOwnTypesOptions)
{
    LogIn();
    RestoreDefaultReportDefinitions();
    const struct {
        const char* type;
        const char* name;
        int anaType;
    } expected[] = {
        {"LTAnalogReport", "Default Command Data Report", 5},     {"LTPerformanceReport", "Default Performance Report", 0},
        {"LTResponseReport", "Default Response Report", 2},       {"LTStatusReport", "Default Command Status Report", 1},
        {"LTTraceReport", "Default Command Trace Report", 6},     {"LTUsageReport", "Default Command Usage Report", 3},
        {"LTCompareReport", "Default Compare Performance Report", 4},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        vex::IVexAssetPtr asset = server->AssetByName(e.type, e.name);
        ASSERT_NE(asset, nullptr);
        CLoadTestReportDef def;
        // Reads the file named by the asset's property, so the test covers the definition on disk
        // as well as its entry in the project.
        ASSERT_TRUE(def.Read(asset->Property("FilePath").toString().toStdString()));
        EXPECT_EQ(def.nType, e.anaType);
        EXPECT_EQ(def.nGraphTypeChecked, e.anaType == 2 ? 5 : 3) << "graph type 5 only for Response Vs Time";
    }
}

} // namespace
