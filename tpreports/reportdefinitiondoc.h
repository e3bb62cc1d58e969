#pragma once
// The documents of the three report definition forms. They title the
// window ("Test Case Distribution - Untitled1", or the opened report's
// name), ask before closing, and route File > Save and Save As to the form
// (through IReportForm, see reportformprotocol.h).

#include "platform/win/document.h"
#include "platform/win/messagemap.h"

#include <QString>

class CCmdUI;
class IReportForm;
struct ReportFormTraits;

class CReportDefinitionDoc : public CDocument {
public:
    // The title an opened or new definition of the kind gets; counts an
    // untitled one on the application's counter of the kind.
    static QString StartTitle(int kind);

    BOOL OnNewDocument() override;
    BOOL OnSaveDocument(const QString& path) override;
    BOOL SaveModified() override;

    virtual void SaveDefinition();
    virtual void SaveDefinitionAs();
    virtual void UpdateSaveCommand(CCmdUI* pCmdUI);
    // File > Close: the close question, then the window closes.
    void OnFileClose();

    int Kind() const { return m_nKind; }
    const QString& TitleText() const { return m_strTitleText; }
    // The forms of the document's views.
    std::vector<IReportForm*> Forms() const;

protected:
    explicit CReportDefinitionDoc(int kind) : m_nKind(kind) {}

    int m_nKind;
    QString m_strTitleText;

    DECLARE_MESSAGE_MAP()
};

class CDistReportDoc : public CReportDefinitionDoc {
public:
    CDistReportDoc() : CReportDefinitionDoc(1) {}
};

class CResultDistributionDoc : public CReportDefinitionDoc {
public:
    CResultDistributionDoc() : CReportDefinitionDoc(3) {}
};

class CTestTrendDoc : public CReportDefinitionDoc {
public:
    CTestTrendDoc() : CReportDefinitionDoc(2) {}
};
