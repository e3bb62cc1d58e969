/*
 * Builds the two modal options sheets and moves the suite and view settings between the profile
 * and their pages. RunToolsOptions takes a snapshot of the stored values, copies it into the
 * scheduler and view pages, runs the sheet, then gathers the page members into a second set that
 * is stored against the snapshot. RunSuiteOptionsSheet shows fewer pages and takes no part in that
 * load and store. The pages are locals or sheet members, so they outlive DoModal and can be read
 * after it.
 */
#include "app/toolsoptsheet.h"

#include "app/mainframe.h"
#include "app/viewoptions.h"
#include "app/zandorapp.h"
#include "launch/launchoptions.h"
#include "logview/logextractionoptions.h"
#include "monitor/monitorproppage.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapp.h"
#include "suite/compileroptions.h"

namespace {

constexpr UINT IDS_OPTIONS = 680;
const QString kSched = QStringLiteral("SchedOpts");
const QString kView = QStringLiteral("ViewOptions");

// With no app object the answer is nDefault, so Load still returns a full set of values.
int Get(const QString& section, const char* key, int nDefault)
{
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileInt(section, QLatin1String(key), nDefault) : nDefault;
}

} // namespace

ToolsOptionValues ToolsOptionValues::Load()
{
    // The defaults below repeat the member initialisers of the struct; change both together, or a
    // fresh object and an empty profile will disagree.
    ToolsOptionValues v;
    v.nNewType = Get(kSched, "NewType", 0);
    v.bInsertPrompt = Get(kSched, "InsertPrompt", 1);
    v.bHorzLines = Get(kSched, "Horz Lines", 0);
    v.bVertLines = Get(kSched, "Vert Lines", 0);
    v.bTreeLines = Get(kSched, "Tree Lines", 1);
    v.bShowNumericValues = Get(kSched, "Show Numeric Values", 1);
    v.bShowInsertToolbar = Get(kSched, "Show Insert Toolbar", 1);
    v.bVerifySchedule = Get(kSched, "Verify Schedule", 0);
    v.nDefaultDelay = Get(kSched, "Default Delay", 5);
    v.nDelayFormat = Get(kSched, "Delay Format", 0);
    v.bShowTestCaseStates = Get(kView, "Show Test Case States", 0);
    return v;
}

// Compares field by field with `before`, the set read ahead of the edit. If only the delay goes
// from 5 to 8, only "Default Delay" is written; an absent key whose value stayed at its default
// stays absent.
void ToolsOptionValues::Store(const ToolsOptionValues& before) const
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    auto put = [app](const QString& section, const char* key, int now, int was) {
        if (now != was)
            app->WriteProfileInt(section, QLatin1String(key), now);
    };
    put(kSched, "NewType", nNewType, before.nNewType);
    put(kSched, "InsertPrompt", bInsertPrompt, before.bInsertPrompt);
    put(kSched, "Horz Lines", bHorzLines, before.bHorzLines);
    put(kSched, "Vert Lines", bVertLines, before.bVertLines);
    put(kSched, "Show Insert Toolbar", bShowInsertToolbar, before.bShowInsertToolbar);
    put(kSched, "Verify Schedule", bVerifySchedule, before.bVerifySchedule);
    put(kSched, "Tree Lines", bTreeLines, before.bTreeLines);
    put(kSched, "Default Delay", nDefaultDelay, before.nDefaultDelay);
    put(kSched, "Show Numeric Values", bShowNumericValues, before.bShowNumericValues);
    put(kSched, "Delay Format", nDelayFormat, before.nDelayFormat);
    put(kView, "Show Test Case States", bShowTestCaseStates, before.bShowTestCaseStates);
}

