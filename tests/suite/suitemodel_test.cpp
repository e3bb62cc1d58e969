// The suite model: captions, placement, script types, the virtual-user
// variable table, computer and option upkeep, resources and the test-case
// icons.
#include "suitetestsupport.h"

#include "suite/executionoptionarray.h"
#include "suite/itemcaption.h"
#include "suite/itemrecords.h"
#include "suite/scripttypemanager.h"
#include "suite/suite.h"
#include "suite/suiteitemkind.h"
#include "suite/suitelookups.h"
#include "suite/suitestrings.h"
#include "suite/suiteservices.h"
#include "suite/suitetree.h"
#include "suite/testcasemap.h"
#include "suite/vuenvironmentvarlist.h"

#include <QDateTime>
#include <QStandardItemModel>

namespace
{
// Common ground for the tests below. Each one sets up the datastore, profile or active suite it
// needs first, then calls the model and checks the result. The helpers build tree rows that carry
// the same records the model keeps.
class SuiteModelTest : public SuiteTestBase
{
  protected:
    // Format 0 makes ItemCaption write a delay as plain seconds, 1 as a clock time, so 90 gives
    // "90" or "00:01:30".
    void SetDelayFormat(int f)
    {
        profile.WriteInt(QStringLiteral("SchedOpts"), QStringLiteral("Delay Format"), f);
    }

    // T is deduced from the record. A call without one must name it, as in
    // Add<ScriptItemData>(...), because a default argument gives the compiler nothing to deduce
    // from.
    template <class T>
    TreeItem Add(CSuite& s, TreeItem parent, int kind, const QString& name, std::unique_ptr<T> rec = {})
    {
        TreeItem item = InsertSuiteTreeItemUnder(s.Tree(), parent, name, kind);
        // The tree takes ownership of the record, so a test that needs it later has to fetch it
        // with GetItemData. Without a record this step is skipped and the row has only its text
        // and kind.
        if (rec)
            s.Tree().SetItemData(item, std::move(rec));
        return item;
    }

