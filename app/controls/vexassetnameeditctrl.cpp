/*
 * Takes back an edit that brings a forbidden character into a name field. The input handlers store
 * text and selection before Qt acts on the event; Qt's textChanged signal then runs CheckText,
 * which puts the stored state back if the new text fails. The snapshot must therefore come before
 * the base-class call. The derived edit first notes which kind of key was pressed.
 */
#include "app/controls/vexassetnameeditctrl.h"

#include "app/controls/controlbeep.h"
#include "platform/vex/vexassetname.h"

#include <QKeyEvent>
#include <QMouseEvent>

CVexAssetNameEditCtrl::CVexAssetNameEditCtrl(QWidget* parent)
    : QLineEdit(parent), m_strInvalidChars(QString::fromUtf16(vex::kInvalidAssetNameChars))
{
    connect(this, &QLineEdit::textChanged, this, [this] { CheckText(); });
}

bool CVexAssetNameEditCtrl::HasNonBlankText() const
{
    // Only the space counts as blank, so a lone tab gives true; empty text gives false.
    const QString t = text().left(kMaxCheckedLength);
    return std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c != u' '; });
}

void CVexAssetNameEditCtrl::TakeSnapshot()
{
    m_strSavedText = text().left(kMaxCheckedLength);
    if (hasSelectedText()) {
        m_nSavedSelStart = selectionStart();
        m_nSavedSelEnd = selectionEnd();
    } else {
        // Without a selection both ends equal the cursor, which sends CheckText to
        // setCursorPosition.
        m_nSavedSelStart = m_nSavedSelEnd = cursorPosition();
    }
}

void CVexAssetNameEditCtrl::keyPressEvent(QKeyEvent* event)
{
    TakeSnapshot();
    QLineEdit::keyPressEvent(event);
}

void CVexAssetNameEditCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        TakeSnapshot();
    QLineEdit::mouseReleaseEvent(event);
}

void CVexAssetNameEditCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu's Paste changes the text while the menu runs: the snapshot
    // must be the text the menu was opened on.
    TakeSnapshot();
    QLineEdit::contextMenuEvent(event);
}

void CVexAssetNameEditCtrl::CheckText()
{
    if (m_bRestoring || !vex::HasInvalidAssetNameChar(QStringView(text()).left(kMaxCheckedLength)))
        return;
    // setText emits textChanged and so calls CheckText again; the flag ends that nested call.
    m_bRestoring = true;
    setText(m_strSavedText);
    // The stored text is cut to 256 characters but the positions are not: a cursor stored at 300
    // comes back at 256.
    const int start = std::min<int>(m_nSavedSelStart, m_strSavedText.size());
    const int end = std::min<int>(m_nSavedSelEnd, m_strSavedText.size());
    if (end > start)
        setSelection(start, end - start);
    else
        setCursorPosition(start);
    m_bRestoring = false;
    controls::InfoBeep();
}

CAutoCompleteEdit::CAutoCompleteEdit(QWidget* parent) : CVexAssetNameEditCtrl(parent) {}

void CAutoCompleteEdit::keyPressEvent(QKeyEvent* event)
{
    // The flag is set before the base call, because that call may change the text and run
    // textChanged slots that read it.
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Clear:
    case Qt::Key_Delete:
        m_nComplete = 0;
        break;
    default:
        m_nComplete = 1;
        break;
    }
    CVexAssetNameEditCtrl::keyPressEvent(event);
}
