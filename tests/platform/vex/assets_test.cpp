// Assets on both backends: names, tree, properties, collections, errors.
#include "testproject.h"

#include <QDateTime>

using namespace vextest;
namespace err = vex::err;

class AssetTest : public BackendTest
{
};
VEX_BACKENDS(AssetTest);

// Each name goes through create, find by name, find by key and rename, so a value that is quoted
// wrongly in one of these statements shows up as a mismatch or an error.
TEST_P(AssetTest, HostileNamesRoundTripThroughCreateFindAndRename)
{
    // Names that would break spliced SQL must come back byte for byte.
    const QStringList names{
        QStringLiteral("O'Brien's 'build'  DROP TABLE vex_asset --"),
        QStringLiteral("a -- b (c) $1 %_ 'x' = 'x'"),
        QStringLiteral("Ünïcødé ✓ 日本"),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        auto build = server->CreateAsset(vex::type::Build, name);
        EXPECT_EQ(server->AssetByName(vex::type::Build, name)->Key(), build->Key());
        EXPECT_EQ(server->AssetByKey(build->Key())->Name(), name);
        const QString renamed = name + QStringLiteral("' OR 1=1 --");
        build->Rename(renamed);
        EXPECT_EQ(server->AssetByName(vex::type::Build, renamed)->Key(), build->Key());
        // The old name must stop answering once the asset is renamed, so the rename changed the
        // one asset and did not leave a second.
        EXPECT_EQ(errorOf([&] { server->AssetByName(vex::type::Build, name); }), err::NotFound);
    }
    // Each round adds one build and renames it, so three names leave exactly three builds.
    EXPECT_EQ(server->Assets(vex::type::Build)->Count(), names.size());
}

// The characters the name edit controls refuse are refused by the store
// too, in a new name and in a rename, wherever they stand.
TEST_P(AssetTest, NamesWithCharactersOfPathsAndSeparatorsAreRefused)
{
    auto build = server->CreateAsset(vex::type::Build, QStringLiteral("Build"));
    // Eleven characters are tried in four places: alone, at the end, at the start and in the
    // middle. For the colon these are ":", "Build :", ":x" and "a:b". Each name is tried as a new
    // name and as a rename.
    for (const QChar c : QStringLiteral("\\/:*?\"<>|.;")) {
        for (const QString& name : {QString(c), QStringLiteral("Build ") + c, c + QStringLiteral("x"),
                                    QStringLiteral("a") + c + QStringLiteral("b")}) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(errorOf([&] { server->CreateAsset(vex::type::TestPlan, name); }), err::InvalidArgument);
            EXPECT_EQ(errorOf([&] { build->Rename(name); }), err::InvalidArgument);
        }
    }
    // The refusals must have had no effect: the build still has its first name and no test plan
    // was stored.
    EXPECT_EQ(build->Name(), QStringLiteral("Build"));
    EXPECT_EQ(server->Assets(vex::type::TestPlan)->Count(), 0);
}

TEST_P(AssetTest, NameErrorsAreTheNumbersCallersTest)
{
    // A name of exactly kMaxNameLength characters is accepted, and one more character gives
    // TooLong, for a new asset and for a rename.
    const QString longest(vex::kMaxNameLength, u'x');
    auto plan = server->CreateAsset(vex::type::TestPlan, longest);
    EXPECT_EQ(errorOf([&] { server->CreateAsset(vex::type::TestPlan, longest + u'x'); }), err::TooLong);
    EXPECT_EQ(errorOf([&] { plan->Rename(longest + u'x'); }), err::TooLong);
    // Two names of full length are still compared as a whole, so the same one again is a clash and
    // not a length error.
    EXPECT_EQ(errorOf([&] { server->CreateAsset(vex::type::TestPlan, longest); }), err::SameName);
    auto other = server->CreateAsset(vex::type::TestPlan, QStringLiteral("Other"));
    EXPECT_EQ(errorOf([&] { other->Rename(longest); }), err::SameName);
    // A name of blanks only and a name with a line break are both invalid, although neither is
    // empty or too long.
    EXPECT_EQ(errorOf([&] { server->CreateAsset(vex::type::TestPlan, QStringLiteral("  ")); }), err::InvalidArgument);
    EXPECT_EQ(errorOf([&] { server->CreateAsset(vex::type::TestPlan, QStringLiteral("a\nb")); }), err::InvalidArgument);
    // The same name is fine under another parent and for another type.
    auto f1 = plan->CreateChild(vex::type::CaseFolder, QStringLiteral("Folder"));
    other->CreateChild(vex::type::CaseFolder, QStringLiteral("Folder"));
    server->CreateAsset(vex::type::Iteration, longest);
    // Names must be unique among assets of one type under one parent. The same name was accepted
    // under the other plan, but here it meets the folder made first under this one.
    EXPECT_EQ(errorOf([&] { plan->CreateChild(vex::type::CaseFolder, QStringLiteral("Folder")); }), err::SameName);
    EXPECT_EQ(f1->Parent()->Key(), plan->Key());
}