    // The name goes into both the record and the row text. Callers set the group mode first, since
    // the group is hung under GroupRoot().
    TreeItem AddGroup(CSuite& s, const QString& name)
    {
        auto g = std::make_unique<GroupItemData>();
        g->name = name;
        return Add(s, s.GroupRoot(), KindUserGroup, name, std::move(g));
    }
};

// Each row of the table calls ItemCaption directly with a record and a parent kind, so no tree is
// needed. The parent kind matters because the weight is written only under a random selector,
// given here as 7 or 8.
TEST_F(SuiteModelTest, CaptionTable)
{
    auto delay = [](int kind, int seconds, int weight = 1) {
        auto d = std::make_unique<DelayItemData>();
        d->delayKind = kind;
        d->seconds = seconds;
        d->weight = weight;
        return d;
    };
    auto userGroup = std::make_unique<GroupItemData>();
    userGroup->name = "G";
    // Percentages are held in thousandths, so 12500 reads "12.500%". With fixedUsers set, as in
    // the next record, the caption gives the user count instead.
    userGroup->percentage = 12500;
    auto fixedGroup = std::make_unique<GroupItemData>();
    fixedGroup->name = "F";
    fixedGroup->fixedUsers = 4;
    auto farm = std::make_unique<GroupItemData>();
    farm->name = "G";
    farm->kind = KindComputerGroup;
    // Copied before any resource is added, so `farm` stays empty and gets the prompt text while
    // `farm2` gets the count of 2.
    auto farm2 = std::make_unique<GroupItemData>(*farm);
    farm2->resources.Add(CGroupResource());
    farm2->resources.Add(CGroupResource());
    auto script = std::make_unique<ScriptItemData>();
    script->iterations = 3;
    script->weight = 2;
    auto parallel = std::make_unique<SelectorItemData>();
    parallel->weight = 6;
    auto tx = std::make_unique<TransactorItemData>();
    // Stop mode 1 turns `iterations` into a duration in seconds: 3725 = 1 * 3600 + 2 * 60 + 5,
    // shown as 01:02:05.
    tx->stopMode = 1;
    tx->iterations = 3725;

    struct Case {
        const char* name;
        int delayFormat;
        int kind;
        // Borrowed, not owned: the records live in the locals around the table and must outlast
        // the loop. It is null for the sync point, whose caption comes from the item name alone.
        const CTreeItemData* record;
        QString itemName;
        bool numbers;
        int parentKind;
        QString expected;
    };
    // Delay kind 1 adds "from start of suite" to the caption; kind 0, used by the next two, does
    // not.
    const auto d90 = delay(1, 90);
    // 100000 is more than the 86400 seconds of a day, so the clock format stops at 23:59:59 while
    // the seconds format still shows the full number.
    const auto dBig = delay(0, 100000);
    const auto dWeighted = delay(0, 5, 3);
    // Switching numbers off drops the percentage of a group but not the seconds of a delay, which
    // are part of its text in both cases.
    const Case cases[] = {
        {"delay from start, seconds",
         0,
         KindDelay,
         d90.get(),
         {},
         true,
         2,
         "Delay 90 secs from start of suite"},
        {"delay from start, clock",
         1,
         KindDelay,
         d90.get(),
         {},
         true,
         2,
         "Delay 00:01:30 secs from start of suite"},
        {"delay of a day or more, clock", 1, KindDelay, dBig.get(), {}, true, 2, "Delay 23:59:59 secs"},
        {"delay of a day or more, seconds", 0, KindDelay, dBig.get(), {}, true, 2, "Delay 100000 secs"},
        {"delay without numbers", 0, KindDelay, d90.get(), {}, false, 2, "Delay 90 secs from start of suite"},
        {"delay under a random selector", 0, KindDelay, dWeighted.get(), {}, true, 7, "Delay 5 secs: 3 wt."},
        {"scaled user group", 0, KindUserGroup, userGroup.get(), "G", true, 2, "G: 12.500%"},
        {"fixed user group", 0, KindUserGroup, fixedGroup.get(), "F", true, 2, "F: 4 user(s)"},
        {"group without numbers", 0, KindUserGroup, userGroup.get(), "G", false, 2, "G"},
        {"computer group without resources", 0, KindComputerGroup, farm.get(), "G", true, 18,
         "G : Prompt for computers before running suite"},
        {"computer group with resources", 0, KindComputerGroup, farm2.get(), "G", true, 18,
         "G: 2 computer resources"},
        {"script under a random selector", 0, KindScript, script.get(), "S", true, 7, "S: 3 time(s), 2 wt."},
        {"script elsewhere", 0, KindScript, script.get(), "S", true, 5, "S: 3 time(s)"},
        {"parallel selector", 0, KindSelectorParallel, parallel.get(), "Parallel", true, 2, "Parallel"},
        {"parallel selector, random parent", 0, KindSelectorParallel, parallel.get(), "Parallel", true, 8,
         "Parallel: 6 wt."},
        {"transactor for a duration", 0, KindTransactor, tx.get(), "T", true, 2, "T: 01:02:05"},
        {"sync point", 0, KindSyncPoint, nullptr, "Sync", true, 7, "Sync"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written for each row, because the setting stays in the profile and would otherwise carry
        // over from the row before.
        SetDelayFormat(c.delayFormat);
        EXPECT_EQ(ItemCaption(c.kind, c.record, c.itemName, c.numbers, c.parentKind, false), c.expected);
    }
}

// InsertItemRelative chooses parent and position from the selected item, the kind of the new one
// and, for a selector, whether it is expanded. The steps share one tree, so each insert changes
// the siblings that later checks see.
TEST_F(SuiteModelTest, PlacementOfNewItems)
{
    CSuite s;
    s.SetGroupMode(CSuite::ModeUserGroups);
    CItemTree& t = s.Tree();
    const TreeItem a = AddGroup(s, "A");
    const TreeItem b = AddGroup(s, "B");
    const TreeItem script = Add<ScriptItemData>(s, a, KindScript, "s");
    const TreeItem sel = Add<SelectorItemData>(s, a, KindSelectorSequential, "Sequential");
    Add<ScriptItemData>(s, sel, KindScript, "inner");

    // A group while a script of another group is selected: after the last group.
    const TreeItem c = InsertItemRelative(t, script, "C", KindUserGroup);
    EXPECT_EQ(t.GetParent(c), s.GroupRoot());
    EXPECT_EQ(t.GetPrevSibling(c), b);
    // A group with the group root selected (its kind is 2 in user-group mode): first.
    EXPECT_EQ(t.GetChild(s.GroupRoot()), InsertItemRelative(t, s.GroupRoot(), "First", KindUserGroup));

    // The selector already holds "inner", so the expanded state is the only thing that differs
    // between this insert and the one after the next Expand call.
    t.Expand(sel, false);
    const TreeItem after = InsertItemRelative(t, sel, "x", KindScript);
    EXPECT_EQ(t.GetParent(after), a);
    EXPECT_EQ(t.GetPrevSibling(after), sel) << "a collapsed selector with children: right after it";
    t.Expand(sel, true);
    const TreeItem inside = InsertItemRelative(t, sel, "y", KindScript);
    EXPECT_EQ(t.GetChild(sel), inside) << "an expanded selector: its first child";
    EXPECT_EQ(t.GetChild(b), InsertItemRelative(t, b, "z", KindScript)) << "a group: its first child";
    const TreeItem next = InsertItemRelative(t, script, "w", KindScript);
    EXPECT_EQ(t.GetPrevSibling(next), script);
    // A delay cannot follow the group rule used above for "First": with the group root selected it
    // goes under the scenario root.
    EXPECT_EQ(t.GetParent(InsertItemRelative(t, s.GroupRoot(), "d", KindDelay)), s.ScenarioRoot());
}

TEST_F(SuiteModelTest, TreeQueries)
{
    CSuite s;
    s.SetGroupMode(CSuite::ModeUserGroups);
    CItemTree& t = s.Tree();
    const TreeItem g1 = AddGroup(s, "Clients");
    const TreeItem g2 = AddGroup(s, "Other");
    const TreeItem sel = Add<SelectorItemData>(s, g1, KindSelectorRandom, "Random with replacement");
    const TreeItem last = Add<ScriptItemData>(s, sel, KindScript, "s");
    // Results from 0 up are positions among the groups, -1 stands for "all" and -2 for a name that
    // matches none. Case is ignored, so "other" finds the second group, index 1.
    EXPECT_EQ(GetGroupIndexByName(t, "all"), -1);
    EXPECT_EQ(GetGroupIndexByName(t, "other"), 1);
    EXPECT_EQ(GetGroupIndexByName(t, "nobody"), -2);
    int selectors = 0;
    // The script is the last item of its selector, and the selector the last of its group, so the
    // walk climbs out of both to reach the next group. It leaves one selector on the way, which
    // takes the counter from 0 to 1.
    EXPECT_EQ(NextItemAfterSubtreeCountingSelectors(t, last, nullptr, &selectors), g2);
    EXPECT_EQ(selectors, 1);
    EXPECT_EQ(GetTopLevelItemKind(t, last), KindUserGroup);
    EXPECT_TRUE(IsSelectorItem(t, last)) << "a new item beside it lies in a random selector";
    EXPECT_EQ(FindSelectorParent(t, last), KindSelectorRandom);
    EXPECT_FALSE(AllowsSyncPoint(t, last));
    EXPECT_TRUE(CanInsertTransactor(t, g1));
    EXPECT_TRUE(CanInsertTransactor(t, last));
    const TreeItem parallel = Add<SelectorItemData>(s, g2, KindSelectorParallel, "Parallel");
    EXPECT_FALSE(CanInsertTransactor(t, Add<ScriptItemData>(s, parallel, KindScript, "p")))
        << "a parallel selector takes none";

    int h, m, sec;
    // A full day does not fit the clock fields: the result is 0 and the time is held at 23:59:59.
    // Values below a day return 1, as 3661 = 3600 + 60 + 1 does next.
    EXPECT_EQ(SplitSeconds(86400, &h, &m, &sec), 0);
    EXPECT_EQ(QString("%1:%2:%3").arg(h).arg(m).arg(sec), "23:59:59");
    EXPECT_EQ(SplitSeconds(3661, &h, &m, &sec), 1);
    EXPECT_EQ(QString("%1:%2:%3").arg(h).arg(m).arg(sec), "1:1:1");
    EXPECT_TRUE(IsBlankText(" \t\n"));
    EXPECT_FALSE(IsBlankText(" a"));
    // Only the time of day counts, 47107 seconds here; the date adds nothing.
    EXPECT_EQ(TimeOfDayToSeconds(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7))), 13 * 3600 + 5 * 60 + 7);

