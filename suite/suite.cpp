/*
 * Holds the state of one suite and keeps its side lists in step with the items that refer to them
 * by name. Sync points, transactors and computers are use-counted: adding a known name raises its
 * count, and removing lowers it until the last use takes the entry away. Event names are a plain
 * list without counts. The tree has two roots, groups first and scenarios second, which
 * SetGroupMode creates and GroupRoot and ScenarioRoot find by position. Loading and saving are
 * passed on to the SuiteFileReader that Reset creates.
 */
#include "suite/suite.h"

#include "suite/groupresourcearray.h"
#include "suite/itemrecords.h"
#include "suite/suitedatastore.h"
#include "suite/suiteenvironment.h"
#include "suite/suitefilereader.h"
#include "suite/suiteitemkind.h"
#include "suite/suitestrings.h"

#include <algorithm>
#include <atomic>

namespace
{
bool SameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The use-counted side lists: a second use of a name counts up and takes
// the new values; the last use going takes the entry with it.
template <class T> T* AddCounted(std::vector<std::unique_ptr<T>>& list, int index, const T& record)
{
    // The index must come from a search of this same list, with -1 for a new name. The count is
    // worked out before the assignment, because copying the record overwrites refCount as well: an
    // entry with 2 uses ends with 3, whatever the record carried. Entries are held by pointer, so
    // the returned address survives later growth of the vector and ends only when the entry is
    // erased.
    if (index >= 0) {
        T& existing = *list[size_t(index)];
        const int uses = existing.refCount + 1;
        existing = record;
        existing.refCount = uses;
        return &existing;
    }
    list.push_back(std::make_unique<T>(record));
    list.back()->refCount = 1;
    return list.back().get();
}

template <class T> void RemoveCounted(std::vector<std::unique_ptr<T>>& list, int index)
{
    if (index < 0)
        return;
    // A count of 1 is the last use, so the entry is erased and pointers to it die; a count of 3
    // just becomes 2. An unknown name arrives as -1 and changes nothing.
    if (list[size_t(index)]->refCount <= 1)
        list.erase(list.begin() + index);
    else
        --list[size_t(index)]->refCount;
}

template <class T, class Pred> int IndexOf(const std::vector<std::unique_ptr<T>>& list, Pred pred)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (pred(*list[i]))
            return int(i);
    return -1;
}
} // namespace

void SuiteRunOptions::SetDefaults()
{
    // Clears the whole block, so fields not named below start at 0. This is valid only while the
    // struct stays plain data: a QString or a virtual method in it would be destroyed by the
    // memset.
    std::memset(this, 0, sizeof *this);
    fixedUsersFirst = 1;
    passRanToCompletion = 1;
    passAllItems = 1;
    passAllScripts = 1;
    seed = 1;
    lastUserCount = 1;
    always15 = 15;
    initTime = 60000;
    cleanupTime = 30;
    promptForComputers = 1;
    passTestCasesPassed = 1;
    passTestCasesExecuted = 0;
}

CSuite::CSuite()
{
    Reset();
}

namespace
{
std::atomic<CSuite*> g_activeSuite{nullptr};
}

CSuite::~CSuite()
{
    CSuite* self = this;
    // Clears the active suite only if it is still this one, in a single atomic step, so another
    // suite made active meanwhile stays. The local variable is needed because a failed exchange
    // writes the current pointer into it.
    g_activeSuite.compare_exchange_strong(self, nullptr);
}

void CSuite::SetActiveSuite(CSuite* suite)
{
    g_activeSuite = suite;
}

CSuite* CSuite::ActiveSuite()
{
    return g_activeSuite;
}

QString GetComputerDisplayNameInActiveSuite(const QString& assetName)
{
    const CSuite* active = CSuite::ActiveSuite();
    // With no active suite the answer is an empty string, the same as for an asset name the suite
    // does not list.
    return active ? active->GetComputerDisplayName(assetName) : QString();
}

