/*
 * Runs the window that shows one test log: a splitter with the summary text on the left and the
 * tabbed log window on the right. Menu commands arrive through the message map and are passed on
 * to the results grid, the detail view or the export dialogs, mostly after a check of the active
 * tab. OnCreateClient builds the panes, restores the saved state and registers for change notices;
 * OnDestroy undoes this in reverse, while the window handle is still there. Change notices come
 * back as posted messages and refresh the applied log filter.
 */
#include "logview/logchildwnd.h"

#include "app/zandorapp.h"
#include "logview/logdetailview.h"
#include "logview/logdoc.h"
#include "logview/logsummarytextview.h"
#include "logview/logsummaryview.h"
#include "logview/logwnd.h"
#include "logview/windowplacement.h"
#include "platform/controls/resultsgrid.h"
#include "platform/vex/comerror.h"
#include "platform/vexui/vexassetselector.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/vexui/vexexportpackagedialog.h"
#include "platform/win/cmdui.h"
#include "platform/win/createcontext.h"
#include "platform/win/mdiframewnd.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapp.h"
#include "platform/win/winapi.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>

#include <algorithm>

namespace {
// Result filters of menu 1218.
constexpr UINT ID_ACTUAL_PASS = 35276, ID_ACTUAL_FAIL = 35255, ID_ACTUAL_WARNING = 35256, ID_ACTUAL_OTHER = 35257;
constexpr UINT ID_INTERPRETED_PASS = 35271;   // .. 35274 other
constexpr UINT ID_HIDE_EQUIVALENT = 35260, ID_HIDE_EQUIVALENT_2 = 35275;
constexpr UINT ID_SORT_NAME = 35344, ID_SORT_ACTUAL = 35292, ID_SORT_INTERPRETED = 35293, ID_SORT_PROMOTION = 35294;
constexpr UINT ID_SET_LOG_FILTER = 35318;
constexpr UINT ID_HIDE_SUMMARY_TEXT = 35320;
constexpr UINT ID_HIDE_SUMMARY_POPUP = 35389;
constexpr UINT ID_FILE_PROPERTIES = 35388;
constexpr UINT ID_CLOSE_TEST_LOG = 35366;
constexpr UINT ID_ADD_TO_SOURCE_CONTROL = 35413;
constexpr UINT ID_EXPORT_DETAILS = 35692;
constexpr UINT ID_EXPORT_RESULTS = 35700;
constexpr UINT IDS_SHOW_SUMMARY = 59501;
constexpr UINT IDS_HIDE_SUMMARY = 59502;
constexpr UINT IDS_NO_LOG_PROPERTIES = 6507;
constexpr UINT IDS_NO_RESULTS = 2017;
constexpr UINT IDS_CANNOT_LOAD_RESULTS = 2018;

// The (class, value) of a result-filter command, class 0 for none.
std::pair<short, long> FilterOf(UINT nID)
{
    // Class 2 filters by actual result and class 3 by interpreted result, both with values 1 to 4
    // for pass, fail, warning and other. Class 5 hides equivalent results, and two command numbers
    // lead to it.
    switch (nID) {
    case ID_ACTUAL_PASS: return {2, 1};
    case ID_ACTUAL_FAIL: return {2, 2};
    case ID_ACTUAL_WARNING: return {2, 3};
    case ID_ACTUAL_OTHER: return {2, 4};
    case ID_INTERPRETED_PASS: return {3, 1};
    case ID_INTERPRETED_PASS + 1: return {3, 2};
    case ID_INTERPRETED_PASS + 2: return {3, 3};
    case ID_INTERPRETED_PASS + 3: return {3, 4};
    case ID_HIDE_EQUIVALENT:
    case ID_HIDE_EQUIVALENT_2: return {5, 1};
    default: return {0, 0};
    }
}
} // namespace

