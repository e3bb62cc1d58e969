/*
 * Reads and applies a window's show state and restored rectangle, and converts that record to
 * fixed-size little-endian bytes and back. Qt supplies the restored geometry of top-level windows;
 * for an MDI child a filter installed by AfxTrackNormalGeometry stores it in a property of the
 * widget, which GetWindowPlacement reads while the child is minimized or maximized. Tracking
 * should therefore begin while the child is still normal. The record's right and bottom edges are
 * exclusive, unlike QRect's, so rectangles pass through NormalRect and SetNormalRect.
 */
#include "platform/win/windowplacement.h"

#include "platform/win/wnd.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QtEndian>

#include <cstring>

namespace {

// Holds the tracked geometry, and its presence also marks a widget as already tracked.
constexpr const char* kNormalGeometry = "cwNormalGeometry";

void PutU32(char*& p, std::uint32_t v)
{
    // Writes 4 bytes and moves p past them, so the order of calls is the byte layout; the caller
    // provides the room.
    qToLittleEndian(v, p);
    p += 4;
}
std::uint32_t GetU32(const char*& p)
{
    const std::uint32_t v = qFromLittleEndian<std::uint32_t>(p);
    p += 4;
    return v;
}

// Keeps the last geometry an MDI child had while shown normal, which is
// what it returns to when restored (Qt does not tell it for a child).
class CNormalGeometryTracker : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The cast requires that the filter is installed on widgets only.
        auto* w = static_cast<QWidget*>(o);
        const Qt::WindowStates minMax = Qt::WindowMinimized | Qt::WindowMaximized;
        if (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Show) {
            // Geometry events of a minimized or maximized window are skipped, or they would
            // overwrite the rectangle to return to.
            if (!(w->windowState() & minMax))
                w->setProperty(kNormalGeometry, w->geometry());
        } else if (e->type() == QEvent::WindowStateChange) {
            // The first news of a normal window turning minimized or
            // maximized comes before it takes that size: the geometry is
            // still the normal one, also when the events of its last move
            // have not been delivered yet.
            if (!(m_lastState & minMax) && (w->windowState() & minMax))
                w->setProperty(kNormalGeometry, w->geometry());
            // Updated after the test, so going from maximized straight to minimized leaves the
            // stored geometry alone.
            m_lastState = w->windowState();
        }
        return false;
    }

private:
    Qt::WindowStates m_lastState = Qt::WindowNoState;
};

QRect NormalGeometryOf(const QWidget* w)
{
    if (!qobject_cast<const QMdiSubWindow*>(w) && w->isWindow())
        return w->normalGeometry().isValid() ? w->normalGeometry() : w->geometry();
    if (!w->isMaximized() && !w->isMinimized())
        return w->geometry();
    // An untracked child has no stored value and reports its current geometry instead.
    const QVariant v = w->property(kNormalGeometry);
    return v.isValid() ? v.toRect() : w->geometry();
}

} // namespace

void AfxTrackNormalGeometry(QWidget* pWidget)
{
    if (!pWidget || pWidget->property(kNormalGeometry).isValid())
        return;
    // The widget owns the tracker, which is deleted along with it.
    pWidget->installEventFilter(new CNormalGeometryTracker(pWidget));
    // Gives a valid value before the first event, and makes a repeated call return early.
    pWidget->setProperty(kNormalGeometry, pWidget->geometry());
}

QRect WINDOWPLACEMENT::NormalRect() const
{
    // QRect's corners are inclusive: left 10 and right 110 become 10 and 109, a width of 100.
    return QRect(QPoint(rcNormalPosition.left, rcNormalPosition.top),
                 QPoint(rcNormalPosition.right - 1, rcNormalPosition.bottom - 1));
}

void WINDOWPLACEMENT::SetNormalRect(const QRect& rect)
{
    rcNormalPosition.left = rect.left();
    rcNormalPosition.top = rect.top();
    // Uses the width because QRect::right() is one less than the exclusive edge.
    rcNormalPosition.right = rect.left() + rect.width();
    rcNormalPosition.bottom = rect.top() + rect.height();
}

