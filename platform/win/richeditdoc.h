// The document of a rich-edit view.
#pragma once

#include "platform/win/document.h"

class CRichEditView;

class CRichEditDoc : public CDocument {
public:
    CRichEditView* GetView() const;
};
