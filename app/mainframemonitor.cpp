// The main frame's part of the run monitor: the Monitor menu and its
// commands, the opening step and tile countdown of a run's windows, the
// monitor bar toggle and the other monitor messages.
#include "app/mainframe.h"

#include "app/zandorapp.h"
#include "monitor/monitordialogs.h"
#include "monitor/monitoruserview.h"
#include "monitor/monitoruserstatus.h"
#include "platform/win/doctemplate.h"
#include "platform/win/document.h"
#include "platform/win/cmdui.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/menu.h"
#include "platform/win/stringtable.h"
#include "platform/win/toolbar.h"
#include "platform/win/view.h"
#include "platform/win/winapi.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QToolBar>

#include <algorithm>

namespace {

// ArrangeMonitorIcons sends this message to the frame after a docked bar appears or goes, because
// that changes the room left for the child windows. A floating bar takes no such room, so the
// callers skip it then.
constexpr UINT WM_MDIICONARRANGE = 0x0228;
constexpr UINT ID_VIEW_RUN = 32984;
constexpr UINT ID_VIEW_REPORT_BAR = 32988;
constexpr UINT ID_VIEW_RESET = 35442;
// Besides being a command, this id works as a marker: whether the View menu has it decides if
// AddMonitorMenus puts a separator before Reset and if RemoveMonitorMenus takes one away. Both
// tests must stay the same.
constexpr UINT ID_VIEW_REFRESH = 32811;
constexpr UINT ID_MONITOR_UPDATE = 32980;
constexpr UINT ID_TESTERS_SCRIPT = 32945;
// The testers window's "script" state: an exited tester has no script to follow.
constexpr int kStateExited = 16;
constexpr quint32 kNoScriptFlags = 0x1000;

// The key (string id) of each Monitor menu command.
constexpr UINT kUserKeys[] = {2080, 2081, 2082, 2083, 2084}; // 32909..32913
// The opening step and the menu commands pass the same key for the same kind of window, so a new
// kind needs its key in both places.
constexpr UINT kKeyStandard = 2085, kKeyGui = 2086, kKeySql = 2087, kKeyHttp = 2088, kKeyIiop = 2089,
               kKeyDcom = 2090, kKeyCustom = 2091, kKeySuite = 2092, kKeyComputer = 2093;

// These titles are both the text shown and the search key for PopupIndex, which compares the whole
// string, ampersand included. A menu resource that moves the mnemonic would no longer be found.
QString MonitorTitle() { return QStringLiteral("&Monitor"); }
QString ZoomTitle() { return QStringLiteral("&Zoom"); }
QString ToolsTitle() { return QStringLiteral("&Tools"); }

// The index of the first top-level popup titled title; -1 when none.
int PopupIndex(QMenu* menu, const QString& title)
{
    const QList<QAction*> items = menu->actions();
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->menu() && items[i]->text() == title)
            return i;
    return -1;
}

// The index of the top-level item with command id; -1 when none.
int CommandIndex(QMenu* menu, UINT nID)
{
    // Popups and separators are passed over before an id is read, so only plain items can match.
    const QList<QAction*> items = menu->actions();
    for (int i = 0; i < items.size(); ++i)
        if (!items[i]->menu() && !items[i]->isSeparator() && CMenu::CommandIdOf(items[i]) == nID)
            return i;
    return -1;
}

// The first popup of a menu resource, taken out of it (the caller inserts
// it somewhere that owns it); null when the resource is missing.
QMenu* TakeFirstPopup(CMenu& loaded, UINT nResource)
{
    if (!loaded.LoadMenu(nResource))
        return nullptr;
    for (QAction* a : loaded.GetQMenu()->actions())
        if (QMenu* popup = a->menu()) {
            // The action leaves the loaded menu before the popup is handed out, so that only one
            // menu shows it. Changing the menu inside the loop does no harm: actions() returned a
            // copy of the list, and the function returns at once.
            loaded.GetQMenu()->removeAction(a);
            return popup;
        }
    return nullptr;
}

// Removes a top-level popup and destroys it.
void DestroyPopupAt(QMenu* menu, int index)
{
    // The index must be valid, since at() does not tolerate -1; callers test the result of
    // PopupIndex first. Destruction is put off with deleteLater, so a handler of this popup that
    // is still running can finish.
    QAction* item = menu->actions().at(index);
    QMenu* popup = item->menu();
    menu->removeAction(item);
    if (popup)
        popup->deleteLater();
}

// A bar without a widget, or whose widget is not a QToolBar, counts as docked. Callers that care
// whether the bar exists test GetWidget themselves.
bool IsFloating(const CWnd& bar)
{
    auto* toolbar = qobject_cast<QToolBar*>(bar.GetWidget());
    return toolbar && toolbar->isFloating();
}

