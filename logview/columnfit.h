// Widths that let a column of an item view show its header and cells whole,
// measured with the view's own font and style.
#pragma once

class QAbstractItemView;
class QHeaderView;

class CColumnFit {
public:
    // Top-level rows measured: the columns fitted here hold texts of one
    // fixed pattern (dates), so the first rows stand for the rest and a
    // large paged log is not read for it.
    static constexpr int kMeasuredRows = 50;

    // The width the column needs for its header and its first rows.
    static int ContentWidth(QAbstractItemView* view, QHeaderView* header, int column);
    // Widens the column to its content width; never narrows it. Answers the
    // column's width afterwards.
    static int Widen(QAbstractItemView* view, QHeaderView* header, int column);
};
