/*
 * Converts a window's placement to and from six comma-separated integers, and reads one from a
 * live MDI window.
 */
#include "logview/windowplacement.h"

#include <QMdiSubWindow>
#include <QStringList>

std::optional<CWindowPlacement> CWindowPlacement::Parse(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 6)
        return std::nullopt;
    int v[6];
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        v[i] = parts[i].toInt(&ok);
        // toInt accepts blanks around a number, so the comparison is what rejects them.
        if (!ok || parts[i].trimmed() != parts[i])
            return std::nullopt;
    }
    if (v[4] < v[2] || v[5] < v[3])
        return std::nullopt;
    CWindowPlacement p;
    p.flags = v[0];
    p.showCmd = v[1];
    // Edges 10,20,110,70 become a size of 100 by 50. Format adds left and width to get 110 back,
    // since QRect::right() would give 109.
    p.normal = QRect(QPoint(v[2], v[3]), QSize(v[4] - v[2], v[5] - v[3]));
    return p;
}

QString CWindowPlacement::Format() const
{
    int show = showCmd;
    if (show == kShowMinimized)
        show = flags == kRestoreToMaximized ? kShowMaximized : kShowNormal;
    return QStringLiteral("%1,%2,%3,%4,%5,%6")
        .arg(flags)
        .arg(show)
        .arg(normal.left())
        .arg(normal.top())
        .arg(normal.left() + normal.width())
        .arg(normal.top() + normal.height());
}

CWindowPlacement CWindowPlacement::Of(const QMdiSubWindow* sub)
{
    CWindowPlacement p;
    const Qt::WindowStates state = sub->windowState();
    // Tested first because a minimised window can carry the maximised bit too, which then tells
    // how it restores.
    if (state & Qt::WindowMinimized) {
        p.showCmd = kShowMinimized;
        if (state & Qt::WindowMaximized)
            p.flags = kRestoreToMaximized;
    } else if (state & Qt::WindowMaximized) {
        p.showCmd = kShowMaximized;
    }
    // Falls back to the current geometry when no valid normal one exists.
    p.normal = (state & (Qt::WindowMinimized | Qt::WindowMaximized)) && sub->normalGeometry().isValid()
                   ? sub->normalGeometry()
                   : sub->geometry();
    return p;
}
