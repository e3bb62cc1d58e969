#pragma once
// The run monitor's members of the application object: the two update
// schedulers, the locked containers of the run's records, the monitor's
// view mask, rates, run clock and counters, the key through which a monitor
// window learns what it shows, the locked lookups by key, the state
// groupings of the histograms, the suite progress statistics and the script
// watch list. The application derives from it, so the members keep their
// names (CZandorApp::m_monitorUpdate, ...).
//
// Keys: "All Users" (every tester), name + "*var" (a shared variable),
// name + "*syc" (a sync point), name + "*s_grp" (a suite group or computer),
// name + "*grp" (a state grouping), or a short state name / grouping name.
// The name part is the text before the first "*"; the suffixes are tried in
// that order.
//
// Lock order. Whoever holds more than one of these locks takes them in this
// order, never the other way round (all waits are infinite, so the order is
// what keeps them from deadlocking). The container locks carry these ranks
// (monitorlockorder.h) and every lock taken out of order is reported:
//   1. m_allTesters
//   2. a state-grouping list of m_stateGroupLists (the Custom list's mutex
//      is the monitor lock of the custom groupings)
//   3. m_groupsOfType (scratch)
//   4. m_groupRecords, then the shared-variable, sync-point and transactor
//      lists
//   5. m_lookupResult
//   6. a grouping's testers array, then a group record's lock and its
//      testers array, then a computer's array as a tester's computer index
//      reads it (never two testers arrays of one kind at once)
//   7. a tester record's lock
//   8. a tester's status block (held only to copy fields in or out)
// Look-ups hold their locks only while they copy or count; the arrays they
// return are unlocked, and the caller locks the returned array's own mutex
// while it walks it. Records live until FreeMonitorRecords: the run adds
// testers and groups but deletes none while the monitor can see them; a new
// run retires the previous run's records (RetireMonitorRecords), which are
// kept alive out of every container until then.
//
// It is also the host of both schedulers' items (attached at construction).
// The two resource-tick operations of CMonitorHost do nothing here; the
// application overrides them once it has a main window and computers views.

#include "monitor/monitorgroupdata.h"
#include "monitor/monitorhost.h"
#include "monitor/monitormutexarray.h"
#include "monitor/monitormutexlist.h"
#include "monitor/monitorshvardata.h"
#include "monitor/monitorstategroupdata.h"
#include "monitor/monitorsyncptdata.h"
#include "monitor/monitortransactordata.h"
#include "monitor/monitorupdate.h"
#include "monitor/monitoruserdata.h"
#include "monitor/resourceupdate.h"
#include "platform/win/wintypes.h"

#include <QString>
#include <QVector>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CDocTemplate;
class CProfile;

// One state grouping as the profile or a table defines it.
class CHistogramMonitorGroupViewDefinition
{
public:
    CHistogramMonitorGroupViewDefinition() = default;
    CHistogramMonitorGroupViewDefinition(quint32 color, const QString& name, const QVector<int>& states)
        : m_color(color), m_name(name), m_states(states)
    {
    }
    bool operator==(const CHistogramMonitorGroupViewDefinition&) const = default;

    quint32 m_color = 0;
    QString m_name;
    QVector<int> m_states;
};
using CHistogramDefinitions = QVector<CHistogramMonitorGroupViewDefinition>;

// The progress entry of an item of the run's suite tree, and the item.
struct CSuiteProgressEntry {
    qint32 users = 0;       // group items: testers in the group
    quint32 iterations = 0;
    quint32 offset = 0;     // work units done before the item in one iteration of its parent
    quint32 total = 0;      // work units over all iterations; group items: per tester
    double progress = 0;    // group items: 0 to 1
};
struct CSuiteProgressNode {
    QString text;
    int kind = 0; // the suite item kind
    std::unique_ptr<CSuiteProgressEntry> entry;
    std::vector<std::unique_ptr<CSuiteProgressNode>> children;
};

class CMonitorState : public CMonitorHost
{
public:
    // Histogram classes, the index into m_stateGroupLists.
    enum : int { Custom, Gui, Sql, Http, Standard, Iiop, Dcom, StateGroupClassCount };

