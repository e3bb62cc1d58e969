// A view: a child window of a frame that shows its document. Commands go to
// the view first, then its document. Views delete themselves when their
// window is destroyed.
#pragma once

#include "platform/win/wnd.h"

class CDocument;
struct CCreateContext;
class QPrinter;

class CView : public CWnd {
public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }

    // Creates the view's widget inside pParent and joins the context's
    // document.
    virtual BOOL Create(CWnd* pParent, UINT nID, CCreateContext* pContext);

    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {}

    // Printing: OnPreparePrinting sets up the printer (FALSE cancels),
    // OnPrint renders into it. DoPrint runs both for File > Print.
    virtual BOOL OnPreparePrinting(QPrinter* pPrinter) { return TRUE; }
    virtual void OnPrint(QPrinter* pPrinter) {}
    BOOL DoPrint(QPrinter* pPrinter);
    // File > Print (ID_FILE_PRINT): prepare, ask with the print dialog, print.
    void OnFilePrint();

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    // The widget that shows the view (a plain QWidget unless overridden).
    virtual QWidget* CreateViewWidget(QWidget* pParent);
    void PostNcDestroy() override;

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;

    DECLARE_MESSAGE_MAP()
};
