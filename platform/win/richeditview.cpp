/*
 * Wraps a text edit as a view for plain text, with wrapping, margins and printing. Each call
 * fetches the control anew and does nothing, or gives an empty or false answer, while there is
 * none.
 */
#include "platform/win/richeditview.h"

#include <QPageLayout>
#include <QPrinter>
#include <QTextDocument>
#include <QTextEdit>

QWidget* CRichEditView::CreateViewWidget(QWidget* pParent)
{
    auto* edit = new QTextEdit(pParent);
    // Pasted text loses its formatting, in keeping with setPlainText and toPlainText below.
    edit->setAcceptRichText(false);
    edit->setLineWrapMode(QTextEdit::WidgetWidth);
    return edit;
}

QTextEdit* CRichEditView::GetRichEditCtrl() const { return qobject_cast<QTextEdit*>(GetWidget()); }

void CRichEditView::SetReadOnly(BOOL bReadOnly)
{
    if (QTextEdit* e = GetRichEditCtrl())
        e->setReadOnly(bReadOnly);
}

BOOL CRichEditView::IsReadOnly() const { return GetRichEditCtrl() && GetRichEditCtrl()->isReadOnly(); }

void CRichEditView::SetWindowText(const QString& text)
{
    if (QTextEdit* e = GetRichEditCtrl())
        e->setPlainText(text);
}

QString CRichEditView::GetText() const { return GetRichEditCtrl() ? GetRichEditCtrl()->toPlainText() : QString(); }

void CRichEditView::SetFont(const QFont& font)
{
    if (QTextEdit* e = GetRichEditCtrl())
        e->setFont(font);
}

// Only stores the choice; the control follows when WrapChanged is called.
void CRichEditView::SetWordWrap(WordWrapType type) { m_nWordWrap = type; }

void CRichEditView::WrapChanged()
{
    if (QTextEdit* e = GetRichEditCtrl())
        e->setLineWrapMode(m_nWordWrap == WrapNone ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
}

BOOL CRichEditView::OnPreparePrinting(QPrinter* pPrinter)
{
    // Twips to millimetres.
    const auto mm = [](qreal twips) { return twips * 25.4 / 1440.0; };
    pPrinter->setPageMargins(QMarginsF(mm(m_rectMargin.left()), mm(m_rectMargin.top()), mm(m_rectMargin.right()),
                                       mm(m_rectMargin.bottom())),
                             QPageLayout::Millimeter);
    return TRUE;
}

void CRichEditView::OnPrint(QPrinter* pPrinter)
{
    // Prints the whole document, with QTextDocument doing the page breaks; without a control
    // nothing is printed.
    if (QTextEdit* e = GetRichEditCtrl())
        e->document()->print(pPrinter);
}
