// A bitmap button: a dialog's push button, taken over by its control id,
// that shows a picture (with or without its text) and the command's tooltip
// from the string table ("prompt\ntooltip"). Clicking it still sends the
// dialog its command.
#pragma once

#include "platform/win/wnd.h"

#include <QPixmap>

class CBitmapButton : public CWnd {
public:
    // Where the picture goes: alone, centred (the button's text is not
    // shown), or left of the text.
    enum Alignment { ImageLeftOfText = 2, ImageCentred = 4 };

    // Takes over button nID of pParent. FALSE when it has no such button.
    BOOL AttachButton(CWnd* pParent, UINT nID, const QPixmap& bitmap, int nAlignment);
    QPixmap GetBitmap() const { return m_bitmap; }

private:
    QPixmap m_bitmap;
};
