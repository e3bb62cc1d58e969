#include "assets/browsertabs.h"

#include "assets/assetbrowserreportview.h"
#include "assets/assetbrowsersuiteview.h"
#include "assets/assetbrowsertestplanview.h"
#include "assets/tcworkspacewnd.h"
#include "platform/win/stringtable.h"

#include <QStringList>

namespace {
constexpr UINT kTestPlansBrowserId = 35538;
constexpr UINT kSuitesBrowserId = 35539;
constexpr UINT kReportsBrowserId = 35541;

template <class View>
CWnd* Make(QWidget* tabs, TCWorkspaceWnd* owner, UINT id)
{
    auto* view = new View;
    if (!view->Create(tabs, id, owner)) {
        delete view;
        return nullptr;
    }
    return view;
}
} // namespace

void RegisterWorkspaceBrowserTabs()
{
    // Each once, also when a test took them out again.
    const QStringList have = TCWorkspaceWnd::TabNames();
    if (have.contains(AfxLoadString(6)) && have.contains(AfxLoadString(5)) && have.contains(AfxLoadString(8)))
        return;
    TCWorkspaceWnd::UnregisterExtraTab(AfxLoadString(6));
    TCWorkspaceWnd::UnregisterExtraTab(AfxLoadString(5));
    TCWorkspaceWnd::UnregisterExtraTab(AfxLoadString(8));
    TCWorkspaceWnd::RegisterExtraTab({TCWorkspaceWnd::TestPlans, AfxLoadString(6), [](QWidget* tabs, TCWorkspaceWnd* owner) {
                                          return Make<CAssetBrowserTestPlanView>(tabs, owner, kTestPlansBrowserId);
                                      }});
    TCWorkspaceWnd::RegisterExtraTab({TCWorkspaceWnd::Suites, AfxLoadString(5), [](QWidget* tabs, TCWorkspaceWnd* owner) {
                                          return Make<CAssetBrowserSuiteView>(tabs, owner, kSuitesBrowserId);
                                      }});
    TCWorkspaceWnd::RegisterExtraTab({TCWorkspaceWnd::Reports, AfxLoadString(8), [](QWidget* tabs, TCWorkspaceWnd* owner) {
                                          return Make<CAssetBrowserReportView>(tabs, owner, kReportsBrowserId);
                                      }});
}