// The run's testers that exist, counted under the array's lock.
int CountTesters(CZandorApp& app)
{
    // Slots of the array can be null, so its size is no tester count: with five slots of which two
    // are empty the answer is 3. The lock is held until the function returns.
    auto lock = app.m_allTesters.Lock();
    int n = 0;
    for (int i = 0; i < app.m_allTesters.GetSize(); ++i)
        if (app.m_allTesters.GetAt(i))
            ++n;
    return n;
}

// Decides whether Monitor's test script command is enabled. It walks a snapshot of the testers
// instead of the live array and stops at the first one that qualifies.
bool HasScriptCandidate(CZandorApp& app)
{
    for (CMonitorUserData* tester : CMonitorState::Snapshot(app.m_allTesters)) {
        const auto status = tester->ReadStatus();
        if (!(status.flags & kNoScriptFlags) && status.StateCode() != kStateExited)
            return true;
    }
    return false;
}

} // namespace

// --- Monitoring flag and menus ---


void CMainFrame::SetMonitoring(BOOL bMonitoring)
{
    // The flag is stored as exactly 0 or 1, and both flags are set before the menus are updated,
    // because UpdateMonitorMenus reads the monitoring flag to choose between adding and removing.
    m_nMonitorState = bMonitoring ? 1 : 0;
    m_nSuiteRunning = m_nMonitorState;
    UpdateMonitorMenus();
}

// Can be called any number of times: adding skips what is already there and removing skips what is
// not. OnUpdateFrameMenu relies on this, as it comes here on each change of menu.
void CMainFrame::UpdateMonitorMenus()
{
    if (IsMonitoring())
        AddMonitorMenus();
    else
        RemoveMonitorMenus();
}

void CMainFrame::OnUpdateFrameMenu(CMDIChildWnd* pActive)
{
    // The base class goes first, so the monitor items are put on, or taken off, the menu that is
    // shown after the switch.
    CMDIFrameWnd::OnUpdateFrameMenu(pActive);
    UpdateMonitorMenus();
}

// Alt+F5 counts as the monitor's only while it maps to the update command. Turning it off
// therefore leaves another command's Alt+F5 alone, while turning it on replaces such an entry. The
// accelerators are rebuilt only when something changed.
void CMainFrame::SetMonitorAccelerator(bool bOn)
{
    const QKeySequence keys(QStringLiteral("Alt+F5"));
    const auto it = m_accelerators.find(keys);
    const bool has = it != m_accelerators.end() && it->second == ID_MONITOR_UPDATE;
    if (bOn == has)
        return;
    if (bOn)
        m_accelerators[keys] = ID_MONITOR_UPDATE;
    else
        m_accelerators.erase(it);
    OnUpdateAccelerators();
}

void CMainFrame::AddMonitorMenus()
{
    // Without a menu shown for the active window the default menu is used; RemoveMonitorMenus
    // makes the same choice.
    CMenu* bar = m_pMenuShown ? m_pMenuShown : &m_menuDefault;
    QMenu* menu = bar->GetQMenu();
    if (!menu)
        return;
    // "&Monitor" at the place of "&Tools", unless one stands before it.
    const int tools = PopupIndex(menu, ToolsTitle());
    const int monitor = PopupIndex(menu, MonitorTitle());
    if (monitor < 0 || (tools >= 0 && monitor > tools)) {
        CMenu loaded;
        if (QMenu* popup = TakeFirstPopup(loaded, IDR_MONITOR_MENU)) {
            // Inserting at the index of Tools pushes Tools one place on. With File, View, Tools,
            // Help, Tools is at 2, so Monitor takes 2 and Tools becomes 3; the next call finds 2
            // before 3 and adds nothing. Without Tools, position -1 appends the popup at the end.
            bar->InsertMenu(tools >= 0 ? UINT(tools) : UINT(-1), MF_BYPOSITION | MF_POPUP,
                            reinterpret_cast<UINT_PTR>(popup), MonitorTitle());
            DrawMenuBar();
        }
    }
    // View: Reset, and the Zoom popup before it.
    const int viewIndex = PopupIndex(menu, AfxLoadString(708));
    if (viewIndex >= 0) {
        CMenu view;
        view.Attach(menu->actions().at(viewIndex)->menu());
        QMenu* viewMenu = view.GetQMenu();
        if (CommandIndex(viewMenu, ID_VIEW_RESET) < 0) {
            // Only a View menu without Refresh gets a separator in front of Reset.
            if (CommandIndex(viewMenu, ID_VIEW_REFRESH) < 0)
                view.AppendMenu(MF_SEPARATOR);
            view.AppendMenu(MF_STRING, ID_VIEW_RESET, QStringLiteral("R&eset"));
            DrawMenuBar();
        }
        // The positions are looked up after the appends above, which may just have created Reset.
        // Inserting Zoom at the index of Reset puts it directly before Reset: with four items and
        // no Refresh, the separator becomes 4, Reset 5, then Zoom takes 5 and Reset moves to 6.
        const int reset = CommandIndex(viewMenu, ID_VIEW_RESET);
        const int zoom = PopupIndex(viewMenu, ZoomTitle());
        if (zoom < 0 || zoom > reset) {
            CMenu loaded;
            if (QMenu* popup = TakeFirstPopup(loaded, IDR_ZOOM_MENU)) {
                view.InsertMenu(UINT(reset), MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(popup), ZoomTitle());
                DrawMenuBar();
            }
        }
    }
    SetMonitorAccelerator(true);
}

