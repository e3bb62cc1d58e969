/*
 * Wraps a QDockWidget as a control bar and translates between dock bar ids and Qt's dock areas.
 * Create makes the dock widget and registers it with the frame but gives it no side; DockOn does
 * that, so it has to follow Create. The methods look the dock widget up when called and do
 * nothing, or return an empty result, when there is none.
 */
#include "platform/win/dockcontrolbar.h"

#include "platform/win/framewnd.h"

#include <QDockWidget>
#include <QMainWindow>

namespace {

Qt::DockWidgetArea AreaOf(UINT nDockBarID)
{
    switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP:
        return Qt::TopDockWidgetArea;
    case AFX_IDW_DOCKBAR_RIGHT:
        return Qt::RightDockWidgetArea;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return Qt::BottomDockWidgetArea;
    case AFX_IDW_DOCKBAR_LEFT:
        return Qt::LeftDockWidgetArea;
    default:
        // Doubles as the mark for an unknown id, which DockOn rejects.
        return Qt::NoDockWidgetArea;
    }
}

} // namespace

BOOL CDockControlBar::Create(CFrameWnd* pParentFrame, const QString& caption, UINT nID)
{
    auto* main = pParentFrame ? qobject_cast<QMainWindow*>(pParentFrame->GetWidget()) : nullptr;
    if (!main)
        return FALSE;
    auto* dock = new QDockWidget(caption, main);
    // The saved layout finds the bar by this name, so the same bar needs the same nID in each run.
    dock->setObjectName(QString("bar%1").arg(nID));
    if (!Attach(dock, TRUE)) {
        delete dock;
        return FALSE;
    }
    SetDlgCtrlID(int(nID));
    m_pFrame = pParentFrame;
    pParentFrame->AddControlBar(this);
    return TRUE;
}

QDockWidget* CDockControlBar::GetDockWidget() const { return qobject_cast<QDockWidget*>(GetWidget()); }

void CDockControlBar::EnableDocking(DWORD dwDockStyle)
{
    QDockWidget* dock = GetDockWidget();
    if (!dock)
        return;
    // Starts empty and gains a side per bit: 0x5000 is 0x1000 plus 0x4000, left and right. A style
    // of 0 allows no side, so the user can only float the bar.
    Qt::DockWidgetAreas areas;
    if (dwDockStyle & CBRS_ALIGN_LEFT)
        areas |= Qt::LeftDockWidgetArea;
    if (dwDockStyle & CBRS_ALIGN_TOP)
        areas |= Qt::TopDockWidgetArea;
    if (dwDockStyle & CBRS_ALIGN_RIGHT)
        areas |= Qt::RightDockWidgetArea;
    if (dwDockStyle & CBRS_ALIGN_BOTTOM)
        areas |= Qt::BottomDockWidgetArea;
    dock->setAllowedAreas(areas);
}

BOOL CDockControlBar::DockOn(UINT nDockBarID, int nExtent)
{
    QDockWidget* dock = GetDockWidget();
    auto* main = m_pFrame ? qobject_cast<QMainWindow*>(m_pFrame->GetWidget()) : nullptr;
    const Qt::DockWidgetArea area = AreaOf(nDockBarID);
    // Checked before anything moves, so a refused call leaves the bar where it was.
    if (!dock || !main || area == Qt::NoDockWidgetArea)
        return FALSE;
    dock->setFloating(false);
    main->addDockWidget(area, dock);
    // An extent of 0 or less leaves the size to Qt.
    if (nExtent > 0) {
        // The orientation names the direction of resizing: a bar on the left or right changes its
        // width, one at the top or bottom its height.
        const Qt::Orientation o =
            (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea) ? Qt::Horizontal : Qt::Vertical;
        main->resizeDocks({dock}, {nExtent}, o);
    }
    return TRUE;
}

UINT CDockControlBar::GetDockBarID() const
{
    QDockWidget* dock = GetDockWidget();
    auto* main = m_pFrame ? qobject_cast<QMainWindow*>(m_pFrame->GetWidget()) : nullptr;
    // isHidden() concerns the bar itself, so a bar in a frame that is not shown yet can still
    // report its side.
    if (!dock || !main || dock->isFloating() || dock->isHidden())
        return 0;
    switch (main->dockWidgetArea(dock)) {
    case Qt::LeftDockWidgetArea:
        return AFX_IDW_DOCKBAR_LEFT;
    case Qt::TopDockWidgetArea:
        return AFX_IDW_DOCKBAR_TOP;
    case Qt::RightDockWidgetArea:
        return AFX_IDW_DOCKBAR_RIGHT;
    case Qt::BottomDockWidgetArea:
        return AFX_IDW_DOCKBAR_BOTTOM;
    default:
        return 0;
    }
}

void CDockControlBar::SetContent(QWidget* pContent)
{
    // The dock widget becomes the parent of pContent and deletes it with itself. Before Create
    // nothing happens and pContent stays with the caller.
    if (QDockWidget* dock = GetDockWidget())
        dock->setWidget(pContent);
}

QWidget* CDockControlBar::GetContent() const
{
    QDockWidget* dock = GetDockWidget();
    return dock ? dock->widget() : nullptr;
}
