/*
 * Filters typing before the line edit sees it. keyPressEvent reduces a key to one character, asks
 * AcceptsChar, and then either hands the event to QLineEdit or beeps and drops it. The check runs
 * on the text before the change, so it has to reckon with the cursor and selection.
 */
#include "app/controls/decimaleditbox.h"

#include "app/controls/controlbeep.h"

#include <QKeyEvent>

CDecimalEditBox::CDecimalEditBox(QWidget* parent) : QLineEdit(parent), m_strAllowed(QStringLiteral("0123456789.")) {}

void CDecimalEditBox::AllowNegative(int)
{
    m_bAllowNegative = 1;
    m_strAllowed = QStringLiteral("-0123456789.");
}

bool CDecimalEditBox::AcceptsChar(QChar c) const
{
    if (c == u'\b')
        return true;
    if (!m_strAllowed.contains(c))
        return false;
    const QString t = text();
    const int selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    const int selEnd = hasSelectedText() ? selectionEnd() : cursorPosition();
    if (c == u'.' && t.contains(u'.'))
        return false;
    // A minus must land at position 0. One already there is no obstacle if the selection covers
    // it: with all of -5 selected, a typed minus replaces it.
    if (c == u'-') {
        if (!m_bAllowNegative || selStart != 0)
            return false;
        const int minus = t.indexOf(u'-');
        if (minus >= 0 && !(minus >= selStart && minus < selEnd))
            return false;
    }
    if (m_nLimitDecimals != 0) {
        const int point = t.indexOf(u'.');
        // In 1.234 the point is at 1 and 5 - 1 - 1 = 3 places are taken, so a digit is refused
        // behind the point but still passes before it.
        if (point >= 0 && !hasSelectedText() && cursorPosition() > point && t.size() - point - 1 >= kDecimalPlaces)
            return false;
    }
    return true;
}

void CDecimalEditBox::keyPressEvent(QKeyEvent* event)
{
    // Keys that type no character (arrows, Home, Delete) and the keys a
    // dialog acts on pass as they are.
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Tab ||
        key == Qt::Key_Backtab || key == Qt::Key_Delete) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QChar c;
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Ctrl+V becomes character 22, which is refused, while Ctrl+H becomes 8, the backspace, and
    // passes. Ctrl with Alt is left out because AltGr types ordinary characters that way.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        c = QChar(char16_t(key - Qt::Key_A + 1)); // Ctrl+letter is a control character
    else if (key == Qt::Key_Backspace)
        c = u'\b';
    else if (!event->text().isEmpty())
        c = event->text().front();
    if (c.isNull()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (!AcceptsChar(c)) {
        controls::InfoBeep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
