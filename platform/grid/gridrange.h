#pragma once
// Grid coordinates: rows and columns count from 0; row 0 (and any further
// header rows) and column 0 are the header cells. A range is inclusive.

using ROWCOL = int;

struct CGXRange {
    ROWCOL top = 0;
    ROWCOL left = 0;
    ROWCOL bottom = -1;
    ROWCOL right = -1;

    CGXRange() = default;
    CGXRange(ROWCOL row, ROWCOL col) : top(row), left(col), bottom(row), right(col) {}
    CGXRange(ROWCOL t, ROWCOL l, ROWCOL b, ROWCOL r) : top(t), left(l), bottom(b), right(r) {}

    bool IsValid() const { return top <= bottom && left <= right; }
    bool Contains(ROWCOL row, ROWCOL col) const { return row >= top && row <= bottom && col >= left && col <= right; }
    bool operator==(const CGXRange&) const = default;
};
