// The view of a text file window: read-only rich text that prints with
// 720-twip (half-inch) margins, wrapped to the page while printing and to
// the window on screen.
#pragma once

#include "platform/win/richeditview.h"

class CPrintableTextView : public CRichEditView {
public:
    CPrintableTextView();

    void OnInitialUpdate() override;
    BOOL OnPreparePrinting(QPrinter* pPrinter) override;
    void OnPrint(QPrinter* pPrinter) override;
};
