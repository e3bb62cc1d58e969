#pragma once
// The property sheets of a load-test report definition and of a report
// output's chart: "Advanced Options" (the option pages of the definition's
// analyzer type), the "Change Filters" wizard (test log, virtual testers,
// test scripts, command IDs) and "Report Output Settings".
#include "platform/win/propertysheet.h"

#include <memory>
#include <vector>

class CWnd;
class CLoadTestReportDef;
class CAnaReportOutputData;

// Each runs modally and answers true on OK (Finish); on Cancel the
// definition is left as it was.
bool RunAdvancedOptionsSheet(CWnd* parent, CLoadTestReportDef& def, int anaType);
bool RunFiltersWizard(CWnd* parent, CLoadTestReportDef& def, int anaType);
// The chart's settings; view gets message 0x464 after each apply. Answers
// true when OK ended it.
bool RunGraphPropertiesSheet(CWnd* parent, CAnaReportOutputData& data, CWnd* view, int firstPage = 0);

class CSheetAnaReportNew : public CPropertySheet {
public:
    static constexpr UINT IDS_CAPTION = 3110; // "Advanced Options"
    CSheetAnaReportNew(const QString& caption, CLoadTestReportDef* def, CWnd* parent);
    ~CSheetAnaReportNew() override;
    // True when the user pressed OK; 3319 without a definition.
    bool DoOptions(int anaType);
    // The dialog templates of the pages offered for a type, in order.
    static std::vector<UINT> PageTemplates(int anaType);

private:
    struct Pages;
    CLoadTestReportDef* m_pDef;
    std::unique_ptr<Pages> m_pages;
};

class CSheetAnaFilter : public CPropertySheet {
public:
    static constexpr UINT IDS_CAPTION = 3090; // "Change Filters"
    CSheetAnaFilter(const QString& caption, CLoadTestReportDef* def, CWnd* parent);
    ~CSheetAnaFilter() override;
    // True when the wizard ended with Finish.
    bool DoFilters(int anaType);
    // While the wizard runs: its selection data and page sequence (else null).
    class CAnaWizardData* GetWizardData() const;
    class CAnaWizardServer* GetWizardServer() const;

protected:
    // Pages the analyzer type leaves out are stepped over; each page starts
    // with the buttons of a complete choice until it sets its own.
    int WizardNeighbour(int nPage, bool bBack) override;
    void OnActivatingPage(int nPage) override;

private:
    struct Run;
    CLoadTestReportDef* m_pDef;
    int m_nType;
    std::unique_ptr<Run> m_run;
};

class CSheetAnaProperty : public CPropertySheet {
public:
    static constexpr UINT IDS_CAPTION = 3106; // "Report Output Settings"
    static constexpr UINT WM_REDRAW_CHART = 0x464;
    CSheetAnaProperty(CAnaReportOutputData* data, const QString& caption, CWnd* view, UINT firstPage = 0);
    ~CSheetAnaProperty() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    bool Apply();
    // How many command IDs the chart is to show.
    int ShownCommandCount() const;
    struct Pages;
    CAnaReportOutputData* m_pData;
    CWnd* m_pView;
    std::unique_ptr<Pages> m_pages;
};
