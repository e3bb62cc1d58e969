/*
 * Builds the bar's tab window, answers which browser sits on which tab, and passes a refresh to
 * the tab in front. Extra tabs come from a process-wide list that Create reads, so a registration
 * made later does not reach a bar that already exists. The browser pointers are filled during
 * Create and stay null for whatever was not made. The active position is sampled by GetActiveTab
 * rather than on tab changes, and the last sample goes to the profile once, when the window ends.
 */
#include "assets/tcworkspacewnd.h"

#include "assets/assetbrowserbuildview.h"
#include "platform/win/dockcontrolbar.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapp.h"

#include <QApplication>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {
std::vector<TCWorkspaceWnd::ExtraTab>& ExtraTabs()
{
    // Built on first use, so a registration made during static initialisation finds a ready list
    // whatever the link order.
    static std::vector<TCWorkspaceWnd::ExtraTab> tabs;
    return tabs;
}
} // namespace

TCWorkspaceWnd::TCWorkspaceWnd() = default;

void TCWorkspaceWnd::RegisterExtraTab(ExtraTab tab) { ExtraTabs().push_back(std::move(tab)); }

void TCWorkspaceWnd::ClearExtraTabs() { ExtraTabs().clear(); }

void TCWorkspaceWnd::UnregisterExtraTab(const QString& name)
{
    auto& tabs = ExtraTabs();
    tabs.erase(std::remove_if(tabs.begin(), tabs.end(), [&name](const ExtraTab& t) { return t.name == name; }),
               tabs.end());
}

QStringList TCWorkspaceWnd::TabNames()
{
    QStringList names{AfxLoadString(7)};
    for (const ExtraTab& t : ExtraTabs())
        names << t.name;
    return names;
}

TCWorkspaceWnd::~TCWorkspaceWnd() { SaveLastActiveTab(); }

BOOL TCWorkspaceWnd::Create(QWidget* pParent, CCreateContext*)
{
    auto* w = new QWidget(pParent);
    w->setObjectName("workspaceClient");
    // The widget must go here on failure: it would otherwise linger as a child of pParent, or leak
    // when there is no parent.
    if (!Attach(w, TRUE)) {
        delete w;
        return FALSE;
    }
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTabs = new QTabWidget(w);
    m_pTabs->setObjectName(QString::number(IDC_TABS));
    m_pTabs->setProperty("cwCtrlId", int(IDC_TABS));
    m_pTabs->setTabPosition(QTabWidget::South);
    m_pTabs->setDocumentMode(true);
    m_pTabs->setIconSize(QSize(16, 16));
    layout->addWidget(m_pTabs);

    // Strings 4 to 8 label the four-tab layout; this edition uses 7 only.
    const QString results = AfxLoadString(7);

    auto* builds = new CAssetBrowserBuildView;
    // On failure m_pBuildsBrowser stays null and the first extra tab, if there is one, takes
    // position 0.
    if (builds->Create(m_pTabs, IDC_BUILDS_BROWSER, this)) {
        m_pBuildsBrowser = builds;
        const int tab = m_pTabs->addTab(builds->GetWidget(), results);
        m_pTabs->setTabIcon(tab, QApplication::style()->standardIcon(QStyle::SP_DirIcon));
        m_pTabs->tabBar()->setTabData(tab, int(IDI_RESULTS));
    } else {
        delete builds; // the bar works on without its browser
    }
    // Position and logical number differ: with Reports (3) as the sole extra tab, it sits on
    // position 1 behind "Results", and GetBrowserAt(3) answers null. A tab that is left out shifts
    // the later ones down.
    for (const ExtraTab& t : ExtraTabs()) {
        CWnd* view = t.make ? t.make(m_pTabs, this) : nullptr;
        if (!view || !view->GetWidget())
            continue;
        m_pTabs->addTab(view->GetWidget(), t.name);
        switch (t.which) {
        // A view that is no asset browser leaves the pointer null, yet its tab stays and is still
        // refreshed by command.
        case TestPlans: m_pTestPlansBrowser = dynamic_cast<CAssetBrowserView*>(view); break;
        case Suites: m_pSuitesBrowser = dynamic_cast<CAssetBrowserView*>(view); break;
        case Reports: m_pReportsBrowser = view; break;
        case Builds: break; // the builds browser is the edition's own
        }
    }
    m_pTabs->setCurrentIndex(0);
    return TRUE;
}

