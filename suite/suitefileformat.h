/*
 * Lays the suite file out as packed structs that are copied to and from raw bytes, with assertions
 * that stop the build when a size or offset drifts. A reader takes the version from Header, asks
 * HeaderLength and OptionsLength how much that version stores, then follows Header's offsets to
 * the sections, where a SectionHeader leads the entries. Tree items are instead walked in sequence
 * from FirstItemOffset, stepping by the length in RecordHeader. Structs ending in V6 or V11 hold
 * older layouts of a record. FieldText and SetField convert between fixed char fields and QString.
 */
#pragma once
// The binary suite file, byte for byte: little-endian integers, fixed text
// fields (text, NUL, zeros), absolute offsets (0 = absent), no padding.
// Versions 6 to 13 are read; the structs name every field in file order.

#include "suite/suitetext.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Integers are copied with memcpy and never byte-swapped, so on a big-endian host they would come
// out reversed.
static_assert(std::endian::native == std::endian::little,
              "the suite file structs are laid over little-endian bytes");

namespace suitefile
{

constexpr int kMinVersion = 6;
constexpr int kMaxVersion = 13;
constexpr int kDefaultVersion = 12;
// The writer produces the layouts of these versions exactly.
constexpr int kMinWritableVersion = 10;
// Suite files are read whole; larger files are not suites and are refused
// before they are read.
constexpr qint64 kMaxSuiteFileBytes = 64 * 1024 * 1024;

// These numbers are stored in files, so an existing one must keep its value. The first block marks
// sections reached through a header offset, the second marks records met in the item walk, where
// the End tags close a level opened earlier.
enum Tag : int32_t {
    TagUserOptions = 110,
    TagComputers = 111,
    TagSharedVars = 112,
    TagSyncPoints = 113,
    TagCustomOrder = 115,
    TagEvents = 116,
    TagTransactors = 118,

    TagGroup = 101,
    TagSelector = 102,
    TagEndSelector = 103,
    TagSyncPointItem = 104,
    TagDelay = 105,
    TagScript = 106,
    TagScenario = 107,
    TagEndGroup = 108,
    TagEndDefinition = 109,
    TagExecutable = 114,
    TagTransactorItem = 117,
    TagNestedSuite = 119,
    TagTestCase = 120,
    TagEndTestCase = 121,
};

// The 60 bytes are the fifteen int32 fields before transactorsOffset. Copying that many into a
// zeroed Header leaves the later fields 0, which reads as absent.
inline int HeaderLength(int version)
{
    return version >= 10 ? 80 : 60;
}
// The 100 bytes end just before transactorCount. A shorter copy leaves the fields from there on
// untouched, so the caller must set what it relies on.
inline int OptionsLength(int version)
{
    return version >= 10 ? 120 : 100;
}
// Gives 80 + 120 = 200 from version 10 and 60 + 100 = 160 before it. The item walk starts here
// rather than at Header::firstItemOffset.
inline int FirstItemOffset(int version)
{
    return HeaderLength(version) + OptionsLength(version);
}

#pragma pack(push, 1)

struct Header {
    char magic[4];
    int32_t version;
    // The reader does not use this as a bound; its limits come from the real size of the data.
    int32_t fileLength;
    int32_t optionsOffset;
    int32_t computersOffset; // 111
    int32_t firstItemOffset;
    int32_t groupTableOffset;
    int32_t firstScenarioOffset;
    // Leads to a bare array of int32 file offsets with no SectionHeader;
    // SuiteRunOptions::scenarioCount gives its length.
    int32_t scenarioTableOffset;
    int32_t userOptionsOffset; // 110
    int32_t syncPointsOffset;  // 113
    int32_t eventsOffset;      // 116
    int32_t sharedVarsOffset;  // 112
    int32_t zero52;
    int32_t customOrderOffset; // 115
    // from version 10
    int32_t transactorsOffset; // 118
    // The reader tests the lowest bit, and from version 11 on, so 1 selects computer groups while
    // 0 and 2 give user groups.
    int32_t modeFlag;          // 1 computer groups, 2 user groups
    char zero68[12];
};
static_assert(sizeof(Header) == 80);
static_assert(offsetof(Header, transactorsOffset) == 60);

} // namespace suitefile

// The run-options block, held in memory in this very layout.
struct SuiteRunOptions {
    int32_t initTimestamps;
    int32_t suppressDelays;
    int32_t fixedUsersFirst;
    int32_t passRanToCompletion;
    int32_t passAllItems;
    int32_t passAllScripts;
    int32_t ipAliasing;
    int32_t startGroupSize;
    int32_t seed;
    int32_t lastUserCount; // 36, rewritten in place by the run dialog
    // Together with scenarioCount this tells the reader how many closing markers end the item
    // walk.
    int32_t groupCount;
    int32_t computerCount;
    int32_t eventCount;
    int32_t zero52;
    int32_t scenarioCount;
    int32_t always15;
    int32_t executionOrder; // 0 sequential, 1 balanced, 2 custom
    int32_t duration;
    int32_t initTime;
    int32_t cleanupTime;
    int32_t termination;
    int32_t totalComplete;
    int32_t normalComplete;
    int32_t abnormalComplete;
    int32_t scriptsComplete;
    // from version 10
    int32_t transactorCount;
    int32_t promptForComputers; // 104
    int16_t passTestCasesPassed;
    int16_t passTestCasesExecuted;
    char zero112[8];

