/*
 * Ties one frame window to a QMdiSubWindow in the MDI frame's area. CreateFrameWidget finds the
 * MDI frame, makes the sub-window and notes its starting size; ActivateFrame later compares
 * against that size to decide whether it has to place the window itself. Activation is handed up
 * to the MDI frame, which keeps track of the active child, and OnDestroy reports to it before the
 * base class runs.
 */
#include "platform/win/mdichildwnd.h"

#include "platform/win/document.h"
#include "platform/win/mdiframewnd.h"
#include "platform/win/winapp.h"
#include "platform/win/windowplacement.h"

#include <algorithm>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

CMDIChildWnd::CMDIChildWnd() = default;
CMDIChildWnd::~CMDIChildWnd() = default;

QWidget* CMDIChildWnd::CreateFrameWidget(CWnd* pParentWnd)
{
    m_pMDIFrame = dynamic_cast<CMDIFrameWnd*>(pParentWnd);
    // A parent that is not an MDI frame, or none, falls back to the application's main window.
    if (!m_pMDIFrame && AfxGetApp())
        m_pMDIFrame = dynamic_cast<CMDIFrameWnd*>(AfxGetApp()->m_pMainWnd);
    if (!m_pMDIFrame || !m_pMDIFrame->GetMdiArea())
        return nullptr;
    auto* sub = new QMdiSubWindow;
    m_pMDIFrame->GetMdiArea()->addSubWindow(sub);
    // Read once the area has taken the window in, so that a different size in ActivateFrame means
    // the window was given one.
    m_sizeAtCreate = sub->size();
    AfxTrackNormalGeometry(sub);
    return sub;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    return CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
}

QMdiSubWindow* CMDIChildWnd::GetSubWindow() const { return qobject_cast<QMdiSubWindow*>(GetWidget()); }

void CMDIChildWnd::SetClientWidget(QWidget* pWidget)
{
    // Only the first widget is taken; while the sub-window holds one, a further call changes
    // nothing.
    if (QMdiSubWindow* sub = GetSubWindow(); sub && !sub->widget())
        sub->setWidget(pWidget);
}

void CMDIChildWnd::MDIActivate()
{
    if (m_pMDIFrame)
        m_pMDIFrame->MDIActivate(this);
}

void CMDIChildWnd::MDIMaximize()
{
    if (QMdiSubWindow* sub = GetSubWindow())
        sub->showMaximized();
}

void CMDIChildWnd::MDIRestore()
{
    if (QMdiSubWindow* sub = GetSubWindow())
        sub->showNormal();
}

QSize CMDIChildWnd::DefaultShowSize(const QSize& client)
{
    return QSize(client.width() * 3 / 4, client.height() * 3 / 4);
}

void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    QMdiSubWindow* sub = GetSubWindow();
    if (!sub)
        return;
    // A window that sets no place of its own opens where a new child window
    // opens by default, rather than folded to its title bar: three quarters
    // of the client area, one title bar below and right of the last window
    // opened, back at the corner when that would leave the area.
    if (!m_bShown && sub->size() == m_sizeAtCreate && m_pMDIFrame && m_pMDIFrame->GetMdiArea()) {
        QMdiArea* area = m_pMDIFrame->GetMdiArea();
        const QSize client = area->viewport()->size();
        const QSize size = DefaultShowSize(client).expandedTo(sub->minimumSizeHint());
        int others = 0;
        for (QMdiSubWindow* w : area->subWindowList())
            others += w != sub && w->isVisible() && !w->isMinimized();
        const int step = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
        // In a client area of 1000 by 800 the size is 750 by 600. With a step of 24, two other
        // windows put this one at 48,48; nine would put its lower edge at 816, so it goes to 0,0.
        QPoint at(others * step, others * step);
        if (at.x() + size.width() > client.width() || at.y() + size.height() > client.height())
            at = QPoint(0, 0);
        sub->setGeometry(QRect(at, size));
    }
    m_bShown = true;
    if (nCmdShow == SW_SHOWMAXIMIZED)
        sub->showMaximized();
    else if (nCmdShow == SW_SHOWMINIMIZED)
        sub->showMinimized();
    else
        sub->show();
    MDIActivate();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* doc = GetActiveDocument();
    if (bAddToTitle && doc && !doc->GetTitle().isEmpty())
        SetWindowText(doc->GetTitle());
}

void CMDIChildWnd::OnDestroy()
{
    // The frame drops its pointer to this child here and picks another active one.
    if (m_pMDIFrame)
        m_pMDIFrame->ChildGone(this);
    CFrameWnd::OnDestroy();
}