// The filter range runs from fail (35255) to pass (35276) because those are its lowest and highest
// numbers; the interpreted and equivalent commands lie between them. Numbers in the range that are
// no filter get class 0 from FilterOf and are ignored. Sort by name (35344) lies outside the sort
// range 35292 to 35294, so it has a range of one, which still passes its number to OnSortBy.
BEGIN_MESSAGE_MAP(CLogChildWnd, CMDIChildWnd)
    ON_COMMAND_RANGE(ID_ACTUAL_FAIL, ID_ACTUAL_PASS, OnResultFilter)
    ON_UPDATE_COMMAND_UI_RANGE(ID_ACTUAL_FAIL, ID_ACTUAL_PASS, OnUpdateResultFilter)
    ON_COMMAND_RANGE(ID_SORT_ACTUAL, ID_SORT_PROMOTION, OnSortBy)
    ON_COMMAND_RANGE(ID_SORT_NAME, ID_SORT_NAME, OnSortBy)
    ON_UPDATE_COMMAND_UI_RANGE(ID_SORT_ACTUAL, ID_SORT_PROMOTION, OnUpdateResultsTab)
    ON_UPDATE_COMMAND_UI(ID_SORT_NAME, OnUpdateResultsTab)
    ON_COMMAND(ID_SET_LOG_FILTER, OnSetTestLogFilter)
    ON_UPDATE_COMMAND_UI(ID_SET_LOG_FILTER, OnUpdateDetailsTab)
    ON_COMMAND(ID_HIDE_SUMMARY_TEXT, OnHideSummaryText)
    ON_COMMAND(ID_HIDE_SUMMARY_POPUP, OnHideSummaryText)
    ON_UPDATE_COMMAND_UI(ID_HIDE_SUMMARY_TEXT, OnUpdateHideSummaryText)
    ON_COMMAND(ID_FILE_PROPERTIES, OnFileProperties)
    ON_COMMAND(ID_CLOSE_TEST_LOG, OnCloseTestLog)
    ON_UPDATE_COMMAND_UI(ID_ADD_TO_SOURCE_CONTROL, OnUpdateAddToSourceControl)
    ON_COMMAND(ID_EXPORT_DETAILS, OnExportTestLogDetails)
    ON_COMMAND(ID_EXPORT_RESULTS, OnExportTestCaseResults)
    ON_UPDATE_COMMAND_UI(35354, OnUpdateNotHere)
    ON_UPDATE_COMMAND_UI(35355, OnUpdateNotHere)
    ON_UPDATE_COMMAND_UI(35295, OnUpdateNotHere)
    ON_UPDATE_COMMAND_UI(35296, OnUpdateNotHere)
    ON_UPDATE_COMMAND_UI(35405, OnUpdateNotHere)
    ON_UPDATE_COMMAND_UI(35319, OnUpdateNotHere)
    ON_UPDATE_COMMAND_UI(35360, OnUpdateNotHere)
    ON_UPDATE_COMMAND_UI(35394, OnUpdateNotHere)
    ON_UPDATE_COMMAND_UI(35548, OnUpdateNotHere)
    ON_UPDATE_COMMAND_UI(35549, OnUpdateNotHere)
    ON_UPDATE_COMMAND_UI(35328, OnUpdateNotHere)
    ON_UPDATE_COMMAND_UI(35352, OnUpdateNotHere)
    ON_UPDATE_COMMAND_UI(35358, OnUpdateNotHere)
    ON_UPDATE_COMMAND_UI(35359, OnUpdateNotHere)
    ON_UPDATE_COMMAND_UI(2009, OnUpdateNotHere)
    ON_UPDATE_COMMAND_UI(35397, OnUpdateNotHere)
    ON_UPDATE_COMMAND_UI_RANGE(35408, 35410, OnUpdateNotHere)
    ON_MESSAGE(WM_ASSET_CHANGED, OnAssetChanged)
END_MESSAGE_MAP()

CLogChildWnd::CLogChildWnd() = default;

// Null when there is no main window or it has no widget; the result is used as the owner of
// dialogs.
QWidget* CLogChildWnd::MainWindowWidget()
{
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetWidget() : nullptr;
}
CLogChildWnd::~CLogChildWnd() = default;

// Null until OnCreateClient has created the log window with its tabs, as m_pLogWnd is set only
// after both succeed. Callers must test the result.
CLogSummaryView* CLogChildWnd::GetSummaryView() const { return m_pLogWnd ? m_pLogWnd->GetSummaryView() : nullptr; }

