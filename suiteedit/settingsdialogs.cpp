// Suite > Edit: the suite-wide settings dialogs of the suite window. Each
// is built on the stack with the view as parent; OK copies the results back
// into the suite and marks the document modified, Cancel changes nothing.
#include "suite/suite.h"
#include "suiteedit/dlgeditcomputers.h"
#include "suiteedit/dlgeditruntime.h"
#include "suiteedit/dlgedittermination.h"
#include "suiteedit/dlgedituserdata.h"
#include "suiteedit/scheduleview.h"

void CScheduleView::OnEditComputers()
{
    if (!IsCommandEnabled(ID_SUITE_EDIT_COMPUTERS))
        return;
    CDlgEditComputers dlg(this);
    dlg.m_pView = this;
    if (dlg.DoModal() == IDOK)
        SetModified(TRUE);
}

void CScheduleView::OnEditSettings()
{
    if (!IsCommandEnabled(ID_SUITE_EDIT_SETTINGS))
        return;
    CDlgEditUserData dlg(this);
    dlg.m_pView = this;
    if (dlg.DoModal() == IDOK)
        SetModified(TRUE);
}

void CScheduleView::OnEditRuntime()
{
    if (!IsCommandEnabled(ID_SUITE_EDIT_RUNTIME))
        return;
    CSuite& suite = Suite();
    CDlgEditRunTime dlg(this);
    dlg.m_pView = this;
    dlg.ReadRunOptions(suite.runOptions);
    if (!suite.customOrder.isEmpty())
        dlg.m_customList = suite.customOrder;
    if (dlg.DoModal() != IDOK)
        return;
    dlg.WriteRunOptions(suite.runOptions);
    if (dlg.m_customList)
        suite.customOrder = *dlg.m_customList;
    SetModified(TRUE);
}

void CScheduleView::OnEditTermination()
{
    if (!IsCommandEnabled(ID_SUITE_EDIT_TERMINATION))
        return;
    CSuite& suite = Suite();
    CDlgEditTermination dlg(this);
    dlg.m_pView = this;
    dlg.ReadRunOptions(suite.runOptions);
    if (dlg.DoModal() != IDOK)
        return;
    dlg.WriteRunOptions(suite.runOptions);
    SetModified(TRUE);
}
