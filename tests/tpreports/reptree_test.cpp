// The tree report window, run the way the Reports menu runs a tree-style
// definition: its counts against an independent count of the demo project
// (walked through the datastore's objects), rolling, drill-down, the
// suspicion words and rows, filter and re-run, print and a screenshot.
#include "platform/vex/reportruncodes.h"
#include "platform/vex/vexdemo.h"
#include "platform/vex/vextestinputs.h"
#include "platform/vex/vextypes.h"
#include "platform/win/scriptedmessageboxes.h"
#include "tests/common/pumpuntil.h"
#include "tests/common/screenshot.h"
#include "tests/platform/vex/testproject.h"
#include "tpreports/reptreedoc.h"
#include "tpreports/reptreeframe.h"
#include "tpreports/reptreeview.h"
#include "tpreports/testplanreportasset.h"
#include "tpreports/testplanreportdef.h"
#include "tpreports/testplanreportservices.h"
#include "tpreports/vexreportbackend.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QTest>
#include <QToolBar>

using namespace ReportRunCodes;

namespace {

// Wraps each number as a QVariant holding a qint32. PlanTree passes its column list in this form;
// the input tree's list goes through Texts instead.
CVexVariantArray Ints(std::initializer_list<qint32> values)
{
    CVexVariantArray a;
    for (qint32 v : values)
        a.Add(QVariant::fromValue(v));
    return a;
}

// Same as Ints, but each value is stored as decimal text, so 7 becomes "7". InputTree hands over
// its measures this way.
CVexVariantArray Texts(std::initializer_list<int> values)
{
    CVexVariantArray a;
    for (int v : values)
        a.Add(QString::number(v));
    return a;
}

// Fixture that replaces the interactive parts of a report run with recorders: messages, the list
// of test cases and the choice of logs. The hooks sit in a singleton and in static setters, so
// they outlive a single test, and TearDown has to empty what SetUp or a test body installed.
class RepTreeTest : public vextest::BackendTest {
protected:
    void SetUp() override
    {
        vextest::BackendTest::SetUp();
        // After a skip no hook is installed and backend stays null. googletest still calls
        // TearDown in that case, so everything there must cope with a fixture that was never
        // filled.
        if (IsSkipped())
            return;
        RegisterTestPlanReportTemplates();
        // Each message is kept as its id, a space and its text, for example "1442 No Data". Tests
        // compare these strings or print them when no window opened.
        CTestPlanReportServices::Instance().SetMessageSink([this](int id, const QString& text) {
            m_messages << QStringLiteral("%1 %2").arg(id).arg(text);
        });
        // Stands in for the window that lists test cases. A negative limit means no limit; with a
        // limit of 3 and five leaves, the first three names are kept. Each call replaces the
        // previous names.
        CTestPlanReportServices::Instance().SetTestCaseList([this](const std::vector<VexReportLeaf>& leaves, int limit) {
            m_listed.clear();
            for (const auto& l : leaves)
                if (limit < 0 || m_listed.size() < limit)
                    m_listed << l.name;
            ++m_lists;
        });
        // Every log of the project, without asking.
        CTestPlanReportDef::SetLogPicker([](QWidget*, ITestPlanReportBackend& b) -> std::optional<QStringList> {
            // The explicit return type makes this an optional that holds a value even when the
            // backend has no logs, so an empty list still counts as an answer and not as a
            // refusal.
            QStringList keys;
            for (const auto& log : b.Logs())
                keys << log.key;
            return keys;
        });
        // Built last, on the server the base class set up. Each RunTree call of a test shares this
        // one backend.
        backend = std::make_shared<CVexReportBackend>(server);
    }
    void TearDown() override
    {
        // topLevelWidgets returns a list by value, so deleting frames does not disturb the loop.
        // Windows a test left open go first, while the hooks, the backend and the server are still
        // there.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<CRepTreeFrame*>(w))
                delete f;
        // An empty function takes the place of each hook. The recorders capture this fixture, and
        // the filter editor of one test captures a local variable, so none may stay installed once
        // the test is over.
        CTestPlanReportServices::Instance().SetMessageSink({});
        CTestPlanReportServices::Instance().SetTestCaseList({});
        CRepTreeView::SetFilterEditor({});
        CTestPlanReportDef::SetLogPicker({});
        UnregisterTestPlanReportTemplates();
        // The backend was built on the server, so the fixture gives up its reference before the
        // base class tears down.
        backend.reset();
        vextest::BackendTest::TearDown();
    }

