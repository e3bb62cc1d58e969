#include "ltanalysis/anaoptionsheets.h"

#include "platform/analyzer/anareportoutputdata.h"
#include "platform/analyzer/loadtestreportdef.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"

struct CSheetAnaReportNew::Pages {};
struct CSheetAnaFilter::Run {};
struct CSheetAnaProperty::Pages {};

CSheetAnaReportNew::CSheetAnaReportNew(const QString& caption, CLoadTestReportDef* def, CWnd* parent)
    : CPropertySheet(caption, parent), m_pDef(def)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

CSheetAnaReportNew::~CSheetAnaReportNew() = default;

bool CSheetAnaReportNew::DoOptions(int) { return false; }

QStringList CSheetAnaReportNew::PageCaptions(int) { return {}; }

CSheetAnaFilter::CSheetAnaFilter(const QString& caption, CLoadTestReportDef* def, CWnd* parent)
    : CPropertySheet(caption, parent), m_pDef(def), m_nType(def ? def->nType : -1)
{
    m_psh.dwFlags |= PSH_WIZARD;
}

CSheetAnaFilter::~CSheetAnaFilter() = default;

bool CSheetAnaFilter::DoFilters(int) { return false; }

CSheetAnaProperty::CSheetAnaProperty(CAnaReportOutputData* data, const QString& caption, CWnd* view, UINT firstPage)
    : CPropertySheet(caption, nullptr, firstPage), m_pData(data), m_pView(view)
{
}

CSheetAnaProperty::~CSheetAnaProperty() = default;

BOOL CSheetAnaProperty::OnCommand(WPARAM wParam, LPARAM lParam) { return CPropertySheet::OnCommand(wParam, lParam); }

void CSheetAnaProperty::OnOK() { CPropertySheet::OnOK(); }

bool CSheetAnaProperty::Apply() { return true; }

bool RunAdvancedOptionsSheet(CWnd* parent, CLoadTestReportDef& def, int anaType)
{
    CSheetAnaReportNew sheet(AfxLoadString(CSheetAnaReportNew::IDS_CAPTION), &def, parent);
    return sheet.DoOptions(anaType);
}

bool RunFiltersWizard(CWnd* parent, CLoadTestReportDef& def, int anaType)
{
    CSheetAnaFilter sheet(AfxLoadString(CSheetAnaFilter::IDS_CAPTION), &def, parent);
    return sheet.DoFilters(anaType);
}

bool RunGraphPropertiesSheet(CWnd*, CAnaReportOutputData& data, CWnd* view, int firstPage)
{
    CSheetAnaProperty sheet(&data, AfxLoadString(CSheetAnaProperty::IDS_CAPTION), view, UINT(firstPage));
    return sheet.DoModal() == IDOK;
}
