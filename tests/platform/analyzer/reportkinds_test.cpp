/*
 * Checks the tables that translate a report kind from 1 to 7 into its analyzer type, its two asset
 * codes, its display name and its type word, and back again. A row is followed in both directions
 * where a reverse function exists, and then values outside the tables are tried.
 */
#include "platform/analyzer/reportkinds.h"

#include <gtest/gtest.h>

TEST(ReportKinds, EveryMappingAndItsFallback)
{
    // The two numberings do not run in step: kind 1 is analyzer type 4 and kind 2 is type 0, so
    // neither can be derived from the other by an offset.
    const struct {
        int kind, anaType, defAsset, outAsset;
        const char* display;
        const char* word;
    } rows[] = {
        {1, 4, 57, 51, "Compare Performance", "COMPARE"}, {2, 0, 51, 46, "Performance", "PERFORMANCE"},
        {3, 2, 53, 48, "Response Vs Time", "RESPONSE"},   {4, 1, 49, 45, "Command Status", "STATUS"},
        {5, 3, 55, 49, "Command Usage", "USAGE"},         {6, 5, 68, 70, "Command Data", "COMMAND_DATA"},
        {7, 6, 66, 71, "Command Trace", "COMMAND_TRACE"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.kind);
        EXPECT_EQ(AnaTypeFromReportKind(r.kind), r.anaType);
        EXPECT_EQ(ReportKindFromAnaType(r.anaType), r.kind);
        // 49 and 51 are a definition code and an output code: each table answers for its own.
        EXPECT_EQ(ReportKindFromReportAssetType(r.defAsset), r.kind);
        EXPECT_EQ(ReportKindFromOutputAssetType(r.outAsset), r.kind);
        EXPECT_EQ(ReportKindDisplayName(r.kind), r.display);
        EXPECT_EQ(ReportKindFromOutputTypeName(r.word), r.kind);
        EXPECT_EQ(IsTextReportKind(r.kind), r.kind >= 5);
    }
    // The fallback differs by function: 0 here, -1 for the other number lookups, and an empty text
    // for the names. A caller has to test for the right one.
    EXPECT_EQ(ReportKindFromAnaType(7), 0);
    EXPECT_EQ(ReportKindFromAnaType(-1), 0);
    EXPECT_EQ(AnaTypeFromReportKind(0), -1);
    EXPECT_EQ(AnaTypeFromReportKind(8), -1);
    EXPECT_EQ(ReportKindDisplayName(9), "");
    EXPECT_EQ(ReportKindFromOutputTypeName("ANALOG"), -1);
    EXPECT_EQ(ReportKindFromReportAssetType(46), -1);
    EXPECT_EQ(ReportKindFromOutputAssetType(57), -1);
    EXPECT_EQ(AnaTypeDisplayWord(2), "Response Vs Time");
    EXPECT_EQ(AnaTypeCaptionSuffix(1), " - Command Status Report");
    EXPECT_EQ(AnaTypeCaptionSuffix(7), "");
}
