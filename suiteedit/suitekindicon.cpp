/*
 * Draws a 16 by 16 badge for an item kind and keeps it in a cache, so each kind is drawn once. The
 * kind tests form one chain in which the first match wins, so a new test has to stand before any
 * broader one that also covers its kind. Kinds that match no test get the blue S.
 */
#include "suiteedit/suitekindicon.h"

#include "suite/suiteitemkind.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPixmap>

QIcon SuiteKindIcon(int kind)
{
    static QHash<int, QIcon> cache;
    if (auto it = cache.find(kind); it != cache.end())
        return *it;
    // A small badge per kind family: the letter and colour say the kind.
    QChar letter = QLatin1Char('S');
    QColor color(70, 110, 170);
    if (IsGroupKind(kind) || kind == KindComputerGroupsRoot) {
        letter = QLatin1Char('G');
        color = QColor(40, 130, 60);
    } else if (IsScenarioKind(kind)) {
        letter = QLatin1Char('C');
        color = QColor(150, 90, 30);
    } else if (kind == KindSyncPoint) {
        letter = QLatin1Char('Y');
        color = QColor(160, 40, 40);
    } else if (kind == KindDelay) {
        letter = QLatin1Char('D');
        color = QColor(110, 110, 110);
    } else if (IsSelectorKind(kind)) {
        letter = QLatin1Char('?');
        color = QColor(120, 60, 140);
    } else if (kind == KindExecutable) {
        letter = QLatin1Char('X');
        color = QColor(30, 120, 130);
    } else if (kind == KindTransactor) {
        letter = QLatin1Char('T');
        color = QColor(170, 120, 20);
    } else if (kind == KindNestedSuite) {
        letter = QLatin1Char('N');
        color = QColor(60, 60, 160);
    } else if (kind == KindVirtualTester) {
        letter = QLatin1Char('V');
        color = QColor(90, 90, 200);
    } else if (IsTestCaseKind(kind)) {
        letter = QLatin1Char('K');
        color = QColor(20, 140, 110);
    }
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(color);
    p.setPen(color.darker(130));
    // The half-pixel offset centres the one-pixel outline on whole pixels: the box runs from 0.5
    // to 15.5, so its border fills 0 to 16 and is not cut off.
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(letter));
    // Painting has to end before the pixmap is copied into the icon.
    p.end();
    return cache[kind] = QIcon(pm);
}