TEST_P(AssetTest, DeletedAssetAnswersNine)
{
    auto build = server->CreateAsset(vex::type::Build, QStringLiteral("Build 1"));
    auto folder = build->CreateChild(vex::type::LogFolder, QStringLiteral("Default"));
    auto log = folder->CreateChild(vex::type::Log, QStringLiteral("Log 1"));
    const QString key = build->Key();
    // A second session holds its own handles to the same assets.
    auto second = project->Login();
    // Fetched before the deletion, so this handle outlives the asset it stands for. Each later use
    // has to notice that by asking the store.
    auto staleLog = second->AsLog(second->AssetByKey(log->Key()));
    // Only the build is named, but the folder and the log below it go too, which is why the log's
    // handle fails in the checks that follow.
    server->DeleteAsset(key);
    EXPECT_EQ(errorOf([&] { server->AssetByKey(key); }), err::NotFound);
    EXPECT_EQ(errorOf([&] { staleLog->Property(QStringLiteral("VPPath")); }), err::NotFound);
    EXPECT_EQ(errorOf([&] { staleLog->Rename(QStringLiteral("x")); }), err::NotFound);
    EXPECT_EQ(errorOf([&] { staleLog->Refresh(); }), err::NotFound);
    EXPECT_EQ(errorOf([&] { folder->ChildByName(vex::type::Log, QStringLiteral("Log 1")); }), err::NotFound);
    // Text that is not a key at all gives the same error as the key of a deleted asset, so callers
    // have one case to handle.
    EXPECT_EQ(errorOf([&] { server->AssetByKey(QStringLiteral("not a key")); }), err::NotFound);
    EXPECT_EQ(errorOf([&] { server->AssetByKey(vex::type::Suite, folder->Key()); }), err::NotFound);
}

TEST_P(AssetTest, PropertiesOfEveryKindCommitInOneGoAndReachOtherSessions)
{
    auto report = server->CreateAsset(vex::type::TCTrendReport, QStringLiteral("Trend"));
    // A leap day with 250 milliseconds, in UTC. A store that cut the time to seconds or shifted it
    // to a local zone would fail the comparison below.
    const QDateTime when = QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7, 250), Qt::UTC);
    report->SetProperty(QStringLiteral("TrendOver"), 2);
    report->SetProperty(QStringLiteral("Title"), QStringLiteral("It's \"trend\"; --"));
    report->SetProperty(QStringLiteral("TrendOverValues"), QVariantList{QStringLiteral("a"), 2, 3.5});
    report->SetProperty(QStringLiteral("TrendOverDateStart"), when);
    // One eighth is exact in binary, so the value can come back without any rounding.
    report->SetProperty(QStringLiteral("Ratio"), 0.125);
    auto second = project->Login();
    // Staged values are not stored before Commit.
    EXPECT_FALSE(second->AssetByKey(report->Key())->Property(QStringLiteral("TrendOver")).isValid());
    // The handle that staged the value reads it back at once, while the other session still sees
    // nothing.
    EXPECT_EQ(report->Property(QStringLiteral("TrendOver")).toInt(), 2);
    report->Commit();
    // Fetched again after Commit, so the values come from the store and not from the handle that
    // set them.
    auto seen = second->AssetByKey(report->Key());
    EXPECT_EQ(seen->Property(QStringLiteral("TrendOver")).toLongLong(), 2);
    EXPECT_EQ(seen->Property(QStringLiteral("Title")).toString(), QStringLiteral("It's \"trend\"; --"));
    // A list keeps its order and the kind of each element: text, whole number and fraction.
    EXPECT_EQ(seen->Property(QStringLiteral("TrendOverValues")).toList(), (QVariantList{QStringLiteral("a"), 2, 3.5}));
    EXPECT_EQ(seen->Property(QStringLiteral("TrendOverDateStart")).toDateTime(), when);
    EXPECT_DOUBLE_EQ(seen->Property(QStringLiteral("Ratio")).toDouble(), 0.125);
    // Reading a property that was never set is not an error. It gives an invalid variant, which
    // callers can tell from a stored value.
    EXPECT_FALSE(seen->Property(QStringLiteral("Never set")).isValid());
    EXPECT_TRUE(seen->PropertyNames().contains(QStringLiteral("Title")));
    // Setting "Name" renames, with the rename's errors.
    seen->SetProperty(QStringLiteral("Name"), QStringLiteral("Trend 2"));
    seen->Commit();
    // The rename was made in the second session, and the first one finds the asset under its new
    // name with the key unchanged.
    EXPECT_EQ(server->AssetByName(vex::type::TCTrendReport, QStringLiteral("Trend 2"))->Key(), report->Key());
}

