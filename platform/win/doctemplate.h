// A document template: which document, frame and view classes make one kind
// of document window, and the menu, accelerators and document strings of
// its resource id (string nIDResource holds "\n"-separated document strings:
// window title, document name, new-file name, filter name, filter
// extension, file type id, file type name).
#pragma once

#include "platform/win/cmdtarget.h"
#include "platform/win/menu.h"

#include <QString>
#include <vector>

class CDocument;
class CFrameWnd;
struct CAcceleratorDef;

class CDocTemplate : public CCmdTarget {
public:
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

    CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                 const CRuntimeClass* pViewClass);
    ~CDocTemplate() override;

    UINT GetResourceId() const { return m_nIDResource; }

    // Loads the menu, accelerators and document strings (once).
    virtual void LoadTemplate();
    virtual BOOL GetDocString(QString& rString, DocStringIndex index) const;

    virtual CDocument* CreateNewDocument();
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    // An empty path makes a new document (OnNewDocument).
    virtual CDocument* OpenDocumentFile(const QString& path, BOOL bMakeVisible = TRUE) = 0;

    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    const std::vector<CDocument*>& GetDocuments() const { return m_docList; }
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);

    // The template's menu, shown by the MDI frame while one of its windows
    // is active; loaded by LoadTemplate. MenuLoadCount counts loads.
    CMenu m_menuShared;
    const CAcceleratorDef* m_pAccelTable = nullptr;
    int GetMenuLoadCount() const { return m_nMenuLoads; }

protected:
    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
    QString m_strDocStrings;
    std::vector<CDocument*> m_docList;
    int m_nMenuLoads = 0;
};