void CMainFrame::RemoveMonitorMenus()
{
    // The key goes before the menu is looked at, so it is removed even when there is no menu to
    // clean up.
    SetMonitorAccelerator(false);
    CMenu* bar = m_pMenuShown ? m_pMenuShown : &m_menuDefault;
    QMenu* menu = bar->GetQMenu();
    if (!menu)
        return;
    const int viewIndex = PopupIndex(menu, AfxLoadString(708));
    if (viewIndex >= 0) {
        QMenu* viewMenu = menu->actions().at(viewIndex)->menu();
        const int zoom = PopupIndex(viewMenu, ZoomTitle());
        // Only what the monitor added goes: the separator before Zoom, Zoom
        // and Reset; a View menu that never had them keeps every item.
        if (zoom >= 0) {
            // The separator stands directly before Zoom, and is removed only under the condition
            // that made AddMonitorMenus add it. Testing zoom > 0 keeps the index zoom - 1 from
            // falling below zero.
            if (CommandIndex(viewMenu, ID_VIEW_REFRESH) < 0 && zoom > 0 &&
                viewMenu->actions().at(zoom - 1)->isSeparator()) {
                QAction* separator = viewMenu->actions().at(zoom - 1);
                viewMenu->removeAction(separator);
                separator->deleteLater();
                DrawMenuBar();
            }
            // Zoom is looked up again because removing the separator moved it: in a menu with the
            // separator at 4, Zoom at 5 and Reset at 6, Zoom is now at 4. Once it is gone Reset is
            // at 4 too, so that index is also fetched afresh.
            DestroyPopupAt(viewMenu, PopupIndex(viewMenu, ZoomTitle()));
            DrawMenuBar();
            const int reset = CommandIndex(viewMenu, ID_VIEW_RESET);
            if (reset >= 0) {
                CMenu view;
                view.Attach(viewMenu);
                view.DeleteMenu(UINT(reset), MF_BYPOSITION);
                DrawMenuBar();
            }
        }
    }
    const int monitor = PopupIndex(menu, MonitorTitle());
    if (monitor >= 0) {
        DestroyPopupAt(menu, monitor);
        DrawMenuBar();
    }
}

// --- Unplaced and counted windows ---

void CMainFrame::AddUnplacedMonitorWindow(CWnd* pFrame)
{
    // A frame without a window has no handle to keep. The list holds handles, not pointers, so an
    // entry does not keep its window alive.
    if (!pFrame || !pFrame->GetSafeHwnd())
        return;
    const HWND h = pFrame->GetSafeHwnd();
    if (std::find(m_monitorWindows.begin(), m_monitorWindows.end(), h) == m_monitorWindows.end())
        m_monitorWindows.push_back(h);
}

// Adds one window to the countdown. The counter goes up even when no frame is known, so it can be
// higher than the length of the handle list: three windows opened, one without a frame, give a
// counter of 3 and a list of 2.
void CMainFrame::CountMonitorWindow(CFrameWnd* pFrame)
{
    ++m_nMonitorCommandWords[WindowsToTile];
    if (!pFrame || !pFrame->GetWidget())
        return;
    const HWND h = pFrame->GetSafeHwnd();
    m_countedMonitorWindows.push_back(h);
    // A window that goes before it said it initialised counts down then:
    // posted, so that it is counted once whichever message comes first.
    if (!m_pCountedWatch)
        m_pCountedWatch = std::make_unique<QObject>();
    // The handler captures the handle by value because the frame can no longer be asked for it
    // during its destruction. With the watch object as context, the connection ends when that
    // object goes, so the handler cannot run on a deleted main frame.
    QObject::connect(pFrame->GetWidget(), &QObject::destroyed, m_pCountedWatch.get(), [this, h] {
        if (std::find(m_countedMonitorWindows.begin(), m_countedMonitorWindows.end(), h) !=
            m_countedMonitorWindows.end())
            ::PostMessage(GetSafeHwnd(), WM_USER + 17, reinterpret_cast<WPARAM>(h), 0);
    });
}

// Uses the same message as a window that has initialised, with the frame's handle in wParam. If
// the destroyed signal posts it too, the second message finds the handle no longer in the list and
// is dropped.
void CMainFrame::OnMonitorWindowGone(CWnd* pFrame)
{
    const HWND h = pFrame ? pFrame->GetSafeHwnd() : nullptr;
    if (h && std::find(m_countedMonitorWindows.begin(), m_countedMonitorWindows.end(), h) !=
                 m_countedMonitorWindows.end())
        ::PostMessage(GetSafeHwnd(), WM_USER + 17, reinterpret_cast<WPARAM>(h), 0);
}

