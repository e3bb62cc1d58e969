/*
 * Joins a widget to a document: Create attaches the widget and enters the view in the document,
 * and the destructor takes it out again. Commands the view does not handle pass on to that
 * document, if there is one.
 */
#include "platform/win/view.h"

#include "platform/win/createcontext.h"
#include "platform/win/document.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView()
{
    // Keeps the document from holding a pointer to a deleted view.
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

QWidget* CView::CreateViewWidget(QWidget* pParent) { return new QWidget(pParent); }

BOOL CView::Create(CWnd* pParent, UINT nID, CCreateContext* pContext)
{
    QWidget* w = CreateViewWidget(pParent ? pParent->GetWidget() : nullptr);
    if (!w || !Attach(w, TRUE))
        return FALSE;
    SetDlgCtrlID(int(nID));
    if (pContext && pContext->m_pCurrentDoc)
        pContext->m_pCurrentDoc->AddView(this);
    return TRUE;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

// The base ignores sender and hint and repaints the whole view.
void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(); }

BOOL CView::DoPrint(QPrinter* pPrinter)
{
    if (!OnPreparePrinting(pPrinter))
        return FALSE;
    OnPrint(pPrinter);
    return TRUE;
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument ? m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
}

// The view must therefore be created with new, and nothing may touch it after this call.
void CView::PostNcDestroy() { delete this; }

void CView::OnFilePrint()
{
    QPrinter printer(QPrinter::HighResolution);
    // Prepared before the dialog opens, so the dialog starts from these printer settings;
    // preparation has already run if the user then cancels.
    if (!OnPreparePrinting(&printer))
        return;
    QPrintDialog dialog(&printer, GetWidget());
    if (dialog.exec() != QDialog::Accepted)
        return;
    OnPrint(&printer);
}