void CSuite::Reset()
{
    // Replaces the reader, so a reference taken earlier from FileState() is no longer valid. The
    // file path, the name and the datastore set on the suite are kept, and the new reader is given
    // the path again.
    m_file = std::make_unique<SuiteFileReader>(this);
    m_file->SetFileName(filePath);
    runOptions.SetDefaults();
    // Lets go of a tree set by a view without emptying it; only the suite's own tree is cleared,
    // and Tree() returns that one from here on.
    m_tree = nullptr;
    m_ownTree.DeleteAllItems();
    m_mode = ModeNone;
    customOrder.clear();
    computers.clear();
    syncPoints.clear();
    sharedVariables.clear();
    eventNames.clear();
    userOptions.RemoveAll();
    transactors.clear();
}

TreeItem CSuite::GroupRoot() const
{
    return Tree().GetRootItem();
}
TreeItem CSuite::ScenarioRoot() const
{
    // Relies on the scenarios root directly following the groups root, the order in which
    // SetGroupMode inserts them.
    return Tree().GetNextSibling(Tree().GetRootItem());
}

void CSuite::SetGroupMode(int mode)
{
    m_mode = mode;
    CItemTree& tree = Tree();
    // Empties the tree in use, which may be a view's tree, so the mode must be set before items
    // are added. SetModeValue changes the mode without this. Any mode other than ModeUserGroups
    // gets the computer groups root.
    tree.DeleteAllItems();
    if (mode == ModeUserGroups)
        tree.InsertItem(SuiteString(suitestr::UserGroupsRoot), KindUserGroup);
    else
        tree.InsertItem(SuiteString(suitestr::ComputerGroupsRoot), KindComputerGroupsRoot);
    tree.InsertItem(SuiteString(suitestr::ScenariosRoot), KindScenario);
}

void CSuite::SetFilePath(const QString& path)
{
    filePath = path;
    // The reader keeps its own file name, so both must change together; assigning filePath
    // directly would leave the reader with the old one until the next Reset.
    m_file->SetFileName(path);
}

ISuiteDatastore& CSuite::Datastore() const
{
    return m_datastore ? *m_datastore : CSuiteEnvironment::Datastore();
}

int CSuite::Load()
{
    return m_file->LoadSuiteFile();
}

int CSuite::SaveFile(int flag)
{
    return m_file->Save(flag);
}

void CSuite::SetUserOptions(const CUserOptionList* list)
{
    if (list)
        userOptions.Copy(*list);
}

bool CSuite::HasGroups() const
{
    return GroupRoot() && Tree().ItemHasChildren(GroupRoot());
}

int CSuite::CountTopLevelItems() const
{
    return GroupRoot() ? Tree().CountChildren(GroupRoot()) : 0;
}

CSyncPoint* CSuite::FindSyncPoint(const QString& syncName) const
{
    const int i = GetSyncPointIndex(syncName);
    return i < 0 ? nullptr : syncPoints[size_t(i)].get();
}

int CSuite::GetSyncPointIndex(const QString& syncName) const
{
    return IndexOf(syncPoints, [&](const CSyncPoint& s) { return SameText(s.name, syncName); });
}

CSyncPoint* CSuite::AddSyncPoint(const CSyncPoint& point)
{
    return AddCounted(syncPoints, GetSyncPointIndex(point.name), point);
}

void CSuite::RemoveSyncPoint(const QString& syncName)
{
    RemoveCounted(syncPoints, GetSyncPointIndex(syncName));
}

CTransactor* CSuite::FindTransactor(const QString& transactorName) const
{
    // The leading :: is needed: without it the name would resolve to this member, which hides the
    // free function.
    return ::FindTransactor(transactors, transactorName);
}

int CSuite::GetTransactorIndex(const QString& transactorName) const
{
    return IndexOf(transactors, [&](const CTransactor& t) { return SameText(t.name, transactorName); });
}

CTransactor* CSuite::AddTransactor(const CTransactor& transactor)
{
    return AddCounted(transactors, GetTransactorIndex(transactor.name), transactor);
}

void CSuite::RemoveTransactor(const QString& transactorName)
{
    RemoveCounted(transactors, GetTransactorIndex(transactorName));
}