TEST_P(AssetTest, NewAssetIsStoredByCreateWithItsProperties)
{
    // NewAsset only prepares an asset in memory: it has no key until Create. Properties set before
    // then are stored by Create itself, with no Commit call.
    auto suite = server->NewAsset(vex::type::Suite);
    EXPECT_FALSE(suite->IsCreated());
    EXPECT_TRUE(suite->Key().isEmpty());
    suite->SetProperty(QStringLiteral("Resourceful"), 1);
    suite->Create(QStringLiteral("Nightly"));
    EXPECT_TRUE(suite->IsCreated());
    auto found = server->AssetByName(vex::type::Suite, QStringLiteral("Nightly"));
    EXPECT_EQ(found->Property(QStringLiteral("Resourceful")).toInt(), 1);
    auto clash = server->NewAsset(vex::type::Suite);
    // The name is first known at Create, so that is where a clash is reported, and not at
    // NewAsset.
    EXPECT_EQ(errorOf([&] { clash->Create(QStringLiteral("Nightly")); }), err::SameName);
    // A log belongs in a log folder and cannot stand at the top, so NewAsset refuses the type
    // straight away.
    EXPECT_EQ(errorOf([&] { server->NewAsset(vex::type::Log); }), err::InvalidArgument);
}

TEST_P(AssetTest, TreeRulesMovesCopiesAndPaths)
{
    auto plan = server->CreateAsset(vex::type::TestPlan, QStringLiteral("Plan"));
    auto a = plan->CreateChild(vex::type::CaseFolder, QStringLiteral("A"));
    auto b = plan->CreateChild(vex::type::CaseFolder, QStringLiteral("B"));
    auto sub = a->CreateChild(vex::type::CaseFolder, QStringLiteral("Sub"));
    auto tc = a->CreateChild(vex::type::Case, QStringLiteral("Login works"));
    // The same case name in both folders is allowed, and it sets up the clash for the move from A
    // to B below.
    b->CreateChild(vex::type::Case, QStringLiteral("Login works"));
    EXPECT_EQ(tc->FullPath(), QStringLiteral("Plan\\A\\Login works"));
    // Wrong parent types are refused.
    EXPECT_EQ(errorOf([&] { server->CreateAsset(vex::type::Log, QStringLiteral("x")); }), err::InvalidArgument);
    // A case needs a folder between itself and the plan, so it is refused directly under the plan.
    EXPECT_EQ(errorOf([&] { plan->CreateChild(vex::type::Case, QStringLiteral("x")); }), err::InvalidArgument);
    EXPECT_EQ(errorOf([&] { server->CreateAsset(QStringLiteral("NoSuchType"), QStringLiteral("x")); }),
              err::InvalidArgument);
    // A move onto a taken name is refused, a move under oneself too.
    EXPECT_EQ(errorOf([&] { tc->MoveTo(b); }), err::SameName);
    // Sub lies inside A, so this move would make A its own ancestor and cut the branch off from
    // the plan.
    EXPECT_EQ(errorOf([&] { a->MoveTo(sub); }), err::InvalidArgument);
    sub->MoveTo(b);
    EXPECT_EQ(b->Children(vex::type::CaseFolder)->Count(), 1);
    // The handle shows its new path after the move without a Refresh.
    EXPECT_EQ(sub->FullPath(), QStringLiteral("Plan\\B\\Sub"));
    // A copy keeps properties and links.
    auto input = server->CreateAsset(vex::type::TestInputSource, QStringLiteral("Reqs"))
                     ->CreateChild(vex::type::TestInput, QStringLiteral("R1"));
    tc->SetProperty(QStringLiteral("Custom1"), QStringLiteral("high"));
    tc->Commit();
    tc->AddLink(QStringLiteral("TestInputs"), input);
    tc->AddLink(QStringLiteral("TestInputs"), input);   // linking twice keeps one link
    auto copy = tc->CopyAs(QStringLiteral("Login works (copy)"));
    EXPECT_EQ(copy->Property(QStringLiteral("Custom1")).toString(), QStringLiteral("high"));
    // The source was linked twice but held one link, so the copy has one too. The test stops here
    // on a mismatch, because the next line reads Item(1).
    ASSERT_EQ(copy->Links(QStringLiteral("TestInputs"))->Count(), 1);
    // The copied link leads to the same test input. The input itself is not duplicated.
    EXPECT_EQ(copy->Links(QStringLiteral("TestInputs"))->Item(1)->Key(), input->Key());
    tc->RemoveLink(QStringLiteral("TestInputs"), input->Key());
    EXPECT_EQ(tc->Links(QStringLiteral("TestInputs"))->Count(), 0);
    // Deleting a parent takes the branch with it.
    a->Delete();
    // CopyAs put the copy beside its source in folder A, so deleting A removes it as well.
    EXPECT_EQ(errorOf([&] { server->AssetByKey(copy->Key()); }), err::NotFound);
    // There were three cases, the original and its copy in A and one in B. Only the one in B is
    // left.
    EXPECT_EQ(server->AllAssets(vex::type::Case)->Count(), 1);
}

