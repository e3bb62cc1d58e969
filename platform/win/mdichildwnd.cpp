#include "platform/win/mdichildwnd.h"

#include "platform/win/document.h"
#include "platform/win/mdiframewnd.h"
#include "platform/win/winapp.h"

#include <QMdiArea>
#include <QMdiSubWindow>

CMDIChildWnd::CMDIChildWnd() = default;
CMDIChildWnd::~CMDIChildWnd() = default;

QWidget* CMDIChildWnd::CreateFrameWidget(CWnd* pParentWnd)
{
    m_pMDIFrame = dynamic_cast<CMDIFrameWnd*>(pParentWnd);
    if (!m_pMDIFrame && AfxGetApp())
        m_pMDIFrame = dynamic_cast<CMDIFrameWnd*>(AfxGetApp()->m_pMainWnd);
    if (!m_pMDIFrame || !m_pMDIFrame->GetMdiArea())
        return nullptr;
    auto* sub = new QMdiSubWindow;
    m_pMDIFrame->GetMdiArea()->addSubWindow(sub);
    return sub;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    return CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
}

QMdiSubWindow* CMDIChildWnd::GetSubWindow() const { return qobject_cast<QMdiSubWindow*>(GetWidget()); }

void CMDIChildWnd::SetClientWidget(QWidget* pWidget)
{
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

void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    QMdiSubWindow* sub = GetSubWindow();
    if (!sub)
        return;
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
    if (m_pMDIFrame)
        m_pMDIFrame->ChildGone(this);
    CFrameWnd::OnDestroy();
}
