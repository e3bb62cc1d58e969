// The test-input sources' adapters on both datastores: identifiers, folders
// and links read back as stored, suspicion kept per link, and the rights on
// the linking asset's own type checked by the datastore.
#include "platform/vex/comerror.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vextestinputs.h"
#include "testproject.h"

#include <gtest/gtest.h>

using namespace vextest;
namespace ti = vex::testinputs;

namespace {

// Fixture whose administrator session builds one source with two inputs, and a test case with one
// configured case below it. Nothing is linked yet, so each test adds the links it needs.
class TestInputs : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip in the base SetUp returns only from that function, leaving server null, so this
        // one has to stop too.
        if (IsSkipped())
            return;
        sheet = server->CreateAsset("TestInputSource", "Sheet");
        // The odd casing is deliberate: IsSpreadsheetType must still recognise the type when it is
        // read back.
        sheet->SetProperty("Type", "microsoft EXCEL");
        sheet->Commit();
        // NewChild lets the properties be set before Create stores the row under its name.
        row = sheet->NewChild("TestInput");
        row->SetProperty("ID", "Sheet1!B2 \"x\"");
        row->SetProperty("Folder", "Sheet1/Drafts");
        row->Create("Row two");
        // Gets neither ID nor Folder, so InputId has to fall back to the name, "Row three".
        plain = sheet->CreateChild("TestInput", "Row three");
        auto folder = server->CreateAsset("TestPlan", "Plan")->CreateChild("CaseF", "F");
        tc = folder->CreateChild("Case", "Case one");
        cc = tc->CreateChild("CCase", "Case one [Linux]");
    }

    vex::IVexAssetPtr sheet, row, plain, tc, cc;
};

TEST_P(TestInputs, IdentifiersFoldersAndTypesReadBackAsStored)
{
    EXPECT_EQ(ti::InputId(row), QStringLiteral("Sheet1!B2 \"x\""));
    EXPECT_EQ(ti::InputId(plain), QStringLiteral("Row three"));
    EXPECT_EQ(ti::InputName(row), QStringLiteral("Row two"));
    EXPECT_EQ(ti::InputFolder(row), QStringLiteral("Sheet1/Drafts"));
    EXPECT_EQ(ti::InputById(sheet, "Sheet1!B2 \"x\"")->Key(), row->Key());
    // Identifiers match case-sensitively, unlike type names; no match gives null.
    EXPECT_EQ(ti::InputById(sheet, "sheet1!b2 \"x\""), nullptr);
    EXPECT_EQ(ti::SourceByName(server, "No such source"), nullptr);
    // The key exists but belongs to a TestInput, so asking for it as a Case finds nothing.
    EXPECT_EQ(ti::Find(server, "Case", row->Key()), nullptr);
    EXPECT_TRUE(ti::IsSpreadsheetType(ti::SourceTypeName(sheet)));
    for (const char* builtIn : {"veltran marrowby", "VELTRAN QUINTARA", "Microsoft Excel"})
        EXPECT_TRUE(ti::IsBuiltInType(builtIn)) << builtIn;
    EXPECT_FALSE(ti::IsBuiltInType("Requirements"));
    for (const char* bad : {"a<b", "a>b", "a\"b", "a\nb"})
        EXPECT_TRUE(ti::HasSpreadsheetInvalidChars(bad)) << bad;
    EXPECT_FALSE(ti::HasSpreadsheetInvalidChars("Sheet1!A1:B2 'x' & ../y; $(z)"));
}

TEST_P(TestInputs, SuspicionIsKeptPerLinkAndGoesWithTheLink)
{
    tc->AddLink(ti::kLinkRole, row);
    tc->AddLink(ti::kLinkRole, plain);
    cc->AddLink(ti::kLinkRole, row);
    // The result tells whether the mark changed: true the first time, false when it was already
    // set.
    EXPECT_TRUE(ti::SetSuspect(tc, row->Key(), true));
    EXPECT_FALSE(ti::SetSuspect(tc, row->Key(), true));

    // A second session reads what was stored, not what tc holds in memory.
    auto again = project->Login();
    const auto links = ti::CaseLinksByInput(again);
    ASSERT_EQ(links.value(row->Key()).size(), 2);
    ASSERT_EQ(links.value(plain->Key()).size(), 1);
    // Both tc and cc link to row, but only tc's link was marked, so suspect must be true for tc
    // and false for cc.
    for (const ti::CaseLink& l : links.value(row->Key()))
        EXPECT_EQ(l.suspect, l.asset->Key() == tc->Key()) << l.asset->Name().toStdString();
    EXPECT_FALSE(links.value(plain->Key()).first().suspect);
    const auto stored = again->AssetByKey("Case", tc->Key());
    EXPECT_EQ(stored->Property("Suspect").toInt(), 1);

    // Removing the marked link takes its suspicion along: Suspect drops from 1 to 0 while the link
    // to plain stays.
    ti::Unlink(stored, row->Key());
    stored->Refresh();
    EXPECT_FALSE(ti::IsLinked(stored, row->Key()));
    EXPECT_TRUE(ti::IsLinked(stored, plain->Key()));
    EXPECT_EQ(stored->Property("Suspect").toInt(), 0);
    again->Logout();
}

// The rights are those of the linking asset's own type: a user who may
// change every other type cannot link or mark a test case.
TEST_P(TestInputs, LinksAndSuspicionNeedTheChangeRightOnTheTestCase)
{
    // Linked beforehand by the administrator, so that marking and unlinking below have an existing
    // link to be refused on.
    tc->AddLink(ti::kLinkRole, plain);
    {
        vex::VexAdmin admin(project->path);
        admin.AddUser("tess", "T3ss-pass-1", false);
        admin.Grant("tess", "*", vex::right::All);
        // The entry for the named type wins over "*", leaving her no rights on test cases alone.
        admin.Grant("tess", "Case", 0);
    }
    auto tess = project->Login("tess", "T3ss-pass-1");
    const auto hers = tess->AssetByKey("Case", tc->Key());
    const auto input = tess->AssetByKey("TestInput", row->Key());
    EXPECT_EQ(errorOf([&] { hers->AddLink(ti::kLinkRole, input); }), vex::err::AccessDenied);
    EXPECT_EQ(errorOf([&] { ti::SetSuspect(hers, plain->Key(), true); }), vex::err::AccessDenied);
    EXPECT_EQ(errorOf([&] { ti::Unlink(hers, plain->Key()); }), vex::err::AccessDenied);
    // The configured test case is another type: her right on it stands.
    const auto herCc = tess->AssetByKey("CCase", cc->Key());
    // -1 means nothing was thrown.
    EXPECT_EQ(errorOf([&] { herCc->AddLink(ti::kLinkRole, input); }), -1);
    tess->Logout();
    // Rereads tc in the administrator's session to show that the three refused calls left no
    // trace.
    tc->Refresh();
    EXPECT_TRUE(ti::IsLinked(tc, plain->Key()));
    EXPECT_FALSE(ti::IsLinked(tc, row->Key()));
    EXPECT_FALSE(ti::IsSuspect(tc, plain->Key()));
}

// Runs each test once per backend, with kindName supplying the suffix.
INSTANTIATE_TEST_SUITE_P(Backends, TestInputs, ::testing::Values(Kind::Sqlite, Kind::Postgres), kindName);

} // namespace
