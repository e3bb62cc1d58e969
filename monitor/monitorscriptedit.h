#pragma once
// The read-only source text of the test script view: a multi-line edit
// control with an "Automatic Scrolling" switch. While the switch is off the
// program never scrolls the text (the selection still moves); the user's own
// scrolling always works. Its context menu holds the switch, checked while
// it is on, and is shown by the main window.

#include "platform/win/wnd.h"

#include <QMetaObject>
#include <QPoint>

class QPlainTextEdit;

class CMonitorScriptEdit : public CWnd
{
public:
    // The context menu (its first popup) and the switch's command.
    static constexpr UINT kContextMenu = 2086;
    static constexpr UINT ID_AUTO_SCROLL = 32977;

    CMonitorScriptEdit() = default;
    ~CMonitorScriptEdit() override;

    // Wraps the form's edit control (not owned) and takes over its context menu.
    BOOL SubclassEdit(QPlainTextEdit* pEdit);
    QPlainTextEdit* GetEdit() const;

    BOOL GetAutoScroll() const { return m_bAutoScroll; }
    void SetAutoScroll(BOOL bOn) { m_bAutoScroll = bOn; }

    // Scrolls by lines vertically and characters horizontally, only while
    // automatic scrolling is on.
    void LineScroll(int nLines, int nChars = 0);
    // Selects start .. end (character positions); scrolls the caret into
    // view only while automatic scrolling is on and bNoScroll is false.
    void SetSel(int nStart, int nEnd, BOOL bNoScroll = FALSE);

    int GetLineCount() const;
    int GetFirstVisibleLine() const;
    // The character position where a line (from 0) begins, or -1.
    int LineIndex(int nLine) const;
    // The line (from 0) a character position lies on.
    int LineFromChar(int nChar) const;
    // Lines the visible text area holds.
    int VisibleLines() const;

    // The context menu at a screen point: loaded, the switch checked as it
    // stands, handed to the main window (which shows and deletes it).
    void ShowContextMenu(QPoint screenPoint);

private:
    BOOL m_bAutoScroll = TRUE;
    // The edit's context-menu signal, cut when this object goes (the
    // control may be deleted a moment after it).
    QMetaObject::Connection m_contextMenu;
};
