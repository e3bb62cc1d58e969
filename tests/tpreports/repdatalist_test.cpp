/*
 * Checks how a category list sorts and limits its entries as they are inserted. Each table row
 * gives the settings, the input and the expected result; one test body feeds the row through a
 * fresh list and compares names and first values in order.
 */
#include "tpreports/repdatalist.h"

#include <gtest/gtest.h>

namespace {

// The modes used are 0 for unsorted, 1 and 2 for names ascending and descending, 3 and 4 for
// values ascending and descending. A limit of zero or less keeps everything.
struct Case {
    const char* name;
    int mode;
    int limit;
    bool keepLargest;
    std::vector<std::pair<QString, double>> input;
    std::vector<std::pair<QString, double>> expected;
};

class RepDataListTest : public ::testing::TestWithParam<Case> {};

TEST_P(RepDataListTest, OrdersAndLimits)
{
    const Case& c = GetParam();
    CRepDataList list;
    // All settings are made before the first insert, and the test never calls TrimToLimit itself.
    list.SetSortMode(c.mode);
    list.SetLimit(c.limit);
    list.SetKeepLargest(c.keepLargest);
    for (const auto& [name, value] : c.input)
        list.InsertSorted(std::make_unique<CRepDataObject>(name, std::vector<double>{value, value * 10}));
    std::vector<std::pair<QString, double>> got;
    for (const auto& e : list.Items()) {
        got.emplace_back(e->Name(), e->FirstValue());
        EXPECT_EQ(e->ValueCount(), 2);
        EXPECT_EQ(e->Values()[1], e->FirstValue() * 10) << "values travel with their category";
    }
    EXPECT_EQ(got, c.expected);
}

// In LimitUnsorted the smallest entry goes until two are left: a (1), then c (2), so b and d
// remain in insertion order.
INSTANTIATE_TEST_SUITE_P(
    Cases, RepDataListTest,
    ::testing::Values(
        // Names equal apart from case keep their insertion order.
        Case{"NameAscendingStable", 1, -1, false, {{"beta", 1}, {"Alpha", 2}, {"alpha", 3}},
             {{"Alpha", 2}, {"alpha", 3}, {"beta", 1}}},
        Case{"NameDescending", 2, -1, false, {{"b", 1}, {"C", 2}, {"a", 3}}, {{"C", 2}, {"b", 1}, {"a", 3}}},
        // The first of equal values stays first.
        Case{"ValueDescendingTies", 4, -1, false, {{"a", 3}, {"b", 5}, {"c", 5}, {"d", 1}},
             {{"b", 5}, {"c", 5}, {"a", 3}, {"d", 1}}},
        Case{"ValueAscendingTies", 3, -1, false, {{"a", 3}, {"b", 1}, {"c", 1}}, {{"b", 1}, {"c", 1}, {"a", 3}}},
        Case{"NoSortKeepsOrder", 0, -1, false, {{"z", 1}, {"a", 9}}, {{"z", 1}, {"a", 9}}},
        Case{"LimitKeepsLargest", 4, 2, true, {{"a", 1}, {"b", 4}, {"c", 2}, {"d", 8}}, {{"d", 8}, {"b", 4}}},
        Case{"LimitKeepsSmallest", 3, 2, false, {{"a", 1}, {"b", 4}, {"c", 2}, {"d", 8}}, {{"a", 1}, {"c", 2}}},
        // Unsorted with a limit: the list keeps its top N in insertion order.
        Case{"LimitUnsorted", 0, 2, true, {{"a", 1}, {"b", 4}, {"c", 2}, {"d", 8}}, {{"b", 4}, {"d", 8}}},
        // Trimming removes the first of equal minima.
        Case{"TrimFirstOfEqualMinima", 0, 2, true, {{"a", 2}, {"b", 2}, {"c", 5}}, {{"b", 2}, {"c", 5}}},
        Case{"ZeroLimitKeepsAll", 4, 0, true, {{"a", 1}, {"b", 2}}, {{"b", 2}, {"a", 1}}},
        Case{"NegativeLimitKeepsAll", 1, -5, true, {{"b", 1}, {"a", 2}}, {{"a", 2}, {"b", 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RepDataList, TrimOnEmptyListDoesNothing)
{
    CRepDataList list;
    list.TrimToLimit();
    EXPECT_EQ(list.Count(), 0);
    // With no entries, both searches have to give the same result.
    EXPECT_EQ(list.FindSmallest(), list.FindLargest());
}

} // namespace
