/*
 * Translates stored codes to list positions and back by searching constant tables, and filters the
 * Stack rows and measures a Distribute Over choice allows.
 */
#include "tpreports/distreportfields.h"

namespace DistReportFields {

int PositionOfCode(int code)
{
    for (int i = 0; i < kDistributeOverCount; ++i)
        if (kOverRows[i].code == code)
            return i;
    // May lie outside the table: 42 returns 42, which CodeOfPosition turns into -1.
    return code;
}

int CodeOfPosition(int position)
{
    return position >= 0 && position < kDistributeOverCount ? kOverRows[position].code : -1;
}

std::vector<int> OfferedStackRows(const QStringList& compareTexts, const QString& overText, int overPosition)
{
    std::vector<int> rows;
    for (int row = 0; row <= 10; ++row) {
        if (row == 5)
            continue;
        if (overPosition == kPosImplementationTypes && row == 6)
            continue;
        // A row past the end of compareTexts stays offered.
        if (row < compareTexts.size() && compareTexts.at(row) == overText)
            continue;
        rows.push_back(row);
    }
    return rows;
}

std::vector<Measure> MeasuresOf(int treePosition)
{
    std::vector<Measure> out;
    // Position 9 yields codes 0, 2, 12 and 13; non-tree positions yield none.
    for (const Measure& m : kMeasures)
        if ((treePosition == kPosTestInput && m.testInput) || (treePosition == kPosTestPlan && m.testPlan))
            out.push_back(m);
    return out;
}

} // namespace DistReportFields
