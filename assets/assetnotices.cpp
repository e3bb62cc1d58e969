#include "assets/assetnotices.h"

#include "platform/vex/comerror.h"
#include "platform/vex/vexnotifierimpl.h"
#include "platform/win/winapi.h"

namespace {

void RegisterWith(const vex::IVexNotifierPtr& notifier, HWND hWnd)
{
    // The callback holds only the handle: a window that went away between
    // the change and the message gets nothing (PostMessage drops it).
    notifier->Register(vex::NoticeHandle(hWnd), [hWnd](vex::NoticeHandle, vex::NoticeId id) {
        ::PostMessage(hWnd, CAssetNotices::WM_ASSET_CHANGED, 0, LPARAM(id));
    });
}

} // namespace

bool CAssetNotices::Register(const vex::IVexProjectPtr& project, HWND hWnd)
{
    if (!project || !hWnd)
        return false;
    try {
        if (auto notifier = project->ChangeNotifier()) {
            RegisterWith(notifier, hWnd);
            return true;
        }
    } catch (const vex::_com_error&) {
    }
    return false;
}

void CAssetNotices::Unregister(const vex::IVexProjectPtr& project, HWND hWnd)
{
    if (!project || !hWnd)
        return;
    try {
        if (auto notifier = project->ChangeNotifier())
            notifier->Unregister(vex::NoticeHandle(hWnd));
    } catch (const vex::_com_error&) {
    }
}

std::optional<AssetNotice> CAssetNotices::Read(const vex::IVexProjectPtr& project, LPARAM lParam)
{
    if (!project)
        return std::nullopt;
    try {
        auto notifier = project->ChangeNotifier();
        if (!notifier)
            return std::nullopt;
        auto notice = notifier->GetNotice(vex::NoticeId(lParam));
        if (!notice)
            return std::nullopt;
        AssetNotice n;
        n.kind = notice->Kind();
        n.type = notice->Type();
        n.name = notice->Name();
        n.key = notice->Key();
        return n;
    } catch (const vex::_com_error&) {
        return std::nullopt;
    }
}

CAssetNotices::Pause::Pause(vex::IVexProjectPtr project, HWND hWnd) : m_project(std::move(project)), m_hWnd(hWnd)
{
    if (!m_project || !m_hWnd)
        return;
    try {
        m_notifier = m_project->ChangeNotifier();
        if (m_notifier)
            m_notifier->Unregister(vex::NoticeHandle(m_hWnd));
    } catch (const vex::_com_error&) {
    }
}

CAssetNotices::Pause::~Pause()
{
    if (!m_notifier)
        return;
    try {
        // The notifier delivers on its next poll: deliver the window's own
        // changes now, while it is still unregistered, so that it does not
        // hear of them.
        if (auto* impl = dynamic_cast<vex::VexNotifierImpl*>(m_notifier.get()))
            impl->Poll();
        RegisterWith(m_notifier, m_hWnd);
    } catch (const vex::_com_error&) {
    }
}

bool CAssetNotices::Registration::Begin(const vex::IVexProjectPtr& project, HWND hWnd)
{
    End();
    if (!Register(project, hWnd))
        return false;
    m_project = project;
    m_hWnd = hWnd;
    return true;
}

void CAssetNotices::Registration::End()
{
    if (m_project && m_hWnd)
        Unregister(m_project, m_hWnd);
    m_project.reset();
    m_hWnd = nullptr;
}
