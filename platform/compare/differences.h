#pragma once
// The differences the comparators mark, computed apart from any window.
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace compare {

// A line diff laid out side by side: each row holds a line of the left
// file, of the right one, or of both. Unchanged rows hold the same line on
// both sides; a changed row pairs a removed line with an added one.
struct TextRow {
    enum Kind { Same, Changed, Removed, Added };
    Kind kind = Same;
    QString left;     // empty on an Added row
    QString right;    // empty on a Removed row
    int leftLine = 0;  // 1-based line numbers, 0 where the side has none
    int rightLine = 0;
};
struct TextDiff {
    std::vector<TextRow> rows;
    int hunks = 0;    // runs of rows that differ
};
QStringList SplitLines(const QString& text);
TextDiff DiffLines(const QStringList& left, const QStringList& right);

// Comma separated cells (quoted cells may hold commas, quotes doubled), or
// tab separated when the first line holds a tab.
using Grid = std::vector<QStringList>;
Grid ParseGrid(const QString& text);
struct GridDiff {
    int rows = 0;
    int columns = 0;
    std::vector<std::pair<int, int>> changed;   // (row, column) of cells that differ
};
GridDiff DiffGrids(const Grid& left, const Grid& right);

// "name=value" lines; blank lines and lines starting with '#' or ';' are
// skipped, "[section]" lines prefix the names that follow ("section/name").
using Properties = std::vector<std::pair<QString, QString>>;
Properties ParseProperties(const QString& text);
struct PropertyRow {
    QString name;
    QString left;
    QString right;
    bool inLeft = false;
    bool inRight = false;
    bool differs() const { return inLeft != inRight || left != right; }
};
std::vector<PropertyRow> DiffProperties(const Properties& left, const Properties& right);

// Pixels whose red, green, blue or alpha differ by more than tolerance.
// The picture shows them red over a faded copy of the left image; images of
// different sizes differ everywhere outside their common part.
struct ImageDiff {
    QImage picture;
    long differing = 0;
    bool sameSize = true;
};
ImageDiff DiffImages(const QImage& left, const QImage& right, int tolerance);

} // namespace compare
