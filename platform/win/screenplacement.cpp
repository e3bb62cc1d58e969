/*
 * Computes a position for a top-level window and applies it. AfxPlaceOnScreen picks a screen,
 * takes the window's current or centred rectangle and passes it through AfxFitInside, then applies
 * the result as size first and position second.
 */
#include "platform/win/screenplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QRect AfxFitInside(const QRect& wanted, const QRect& available)
{
    if (available.isEmpty())
        return wanted;
    QRect r(wanted.topLeft(), QSize(std::min(wanted.width(), available.width()),
                                    std::min(wanted.height(), available.height())));
    // QRect's right edge is left + width - 1: a rectangle 900 wide at x 1500 ends at 2399, so
    // against a right edge of 1919 it moves to x 1020.
    if (r.right() > available.right())
        r.moveRight(available.right());
    if (r.bottom() > available.bottom())
        r.moveBottom(available.bottom());
    if (r.left() < available.left())
        r.moveLeft(available.left());
    if (r.top() < available.top())
        r.moveTop(available.top());
    return r;
}

void AfxPlaceOnScreen(QWidget* pWindow, const QWidget* pOwner)
{
    if (!pWindow)
        return;
    const QWidget* anchor = pOwner ? pOwner->window() : nullptr;
    QScreen* screen = anchor && anchor->screen() ? anchor->screen() : pWindow->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // The frame is known only once the window shows; until then its size
    // stands for it.
    const QRect frame = pWindow->isVisible() ? pWindow->frameGeometry() : QRect(pWindow->pos(), pWindow->size());
    // The fit counts the frame's borders and title bar, but resize takes the size without them, so
    // this difference is subtracted there. It is zero for a hidden window.
    const QSize margins = frame.size() - pWindow->size();
    QRect wanted = frame;
    if (!pWindow->isVisible()) {
        const QRect over = anchor && anchor->isVisible() ? anchor->frameGeometry() : available;
        wanted.moveCenter(over.center());
    }
    const QRect placed = AfxFitInside(wanted, available);
    if (placed.size() != frame.size())
        pWindow->resize(placed.size() - margins);
    pWindow->move(placed.topLeft());
}