TEST_P(AssetTest, CollectionsCountFromOne)
{
    // Created out of order on purpose: the collection comes back sorted by name, with A at 1 and C
    // at 3.
    for (const char* n : {"C", "A", "B"})
        server->CreateAsset(vex::type::Computer, QString::fromLatin1(n));
    auto all = server->Assets(vex::type::Computer);
    ASSERT_EQ(all->Count(), 3);
    EXPECT_EQ(all->Item(1)->Name(), QStringLiteral("A"));
    EXPECT_EQ(all->Item(3)->Name(), QStringLiteral("C"));
    // With three items the valid indexes are 1 to 3. Both 0 and 4 raise BadIndex instead of giving
    // a null item.
    EXPECT_EQ(errorOf([&] { all->Item(0); }), err::BadIndex);
    EXPECT_EQ(errorOf([&] { all->Item(4); }), err::BadIndex);
    EXPECT_EQ(server->FindByName(vex::type::Computer, QStringLiteral("B"))->Count(), 1);
}

TEST_P(AssetTest, FeaturesAndProjectValues)
{
    EXPECT_NE(server->HasFeature(vex::feature::LogCache), 0);
    EXPECT_NE(server->HasFeature(vex::feature::TestCaseStates), 0);
    // A feature number the server does not know answers 0, the same as a missing feature, and
    // raises no error.
    EXPECT_EQ(server->HasFeature(99), 0);
    EXPECT_EQ(server->ProjectName(), QStringLiteral("Test"));
    EXPECT_EQ(server->CurrentUser()->Name(), kAdmin);
    EXPECT_FALSE(server->ProjectProperty(QStringLiteral("DatabaseType")).toString().isEmpty());
}

TEST_P(AssetTest, LoggedOutServerAnswersThree)
{
    auto build = server->CreateAsset(vex::type::Build, QStringLiteral("B"));
    server->Logout();
    EXPECT_EQ(errorOf([&] { server->Assets(vex::type::Build); }), err::NotLoggedIn);
    // The build was fetched while logged in, but its handle works through the session and is
    // refused once that has ended.
    EXPECT_EQ(errorOf([&] { build->Rename(QStringLiteral("C")); }), err::NotLoggedIn);
}
