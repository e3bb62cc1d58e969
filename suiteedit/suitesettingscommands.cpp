/*
 * Opens the suite settings dialogs for callers that know only these functions, handing each dialog
 * the caller's own list to work on.
 */
#include "suiteedit/suitesettingscommands.h"

#include "suiteedit/dlgdefinecustom.h"
#include "suiteedit/dlgeditenvvar.h"
#include "suiteedit/dlginsuser.h"
#include "suiteedit/dlgnewcomputer.h"

bool EditEnvironmentVariables(CWnd* parent, CScheduleView* view, QStringList& lines)
{
    CDlgEditEnvVar dlg(parent);
    dlg.m_pView = view;
    dlg.m_pVars = &lines;
    return dlg.DoModal() == IDOK;
}

bool EditCustomExecutionOrder(CWnd* parent, CScheduleView* view, QStringList& order)
{
    CDlgDefineCustom dlg(parent);
    dlg.m_pView = view;
    dlg.m_pCustomList = &order;
    return dlg.DoModal() == IDOK;
}

bool EditMultipleComputers(QWidget* owner, CGroupResourceArray& resources, bool readOnly)
{
    return CDlgNewComputer::Edit(owner, resources, readOnly);
}

// Passes a function pointer, so CDlgInsUser can open the dialog without depending on
// CDlgNewComputer. Call it before that button is needed.
void RegisterSuiteSettingsDialogs()
{
    CDlgInsUser::SetMultipleComputersDialog(&EditMultipleComputers);
}