    QStandardItemModel list;
    for (const char* row : {"Agent One", "agent two", "Agent Two"})
        list.appendRow({new QStandardItem(row), new QStandardItem("second column")});
    EXPECT_EQ(FindListItemByText(list, "AGENT TWO"), 1) << "the first match, case aside";
    EXPECT_EQ(FindListItemByText(list, "second column"), -1) << "only the first column counts";
    // The whole text must match: "Agent" begins every row but equals none.
    EXPECT_EQ(FindListItemByText(list, "Agent"), -1);
}

TEST_F(SuiteModelTest, RenamingAScenarioDefinitionRenamesItsPlacementsOrRefusesADuplicate)
{
    CSuite s;
    s.SetGroupMode(CSuite::ModeUserGroups);
    CItemTree& t = s.Tree();
    const TreeItem login = InsertScenarioDefinition(t, "Login", KindScenario);
    InsertScenarioDefinition(t, "Browse", KindScenario);
    const TreeItem group = AddGroup(s, "Clients");
    auto placed = std::make_unique<ScenarioItemData>();
    // A placement is tied to its definition by name alone, and the different case here shows that
    // the link ignores case.
    placed->name = "login";
    const TreeItem use = Add(s, group, KindScenario, "login", std::move(placed));

    // "BROWSE" equals the existing "Browse" apart from case, so the rename is refused with 0 and
    // one message.
    EXPECT_EQ(RenameScenarioDefinition(t, "Login", "BROWSE"), 0);
    EXPECT_EQ(messages.messages, QStringList{SuiteString(suitestr::ScenarioExists)});
    EXPECT_EQ(dynamic_cast<ScenarioItemData*>(t.GetItemData(login))->name, "Login") << "a refusal renames nothing";

    // Messages pile up in the list, so the refusal above has to be cleared before the next rename
    // can be shown to raise none.
    messages.messages.clear();
    EXPECT_EQ(RenameScenarioDefinition(t, "Login", "Checkout"), 1);
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(dynamic_cast<ScenarioItemData*>(t.GetItemData(login))->name, "Checkout");
    EXPECT_EQ(dynamic_cast<ScenarioItemData*>(t.GetItemData(use))->name, "Checkout");
    EXPECT_TRUE(t.GetItemText(use).contains("Checkout")) << t.GetItemText(use).toStdString();
    EXPECT_EQ(FindScenarioByName(t, "login"), nullptr);
}