// Turns the sender of a countdown message into the counted frame, whether the frame or a view
// inside it is named. Null means the window was not counted, or has counted down already. The
// direct comparison comes first because a destroyed frame's handle may no longer lead to a window
// object.
HWND CMainFrame::CountedFrameOf(HWND hWnd) const
{
    auto counted = [this](HWND h) {
        return std::find(m_countedMonitorWindows.begin(), m_countedMonitorWindows.end(), h) !=
               m_countedMonitorWindows.end();
    };
    if (counted(hWnd))
        return hWnd;
    // A view names itself: its frame is the counted window.
    if (CWnd* wnd = CWnd::FromHandle(hWnd))
        if (CFrameWnd* frame = wnd->GetParentFrame())
            if (counted(frame->GetSafeHwnd()))
                return frame->GetSafeHwnd();
    return nullptr;
}

// --- Opening step and tile countdown ---

void CMainFrame::ArrangeMonitorIcons() { SendMessage(WM_MDIICONARRANGE); }

// Does nothing until the bar has been created. The bar is prepared for the run before the run's
// figures are put in.
void CMainFrame::RefreshMonitorBar()
{
    if (!m_wndMonitorBar.GetWidget())
        return;
    m_wndMonitorBar.PrepareForRun();
    m_wndMonitorBar.UpdateFromRun();
}

// The opening step of a monitored run: it arranges the bars, opens the windows chosen in the view
// mask and counts them. Tiling and the start of the update schedulers wait until each counted
// window has reported or gone, which OnTileMonitorViews tracks.
LRESULT CMainFrame::OnOpenMonitorViews(WPARAM, LPARAM)
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app)
        return 0;
    const quint32 mask = app->GetMonitorViewMask();
    // 1. The monitor bar.
    RefreshMonitorBar();
    if (mask & CMonitorState::ViewMonitorBar) {
        m_nRunProgressPanelMode = 1;
        m_wndMonitorBar.FitPanelFont(1);
        if (m_wndMonitorBar.GetWidget())
            ShowControlBar(&m_wndMonitorBar, TRUE, FALSE);
    } else if (m_wndMonitorBar.GetWidget()) {
        ShowControlBar(&m_wndMonitorBar, FALSE, FALSE);
    }
    // 2. The report bar goes for the run.
    if (IsBarVisible(&m_wndReportBar)) {
        // Records that the report bar was visible before this step hid it; the memory is left as
        // it was when the bar was already hidden.
        m_nReportBarMemory = 1;
        ShowControlBar(&m_wndReportBar, FALSE, FALSE);
        if (!IsFloating(m_wndReportBar))
            ArrangeMonitorIcons();
    }
    if (m_pMenuShown)
        m_pMenuShown->CheckMenuItem(ID_VIEW_REPORT_BAR, MF_UNCHECKED);
    // 3.
    if (m_wndMonitorBar.GetWidget() && !IsFloating(m_wndMonitorBar))
        ArrangeMonitorIcons();
    // 4. The "Run" toolbar is shown.
    if (CToolBar* run = GetToolBar(ID_BAR_RUN); run && run->GetWidget()) {
        // The memory tells what this step found: 1 when the toolbar was already visible, 0 when
        // the step itself had to show it.
        if (IsBarVisible(run)) {
            m_nRunToolbarMemory = 1;
        } else {
            ShowControlBar(run, TRUE, FALSE);
            m_nRunToolbarMemory = 0;
            if (m_pMenuShown)
                m_pMenuShown->CheckMenuItem(ID_VIEW_RUN, MF_CHECKED);
        }
    }
    // 5.
    m_nMonitorCommandWords[WindowsToTile] = 0;
    m_monitorWindows.clear();
    m_countedMonitorWindows.clear();
    // 6. The windows of the mask, each counted when it opened.
    auto count = [&](BOOL opened) {
        // The frame is asked for directly after each opening, before the next one replaces it as
        // the last opened. A window that did not open is not counted, because nothing would ever
        // count it down.
        if (opened)
            CountMonitorWindow(app->GetLastOpenedMonitorFrame());
    };
    // The table's order is the opening order, which differs from the key order: full, compact,
    // message, source, results use keys 2080, 2081, 2084, 2083, 2082.
    const std::pair<quint32, UINT> testers[] = {
        {CMonitorState::ViewTestersFull, kUserKeys[0]},    {CMonitorState::ViewTestersCompact, kUserKeys[1]},
        {CMonitorState::ViewTestersMessage, kUserKeys[4]}, {CMonitorState::ViewTestersSource, kUserKeys[3]},
        {CMonitorState::ViewTestersResults, kUserKeys[2]},
    };
    for (const auto& [bit, key] : testers)
        if (mask & bit)
            count(app->OpenUserWindowById(key, TRUE));
    const std::pair<quint32, UINT> histograms[] = {
        {CMonitorState::ViewCustomHistogram, kKeyCustom}, {CMonitorState::ViewStandardHistogram, kKeyStandard},
        {CMonitorState::ViewGuiHistogram, kKeyGui},       {CMonitorState::ViewSqlHistogram, kKeySql},
        {CMonitorState::ViewHttpHistogram, kKeyHttp},     {CMonitorState::ViewIiopHistogram, kKeyIiop},
        {CMonitorState::ViewDcomHistogram, kKeyDcom},
    };
    for (const auto& [bit, key] : histograms)
        if (mask & bit)
            count(app->OpenHistogramWindowById(key));
    if (mask & CMonitorState::ViewSuiteGroups)
        count(app->OpenGroupWindowById(kKeySuite, TRUE));
    if (mask & CMonitorState::ViewComputerGroups)
        count(app->OpenGroupWindowById(kKeyComputer, TRUE));
    if (mask & CMonitorState::ViewComputers)
        count(app->OpenComputerWindow(TRUE));
    if (mask & CMonitorState::ViewSharedVariables)
        count(app->OpenSharedVariablesWindow(TRUE));
    if (mask & CMonitorState::ViewSyncPoints)
        count(app->OpenSyncPointsWindow(TRUE));
    if (mask & CMonitorState::ViewTransactors)
        count(app->OpenTransactorView(TRUE));
    if (mask & CMonitorState::ViewSuiteUsersTree)
        count(app->OpenSuiteUsersWindow());
    if (mask & CMonitorState::ViewSuiteOverallTree)
        count(app->OpenSuiteOverallWindow());
    // 7. The test script window.
    if (mask & (CMonitorState::ViewScriptSingleTester | CMonitorState::ViewScriptAlways)) {
        // With one tester, either bit opens the script window; with five, only ViewScriptAlways
        // does.
        const int n = app->CountMonitorUsers(QStringLiteral("All Users"), -1, 0);
        if (((mask & CMonitorState::ViewScriptSingleTester) && n == 1) || (mask & CMonitorState::ViewScriptAlways)) {
            // Only a number is handed over here, without ids. The lower bound of 0 matters because
            // a negative count would turn into a huge unsigned value.
            app->SetWatchedTesters(quint32(std::max(n, 0)), nullptr);
            count(app->OpenScriptWindow());
        }
    }
    // 8. Nothing to wait for.
    if (GetWindowsToTile() == 0)
        FinishMonitorCountdown();
    return 0;
}

