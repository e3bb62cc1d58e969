// A multiple-document template that leaves its menu and accelerators
// unloaded until it is first used (a document string, a document, a frame
// or an open is asked of it); they then stay loaded. UnloadTemplate
// releases them again and defers the next load.
#pragma once

#include "platform/win/multidoctemplate.h"

class CMultiDocDelayLoadTemplate : public CMultiDocTemplate {
public:
    CMultiDocDelayLoadTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                               const CRuntimeClass* pViewClass);

    void LoadTemplate() override;
    void UnloadTemplate();
    BOOL GetDocString(QString& rString, DocStringIndex index) const override;
    CDocument* CreateNewDocument() override;
    CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) override;
    CDocument* OpenDocumentFile(const QString& path, BOOL bMakeVisible = TRUE) override;

    BYTE m_bDelay = 1;    // loading is deferred
    BYTE m_bUnloaded = 0; // the menus are released

private:
    void LoadNow();
};
