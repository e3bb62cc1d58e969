#include "app/printabletextview.h"

#include <QPrinter>
#include <QTextEdit>

CPrintableTextView::CPrintableTextView() = default;

void CPrintableTextView::OnInitialUpdate()
{
    SetWordWrap(WrapToWindow);
    WrapChanged();
    CRichEditView::OnInitialUpdate();
}

BOOL CPrintableTextView::OnPreparePrinting(QPrinter* pPrinter)
{
    m_rectMargin = QMarginsF(720, 720, 720, 720);
    return CRichEditView::OnPreparePrinting(pPrinter);
}

void CPrintableTextView::OnPrint(QPrinter* pPrinter)
{
    // The document re-wraps to the page when printed; the window keeps
    // wrapping to its own width afterwards.
    SetWordWrap(WrapToTargetDevice);
    CRichEditView::OnPrint(pPrinter);
    SetWordWrap(WrapToWindow);
    WrapChanged();
}