// Handles one countdown message. With windows A and B counted, A's message lowers the counter to
// 1; if A then closes, its second message is ignored; B's message brings 0 and finishes. An
// unknown sender changes nothing.
LRESULT CMainFrame::OnTileMonitorViews(WPARAM wParam, LPARAM)
{
    // Messages that arrive after the countdown ended are dropped, so the counter cannot go below
    // zero and the finishing step does not run twice for one opening.
    if (GetWindowsToTile() <= 0)
        return 0;
    if (const HWND sender = reinterpret_cast<HWND>(wParam)) {
        // A window counts down once: by its first message, or when it goes.
        const HWND counted = CountedFrameOf(sender);
        if (!counted)
            return 0;
        m_countedMonitorWindows.erase(
            std::find(m_countedMonitorWindows.begin(), m_countedMonitorWindows.end(), counted));
    } else if (!m_countedMonitorWindows.empty()) {
        // A message without a sender stands for one window, though not a particular one: the
        // oldest entry is dropped so that the list shrinks along with the counter.
        m_countedMonitorWindows.erase(m_countedMonitorWindows.begin());
    }
    if (--m_nMonitorCommandWords[WindowsToTile] > 0)
        return 0;
    FinishMonitorCountdown();
    return 0;
}

// Ends the opening step, either from the last countdown message or directly when nothing opened.
// Clearing the counter also lets IsMonitorActive answer true, which enables the window commands of
// the Monitor menu.
void CMainFrame::FinishMonitorCountdown()
{
    m_nMonitorCommandWords[WindowsToTile] = 0;
    m_countedMonitorWindows.clear();
    // Tiling needs at least two windows without a saved placement; a single one stays where it
    // opened.
    if (m_monitorWindows.size() > 1) {
        MDITile(TRUE);
        m_monitorWindows.clear();
    }
    ArrangeMonitorIcons();
    // A run that ended while its windows opened keeps its schedulers paused.
    if (CZandorApp* app = AfxGetZandorApp(); app && IsMonitoring()) {
        app->m_monitorUpdate.Start();
        app->m_resourceUpdate.Start();
    }
    PostMessage(WM_USER + 31, 10, 0);
}

// --- Other monitor messages ---

