#pragma once
// The choice tables of the test case distribution form: the Distribute Over
// fields, the Stack fields and the Show measures of the two planning trees,
// with the codes a definition stores for them, and the rules that say which
// Stack fields go with a Distribute Over field.
#include <QString>
#include <QStringList>

#include <vector>

namespace DistReportFields {

struct Row {
    unsigned stringId;   // the text's string id
    int code;            // what the definition stores
};

// Distribute Over, in list order; positions 5..7 show the display names of
// "Custom1".."Custom3", positions 8 and 9 are the planning trees.
inline constexpr Row kOverRows[] = {{1140, 0},  {1141, 1}, {1142, 2}, {1143, 3}, {50084, 10},
                                          {1146, 5},  {1147, 6}, {1148, 7}, {1149, 8}, {1150, 9}};
inline constexpr int kDistributeOverCount = 10;
inline constexpr int kPosImplementationTypes = 4;
inline constexpr int kPosCustom1 = 5;
inline constexpr int kPosTestInput = 8;
inline constexpr int kPosTestPlan = 9;

// Stack rows in table order; rows 8..10 show the custom display names.
inline constexpr Row kStackTable[] = {{1416, 0}, {1417, 1}, {1163, 2}, {1164, 3}, {1418, 4},  {1419, 5},
                                 {1420, 6}, {1421, 7}, {1422, 8}, {1171, 9}, {1172, 10}, {1330, 11}};
inline constexpr int kStackRows = 12;
inline constexpr int kStackMeasures = 12;   // "Stack" of the two planning trees

struct Measure {
    int code;
    unsigned stringId;
    bool testInput;
    bool testPlan;
};
// Show measures in list order (a tree lists those it offers).
inline constexpr Measure kMeasures[] = {{0, 50079, true, true},   {2, 50080, true, true}, {3, 50081, true, false},
                                        {12, 50140, true, true},  {13, 50141, true, true}, {6, 50082, true, false},
                                        {7, 50083, true, false}};

inline bool IsTreePosition(int position) { return position == kPosTestInput || position == kPosTestPlan; }

// The position of the Distribute Over row with a code; a code without a row
// is taken as the position itself.
int PositionOfCode(int code);
// The code of a Distribute Over position; -1 outside the table.
int CodeOfPosition(int position);

// The Stack rows (0..10) offered for a Distribute Over choice: rowTexts are
// the texts of the twelve Stack rows as shown (custom rows under their
// display names), compareTexts what each row is compared with, overText the
// Distribute Over text and overPosition its position.
std::vector<int> OfferedStackRows(const QStringList& compareTexts, const QString& overText, int overPosition);

// The measures offered by a tree position, in list order.
std::vector<Measure> MeasuresOf(int treePosition);

} // namespace DistReportFields