    // Runs a tree definition as the Run command does; the window it opened.
    CRepTreeFrame* RunTree(int kind, const CReportRunProperties& props, const QString& name = QString())
    {
        // The asset gets copies of the single values and of the lists in props, so one set of
        // properties could be run more than once.
        auto asset = std::make_shared<CTestPlanReportAsset>(backend, kind);
        for (auto it = props.Values().begin(); it != props.Values().end(); ++it)
            asset->SetProperty(it.key(), it.value());
        for (auto it = props.Lists().begin(); it != props.Lists().end(); ++it)
            asset->SetListProperty(it.key(), it.value());
        // Set after the copied properties, so it wins over a style that props may contain.
        asset->SetProperty(kStyle, QVariant::fromValue<qint32>(6));
        asset->SetName(name);
        auto record = std::make_unique<CTestPlanReportDef>();
        // Shows up in the window title when the report has no name: an empty name gives "... -
        // Untitled3", while the name "Plans" gives just "Plans".
        record->m_nUntitledNumber = 3;
        // Run takes over the record, and its result is not used here. The window is therefore
        // found by searching the application's top-level widgets.
        CTestPlanReportDef::Run(std::move(record), asset);
        // m_seen holds the frames handed out before, so a second run in the same test yields the
        // new window although the first is still open. If no new frame exists the result is null,
        // which the tests check before going on.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<CRepTreeFrame*>(w); f && f != m_last && !m_seen.contains(f)) {
                m_seen << f;
                m_last = f;
                return f;
            }
        return nullptr;
    }
    // The order of show is the order of the columns: the first value fills column 1, the next
    // column 2, and so on. Column 0 is the tree itself.
    CReportRunProperties PlanTree(std::initializer_list<qint32> show) const
    {
        CReportRunProperties p;
        p.Set(kDistributeOver, QVariant::fromValue<qint32>(FieldTestPlan));
        p.SetList(kShowValues, Ints(show));
        return p;
    }
    // Here the measures are given as the stack values, with StackMeasures as the stack field, and
    // not as show values as in PlanTree. Their order again decides the columns from 1 on.
    CReportRunProperties InputTree(std::initializer_list<int> measures) const
    {
        CReportRunProperties p;
        p.Set(kDistributeOver, QVariant::fromValue<qint32>(FieldTestInput));
        p.Set(kStack, QVariant::fromValue<qint32>(StackMeasures));
        p.SetList(kStackValues, Texts(measures));
        return p;
    }
    // Goes down one level per label, comparing column 0 exactly. Among siblings of the same name
    // the first one wins. A label that is not found gives null, and so does an empty path.
    static QTreeWidgetItem* Row(CRepTreeView* view, const QStringList& path)
    {
        QTreeWidgetItem* at = nullptr;
        for (const QString& label : path) {
            QTreeWidgetItem* found = nullptr;
            const int n = at ? at->childCount() : view->topLevelItemCount();
            for (int i = 0; i < n && !found; ++i) {
                QTreeWidgetItem* c = at ? at->child(i) : view->topLevelItem(i);
                if (c->text(0) == label)
                    found = c;
            }
            if (!found)
                return nullptr;
            at = found;
        }
        return at;
    }
    // Collects the rows depth first with each parent before its children: a plan with folders A
    // (holding a0) and B gives Plan, A, a0, B. Collapsed rows are included, since the walk uses
    // the items and not the display.
    static std::vector<QTreeWidgetItem*> Rows(CRepTreeView* view)
    {
        std::vector<QTreeWidgetItem*> out;
        // A std::function, because the lambda has to call itself by name.
        std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* r) {
            out.push_back(r);
            for (int i = 0; i < r->childCount(); ++i)
                walk(r->child(i));
        };
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            walk(view->topLevelItem(i));
        return out;
    }
    // Leaves out column 0, and the last column is included: Cells(row, 4) gives the texts of
    // columns 1 to 4.
    static QStringList Cells(QTreeWidgetItem* row, int columns)
    {
        QStringList out;
        for (int c = 1; c <= columns; ++c)
            out << row->text(c);
        return out;
    }
    // Double-clicks a cell the way a user does.
    static void DoubleClick(CRepTreeView* view, QTreeWidgetItem* row, int column)
    {
        // The rectangle below is in viewport coordinates, so the row must be scrolled into view
        // first or the click would miss it.
        view->scrollToItem(row);
        QRect r = view->visualItemRect(row);
        // The row's rectangle gives only the height to click at; the horizontal position comes
        // from the header. A section starting at 300 with a width of 125 is clicked at 362.
        const int x = view->header()->sectionViewportPosition(column) + view->columnWidth(column) / 2;
        const QPoint at(x, r.center().y());
        // The plain click comes first because Qt's item views accept a double-click only on the
        // item that was pressed before it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }

    std::shared_ptr<CVexReportBackend> backend;
    QStringList m_messages;
    // Names from the latest listing only, in the order they were delivered.
    QStringList m_listed;
    // Counts the listings, so a test can tell a double-click that listed nothing from one that
    // listed the same names again.
    int m_lists = 0;
    // Used only to compare addresses. The fixture does not own frames through it, and an entry may
    // outlive its window.
    QList<CRepTreeFrame*> m_seen;
    CRepTreeFrame* m_last = nullptr;
};

VEX_BACKENDS(RepTreeTest);

// Expected figures for one row. A test case and each of its configured test cases count as one
// unit apiece.
struct Truth {
    int planned = 0, implemented = 0, suspect = 0;
};

