// Reports > Run of the test-planning reports: the chooser of stored
// definitions, and the checks and completions made before a run.
#include "platform/vex/reportruncodes.h"
#include "tests/tpreports/fakereportbackend.h"
#include "tpreports/openreport.h"
#include "tpreports/testcasereportcommand.h"
#include "tpreports/testplanreportasset.h"
#include "tpreports/testplanreportservices.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

using namespace ReportRunCodes;

namespace {

// Keeps the order given, which the tests rely on when they compare a list entry by entry.
CVexVariantArray List(const QVariantList& values)
{
    CVexVariantArray a;
    for (const QVariant& v : values)
        a.Add(v);
    return a;
}

// The qint32 parameter turns an enum constant into a plain 32-bit integer first, so the variant
// holds that type and not the enum's own.
QVariant I(qint32 v) { return QVariant::fromValue(v); }

// Midnight in local time. The date rows compare whole date-times, so the periods made for a run
// must fall on midnight too.
QDateTime Day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

// Gives each test a store with known assets and records the ids of the messages shown. The message
// sink sits on a shared service object, so it outlasts a single test unless it is taken out again.
class PrepareRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These ids are the assets that still exist. A value in a definition that is not among
        // them, such as "gone" or "I7" below, counts as deleted.
        m_backend = std::make_shared<CFakeReportBackend>();
        m_backend->assets["TestPlan"] = {"P1", "P2"};
        m_backend->assets["TestInputSource"] = {"S1"};
        m_backend->assets["Build"] = {"B1", "B2"};
        m_backend->assets["Iteration"] = {"I1"};
        CTestPlanReportServices::Instance().SetMessageSink(
            [this](int id, const QString&) { m_messages.push_back(id); });
    }
    // The sink captures the fixture, so it has to go before the fixture does; a later message
    // would otherwise write into a destroyed object.
    void TearDown() override { CTestPlanReportServices::Instance().SetMessageSink({}); }

    std::shared_ptr<CFakeReportBackend> m_backend;
    // A std::vector: QList<int> compares two empty lists through a null
    // pointer, which the sanitizer run stops at.
    std::vector<int> m_messages;
};

