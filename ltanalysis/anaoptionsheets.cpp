/*
 * Runs the three modal sheets of a load-test report: the advanced options of a definition, the
 * wizard that changes its filters, and the settings of a report output. The first two give their
 * pages a private copy of the definition and write to the caller's only after OK or Finish, while
 * the third hands its pages the caller's output data itself and can apply changes while it stays
 * open. Each sheet owns its page objects in a struct defined here and passes the base sheet plain
 * pointers, so page windows must be destroyed before that struct is released. The functions at the
 * end build a sheet on the stack, show it and return whether it was accepted.
 */
#include "ltanalysis/anaoptionsheets.h"

#include "ltanalysis/anaoptionpages.h"
#include "ltanalysis/anapropertypages.h"
#include "ltanalysis/anawizarddata.h"
#include "ltanalysis/anawizardserver.h"
#include "ltanalysis/pageanalog.h"
#include "platform/analyzer/anareportoutput.h"
#include "platform/analyzer/anareportoutputdata.h"
#include "platform/analyzer/loadtestreportdef.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"

#include <functional>
#include <set>

namespace {

constexpr UINT IDS_NO_DEFINITION = 3319;
constexpr UINT IDS_PIE_LIMIT = 3113;
// The limit itself is allowed: 10 shown commands stay a pie, 11 turn it into a bar chart.
constexpr int kPieCommandLimit = 10;

using PageMaker = std::function<std::unique_ptr<CAnaDefPage>()>;

// Gives a function instead of a page, so PageTemplates can walk the table for its ids without
// constructing any page.
template <typename Page>
PageMaker Make()
{
    return [] { return std::make_unique<Page>(); };
}

// Nothing ties the two fields together: both must name the same page class, or PageTemplates
// reports a different page from the one DoOptions shows.
struct PageEntry {
    UINT idd;
    PageMaker make;
};

// The option pages of each analyzer type, in the order the sheet shows them.
std::vector<PageEntry> OptionPages(int anaType)
{
    switch (anaType) {
    case ANA_PERFORMANCE:
        return {{CPageAnaAdvP1Time::IDD, Make<CPageAnaAdvP1Time>()},
                {CPageAnaAdvP2Range::IDD, Make<CPageAnaAdvP2Range>()},
                {CPageAnaAdvP3Stable::IDD, Make<CPageAnaAdvP3Stable>()},
                {CPageAnaAdvP4TypesPerf::IDD, Make<CPageAnaAdvP4TypesPerf>()},
                {CPageAnaAdvP5Sorting::IDD, Make<CPageAnaAdvP5Sorting>()},
                {CPageAnaCalculation::IDD, Make<CPageAnaCalculation>()},
                {CPageAnaAdvP6Graph::IDD, Make<CPageAnaAdvP6Graph>()},
                {CPageAnaAdvPercentiles::IDD, Make<CPageAnaAdvPercentiles>()}};
    case ANA_STATUS:
        return {{CPageAnaAdvP1Time::IDD, Make<CPageAnaAdvP1Time>()},
                {CPageAnaAdvP2Range::IDD, Make<CPageAnaAdvP2Range>()},
                {CPageAnaAdvP3Stable::IDD, Make<CPageAnaAdvP3Stable>()},
                {CPageAnaAdvP4TypesStatus::IDD, Make<CPageAnaAdvP4TypesStatus>()},
                {CPageAnaAdvP5Sorting::IDD, Make<CPageAnaAdvP5Sorting>()},
                {CPageAnaAdvP6Graph::IDD, Make<CPageAnaAdvP6Graph>()},
                {CPageAnaAdvP7Summary::IDD, Make<CPageAnaAdvP7Summary>()}};
    case ANA_RESPONSE:
        // Response reports share the status type page but have their own sorting and graph pages;
        // that graph page's type values start at 5, not 0.
        return {{CPageAnaAdvP1Time::IDD, Make<CPageAnaAdvP1Time>()},
                {CPageAnaAdvP2Range::IDD, Make<CPageAnaAdvP2Range>()},
                {CPageAnaAdvP3Stable::IDD, Make<CPageAnaAdvP3Stable>()},
                {CPageAnaAdvP4TypesStatus::IDD, Make<CPageAnaAdvP4TypesStatus>()},
                {CPageAnaAdvSortingResp::IDD, Make<CPageAnaAdvSortingResp>()},
                {CPageAnaCalculation::IDD, Make<CPageAnaCalculation>()},
                {CPageAnaAdvGraphResp::IDD, Make<CPageAnaAdvGraphResp>()},
                {CPageAnaAdvRespStatus::IDD, Make<CPageAnaAdvRespStatus>()}};
    case ANA_USAGE:
        return {{CPageAnaAdvUsageSummary::IDD, Make<CPageAnaAdvUsageSummary>()}};
    case ANA_COMPARE:
        return {{CPageAnaAdvP2Range::IDD, Make<CPageAnaAdvP2Range>()},
                {CPageAnaAdvP6Graph::IDD, Make<CPageAnaAdvP6Graph>()}};
    case ANA_COMMAND_DATA:
        return {{CPageAnaAdvOptions::IDD, Make<CPageAnaAdvOptions>()}};
    case ANA_COMMAND_TRACE:
        return {{CPageAnaAdvP4Types::IDD, Make<CPageAnaAdvP4Types>()},
                {CPageAnaAdvRespStatus::IDD, Make<CPageAnaAdvRespStatus>()},
                {CPageAnaAdvEnv::IDD, Make<CPageAnaAdvEnv>()},
                {CPageAnaAdvSourceLine::IDD, Make<CPageAnaAdvSourceLine>()},
                {CPageAnaAdvTimestamps::IDD, Make<CPageAnaAdvTimestamps>()}};
    default:
        // An unknown type yields no entries, so PageTemplates returns an empty list for it.
        return {};
    }
}

} // namespace