// One non-empty property is enough, whichever of the two it is.
bool Implemented(const vex::IVexAssetPtr& a)
{
    return !a->Property(QStringLiteral("AutoImplementation")).toString().isEmpty() ||
           !a->Property(QStringLiteral("ManualImplementation")).toString().isEmpty();
}

// The test cases and configured test cases below an asset of a test plan,
// counted by walking the datastore's objects.
Truth CountBelow(const vex::IVexAssetPtr& a)
{
    Truth t;
    // Suspicion is read from the unit's own flag, where each non-zero value counts once. Whether
    // it is implemented is passed in, because a configured test case can owe that to its test
    // case.
    auto addUnit = [&](const vex::IVexAssetPtr& unit, bool implemented) {
        ++t.planned;
        t.implemented += implemented ? 1 : 0;
        t.suspect += unit->Property(QStringLiteral("Suspect")).toInt() != 0 ? 1 : 0;
    };
    // A configured test case gives zeros when asked for directly, so a caller that needs the
    // figures of such a row must work them out itself, as the plan test does.
    if (a->Type() == QLatin1String("CCase"))
        return t; // counted with its test case
    if (a->Type() == QLatin1String("Case")) {
        // The test case itself plus its configured ones: an implemented test case with two
        // configured test cases gives planned 3 and implemented 3, even if the two have no
        // implementation of their own. The collections count from 1.
        addUnit(a, Implemented(a));
        const auto cc = a->Children(QStringLiteral("CCase"));
        for (long i = 1; i <= cc->Count(); ++i)
            addUnit(cc->Item(i), Implemented(a) || Implemented(cc->Item(i)));
        return t;
    }
    // Plans and folders hold no units themselves and add up their subfolders and test cases,
    // through all levels.
    for (const char* type : {"CaseF", "Case"}) {
        const auto children = a->Children(QLatin1String(type));
        for (long i = 1; i <= children->Count(); ++i) {
            const Truth c = CountBelow(children->Item(i));
            t.planned += c.planned;
            t.implemented += c.implemented;
            t.suspect += c.suspect;
        }
    }
    return t;
}

// Over test plans: every row of the demo's tree shows what its plan,
// folder, test case or configured test case holds; suspect test cases get
// the test inputs that cause it below them.
TEST_P(RepTreeTest, DemoPlanTreeEqualsAnIndependentCount)
{
    // The demo data must be in place before the run, because the tree is compared with the same
    // objects afterwards.
    vex::VexDemo::Fill(server);
    CRepTreeFrame* frame = RunTree(KindResultsDistribution,
                                   PlanTree({ResPlanned, ResImplemented, ResSuspect, ResSuspicionStatus}));
    ASSERT_NE(frame, nullptr) << m_messages.join('\n').toStdString();
    CRepTreeView* view = frame->View();
    EXPECT_EQ(frame->windowTitle(), "Test Case Result Distribution - Untitled3");
    EXPECT_EQ(view->headerItem()->text(1), "Planned Test Cases");
    EXPECT_EQ(view->headerItem()->text(4), "Suspicion Status");
    // The tree column, the four measures asked for, and a last column that is kept at width 0.
    EXPECT_EQ(view->columnCount(), 6);
    EXPECT_EQ(view->columnWidth(5), 0);
    const auto plans = server->AllAssets(QStringLiteral("TestPlan"));
    ASSERT_EQ(view->topLevelItemCount(), plans->Count());
    int checked = 0, causing = 0;
    for (QTreeWidgetItem* row : Rows(view)) {
        const CRepTreeNodeData* r = view->Record(row);
        ASSERT_NE(r, nullptr);
        // A test input appears in this tree only as the cause of its parent's suspicion. It has no
        // counts to compare, so it is checked against the suspicion stored on the parent and then
        // left.
        if (r->m_strType == QLatin1String("TestInput")) {
            EXPECT_EQ(row->text(4), "Causing Suspicion");
            const auto parent = server->AssetByKey(view->Record(row->parent())->m_strKey);
            EXPECT_TRUE(vex::testinputs::IsSuspect(parent, r->m_strKey)) << row->text(0).toStdString();
            ++causing;
            continue;
        }
        const auto asset = server->AssetByKey(r->m_strKey);
        Truth t;
        // CountBelow gives nothing for a configured test case, so its single unit is put together
        // here, with the implementation of its test case counting as well.
        if (r->m_strType == QLatin1String("CCase")) {
            const auto parent = server->AssetByKey(view->Record(row->parent())->m_strKey);
            t = {1, Implemented(parent) || Implemented(asset) ? 1 : 0,
                 asset->Property(QStringLiteral("Suspect")).toInt() != 0 ? 1 : 0};
        } else {
            t = CountBelow(asset);
        }
        EXPECT_EQ(row->text(1), QString::number(t.planned)) << row->text(0).toStdString();
        EXPECT_EQ(row->text(2), QString::number(t.implemented)) << row->text(0).toStdString();
        EXPECT_EQ(row->text(3), QString::number(t.suspect)) << row->text(0).toStdString();
        QString word;
        // Test cases and configured test cases show their own flag, plans and folders a word
        // derived from the count. A test case with a clear flag and two suspect configured test
        // cases thus has count 2 but reads "Not Suspect".
        if (r->m_strType == QLatin1String("Case") || r->m_strType == QLatin1String("CCase"))
            word = asset->Property(QStringLiteral("Suspect")).toInt() != 0 ? "Suspect" : "Not Suspect";
        else
            word = t.suspect == 0 ? QString() : t.suspect == 1 ? "Child Suspect" : "Children Suspect";
        EXPECT_EQ(row->text(4), word) << row->text(0).toStdString();
        ++checked;
    }
    // Keeps the loop from passing on a nearly empty tree, and makes sure at least one causing test
    // input was met.
    EXPECT_GT(checked, 20);
    EXPECT_GE(causing, 1);
}