    // Bits of the monitor view mask.
    enum ViewMaskBit : quint32 {
        ViewTestersFull = 0x1,
        ViewComputers = 0x2,
        ViewSuiteGroups = 0x4,
        ViewScriptAlways = 0x8,
        ViewCustomHistogram = 0x10,
        ViewSharedVariables = 0x20,
        ViewSyncPoints = 0x40,
        ViewSuiteUsersTree = 0x80,
        ViewScriptSingleTester = 0x100,
        ViewSuiteOverallTree = 0x200,
        ViewMonitorBar = 0x400,
        ViewTestersCompact = 0x1000,
        ViewTestersResults = 0x2000,
        ViewTestersSource = 0x4000,
        ViewTestersMessage = 0x8000,
        ViewDcomHistogram = 0x10000,
        ViewIiopHistogram = 0x100000,
        ViewComputerGroups = 0x200000,
        ViewStandardHistogram = 0x1000000,
        ViewGuiHistogram = 0x2000000,
        ViewHttpHistogram = 0x4000000,
        ViewSqlHistogram = 0x8000000,
        ViewSavedPlacements = 0x10000000,
        ViewOptionsPageBit = 0x20000000,
        ViewResourceMonitoring = 0x40000000,
        ViewTransactors = 0x80000000,
    };

    using Testers = CMonitorMutexArray<CMonitorUserData>;
    using Groups = CMonitorMutexList<CMonitorGroupData>;
    using Groupings = CMonitorMutexList<CMonitorStateGroupData>;

    CMonitorState();
    ~CMonitorState() override;

    // Points both schedulers' items at another host (null: none).
    void AttachMonitorHost(CMonitorHost* host);

    // --- Accessors (no locks; single words, safe from any thread) ---
    // Seconds: the monitor rate is never below 2, the resource rate 5 to 15,
    // whether stored or read.
    quint32 GetMonitorUpdateRate() const override;
    void SetMonitorUpdateRate(quint32 seconds);
    quint32 GetResourceUpdateRate() const override;
    void SetResourceUpdateRate(quint32 seconds);
    quint32 GetMonitorViewMask() const override { return m_monitorViewMask; }
    void SetMonitorViewMask(quint32 mask) { m_monitorViewMask = mask; }
    bool SendResourceTickToMainWindow() override { return false; }
    void PostResourceTickToComputerViews() override {}

    qint32 GetRunClock() const { return m_runClock; }
    void SetRunClock(qint32 seconds) { m_runClock = seconds; }
    quint16 GetStartedTesters() const { return m_runCounters[0]; }
    quint16 GetEndedTestersA() const { return m_runCounters[1]; }
    quint16 GetEndedTestersB() const { return m_runCounters[2]; }
    quint16 GetSuspendedTesters() const { return m_runCounters[3]; }
    quint16 GetSuspendedPlusStarted() const { return quint16(GetSuspendedTesters() + GetStartedTesters()); }
    // Started, ended (two counts), suspended: written by the run.
    void SetRunCounters(quint16 started, quint16 endedA, quint16 endedB, quint16 suspended);
    std::array<quint16, 3> GetBreakOutCounts() const;
    void SetBreakOutCounts(const std::array<quint16, 3>& counts);
    quint16 GetSuiteProgressPercent() const { return m_suiteProgressPercent; }
    // Above 100 is stored as 100.
    void SetSuiteProgressPercent(quint16 percent);

    CMonitorMutexList<CMonitorShVarData>& GetSharedVariables() { return m_sharedVariables; }
    CMonitorMutexList<CMonitorSyncPtData>& GetSyncPoints() { return m_syncPoints; }
    CMonitorMutexList<CMonitorTransactorData>& GetTransactors() { return m_transactors; }
    void SetShowUnassigned(bool show) { m_bShowUnassigned = show ? 1 : 0; }
    bool GetShowUnassigned() const { return m_bShowUnassigned != 0; }

    // The key of the monitor window about to be created. A window takes it
    // once, while it initialises: the next key then becomes pending, and the
    // next key "All Users".
    void SetPendingViewKey(const QString& key) { m_pendingViewKey = key; }
    void SetNextViewKey(const QString& key) { m_nextViewKey = key; }
    QString GetMonitorViewKey();