// One definition of the local computer's name: the datastore's, also in a
// program that links the report services beside the suite model.
TEST_F(SuiteModelTest, LocalComputerNameIsTheDatastores)
{
    datastore.localComputer = QStringLiteral("Agent One");
    EXPECT_EQ(GetLocalComputerName(), "Agent One");
    // A failed look-up gives an empty name, not the one read a moment earlier.
    datastore.failWith = 7;
    EXPECT_EQ(GetLocalComputerName(), "");
}

TEST_F(SuiteModelTest, ScriptTypesGetKindsInOrderOfFirstUse)
{
    // Both types are known to the datastore, though one has an icon path with no file behind it
    // and the other an empty path. Each still gets a kind of its own, the first being 29.
    datastore.scriptTypeIcons = {{"Perf", Path("missing.bmp")}, {"Func", QString()}};
    CScriptTypeManager types;
    EXPECT_FALSE(types.IsScriptKind(29));
    EXPECT_EQ(types.CodeForType("Perf"), 29);
    EXPECT_EQ(types.CodeForType("Func"), 30);
    // Taken after both types have been asked for once, so that an equal count later proves the
    // answer came from the manager's own table.
    const int calls = datastore.calls.value("ScriptTypeIconPath");
    EXPECT_EQ(types.CodeForType("Perf"), 29);
    EXPECT_EQ(datastore.calls.value("ScriptTypeIconPath"), calls) << "a known type is not asked again";
    EXPECT_TRUE(types.IsScriptKind(30));
    EXPECT_FALSE(types.IsScriptKind(31));
    const auto list = types.CreateSuiteImageList();
    // A script kind is also the index of its icon, so with 30 as the highest kind the list needs
    // 31 images, 0 to 30.
    ASSERT_EQ(list->GetImageCount(), 31);
    EXPECT_EQ(list->icons[29].bitmapId, 310) << "a missing icon file falls back to bitmap 310";
    EXPECT_EQ(types.CodeForType("Unknown"), 0) << "a type the datastore lacks stays a plain script";
    // The unknown type used up no code: 29 and 30 are taken, so 31 is still next.
    EXPECT_EQ(types.GetNextCode(), 31);
    // `list` is declared after `types` and destroyed before it, so it is taken out of the manager
    // while the pointer is still valid.
    types.RemoveImageList(list.get());
}