// Over test inputs: sources, folders and test inputs count the links of
// test cases and configured test cases; each test input lists them below it
// with Yes / No and Suspect / Not Suspect.
TEST_P(RepTreeTest, DemoInputTreeEqualsAnIndependentCount)
{
    vex::VexDemo::Fill(server);
    CRepTreeFrame* frame = RunTree(KindDistribution, InputTree({DistPlanned, DistImplemented, DistSuspect,
                                                                DistSuspicionStatus, DistPercentInputsPlanned}));
    ASSERT_NE(frame, nullptr) << m_messages.join('\n').toStdString();
    CRepTreeView* view = frame->View();
    // The expected values come from the links stored for each test input, not from the rows of the
    // tree.
    const auto links = vex::testinputs::CaseLinksByInput(server);
    std::function<std::pair<int, int>(QTreeWidgetItem*)> count = [&](QTreeWidgetItem* row) -> std::pair<int, int> {
        const CRepTreeNodeData* r = view->Record(row);
        // A test input counts its own links and the suspect ones among them, and does not look at
        // the rows below it.
        if (r->m_strType == QLatin1String("TestInput")) {
            int suspect = 0;
            for (const auto& l : links.value(r->m_strKey))
                suspect += l.suspect ? 1 : 0;
            return {static_cast<int>(links.value(r->m_strKey).size()), suspect};
        }
        // Other rows add up the children whose type starts with "TestInput", which leaves out
        // test-case rows. Three test inputs with 2, 0 and 3 links make 5 for the row above them.
        std::pair<int, int> sum{0, 0};
        for (int i = 0; i < row->childCount(); ++i)
            if (view->Record(row->child(i))->m_strType.startsWith(QLatin1String("TestInput"))) {
                const auto c = count(row->child(i));
                sum.first += c.first;
                sum.second += c.second;
            }
        return sum;
    };
    int inputs = 0, caseRows = 0;
    for (QTreeWidgetItem* row : Rows(view)) {
        const CRepTreeNodeData* r = view->Record(row);
        if (r->m_strType == QLatin1String("Case") || r->m_strType == QLatin1String("CCase")) {
            ++caseRows;
            const auto asset = server->AssetByKey(r->m_strKey);
            // Only the end of the label is compared here; the full text with the test case's name
            // in front is checked further down.
            if (r->m_strType == QLatin1String("CCase"))
                EXPECT_TRUE(row->text(0).endsWith(QStringLiteral(" - ") + asset->Name())) << row->text(0).toStdString();
            else
                EXPECT_EQ(row->text(0), asset->Name());
            EXPECT_EQ(row->text(1), "Yes");
            // Suspicion belongs to the pair of test case and test input, so it is asked for the
            // test input of the parent row. The same test case can be suspect below one test input
            // and not below another.
            const bool suspect = vex::testinputs::IsSuspect(asset, view->Record(row->parent())->m_strKey);
            EXPECT_EQ(row->text(3), suspect ? "Suspect" : "Not Suspect");
            EXPECT_EQ(row->text(5), QString());
            continue;
        }
        const auto [planned, suspect] = count(row);
        EXPECT_EQ(row->text(1), QString::number(planned)) << row->text(0).toStdString();
        EXPECT_EQ(row->text(3), QString::number(suspect)) << row->text(0).toStdString();
        // Here a test input also gets its word from the count: one suspect link makes it "Child
        // Suspect", two make it "Children Suspect".
        EXPECT_EQ(row->text(4), suspect == 0 ? QString() : suspect == 1 ? "Child Suspect" : "Children Suspect");
        if (r->m_strType == QLatin1String("TestInput")) {
            ++inputs;
            // One test-case row per link, below the test input.
            int below = 0;
            // Both "Case" and "CCase" contain "Case", so plain and configured test cases are
            // counted together.
            for (int i = 0; i < row->childCount(); ++i)
                below += view->Record(row->child(i))->m_strType.contains(QLatin1String("Case")) ? 1 : 0;
            EXPECT_EQ(below, planned) << row->text(0).toStdString();
            // The share of inputs that are planned, taken over a single test input: it is either
            // covered or not, so three links still give 100 and not 300.
            EXPECT_EQ(row->text(5), planned > 0 ? "100" : "0");
        }
    }
    EXPECT_GT(inputs, 8);
    EXPECT_GT(caseRows, 8);
    // The configured test case of the first test case shows its test case's
    // name before its own.
    bool configured = false;
    for (QTreeWidgetItem* row : Rows(view))
        if (view->Record(row)->m_strType == QLatin1String("CCase")) {
            configured = true;
            EXPECT_EQ(row->text(0), "Log in with a valid password - Log in with a valid password [Linux with Firefox]");
            // A null QIcon has cache key 0, so this checks that the row was given an icon.
            EXPECT_EQ(row->icon(0).cacheKey() != 0, true);
        }
    EXPECT_TRUE(configured);
}

