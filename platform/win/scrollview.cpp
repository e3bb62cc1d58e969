/*
 * Wraps a content widget in a QScrollArea and keeps it at least as large as the total size, both
 * when that size is set and when the view is resized.
 */
#include "platform/win/scrollview.h"

#include <QScrollArea>

#include <algorithm>

CScrollView::CScrollView() = default;
CScrollView::~CScrollView() = default;

QWidget* CScrollView::CreateViewWidget(QWidget* pParent)
{
    auto* area = new QScrollArea(pParent);
    area->setFrameShape(QFrame::NoFrame);
    // With this off the area leaves the content's size to SetScrollSizes and OnSize.
    area->setWidgetResizable(false);
    m_pContent = new QWidget;
    area->setWidget(m_pContent);
    return area;
}

QScrollArea* CScrollView::GetScrollArea() const { return qobject_cast<QScrollArea*>(GetWidget()); }

// The scroll area owns the content, so the pointer is handed out only while the view has its
// widget.
QWidget* CScrollView::GetScrollContent() const { return GetWidget() ? m_pContent : nullptr; }

QSize CScrollView::GetVisibleSize() const
{
    QScrollArea* area = GetScrollArea();
    return area ? area->viewport()->size() : QSize();
}

void CScrollView::SetScrollSizes(int nMapMode, const QSize& sizeTotal)
{
    m_nMapMode = nMapMode;
    m_sizeTotal = sizeTotal.expandedTo(QSize(0, 0));
    // This can only grow the content; a smaller total shows at the next OnSize.
    if (m_pContent)
        m_pContent->resize(m_pContent->size().expandedTo(m_sizeTotal));
}

void CScrollView::OnSize(UINT, int cx, int cy)
{
    if (m_pContent)
        m_pContent->resize(std::max(cx, m_sizeTotal.width()), std::max(cy, m_sizeTotal.height()));
}
