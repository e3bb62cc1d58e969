/*
 * Holds back the loading of a document template's menu and accelerators until one of the
 * overridden calls needs them. Those calls go through LoadNow before handing on to the base class,
 * while a plain LoadTemplate does nothing as long as m_bDelay is set.
 */
#include "platform/win/multidocdelayloadtemplate.h"

CMultiDocDelayLoadTemplate::CMultiDocDelayLoadTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                                                       const CRuntimeClass* pFrameClass,
                                                       const CRuntimeClass* pViewClass)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
    // Zero first, or UnloadTemplate would skip the release of whatever the base constructor may
    // have loaded.
    m_bUnloaded = 0;
    m_bDelay = 1;
    UnloadTemplate();
}

void CMultiDocDelayLoadTemplate::LoadTemplate()
{
    if (m_bDelay)
        return;
    m_bUnloaded = 0;
    CMultiDocTemplate::LoadTemplate();
}

void CMultiDocDelayLoadTemplate::UnloadTemplate()
{
    if (!m_bUnloaded) {
        m_menuShared.DestroyMenu();
        m_pAccelTable = nullptr;
        m_bUnloaded = 1;
    }
    m_bDelay = 1;
}

void CMultiDocDelayLoadTemplate::LoadNow()
{
    // Cleared before the call, since LoadTemplate returns at once while it is set.
    m_bDelay = 0;
    LoadTemplate();
}

BOOL CMultiDocDelayLoadTemplate::GetDocString(QString& rString, DocStringIndex index) const
{
    const_cast<CMultiDocDelayLoadTemplate*>(this)->LoadNow();
    return CMultiDocTemplate::GetDocString(rString, index);
}

CDocument* CMultiDocDelayLoadTemplate::CreateNewDocument()
{
    LoadNow();
    return CMultiDocTemplate::CreateNewDocument();
}

CFrameWnd* CMultiDocDelayLoadTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    LoadNow();
    return CMultiDocTemplate::CreateNewFrame(pDoc, pOther);
}

CDocument* CMultiDocDelayLoadTemplate::OpenDocumentFile(const QString& path, BOOL bMakeVisible)
{
    LoadNow();
    return CMultiDocTemplate::OpenDocumentFile(path, bMakeVisible);
}