TEST_F(SuiteModelTest, VirtualUserVariableTable)
{
    CVUEnvironmentVar v;
    v.SetIdFromKey("Le");
    EXPECT_EQ(v.id, 65);
    // Neither an unknown key nor an empty one touches the id, so 65 from "Le" has to survive both
    // calls.
    v.SetIdFromKey("XX");
    v.SetIdFromKey("");
    EXPECT_EQ(v.id, 65);

    CVUEnvironmentVar start(41);
    // Choice codes are not positions in the text list: "Last received" is the fourth text but code
    // 8, and "First connection" the fifth but code 11. Convert through the text functions rather
    // than by index.
    EXPECT_EQ(start.GetDefaultChoice(), 8);
    start.choice = start.GetDefaultChoice();
    EXPECT_EQ(start.FormatValue(), "Last received");
    EXPECT_EQ(start.GetChoiceTexts(), (QStringList{"First sent", "Last sent", "First received",
                                                   "Last received", "First connection", "Last connection"}));
    start.SetChoiceFromText("First connection");
    EXPECT_EQ(start.choice, 11);

    CVUEnvironmentVar record(44);
    record.SetChoiceFromText("Minimal");
    EXPECT_EQ(record.choice, 2);
    record.SetChoiceFromText("Command");
    EXPECT_EQ(record.choice, 3);
    // Which field decides depends on the variable: 8 is compared by its value, 56 by its choice.
    EXPECT_TRUE(CVUEnvironmentVar(8, 120000).IsDefault());
    EXPECT_TRUE(CVUEnvironmentVar(56, 0, 2).IsDefault());
    EXPECT_FALSE(CVUEnvironmentVar(48).IsDefault());

    CVUEnvironmentVarList list;
    list.Set(CVUEnvironmentVar(1, 300));
    list.Set(CVUEnvironmentVar(44, 0, 2));
    list.Set(CVUEnvironmentVar(43, 0, 1));
    // Three variables are set but only two are listed: 44 with choice 2 is left out of the text.
    EXPECT_EQ(FormatVariableOverrides(list), "Think average: 300,Timeout action: Fatal");
    // The copy must own its entries: one is edited through the pointer from Find and another
    // removed, and the source list has to keep both.
    CVUEnvironmentVarList copy(list);
    copy.Find(1)->value = 5;
    copy.RemoveVar(copy.Find(43));
    EXPECT_EQ(list.Find(1)->value, 300);
    EXPECT_TRUE(list.Find(43));
}

TEST_F(SuiteModelTest, ComputersFollowTheGroupsThatUseThem)
{
    datastore.computers = {{"X", "Agent X", "lab", {}, 7}};
    CSuite s;
    CGroupResourceArray one;
    one.Add(CGroupResource(CGroupResource::kComputer, "X"));
    // A default resource stands for the master computer.
    one.Add(CGroupResource());
    s.AddComputersOfGroup(one);
    s.AddComputersOfGroup(one);
    ASSERT_EQ(s.computers.size(), 1u) << "the master is never listed";
    EXPECT_EQ(s.computers[0]->refCount, 2);
    EXPECT_EQ(s.computers[0]->displayName, "Agent X");
    EXPECT_EQ(s.computers[0]->GetDescription(), "lab");
    // Computers are removed by display name, case aside, and each call gives back one reference.
    // The count goes from 2 to 1, so the entry stays until the second call for "Agent X".
    s.RemoveComputer("agent x");
    ASSERT_EQ(s.computers.size(), 1u);
    EXPECT_EQ(s.computers[0]->refCount, 1);
    s.RemoveComputer("Local computer");
    s.RemoveComputer("Agent X");
    EXPECT_TRUE(s.computers.empty());

    // An unknown display name purges entries the datastore no longer knows.
    s.AddComputer("X");
    s.AddComputer("GONE");
    s.RemoveComputer("nobody");
    ASSERT_EQ(s.computers.size(), 1u);
    EXPECT_EQ(s.computers[0]->assetName, "X");
}

