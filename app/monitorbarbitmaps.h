// The pictures of the monitor bar's buttons, by bitmap id (244 to 266):
// small drawings of the window each button opens.
#pragma once

#include <QPixmap>

QPixmap MonitorBarBitmap(unsigned nBitmapId);