// ---------------------------------------------------------------- Advanced Options

// The pages edit a copy: OK hands it back whole, Cancel (or a page that
// refuses after others have stored theirs) leaves the definition untouched.
struct CSheetAnaReportNew::Pages {
    // Every page holds a raw pointer to this copy. It is declared before the pages so that it is
    // destroyed after them.
    CLoadTestReportDef work;
    std::vector<std::unique_ptr<CAnaDefPage>> pages;
};

CSheetAnaReportNew::CSheetAnaReportNew(const QString& caption, CLoadTestReportDef* def, CWnd* parent)
    : CPropertySheet(caption, parent), m_pDef(def)
{
    // Leaves out the Apply button: the pages write to the copy, which reaches the caller's
    // definition only once the sheet has closed with OK.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

CSheetAnaReportNew::~CSheetAnaReportNew()
{
    // The pages' windows go before the pages themselves.
    for (int i = 0; i < GetPageCount(); ++i)
        if (CPropertyPage* page = GetPage(i); page && page->GetWidget())
            page->DestroyWindow();
}

std::vector<UINT> CSheetAnaReportNew::PageTemplates(int anaType)
{
    std::vector<UINT> out;
    for (const PageEntry& e : OptionPages(anaType))
        out.push_back(e.idd);
    return out;
}

// Returns true only when the caller's definition has been replaced by the edited copy; a missing
// definition and Cancel both return false.
bool CSheetAnaReportNew::DoOptions(int anaType)
{
    if (!m_pDef) {
        AfxMessageBox(IDS_NO_DEFINITION, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    m_pages = std::make_unique<Pages>();
    m_pages->work = *m_pDef;
    // Set on the copy before any page is made, so the type change also reaches the caller only
    // with OK.
    m_pages->work.SetType(anaType);
    for (const PageEntry& e : OptionPages(anaType)) {
        auto page = e.make();
        page->SetReportDef(&m_pages->work);
        // The sheet takes the raw pointer before the move below empties the local one. The pointer
        // stays valid as the vector grows, because only the unique_ptrs move and not the pages.
        AddPage(page.get());
        m_pages->pages.push_back(std::move(page));
    }
    if (DoModal() != IDOK)
        return false;
    *m_pDef = m_pages->work;
    return true;
}

// ---------------------------------------------------------------- Change Filters

struct CSheetAnaFilter::Run {
    Run(CSheetAnaFilter* sheet, const CLoadTestReportDef& def, int anaType)
        : work(def), server(CAnaWizardServer::kCmdChangeFilters, anaType),
          log(sheet, 0, &work, &output, &server, &data), users(sheet, 1, &work, &output, &server, &data),
          scripts(sheet, 2, &work, &output, &server, &data), commands(sheet, 3, &work, &output, &server, &data)
    {
    }
    // The pages receive the addresses of these four members, so they stand above the pages:
    // members are built in declaration order and destroyed in reverse.
    CLoadTestReportDef work;
    CAnaReportOutput output;
    CAnaWizardData data;
    CAnaWizardServer server;
    CPageAnaLog log;
    CPageAnaUser users;
    CPageAnaProcedure scripts;
    CPageAnaCmdID commands;
    // Indexed by the page numbers 0 to 3 given in the constructor, which is also the order in
    // which DoFilters adds the pages.
    bool visited[4] = {false, false, false, false};
};

CSheetAnaFilter::CSheetAnaFilter(const QString& caption, CLoadTestReportDef* def, CWnd* parent)
    : CPropertySheet(caption, parent), m_pDef(def), m_nType(def ? def->nType : -1)
{
    m_psh.dwFlags |= PSH_WIZARD;
}

CSheetAnaFilter::~CSheetAnaFilter()
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (CPropertyPage* page = GetPage(i); page && page->GetWidget())
            page->DestroyWindow();
}

// Null until DoFilters makes the run and again after it frees it, so callers must check.
CAnaWizardData* CSheetAnaFilter::GetWizardData() const { return m_run ? &m_run->data : nullptr; }
CAnaWizardServer* CSheetAnaFilter::GetWizardServer() const { return m_run ? &m_run->server : nullptr; }

// During a run the server picks the neighbouring page; otherwise the base sheet decides.
int CSheetAnaFilter::WizardNeighbour(int nPage, bool bBack)
{
    if (!m_run)
        return CPropertySheet::WizardNeighbour(nPage, bBack);
    return bBack ? m_run->server.PrevPage(nPage) : m_run->server.NextPage(nPage);
}

void CSheetAnaFilter::OnActivatingPage(int nPage)
{
    if (!m_run)
        return;
    if (nPage >= 0 && nPage < 4)
        m_run->visited[nPage] = true;
    // GetWizardButtons is not given a page number, so the server is told the current page first.
    m_run->server.SetCurrentPage(nPage);
    int focus = 0;
    SetWizardButtons(m_run->server.GetWizardButtons(true, focus));
}

// Returns true for any Finish, even if the choices equal the old ones; any other ending returns
// false and leaves the definition as it was.
bool CSheetAnaFilter::DoFilters(int anaType)
{
    if (!m_pDef)
        return false;
    m_nType = anaType;
    m_run = std::make_unique<Run>(this, *m_pDef, anaType);
    Run& r = *m_run;
    r.data.Reset();
    AddPage(&r.log);
    AddPage(&r.users);
    AddPage(&r.scripts);
    AddPage(&r.commands);
    const bool finished = DoModal() == ID_WIZFINISH;
    bool changed = false;
    if (finished) {
        // The filter pages keep their modes in the definition they were given.
        m_pDef->bSelectedUsers = r.work.bSelectedUsers;
        m_pDef->bSelectedScripts = r.work.bSelectedScripts;
        m_pDef->bSelectedCommands = r.work.bSelectedCommands;
        // Without loaded data only the three modes above are copied, and the selections already in
        // the definition stay.
        if (r.data.IsLoaded()) {
            // A page the mask hides, or one never shown, chose nothing.
            auto chose = [&](const CAnaFilterPage& page) {
                // All three tests must hold: a scripts page (index 2) that was shown and visited
                // but left in mode 0 counts as not chosen.
                return r.server.IsPageShown(page.GetIndex()) && r.visited[size_t(page.GetIndex())] &&
                       page.GetMode() == 1;
            };
            r.data.m_bUsersTouched = chose(r.users);
            r.data.m_bScriptsTouched = chose(r.scripts);
            // For a usage report the commands never count as chosen, whatever the page's mode.
            r.data.m_bCommandsTouched = anaType != ANA_USAGE && chose(r.commands);
            r.data.BuildSelectionLists();
            // A list without a value is passed on as an empty list.
            m_pDef->CopySelections(r.data.m_users.value_or(StringList()), r.data.m_userIds.value_or(StringList()),
                                   r.data.m_scripts.value_or(StringList()),
                                   r.data.m_commands.value_or(StringList()));
            r.data.Reset();
        }
        changed = true;
    }
    // The pages' windows go while the pages still exist.
    for (int i = 0; i < GetPageCount(); ++i)
        if (CPropertyPage* page = GetPage(i); page && page->GetWidget())
            page->DestroyWindow();
    m_run.reset();
    return changed;
}

// ---------------------------------------------------------------- Report Output Settings

struct CSheetAnaProperty::Pages {
    // Held by pointer because its class depends on the kind of data; the range page is a pointer
    // because only performance data has one.
    std::unique_ptr<CPageAnaPropertyGeneral> general;
    CPageAnaPropertyEdit labels;
    CPageAnaPropertySelect select;
    std::unique_ptr<CPageAnaPropertyRange> range;
};

// The first page is an index into the order of the AddPage calls below: general, labels,
// selection, then range. Index 3 therefore exists only for performance data. Null data counts as
// GDK_NONE and gets the three common pages.
CSheetAnaProperty::CSheetAnaProperty(CAnaReportOutputData* data, const QString& caption, CWnd* view, UINT firstPage)
    : CPropertySheet(caption, view, firstPage), m_pData(data), m_pView(view), m_pages(std::make_unique<Pages>())
{
    const int kind = data ? data->nDataKind : GDK_NONE;
    if (kind == GDK_RESPONSE)
        m_pages->general = std::make_unique<CPageAnaPropertyGeneralResponse>();
    else
        m_pages->general = std::make_unique<CPageAnaPropertyGeneral>();
    m_pages->general->SetOutputData(data);
    m_pages->labels.SetOutputData(data);
    m_pages->select.SetOutputData(data);
    AddPage(m_pages->general.get());
    AddPage(&m_pages->labels);
    AddPage(&m_pages->select);
    if (kind == GDK_PERFORMANCE) {
        m_pages->range = std::make_unique<CPageAnaPropertyRange>();
        m_pages->range->SetOutputData(data);
        AddPage(m_pages->range.get());
    }
}

CSheetAnaProperty::~CSheetAnaProperty()
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (CPropertyPage* page = GetPage(i); page && page->GetWidget())
            page->DestroyWindow();
}

// Once the selection page exists, its current selection counts; before that the rows are read, so
// the data must not be null. With rows A hidden, A shown, B shown the result is 1: the first A
// decides for its name, the second is skipped, and B counts.
int CSheetAnaProperty::ShownCommandCount() const
{
    if (m_pages->select.IsCreated())
        return m_pages->select.SelectedCount();
    // The page was never opened: the rows the output shows.
    // A name counts as shown when its first row is, as the page lists it.
    std::set<std::string> names;
    int shown = 0;
    for (const CAnaGraphRow& row : m_pData->ppRows)
        if (names.insert(row.name).second && row.nShownFile)
            ++shown;
    return shown;
}

// Serves both the Apply button and OK. The pages store their values first, since the pie check
// below relies on them, and a page that refuses stops everything after it.
bool CSheetAnaProperty::Apply()
{
    if (!ApplyPages())
        return false;
    CPageAnaPropertyGeneral& general = *m_pages->general;
    if (m_pData && m_pData->nDataKind == GDK_STATUS && general.m_nGraphType == CPageAnaPropertyGeneral::kPie &&
        ShownCommandCount() > kPieCommandLimit) {
        AfxMessageBox(IDS_PIE_LIMIT, MB_OK | MB_ICONEXCLAMATION);
        // The page's member and the output data are both changed so that they agree; the controls
        // are refreshed only if the page has been created.
        general.m_nGraphType = CPageAnaPropertyGeneral::kBar;
        m_pData->SetGraphType(CPageAnaPropertyGeneral::kBar);
        if (general.IsCreated())
            general.UpdateData(FALSE);
    }
    // SendMessage returns only after the view has handled the message, so the redraw request is
    // dealt with before the pages are marked unchanged.
    if (m_pView && m_pView->GetSafeHwnd())
        m_pView->SendMessage(WM_REDRAW_CHART);
    for (int i = 0; i < GetPageCount(); ++i)
        GetPage(i)->SetModified(FALSE);
    return true;
}

BOOL CSheetAnaProperty::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A nonzero lParam means the command came from a control, not from a menu or accelerator. TRUE
    // is returned even when a page refuses, so the base class does not handle the click again.
    if (LOWORD(wParam) == ID_APPLY_NOW && lParam) {
        Apply();
        return TRUE;
    }
    return CPropertySheet::OnCommand(wParam, lParam);
}