    // Both schedulers tick at once (after new rates were stored).
    void WakeMonitorUpdates();
    // Ends both schedulers' workers. Call before the main window goes.
    void StopMonitorSchedulers();

    // The tester with that id, or null (also for an id beyond the array).
    // Takes no lock once a tester was published, so it may be called while
    // any monitor lock is held.
    CMonitorUserData* GetTesterById(int id) const;
    // The run publishes a tester at the index of its id (under the lock);
    // the application owns it from then on.
    void AddTester(CMonitorUserData* tester);

    // --- Look-ups (locks as the class comment says) ---
    Testers* FindMonitorUsers(const QString& key, int index, Groupings& groupings);
    Testers* GetMonitorUsers(const QString& key, int index, int histogramClass);
    int CountMonitorUsers(const QString& key, int index, int histogramClass);
    // Within the key's testers, the first whose user number is number.
    CMonitorUserData* FindMonitorUser(const QString& key, int userNumber);
    // "All Users": every group record; any other text: the records of that
    // record type ("Suite", "Computer"), in the scratch list.
    Groups* GetMonitorGroups(const QString& recordType);
    // The same with the record type from the string table.
    Groups* GetMonitorGroupsById(UINT stringId);
    CMonitorGroupData* FindMonitorGroup(const QString& name);
    CMonitorStateGroupData* FindStateGrouping(const QString& name, int histogramClass);
    // How many tester copies the state owns for the last look-up (the ones
    // before it were freed when it was made).
    size_t GetLookupCopyCount() const;
    // Copies every tester (non-null slots) under the array's own lock: what
    // a refresh shows, taken without holding the lock while it is drawn.
    static std::vector<CMonitorUserData*> Snapshot(Testers& testers);

    // --- State groupings ---
    static int HistogramClassOf(const QString& className);
    static QString HistogramClassName(int histogramClass);
    Groupings& GetStateGroupList(const QString& className);
    // Builds the class's groupings when its list is empty (class 0 from the
    // profile, else from the tables) and counts the testers into them.
    void LoadStateGroupings(int histogramClass);
    void LoadCustomStateGroupings();
    // The predefined definitions of a class (for class 0: the defaults).
    static CHistogramDefinitions PredefinedStateGroupings(int histogramClass);
    // The custom definitions the profile holds (the defaults when it names
    // none), and the writer that keeps every grouping as it is written.
    CHistogramDefinitions ReadCustomStateGroupings() const;
    bool WriteCustomStateGroupings(const CHistogramDefinitions& definitions);
    // Copies of the custom groupings, made under the monitor lock; the
    // caller owns them.
    std::vector<std::unique_ptr<CMonitorStateGroupData>> CopyStateGroupings();
    // Replaces the custom groupings by these (taking them over). The old
    // ones stay alive, out of every list, until FreeMonitorRecords, so that a
    // testers array a look-up handed out never dangles.
    void ReplaceStateGroupings(std::vector<std::unique_ptr<CMonitorStateGroupData>> groupings);

    // --- Suite progress statistics (key: a suite group name or "All Users") ---
    int PercentUsersAtItem(int level, quint16 scenario, quint16 position, const QString& name);
    int PercentUsersInScenario(int level, quint16 scenario, int ignored, const QString& name);
    int PercentUsersInBlock(int level, quint16 scenario, quint16 position, const QString& name);
    void SumIterationsAt(quint16 position, int level, quint16 scenario, const QString& name, qint64& sum,
                         int& count);
    int AverageIterationAt(quint16 position, int level, quint16 scenario, const QString& name);
    int CountUsersAt(quint16 position, int level, quint16 scenario, const QString& name);
    int PercentUsersUsingScenario(quint16 scenario, const QString& name);
    quint16 CountGuiTesters();
    // The average work units done per tester of a group of the suite tree.
    double ComputeGroupProgress(const QString& groupName, const CSuiteProgressNode& groupItem);
    // Stores every group's progress into its entry and the suite's overall
    // percentage (SetSuiteProgressPercent).
    void UpdateSuiteProgress(CSuiteProgressNode* root);

