// A window's placement as the window system stores it: a fixed 44-byte
// record of 32-bit fields (little-endian when written out), and the calls
// that read it from and apply it to a frame. For an MDI child the positions
// are its geometry inside the MDI client area; showCmd says whether it is
// shown normal, minimized or maximized.
#pragma once

#include "platform/win/wintypes.h"

#include <QByteArray>
#include <QRect>

#include <cstdint>
#include <optional>

class CWnd;
class QWidget;

struct WINDOWPLACEMENT {
    struct Point {
        std::int32_t x = 0, y = 0;
    };
    struct Rect {
        std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    };
    static constexpr std::uint32_t kSize = 44;

    std::uint32_t length = kSize;
    std::uint32_t flags = 0;
    std::uint32_t showCmd = 0;
    Point ptMinPosition;
    Point ptMaxPosition;
    Rect rcNormalPosition;

    QRect NormalRect() const;
    void SetNormalRect(const QRect& rect);

    // The 44 bytes of the record.
    QByteArray ToBytes() const;
    // A record read back: none unless there are exactly 44 bytes whose
    // length field says 44.
    static std::optional<WINDOWPLACEMENT> FromBytes(const QByteArray& bytes);
};
static_assert(sizeof(WINDOWPLACEMENT) == WINDOWPLACEMENT::kSize);

// MDI children call this when made: it keeps the geometry they had while
// shown normal, the rectangle of their placement when maximized/minimized.
void AfxTrackNormalGeometry(QWidget* pWidget);

// The placement of a frame (an MDI child: within its MDI client). FALSE
// without a window.
BOOL GetWindowPlacement(const CWnd* pWnd, WINDOWPLACEMENT* pPlacement);
// Moves the frame to the normal rectangle and shows it as showCmd says
// (SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED, SW_HIDE, else normal). FALSE without a
// window or with a record whose length is not 44.
BOOL SetWindowPlacement(CWnd* pWnd, const WINDOWPLACEMENT* pPlacement);