LRESULT CMainFrame::OnRestartComputerViews(WPARAM, LPARAM)
{
    if (!IsMonitoring())
        return 0;
    // A stop request from before the restart must not carry over: while it is set,
    // OnUpdateMonitorStopRequested keeps its command gray.
    SetStopRequested(FALSE);
    if (m_wndMonitorBar.GetWidget()) {
        m_nRunProgressPanelMode = 2;
        m_wndMonitorBar.FitPanelFont(2);
    }
    if (CZandorApp* app = AfxGetZandorApp()) {
        // The computer windows are closed before one is opened again, so the new window does not
        // join those from before the restart.
        app->CloseComputerWindows();
        app->OpenComputerWindow(TRUE);
    }
    return 0;
}

LRESULT CMainFrame::OnCloseMonitorViews(WPARAM, LPARAM)
{
    if (IsMonitoring())
        if (CZandorApp* app = AfxGetZandorApp())
            app->CloseMonitorWindows(3);
    return 0;
}

LRESULT CMainFrame::OnUpdateSuiteProgressMessage(WPARAM, LPARAM)
{
    CZandorApp* app = AfxGetZandorApp();
    // The progress entries are brought up to date before the bar is refreshed. Without entries the
    // bar is still refreshed.
    if (app && m_pRunSuiteProgress)
        app->UpdateSuiteProgress(m_pRunSuiteProgress);
    m_wndMonitorBar.UpdateFromRun();
    return 0;
}

// Reaches the views through the monitor's document templates and their documents. The message is
// posted, so this returns before the views have handled it, and a slow view does not hold up the
// caller.
void CMainFrame::RefreshMonitorViews()
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app)
        return;
    for (CDocTemplate* t : app->MonitorTemplates())
        for (CDocument* doc : t->GetDocuments())
            for (CView* view : doc->GetViews())
                ::PostMessage(view->GetSafeHwnd(), WM_USER + 19, 0, 0);
    m_wndMonitorBar.UpdateFromRun();
}

// Takes ownership of pOwned, so the sender must not delete the menu it passed. QMenu::popup
// returns while the menu is still open; the menu must therefore live on in m_pTrackedMenu, not end
// with this call.
void CMainFrame::TrackMonitorMenu(QMenu* pPopup, CMenu* pOwned, LPARAM lParam)
{
    // The previous menu goes; this one is kept until the next.
    if (m_pTrackedMenu.get() != pOwned)
        m_pTrackedMenu.reset(pOwned);
    if (!pPopup)
        return;
    CMenu::HookPopup(pPopup);
    if (pOwned)
        pOwned->SetOwner(GetSafeHwnd());
    const QPoint at(int(LOWORD(lParam)), int(HIWORD(lParam)));
    pPopup->popup(at);
}

LRESULT CMainFrame::OnTrackSubMenu(WPARAM wParam, LPARAM lParam)
{
    auto* menu = reinterpret_cast<CMenu*>(wParam);
    // Stays null unless an item with a popup is found, as each pass overwrites it. The menu is
    // handed on even then, so it is still owned and freed, and nothing is shown.
    QMenu* popup = nullptr;
    if (menu && menu->GetQMenu())
        for (QAction* a : menu->GetQMenu()->actions())
            if ((popup = a->menu()))
                break;
    TrackMonitorMenu(popup, menu, lParam);
    return 0;
}

LRESULT CMainFrame::OnTrackMenu(WPARAM wParam, LPARAM lParam)
{
    auto* menu = reinterpret_cast<CMenu*>(wParam);
    TrackMonitorMenu(menu ? menu->GetQMenu() : nullptr, menu, lParam);
    return 0;
}

// --- Monitor bar ---

void CMainFrame::ToggleProgressBar()
{
    QWidget* bar = m_wndMonitorBar.GetWidget();
    if (!bar)
        return;
    // The check is set here as well as in the update rule, so the item is right immediately after
    // the command and does not wait for the next update.
    CMenu* menu = m_pMenuShown ? m_pMenuShown : &m_menuDefault;
    // The item's check follows the bar (its update rule); a checkable item
    // has already flipped its own check by the time the command comes.
    if (IsBarVisible(&m_wndMonitorBar)) {
        ShowControlBar(&m_wndMonitorBar, FALSE, FALSE);
        menu->CheckMenuItem(35444, MF_UNCHECKED);
    } else {
        ShowControlBar(&m_wndMonitorBar, TRUE, FALSE);
        // The bar is filled from the run when it is shown, so it does not open with old figures.
        RefreshMonitorBar();
        menu->CheckMenuItem(35444, MF_CHECKED);
        if (IsFloating(m_wndMonitorBar))
            bar->window()->raise();
    }
    if (!IsFloating(m_wndMonitorBar))
        ArrangeMonitorIcons();
}

// Outside a monitored run the item is gray and unchecked, even if the bar happens to be visible.
void CMainFrame::OnUpdateProgressBar(CCmdUI* pCmdUI)
{
    if (!IsMonitoring()) {
        pCmdUI->Enable(FALSE);
        pCmdUI->SetCheck(0);
        return;
    }
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(IsBarVisible(&m_wndMonitorBar) ? 1 : 0);
}

// --- Monitor menu commands ---

