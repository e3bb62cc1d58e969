// The application's openers of the run monitor's windows: each kind of
// monitor window has a document template of its own; an opener hands the
// new window its view key and opens it, or brings an existing window of
// the kind to the top.
#include "app/zandorapp.h"

#include "app/mainframe.h"
#include "platform/win/winapi.h"

#include <QCoreApplication>

#include "monitor/computergraphpanes.h"
#include "platform/win/doctemplate.h"
#include "platform/win/document.h"
#include "platform/win/framewnd.h"
#include "platform/win/stringtable.h"
#include "platform/win/view.h"

#include <algorithm>

namespace {

// The frame of a document's first view; null without one.
CFrameWnd* FrameOf(CDocument* doc)
{
    CView* view = doc ? doc->GetFirstView() : nullptr;
    return view ? view->GetParentFrame() : nullptr;
}

// The first document of the template whose title holds every text.
CDocument* FindDocument(CDocTemplate* pTemplate, std::initializer_list<QString> texts)
{
    if (!pTemplate)
        return nullptr;
    for (CDocument* doc : pTemplate->GetDocuments()) {
        const QString& title = doc->GetTitle();
        if (std::all_of(texts.begin(), texts.end(), [&](const QString& t) { return title.contains(t); }))
            return doc;
    }
    return nullptr;
}

CDocument* FirstDocument(CDocTemplate* pTemplate)
{
    return pTemplate && !pTemplate->GetDocuments().empty() ? pTemplate->GetDocuments().front() : nullptr;
}

// Brings the frame of the document's first view to the top.
bool Activate(CDocument* doc)
{
    CFrameWnd* frame = FrameOf(doc);
    if (!frame)
        return false;
    frame->ActivateFrame();
    return true;
}

// Closes every document of the template without asking to save.
void CloseAll(CDocTemplate* pTemplate)
{
    if (!pTemplate)
        return;
    // Closing a document takes it out of the template's list.
    for (int guard = 0; !pTemplate->GetDocuments().empty() && guard < 100000; ++guard) {
        CDocument* doc = pTemplate->GetDocuments().back();
        doc->SetModifiedFlag(FALSE);
        doc->OnCloseDocument();
    }
}

} // namespace

void CZandorApp::TakeMonitorTemplates()
{
    const std::pair<UINT, CDocTemplate**> kinds[] = {
        {IDR_MONITOR_USERS, &m_pMonitorUserTemplate},
        {IDR_MONITOR_HISTOGRAM, &m_pMonitorHistogramTemplate},
        {IDR_MONITOR_GROUPING_HISTOGRAM, &m_pMonitorGroupingHistogramTemplate},
        {IDR_MONITOR_GROUPS, &m_pMonitorGroupTemplate},
        {IDR_MONITOR_SUITE_OVERALL, &m_pMonitorSuiteOverallTemplate},
        {IDR_MONITOR_SUITE_USERS, &m_pMonitorSuiteUsersTemplate},
        {IDR_MONITOR_COMPUTERS, &m_pMonitorComputerTemplate},
        {IDR_MONITOR_SPLIT_COMPUTERS, &m_pMonitorSplitComputerTemplate},
        {IDR_MONITOR_SHARED_VARIABLES, &m_pMonitorSharedVariablesTemplate},
        {IDR_MONITOR_SYNC_POINTS, &m_pMonitorSyncPointsTemplate},
        {IDR_MONITOR_TRANSACTORS, &m_pMonitorTransactorTemplate},
        {IDR_MONITOR_SCRIPT, &m_pMonitorScriptTemplate},
    };
    for (const auto& [id, member] : kinds) {
        *member = nullptr;
        for (CDocTemplate* t : GetDocTemplates())
            if (t->GetResourceId() == id) {
                *member = t;
                break;
            }
    }
}

std::vector<CDocTemplate*> CZandorApp::MonitorTemplates() const
{
    std::vector<CDocTemplate*> templates;
    for (CDocTemplate* t : {m_pMonitorUserTemplate, m_pMonitorHistogramTemplate, m_pMonitorGroupingHistogramTemplate,
                            m_pMonitorGroupTemplate, m_pMonitorSuiteOverallTemplate, m_pMonitorSuiteUsersTemplate,
                            m_pMonitorComputerTemplate, m_pMonitorSplitComputerTemplate,
                            m_pMonitorSharedVariablesTemplate, m_pMonitorSyncPointsTemplate,
                            m_pMonitorTransactorTemplate, m_pMonitorScriptTemplate})
        if (t)
            templates.push_back(t);
    return templates;
}

void CZandorApp::RefreshMonitorViews()
{
    // On the scheduler's worker: the windows are looked at on the
    // user-interface thread, through whichever application and main window
    // exist by then.
    if (QCoreApplication* qt = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            qt,
            [] {
                CZandorApp* app = AfxGetZandorApp();
                if (CMainFrame* frame = app ? app->GetMainFrame() : nullptr)
                    frame->RefreshMonitorViews();
            },
            Qt::QueuedConnection);
}