TEST_F(SuiteModelTest, AComputerListThatCannotBeLookedUpReachesTheCaller)
{
    datastore.computerLists = {{"POOL", "Pool"}};
    CSuite s;
    CGroupResourceArray lists;
    lists.Add(CGroupResource(CGroupResource::kComputerList, "POOL"));
    lists.Add(CGroupResource(CGroupResource::kComputerList, "GONE"));
    lists.Add(CGroupResource(CGroupResource::kComputerList, "LATER"));
    // Lists are added in order until one fails. What was added before the failure is not rolled
    // back, so POOL remains.
    const DsResult<bool> r = s.AddComputersOfGroup(lists);
    EXPECT_EQ(r.error, kDsNotFound);
    ASSERT_EQ(s.computers.size(), 1u) << "no entry with an empty name, and nothing after the failure";
    EXPECT_EQ(s.computers[0]->displayName, "Pool");

    // With every datastore call failing, a new list returns the error, while POOL is found in the
    // suite itself and only its count rises, from 1 to 2.
    datastore.failWith = 12;
    EXPECT_EQ(s.AddComputerList("OTHER").error, 12);
    EXPECT_TRUE(s.AddComputerList("POOL").ok()) << "a listed one needs no look-up";
    EXPECT_EQ(s.computers[0]->refCount, 2);
}

TEST_F(SuiteModelTest, SideListsAndEvents)
{
    CSuite s;
    CSyncPoint p;
    p.name = "Sync";
    s.AddSyncPoint(p);
    p.timeout = 9;
    // Adding a sync point under a known name makes no second entry: it raises the count to 2 and
    // takes over the new settings, here the timeout.
    s.AddSyncPoint(p);
    ASSERT_EQ(s.syncPoints.size(), 1u);
    EXPECT_EQ(s.syncPoints[0]->refCount, 2);
    EXPECT_EQ(s.syncPoints[0]->timeout, 9);
    // Names match without regard to case, so this call lowers the count from 2 to 1 and the next
    // one removes the entry.
    s.RemoveSyncPoint("SYNC");
    ASSERT_EQ(s.syncPoints.size(), 1u);
    s.RemoveSyncPoint("sync");
    EXPECT_TRUE(s.syncPoints.empty());

    s.RenameEvent("a", "a");
    EXPECT_TRUE(s.eventNames.isEmpty());
    // Renaming an event that is not listed still registers the new name, whereas renaming one to
    // itself, as above, adds nothing.
    s.RenameEvent("missing", "b");
    EXPECT_EQ(s.eventNames, QStringList{"b"});

    s.userOptions.Add(CUserOption::MakeDefaultAll());
    for (int user : {0, 1, 3, 4}) {
        CUserOption o;
        o.name = "Clients";
        o.userNumber = user;
        s.userOptions.Add(o);
    }
    s.customOrder = {"Clients[2]", "Clients", "Other"};
    // The rename reaches the custom order, with or without a tester number in brackets, and the
    // user options, which are looked up as "buyers" below.
    s.RenameGroupReferences("clients", "Buyers");
    EXPECT_EQ(s.customOrder, (QStringList{"Buyers[2]", "Buyers", "Other"}));
    // The number is the count of testers that remain: options for testers above 3 go, so of five
    // entries only that of tester 4 is removed. Tester 0 and the entry for all groups stay.
    s.RemoveGroupUserOptions("Buyers", 3);
    EXPECT_EQ(s.userOptions.GetCount(), 4);
    EXPECT_FALSE(FindUserOption(s.userOptions, "buyers", 4));
    EXPECT_TRUE(FindUserOption(s.userOptions, "buyers", 0));
    EXPECT_TRUE(FindUserOption(s.userOptions, "all", 0));

    CUserOption unset;
    // The unset marker counts as a default, but 0 is a real seed and makes the option differ from
    // it.
    unset.seed = CUserOption::kUnsetRead;
    EXPECT_TRUE(unset.IsDefault());
    unset.seed = 0;
    EXPECT_FALSE(unset.IsDefault());
    EXPECT_EQ(JoinStringList({}, "None"), "None");
    EXPECT_EQ(JoinStringList({"a", "b"}, "None"), "a, b");
}

