#pragma once
// The run monitor's members of the application object: the two update
// schedulers and the locked containers of the run's records, constructed in
// this order. The application derives from it, so the members keep their
// names (CZandorApp::m_monitorUpdate, ...). Nothing fills the containers in
// this edition.
//
// It also keeps the monitor's view mask and refresh rates and is the host of
// both schedulers' items (attached at construction). The two resource-tick
// operations of CMonitorHost do nothing here; the application overrides them
// once it has a main window and computers views to tell.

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

#include <array>
#include <atomic>

class CMonitorState : public CMonitorHost
{
public:
    // Histogram classes, the index into m_stateGroupLists.
    enum : int { Custom, Gui, Sql, Http, Standard, Iiop, Dcom, StateGroupClassCount };

    CMonitorState();
    ~CMonitorState() override;

    // Points both schedulers' items at another host (null: none).
    void AttachMonitorHost(CMonitorHost* host);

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

    // Both schedulers tick at once (after new rates were stored).
    void WakeMonitorUpdates();

    // Ends both schedulers' workers (they are started only by the run
    // monitor). Call before the main window goes.
    void StopMonitorSchedulers();

    // Deletes every record the containers own and empties them, without
    // taking their mutexes: at exit, once no other thread can reach them.
    void FreeMonitorRecords();

    CMonitorUpdate m_monitorUpdate;
    CResourceUpdate m_resourceUpdate;
    std::array<CMonitorMutexList<CMonitorStateGroupData>, StateGroupClassCount> m_stateGroupLists;
    CMonitorMutexArray<CMonitorUserData> m_allTesters;
    CMonitorMutexList<CMonitorGroupData> m_groupRecords;
    CMonitorMutexList<CMonitorShVarData> m_sharedVariables;
    CMonitorMutexList<CMonitorSyncPtData> m_syncPoints;
    CMonitorMutexList<CMonitorGroupData> m_groupsOfType; // scratch, not owning
    CMonitorMutexArray<CMonitorUserData> m_lookupResult;  // scratch
    CMonitorMutexList<CMonitorTransactorData> m_transactors;

    // Read by the schedulers' worker threads.
    std::atomic<quint32> m_monitorViewMask = 0;
    std::atomic<quint32> m_monitorUpdateRate = 0;
    std::atomic<quint32> m_resourceUpdateRate = 0;
};
