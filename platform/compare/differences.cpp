/*
 * Computes what differs between two texts, grids, property lists or images and returns plain
 * results for a caller to draw, keeping no state between calls. SplitLines feeds both the grid and
 * the property parser, so CRLF against LF, or a missing final newline, does not show up as a
 * difference there. Lines are aligned by the dtl library, so an inserted line does not disturb the
 * ones after it. Grid cells and pixels are compared strictly by position, and properties by name.
 */
#include "platform/compare/differences.h"

#include <dtl/dtl.hpp>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

namespace compare {

// "a\nb\n" gives two lines, not three, and an empty text gives none. Just one empty line is
// dropped at the end, so "a\n\n" still gives "a" and "".
QStringList SplitLines(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = t.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

TextDiff DiffLines(const QStringList& left, const QStringList& right)
{
    std::vector<std::string> a, b;
    a.reserve(size_t(left.size()));
    b.reserve(size_t(right.size()));
    for (const QString& l : left)
        a.push_back(l.toStdString());
    for (const QString& l : right)
        b.push_back(l.toStdString());
    dtl::Diff<std::string> diff(a, b);
    // Switches dtl to its mode for large inputs; this has to come before compose(), which does the
    // actual work.
    diff.onHuge();
    diff.compose();
    TextDiff out;
    std::vector<TextRow> removed, added;
    // Lays out the run collected so far and empties both buffers. Three removed lines against one
    // added line give one Changed row followed by two Removed rows, all counted as one hunk. With
    // nothing collected it adds no row and no hunk, so it may be called before each common line.
    const auto flush = [&] {
        // Pair the removed lines of a run with its added lines.
        const size_t n = std::max(removed.size(), added.size());
        for (size_t i = 0; i < n; ++i) {
            TextRow row;
            if (i < removed.size() && i < added.size()) {
                row = removed[i];
                row.kind = TextRow::Changed;
                row.right = added[i].right;
                row.rightLine = added[i].rightLine;
            } else {
                row = i < removed.size() ? removed[i] : added[i];
            }
            out.rows.push_back(row);
        }
        if (n)
            ++out.hunks;
        removed.clear();
        added.clear();
    };
    for (const auto& [line, info] : diff.getSes().getSequence()) {
        TextRow row;
        const QString text = QString::fromStdString(line);
        if (info.type == dtl::SES_COMMON) {
            flush();
            row.kind = TextRow::Same;
            row.left = row.right = text;
            // dtl counts from 1, so its indices serve as line numbers unchanged.
            row.leftLine = int(info.beforeIdx);
            row.rightLine = int(info.afterIdx);
            out.rows.push_back(row);
        } else if (info.type == dtl::SES_DELETE) {
            row.kind = TextRow::Removed;
            row.left = text;
            row.leftLine = int(info.beforeIdx);
            removed.push_back(row);
        } else {
            row.kind = TextRow::Added;
            row.right = text;
            row.rightLine = int(info.afterIdx);
            added.push_back(row);
        }
    }
    // A run that reaches the end of the files has no common line after it to flush it.
    flush();
    return out;
}

namespace {
// Walks the line once, with quoted telling whether a separator is data. The line a,"b,""c""" gives
// the cells a and b,"c". A quote opens a quoted cell only while the cell is still empty, so 5"
// keeps its quote as text.
QStringList SplitCsvLine(const QString& line, QChar separator)
{
    QStringList cells;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"') && cell.isEmpty()) {
            quoted = true;
        } else if (c == separator) {
            cells << cell;
            cell.clear();
        } else {
            cell += c;
        }
    }
    // The last cell has no separator after it. An empty line therefore gives one empty cell, and
    // "a," gives two cells.
    cells << cell;
    return cells;
}
} // namespace

Grid ParseGrid(const QString& text)
{
    const QStringList lines = SplitLines(text);
    // The first line alone decides for the whole text; commas in a tab separated file stay part of
    // their cells.
    const QChar separator = !lines.isEmpty() && lines.first().contains(QLatin1Char('\t')) ? QLatin1Char('\t')
                                                                                          : QLatin1Char(',');
    Grid grid;
    for (const QString& l : lines)
        grid.push_back(SplitCsvLine(l, separator));
    return grid;
}

