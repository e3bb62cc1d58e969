/*
 * Picks the first of the document's views that is a rich-edit view, or null if there is none.
 */
#include "platform/win/richeditdoc.h"

#include "platform/win/richeditview.h"

CRichEditView* CRichEditDoc::GetView() const
{
    for (CView* v : GetViews())
        if (auto* r = dynamic_cast<CRichEditView*>(v))
            return r;
    return nullptr;
}
