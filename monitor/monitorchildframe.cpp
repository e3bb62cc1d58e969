#include "monitor/monitorchildframe.h"

#include "app/mainframe.h"
#include "platform/toolkit/tabwnd.h"
#include "platform/win/splitterwnd.h"
#include "platform/win/view.h"
#include "platform/win/winapp.h"
#include "platform/win/windowplacement.h"

#include <QWidget>

namespace {

// The windows directly inside w: on every branch of its widget tree the
// first widget that is a live window.
void ChildWindows(const QWidget* w, std::vector<CWnd*>& out)
{
    for (QObject* o : w->children()) {
        auto* child = qobject_cast<QWidget*>(o);
        if (!child || CWnd::IsDestroyedWidget(child))
            continue;
        if (CWnd* c = CWnd::FromWidget(child); c && c->GetSafeHwnd())
            out.push_back(c);
        else
            ChildWindows(child, out);
    }
}

enum class Walk { Restart, End };

// One walk over the windows inside pParent: the first view found is
// destroyed (the walk then starts again from the frame); a splitter is
// entered; a tab window has its views destroyed and is destroyed itself,
// which ends the walk; other windows are passed.
Walk DestroyFirstView(const QWidget* pParent)
{
    std::vector<CWnd*> children;
    ChildWindows(pParent, children);
    for (CWnd* c : children) {
        if (auto* view = dynamic_cast<CView*>(c)) {
            view->DestroyWindow();
            return Walk::Restart;
        }
        if (auto* splitter = dynamic_cast<CSplitterWnd*>(c))
            return DestroyFirstView(splitter->GetWidget());
        if (auto* tabs = dynamic_cast<C3DTabWnd*>(c)) {
            for (CWnd* page : tabs->GetTabWindows())
                if (auto* view = dynamic_cast<CView*>(page))
                    view->DestroyWindow();
            tabs->DestroyWindow();
            return Walk::End;
        }
    }
    return Walk::End;
}

} // namespace

CMonitorChildFrame::CMonitorChildFrame() = default;
CMonitorChildFrame::~CMonitorChildFrame() = default;

BOOL CMonitorChildFrame::DestroyWindow()
{
    if (!GetSafeHwnd())
        return FALSE;
    SavePlacement();
    DestroyViews();
    return CMDIChildWnd::DestroyWindow();
}

void CMonitorChildFrame::SavePlacement()
{
    if (m_strViewKey.isEmpty())
        return;
    WINDOWPLACEMENT wp;
    if (!GetWindowPlacement(this, &wp))
        return;
    CMainFrame* main = dynamic_cast<CMainFrame*>(GetMDIFrame());
    if (!main && AfxGetApp())
        main = dynamic_cast<CMainFrame*>(AfxGetApp()->m_pMainWnd);
    if (main)
        main->SaveMonitorWindowPlacement(m_strViewKey, &wp);
}

void CMonitorChildFrame::DestroyViews()
{
    // The frame forgets its active view before the views go, so nothing
    // reaches a view through it while the frame itself is destroyed.
    SetActiveView(nullptr, FALSE);
    const QWidget* frame = GetWidget();
    if (!frame)
        return;
    while (DestroyFirstView(frame) == Walk::Restart) {
    }
}

void CMonitorChildFrame::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd)
{
    CMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
    CMainFrame* main = dynamic_cast<CMainFrame*>(GetMDIFrame());
    if (!main && AfxGetApp())
        main = dynamic_cast<CMainFrame*>(AfxGetApp()->m_pMainWnd);
    if (main)
        main->UpdateMonitorMenus();
}