TEST_F(PrepareRun, ChecksAndCompletesTheCategoriesOfEachKind)
{
    // One row is a definition, given as single values and lists, with the outcome expected of
    // preparing it.
    struct Case {
        const char* name;
        int kind;
        QMap<QString, QVariant> values;
        QMap<QString, CVexVariantArray> lists;
        bool runs;
        std::vector<int> messages;
        // Null in the rows whose run is refused, where there is no completed list to compare.
        const char* list;      // the list the run then reads
        QVariantList expected; // its entries
    };
    // Two kinds of completion are covered. Missing categories over test plans are filled from the
    // store, giving P1 and P2, while a list that is present, such as S9, is kept even though the
    // store holds only S1. The quarterly row starts on 15 November 2007 with interval 3 and count
    // 3, which gives 15 November, 15 February and 15 May; the two dates of 2001 in the definition
    // are replaced. Owners have no such completion, so an empty list there refuses the run with
    // 50092.
    const Case cases[] = {
        {"distribution over owners without categories", KindDistribution, {{kDistributeOver, I(FieldOwner)}}, {},
         false, {50092}, nullptr, {}},
        {"distribution over owners with categories", KindDistribution, {{kDistributeOver, I(FieldOwner)}},
         {{kDistributeOverValues, List({"ann", "bob"})}}, true, {}, kDistributeOverValues, {"ann", "bob"}},
        {"measures stacked with no measure chosen", KindDistribution,
         {{kDistributeOver, I(FieldTestPlan)}, {kStack, I(StackMeasures)}}, {}, false, {50098}, nullptr, {}},
        {"over test plans without categories takes every plan", KindDistribution,
         {{kDistributeOver, I(FieldTestPlan)}, {kStack, I(0)}}, {}, true, {}, kDistributeOverValues, {"P1", "P2"}},
        {"over test-input sources keeps its own categories", KindDistribution,
         {{kDistributeOver, I(FieldTestInput)}, {kStack, I(0)}}, {{kDistributeOverValues, List({"S9"})}}, true, {},
         kDistributeOverValues, {"S9"}},
        {"trend without values", KindTrend, {{kTrendOver, I(TrendBuild)}}, {}, false, {50092}, nullptr, {}},
        {"trend over builds leaves a deleted build out", KindTrend, {{kTrendOver, I(TrendBuild)}},
         {{kTrendOverValues, List({"B1", "gone", "B2"})}}, true, {}, kTrendOverValues, {"B1", "B2"}},
        {"trend over builds that are all gone", KindTrend, {{kTrendOver, I(TrendBuild)}},
         {{kTrendOverValues, List({"gone"})}}, false, {50092}, nullptr, {}},
        {"trend over iterations", KindTrend, {{kTrendOver, I(TrendIteration)}},
         {{kTrendOverValues, List({"I1", "I7"})}}, true, {}, kTrendOverValues, {"I1"}},
        // The periods are made once from start, interval and count, however
        // many values the definition holds.
        {"quarterly date trend", KindTrend,
         {{kTrendOver, I(TrendDate)}, {kTrendOverDateStart, Day(2007, 11, 15)}, {kTrendOverInterval, I(3)},
          {kTrendOverCount, I(3)}},
         {{kTrendOverValues, List({Day(2001, 1, 1), Day(2001, 2, 1)})}}, true, {}, kTrendOverValues,
         {Day(2007, 11, 15), Day(2008, 2, 15), Day(2008, 5, 15)}},
        {"results over test plans showing nothing", KindResultsDistribution,
         {{kDistributeOver, I(FieldTestPlan)}}, {{kShowValues, List({I(ResNoMeasure)})}}, false, {50098}, nullptr,
         {}},
        {"results over test plans without categories", KindResultsDistribution,
         {{kDistributeOver, I(FieldTestPlan)}}, {{kShowValues, List({I(0), I(1)})}}, true, {},
         kDistributeOverValues, {"P1", "P2"}},
        {"results over owners without categories", KindResultsDistribution, {{kDistributeOver, I(FieldOwner)}},
         {}, false, {50092}, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.clear();
        CReportRunProperties props;
        for (auto it = c.values.begin(); it != c.values.end(); ++it)
            props.Set(it.key(), it.value());
        for (auto it = c.lists.begin(); it != c.lists.end(); ++it)
            props.SetList(it.key(), it.value());
        QString key;
        m_backend->SaveReport(key, c.kind, QStringLiteral("R"), props);
        // Storing the definition counted as a save itself. From here on the counter shows only
        // what preparing the run writes.
        m_backend->saves = 0;
        CTestPlanReportAsset asset(m_backend, c.kind);
        asset.LoadByKey(key);
        // Preparing changes the loaded asset in place, which is why the completed list is read
        // from the same asset further down.
        EXPECT_EQ(PrepareTestCaseReportRun(asset), c.runs);
        EXPECT_EQ(m_messages, c.messages);
        if (c.list) {
            QVariantList got;
            // The named copy lives through the whole loop over its entries.
            const CVexVariantArray list = asset.ListProperty(QString::fromLatin1(c.list));
            for (const auto& e : list.Entries())
                got << e.value;
            EXPECT_EQ(got, c.expected);
        }
        // What a run completes is the run's: the stored definition stays.
        EXPECT_EQ(m_backend->saves, 0);
        // Compares against the properties as built above, so a completion that leaked into the
        // store fails even if no save was counted.
        EXPECT_EQ(m_backend->stored[key].props, props);
    }
}

// The backend is a member, so it outlives the dialogs, which are locals of the tests and hold a
// plain pointer to it.
class OpenReportTest : public ::testing::Test {
protected:
    CFakeReportBackend m_backend;
    // The backend fills in the key. Returning it lets a test tell two definitions of the same name
    // apart.
    QString Store(int kind, const QString& name)
    {
        QString key;
        m_backend.SaveReport(key, kind, name, {});
        return key;
    }
};

// Sorted by name whatever the store's order; each entry, also one of two
// with the same name, gives its own key.
TEST_F(OpenReportTest, ListsTheKindsDefinitionsSortedAndGivesTheChosenKey)
{
    // Stored out of order and with another kind between the two equal names, so that neither the
    // store's order nor a missing filter could pass by chance.
    const QString zeta = Store(KindDistribution, "Zeta");
    const QString alpha1 = Store(KindDistribution, "Alpha");
    Store(KindTrend, "Other kind");
    const QString alpha2 = Store(KindDistribution, "Alpha");
    COpenReport dlg(KindDistribution, true, &m_backend);
    // The dialog must be shown for its rows to be laid out; the clicks below take their positions
    // from the row rectangles.
    dlg.show();
    QListWidget* list = dlg.ReportList();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "Alpha");
    EXPECT_EQ(list->item(1)->text(), "Alpha");
    EXPECT_EQ(list->item(2)->text(), "Zeta");
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    EXPECT_TRUE(dlg.m_strReportKey.isEmpty());

    QStringList keys;
    // Row 2 comes first, so keys[0] belongs to Zeta and keys[1] and keys[2] to the two Alphas.
    // Starting at the end also shows that the choice follows the click and not the first row.
    for (int row : {2, 0, 1}) {
        // An item view takes mouse input on its viewport, and visualItemRect gives its rectangle
        // in the viewport's coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        EXPECT_TRUE(dlg.OkButton()->isEnabled());
        EXPECT_EQ(dlg.m_strReportName, list->item(row)->text());
        keys << dlg.m_strReportKey;
    }
    EXPECT_EQ(keys[0], zeta);
    // The order of the two equal names is left open, hence sets. If both rows gave the same key,
    // the left set would have one element and the comparison would fail.
    EXPECT_EQ(QSet<QString>({keys[1], keys[2]}), QSet<QString>({alpha1, alpha2}));

    // A double click chooses and confirms.
    const QPoint first = list->visualItemRect(list->item(2)).center();
    // The loop ended on row 1, so this click first moves the choice back to Zeta, which the double
    // click then confirms.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strReportKey, zeta);
}