int RunToolsOptions(CWnd* pParent, ToolsOptionValues* pResult)
{
    CToolsOptSheet sheet(AfxLoadString(IDS_OPTIONS), pParent, 0);
    // The Reports and Run pages edit the main frame's report options.
    auto* frame = dynamic_cast<CMainFrame*>(pParent);
    CMonitorPropPage monitor;
    // Without a main frame the run page gets a null pointer and the analysis page gets no
    // SetOptions call.
    CLaunchOptions run(frame ? &frame->m_reportOptions : nullptr);
    CCompilerOptions compiler;
    CLogExtractionOptions extraction;
    CViewOptions view;
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_HASHELP;
    if (frame)
        sheet.m_pageAnalysis.SetOptions(&frame->m_reportOptions);
    sheet.AddPage(&sheet.m_pageScheduler);
    sheet.AddPage(&monitor);
    sheet.AddPage(&sheet.m_pageAnalysis);
    sheet.AddPage(&run);
    sheet.AddPage(&compiler);
    sheet.AddPage(&extraction);
    sheet.AddPage(&view);

    // Read once: it fills the pages and is later the base that Store compares with.
    const ToolsOptionValues before = ToolsOptionValues::Load();
    CToolsOptScheduler& s = sheet.m_pageScheduler;
    s.m_nNewType = before.nNewType;
    s.m_bInsertPrompt = before.bInsertPrompt;
    s.m_bHorzLines = before.bHorzLines;
    s.m_bVertLines = before.bVertLines;
    s.m_bTreeLines = before.bTreeLines;
    s.m_bShowNumericValues = before.bShowNumericValues;
    s.m_bShowInsertToolbar = before.bShowInsertToolbar;
    s.m_bVerifySchedule = before.bVerifySchedule;
    s.m_nDefaultDelay = before.nDefaultDelay;
    s.m_nDelayFormat = before.nDelayFormat;
    view.m_bShowTestCaseStates = before.bShowTestCaseStates;

    const int result = sheet.DoModal();
    if (result != IDOK)
        return result;
    // Starts from the defaults, so every field must be copied below. Were bTreeLines left out, a
    // stored 0 would differ from the default 1 and be overwritten.
    ToolsOptionValues after;
    after.nNewType = s.m_nNewType;
    after.bInsertPrompt = s.m_bInsertPrompt;
    after.bHorzLines = s.m_bHorzLines;
    after.bVertLines = s.m_bVertLines;
    after.bTreeLines = s.m_bTreeLines;
    after.bShowNumericValues = s.m_bShowNumericValues;
    after.bShowInsertToolbar = s.m_bShowInsertToolbar;
    after.bVerifySchedule = s.m_bVerifySchedule;
    after.nDelayFormat = s.m_nDelayFormat;
    after.nDefaultDelay = s.m_nDefaultDelay;
    // In format 1 the delay comes from the page's time value, so this has to follow the plain copy
    // above, which would otherwise replace it.
    if (after.nDelayFormat == 1)
        after.nDefaultDelay = CToolsOptScheduler::TimeToDelay(s.GetDelayTime());
    after.bShowTestCaseStates = view.m_bShowTestCaseStates;
    after.Store(before);
    if (pResult)
        *pResult = after;
    return result;
}

int RunSuiteOptionsSheet(CWnd* pParent)
{
    CToolsOptSheet sheet(AfxLoadString(IDS_OPTIONS), pParent, 0);
    // The Reports and Run pages edit the main window's report options.
    CZandorApp* app = AfxGetZandorApp();
    // The frame comes from the app, not from pParent, which need not be the main frame here.
    CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    CMonitorPropPage monitor;
    CLaunchOptions run(frame ? &frame->m_reportOptions : nullptr);
    CCompilerOptions compiler;
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_HASHELP;
    if (frame)
        sheet.m_pageAnalysis.SetOptions(&frame->m_reportOptions);
    sheet.AddPage(&monitor);
    // The sheet's scheduler page exists as a member but is not added.
    sheet.AddPage(&sheet.m_pageAnalysis);
    sheet.AddPage(&run);
    sheet.AddPage(&compiler);
    return sheet.DoModal();
}
