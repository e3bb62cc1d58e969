// The saved placements of the run monitor's windows.
//
// They live in the application's profile, section "Monitor" of the
// application key, which is the current user's key
// "Software\Veltran Software\Veltran Test\8\Casewright\Monitor". The profile
// is written through the durable writer, so they survive a restart. A
// value name is made from the view key: the key's UTF-8 bytes in
// hexadecimal after "Placement.", so that any key text - blanks, "=", "[",
// backslashes, "*", line breaks, other scripts, letters differing only in
// case, a very long name - gets a name of its own that the profile keeps
// exactly and that can never be one of the section's other values.
#include "app/mainframe.h"

#include "monitor/monitorstate.h"
#include "platform/win/winapp.h"

namespace {

CMonitorState* MonitorStateOfApp() { return dynamic_cast<CMonitorState*>(AfxGetApp()); }

} // namespace

QString CMainFrame::MonitorPlacementValueName(const QString& viewKey)
{
    return QStringLiteral("Placement.") + QString::fromLatin1(viewKey.toUtf8().toHex());
}

void CMainFrame::SaveMonitorWindowPlacement(const QString& viewKey, const WINDOWPLACEMENT* pPlacement)
{
    // The record's own length says how many bytes to store: only a whole
    // record is stored, never fewer or more bytes than it has.
    CWinApp* app = AfxGetApp();
    if (!app || viewKey.isEmpty() || !pPlacement || pPlacement->length != WINDOWPLACEMENT::kSize)
        return;
    app->WriteProfileBinary(QString::fromLatin1(kMonitorPlacementSection), MonitorPlacementValueName(viewKey),
                            pPlacement->ToBytes());
}

std::unique_ptr<WINDOWPLACEMENT> CMainFrame::LoadMonitorWindowPlacement(const QString& viewKey)
{
    CMonitorState* state = MonitorStateOfApp();
    CWinApp* app = AfxGetApp();
    if (!state || !app || !(state->GetMonitorViewMask() & CMonitorState::ViewSavedPlacements) || viewKey.isEmpty())
        return nullptr;
    QByteArray bytes;
    if (!app->GetProfileBinary(QString::fromLatin1(kMonitorPlacementSection), MonitorPlacementValueName(viewKey),
                               bytes))
        return nullptr;
    const std::optional<WINDOWPLACEMENT> wp = WINDOWPLACEMENT::FromBytes(bytes);
    return wp ? std::make_unique<WINDOWPLACEMENT>(*wp) : nullptr;
}