void CSuite::AddItemEvent(TreeItem item)
{
    // Each cast gives null when the item has no data or data of another type, so such an item
    // leaves event empty and registers nothing.
    CTreeItemData* data = Tree().GetItemData(item);
    QString event;
    if (auto* s = dynamic_cast<ScenarioItemData*>(data))
        event = s->event;
    else if (auto* t = dynamic_cast<TransactorItemData*>(data))
        event = t->event;
    else if (auto* d = dynamic_cast<DelayItemData*>(data))
        event = d->event;
    else if (auto* sel = dynamic_cast<SelectorItemData*>(data))
        event = sel->event;
    else if (auto* e = dynamic_cast<ExecutableItemData*>(data))
        event = e->event;
    else if (auto* sc = dynamic_cast<ScriptItemData*>(data))
        event = sc->event;
    // Nested suites and test cases carry events too: a pasted one must be
    // registered, or its dependants lose it at the next save.
    else if (auto* ns = dynamic_cast<SuiteItemData*>(data))
        event = ns->event;
    else if (auto* tc = dynamic_cast<TestCaseItemData*>(data))
        event = tc->event;
    // Names are compared in exact case and stored once, however many items carry them.
    if (!event.isEmpty() && !eventNames.contains(event))
        eventNames << event;
}

void CSuite::RenameEvent(const QString& oldName, const QString& newName)
{
    if (oldName == newName)
        return;
    // The new name goes to the end of the list and does not take the old one's position. An empty
    // new name just removes the old one, and an empty old name just adds the new one. Only this
    // list changes; the items keep their event text.
    if (!newName.isEmpty() && !eventNames.contains(newName))
        eventNames << newName;
    if (!oldName.isEmpty())
        eventNames.removeOne(oldName);
}

DsResult<bool> CSuite::AddComputersOfGroup(const CGroupResourceArray& resources)
{
    for (int i = 0; i < resources.GetSize(); ++i) {
        const CGroupResource* r = resources.ElementAt(i);
        // AddComputer reports no error, so only a computer list can stop the loop.
        if (r->IsComputer()) {
            AddComputer(r->name);
        } else if (auto added = AddComputerList(r->name); !added.ok()) {
            return added;
        }
    }
    return DsResult<bool>::Ok(true);
}

void CSuite::AddComputerEntry(const QString& assetName, int kind, const QString& displayName)
{
    auto c = std::make_unique<CComputer>();
    c->kind = kind;
    c->refCount = 1;
    c->assetName = assetName;
    c->displayName = displayName;
    computers.push_back(std::move(c));
}

void CSuite::AddComputer(const QString& assetName)
{
    if (assetName.isEmpty() || assetName == CGroupResource::kMaster)
        return;
    // Case is ignored here, and a known name only gains a use: the datastore is not asked again
    // and the stored display name stays. A new computer is listed even if the look-up fails, with
    // an empty display name.
    if (CComputer* c = FindComputerByAssetName(assetName)) {
        ++c->refCount;
        return;
    }
    const auto found = CSuiteEnvironment::Datastore().ComputerByKey(assetName);
    AddComputerEntry(assetName, 1, found.ok() ? found.value.displayName : QString());
}

DsResult<bool> CSuite::AddComputerList(const QString& assetName)
{
    // An empty name or the master entry is a success with nothing to add, so AddComputersOfGroup
    // carries on.
    if (assetName.isEmpty() || assetName == CGroupResource::kMaster)
        return DsResult<bool>::Ok(true);
    if (CComputer* c = FindComputerByAssetName(assetName)) {
        ++c->refCount;
        return DsResult<bool>::Ok(true);
    }
    const auto found = CSuiteEnvironment::Datastore().ComputerListByKey(assetName);
    // Unlike a computer, a list that cannot be looked up is not listed with
    // an empty name: the caller gets the error and shows it.
    if (!found.ok())
        return DsResult<bool>::Fail(found.error, found.description);
    AddComputerEntry(assetName, 2, found.value.displayName);
    return DsResult<bool>::Ok(true);
}