// A refusing page keeps the sheet open. Exceeding the pie limit does not: Apply switches to bars
// and still succeeds.
void CSheetAnaProperty::OnOK()
{
    if (Apply())
        EndDialog(IDOK);
}

// ---------------------------------------------------------------- entry points

bool RunAdvancedOptionsSheet(CWnd* parent, CLoadTestReportDef& def, int anaType)
{
    // The definition comes by reference, so the sheet's message about a missing definition cannot
    // appear on this path.
    CSheetAnaReportNew sheet(AfxLoadString(CSheetAnaReportNew::IDS_CAPTION), &def, parent);
    return sheet.DoOptions(anaType);
}

bool RunFiltersWizard(CWnd* parent, CLoadTestReportDef& def, int anaType)
{
    CSheetAnaFilter sheet(AfxLoadString(CSheetAnaFilter::IDS_CAPTION), &def, parent);
    return sheet.DoFilters(anaType);
}

bool RunGraphPropertiesSheet(CWnd* parent, CAnaReportOutputData& data, CWnd* view, int firstPage)
{
    // Without a view the parent takes its place and receives the redraw message after each
    // successful apply.
    CSheetAnaProperty sheet(&data, AfxLoadString(CSheetAnaProperty::IDS_CAPTION), view ? view : parent,
                            UINT(firstPage));
    // False means only that the sheet did not end with OK; settings stored earlier with the Apply
    // button remain in the data.
    return sheet.DoModal() == IDOK;
}
