#pragma once
// The widgets of a grid view: the frozen header rows drawn above a table
// that shows the data rows. Internal to the grid layer.

#include "platform/grid/gridrange.h"

#include <QTableView>
#include <QWidget>

class CGXGridView;
class CGXGridModel;

class CGXGridHeader : public QWidget
{
public:
    CGXGridHeader(CGXGridView* pView, QTableView* pTable, QWidget* parent);
    // The header cell at a point (the covering cell's top-left), or -1s.
    bool HitTest(QPoint pt, ROWCOL& row, ROWCOL& col) const;
    // The column whose right border lies at the point, or -1.
    ROWCOL BorderAt(QPoint pt) const;
    QRect CellRect(ROWCOL row, ROWCOL col) const;
    int RowHeight() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    int ColLeft(ROWCOL col) const;
    int SpanWidth(ROWCOL left, ROWCOL right) const;

    CGXGridView* m_pView;
    QTableView* m_pTable;
    ROWCOL m_dragCol = -1;
    int m_dragStartX = 0;
    int m_dragStartWidth = 0;
};

class CGXGridWidget : public QWidget
{
public:
    CGXGridWidget(CGXGridView* pView, CGXGridModel* pModel, QWidget* parent);
    QTableView* Table() const { return m_pTable; }
    CGXGridHeader* Header() const { return m_pHeader; }
    void SetHeaderHeight(int height);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CGXGridView* m_pView;
    QTableView* m_pTable;
    CGXGridHeader* m_pHeader;
};