CLogDetailView* CLogChildWnd::GetDetailView() const { return m_pLogWnd ? m_pLogWnd->GetDetailView() : nullptr; }

QSplitter* CLogChildWnd::GetSplitter() const
{
    return m_wndSplitter ? qobject_cast<QSplitter*>(m_wndSplitter->GetWidget()) : nullptr;
}

// A client no wider than kSummaryWidth gives the pane a third. Otherwise the pane follows its
// content up to half the client, but never below kSummaryWidth: with a client of 1000 and content
// of 700 it gets 500, provided kSummaryWidth is not larger. Where half the client is less than
// kSummaryWidth, the lower bound wins and the pane takes more than half.
int CLogChildWnd::SummaryPaneWidth(int clientWidth, int contentWidth)
{
    if (clientWidth <= kSummaryWidth)
        return clientWidth / 3;
    return std::max(kSummaryWidth, std::min(contentWidth, clientWidth / 2));
}

void CLogChildWnd::FitSummaryPane()
{
    // Nothing is set while the text is hidden; ToggleSummaryText calls this again once it is
    // shown.
    QSplitter* splitter = GetSplitter();
    if (!splitter || !m_bSummaryTextShown)
        return;
    const int client = splitter->width();
    // Without a summary view the content counts as 0, which leaves the pane at its minimum.
    const int left = SummaryPaneWidth(client, m_pSummaryTextView ? m_pSummaryTextView->RequiredWidth() : 0);
    splitter->setSizes({left, std::max(0, client - left)});
}

BOOL CLogChildWnd::OnCreateClient(CCreateContext* pContext)
{
    // Stays null when the context holds another kind of document, so the handlers test m_pDoc
    // before they use it.
    m_pDoc = pContext ? dynamic_cast<CLogDoc*>(pContext->m_pCurrentDoc) : nullptr;
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setChildrenCollapsible(false);
    splitter->setProperty("cwControlId", int(AFX_IDW_PANE_FIRST));
    m_wndSplitter = std::make_unique<CWnd>();
    m_wndSplitter->Attach(splitter, FALSE);   // the sub-window owns the widget
    SetClientWidget(splitter);

    auto* summaryText = new CLogSummaryTextView;
    if (!summaryText->Create(m_wndSplitter.get(), AFX_IDW_PANE_FIRST, pContext)) {
        delete summaryText;
        return FALSE;
    }
    // Set only once Create has succeeded; until then the local pointer is the only one and is
    // deleted on failure.
    m_pSummaryTextView = summaryText;
    auto* logWnd = new CLogWnd;
    if (!logWnd->Create(m_wndSplitter.get(), AFX_IDW_PANE_FIRST + 1, pContext) || !logWnd->CreateTabs(pContext)) {
        delete logWnd;
        return FALSE;
    }
    m_pLogWnd = logWnd;
    splitter->addWidget(summaryText->GetWidget());
    splitter->addWidget(logWnd->GetWidget());
    // Extra width goes to the log window when the frame grows; the summary keeps its size.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    SetActiveView(logWnd->GetActiveTabView(), FALSE);

    // The saved state comes first, since it may hide the summary and resizes the sub-window, and
    // FitSummaryPane depends on both. Registration comes last, when the views that a notice may
    // refresh exist.
    LoadWindowState();
    FitSummaryPane();
    RegisterForNotices();
    return TRUE;
}

void CLogChildWnd::OnDestroy()
{
    // Unregistering needs m_hWnd and saving reads the sub-window, so both come before the base
    // class tears the window down.
    UnregisterFromNotices();
    SaveWindowState();
    CMDIChildWnd::OnDestroy();
}

void CLogChildWnd::RegisterForNotices()
{
    // The document binds its project only after the panes exist: take the
    // application's connection, which the document takes too.
    CZandorApp* app = AfxGetZandorApp();
    if (!app || !app->m_spServer)
        return;
    try {
        m_spNotifier = app->m_spServer->ChangeNotifier();
        const HWND self = m_hWnd;
        // The callback holds the window handle by value and not this, and only posts a message.
        // The notice is therefore fetched and handled later, from the window's own message loop.
        // The same handle is the key for Unregister.
        m_spNotifier->Register(vex::NoticeHandle(self), [self](vex::NoticeHandle, vex::NoticeId id) {
            ::PostMessage(self, WM_ASSET_CHANGED, 0, LPARAM(id));
        });
    } catch (const vex::_com_error&) {
        // An empty notifier marks the window as not registered, so UnregisterFromNotices and
        // OnAssetChanged then do nothing.
        m_spNotifier.reset();
    }
}