// Compares over the smallest rectangle that holds both grids, so rows may differ in length.
GridDiff DiffGrids(const Grid& left, const Grid& right)
{
    GridDiff d;
    d.rows = int(std::max(left.size(), right.size()));
    for (const auto* g : {&left, &right})
        for (const QStringList& r : *g)
            d.columns = std::max(d.columns, int(r.size()));
    for (int r = 0; r < d.rows; ++r)
        for (int c = 0; c < d.columns; ++c) {
            const bool inL = r < int(left.size()) && c < left[size_t(r)].size();
            const bool inR = r < int(right.size()) && c < right[size_t(r)].size();
            const QString l = inL ? left[size_t(r)][c] : QString();
            const QString rr = inR ? right[size_t(r)][c] : QString();
            // A cell that exists on one side only differs even when it is empty: "a" against "a,"
            // reports (0, 1).
            if (inL != inR || l != rr)
                d.changed.emplace_back(r, c);
        }
    return d;
}

// Keeps file order and repeated names; DiffProperties settles the repeats. After "[net]", the line
// "port = 80=x" gives "net/port" with the value "80=x", since only the first '=' splits. A line
// without '=' becomes a name with an empty value.
Properties ParseProperties(const QString& text)
{
    Properties out;
    QString section;
    for (const QString& raw : SplitLines(text)) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // An empty "[]" clears the section, so the names after it get no prefix.
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = (eq < 0 ? line : line.left(eq)).trimmed();
        const QString value = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        out.emplace_back(section.isEmpty() ? name : section + QLatin1Char('/') + name, value);
    }
    return out;
}

// Rows follow the left file's order, then come the names found only on the right. Where a name
// repeats within a file, its first value counts.
std::vector<PropertyRow> DiffProperties(const Properties& left, const Properties& right)
{
    std::vector<PropertyRow> rows;
    // Holds positions in rows rather than pointers, because rows may move in memory as it grows.
    std::map<QString, size_t> index;
    for (const auto& [name, value] : left) {
        if (index.count(name))
            continue;
        index[name] = rows.size();
        rows.push_back(PropertyRow{name, value, QString(), true, false});
    }
    for (const auto& [name, value] : right) {
        const auto it = index.find(name);
        if (it != index.end()) {
            PropertyRow& row = rows[it->second];
            // Already set when an earlier right entry had this name; that first value stays.
            if (!row.inRight) {
                row.right = value;
                row.inRight = true;
            }
            continue;
        }
        index[name] = rows.size();
        rows.push_back(PropertyRow{name, QString(), value, false, true});
    }
    return rows;
}

ImageDiff DiffImages(const QImage& leftIn, const QImage& rightIn, int tolerance)
{
    // One common format lets the channels be compared directly, whatever formats the files were
    // stored in.
    const QImage left = leftIn.convertToFormat(QImage::Format_ARGB32);
    const QImage right = rightIn.convertToFormat(QImage::Format_ARGB32);
    ImageDiff d;
    d.sameSize = left.size() == right.size();
    const QSize size(std::max(left.width(), right.width()), std::max(left.height(), right.height()));
    d.picture = QImage(size, QImage::Format_ARGB32);
    d.picture.fill(Qt::white);
    const QRgb mark = qRgb(230, 0, 0);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const bool inL = left.valid(x, y), inR = right.valid(x, y);
            bool differs = inL != inR;
            if (inL && inR) {
                const QRgb a = left.pixel(x, y), b = right.pixel(x, y);
                // The limit is inclusive: with a tolerance of 10, channels 100 and 110 match while
                // 100 and 111 differ. One channel over the limit is enough.
                differs = std::abs(qRed(a) - qRed(b)) > tolerance || std::abs(qGreen(a) - qGreen(b)) > tolerance ||
                          std::abs(qBlue(a) - qBlue(b)) > tolerance || std::abs(qAlpha(a) - qAlpha(b)) > tolerance;
            }
            if (differs) {
                ++d.differing;
                d.picture.setPixel(x, y, mark);
            } else {
                // Squeezes gray 0 to 255 into 160 to 255 so the red marks stand out: black becomes
                // 160, 128 becomes 207 and white stays 255.
                const int g = 160 + qGray(left.pixel(x, y)) * 95 / 255;
                d.picture.setPixel(x, y, qRgb(g, g, g));
            }
        }
    return d;
}

} // namespace compare