// Copies for the clipboard and drag and drop keep every field: the weight of
// a nested suite or test case is not reset, and their events are registered.
TEST_F(SuiteModelTest, CopiesKeepWeightsAndRegisterEvents)
{
    // The fields get values other than their defaults, so that one lost in Clone shows up in the
    // comparison of whole records.
    TestCaseItemData tc;
    tc.weight = 9;
    tc.iterations = 3;
    tc.event = "Paid";
    SuiteItemData nested;
    nested.weight = 7;
    nested.word8 = 2;
    nested.event = "Inner";
    const auto tcCopy = tc.Clone();
    const auto nestedCopy = nested.Clone();
    EXPECT_EQ(*dynamic_cast<TestCaseItemData*>(tcCopy.get()), tc);
    EXPECT_EQ(*dynamic_cast<SuiteItemData*>(nestedCopy.get()), nested);

    CSuite s;
    s.SetGroupMode(CSuite::ModeUserGroups);
    const TreeItem g = AddGroup(s, "G");
    // Clone returns a pointer to the base type, so it is released and wrapped again as the
    // concrete type that Add expects, with ownership passing along. AddItemEvent then takes the
    // event from the row's record.
    s.AddItemEvent(
        Add(s, g, 21, "Pay",
            std::unique_ptr<TestCaseItemData>(static_cast<TestCaseItemData*>(tc.Clone().release()))));
    s.AddItemEvent(
        Add(s, g, KindNestedSuite, "N",
            std::unique_ptr<SuiteItemData>(static_cast<SuiteItemData*>(nested.Clone().release()))));
    EXPECT_EQ(s.eventNames, (QStringList{"Paid", "Inner"}));

    GroupItemData group;
    group.resources.Add(CGroupResource(CGroupResource::kComputer, "X"));
    auto groupCopy = group.Clone();
    static_cast<GroupItemData*>(groupCopy.get())->resources.ElementAt(0)->count = 5;
    EXPECT_EQ(group.resources.ElementAt(0)->count, 1) << "a copy owns its own resources";
}

TEST_F(SuiteModelTest, GroupResourcesAgainstTheDatastore)
{
    datastore.computers = {{"NEWKEY", "Agent", {}, {}, 7}};
    // The open suite remembers display names of keys the datastore lost or changed.
    CSuite active;
    for (const auto& [key, display] : {std::pair<QString, QString>{"OLDKEY", "Agent"}, {"GONE", "Lost"}}) {
        active.computers.push_back(std::make_unique<CComputer>());
        active.computers.back()->assetName = key;
        active.computers.back()->displayName = display;
    }
    CSuite::SetActiveSuite(&active);
    // The datastore does not know OLDKEY, but the active suite remembers it as "Agent". That
    // display name is found in the datastore under NEWKEY, so the resource takes the new key.
    // "Lost" has no such match and is marked as deleted.
    CGroupResource moved(CGroupResource::kComputer, "OLDKEY");
    bool exists = true;
    EXPECT_EQ(moved.GetDisplayName(&exists), "Agent");
    EXPECT_EQ(moved.name, "NEWKEY") << "the computer's key changed: follow it";
    EXPECT_TRUE(exists);
    CGroupResource gone(CGroupResource::kComputer, "GONE");
    EXPECT_EQ(gone.GetDisplayName(&exists), "Lost (deleted)");
    EXPECT_FALSE(exists);
    // Neither the datastore nor the active suite has a name for this key, so only the suffix is
    // left.
    CGroupResource unknown(CGroupResource::kComputerList, "L");
    EXPECT_EQ(unknown.GetDisplayName(), " (deleted)");
    // The active suite is a global pointer to a local object, so it is reset before `active` goes
    // out of scope.
    CSuite::SetActiveSuite(nullptr);

    CGroupResource local;
    EXPECT_EQ(local.Resolve("Local computer", 3), 0);
    EXPECT_TRUE(local.IsMaster());
    EXPECT_EQ(local.count, 3);
    CGroupResource list;
    // No such list is set up, yet the call returns 0 and keeps the text it was given as the name.
    EXPECT_EQ(list.ResolveComputerList("NOLIST"), 0);
    EXPECT_EQ(list.name, "NOLIST");
    EXPECT_TRUE(list.IsComputerList());
}

