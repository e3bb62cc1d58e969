#pragma once
// Suite files built byte by byte from the layout tables, for any version
// from 6 to 13, and suites built through the model, for the reader and
// writer tests, the damage test, the fuzz corpus and the benchmark.

#include "suite/suitefileformat.h"

#include <QByteArray>
#include <QString>

#include <vector>

class CSuite;

class SuiteFixture
{
  public:
    explicit SuiteFixture(int version);

    int version;
    SuiteRunOptions options{};
    int32_t modeFlag = 2;

    // Raw bytes of each part; counts are kept beside them.
    QByteArray items;
    std::vector<int32_t> groupOffsets; // relative to the start of `items`
    std::vector<int32_t> scenarioOffsets;
    QByteArray computers, syncPoints, sharedVars, userOptions, customOrder, events, transactors;
    int computerCount = 0, syncPointCount = 0, sharedVarCount = 0, userOptionCount = 0;
    int customOrderCount = 0, eventCount = 0, transactorCount = 0;
    bool hasCustomOrder = false;

    // Appends an item record (tag, length and body); returns its offset in `items`.
    int32_t Record(int32_t tag, const QByteArray& body);
    void Marker(int32_t tag) { Record(tag, {}); }
    int32_t Group(int kind, int fixedUsers, int percentage, const QString& name,
                  const std::vector<std::pair<int16_t, int32_t>>& resources, int32_t tailWord = 0);
    void Selector(int type, int count, int weight, const QString& event);
    void Delay(int kind, int seconds, int weight, const QString& event);
    void SyncPointItem(int index, const QString& name);
    void Script(const QString& name, int iterations, int weight, const QString& source, const QString& event,
                const std::vector<int16_t>& deps = {},
                const std::vector<std::pair<QString, QString>>& options = {});
    int32_t Scenario(const QString& name, bool definition, int iterations = 1, int weight = 1,
                     const QString& event = {}, int secondWord = 0);
    void Executable(const QString& file, const QString& folder, const QString& event,
                    const std::vector<int16_t>& deps = {});
    void TransactorItem(int index, int stopMode, int iterations, const QString& event);
    void NestedSuite(const QString& itemName, const QString& suiteName, const QString& event);
    void TestCase(const QString& testCaseName, const QString& itemName, const QString& event, int flags = 4);

    void AddComputer(const QString& assetName, const QString& displayName, int kind = 1);
    void AddSyncPoint(const QString& name, int releaseType, int a, int b, int timeout);
    void AddSharedVar(const QString& name, int value, const QString& comment);
    // Version 6 to 9 options carry log and record levels.
    void AddUserOption(int group, int user, int start, int limit, int seed, int seedFlags,
                       const QStringList& env, const std::vector<std::tuple<int, int16_t, QByteArray>>& vu,
                       int logLevel = 0, int recordLevel = 0);
    void AddCustomOrder(int16_t group, int16_t first, int16_t last);
    void AddEvent(const QString& name);
    void AddTransactor(const QString& name, bool coordinated, int scenarioIndex);

    QByteArray Build() const;
};

// (Put takes the record by reference so that a name read from it stays valid.)
// A small file of that version using what the version can hold.
QByteArray MakeVersionFixture(int version);
// Version 12 (or the version given): a group holding a script, a nested
// suite, a test case with a delay inside and a placed scenario, then the
// nested suite's definition (second word 1: a script, a sync point and an
// executable) and the placed one's (one script).
QByteArray MakeNestedSuiteFixture(int version = 12);
// Every version fixture, named "vN".
std::vector<std::pair<QString, QByteArray>> AllVersionFixtures();

// Flips about 1% of the bytes (at least one), the same way for the same seed.
QByteArray DamageBytes(const QByteArray& bytes, unsigned seed);

// A suite through the model with every item kind, nested selectors,
// dependencies, execution options, a custom order, shared variables and
// per-tester options.
void BuildRichSuite(CSuite& suite);
// A suite of about `items` script items in groups and selectors.
void BuildLargeSuite(CSuite& suite, int items);
