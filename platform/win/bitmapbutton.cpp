/*
 * Finds a dialog's push button by control id, gives it the picture and the command's texts, then
 * attaches this object to it. All refusals come before the first change, except that of the final
 * Attach, whose answer is returned.
 */
#include "platform/win/bitmapbutton.h"

#include "platform/win/stringtable.h"

#include <QPushButton>

BOOL CBitmapButton::AttachButton(CWnd* pParent, UINT nID, const QPixmap& bitmap, int nAlignment)
{
    auto* button = pParent ? qobject_cast<QPushButton*>(pParent->GetDlgItemWidget(int(nID))) : nullptr;
    if (!button || GetWidget())
        return FALSE;
    m_bitmap = bitmap;
    button->setIcon(QIcon(bitmap));
    button->setIconSize(bitmap.size());
    if (nAlignment == ImageCentred) {
        // The label would be lost when the text is cleared, so it becomes the tooltip unless there
        // is one. A tip from the string table replaces either.
        if (button->toolTip().isEmpty())
            button->setToolTip(button->text());
        button->setText(QString());
    }
    // The string table's text of the command: status prompt, then tooltip.
    const QString text = AfxLoadString(nID);
    // "Open a file\nOpen" gives the status tip "Open a file" and the tooltip "Open". Text without
    // a line feed is all tooltip.
    const qsizetype newline = text.indexOf(QLatin1Char('\n'));
    const QString tip = newline >= 0 ? text.mid(newline + 1) : text;
    if (!tip.isEmpty())
        button->setToolTip(tip);
    if (newline > 0)
        button->setStatusTip(text.left(newline));
    // Clicking the button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return Attach(button, FALSE);
}