TEST_F(SuiteModelTest, TestCaseIconsAndCache)
{
    datastore.testCases = {{"Auto", {}, 10, 0}, {"Manual", {}, 0, 5}};
    datastore.configuredTestCases = {{"Conf", "Auto", 0, 0}, {"Plain", "Nothing", 0, 0}};
    CSuiteServices& services = CSuiteServices::Instance();
    // The services object is a singleton whose cache outlives the test. It is dropped before the
    // first look-up so that this datastore is asked, and again afterwards so that later tests do
    // not see these entries.
    services.DropTestCaseCache();
    EXPECT_EQ(services.GetTestCaseIcon("Unknown", true), 21);
    EXPECT_EQ(services.GetTestCaseIcon("Unknown", false), 24);
    EXPECT_EQ(services.GetTestCaseIcon("Auto", true), 22);
    EXPECT_EQ(services.GetTestCaseIcon("Manual", true), 23);
    EXPECT_EQ(services.GetTestCaseIcon("Conf", false), 27) << "no implementation: the parent's decides";
    // The parent "Nothing" is not in the datastore either, so the icon is the same 24 as for an
    // unknown test case.
    EXPECT_EQ(services.GetTestCaseIcon("Plain", false), 24);
    services.DropTestCaseCache();

    CTestCaseMap cache(&datastore);
    const int before = datastore.calls.value("TestCaseByName");
    EXPECT_EQ(cache.LookupTestCase("Missing"), nullptr);
    EXPECT_EQ(cache.LookupTestCase("Missing"), nullptr);
    // More than one call above the starting count means that the second miss went to the datastore
    // too. A cached miss would have stopped at one.
    EXPECT_GT(datastore.calls.value("TestCaseByName"), before + 1) << "misses are asked again";
    ASSERT_TRUE(cache.LookupTestCase("Conf"));
    EXPECT_EQ(cache.LookupTestCase("Conf")->parentName, "Auto");
}

TEST_F(SuiteModelTest, ExecutionOptionConversions)
{
    CExecutionOptionArray filled;
    filled.append(CExecutionOption{"a", "1"});
    filled.Copy(CExecutionOptionArray());
    EXPECT_EQ(filled.size(), 1) << "copying an empty array changes nothing";
    // The empty optional stands for an item that does not offer the option interface, so three
    // entries give two options, in their old order.
    const VexScriptOptionCol col{CExecutionOption{"x", "1"}, std::nullopt, CExecutionOption{"y", "2"}};
    CExecutionOptionArray fromCol;
    fromCol.FromScriptOptionCol(&col);
    ASSERT_EQ(fromCol.size(), 2) << "an item without the option interface is skipped";
    CExecutionOptionArray back;
    // Kept in a named local because FromScriptOptionCol takes a pointer and the converted
    // collection has to live through the call.
    const VexScriptOptionCol again = fromCol.ToScriptOptionCol();
    back.FromScriptOptionCol(&again);
    EXPECT_EQ(back, fromCol);
}

TEST_F(SuiteModelTest, UniqueSuiteNamesSkipExistingAssets)
{
    datastore.suites = {{"Suite 1", "k1", {}}, {"Suite 2", "k2", {}}};
    // The counter lives in the singleton, so an earlier test could have moved it on. From the
    // start it skips the taken 1 and 2 and gives 3; the next call gives 4 although no suite named
    // "Suite 3" was stored.
    CSuiteServices::Instance().ResetSuiteNameCounter();
    EXPECT_EQ(CSuiteServices::Instance().MakeUniqueSuiteName(), "Suite 3");
    EXPECT_EQ(CSuiteServices::Instance().MakeUniqueSuiteName(), "Suite 4");
}

TEST_F(SuiteModelTest, SettingTheModeRebuildsTheRoots)
{
    CSuite s;
    s.SetGroupMode(CSuite::ModeUserGroups);
    AddGroup(s, "G");
    EXPECT_TRUE(s.HasGroups());
    // Changing the mode throws away the old contents, group "G" included, and leaves just the two
    // new roots. Items fetched before the call must not be used after it, which is why the roots
    // are asked for again.
    s.SetGroupMode(CSuite::ModeComputerGroups);
    EXPECT_EQ(s.Tree().GetCount(), 2);
    EXPECT_EQ(s.Tree().GetItemText(s.GroupRoot()), "Computer Groups");
    EXPECT_EQ(s.Tree().GetItemImage(s.GroupRoot()), KindComputerGroupsRoot);
    EXPECT_EQ(s.Tree().GetItemText(s.ScenarioRoot()), "Scenarios");
    EXPECT_FALSE(s.HasGroups());
}
} // namespace
