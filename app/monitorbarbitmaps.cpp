#include "app/monitorbarbitmaps.h"

#include <QPainter>

namespace {

constexpr int kSide = 16;

// A grid of rows: the testers windows (the number of rows says which).
void Rows(QPainter& p, int rows, const QColor& accent)
{
    p.setPen(QColor(40, 40, 40));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 11);
    p.fillRect(2, 3, 12, 2, accent);
    for (int r = 0; r < rows; ++r)
        p.drawLine(3, 7 + r * 2, 12, 7 + r * 2);
}

// Bars of a histogram in the class's colour.
void Histogram(QPainter& p, const QColor& colour, int variant)
{
    p.setPen(QColor(40, 40, 40));
    p.drawLine(1, 14, 14, 14);
    p.drawLine(1, 1, 1, 14);
    const int heights[4] = {5 + variant % 3, 10 - variant % 4, 7 + variant % 2, 12 - variant % 5};
    for (int i = 0; i < 4; ++i)
        p.fillRect(3 + i * 3, 14 - heights[i], 2, heights[i], colour);
}

// A small monitor screen (computers), with a mark inside.
void Screen(QPainter& p, const QColor& mark)
{
    p.setPen(QColor(40, 40, 40));
    p.setBrush(QColor(200, 220, 255));
    p.drawRect(2, 2, 11, 8);
    p.fillRect(5, 5, 6, 3, mark);
    p.drawLine(7, 11, 7, 12);
    p.drawLine(4, 13, 11, 13);
}

// A tree of items: the groups and suite windows.
void Tree(QPainter& p, const QColor& colour, bool wide)
{
    p.setPen(QColor(40, 40, 40));
    p.fillRect(1, 1, 5, 4, colour);
    p.drawLine(3, 5, 3, 12);
    for (int y : {8, 12}) {
        p.drawLine(3, y, 7, y);
        p.fillRect(8, y - 2, wide ? 7 : 5, 4, colour);
    }
}

} // namespace

QPixmap MonitorBarBitmap(unsigned id)
{
    QPixmap pixmap(kSide, kSide);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    switch (id) {
    case 244: Rows(p, 3, QColor(0, 90, 200)); break;  // Full
    case 248: Rows(p, 1, QColor(0, 90, 200)); break;  // Compact
    case 246: Rows(p, 2, QColor(0, 150, 60)); break;  // Results
    case 247: Rows(p, 3, QColor(120, 60, 160)); break; // Source
    case 245: Rows(p, 2, QColor(200, 120, 0)); break; // Message
    case 250: Histogram(p, QColor(0, 128, 255), 0); break;   // Standard
    case 251: Histogram(p, QColor(0, 160, 80), 1); break;    // SQL
    case 253: Histogram(p, QColor(220, 100, 0), 2); break;   // HTTP
    case 252: Histogram(p, QColor(160, 0, 160), 3); break;   // GUI
    case 266: Histogram(p, QColor(120, 120, 0), 4); break;   // DCOM
    case 264: Histogram(p, QColor(0, 140, 140), 5); break;   // IIOP
    case 249: Histogram(p, QColor(200, 0, 60), 6); break;    // Custom
    case 254: Tree(p, QColor(0, 120, 220), false); break;    // Groups - Suite
    case 261: Tree(p, QColor(120, 120, 120), false); break;  // Groups - Computer
    case 256: Screen(p, QColor(0, 160, 0)); break;           // Computers
    case 257: // Sync points: two lines meeting at a bar
        p.setPen(QPen(QColor(0, 90, 200), 2));
        p.drawLine(2, 3, 8, 8);
        p.drawLine(2, 13, 8, 8);
        p.fillRect(9, 2, 3, 12, QColor(200, 0, 0));
        break;
    case 265: // Transactors: a clock face
        p.setPen(QColor(40, 40, 40));
        p.setBrush(QColor(255, 240, 180));
        p.drawEllipse(1, 1, 13, 13);
        p.drawLine(7, 7, 7, 3);
        p.drawLine(7, 7, 11, 7);
        break;
    case 258: // Shared variables: "x=" on a tag
        p.setPen(QColor(40, 40, 40));
        p.setBrush(QColor(255, 255, 200));
        p.drawRect(1, 3, 13, 9);
        p.drawLine(3, 5, 7, 10);
        p.drawLine(7, 5, 3, 10);
        p.drawLine(9, 6, 12, 6);
        p.drawLine(9, 9, 12, 9);
        break;
    case 259: // Test script: a page with lines, one marked
        p.setPen(QColor(40, 40, 40));
        p.setBrush(Qt::white);
        p.drawRect(3, 1, 10, 13);
        p.fillRect(4, 6, 9, 2, QColor(255, 220, 0));
        for (int y : {3, 9, 11})
            p.drawLine(5, y, 11, y);
        break;
    case 255: Tree(p, QColor(0, 160, 0), true); break;   // Suite - Overall
    case 260: Tree(p, QColor(220, 120, 0), true); break; // Suite - Users
    case 262: // Abort: a red stop sign
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(210, 0, 0));
        p.drawEllipse(1, 1, 14, 14);
        p.fillRect(4, 7, 8, 2, Qt::white);
        break;
    default:
        break;
    }
    return pixmap;
}
