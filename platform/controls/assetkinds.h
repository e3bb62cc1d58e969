#pragma once
// Asset kind codes of the asset browser's nodes, the asset type each stands
// for, and the category bits of its type masks.
#include <QString>

#include <cstdint>

namespace assetkind {
inline constexpr short BuildsFolder = 25;
inline constexpr short Build = 26;
inline constexpr short BuildGroup = 27;       // a state or iteration under the builds folder
inline constexpr short LogFolder = 28;
inline constexpr short Log = 29;
inline constexpr short StatusRO = 45;
inline constexpr short PerformanceRO = 46;
inline constexpr short ResponseRO = 48;
inline constexpr short UsageRO = 49;
inline constexpr short CompareRO = 51;
inline constexpr short TestPlansFolder = 59;
inline constexpr short TestPlan = 60;
inline constexpr short ComputersFolder = 61;
inline constexpr short Computer = 62;
inline constexpr short ComputerListsFolder = 64;
inline constexpr short ComputerList = 65;
inline constexpr short IterationsFolder = 66;
inline constexpr short Iteration = 67;
inline constexpr short SuitesFolder = 68;
inline constexpr short Suite = 69;
inline constexpr short DataRO = 70;
inline constexpr short TraceRO = 71;

// The datastore type of the assets a node of this kind shows (its own asset,
// or the assets inside a folder); "" for none. Report outputs keep their own
// types here (data and trace outputs are "LTAnalogRO" and "LTTraceRO").
QString StoreTypeOf(short kind);
// The kind of a node that shows an asset of this type; 0 for none.
short KindOfStoreType(const QString& typeName);
// True for the seven report-output kinds.
bool IsReportOutput(short kind);
// The kind of the folder whose children are of this kind (26 -> 25 ...); 0
// when the kind has no folder of its own.
short FolderOf(short kind);
} // namespace assetkind

// Category bits of ShowAssetTypes. The builds browser shows 0x7F300000, the
// suites browser 0x0000D000, the test plans browser 0x00012000.
namespace assetmask {
inline constexpr std::uint32_t Computers = 0x00001000;
inline constexpr std::uint32_t TestPlans = 0x00002000;
inline constexpr std::uint32_t ComputerLists = 0x00004000;
inline constexpr std::uint32_t Suites = 0x00008000;
inline constexpr std::uint32_t Iterations = 0x00010000;
inline constexpr std::uint32_t Builds = 0x00100000;
inline constexpr std::uint32_t LogFolders = 0x00200000;
inline constexpr std::uint32_t Logs = 0x01000000;
inline constexpr std::uint32_t StatusOutputs = 0x02000000;
inline constexpr std::uint32_t PerformanceOutputs = 0x04000000;
inline constexpr std::uint32_t ResponseOutputs = 0x08000000;
inline constexpr std::uint32_t UsageOutputs = 0x10000000;     // usage, data and trace
inline constexpr std::uint32_t CompareOutputs = 0x20000000;
inline constexpr std::uint32_t OtherOutputs = 0x40000000;     // data and trace
// The category bit that shows nodes of a kind (0 when none does).
std::uint32_t BitOf(short kind);
} // namespace assetmask
