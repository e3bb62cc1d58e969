// A template for any number of documents, each in its own MDI child frame.
#pragma once

#include "platform/win/doctemplate.h"

class CMultiDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;

    CDocument* OpenDocumentFile(const QString& path, BOOL bMakeVisible = TRUE) override;

protected:
    int m_nUntitledCount = 0;
};
