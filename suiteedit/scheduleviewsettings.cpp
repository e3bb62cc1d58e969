// The suite window's Suite > Edit commands of the suite-wide settings that
// edit the suite in place: the groups and the shared variables.
#include "suiteedit/scheduleview.h"

#include "platform/win/cmdui.h"
#include "suite/itemrecords.h"
#include "suite/suite.h"
#include "suite/suitetree.h"
#include "suiteedit/dlgeditgroups.h"
#include "suiteedit/dlgeditsharevar.h"
#include "suiteedit/scheddoc.h"

void CScheduleView::OnEditGroups()
{
    CDlgEditGroups dlg(this);
    dlg.m_pView = this;
    dlg.m_bReadOnly = IsReadOnly();
    if (dlg.DoModal() != IDOK)
        return;
    Repaint();
    SetModified(TRUE);
}

void CScheduleView::OnEditSharedVariables()
{
    CDlgEditShareVar dlg(this);
    dlg.m_pView = this;
    if (dlg.DoModal() == IDOK)
        SetModified(TRUE);
}

void CScheduleView::OnUpdateSuiteSettings(CCmdUI* pCmdUI)
{
    const TreeItem root = FirstRoot(Tree());
    pCmdUI->Enable(root && Tree().ItemHasChildren(root));
}

void CScheduleView::SetGroupResources(GroupItemData& record, const CGroupResourceArray& resources)
{
    ReleaseResourceUses(record);
    record.resources.Copy(resources);
    AddResourceUses(&record);
}