void CLogChildWnd::UnregisterFromNotices()
{
    if (!m_spNotifier)
        return;
    try {
        m_spNotifier->Unregister(vex::NoticeHandle(m_hWnd));
    } catch (const vex::_com_error&) {
    }
    // Dropped even when Unregister failed; a notice message still in the queue then finds no
    // notifier and is ignored.
    m_spNotifier.reset();
}

// Without a log window the answer is kNoTab, so commands bound to a certain tab have no tab to act
// on.
int CLogChildWnd::GetActiveTab() const { return m_pLogWnd ? m_pLogWnd->GetActiveTab() : CLogWnd::kNoTab; }

void CLogChildWnd::ActivateTab(int nIndex)
{
    if (m_pLogWnd)
        m_pLogWnd->ActivateTab(nIndex);
}

void CLogChildWnd::LoadWindowState()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    // The entry counts as 1 when it was never stored, so the summary shows at first. Toggling only
    // from the shown state keeps a second call from bringing it back.
    if (app->GetProfileInt(kStateSection, kSummaryTextEntry, 1) == 0 && m_bSummaryTextShown)
        ToggleSummaryText();
    // The default size holds when no placement is stored or the stored text cannot be parsed. Only
    // the size of the normal, not maximized, rectangle is used.
    QSize size(kDefaultWidth, kDefaultHeight);
    if (const auto placement = CWindowPlacement::Parse(app->GetProfileString(kStateSection, kPositionEntry)))
        size = placement->normal.size();
    QMdiSubWindow* sub = GetSubWindow();
    if (!sub)
        return;
    // The stored position and show state are not applied: logs open at the
    // top left of the client area, no wider than the space the frame leaves.
    if (QMdiArea* area = sub->mdiArea()) {
        const int room = area->viewport()->width();
        // A viewport that has no width yet must not shrink the window to nothing. Only the width
        // is limited: a stored 1200 by 800 in a room of 1000 opens as 1000 by 800.
        if (room > 0 && size.width() > room)
            size.setWidth(room);
    }
    sub->setGeometry(QRect(QPoint(0, 0), size));
}

void CLogChildWnd::SaveWindowState()
{
    CWinApp* app = AfxGetApp();
    QMdiSubWindow* sub = GetSubWindow();
    if (!app || !sub)
        return;
    // LoadWindowState reads these two entries back, so section, names and the 1 or 0 form must
    // stay the same in both methods.
    app->WriteProfileInt(kStateSection, kSummaryTextEntry, m_bSummaryTextShown ? 1 : 0);
    app->WriteProfileString(kStateSection, kPositionEntry, CWindowPlacement::Of(sub).Format());
}

QString CLogChildWnd::ToolTipText() const
{
    if (!m_pDoc)
        return QString();
    // All three values go into one arg call, which replaces the markers in a single pass; a %2
    // inside a build name stays as it is.
    return QStringLiteral("Build: %1\nLog Folder: %2\nTest Log: %3")
        .arg(m_pDoc->GetBuildName(), m_pDoc->GetLogFolderName(), m_pDoc->GetLogName());
}

void CLogChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CMDIChildWnd::OnUpdateFrameTitle(bAddToTitle);
    // The tool tip is renewed together with the title, so a changed build, folder or log name
    // appears in both.
    if (QMdiSubWindow* sub = GetSubWindow())
        sub->setToolTip(ToolTipText());
}

void CLogChildWnd::ToggleSummaryText()
{
    // The widget is set to the opposite of the old flag, so this must come before the flag is
    // flipped. FitSummaryPane reads the new flag and must come after.
    if (m_pSummaryTextView && m_pSummaryTextView->GetWidget())
        m_pSummaryTextView->GetWidget()->setVisible(!m_bSummaryTextShown);
    m_bSummaryTextShown = !m_bSummaryTextShown;
    FitSummaryPane();
}