namespace {
// Opens a new visible document of the template with the key pending (and
// the next key after it); the frame of the new window, or null when the
// template is missing or the window could not be made or went at once.
CFrameWnd* OpenWithKey(CZandorApp& app, CDocTemplate* pTemplate, const QString& key, const QString& path = {},
                       const QString* nextKey = nullptr)
{
    app.m_hLastMonitorFrame = nullptr;
    if (!pTemplate)
        return nullptr;
    app.SetPendingViewKey(key);
    if (nextKey)
        app.SetNextViewKey(*nextKey);
    CDocument* doc = pTemplate->OpenDocumentFile(path, TRUE);
    // A window that closed itself while it opened took its document along:
    // only a document the template still holds is looked at.
    const auto& docs = pTemplate->GetDocuments();
    if (!doc || std::find(docs.begin(), docs.end(), doc) == docs.end())
        return nullptr;
    CFrameWnd* frame = FrameOf(doc);
    app.m_hLastMonitorFrame = frame ? frame->GetSafeHwnd() : nullptr;
    return frame;
}
} // namespace

CFrameWnd* CZandorApp::GetLastOpenedMonitorFrame() const
{
    return m_hLastMonitorFrame ? dynamic_cast<CFrameWnd*>(CWnd::FromHandle(m_hLastMonitorFrame)) : nullptr;
}

BOOL CZandorApp::OpenUserWindow(const QString& key, BOOL /*bActivate*/)
{
    // A testers window is always a new one.
    if (!m_pMonitorUserTemplate)
        return FALSE;
    OpenWithKey(*this, m_pMonitorUserTemplate, key);
    return m_hLastMonitorFrame != nullptr;
}

BOOL CZandorApp::OpenUserWindowById(UINT nStringId, BOOL bActivate)
{
    return OpenUserWindow(AfxLoadString(nStringId), bActivate);
}

BOOL CZandorApp::OpenHistogramWindow(const QString& className)
{
    if (!m_pMonitorHistogramTemplate)
        return FALSE;
    if (Activate(FindDocument(m_pMonitorHistogramTemplate, {className})))
        return FALSE;
    OpenWithKey(*this, m_pMonitorHistogramTemplate, className);
    return m_hLastMonitorFrame != nullptr;
}

BOOL CZandorApp::OpenHistogramWindowById(UINT nStringId) { return OpenHistogramWindow(AfxLoadString(nStringId)); }

void CZandorApp::OpenGroupingHistogram(const QString& key, const QString& className, CFrameWnd** ppFrame)
{
    if (ppFrame)
        *ppFrame = nullptr;
    if (!m_pMonitorGroupingHistogramTemplate)
        return;
    const QString name = key.section(QLatin1Char('*'), 0, 0);
    if (CDocument* doc = FindDocument(m_pMonitorGroupingHistogramTemplate, {name, className})) {
        Activate(doc);
        if (ppFrame)
            *ppFrame = FrameOf(doc);
        return;
    }
    CFrameWnd* frame = OpenWithKey(*this, m_pMonitorGroupingHistogramTemplate, key, {}, &className);
    if (ppFrame)
        *ppFrame = frame;
}

BOOL CZandorApp::OpenGroupWindow(const QString& type, BOOL bActivate)
{
    if (!m_pMonitorGroupTemplate)
        return FALSE;
    if (bActivate && Activate(FindDocument(m_pMonitorGroupTemplate, {type})))
        return FALSE;
    OpenWithKey(*this, m_pMonitorGroupTemplate, type);
    return m_hLastMonitorFrame != nullptr;
}

BOOL CZandorApp::OpenGroupWindowById(UINT nStringId, BOOL bActivate)
{
    return OpenGroupWindow(AfxLoadString(nStringId), bActivate);
}

namespace {
// The kinds whose existing window is activated with "activate" set, and
// which open nothing without records of their own (a null list check).
BOOL OpenSingle(CZandorApp& app, CDocTemplate* pTemplate, const QString& key, BOOL bActivate, bool bAlwaysActivate,
                const QString& path = {})
{
    if (!pTemplate)
        return FALSE;
    if ((bActivate || bAlwaysActivate) && Activate(FirstDocument(pTemplate)))
        return FALSE;
    return OpenWithKey(app, pTemplate, key, path) ? TRUE : FALSE;
}

template <typename List> bool HasRecords(List& list)
{
    auto lock = list.Lock();
    return list.GetCount() > 0;
}
} // namespace

BOOL CZandorApp::OpenSuiteOverallWindow()
{
    return OpenSingle(*this, m_pMonitorSuiteOverallTemplate, QStringLiteral("Suite"), TRUE, true,
                      QString::fromLatin1(kLaunchedSuitePath));
}

BOOL CZandorApp::OpenSuiteUsersWindow()
{
    return OpenSingle(*this, m_pMonitorSuiteUsersTemplate, QStringLiteral("Suite"), TRUE, true,
                      QString::fromLatin1(kLaunchedSuitePath));
}