// A plan of 9 with two folders of 4 and 5 (the 5 holding a folder of 2):
// rolling down leaves each parent its own
// count, rolling up gives the totals back; the percentage and suspicion
// columns never change.
TEST_P(RepTreeTest, RollsDownAndUp)
{
    auto plan = server->CreateAsset(vex::type::TestPlan, "Plan");
    auto a = plan->CreateChild(vex::type::CaseFolder, "A");
    auto b = plan->CreateChild(vex::type::CaseFolder, "B");
    auto inner = b->CreateChild(vex::type::CaseFolder, "Inner");
    // The flag is set between NewChild and Create, so the test case is suspect from the moment it
    // exists.
    auto add = [&](const vex::IVexAssetPtr& parent, const QString& name, bool suspect) {
        auto c = parent->NewChild(vex::type::Case);
        c->SetProperty("Suspect", suspect ? 1 : 0);
        c->Create(name);
    };
    // Folder A gets 4 test cases with 1 suspect. B gets 3 of its own, none suspect, and 2 suspect
    // ones through Inner, so 5 and 2. The plan totals 9 and 3.
    for (int i = 0; i < 4; ++i)
        add(a, QStringLiteral("a%1").arg(i), i == 0);
    for (int i = 0; i < 3; ++i)
        add(b, QStringLiteral("b%1").arg(i), false);
    for (int i = 0; i < 2; ++i)
        add(inner, QStringLiteral("i%1").arg(i), true);
    // Suspect comes last here, so the cells read: planned, percent executed, suspicion word,
    // suspect count.
    CRepTreeFrame* frame =
        RunTree(KindResultsDistribution, PlanTree({ResPlanned, ResPercentExecuted, ResSuspicionStatus, ResSuspect}));
    ASSERT_NE(frame, nullptr);
    CRepTreeView* view = frame->View();
    QTreeWidgetItem* p = Row(view, {"Plan"});
    QTreeWidgetItem* fa = Row(view, {"Plan", "A"});
    QTreeWidgetItem* fb = Row(view, {"Plan", "B"});
    QTreeWidgetItem* fi = Row(view, {"Plan", "B", "Inner"});
    QTreeWidgetItem* a0 = Row(view, {"Plan", "A", "a0"});
    ASSERT_TRUE(p && fa && fb && fi && a0);
    // Rolled down, a plan or folder keeps only what it holds itself: the
    // test cases are rows of their own.
    struct State {
        const char* what;
        QStringList plan, a, b, inner, a0;
    };
    // Nothing is ever executed in this test, so the percentage is 0 in both states.
    const State up{"rolled up",
                   {"9", "0", "Children Suspect", "3"},
                   {"4", "0", "Child Suspect", "1"},
                   {"5", "0", "Children Suspect", "2"},
                   {"2", "0", "Children Suspect", "2"},
                   {"1", "0", "Suspect", "1"}};
    // The words stay although the counts beside them drop to 0, because they describe the whole
    // subtree. The test case a0 has nothing below it to give up and keeps its 1.
    const State down{"rolled down",
                     {"0", "0", "Children Suspect", "0"},
                     {"0", "0", "Child Suspect", "0"},
                     {"0", "0", "Children Suspect", "0"},
                     {"0", "0", "Children Suspect", "0"},
                     {"1", "0", "Suspect", "1"}};
    QAction* roll = frame->Command(CRepTreeFrame::ID_ROLL);
    ASSERT_NE(roll, nullptr);
    EXPECT_TRUE(roll->isChecked());
    // Each round checks the state and then clicks, so the click of one round prepares the next.
    // Going through both states twice shows that the totals are restored exactly and not
    // subtracted or added a second time.
    for (const State& s : {up, down, up, down, up}) {
        EXPECT_EQ(Cells(p, 4), s.plan) << s.what;
        EXPECT_EQ(Cells(fa, 4), s.a) << s.what;
        EXPECT_EQ(Cells(fb, 4), s.b) << s.what;
        EXPECT_EQ(Cells(fi, 4), s.inner) << s.what;
        EXPECT_EQ(Cells(a0, 4), s.a0) << s.what;
        // The command is checked exactly while the tree is rolled up, which is also how a new
        // window starts.
        EXPECT_EQ(roll->isChecked(), s.plan == up.plan);
        // The tree toolbar's button, clicked.
        QTest::mouseClick(frame->TreeToolBar()->widgetForAction(roll), Qt::LeftButton);
    }
}

