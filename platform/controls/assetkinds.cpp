/*
 * Answers questions about the browser's node kinds from one constant table: the datastore type,
 * the enclosing folder kind and the category bit. Find scans the table by kind code, and
 * StoreTypeOf, FolderOf and BitOf each take one column of the row it returns. KindOfStoreType goes
 * the other way, from type name to kind. The table never changes, and a kind without a row gives
 * an empty string or 0.
 */
#include "platform/controls/assetkinds.h"

namespace {
struct KindRow
{
    short kind;
    const char* type;
    short folder;
    std::uint32_t bit;
};

// Where a folder and its assets share a type, the folder's row must come first, because
// KindOfStoreType keeps the last match. BuildGroup has no row, so its type is empty and its mask
// bit 0.
constexpr KindRow kKinds[] = {
    {assetkind::BuildsFolder, "Build", 0, assetmask::Builds},
    {assetkind::Build, "Build", assetkind::BuildsFolder, assetmask::Builds},
    {assetkind::LogFolder, "LogFolder", 0, assetmask::LogFolders},
    {assetkind::Log, "Log", 0, assetmask::Logs},
    {assetkind::StatusRO, "LTStatusRO", 0, assetmask::StatusOutputs},
    {assetkind::PerformanceRO, "LTPerformanceRO", 0, assetmask::PerformanceOutputs},
    {assetkind::ResponseRO, "LTResponseRO", 0, assetmask::ResponseOutputs},
    {assetkind::UsageRO, "LTUsageRO", 0, assetmask::UsageOutputs},
    {assetkind::CompareRO, "LTCompareRO", 0, assetmask::CompareOutputs},
    {assetkind::DataRO, "LTAnalogRO", 0, assetmask::OtherOutputs},
    {assetkind::TraceRO, "LTTraceRO", 0, assetmask::OtherOutputs},
    {assetkind::TestPlansFolder, "TestPlan", 0, assetmask::TestPlans},
    {assetkind::TestPlan, "TestPlan", assetkind::TestPlansFolder, assetmask::TestPlans},
    {assetkind::IterationsFolder, "Iteration", 0, assetmask::Iterations},
    {assetkind::Iteration, "Iteration", assetkind::IterationsFolder, assetmask::Iterations},
    {assetkind::ComputersFolder, "Computer", 0, assetmask::Computers},
    {assetkind::Computer, "Computer", assetkind::ComputersFolder, assetmask::Computers},
    {assetkind::ComputerListsFolder, "ComputerList", 0, assetmask::ComputerLists},
    {assetkind::ComputerList, "ComputerList", assetkind::ComputerListsFolder, assetmask::ComputerLists},
    {assetkind::SuitesFolder, "Suite", 0, assetmask::Suites},
    {assetkind::Suite, "Suite", assetkind::SuitesFolder, assetmask::Suites},
};

const KindRow* Find(short kind)
{
    for (const KindRow& row : kKinds)
        if (row.kind == kind)
            return &row;
    return nullptr;
}
} // namespace

namespace assetkind {

QString StoreTypeOf(short kind)
{
    const KindRow* row = Find(kind);
    return row ? QString::fromLatin1(row->type) : QString();
}

short KindOfStoreType(const QString& typeName)
{
    // Asset nodes, not folders: the later row of a pair is the asset.
    short kind = 0;
    // No early exit: "Suite" sets kind to 68 at the folder row and then to 69 at the asset row.
    for (const KindRow& row : kKinds)
        if (typeName == QLatin1String(row.type))
            kind = row.kind;
    return kind;
}

bool IsReportOutput(short kind)
{
    switch (kind) {
    case StatusRO: case PerformanceRO: case ResponseRO: case UsageRO: case CompareRO: case DataRO:
    case TraceRO:
        return true;
    }
    return false;
}

short FolderOf(short kind)
{
    // Logs and report outputs give 0 here, since their rows name no folder.
    const KindRow* row = Find(kind);
    return row ? row->folder : 0;
}

} // namespace assetkind

namespace assetmask {
std::uint32_t BitOf(short kind)
{
    const KindRow* row = Find(kind);
    return row ? row->bit : 0;
}
} // namespace assetmask