BOOL CZandorApp::OpenComputerWindow(BOOL bActivate)
{
    return OpenSingle(*this, m_pMonitorComputerTemplate, QStringLiteral("Computer"), bActivate, false);
}

int CZandorApp::ToggleComputerGraph(int nRow, int nColumn)
{
    if (!m_pMonitorSplitComputerTemplate)
        return FALSE;
    CDocument* doc = FirstDocument(m_pMonitorSplitComputerTemplate);
    if (!doc) {
        m_nGraphRow = nRow;
        m_nGraphColumn = nColumn;
        return OpenWithKey(*this, m_pMonitorSplitComputerTemplate, QStringLiteral("Computer")) ? TRUE : FALSE;
    }
    Activate(doc);
    if (nRow == -1 || nColumn == -1)
        return 0;
    const auto& views = doc->GetViews();
    auto* grid = views.empty() ? nullptr : dynamic_cast<IComputerGridPane*>(views.front());
    auto* graph = views.size() < 2 ? nullptr : dynamic_cast<IComputerGraphPane*>(views[1]);
    if (!grid || !graph)
        return 0;
    const quint32 colour = graph->ToggleSeries(nRow, nColumn);
    grid->LockUpdates(true);
    grid->SetCellInteriorColour(nRow, nColumn, colour);
    if (colour == IComputerGraphPane::kSeriesRemoved) {
        grid->SetCellTextColour(nRow, nColumn, 0x000000);
        if (graph->GraphEntryCount() == 0) {
            grid->LockUpdates(false);
            // The last series went: a plain computers window takes its place.
            CloseAll(m_pMonitorSplitComputerTemplate);
            m_nGraphRow = nRow;
            m_nGraphColumn = nColumn;
            OpenWithKey(*this, m_pMonitorComputerTemplate, QStringLiteral("Computer"));
            return 0;
        }
    }
    grid->LockUpdates(false);
    grid->Redraw();
    return 0;
}

BOOL CZandorApp::OpenSharedVariablesWindow(BOOL bActivate)
{
    if (!HasRecords(m_sharedVariables))
        return FALSE;
    return OpenSingle(*this, m_pMonitorSharedVariablesTemplate, QStringLiteral("Shared Variables"), bActivate, false);
}

BOOL CZandorApp::OpenSyncPointsWindow(BOOL bActivate)
{
    if (!HasRecords(m_syncPoints))
        return FALSE;
    return OpenSingle(*this, m_pMonitorSyncPointsTemplate, QStringLiteral("Sync Points"), bActivate, false);
}

BOOL CZandorApp::OpenTransactorView(BOOL bActivate)
{
    if (!HasRecords(m_transactors))
        return FALSE;
    return OpenSingle(*this, m_pMonitorTransactorTemplate, QStringLiteral("Transactor"), bActivate, false);
}

BOOL CZandorApp::OpenScriptWindow()
{
    if (!m_pMonitorScriptTemplate)
        return FALSE;
    return OpenWithKey(*this, m_pMonitorScriptTemplate, QStringLiteral("Script")) ? TRUE : FALSE;
}

void CZandorApp::CloseMonitorWindows(int nMode)
{
    for (CDocTemplate* t : {m_pMonitorHistogramTemplate, m_pMonitorGroupTemplate, m_pMonitorSuiteOverallTemplate,
                            m_pMonitorSuiteUsersTemplate, m_pMonitorGroupingHistogramTemplate,
                            m_pMonitorSplitComputerTemplate, m_pMonitorSharedVariablesTemplate,
                            m_pMonitorSyncPointsTemplate, m_pMonitorTransactorTemplate})
        CloseAll(t);
    if (nMode != 3)
        CloseAll(m_pMonitorComputerTemplate);
    CloseAll(m_pMonitorScriptTemplate);
    CloseAll(m_pMonitorUserTemplate);
}

void CZandorApp::CloseComputerWindows()
{
    CloseAll(m_pMonitorSplitComputerTemplate);
    CloseAll(m_pMonitorComputerTemplate);
}

BOOL CZandorApp::IsComputerGraphOpen() const
{
    return m_pMonitorSplitComputerTemplate && !m_pMonitorSplitComputerTemplate->GetDocuments().empty();
}

void CZandorApp::PostResourceTickToComputerViews()
{
    // On the resource scheduler's worker: the windows are looked for on the
    // user-interface thread, through whichever application exists by then.
    if (QCoreApplication* qt = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            qt,
            [] {
                CZandorApp* app = AfxGetZandorApp();
                if (!app)
                    return;
                for (CDocTemplate* t : {app->m_pMonitorComputerTemplate, app->m_pMonitorSplitComputerTemplate}) {
                    if (!t)
                        continue;
                    for (CDocument* doc : t->GetDocuments())
                        for (CView* view : doc->GetViews())
                            if (view && view->GetSafeHwnd())
                                ::PostMessage(view->GetSafeHwnd(), WM_USER + 32, 0, 0);
                }
            },
            Qt::QueuedConnection);
}
