// A view that scrolls a content area of a set total size. Children that the
// view shows (a chart, a picture) live in GetScrollContent(); the content is
// as large as the total size and as the size the view's size handling is
// given, whichever is larger, and the scroll bars appear when it exceeds the
// visible area.
#pragma once

#include "platform/win/view.h"

#include <QSize>

class QScrollArea;

class CScrollView : public CView {
public:
    static constexpr int MM_TEXT = 1;

    CScrollView();
    ~CScrollView() override;

    // The total size of the scrolled area (pixels in MM_TEXT, the only mode).
    void SetScrollSizes(int nMapMode, const QSize& sizeTotal);
    QSize GetTotalSize() const { return m_sizeTotal; }
    int GetMapMode() const { return m_nMapMode; }

    // The widget the view's children go into (null before Create).
    QWidget* GetScrollContent() const;
    QScrollArea* GetScrollArea() const;
    // The visible part of the content area (the viewport's size).
    QSize GetVisibleSize() const;

protected:
    QWidget* CreateViewWidget(QWidget* pParent) override;
    // The scroll view's own size handling: the content becomes (cx, cy),
    // at least the total size.
    void OnSize(UINT nType, int cx, int cy) override;
    virtual void OnDraw() {}

private:
    QSize m_sizeTotal;
    int m_nMapMode = MM_TEXT;
    QWidget* m_pContent = nullptr;
};
