/*
 * Keeps two lists of templates: those in use, which the document operations walk in order, and
 * those to delete at the end. A template can be in either list without the other, so registration
 * and ownership change separately.
 */
#include "platform/win/docmanager.h"

#include "platform/win/doctemplate.h"

#include <algorithm>

CDocManager::~CDocManager()
{
    for (CDocTemplate* t : m_owned)
        delete t;
}

void CDocManager::AddDocTemplate(CDocTemplate* pTemplate, BOOL bOwn)
{
    if (!pTemplate)
        return;
    // Adding a template again does not load it twice, but can still hand over its ownership.
    if (std::find(m_templates.begin(), m_templates.end(), pTemplate) == m_templates.end()) {
        pTemplate->LoadTemplate();
        m_templates.push_back(pTemplate);
    }
    if (bOwn)
        TakeOwnership(pTemplate);
}

void CDocManager::TakeOwnership(CDocTemplate* pTemplate)
{
    // A second entry would make the destructor delete the template twice.
    if (std::find(m_owned.begin(), m_owned.end(), pTemplate) == m_owned.end())
        m_owned.push_back(pTemplate);
}

void CDocManager::RemoveDocTemplate(CDocTemplate* pTemplate)
{
    std::erase(m_templates, pTemplate);
    // Ownership ends too: the manager will no longer delete this template.
    std::erase(m_owned, pTemplate);
}

int CDocManager::GetOpenDocumentCount() const
{
    size_t n = 0;
    for (CDocTemplate* t : m_templates)
        n += t->GetDocuments().size();
    return int(n);
}

std::vector<CDocument*> CDocManager::GetAllDocuments() const
{
    std::vector<CDocument*> out;
    for (CDocTemplate* t : m_templates)
        out.insert(out.end(), t->GetDocuments().begin(), t->GetDocuments().end());
    return out;
}

BOOL CDocManager::SaveAllModified()
{
    // Stops at the first template that returns FALSE; those before it have already been handled.
    for (CDocTemplate* t : m_templates)
        if (!t->SaveAllModified())
            return FALSE;
    return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL bEndSession)
{
    for (CDocTemplate* t : m_templates)
        t->CloseAllDocuments(bEndSession);
}