QByteArray WINDOWPLACEMENT::ToBytes() const
{
    QByteArray out(int(kSize), '\0');
    char* p = out.data();
    // Eleven fields of 4 bytes, 44 in all, in the order FromBytes reads them. Negative coordinates
    // survive the unsigned form: -1 is written as 0xFFFFFFFF and cast back to -1.
    for (std::uint32_t v : {length, flags, showCmd, std::uint32_t(ptMinPosition.x), std::uint32_t(ptMinPosition.y),
                            std::uint32_t(ptMaxPosition.x), std::uint32_t(ptMaxPosition.y),
                            std::uint32_t(rcNormalPosition.left), std::uint32_t(rcNormalPosition.top),
                            std::uint32_t(rcNormalPosition.right), std::uint32_t(rcNormalPosition.bottom)})
        PutU32(p, v);
    return out;
}

std::optional<WINDOWPLACEMENT> WINDOWPLACEMENT::FromBytes(const QByteArray& bytes)
{
    // Checked before any read, as GetU32 does no bounds checking; the stored length must agree as
    // well.
    if (bytes.size() != qsizetype(kSize))
        return std::nullopt;
    const char* p = bytes.constData();
    WINDOWPLACEMENT wp;
    wp.length = GetU32(p);
    if (wp.length != kSize)
        return std::nullopt;
    wp.flags = GetU32(p);
    wp.showCmd = GetU32(p);
    wp.ptMinPosition.x = std::int32_t(GetU32(p));
    wp.ptMinPosition.y = std::int32_t(GetU32(p));
    wp.ptMaxPosition.x = std::int32_t(GetU32(p));
    wp.ptMaxPosition.y = std::int32_t(GetU32(p));
    wp.rcNormalPosition.left = std::int32_t(GetU32(p));
    wp.rcNormalPosition.top = std::int32_t(GetU32(p));
    wp.rcNormalPosition.right = std::int32_t(GetU32(p));
    wp.rcNormalPosition.bottom = std::int32_t(GetU32(p));
    return wp;
}

BOOL GetWindowPlacement(const CWnd* pWnd, WINDOWPLACEMENT* pPlacement)
{
    const QWidget* w = pWnd ? pWnd->GetWidget() : nullptr;
    if (!w || !pPlacement)
        return FALSE;
    WINDOWPLACEMENT wp;
    // Minimized is tested first, so a window that is both minimized and maximized reports
    // minimized.
    wp.showCmd = w->isMinimized() ? SW_SHOWMINIMIZED : w->isMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    wp.ptMinPosition = w->isMinimized() ? WINDOWPLACEMENT::Point{w->x(), w->y()} : WINDOWPLACEMENT::Point{-1, -1};
    wp.ptMaxPosition = {-1, -1};
    wp.SetNormalRect(NormalGeometryOf(w));
    *pPlacement = wp;
    return TRUE;
}

BOOL SetWindowPlacement(CWnd* pWnd, const WINDOWPLACEMENT* pPlacement)
{
    QWidget* w = pWnd ? pWnd->GetWidget() : nullptr;
    if (!w || !pPlacement || pPlacement->length != WINDOWPLACEMENT::kSize)
        return FALSE;
    const QRect normal = pPlacement->NormalRect();
    // Back to normal first, so that the rectangle is applied to the normal window and not to its
    // minimized or maximized state.
    if (w->isMaximized() || w->isMinimized())
        w->showNormal();
    // An empty rectangle is ignored: with right equal to left the width is 0, and the window keeps
    // its geometry.
    if (normal.isValid())
        w->setGeometry(normal);
    switch (int(pPlacement->showCmd)) {
    case SW_HIDE:
        w->hide();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        w->showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        w->showMaximized();
        break;
    // SW_SHOWNORMAL ends here too: a hidden window in the normal state gets its geometry but stays
    // hidden.
    default:
        break;
    }
    return TRUE;
}
