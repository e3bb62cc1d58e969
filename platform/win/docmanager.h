// The application's document templates, in the order they were added. The
// manager owns the templates handed to it and deletes them at the end.
#pragma once

#include "platform/win/wintypes.h"

#include <QString>
#include <vector>

class CDocTemplate;
class CDocument;

class CDocManager {
public:
    CDocManager() = default;
    ~CDocManager();
    CDocManager(const CDocManager&) = delete;
    CDocManager& operator=(const CDocManager&) = delete;

    // Adds a template (loading it), owned unless bOwn is FALSE.
    void AddDocTemplate(CDocTemplate* pTemplate, BOOL bOwn = TRUE);
    // Hands an already added template over for deletion at the end.
    void TakeOwnership(CDocTemplate* pTemplate);
    void RemoveDocTemplate(CDocTemplate* pTemplate);
    const std::vector<CDocTemplate*>& GetTemplates() const { return m_templates; }
    int GetOpenDocumentCount() const;
    std::vector<CDocument*> GetAllDocuments() const;

    BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);

private:
    std::vector<CDocTemplate*> m_templates;
    std::vector<CDocTemplate*> m_owned;
};
