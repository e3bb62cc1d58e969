/*
 * Builds one of four demonstration suites in memory and can save it to a file. Build stamps the
 * name and a default user option on the suite, then picks one content routine by that name; the
 * routine sets the group mode first and then fills the tree. Group and Script both end in Add,
 * which hangs a record on a new tree item, so a parent must exist before its children. Scenarios,
 * sync points and transactors are tied to their definitions here only by equal names, so both
 * spellings have to change together.
 */
#include "suite/demosuite.h"

#include "suite/groupresource.h"
#include "suite/itemcaption.h"
#include "suite/itemrecords.h"
#include "suite/suite.h"
#include "suite/suitefilereader.h"
#include "suite/suiteitemkind.h"
#include "suite/suitetree.h"
#include "suite/useroption.h"

#include <QDir>
#include <QFileInfo>

namespace demosuite
{
namespace
{
// Inserts the item as the last child of parent, so the order of calls is the order in the tree.
// The record moves into the tree and the caller's pointer is null afterwards. The label is
// computed from the attached record and the item's position, so it has to follow SetItemData; with
// a null record it is just the name.
template <class R> TreeItem Add(CSuite& suite, TreeItem parent, QString name, int kind, std::unique_ptr<R> record)
{
    CItemTree& tree = suite.Tree();
    const TreeItem item = tree.InsertItem(name, kind, parent, CItemTree::Last);
    tree.SetItemData(item, std::move(record));
    FormatScheduleItemLabel(tree, item, name, true);
    suite.AddItemEvent(item);
    return item;
}

// Inserts under the first root. A computer group ignores users and stores -1 instead. The default
// resource, the local master, is added before the label is made, because a computer group's
// caption counts its resources: here 1.
TreeItem Group(CSuite& suite, const QString& name, int kind, int users)
{
    auto g = std::make_unique<GroupItemData>();
    g->kind = kind;
    g->name = name;
    g->fixedUsers = kind == KindComputerGroup ? -1 : users;
    g->resources.Add(CGroupResource());
    return Add(suite, FirstRoot(suite.Tree()), name, kind, std::move(g));
}

// The script name doubles as its location. The record belongs to the tree on return, so a caller
// that wants other fields changed must fetch it through the returned item, as ShopLoad does.
TreeItem Script(CSuite& suite, TreeItem parent, const QString& name, int iterations, int weight,
                const QString& event = {})
{
    auto s = std::make_unique<ScriptItemData>();
    s->name = name;
    s->iterations = iterations;
    s->weight = weight;
    s->source = QStringLiteral("Default"); // the demo project's GUI script source
    s->location = name;
    s->event = event;
    return Add(suite, parent, name, KindScript, std::move(s));
}

void EveryKind(CSuite& suite)
{
    suite.SetGroupMode(CSuite::ModeUserGroups);
    CItemTree& tree = suite.Tree();
    // A scenario definition, placed later from the groups.
    auto def = std::make_unique<ScenarioItemData>();
    // The definition stores -1 iterations; each placement below has a record of its own with its
    // own iterations and weight.
    def->isDefinition = 1;
    def->name = QStringLiteral("Checkout");
    def->iterations = -1;
    const TreeItem checkout = Add(suite, ScenariosRoot(tree), QStringLiteral("Checkout"), KindScenario, std::move(def));
    Script(suite, checkout, QStringLiteral("Add to cart"), 1, 1);
    Script(suite, checkout, QStringLiteral("Pay"), 1, 1, QStringLiteral("paid"));

    const TreeItem browsers = Group(suite, QStringLiteral("Browsers"), KindUserGroup, 5);
    Script(suite, browsers, QStringLiteral("Log in"), 1, 1, QStringLiteral("logged-in"));
    // The name given to the item is not what the tree shows: a delay's caption is built from its
    // kind and seconds, here kind 0 with 5 seconds.
    auto delay = std::make_unique<DelayItemData>();
    delay->seconds = 5;
    Add(suite, browsers, QStringLiteral("Delay"), KindDelay, std::move(delay));
    suite.AddSyncPoint(CSyncPoint{QStringLiteral("All logged in"), 0, 0, 0, 120, 0});
    // A sync point has no record; the item's text equals the name given to AddSyncPoint, which is
    // all that links the two here.
    Add(suite, browsers, QStringLiteral("All logged in"), KindSyncPoint, std::unique_ptr<CTreeItemData>());
    auto selector = std::make_unique<SelectorItemData>();
    selector->type = 2;
    selector->count = 3;
    selector->event = QStringLiteral("browsed");
    const TreeItem random = Add(suite, browsers, QStringLiteral("Random with replacement"), KindSelectorRandom,
                                std::move(selector));
    auto placed = std::make_unique<ScenarioItemData>();
    placed->name = QStringLiteral("Checkout");
    placed->iterations = 2;
    placed->weight = 3;
    // Copied out first because function arguments have no fixed evaluation order:
    // std::move(placed) could empty the pointer before placed->name is read. The executable, the
    // test case and the second placement do the same.
    const QString placedName = placed->name;
    Add(suite, random, placedName, KindScenario, std::move(placed));
    Script(suite, random, QStringLiteral("Search"), 1, 2);
    auto exe = std::make_unique<ExecutableItemData>();
    exe->fileName = QStringLiteral("collect-stats.sh");
    exe->folder = QStringLiteral("/opt/lab");
    exe->method = 2;
    // With one dependency the count is 1, and single and list hold the same name. It is the event
    // of the Log in script in this group.
    exe->deps.count = 1;
    exe->deps.single = QStringLiteral("logged-in");
    exe->deps.list = QStringLiteral("logged-in");
    exe->event = QStringLiteral("stats");
    const QString exeName = exe->fileName;
    Add(suite, browsers, exeName, KindExecutable, std::move(exe));
    auto nested = std::make_unique<SuiteItemData>();
    nested->suiteAssetName = QStringLiteral("Smoke");
    nested->itemName = QStringLiteral("Smoke");
    nested->weight = 7;
    nested->event = QStringLiteral("smoke-done");
    Add(suite, browsers, QStringLiteral("Smoke"), KindNestedSuite, std::move(nested));
    auto tc = std::make_unique<TestCaseItemData>();
    tc->testCaseName = QStringLiteral("Log in with a valid password");
    tc->itemName = tc->testCaseName;
    tc->weight = 4;
    tc->iterations = 2;
    const QString tcName = tc->testCaseName;
    Add(suite, browsers, tcName, KindTestCaseFirst, std::move(tc));

    const TreeItem buyers = Group(suite, QStringLiteral("Buyers"), KindUserGroup, 2);
    suite.AddTransactor(CTransactor{QStringLiteral("Orders"), QStringLiteral("Checkout"), false, 4, 2, 1, 1, 0, 0});
    auto transactor = std::make_unique<TransactorItemData>();
    transactor->name = QStringLiteral("Orders");
    // stopMode keeps its default of 2, so 10 is a number of runs; under another mode the caption
    // would read it as seconds, 00:00:10.
    transactor->iterations = 10;
    transactor->event = QStringLiteral("ordered");
    Add(suite, buyers, QStringLiteral("Orders"), KindTransactor, std::move(transactor));
    auto placed2 = std::make_unique<ScenarioItemData>();
    placed2->name = QStringLiteral("Checkout");
    const QString placed2Name = placed2->name;
    Add(suite, buyers, placed2Name, KindScenario, std::move(placed2));
    suite.sharedVariables << QStringLiteral("orders_open");
    tree.Expand(FirstRoot(tree));
}

void ComputerGroups(CSuite& suite)
{
    suite.SetGroupMode(CSuite::ModeComputerGroups);
    const TreeItem lab = Group(suite, QStringLiteral("Functional lab"), KindComputerGroup, 1);
    Script(suite, lab, QStringLiteral("Start application"), 1, 1, QStringLiteral("started"));
    auto tc = std::make_unique<TestCaseItemData>();
    tc->testCaseName = QStringLiteral("App starts");
    tc->itemName = tc->testCaseName;
    const QString tcName = tc->testCaseName;
    Add(suite, lab, tcName, KindTestCaseFirst, std::move(tc));
    Script(suite, lab, QStringLiteral("Close application"), 1, 1);
}

// Two user groups of virtual testers over the load-script source: browsers
// run one script and then a random choice of two, buyers meet at a sync
// point, buy and search again through a transactor.
void ShopLoad(CSuite& suite)
{
    suite.SetGroupMode(CSuite::ModeUserGroups);
    // Script has already stored the record in the tree with its default source, so the lambda
    // looks it up again and overwrites the field. The label needs no refresh because the source is
    // not part of the caption.
    auto vu = [&](TreeItem parent, const QString& name, int iterations, int weight) {
        const TreeItem item = Script(suite, parent, name, iterations, weight);
        if (auto* record = dynamic_cast<ScriptItemData*>(suite.Tree().GetItemData(item)))
            record->source = QStringLiteral("Load scripts");
        return item;
    };
    const TreeItem browsers = Group(suite, QStringLiteral("Browsers"), KindUserGroup, 3);
    vu(browsers, QStringLiteral("shop_browse"), 2, 1);
    auto selector = std::make_unique<SelectorItemData>();
    selector->type = 2;
    selector->count = 1;
    const TreeItem random = Add(suite, browsers, QStringLiteral("Random with replacement"), KindSelectorRandom,
                                std::move(selector));
    vu(random, QStringLiteral("shop_search"), 1, 1);
    vu(random, QStringLiteral("shop_browse"), 1, 1);
    const TreeItem buyers = Group(suite, QStringLiteral("Buyers"), KindUserGroup, 2);
    suite.AddSyncPoint(CSyncPoint{QStringLiteral("Buyers ready"), 0, 0, 0, 30, 0});
    Add(suite, buyers, QStringLiteral("Buyers ready"), KindSyncPoint, std::unique_ptr<CTreeItemData>());
    vu(buyers, QStringLiteral("shop_buy"), 1, 1);
    suite.sharedVariables << QStringLiteral("orders = 0") << QStringLiteral("price_level = 100");
    // Then each buyer searches again twice, at 240 searches a minute: a
    // transactor over a scenario of its own.
    auto again = std::make_unique<ScenarioItemData>();
    again->isDefinition = 1;
    again->name = QStringLiteral("Search again");
    again->iterations = -1;
    const TreeItem definition =
        Add(suite, ScenariosRoot(suite.Tree()), QStringLiteral("Search again"), KindScenario, std::move(again));
    vu(definition, QStringLiteral("shop_search"), 1, 1);
    suite.AddTransactor(
        CTransactor{QStringLiteral("Searches"), QStringLiteral("Search again"), false, 240, 2, 1, 1, 0, 0});
    auto searches = std::make_unique<TransactorItemData>();
    searches->name = QStringLiteral("Searches");
    searches->iterations = 2;
    Add(suite, buyers, QStringLiteral("Searches"), KindTransactor, std::move(searches));
}

void Small(CSuite& suite)
{
    suite.SetGroupMode(CSuite::ModeUserGroups);
    const TreeItem group = Group(suite, QStringLiteral("Checkers"), KindUserGroup, 1);
    Script(suite, group, QStringLiteral("Ping"), 3, 1);
}
} // namespace

int Build(CSuite& suite, const QString& name)
{
    suite.name = name;
    suite.userOptions.Add(CUserOption::MakeDefaultAll());
    // The matches are exact and case-sensitive; a name that differs in one letter falls through to
    // the small suite without an error.
    if (name == QLatin1String("Load - browse and buy"))
        EveryKind(suite);
    else if (name == QLatin1String("Nightly regression"))
        ComputerGroups(suite);
    else if (name == QLatin1String("Load - shop demo"))
        ShopLoad(suite);
    else
        Small(suite);
    suite.runOptions.promptForComputers = 0;
    return suite.GetMode();
}

bool WriteFile(const QString& name, const QString& path)
{
    CSuite suite;
    Build(suite, name);
    // mkpath creates the missing parent folders and also succeeds when they exist already. The
    // path must be set before SaveFile, which takes no argument and reports failure as 0.
    QDir().mkpath(QFileInfo(path).absolutePath());
    suite.SetFilePath(path);
    return suite.SaveFile() != 0;
}
} // namespace demosuite