void CLogChildWnd::OnHideSummaryText() { ToggleSummaryText(); }

void CLogChildWnd::OnUpdateHideSummaryText(CCmdUI* pCmdUI)
{
    pCmdUI->SetText(AfxLoadString(m_bSummaryTextShown ? IDS_HIDE_SUMMARY : IDS_SHOW_SUMMARY));
}

void CLogChildWnd::ToggleResultFilter(short resultClass, long value)
{
    // A pair that has no flag in the menu state gives null and leaves the check marks alone.
    if (BYTE* flag = m_menuState.Flag(resultClass, value))
        *flag = !*flag;
    if (CLogSummaryView* view = GetSummaryView(); view && view->GetGrid())
        view->GetGrid()->SetResultFilter(resultClass, value);
}

void CLogChildWnd::OnResultFilter(UINT nID)
{
    // The tab is tested here as well as in the update handler, so a command that arrives on
    // another tab changes neither the flag nor the grid.
    const auto [cls, value] = FilterOf(nID);
    if (cls != 0 && GetActiveTab() == CLogWnd::kResultsTab)
        ToggleResultFilter(cls, value);
}

void CLogChildWnd::OnUpdateResultFilter(CCmdUI* pCmdUI)
{
    const auto [cls, value] = FilterOf(pCmdUI->m_nID);
    if (cls == 0)
        return;
    pCmdUI->Enable(GetActiveTab() == CLogWnd::kResultsTab);
    // The check mark follows the stored flag on every tab, even while the command is disabled.
    pCmdUI->SetCheck(m_menuState.IsChecked(cls, value) ? 1 : 0);
}

void CLogChildWnd::OnSortBy(UINT nID)
{
    short key = 0;
    // Translates the command into the grid's sort key; an unknown number returns before the grid
    // is touched.
    switch (nID) {
    case ID_SORT_NAME: key = 1; break;
    case ID_SORT_ACTUAL: key = 2; break;
    case ID_SORT_INTERPRETED: key = 3; break;
    case ID_SORT_PROMOTION: key = 4; break;
    default: return;
    }
    if (GetActiveTab() != CLogWnd::kResultsTab)
        return;
    if (CLogSummaryView* view = GetSummaryView(); view && view->GetGrid())
        view->GetGrid()->SortBy(key);
}

void CLogChildWnd::OnUpdateResultsTab(CCmdUI* pCmdUI) { pCmdUI->Enable(GetActiveTab() == CLogWnd::kResultsTab); }

void CLogChildWnd::OnUpdateDetailsTab(CCmdUI* pCmdUI) { pCmdUI->Enable(GetActiveTab() == CLogWnd::kDetailsTab); }

// Bound in the message map to the commands that this window shows disabled.
void CLogChildWnd::OnUpdateNotHere(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

// SendMessage runs the window's close handling before it returns, and that may destroy the window,
// so nothing may follow this call.
void CLogChildWnd::OnCloseTestLog() { SendMessage(WM_CLOSE); }

void CLogChildWnd::OnUpdateAddToSourceControl(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pDoc && m_pDoc->CanAddToSourceControl());
}

void CLogChildWnd::OnSetTestLogFilter()
{
    CLogDetailView* details = GetDetailView();
    if (!m_pDoc || !details || GetActiveTab() != CLogWnd::kDetailsTab)
        return;
    // A datastore error from the selector or from applying the filter ends the command without a
    // message.
    try {
        CVexAssetSelector selector;
        // Cancel keeps the filter that is applied.
        selector.SetFirstSetting(details->GetFilterName());
        selector.SetOwner(CLogChildWnd::MainWindowWidget());
        // Any answer but 1 leaves the view as it is.
        if (selector.ShowLogFilterSelector(m_pDoc->GetProject()) != 1)
            return;
        details->ApplyLogFilter(selector.FilterName(), selector.FilterKey());
    } catch (const vex::_com_error&) {
    }
}