void CMainFrame::OnMonitorUser(UINT nID)
{
    // The command id serves directly as an index, so only 32909 to 32913 may be routed here: 32911
    // gives index 2 and key 2082. Any id outside that range would read past the table.
    if (CZandorApp* app = AfxGetZandorApp())
        app->OpenUserWindowById(kUserKeys[nID - 32909], TRUE);
}

void CMainFrame::OnMonitorHistogram(UINT nID)
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app)
        return;
    switch (nID) {
    case 32914: app->OpenHistogramWindowById(kKeyStandard); break;
    case 32915: app->OpenHistogramWindowById(kKeyGui); break;
    case 32916: app->OpenHistogramWindowById(kKeySql); break;
    case 32917: app->OpenHistogramWindowById(kKeyHttp); break;
    case 32924: app->OpenHistogramWindowById(kKeyIiop); break;
    case 22926: app->OpenHistogramWindowById(kKeyDcom); break;
    case 32918: app->OpenHistogramWindowById(kKeyCustom); break;
    default: break;
    }
}

// Only 32861 selects the suite groups; each other id routed here opens the computer groups.
void CMainFrame::OnMonitorGroups(UINT nID)
{
    if (CZandorApp* app = AfxGetZandorApp())
        app->OpenGroupWindowById(nID == 32861 ? kKeySuite : kKeyComputer, TRUE);
}

void CMainFrame::OnMonitorComputers()
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app)
        return;
    // With the computer graph open the command toggles the graph; otherwise it opens the computer
    // window.
    if (app->IsComputerGraphOpen())
        app->ToggleComputerGraph(-1, -1);
    else
        app->OpenComputerWindow(TRUE);
}

void CMainFrame::OnMonitorSyncPoints()
{
    if (CZandorApp* app = AfxGetZandorApp())
        app->OpenSyncPointsWindow(TRUE);
}

void CMainFrame::OnMonitorSharedVariables()
{
    if (CZandorApp* app = AfxGetZandorApp())
        app->OpenSharedVariablesWindow(TRUE);
}

void CMainFrame::OnMonitorSuiteOverall()
{
    if (CZandorApp* app = AfxGetZandorApp())
        app->OpenSuiteOverallWindow();
}

void CMainFrame::OnMonitorSuiteUsers()
{
    if (CZandorApp* app = AfxGetZandorApp())
        app->OpenSuiteUsersWindow();
}

void CMainFrame::OnMonitorTransactors()
{
    if (CZandorApp* app = AfxGetZandorApp())
        app->OpenTransactorView(TRUE);
}

void CMainFrame::OnMonitorUpdate()
{
    if (CZandorApp* app = AfxGetZandorApp())
        app->WakeMonitorUpdates();
}

// Chooses which testers' scripts to follow. With more than one tester, the selection in an active
// testers window comes first and the dialog second; with exactly one there is nothing to ask.
void CMainFrame::OnMonitorTestScript()
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app)
        return;
    if (app->CountMonitorUsers(QStringLiteral("All Users"), -1, 0) > 1) {
        // A testers window with rows selected opens their scripts itself.
        if (CMDIChildWnd* child = MDIGetActive())
            if (CView* view = child->GetActiveView())
                if (auto* testers = dynamic_cast<CMonitorUserView*>(view); testers && !testers->GetSelectedRows().empty()) {
                    // The command is sent, not posted, so the view has dealt with its selection
                    // before this returns. The dialog is then skipped.
                    view->SendMessage(WM_COMMAND, ID_TESTERS_SCRIPT, 0);
                    return;
                }
        CMonitorScriptDlg dlg(this, app);
        if (dlg.DoModal() != IDOK)
            return;
        // The status is read after the dialog closes, so a tester that exited while it was open is
        // left out.
        std::vector<quint32> ids;
        for (CMonitorUserData* tester : dlg.GetChosenTesters()) {
            const auto status = tester->ReadStatus();
            if (status.flags == kNoScriptFlags || status.StateCode() == kStateExited)
                continue;
            ids.push_back(tester->GetId());
        }
        // The watch list is set once for all chosen testers before the windows open, then one
        // window is opened per id. Three chosen testers of which one has exited give two ids and
        // two windows.
        app->SetWatchedTesters(quint32(ids.size()), ids.data());
        for (size_t i = 0; i < ids.size(); ++i)
            app->OpenScriptWindow();
        return;
    }
    std::vector<CMonitorUserData*> testers = CMonitorState::Snapshot(app->m_allTesters);
    // Covers a run without testers: front() on an empty list would be undefined.
    if (testers.empty())
        return;
    const auto status = testers.front()->ReadStatus();
    if (status.flags != kNoScriptFlags && status.StateCode() != kStateExited) {
        // One id is handed, so the watch list holds one entry.
        const quint32 id = testers.front()->GetId();
        app->SetWatchedTesters(1, &id);
        app->OpenScriptWindow();
    }
}

// --- Update rules ---

void CMainFrame::OnUpdateMonitorActive(CCmdUI* pCmdUI) { pCmdUI->Enable(IsMonitorActive()); }

