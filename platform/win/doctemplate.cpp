/*
 * Creates the documents and frames of one kind from their runtime classes and keeps the list of
 * open documents. CreateNewDocument lists the document it makes, and CreateNewFrame passes a
 * document and the view class to the new frame in a creation context. AddDocument and
 * RemoveDocument keep the list and the document's back pointer in step. LoadTemplate has to run
 * before CreateNewFrame, which copies the accelerator pointer into an MDI child.
 */
#include "platform/win/doctemplate.h"

#include "platform/win/createcontext.h"
#include "platform/win/document.h"
#include "platform/win/framewnd.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/stringtable.h"
#include "platform/win/view.h"
#include "platform/win/winapp.h"
#include "resources/resourcestore.h"

#include <algorithm>

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
}

CDocTemplate::~CDocTemplate()
{
    // The template does not own its documents; with the pointer left set, a later ~CDocument would
    // call RemoveDocument on a dead template.
    for (CDocument* d : m_docList)
        d->m_pDocTemplate = nullptr;
}

void CDocTemplate::LoadTemplate()
{
    if (m_strDocStrings.isEmpty())
        AfxLoadString(m_nIDResource, m_strDocStrings);
    if (!m_menuShared.IsLoaded() && m_menuShared.LoadMenu(m_nIDResource))
        ++m_nMenuLoads;
    if (!m_pAccelTable)
        m_pAccelTable = CResourceStore::Instance().FindAccelerators(m_nIDResource);
}

BOOL CDocTemplate::GetDocString(QString& rString, DocStringIndex index) const
{
    // An empty part and an index past the last part both answer FALSE: in "A\n\nC", index 1 is
    // empty and index 3 does not exist.
    const QStringList parts = m_strDocStrings.split('\n');
    rString = int(index) < parts.size() ? parts[int(index)] : QString();
    return !rString.isEmpty();
}

CDocument* CDocTemplate::CreateNewDocument()
{
    CObject* obj = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    auto* doc = dynamic_cast<CDocument*>(obj);
    if (!doc) {
        delete obj;
        return nullptr;
    }
    AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd*)
{
    CObject* obj = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(obj);
    if (!frame) {
        delete obj;
        return nullptr;
    }
    // Set before LoadFrame, so that the child has both while its window is built; the menu stays
    // the template's.
    if (auto* child = dynamic_cast<CMDIChildWnd*>(frame)) {
        child->m_pMenuShared = &m_menuShared;
        child->m_pAccelShared = m_pAccelTable;
    }
    CCreateContext context;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    context.m_pCurrentFrame = frame;
    CWnd* parent = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr;
    // A frame that fails to load has deleted itself (PostNcDestroy).
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, parent, &context))
        return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    if (std::find(m_docList.begin(), m_docList.end(), pDoc) == m_docList.end())
        m_docList.push_back(pDoc);
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    std::erase(m_docList, pDoc);
    // A document that has since joined another template keeps its new pointer.
    if (pDoc->m_pDocTemplate == this)
        pDoc->m_pDocTemplate = nullptr;
}

BOOL CDocTemplate::SaveAllModified()
{
    // A copy, because saving may change the list.
    for (CDocument* d : std::vector<CDocument*>(m_docList))
        if (!d->SaveModified())
            return FALSE;
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    // Each close removes the document from the list.
    while (!m_docList.empty()) {
        CDocument* d = m_docList.front();
        // The close may delete d, so only its address is compared afterwards. With two documents,
        // a size of 1 means d went; a size of 2 with d still in front means it stayed, and taking
        // it off the list keeps the loop from running forever.
        const size_t before = m_docList.size();
        d->OnCloseDocument();
        if (m_docList.size() == before && !m_docList.empty() && m_docList.front() == d)
            RemoveDocument(d); // a document that does not delete itself
    }
}