// On success the object deletes itself in PostNcDestroy, so callers must not delete it.
TCWorkspaceWnd* TCWorkspaceWnd::CreateIn(CDockControlBar& bar, CCreateContext* pContext)
{
    auto* wnd = new TCWorkspaceWnd;
    if (!wnd->Create(nullptr, pContext)) {
        delete wnd;
        return nullptr;
    }
    bar.SetContent(wnd->GetWidget());
    return wnd;
}

int TCWorkspaceWnd::GetActiveTab()
{
    // currentIndex is -1 when there are no tabs; the clamp records 0 instead.
    m_nLastActiveTab = m_pTabs ? std::max(0, m_pTabs->currentIndex()) : 0;
    return m_nLastActiveTab;
}

CAssetBrowserView* TCWorkspaceWnd::GetBrowserAt(int nPosition) const
{
    if (!m_pTabs)
        return nullptr;
    QWidget* w = m_pTabs->widget(nPosition);
    return w ? dynamic_cast<CAssetBrowserView*>(CWnd::FromWidget(w)) : nullptr;
}

CAssetBrowserView* TCWorkspaceWnd::GetBrowser(Browser which) const
{
    switch (which) {
    case TestPlans: return m_pTestPlansBrowser;
    case Suites: return m_pSuitesBrowser;
    case Builds: return m_pBuildsBrowser;
    case Reports: return dynamic_cast<CAssetBrowserView*>(m_pReportsBrowser);
    }
    return nullptr;
}

CWnd* TCWorkspaceWnd::GetBrowserWnd(Browser which) const
{
    // Reports bypasses GetBrowser because its cast would turn a report window that is no asset
    // browser into null.
    return which == Reports ? m_pReportsBrowser : GetBrowser(which);
}

bool TCWorkspaceWnd::IsActiveBrowser(const CWnd* pView) const
{
    if (!m_pTabs || !pView || !pView->GetWidget())
        return false;
    // A hidden bar has no active tab to look at: its browsers wait for focus.
    return m_pTabs->currentWidget() == pView->GetWidget() && m_pTabs->isVisible();
}

void TCWorkspaceWnd::RefreshActiveBrowser()
{
    // The tab's own browser, whichever logical browser sits on it.
    const int tab = GetActiveTab();
    if (CAssetBrowserView* view = GetBrowserAt(tab))
        view->OnRefresh();
    else if (QWidget* w = m_pTabs ? m_pTabs->widget(tab) : nullptr)
        if (CWnd* other = CWnd::FromWidget(w))
            other->SendMessage(WM_COMMAND, 35441);
}

void TCWorkspaceWnd::OnSize(UINT, int cx, int cy)
{
    // Create installs a layout that sizes the tabs, so this applies just to a widget without one.
    if (m_pTabs && GetWidget() && !GetWidget()->layout())
        m_pTabs->setGeometry(0, 0, cx, cy);
}

void TCWorkspaceWnd::SaveLastActiveTab()
{
    if (m_bSaved)
        return;
    // Set before the write: OnDestroy, PostNcDestroy and the destructor all come here, and the
    // first call settles it.
    m_bSaved = true;
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(AfxLoadString(IDS_SECTION), AfxLoadString(IDS_LAST_ACTIVE_TAB), m_nLastActiveTab);
}

void TCWorkspaceWnd::OnDestroy()
{
    // The browsers are windows inside the tab window and go with it.
    SaveLastActiveTab();
}

void TCWorkspaceWnd::PostNcDestroy()
{
    SaveLastActiveTab();
    // The destructor still runs from here; no member may be touched afterwards.
    delete this;
}
