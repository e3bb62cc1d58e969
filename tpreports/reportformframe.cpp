/*
 * Builds the MDI child windows of the report forms and keeps their activation in step with their
 * visibility. The form frame puts a main window inside the sub-window during OnCreate, docks the
 * toolbar in it, and later places the form there as the central widget. The other frame turns a
 * close into a command for the document's view.
 */
#include "tpreports/reportformframe.h"

#include "app/zandorapp.h"
#include "platform/win/document.h"
#include "platform/win/mdiframewnd.h"
#include "platform/win/view.h"
#include "platform/win/winapi.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>

namespace {

// A report window's title bar: no maximize box (and no sizing grip).
void FixedFrameFlags(QMdiSubWindow* sub)
{
    sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
}

// Answers false when there is no application, server or user, or when the query throws, so a
// failed check leaves the toolbar disabled.
bool UserHasRight(const char* assetType)
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app || !app->m_spServer)
        return false;
    try {
        const vex::IVexUserPtr user = app->m_spServer->CurrentUser();
        return user && user->HasRight(QString::fromLatin1(assetType), 1) != 0;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

QWidget* CReportFormFrame::CreateFrameWidget(CWnd* pParentWnd)
{
    QWidget* w = CMDIChildWnd::CreateFrameWidget(pParentWnd);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
        FixedFrameFlags(sub);
    return w;
}

BOOL CReportFormFrame::OnCreate(CCreateContext* pContext)
{
    if (!CMDIChildWnd::OnCreate(pContext))
        return FALSE;
    QMdiSubWindow* sub = GetSubWindow();
    if (!sub)
        return FALSE;
    // The frame's client: the toolbar at the top, the form below it.
    auto* host = new QMainWindow;
    host->setObjectName(QStringLiteral("reportFormClient"));
    // The host must be the sub-window's widget before the view arrives, because SetClientWidget
    // looks for it there.
    sub->setWidget(host);
    if (!m_wndToolBar.CreateIn(this, host, kToolBarId, QStringLiteral("Chart Styles")) ||
        !m_wndToolBar.LoadToolBar(IDR_CHART_STYLES))
        return FALSE;
    QToolBar* bar = m_wndToolBar.GetToolBar();
    bar->setMovable(false);
    bar->setFloatable(false);
    m_bToolBarEnabled = UserHasRight(m_assetType);
    bar->setEnabled(m_bToolBarEnabled);
    return TRUE;
}

// The first widget becomes the host's central widget and a later one does not displace it. Without
// a host the base class places the widget.
void CReportFormFrame::SetClientWidget(QWidget* pWidget)
{
    QMdiSubWindow* sub = GetSubWindow();
    if (auto* host = sub ? qobject_cast<QMainWindow*>(sub->widget()) : nullptr) {
        if (!host->centralWidget())
            host->setCentralWidget(pWidget);
        return;
    }
    CMDIChildWnd::SetClientWidget(pWidget);
}

QWidget* CReportMDIChildWnd::CreateFrameWidget(CWnd* pParentWnd)
{
    QWidget* w = CMDIChildWnd::CreateFrameWidget(pParentWnd);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
        FixedFrameFlags(sub);
    return w;
}

void CReportMDIChildWnd::OnClose()
{
    // Closing goes through the document's File > Close, so that it asks.
    CDocument* doc = GetActiveDocument();
    // The command is posted, so this handler returns before the view deals with it. With no view
    // to ask, the base class closes the window directly.
    CView* view = doc ? doc->GetFirstView() : nullptr;
    if (view)
        view->PostMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
    else
        CMDIChildWnd::OnClose();
}

// Compares visibility before and after the base call; the activation is touched only when it
// changed.
void CReportMDIChildWnd::ActivateFrame(int nCmdShow)
{
    QMdiSubWindow* sub = GetSubWindow();
    const bool wasVisible = sub && sub->isVisible();
    CMDIChildWnd::ActivateFrame(nCmdShow);
    if (CMDIFrameWnd* frame = GetMDIFrame())
        frame->OnUpdateFrameMenu(frame->MDIGetActive());
    const bool visible = sub && sub->isVisible();
    if (wasVisible == visible || !GetMDIFrame())
        return;
    QMdiArea* area = GetMDIFrame()->GetMdiArea();
    if (!visible && area && area->activeSubWindow() == sub) {
        // A hidden window gives the activation to the next one.
        area->activateNextSubWindow();
        // Still active after the switch means there was no other window to take over. The
        // activation is then cleared and remembered, so that showing this window again restores
        // it.
        if (area->activeSubWindow() == sub) {
            area->setActiveSubWindow(nullptr);
            m_bDeactivatedWhenHidden = true;
        }
    } else if (visible && m_bDeactivatedWhenHidden && area) {
        m_bDeactivatedWhenHidden = false;
        area->setActiveSubWindow(sub);
    }
}