    // --- Script watch list ---
    void SetWatchedTesters(quint32 count, const quint32* ids);
    std::vector<quint32> GetWatchedTesters() const { return m_watchedTesters; }
    // The first watched tester without a script window gets the window.
    CMonitorUserData* AttachScriptWindow(HWND window);

    // The profile the custom groupings live in; null: the application's.
    void SetMonitorProfile(CProfile* profile) { m_pMonitorProfile = profile; }
    CProfile* GetMonitorProfile() const;

    // Deletes every record the containers own and empties them, without
    // taking their mutexes: at exit, once no other thread can reach them.
    void FreeMonitorRecords();
    // What the records point to without owning (a run's status blocks) is
    // kept alive here until FreeMonitorRecords has deleted the records.
    void KeepUntilRecordsFreed(std::shared_ptr<void> owner);

    // --- A new run in the same session ---
    // Takes every record of the previous run out of every container and the
    // tester index, under the locks in their order: testers, groups and
    // computers, shared variables, sync points, transactors and look-up
    // copies. The state groupings stay, emptied of the old testers and
    // counts. The records are kept alive (not deleted) until
    // FreeMonitorRecords, so that a pointer a window copied stays valid.
    void RetireMonitorRecords();
    // What the run does before it publishes its records: the new-run hook
    // (it closes the previous run's monitor windows), then
    // RetireMonitorRecords. Called on the thread that starts the run, with
    // no monitor lock held.
    void BeginMonitorRun();
    // The hook BeginMonitorRun calls first (empty: none). It must return
    // once the windows are closed, and never wait without limit.
    void SetNewRunHook(std::function<void()> hook);
    // What the run does once its records are published: the run-published
    // hook, on the thread that starts the run, with no monitor lock held. The
    // hook must not wait for the interface thread (post, never send).
    void MonitorRunPublished();
    void SetRunPublishedHook(std::function<void()> hook);
    // What the run does once it has ended and its last figures are stored:
    // the run-ended hook, on the run's thread, no monitor lock held; it must
    // not wait for the interface thread either.
    void MonitorRunEnded();
    void SetRunEndedHook(std::function<void()> hook);
    // Ends the run that feeds these records and waits for its threads (the
    // run feed installs it). FreeMonitorRecords and the destructor call it
    // first, so that no run thread writes into a freed record or calls into
    // a state that is going.
    void SetRunStopper(std::function<void()> stopper);
    // Releases a sync point of the run going on by its name (the run feed
    // installs how); false when nothing was released.
    void SetSyncPointReleaser(std::function<bool(const QString&)> releaser);
    bool ReleaseSyncPoint(const QString& name);
    // Counts the run's testers into every grouping of the list afresh, as
    // they stand now: each grouping's testers, its counts and its members'
    // counts (the histograms' refresh). Takes the all-testers lock, then the
    // list's, then each grouping's testers lock.
    void RecountStateGroupings(Groupings& list);
    // The run's copy of the suite file (set by the run feed as a run starts;
    // empty: none known). Any thread.
    void SetRunSuiteFilePath(const QString& path);
    QString GetRunSuiteFilePath() const;
    // The templates of the per-tester and the state-histogram windows (null
    // while none is registered); the application answers with its own.
    virtual CDocTemplate* GetMonitorUserTemplate() const { return nullptr; }
    virtual CDocTemplate* GetMonitorHistogramTemplate() const { return nullptr; }

    CMonitorUpdate m_monitorUpdate;
    CResourceUpdate m_resourceUpdate;
    std::array<Groupings, StateGroupClassCount> m_stateGroupLists;
    Testers m_allTesters;
    Groups m_groupRecords;
    CMonitorMutexList<CMonitorShVarData> m_sharedVariables;
    CMonitorMutexList<CMonitorSyncPtData> m_syncPoints;
    Groups m_groupsOfType;  // scratch, not owning
    Testers m_lookupResult; // scratch: originals, or copies m_lookupCopies owns
    CMonitorMutexList<CMonitorTransactorData> m_transactors;

