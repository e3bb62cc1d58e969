/*
 * Shows a grid as a strip of header cells above a QTableView and turns mouse input on both into
 * the same calls on the view. The header paints and hit-tests its cells itself, with column
 * positions from the table and row positions from the view, so a scroll or resize of the table
 * needs a header repaint. A left press near a resizable column border starts a width drag, held in
 * the m_drag fields until the release; other presses on a header cell go to the view. An event
 * filter on the table's viewport takes its mouse events before the table sees them.
 */
#include "platform/grid/gridwidget.h"

#include "platform/grid/gridview.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
constexpr int kBorderGrip = 3;

// buttons() is the state after the event, so on a release the flags no longer hold the released
// button; ButtonOf tells which one it was.
UINT FlagsOf(const QMouseEvent* e)
{
    UINT flags = 0;
    if (e->buttons() & Qt::LeftButton)
        flags |= GX_MK_LBUTTON;
    if (e->buttons() & Qt::RightButton)
        flags |= GX_MK_RBUTTON;
    if (e->modifiers() & Qt::ShiftModifier)
        flags |= GX_MK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier)
        flags |= GX_MK_CONTROL;
    return flags;
}
int ButtonOf(const QMouseEvent* e)
{
    return e->button() == Qt::LeftButton ? 1 : (e->button() == Qt::RightButton ? 2 : 0);
}
} // namespace

CGXGridHeader::CGXGridHeader(CGXGridView* pView, QTableView* pTable, QWidget* parent)
    : QWidget(parent), m_pView(pView), m_pTable(pTable)
{
    // Without tracking, moves arrive only while a button is down, and the resize cursor would not
    // show on hover.
    setMouseTracking(true);
    // Qt does not clear the background of an opaque widget, so paintEvent has to fill the whole
    // area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int CGXGridHeader::RowHeight() const
{
    return m_pView->GetRowHeight(0);
}

// Table viewport coordinates serve as header coordinates because both widgets start at the same
// left edge. The value is negative for a column scrolled out to the left.
int CGXGridHeader::ColLeft(ROWCOL col) const
{
    return m_pTable->columnViewportPosition(col);
}

int CGXGridHeader::SpanWidth(ROWCOL left, ROWCOL right) const
{
    int w = 0;
    for (ROWCOL c = left; c <= right; ++c)
        if (!m_pTable->isColumnHidden(c))
            w += m_pTable->columnWidth(c);
    return w;
}

// Gives the rectangle of the whole covering range, whichever of its cells is asked for. It starts
// at the first shown column and sums the shown widths: columns of 40, hidden and 60 give 100. A
// range with all columns hidden gives an empty rectangle.
QRect CGXGridHeader::CellRect(ROWCOL row, ROWCOL col) const
{
    const CGXRange r = m_pView->Model().CoveringRange(row, col);
    ROWCOL first = r.left;
    while (first <= r.right && m_pTable->isColumnHidden(first))
        ++first;
    if (first > r.right)
        return {};
    const int top = m_pView->HeaderRowTop(r.top);
    return QRect(ColLeft(first), top, SpanWidth(r.left, r.right), m_pView->HeaderRowTop(r.bottom + 1) - top);
}

void CGXGridHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const CGXGridModel& model = m_pView->Model();
    p.fillRect(rect(), palette().window());
    const int rows = model.HeaderRows();
    const QColor lines = m_pView->GetParam() ? m_pView->GetParam()->m_gridLines : QColor(0xC0, 0xC0, 0xC0);
    for (ROWCOL row = 0; row < rows; ++row)
        for (ROWCOL col = 0; col <= model.GetColCount(); ++col) {
            if (m_pTable->isColumnHidden(col))
                continue;
            const CGXRange r = model.CoveringRange(row, col);
            // A covered range is drawn once, from its first shown cell.
            if (r.top != row) continue;
            // If a range spans columns 1 to 3 and 1 is hidden, it is drawn when the loop reaches
            // column 2, while its text and font still come from column 1.
            ROWCOL firstShown = r.left;
            while (firstShown <= r.right && m_pTable->isColumnHidden(firstShown))
                ++firstShown;
            if (firstShown != col)
                continue;
            const QRect cell = CellRect(row, col);
            if (cell.right() < 0 || cell.left() > width())
                continue;
            p.fillRect(cell, model.HeaderInterior());
            p.setPen(lines.darker(150));
            // A one-pixel outline covers one pixel more than the rectangle's size, so the
            // rectangle is shrunk to keep the line inside the cell.
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            p.setPen(model.HeaderText());
            p.setFont(model.CellFont(r.top, r.left));
            // A header text wider than its cell breaks between words (a
            // header row of twice the height shows two lines).
            p.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextWordWrap, model.GetValue(r.top, r.left));
        }
}

// On false, row and col keep the caller's values, so they may be read only after true.
bool CGXGridHeader::HitTest(QPoint pt, ROWCOL& row, ROWCOL& col) const
{
    const int rows = m_pView->Model().HeaderRows();
    if (pt.y() < 0 || pt.y() >= m_pView->HeaderRowTop(rows))
        return false;
    const ROWCOL c = m_pTable->columnAt(pt.x());
    if (c < 0)
        return false;
    // Finds the last header row that starts at or above the point: with tops at 0, 20 and 40, y =
    // 25 gives row 1.
    ROWCOL hit = 0;
    while (hit + 1 < rows && pt.y() >= m_pView->HeaderRowTop(hit + 1))
        ++hit;
    const CGXRange r = m_pView->Model().CoveringRange(hit, c);
    row = r.top;
    col = r.left;
    return true;
}