// A test case whose suspicion is all its configured test cases': the test
// case reads "Not Suspect", each configured one "Suspect" with the test
// input that causes it below; over test inputs the configured test cases
// are named after their test case.
TEST_P(RepTreeTest, ConfiguredTestCasesCarryTheSuspicion)
{
    auto source = server->CreateAsset(vex::type::TestInputSource, "Specs");
    source->SetProperty("Type", QStringLiteral("Microsoft Excel"));
    source->Commit();
    auto spec = source->NewChild(vex::type::TestInput);
    spec->Create(QStringLiteral("Login spec"));
    auto plan = server->CreateAsset(vex::type::TestPlan, "Plan");
    auto folder = plan->CreateChild(vex::type::CaseFolder, "Folder");
    // Login itself gets neither a link nor a suspect flag; what its row shows about suspicion
    // comes from the configured test cases.
    auto login = folder->NewChild(vex::type::Case);
    login->Create(QStringLiteral("Login"));
    for (const char* name : {"Login [Win]", "Login [Mac]"}) {
        auto cc = login->NewChild(QStringLiteral("CCase"));
        cc->Create(QLatin1String(name));
        // Each configured test case has its own link to the spec and is marked suspect for exactly
        // that test input, so the spec appears twice in the plan tree, once below each.
        cc->AddLink(QLatin1String(vex::testinputs::kLinkRole), spec);
        vex::testinputs::SetSuspect(cc, spec->Key(), true);
    }
    CRepTreeFrame* frame = RunTree(KindResultsDistribution, PlanTree({ResSuspect, ResSuspicionStatus}));
    ASSERT_NE(frame, nullptr);
    CRepTreeView* view = frame->View();
    // Login is the telling row: it counts the 2 suspect units below it but its word reflects its
    // own flag. The causing test inputs leave the count empty instead of showing 0.
    const struct {
        QStringList path;
        QString count, word;
    } rows[] = {
        {{"Plan"}, "2", "Children Suspect"},
        {{"Plan", "Folder"}, "2", "Children Suspect"},
        {{"Plan", "Folder", "Login"}, "2", "Not Suspect"},
        {{"Plan", "Folder", "Login", "Login [Win]"}, "1", "Suspect"},
        {{"Plan", "Folder", "Login", "Login [Mac]"}, "1", "Suspect"},
        {{"Plan", "Folder", "Login", "Login [Win]", "Login spec"}, "", "Causing Suspicion"},
        {{"Plan", "Folder", "Login", "Login [Mac]", "Login spec"}, "", "Causing Suspicion"},
    };
    for (const auto& r : rows) {
        QTreeWidgetItem* row = Row(view, r.path);
        ASSERT_NE(row, nullptr) << r.path.join('/').toStdString();
        EXPECT_EQ(row->text(1), r.count) << r.path.join('/').toStdString();
        EXPECT_EQ(row->text(2), r.word) << r.path.join('/').toStdString();
    }
    // Row 5 of the table is the spec below "Login [Win]". Its record also carries the key of the
    // source that the test input comes from.
    EXPECT_EQ(view->Record(Row(view, rows[5].path))->m_strOwnerKey, source->Key());

    CRepTreeFrame* inputs = RunTree(KindDistribution, InputTree({DistPlanned, DistSuspect}));
    ASSERT_NE(inputs, nullptr);
    QTreeWidgetItem* input = Row(inputs->View(), {"Specs", "Login spec"});
    ASSERT_NE(input, nullptr);
    QStringList below;
    // Joins label, planned and suspect cells into one string per row. The strings are sorted
    // before the comparison, so the order of the siblings does not matter.
    for (int i = 0; i < input->childCount(); ++i)
        below << input->child(i)->text(0) + '|' + input->child(i)->text(1) + '|' + input->child(i)->text(2);
    below.sort();
    EXPECT_EQ(below, (QStringList{"Login - Login [Mac]|Yes|Suspect", "Login - Login [Win]|Yes|Suspect"}));
}