namespace {
// Records of a kind exist (counted under the list's lock).
template <typename List> bool HasRecords(List& list)
{
    // The count is compared before the lock is released, since the local lock lives until after
    // the return value is made.
    auto lock = list.Lock();
    return list.GetCount() > 0;
}
} // namespace

void CMainFrame::OnUpdateMonitorSyncPoints(CCmdUI* pCmdUI)
{
    CZandorApp* app = AfxGetZandorApp();
    // IsMonitorActive is false while windows are still being counted, so the command stays gray
    // until the opening step has finished. The list is locked only when the earlier tests passed.
    // The shared variables and transactors rules work the same way.
    pCmdUI->Enable(app && IsMonitorActive() && HasRecords(app->m_syncPoints));
}

void CMainFrame::OnUpdateMonitorSharedVariables(CCmdUI* pCmdUI)
{
    CZandorApp* app = AfxGetZandorApp();
    pCmdUI->Enable(app && IsMonitorActive() && HasRecords(app->m_sharedVariables));
}

void CMainFrame::OnUpdateMonitorTransactors(CCmdUI* pCmdUI)
{
    CZandorApp* app = AfxGetZandorApp();
    pCmdUI->Enable(app && IsMonitorActive() && HasRecords(app->m_transactors));
}

void CMainFrame::OnUpdateMonitorTestScript(CCmdUI* pCmdUI)
{
    CZandorApp* app = AfxGetZandorApp();
    pCmdUI->Enable(app && IsMonitorActive() && HasScriptCandidate(*app));
}

// Suspend needs a started tester, at least one tester that is not a GUI tester, and one that has
// not ended. With 10 testers of which 3 are GUI testers and 4 + 2 have ended it is enabled; with
// all 10 ended, or all 10 GUI testers, it is gray.
void CMainFrame::OnUpdateMonitorSuspend(CCmdUI* pCmdUI)
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app || !IsMonitoring() || IsRunControlBusy() || app->GetStartedTesters() == 0) {
        pCmdUI->Enable(FALSE);
        return;
    }
    const int all = CountTesters(*app);
    const int ended = app->GetEndedTestersA() + app->GetEndedTestersB();
    pCmdUI->Enable(app->CountGuiTesters() < all && ended != all);
}

void CMainFrame::OnUpdateMonitorResume(CCmdUI* pCmdUI)
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app || !IsMonitoring() || IsRunControlBusy() || app->GetSuspendedTesters() == 0) {
        pCmdUI->Enable(FALSE);
        return;
    }
    const int started = app->GetStartedTesters();
    const int ended = app->GetEndedTestersA() + app->GetEndedTestersB();
    // Unlike Suspend, this compares the ended testers with those started, not with all that exist:
    // 5 started and 3 + 2 ended gives gray, although more testers may be waiting to start.
    pCmdUI->Enable(!(started != 0 && ended == started));
}

void CMainFrame::OnUpdateMonitorStop(CCmdUI* pCmdUI)
{
    CZandorApp* app = AfxGetZandorApp();
    // A busy run control disables the command in each case. Otherwise monitoring is enough, and
    // without it a run phase of 0 is.
    pCmdUI->Enable(!IsRunControlBusy() && (IsMonitoring() || (app && app->m_nRunPhase == 0)));
}

void CMainFrame::OnUpdateMonitorStopRequested(CCmdUI* pCmdUI)
{
    // Only a monitored run can be asked to stop.
    pCmdUI->Enable(IsMonitoring() && !IsStopRequested());
}

void CMainFrame::OnUpdateMonitorBreakOut(CCmdUI* pCmdUI)
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app || IsRunControlBusy()) {
        pCmdUI->Enable(FALSE);
        return;
    }
    const int ended = app->GetEndedTestersA() + app->GetEndedTestersB();
    // Also true when nothing has started yet, as 0 equals 0, so the break-out commands are gray
    // before the first tester starts.
    if (ended == app->GetStartedTesters()) {
        pCmdUI->Enable(FALSE);
        return;
    }
    // Each of the three commands needs its own count to be above zero, and the remaining command
    // needs at least two such counts. Counts of 3, 0, 1 enable 4394, 4396 and the remaining one;
    // counts of 3, 0, 0 enable only 4394.
    const auto counts = app->GetBreakOutCounts();
    switch (pCmdUI->m_nID) {
    case 4394: pCmdUI->Enable(counts[0] != 0); break;
    case 4395: pCmdUI->Enable(counts[1] != 0); break;
    case 4396: pCmdUI->Enable(counts[2] != 0); break;
    default: pCmdUI->Enable(int(counts[0] != 0) + int(counts[1] != 0) + int(counts[2] != 0) >= 2); break;
    }
}

void CMainFrame::OnUpdateMonitorUpdate(CCmdUI* pCmdUI) { pCmdUI->Enable(IsMonitoring()); }

void CMainFrame::OnUpdateAlwaysEnabled(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
