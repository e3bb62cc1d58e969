#include "monitor/monitorchildframe.h"

#include "app/mainframe.h"
#include "platform/toolkit/tabwnd.h"
#include "platform/win/mdiframewnd.h"
#include "platform/win/splitterwnd.h"
#include "platform/win/view.h"
#include "platform/win/winapp.h"
#include "platform/win/windowplacement.h"

#include <QMdiArea>
#include <QStyle>

#include <algorithm>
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
        if (auto* splitter = dynamic_cast<CSplitterWnd*>(c)) {
            // Its panes in order, row by row.
            for (int r = 0; r < splitter->GetRowCount(); ++r)
                for (int col = 0; col < splitter->GetColumnCount(); ++col)
                    if (auto* view = dynamic_cast<CView*>(splitter->GetPane(r, col))) {
                        view->DestroyWindow();
                        return Walk::Restart;
                    }
            return Walk::End;
        }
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
    // A view that asks for its frame's end while the frame destroys it
    // changes nothing: the destruction under way goes on.
    if (!GetSafeHwnd() || m_bDestroyingViews)
        return FALSE;
    SavePlacement();
    m_bDestroyingViews = true;
    DestroyViews();
    m_bDestroyingViews = false;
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

int CMonitorChildFrame::PaneAreaHeight() const
{
    if (WasShown())
        return GetClientRect().height();
    CMDIFrameWnd* mdi = GetMDIFrame();
    QMdiArea* area = mdi ? mdi->GetMdiArea() : nullptr;
    QWidget* sub = GetWidget();
    if (!area || !sub)
        return GetClientRect().height();
    // Less the title bar and the frame's border.
    QStyle* style = sub->style();
    const int chrome = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub) +
                       style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    return std::max(CMDIChildWnd::DefaultShowSize(area->viewport()->size()).height() - chrome, 0);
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
