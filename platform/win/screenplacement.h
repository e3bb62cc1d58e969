// Where a new top-level window first shows: over the window it belongs to,
// and always inside the screen area that windows may take (without the
// panels and docks of the desktop).
#pragma once

#include <QRect>

class QWidget;

// The wanted rectangle moved, and shrunk only when larger, so that it lies
// inside the available area.
QRect AfxFitInside(const QRect& wanted, const QRect& available);

// Centres a window that has not been shown yet over the top-level window of
// pOwner (or its screen), inside the available area of that screen. A
// window already shown keeps its place but is brought inside the screen.
void AfxPlaceOnScreen(QWidget* pWindow, const QWidget* pOwner);
