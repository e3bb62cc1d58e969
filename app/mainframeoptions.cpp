// The main frame's Tools > Options command.
#include "app/mainframe.h"

#include "app/toolsoptsheet.h"
#include "platform/win/document.h"
#include "platform/win/doctemplate.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/menu.h"
#include "platform/win/toolbar.h"
#include "suiteedit/scheduleview.h"

namespace {
constexpr UINT ID_VIEW_SUITE = 32776;
}

void CMainFrame::OnToolsOptions()
{
    ToolsOptionValues values;
    if (RunToolsOptions(this, &values) != IDOK)
        return;
    // This runs before the checks for an active suite window, so open suite windows take the new
    // settings even when another kind of window is in front; only the toolbar part depends on the
    // active one.
    ApplySuiteDisplayOptions(values.bShowNumericValues);

    // The "Suite" toolbar follows the setting at once when a suite window is
    // active.
    CMDIChildWnd* child = MDIGetActive();
    if (!child || !dynamic_cast<CScheduleView*>(child->GetActiveView()))
        return;
    CToolBar* bar = GetToolBar(ID_BAR_SUITE);
    if (!bar || !bar->GetWidget())
        return;
    const int show = ShowInsertToolbarSetting();
    // The auto flag marks a bar that was put up here, and only such a bar is taken down again.
    // With flag 0, setting 1 and the bar hidden, it is shown and the flag becomes 1; a later
    // setting of 0 hides it and resets the flag. With flag 0 and setting 0 nothing changes.
    if (!GetSuiteToolbarAuto() || show) {
        if (!IsBarVisible(bar) && !GetSuiteToolbarAuto() && show) {
            ShowControlBar(bar, TRUE, FALSE);
            SetSuiteToolbarAuto(1);
            if (m_pMenuShown)
                m_pMenuShown->CheckMenuItem(ID_VIEW_SUITE, MF_CHECKED);
        }
    } else {
        ShowControlBar(bar, FALSE, FALSE);
        SetSuiteToolbarAuto(0);
    }
}

void CMainFrame::ApplySuiteDisplayOptions(int bShowNumericValues)
{
    if (!m_pSuiteTemplate)
        return;
    for (CDocument* doc : m_pSuiteTemplate->GetDocuments())
        for (CView* view : doc->GetViews())
            if (auto* suite = dynamic_cast<CScheduleView*>(view)) {
                suite->ApplyLineOptions();
                if (bShowNumericValues)
                    suite->ShowNumericValues();
                else
                    suite->HideNumericValues();
            }
}