// Double-clicking a count lists the test cases behind it; a test input
// whose count is 0 shows "No Data"; the tree and percentage columns list
// nothing.
TEST_P(RepTreeTest, DrillDownListsTheTestCasesBehindACount)
{
    vex::VexDemo::Fill(server);
    CRepTreeFrame* frame = RunTree(KindResultsDistribution, PlanTree({ResPlanned, ResPercentExecuted, ResSuspect}));
    ASSERT_NE(frame, nullptr);
    // The double-clicks are aimed by the positions of rows and header sections, so the window is
    // shown first.
    frame->show();
    CRepTreeView* view = frame->View();
    QTreeWidgetItem* checkout = Row(view, {"Web shop", "Orders", "Checkout"});
    ASSERT_NE(checkout, nullptr);
    DoubleClick(view, checkout, 1);
    ASSERT_EQ(m_lists, 1);
    QStringList want;
    // The expected names are the test cases directly in Checkout, each with its configured test
    // cases, since the planned count includes both.
    const auto cases = server->AssetByKey(view->Record(checkout)->m_strKey)->Children(QStringLiteral("Case"));
    for (long i = 1; i <= cases->Count(); ++i) {
        want << cases->Item(i)->Name();
        const auto cc = cases->Item(i)->Children(QStringLiteral("CCase"));
        for (long k = 1; k <= cc->Count(); ++k)
            want << cc->Item(k)->Name();
    }
    // Both lists are sorted, so the test fixes which names are delivered and how often, but not
    // their order.
    QStringList got = m_listed;
    got.sort();
    want.sort();
    EXPECT_EQ(got, want);
    // Column 3 is the suspect count, and the list must narrow to the test case behind it.
    DoubleClick(view, checkout, 3);
    ASSERT_EQ(m_lists, 2);
    EXPECT_EQ(m_listed, QStringList{"Pay by card"});
    // Column 0 is the tree and column 2 the percentage. The listing counter staying at 2 shows
    // that neither click asked for a list.
    for (int column : {0, 2}) {
        DoubleClick(view, checkout, column);
        EXPECT_EQ(m_lists, 2) << column;
    }

    // The input tree: an unlinked test input says "No Data".
    CRepTreeFrame* inputs = RunTree(KindDistribution, InputTree({DistPlanned}));
    ASSERT_NE(inputs, nullptr);
    inputs->show();
    QTreeWidgetItem* basket = Row(inputs->View(), {"Shop model", "States", "Basket state"});
    ASSERT_NE(basket, nullptr);
    EXPECT_EQ(basket->text(1), "0");
    // Drops earlier messages, so the comparison below covers only what this double-click reports.
    m_messages.clear();
    DoubleClick(inputs->View(), basket, 1);
    EXPECT_EQ(m_messages, QStringList{"1442 No Data"});
    EXPECT_EQ(m_lists, 2);
}

// A filter on a source: its text reaches the definition at once; Cancel on
// the regenerate question keeps the rows, OK runs the report again with it.
TEST_P(RepTreeTest, FilterStoresTheFilterAndReruns)
{
    vex::VexDemo::Fill(server);
    CRepTreeFrame* frame = RunTree(KindDistribution, InputTree({DistPlanned, DistPercentInputsPlanned}));
    ASSERT_NE(frame, nullptr);
    CRepTreeView* view = frame->View();
    QTreeWidgetItem* source = Row(view, {"Shop requirements"});
    ASSERT_NE(source, nullptr);
    const int before = source->childCount();
    // The source needs clearly more rows than the filter will leave, or the re-run could not be
    // told from the old rows.
    ASSERT_GT(before, 2);
    QAction* filter = frame->Command(CRepTreeFrame::ID_FILTER);
    // Filter is available only while a source is the current row: not with no choice made, and not
    // on a row below the source.
    EXPECT_FALSE(filter->isEnabled());
    view->setCurrentItem(source->child(0));
    EXPECT_FALSE(filter->isEnabled());
    view->setCurrentItem(source);
    EXPECT_TRUE(filter->isEnabled());
    const auto menu = view->ContextMenu();
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (QAction* a : menu->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, (QStringList{"&Filter", "-", "&Properties"}));

    QString shown;
    // Replaces the filter editor: it records the source name and the filter text it was opened
    // with, and answers with a new text as if the user had accepted it.
    CRepTreeView::SetFilterEditor([&](QWidget*, const QString& name, const QString& current) -> std::optional<QString> {
        shown = name + QLatin1Char('|') + current;
        return QStringLiteral("Name begins REQ-001");
    });
    // Copied before the report is run again. After each question the source row is looked up anew
    // by its label and the old pointer is not relied on.
    const QString key = view->Record(source)->m_strKey;
    {
        CScriptedMessageBoxes boxes;
        // The message box is answered by the script: the text must match, and IDCANCEL is given as
        // the button pressed.
        boxes.Expect(QStringLiteral("Do you really want to regenerate the data ?"), IDCANCEL);
        QTest::mouseClick(frame->TreeToolBar()->widgetForAction(filter), Qt::LeftButton);
        EXPECT_TRUE(boxes.AllShown());
    }
    // Nothing follows the bar because the source had no filter yet.
    EXPECT_EQ(shown, "Shop requirements|");
    // The filter is stored under the key of the source, and Cancel does not take it back: it only
    // prevents the re-run, so the row count below is unchanged.
    EXPECT_EQ(frame->Document()->m_pReportAsset->ListProperty(kInputSourceFilter).Value(key).toString(),
              "Name begins REQ-001");
    EXPECT_EQ(Row(view, {"Shop requirements"})->childCount(), before);
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect(QStringLiteral("Do you really want to regenerate the data ?"), IDOK);
        view->setCurrentItem(Row(view, {"Shop requirements"}));
        // Calls the command's handler directly this time, where the first pass went through the
        // toolbar button.
        view->OnFilter();
    }
    // The editor now opens with the text stored before the cancelled question, which shows that
    // the definition kept it.
    EXPECT_EQ(shown, "Shop requirements|Name begins REQ-001");
    QTreeWidgetItem* again = Row(view, {"Shop requirements"});
    ASSERT_NE(again, nullptr);
    // Only REQ-001 of the demo's requirements, with its test-case rows.
    int inputs = 0;
    // Only test inputs are counted; other kinds of rows below the source are passed over.
    for (int i = 0; i < again->childCount(); ++i)
        if (view->Record(again->child(i))->m_strType == QLatin1String("TestInput")) {
            ++inputs;
            EXPECT_EQ(again->child(i)->text(0), "REQ-001");
        }
    EXPECT_EQ(inputs, 1);
    // The finished re-run must not leave a progress dialog behind in the document.
    EXPECT_EQ(frame->Document()->m_pProgressDlg, nullptr);
}