    void SetDefaults();
    // Comparing bytes works because the struct is packed: there is no padding with stray contents.
    // The zero fields and the tail count in the comparison too.
    bool operator==(const SuiteRunOptions& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};
static_assert(sizeof(SuiteRunOptions) == 120);
static_assert(offsetof(SuiteRunOptions, lastUserCount) == 36);
static_assert(offsetof(SuiteRunOptions, transactorCount) == 100);
static_assert(offsetof(SuiteRunOptions, promptForComputers) == 104);

namespace suitefile
{

// The entry size is not stored; it follows from the tag and the version.
struct SectionHeader {
    int32_t tag;
    int32_t length; // 12
    int32_t count;
};
static_assert(sizeof(SectionHeader) == 12);

struct ComputerRecord {
    int32_t zero;
    int32_t update;
    int32_t kind;
    int32_t returnMask;
    int32_t removeMask;
    char assetName[41];
    char displayName[41];
    char localDir[262];
};
static_assert(sizeof(ComputerRecord) == 364);

// Versions 6 to 10.
struct ComputerRecordV6 {
    int32_t zero;
    int32_t update;
    int32_t unused;
    int32_t returnMask;
    int32_t removeMask;
    char displayName[41];
    char localDir[263];
};
static_assert(sizeof(ComputerRecordV6) == 324);

struct SyncPointRecord {
    int32_t releaseType;
    int32_t restartOrMin;
    int32_t maxTime;
    int32_t timeout;
    char name[44];
};
static_assert(sizeof(SyncPointRecord) == 60);

struct SharedVarRecord {
    char name[44];
    int32_t value;
    char comment[44];
};
static_assert(sizeof(SharedVarRecord) == 92);

// Versions 6 and 7.
struct SharedVarRecordV6 {
    char name[44];
    int32_t value;
};
static_assert(sizeof(SharedVarRecordV6) == 48);

// Followed by envCount NUL-terminated texts and then vuCount VuVarEntry records, so the next
// option's position is known only once this one has been read.
struct UserOptionFixed {
    int32_t group; // -1 "All", else the group's position
    int32_t userNumber;
    int32_t logLevel;    // version 9 only; 0 from version 10
    int32_t recordLevel; // version 9 only; 0 from version 10
    int32_t startScripts;
    int32_t scriptLimit;
    int32_t seed;
    int32_t seedFlags;
    int32_t envCount;
    int32_t vuCount;
    int32_t zero40;
};
static_assert(sizeof(UserOptionFixed) == 44);

// Versions 6 to 8.
struct UserOptionFixedV6 {
    int32_t group;
    int32_t userNumber;
    int32_t logLevel;
    int32_t recordLevel;
    int32_t startScripts;
    int32_t scriptLimit;
    int32_t seed;
    int32_t seedFlags;
    int32_t envCount;
};
static_assert(sizeof(UserOptionFixedV6) == 36);

// The key fills both bytes and has no NUL, so it must be read with an explicit length of 2.
struct VuVarEntry {
    int32_t value;
    int16_t type; // 1 integer, 2 choice
    char key[2];
};
static_assert(sizeof(VuVarEntry) == 8);

struct CustomOrderEntry {
    int16_t group;
    int16_t first;
    int16_t last;
};
static_assert(sizeof(CustomOrderEntry) == 6);

// The odd size leaves later entries unaligned, so they are copied out rather than accessed in
// place. Dependencies name an event by its position in this section.
struct EventRecord {
    char name[41];
};
static_assert(sizeof(EventRecord) == 41);

struct TransactorRecord {
    int32_t type; // 1 coordinated, 2 independent
    int32_t rate;
    int32_t rateUnit;
    int32_t rateKind;
    int32_t distribution;
    int32_t range;
    int32_t hasScenario;
    int32_t scenarioIndex;
    int32_t zero32;
    int32_t zero36;
    char empty[41];
    char name[41];
    char zero122[2];
};
static_assert(sizeof(TransactorRecord) == 124);

// Stepping by length lets a reader pass over a tag it does not know.
struct RecordHeader {
    int32_t tag;
    int32_t length; // including this header and the variable part
};
static_assert(sizeof(RecordHeader) == 8);

// From version 13 an int32 follows, then resourceCount int16 positions, then, from version 7, as
// many int32 counts. With two resources in version 13 the positions lie at bytes 72 and 74, the
// counts at 76 and 80.
struct GroupRecord {
    RecordHeader h;
    int32_t kind;
    int32_t fixedUsers;
    int32_t percentage;
    int32_t resourceCount;
    char name[44];
};
static_assert(sizeof(GroupRecord) == 68);

struct SelectorRecord {
    RecordHeader h;
    int32_t type;
    int32_t count;
    int32_t weight;
    char event[44];
};
static_assert(sizeof(SelectorRecord) == 64);

struct SyncPointItemRecord {
    RecordHeader h;
    int32_t index;
    char name[44];
};
static_assert(sizeof(SyncPointItemRecord) == 56);

struct DelayRecord {
    RecordHeader h;
    int32_t kind;
    int32_t seconds;
    int32_t weight;
    char event[44];
};
static_assert(sizeof(DelayRecord) == 64);

// Followed by depCount int16 event positions, then optionCount pairs of NUL-terminated texts, a
// name and a value.
struct ScriptRecord {
    RecordHeader h;
    int32_t iterations;
    int32_t weight;
    int32_t delay;
    int32_t method;
    int32_t time;
    int32_t depCount;
    int32_t flags;
    int32_t optionCount;
    char name[261];
    char location[261];
    char source[41];
    char event[41];
};
static_assert(sizeof(ScriptRecord) == 644);
static_assert(offsetof(ScriptRecord, source) == 562);

// Versions 6 to 10: no location, type or execution options.
struct ScriptRecordV6 {
    RecordHeader h;
    int32_t unused8;
    int32_t iterations;
    int32_t weight;
    int32_t delay;
    int32_t method;
    int32_t time;
    int32_t depCount;
    char name[41];
    char event[43];
};
static_assert(sizeof(ScriptRecordV6) == 120);
static_assert(offsetof(ScriptRecordV6, name) == 36);

// Serves both as a definition, with iterations -1, and as a scenario placed inside a group or
// another definition.
struct ScenarioRecord {
    RecordHeader h;
    int32_t secondWord; // read from version 11
    int32_t image;
    int32_t zero16;
    int32_t iterations; // -1 for a definition
    int32_t weight;
    char name[41];
    char event[41];
    char zero110[2];
};
static_assert(sizeof(ScenarioRecord) == 112);

struct ExecutableRecord {
    RecordHeader h;
    int32_t wait;
    int32_t method;
    int32_t time;
    int32_t weight;
    int32_t depCount;
    char fileName[260];
    char folder[260];
    char event[44];
};
static_assert(sizeof(ExecutableRecord) == 592);

struct TransactorItemRecord {
    RecordHeader h;
    int32_t index;
    int32_t stopMode;
    int32_t iterations;
    int32_t weight;
    char event[44];
};
static_assert(sizeof(TransactorItemRecord) == 68);

// The integer part shared by nested suites and test cases.
struct RunnableInts {
    // The last two names give offsets within the whole record: 8 header bytes and seven integers
    // put word36 at byte 36.
    int32_t iterations;
    int32_t weight;
    int32_t delay;
    int32_t method;
    int32_t time;
    int32_t depCount;
    int32_t flags;
    int32_t word36;
    int32_t word40;
};
static_assert(sizeof(RunnableInts) == 36);

struct NestedSuiteRecord {
    RecordHeader h;
    RunnableInts n;
    char itemName[41];
    char event[41];
    char suiteName[42];
};
static_assert(sizeof(NestedSuiteRecord) == 168);

struct TestCaseRecord {
    RecordHeader h;
    RunnableInts n;
    char testCaseName[41];
    char itemName[86];
    char event[41];
};
static_assert(sizeof(TestCaseRecord) == 212);

// Version 11.
struct TestCaseRecordV11 {
    RecordHeader h;
    RunnableInts n;
    char testCaseName[41];
    char itemName[41];
    char event[42];
};
static_assert(sizeof(TestCaseRecordV11) == 168);

#pragma pack(pop)

// Text of a fixed field: up to its first NUL, never beyond the field.
template <size_t N> QString FieldText(const char (&field)[N])
{
    // Testing n < N first keeps the loop inside a field that has no NUL; a completely filled
    // 41-byte field yields 41 bytes of text.
    size_t n = 0;
    while (n < N && field[n])
        ++n;
    return DecodeText(field, qsizetype(n));
}

// Stores a text in a zeroed field, cut so that its NUL fits and no
// character is split.
template <size_t N> void SetField(char (&field)[N], const QString& text)
{
    // Clearing the whole field keeps old bytes out of the file. Encoding to at most N - 1 bytes
    // leaves the last one as the NUL, so a 44-byte field takes up to 43 bytes of text.
    std::memset(field, 0, N);
    const QByteArray bytes = EncodeFieldText(text, qsizetype(N - 1));
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
}

} // namespace suitefile