    std::atomic<qint32> m_bShowUnassigned = 1;
    QString m_pendingViewKey;
    QString m_nextViewKey;
    std::array<qint32, 2> m_graphCell{};
    quint32 m_graphSeriesColor = 0;
    // Read by the schedulers' worker threads.
    std::atomic<quint32> m_monitorViewMask = 0;
    std::atomic<quint32> m_monitorUpdateRate = 0;
    std::atomic<quint32> m_resourceUpdateRate = 0;
    // Written by the run.
    std::atomic<qint32> m_runClock = 0;
    std::array<std::atomic<quint16>, 4> m_runCounters{};
    std::atomic<quint16> m_suiteProgressPercent = 0;
    std::array<std::atomic<quint16>, 3> m_breakOutCounts{};
    std::vector<quint32> m_watchedTesters;
    // The run's phase as the monitor bar shows it: 0 starting, 1 or 5
    // running (5 also before and after a run), any other cleaning up.
    // Written by the run, read by the interface.
    std::atomic<qint16> m_nRunPhase = 5;
    // The name of the suite the run plays (any thread).
    void SetRunSuiteName(const QString& name)
    {
        std::lock_guard lock(m_runSuiteNameLock);
        m_runSuiteName = name;
    }
    QString GetRunSuiteName() const
    {
        std::lock_guard lock(m_runSuiteNameLock);
        return m_runSuiteName;
    }

private:
    Testers* FillLookupResult(std::vector<CMonitorUserData*> originals,
                              CMonitorStateGroupData::TesterCopies copies);
    void BuildStateGroupings(Groupings& list, const CHistogramDefinitions& definitions);
    void RunHook(std::function<void()> CMonitorState::*hook);
    void StoreHook(std::function<void()> CMonitorState::*hook, std::function<void()> call);
    // The testers of a suite group (name + "*s_grp") or, for "All Users",
    // every tester, copied out under the array's lock.
    std::vector<CMonitorUserData*> TestersOf(const QString& name);

    std::vector<std::unique_ptr<CMonitorUserData>> m_lookupCopies; // under m_lookupResult's lock
    // Every tester AddTester published, by id, read by GetTesterById without
    // a lock (so that a caller holding any monitor lock may use it).
    std::unique_ptr<std::atomic<CMonitorUserData*>[]> m_testerIndex;
    std::atomic<const std::atomic<CMonitorUserData*>*> m_publishedIndex = nullptr;
    // Custom groupings replaced while the run goes on (see ReplaceStateGroupings).
    std::vector<std::unique_ptr<CMonitorStateGroupData>> m_retiredGroupings;
    // Records of earlier runs (RetireMonitorRecords), under m_allTesters'
    // lock; deleted by FreeMonitorRecords.
    std::vector<std::unique_ptr<CMonitorUserData>> m_retiredTesters;
    std::vector<std::unique_ptr<CMonitorGroupData>> m_retiredGroups;
    std::vector<std::unique_ptr<CMonitorShVarData>> m_retiredSharedVariables;
    std::vector<std::unique_ptr<CMonitorSyncPtData>> m_retiredSyncPoints;
    std::vector<std::unique_ptr<CMonitorTransactorData>> m_retiredTransactors;
    std::vector<std::unique_ptr<CMonitorUserData>> m_retiredLookupCopies;
    std::mutex m_hookLock;
    std::function<void()> m_newRunHook;       // under m_hookLock
    std::function<void()> m_runPublishedHook; // under m_hookLock
    std::function<void()> m_runEndedHook;     // under m_hookLock
    std::function<void()> m_runStopper;       // under m_hookLock
    std::mutex m_keptLock;
    std::vector<std::shared_ptr<void>> m_kept; // under m_keptLock
    CProfile* m_pMonitorProfile = nullptr;
    std::function<bool(const QString&)> m_syncPointReleaser; // under m_hookLock
    mutable std::mutex m_runSuiteNameLock;
    QString m_runSuiteName; // under m_runSuiteNameLock
    mutable std::mutex m_runFilesLock;
    QString m_runSuiteFilePath; // under m_runFilesLock
};
