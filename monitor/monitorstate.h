#pragma once
// The run monitor's members of the application object: the two update
// schedulers and the locked containers of the run's records, constructed in
// this order. The application derives from it, so the members keep their
// names (CZandorApp::m_monitorUpdate, ...). Nothing fills the containers in
// this edition.

#include "monitor/monitorgroupdata.h"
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

class CMonitorState
{
public:
    // Histogram classes, the index into m_stateGroupLists.
    enum : int { Custom, Gui, Sql, Http, Standard, Iiop, Dcom, StateGroupClassCount };

    CMonitorState() = default;
    virtual ~CMonitorState();

    // Points both schedulers' items at the application.
    void AttachMonitorHost(CMonitorHost* host);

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
};