void CSuite::RemoveComputer(const QString& displayName)
{
    // The local computer is left alone, whatever the case of its name.
    if (SameText(displayName, SuiteString(suitestr::LocalComputer)))
        return;
    const int i =
        IndexOf(computers, [&](const CComputer& c) { return SameText(c.displayName, displayName); });
    if (i < 0) {
        PurgeMissingComputers();
        return;
    }
    if (computers[size_t(i)]->refCount <= 1)
        computers.erase(computers.begin() + i);
    else
        --computers[size_t(i)]->refCount;
}

int CSuite::PurgeMissingComputers()
{
    const size_t before = computers.size();
    std::erase_if(computers, [](const auto& c) { return !ComputerExists(c->assetName); });
    // The result is 1 when nothing was removed and 0 when at least one entry went. Use counts play
    // no part here: an entry is erased however many uses it has.
    return computers.size() == before ? 1 : 0;
}

int CSuite::ComputerExists(const QString& assetName)
{
    return CSuiteEnvironment::Datastore().ComputerByKey(assetName).ok() ? 1 : 0;
}

CComputer* CSuite::FindComputerByDisplayName(const QString& displayName) const
{
    const int i =
        IndexOf(computers, [&](const CComputer& c) { return SameText(c.displayName, displayName); });
    return i < 0 ? nullptr : computers[size_t(i)].get();
}

CComputer* CSuite::FindComputerByAssetName(const QString& assetName) const
{
    const int i = IndexOf(computers, [&](const CComputer& c) { return SameText(c.assetName, assetName); });
    return i < 0 ? nullptr : computers[size_t(i)].get();
}

QString CSuite::GetComputerDisplayName(const QString& assetName) const
{
    // Compares in exact case, unlike FindComputerByAssetName.
    for (const auto& c : computers)
        if (c->assetName == assetName)
            return c->displayName;
    return {};
}

void CSuite::RenameGroupReferences(const QString& oldName, const QString& newName)
{
    for (int i = 0; i < userOptions.GetCount(); ++i)
        if (SameText(userOptions.At(i)->name, oldName))
            userOptions.At(i)->name = newName;
    for (QString& entry : customOrder) {
        // An entry may carry a suffix from the first bracket on, which must survive the rename:
        // with "Testers" renamed to "QA", "Testers[2]" becomes "QA[2]". The part before the
        // bracket must match as a whole, so "Testers2" stays.
        const qsizetype bracket = entry.indexOf(QLatin1Char('['));
        const QString group = bracket < 0 ? entry : entry.left(bracket);
        if (SameText(group, oldName))
            entry = bracket < 0 ? newName : newName + entry.mid(bracket);
    }
}

void CSuite::RemoveGroupUserOptions(const QString& groupName, int n)
{
    // Runs backwards so that RemoveAt does not shift entries still to be visited.
    for (int i = userOptions.GetCount() - 1; i >= 0; --i) {
        const CUserOption* o = userOptions.At(i);
        if (!SameText(o->name, groupName))
            continue;
        // With n = -1 all options of the group go. With n = 3 users 4 and up go and 1 to 3 stay.
        // With n = 0 only the option with user number 0 stays. Other negative values remove
        // nothing.
        const bool remove = n == -1 || (n > 0 && o->userNumber > n) || (n == 0 && o->userNumber != 0);
        if (remove)
            userOptions.RemoveAt(i);
    }
}

QString CComputer::GetDescription() const
{
    // Only kind 1, a computer, has a description. It is not stored in the entry but asked from the
    // datastore on each call.
    if (kind != 1)
        return {};
    const auto c = CSuiteEnvironment::Datastore().ComputerByKey(assetName);
    return c.ok() ? c.value.description : QString();
}

CSyncPoint* FindSyncPoint(const CSuite& suite, const QString& name)
{
    return suite.FindSyncPoint(name);
}

CTransactor* FindTransactor(const std::vector<std::unique_ptr<CTransactor>>& list, const QString& name)
{
    for (const auto& t : list)
        if (SameText(t->name, name))
            return t.get();
    return nullptr;
}
