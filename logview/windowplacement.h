// The stored placement of a window: "flags,show,left,top,right,bottom",
// decimal, comma-separated, no blanks; right and bottom are exclusive edges
// of the restored (normal) rectangle.
#pragma once

#include <QRect>
#include <QString>

#include <optional>

class QMdiSubWindow;

struct CWindowPlacement {
    static constexpr int kRestoreToMaximized = 2;   // flags
    static constexpr int kShowNormal = 1, kShowMinimized = 2, kShowMaximized = 3;

    int flags = 0;
    int showCmd = kShowNormal;
    QRect normal;

    // Nothing for a missing, empty or malformed string (six integers, a
    // rectangle that is not inverted).
    static std::optional<CWindowPlacement> Parse(const QString& text);
    // Where sub is now: its state, and the rectangle it restores to.
    static CWindowPlacement Of(const QMdiSubWindow* sub);
    // A minimised window is stored as maximised when it restores to
    // maximised, else as normal, so it never reopens as an icon.
    QString Format() const;
};
