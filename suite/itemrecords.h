#pragma once
// The records that hang on suite tree items, one per item kind family. Plain
// data: the copy constructor copies every field, so a clipboard or drag copy
// (Clone) keeps weights, events and the words stored unchanged.

#include "platform/win/itemtree.h"
#include "suite/executionoptionarray.h"
#include "suite/groupresourcearray.h"

#include <QString>

template <class T> class CItemRecord : public CTreeItemData
{
  public:
    std::unique_ptr<CTreeItemData> Clone() const override
    {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
    bool operator==(const CItemRecord&) const { return true; }
};

// The three dependency fields of a runnable item.
struct Dependencies {
    int count = 0;
    QString single; // the one dependency, or "Multiple Dependencies..."
    QString list;   // several names joined by ","
    bool operator==(const Dependencies&) const = default;
};

class GroupItemData : public CItemRecord<GroupItemData>
{
  public:
    int kind = 2; // 2 user group, 19 computer group
    QString name;
    int fixedUsers = 1;  // -1 for a computer group
    int percentage = -1; // thousandths of a percent, -1 when fixed
    int tailWord = 0;    // kept from version-13 files
    CGroupResourceArray resources;

    bool IsComputerGroup() const { return kind == 19; }
    QString GetCaption(bool showNumbers) const;
    bool operator==(const GroupItemData&) const = default;
};

class ScenarioItemData : public CItemRecord<ScenarioItemData>
{
  public:
    int isDefinition = 0;
    int flagWord = 0;
    QString name;
    QString event;
    int iterations = 1;
    int weight = 1;
    // The nested suite a generated scenario was made from (run preparation
    // only; not kept in the suite file).
    QString sourceSuiteKey;
    bool operator==(const ScenarioItemData&) const = default;
};

class DelayItemData : public CItemRecord<DelayItemData>
{
  public:
    int delayKind = 0; // 0 seconds, 1 from start of suite, 2 time of day
    int weight = 1;
    int seconds = 0;
    QString event;
    bool operator==(const DelayItemData&) const = default;
};

class SelectorItemData : public CItemRecord<SelectorItemData>
{
  public:
    int type = 0;
    int count = 1;
    int weight = 1;
    QString event;
    bool operator==(const SelectorItemData&) const = default;
};

class ScriptItemData : public CItemRecord<ScriptItemData>
{
  public:
    QString name;
    int iterations = 1;
    int weight = 1;
    int delay = 0;
    int method = 0;
    int time = 0;
    Dependencies deps;
    int flags = 0;
    QString location;
    QString source;
    QString event;
    CExecutionOptionArray options;
    bool operator==(const ScriptItemData&) const = default;
};

class ExecutableItemData : public CItemRecord<ExecutableItemData>
{
  public:
    QString fileName;
    QString folder;
    int wait = 0;
    int method = 0;
    int time = 0;
    Dependencies deps;
    int weight = 1;
    QString event;
    bool operator==(const ExecutableItemData&) const = default;
};

class TransactorItemData : public CItemRecord<TransactorItemData>
{
  public:
    QString name;
    int stopMode = 2;
    int iterations = 1; // or the duration in seconds
    int weight = 1;
    QString event;
    bool operator==(const TransactorItemData&) const = default;
};

class SuiteItemData : public CItemRecord<SuiteItemData>
{
  public:
    int iterations = 1;
    int weight = 1;
    int delay = 0;
    int method = 0;
    int time = 0;
    Dependencies deps;
    int flags = 0;
    int word8 = 0;
    int word9 = 0;
    QString suiteAssetName;
    QString itemName;
    QString event;
    bool operator==(const SuiteItemData&) const = default;
};

class TestCaseItemData : public CItemRecord<TestCaseItemData>
{
  public:
    static constexpr int kPrecondition = 1;
    static constexpr int kNoResults = 2;
    static constexpr int kIsTestCase = 4;

    int weight = 1;
    int method = 0;
    int iterations = 1;
    int delay = 0;
    int time = 0;
    Dependencies deps;
    int flags = kIsTestCase;
    int word8 = 1;
    int word9 = 0;
    QString testCaseName;
    QString itemName;
    QString event;
    bool operator==(const TestCaseItemData&) const = default;
};

// The event an item registers on the run (empty for the kinds without one).
inline QString ItemEventName(const CTreeItemData* data)
{
    if (auto* s = dynamic_cast<const ScenarioItemData*>(data))
        return s->event;
    if (auto* t = dynamic_cast<const TransactorItemData*>(data))
        return t->event;
    if (auto* d = dynamic_cast<const DelayItemData*>(data))
        return d->event;
    if (auto* sel = dynamic_cast<const SelectorItemData*>(data))
        return sel->event;
    if (auto* e = dynamic_cast<const ExecutableItemData*>(data))
        return e->event;
    if (auto* sc = dynamic_cast<const ScriptItemData*>(data))
        return sc->event;
    if (auto* su = dynamic_cast<const SuiteItemData*>(data))
        return su->event;
    if (auto* tc = dynamic_cast<const TestCaseItemData*>(data))
        return tc->event;
    return {};
}