LRESULT CLogChildWnd::OnAssetChanged(WPARAM, LPARAM lParam)
{
    // Messages are posted, so one can arrive after the window has unregistered.
    if (!m_spNotifier)
        return 0;
    try {
        // The message carries only the number of the notice; its content is fetched here, and a
        // null answer is skipped.
        const vex::IVexNoticePtr notice = m_spNotifier->GetNotice(vex::NoticeId(lParam));
        if (notice)
            OnAssetNotice(notice->Kind(), notice->Type(), notice->Name(), notice->Key());
    } catch (const vex::_com_error&) {
    }
    return 0;
}

void CLogChildWnd::OnAssetNotice(int kind, const QString& type, const QString& name, const QString& key)
{
    CLogDetailView* details = GetDetailView();
    // Only a change to a log filter matters here; notices of other types or kinds leave the view
    // alone.
    if (!details || type != QLatin1String(vex::type::LogFilter) || kind != int(vex::ChangeKind::Changed))
        return;
    // The filter is matched by key, and the name is then taken from the notice. An empty key is
    // refused first, as it would equal an empty GetFilterKey().
    if (key.isEmpty() || key != details->GetFilterKey())
        return;
    try {
        details->ApplyLogFilter(name, key);
    } catch (const vex::_com_error&) {
    }
}

void CLogChildWnd::OnFileProperties()
{
    try {
        // A missing log throws the same kind of error as a failed datastore call, so one handler
        // shows one message for both.
        if (!m_pDoc || !m_pDoc->GetLog())
            throw vex::_com_error(vex::MakeHResult(vex::err::NotFound));
        CVexAssetEditor::ShowProperties(CLogChildWnd::MainWindowWidget(), QString(), m_pDoc->GetLog(), m_pDoc->GetProject());
    } catch (const vex::_com_error&) {
        AfxMessageBox(IDS_NO_LOG_PROPERTIES);
    }
}

void CLogChildWnd::OnExportTestLogDetails()
{
    if (!m_pDoc || !m_pDoc->GetLog())
        return;
    // The dialog gets the project and the log's key but not the document, so the document is saved
    // before the export reads anything.
    m_pDoc->OnFileSave();
    try {
        CVexExportPackageDialog dialog;
        CLogDetailView* details = GetDetailView();
        // Without a detail view this window is the parent and the filter key is empty.
        dialog.SetParent(details ? details->GetWidget() : GetWidget());
        dialog.SetFilterKey(details ? details->GetFilterKey() : QString());
        long result = 0;
        dialog.Run(m_pDoc->GetProject(), QString::fromLatin1(vex::type::Log), {m_pDoc->GetLog()->Key()}, result);
    } catch (const vex::_com_error& e) {
        // Reported like the other log commands' datastore failures.
        AfxMessageBox(e.Description().isEmpty() ? AfxLoadString(IDS_NO_LOG_PROPERTIES) : e.Description(),
                      MB_OK | MB_ICONINFORMATION);
    }
}

void CLogChildWnd::OnExportTestCaseResults()
{
    if (!m_pDoc || !m_pDoc->GetLog())
        return;
    m_pDoc->OnFileSave();
    try {
        const vex::IVexCaseResultCollectionPtr results = m_pDoc->GetLog()->CaseResults();
        // A null collection counts as 0 and gives the same message as an empty one.
        const long count = results ? results->Count() : 0;
        if (count == 0) {
            AfxMessageBox(IDS_NO_RESULTS, MB_OK | MB_ICONINFORMATION);
            return;
        }
        QStringList keys;
        keys.reserve(count);
        // The collection counts from 1, so the last item is Item(count). The keys are all read
        // before the dialog opens; an error at any item ends the export with the message below.
        for (long i = 1; i <= count; ++i)
            keys << results->Item(i)->Key();
        CVexExportPackageDialog dialog;
        dialog.SetParent(GetWidget());
        long result = 0;
        dialog.Run(m_pDoc->GetProject(), QString::fromLatin1(vex::type::CaseResult), keys, result);
    } catch (const vex::_com_error&) {
        AfxMessageBox(IDS_CANNOT_LOAD_RESULTS, MB_OK | MB_ICONINFORMATION);
    }
}