TEST_F(OpenReportTest, WithoutDefinitionsOnlyCancelCloses)
{
    // A definition of another kind keeps the store from being empty, so the empty list comes from
    // the filter.
    Store(KindTrend, "Trend only");
    COpenReport dlg(KindResultsDistribution, false, &m_backend);
    dlg.show();
    EXPECT_EQ(dlg.ReportList()->count(), 0);
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    QTest::keyClick(&dlg, Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible()) << "Enter with OK disabled closes nothing";
}

// A title bar holds the window icon and three buttons beside the caption;
// the chooser is wide enough for all of it, whichever kind it lists.
TEST_F(OpenReportTest, IsWideEnoughForItsWholeCaption)
{
    // The caption differs with both the kind and the mode, so the width is checked for the six
    // combinations.
    for (int kind : {KindDistribution, KindResultsDistribution, KindTrend})
        for (bool openMode : {true, false}) {
            COpenReport dlg(kind, openMode, &m_backend);
            dlg.show();
            SCOPED_TRACE(dlg.windowTitle().toStdString());
            QFont bold = dlg.font();
            bold.setBold(true);
            // Counts one square of the title bar's height for the icon and for each of the three
            // buttons. With a height of 30 pixels the dialog must be 120 pixels wider than its
            // bold caption.
            const int room = 4 * dlg.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dlg);
            EXPECT_GE(dlg.width(), QFontMetrics(bold).horizontalAdvance(dlg.windowTitle()) + room);
        }
}

// The caption is a static function and needs neither a dialog nor a store. A number that is not a
// known kind, like 7, still gets the verb and a plain "Report".
TEST(OpenReportCaption, NamesTheKindAndWhetherItOpensOrRuns)
{
    EXPECT_EQ(COpenReport::Caption(KindDistribution, true), "Open Test Case Distribution Report");
    EXPECT_EQ(COpenReport::Caption(KindResultsDistribution, false), "Run Test Case Result Distribution Report");
    // The trend's title format keeps its two blanks before "Report".
    EXPECT_EQ(COpenReport::Caption(KindTrend, false), "Run Test Case Results Trend  Report");
    EXPECT_EQ(COpenReport::Caption(7, true), "Open Report");
}

} // namespace