// The words' colours, the printed pages, a screenshot of the window, and
// Close, which frees the run record.
TEST_P(RepTreeTest, ColoursPrintScreenshotAndClose)
{
    // The match is exact and respects case: "suspect" in lower case gets no colour, which is an
    // invalid QColor, and neither does a number such as "12".
    const struct {
        const char* text;
        QColor colour;
    } colours[] = {{"Yes", QColor(0, 255, 0)},          {"Not Suspect", QColor(0, 255, 0)},
                   {"No", QColor(255, 0, 0)},           {"Suspect", QColor(255, 0, 0)},
                   {"Child Suspect", QColor(255, 255, 0)}, {"Children Suspect", QColor(255, 255, 0)},
                   {"Causing Suspicion", QColor(255, 128, 0)}, {"suspect", QColor()},
                   {"12", QColor()}};
    for (const auto& c : colours)
        EXPECT_EQ(CRepTreeView::CellColour(QLatin1String(c.text)), c.colour) << c.text;

    vex::VexDemo::Fill(server);
    // Taken before the run and compared as a difference, so records that already exist do not
    // matter.
    const int live = CTestPlanReportDef::LiveCount();
    CRepTreeFrame* frame =
        RunTree(KindResultsDistribution, PlanTree({ResPlanned, ResSuspicionStatus}), QStringLiteral("Plans"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(CTestPlanReportDef::LiveCount(), live + 1);
    EXPECT_EQ(frame->windowTitle(), "Plans");
    frame->resize(700, 500);
    frame->show();
    CRepTreeView* view = frame->View();
    // Sizes settle only as events are handled, so the test waits until the viewport has a real
    // width before measuring columns.
    ASSERT_TRUE(PumpUntil([&] { return view->isVisible() && view->viewport()->width() > 300; }));
    // The tree column takes what the measure columns leave.
    EXPECT_EQ(view->columnWidth(0), view->viewport()->width() - 2 * 125);
    EXPECT_FALSE(frame->Command(CRepTreeFrame::ID_SAVE)->isEnabled());
    EXPECT_FALSE(frame->Command(CRepTreeFrame::ID_COPY)->isEnabled());

    const QImage shot = frame->grab().toImage();
    EXPECT_TRUE(ShotShowsChild(shot, frame, view->viewport()));
    // "Suspect" is drawn red in the picture of the suspect test case's row.
    QTreeWidgetItem* pay = Row(view, {"Web shop", "Orders", "Checkout", "Pay by card"});
    ASSERT_NE(pay, nullptr);
    EXPECT_EQ(pay->text(2), "Suspect");
    view->scrollToItem(pay);
    // Lets the scrolling take effect before the cell's position is read.
    QApplication::processEvents();
    // The rectangle of column 2 in this row, in viewport coordinates, as the grab of the viewport
    // below expects.
    const QRect cell(view->header()->sectionViewportPosition(2), view->visualItemRect(pay).top(), view->columnWidth(2),
                     view->visualItemRect(pay).height());
    const QImage cellShot = view->viewport()->grab(cell).toImage();
    int red = 0;
    for (int y = 0; y < cellShot.height(); ++y)
        for (int x = 0; x < cellShot.width(); ++x) {
            const QColor c = cellShot.pixelColor(x, y);
            // Adds 1 for each clearly red pixel. Pure red (255, 0, 0) counts, while a smoothed
            // edge such as (255, 128, 128) does not, so a handful of hits is enough to prove red
            // text.
            red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    EXPECT_GT(red, 5);

    // Declared before the printer and the file, so it is destroyed after them and removes the
    // directory only once they have let go of the PDF.
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("tree.pdf"));
    // The file is read back while the printer still exists, so Print must have finished painting
    // by the time it returns.
    view->Print(printer);
    QFile pdf(dir.filePath("tree.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_GT(bytes.size(), 1000);

    // Becomes null when the frame is deleted. Closing may delete it only after further events,
    // hence the wait, and from then on frame and view must not be used.
    QPointer<CRepTreeFrame> guard(frame);
    QTest::mouseClick(frame->MainToolBar()->widgetForAction(frame->Command(CRepTreeFrame::ID_CLOSE_WINDOW)),
                      Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return guard.isNull(); }));
    // Back to the number from before the run: closing the window has also released the run record.
    EXPECT_EQ(CTestPlanReportDef::LiveCount(), live);
}

} // namespace