// The leftmost match wins. With right edges at 100 and 101, x from 97 to 103 picks the first
// column and only 104 the second.
ROWCOL CGXGridHeader::BorderAt(QPoint pt) const
{
    for (ROWCOL c = 0; c <= m_pView->GetColCount(); ++c) {
        if (m_pTable->isColumnHidden(c))
            continue;
        const int right = ColLeft(c) + m_pTable->columnWidth(c);
        if (std::abs(pt.x() - right) <= kBorderGrip)
            return c;
    }
    return -1;
}

void CGXGridHeader::mousePressEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    if (e->button() == Qt::LeftButton) {
        // A border that may not be resized falls through and counts as a press on the cell.
        const ROWCOL border = BorderAt(pt);
        if (border >= 0 && m_pView->CanResizeColumn(border)) {
            m_dragCol = border;
            m_dragStartX = pt.x();
            m_dragStartWidth = m_pTable->columnWidth(border);
            return;
        }
    }
    ROWCOL row, col;
    if (HitTest(pt, row, col))
        m_pView->HandlePress(row, col, FlagsOf(e), mapTo(m_pView->GetWidget(), pt), ButtonOf(e));
}

void CGXGridHeader::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    if (m_dragCol >= 0) {
        // Worked out from the width at the press, not from the last move, so clamping adds up no
        // error: 80 wide, pressed at x = 200, gives 30 at 150 and 1 at 100.
        m_pTable->setColumnWidth(m_dragCol, std::max(1, m_dragStartWidth + pt.x() - m_dragStartX));
        update();
        return;
    }
    const ROWCOL border = BorderAt(pt);
    setCursor(border >= 0 && m_pView->CanResizeColumn(border) ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void CGXGridHeader::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    if (m_dragCol >= 0) {
        const ROWCOL col = m_dragCol;
        // Cleared before the view is told, so events raised by that call find no drag running. The
        // view gets the final width, even if unchanged, and no HandleRelease.
        m_dragCol = -1;
        m_pView->HandleUserColResize(col, m_pTable->columnWidth(col));
        return;
    }
    ROWCOL row, col;
    if (HitTest(pt, row, col))
        m_pView->HandleRelease(row, col, FlagsOf(e), mapTo(m_pView->GetWidget(), pt), ButtonOf(e));
}

void CGXGridHeader::mouseDoubleClickEvent(QMouseEvent* e)
{
    ROWCOL row, col;
    const QPoint pt = e->position().toPoint();
    if (e->button() == Qt::LeftButton && HitTest(pt, row, col))
        m_pView->HandleDoubleClick(row, col, FlagsOf(e), mapTo(m_pView->GetWidget(), pt));
}

CGXGridWidget::CGXGridWidget(CGXGridView* pView, CGXGridModel* pModel, QWidget* parent)
    : QWidget(parent), m_pView(pView)
{
    m_pTable = new QTableView(this);
    m_pTable->setFrameShape(QFrame::NoFrame);
    m_pTable->setModel(pModel);
    m_pTable->horizontalHeader()->hide();
    m_pTable->verticalHeader()->hide();
    m_pTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pTable->horizontalHeader()->setMinimumSectionSize(1);
    m_pTable->verticalHeader()->setMinimumSectionSize(1);
    m_pTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setWordWrap(false);
    m_pTable->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pTable->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_pTable->viewport()->installEventFilter(this);

    m_pHeader = new CGXGridHeader(pView, m_pTable, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pHeader);
    layout->addWidget(m_pTable, 1);
    // The header lies outside the table's viewport and does not scroll with it, so it is redrawn
    // at the new column positions.
    QObject::connect(m_pTable->horizontalScrollBar(), &QScrollBar::valueChanged, m_pHeader,
                     [h = m_pHeader] { h->update(); });
}

void CGXGridWidget::SetHeaderHeight(int height)
{
    m_pHeader->setFixedHeight(height);
}

// Mouse events on the viewport are consumed even where no cell lies, so the table's own press and
// move handling does not run. Other events pass through.
bool CGXGridWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_pTable->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint pt = e->position().toPoint();
        const QModelIndex index = m_pTable->indexAt(pt);
        const ROWCOL row = index.isValid() ? index.row() : -1;
        const ROWCOL col = index.isValid() ? index.column() : -1;
        const QPoint viewPt = m_pTable->viewport()->mapTo(m_pView->GetWidget(), pt);
        if (event->type() == QEvent::MouseMove) {
            if (row >= 0)
                m_pView->HandleMove(row, col);
        } else if (row >= 0) {
            if (event->type() == QEvent::MouseButtonPress)
                m_pView->HandlePress(row, col, FlagsOf(e), viewPt, ButtonOf(e));
            else if (event->type() == QEvent::MouseButtonRelease)
                m_pView->HandleRelease(row, col, FlagsOf(e), viewPt, ButtonOf(e));
            else if (e->button() == Qt::LeftButton)
                m_pView->HandleDoubleClick(row, col, FlagsOf(e), viewPt);
        }
        return true;
    }
    default:
        return false;
    }
}
