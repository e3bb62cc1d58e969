/*
 * Gives a QPlainTextEdit the calls of a Windows edit control: selection, scrolling and conversion
 * between lines and character positions. SubclassEdit has to succeed first; until then the queries
 * answer 0 or -1 and the commands do nothing. m_bAutoScroll decides whether LineScroll and SetSel
 * may move the view, and the context menu shows it as a check mark.
 */
#include "monitor/monitorscriptedit.h"

#include "monitor/monitorwindowhost.h"
#include "platform/win/menu.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <memory>

// The handler captures this object but is tied to the edit, which may live longer, so it must be
// cut here.
CMonitorScriptEdit::~CMonitorScriptEdit() { QObject::disconnect(m_contextMenu); }

BOOL CMonitorScriptEdit::SubclassEdit(QPlainTextEdit* pEdit)
{
    if (!pEdit || !Attach(pEdit, FALSE))
        return FALSE;
    pEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    // Qt reports the point in viewport coordinates for scroll areas, hence the mapping through the
    // viewport.
    m_contextMenu = QObject::connect(pEdit, &QWidget::customContextMenuRequested, pEdit,
                     [this, pEdit](const QPoint& at) { ShowContextMenu(pEdit->viewport()->mapToGlobal(at)); });
    return TRUE;
}

QPlainTextEdit* CMonitorScriptEdit::GetEdit() const { return qobject_cast<QPlainTextEdit*>(GetWidget()); }

void CMonitorScriptEdit::LineScroll(int nLines, int nChars)
{
    QPlainTextEdit* edit = GetEdit();
    if (!edit || !m_bAutoScroll)
        return;
    // The vertical bar counts lines; the horizontal one pixels.
    if (nLines)
        edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->value() + nLines);
    if (nChars) {
        // Columns become pixels by the average character width: 4 characters at 7 pixels scroll by
        // 28.
        const int width = QFontMetrics(edit->font()).averageCharWidth();
        edit->horizontalScrollBar()->setValue(edit->horizontalScrollBar()->value() + nChars * width);
    }
}

void CMonitorScriptEdit::SetSel(int nStart, int nEnd, BOOL bNoScroll)
{
    QPlainTextEdit* edit = GetEdit();
    if (!edit)
        return;
    // The count includes the closing paragraph separator: "abc" counts 4, and its last valid
    // position is 3.
    const int length = std::max(0, edit->document()->characterCount() - 1);
    QTextCursor cursor(edit->document());
    cursor.setPosition(std::clamp(nStart, 0, length));
    cursor.setPosition(std::clamp(nEnd, 0, length), QTextCursor::KeepAnchor);
    // Setting the cursor may scroll on its own: the view stays where it was
    // unless scrolling is allowed.
    const int v = edit->verticalScrollBar()->value();
    const int h = edit->horizontalScrollBar()->value();
    edit->setTextCursor(cursor);
    if (m_bAutoScroll && !bNoScroll) {
        edit->ensureCursorVisible();
    } else {
        edit->verticalScrollBar()->setValue(v);
        edit->horizontalScrollBar()->setValue(h);
    }
}

int CMonitorScriptEdit::GetLineCount() const
{
    const QPlainTextEdit* edit = GetEdit();
    return edit ? edit->document()->blockCount() : 0;
}

int CMonitorScriptEdit::GetFirstVisibleLine() const
{
    const QPlainTextEdit* edit = GetEdit();
    return edit ? edit->verticalScrollBar()->value() : 0;
}

int CMonitorScriptEdit::LineIndex(int nLine) const
{
    const QPlainTextEdit* edit = GetEdit();
    if (!edit)
        return -1;
    const QTextBlock block = edit->document()->findBlockByNumber(nLine);
    return block.isValid() ? block.position() : -1;
}

int CMonitorScriptEdit::LineFromChar(int nChar) const
{
    const QPlainTextEdit* edit = GetEdit();
    return edit ? edit->document()->findBlock(nChar).blockNumber() : 0;
}

int CMonitorScriptEdit::VisibleLines() const
{
    const QPlainTextEdit* edit = GetEdit();
    if (!edit)
        return 0;
    // At least 1, to keep the division valid. Only whole lines count: 100 pixels at 15 each give
    // 6.
    const int lineHeight = std::max(1, QFontMetrics(edit->font()).lineSpacing());
    return edit->viewport()->height() / lineHeight;
}

void CMonitorScriptEdit::ShowContextMenu(QPoint screenPoint)
{
    auto menu = std::make_unique<CMenu>();
    if (!menu->LoadMenu(kContextMenu))
        return;
    if (CMenu* popup = menu->GetSubMenu(0))
        popup->CheckMenuItem(ID_AUTO_SCROLL, MF_BYCOMMAND | (m_bAutoScroll ? MF_CHECKED : MF_UNCHECKED));
    // The main window shows the first popup and deletes the menu.
    CMonitorWindowHost::PostMenu(std::move(menu), screenPoint, true);
}
