// Tools > Options: one sheet gathering the settings pages of several
// subsystems. The sheet embeds the "Create Suite" and "Reports" pages; the
// command adds the others. RunToolsOptions is the command's work: it loads
// the suite and view settings into the pages, runs the sheet and, only
// after OK, writes them back (every other page stores its own).
#pragma once

#include "ltanalysis/pageanaoptions.h"
#include "platform/win/propertysheet.h"
#include "suiteedit/toolsoptscheduler.h"

class CToolsOptSheet : public CPropertySheet {
public:
    CToolsOptSheet(const QString& caption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0)
        : CPropertySheet(caption, pParentWnd, iSelectPage)
    {
    }

    CToolsOptScheduler m_pageScheduler;
    CPageAnaOptions m_pageAnalysis;
};

// The eleven values the command itself keeps ("SchedOpts", "ViewOptions").
struct ToolsOptionValues {
    int nNewType = 0;
    int bInsertPrompt = 1;
    int bHorzLines = 0;
    int bVertLines = 0;
    int bTreeLines = 1;
    int bShowNumericValues = 1;
    int bShowInsertToolbar = 1;
    int bVerifySchedule = 0;
    int nDefaultDelay = 5;
    int nDelayFormat = 0;
    int bShowTestCaseStates = 0;

    static ToolsOptionValues Load();
    // Writes the values that differ from `before`, in the order the command
    // stores them.
    void Store(const ToolsOptionValues& before) const;
    bool operator==(const ToolsOptionValues&) const = default;
};

// Runs the sheet modally; IDOK or IDCANCEL. The Reports and Run pages edit
// the report options of pParent when it is the main frame.
int RunToolsOptions(CWnd* pParent, ToolsOptionValues* pResult = nullptr);

// The Run Suite dialog's "&Options..." sheet ("Options": Monitor, Reports,
// Run, VU Compilation; no Apply button). Each page stores its own settings;
// IDOK or IDCANCEL.
int RunSuiteOptionsSheet(CWnd* pParent);
