#include "assets/childplacement.h"

#include "app/zandorapp.h"
#include "logview/windowplacement.h"
#include "platform/vex/comerror.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/view.h"

#include <QMdiSubWindow>

namespace childplacement {

namespace {
QMdiSubWindow* SubWindowOf(CView* view)
{
    auto* child = view ? dynamic_cast<CMDIChildWnd*>(view->GetParentFrame()) : nullptr;
    return child ? child->GetSubWindow() : nullptr;
}
} // namespace

void Restore(CView* view, const char* section, const char* entry, const QRect& fallback)
{
    QMdiSubWindow* sub = SubWindowOf(view);
    CWinApp* app = AfxGetApp();
    if (!sub || !app)
        return;
    const auto placement =
        CWindowPlacement::Parse(app->GetProfileString(QLatin1String(section), QLatin1String(entry)));
    sub->setGeometry(placement ? placement->normal : fallback);
    if (placement && placement->showCmd == CWindowPlacement::kShowMaximized)
        sub->showMaximized();
}

void Save(CView* view, const char* section, const char* entry)
{
    QMdiSubWindow* sub = SubWindowOf(view);
    if (CWinApp* app = AfxGetApp(); sub && app)
        app->WriteProfileString(QLatin1String(section), QLatin1String(entry), CWindowPlacement::Of(sub).Format());
}

} // namespace childplacement

bool UserHasRight(const QString& type, int code)
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app || !app->m_spServer)
        return false;
    try {
        return app->m_spServer->CurrentUser()->HasRight(type, code) != 0;
    } catch (const _com_error&) {
        return false;
    }
}
