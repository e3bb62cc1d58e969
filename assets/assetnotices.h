// The program's side of the project's change notifier: registering a window
// for message 0x720, reading the notice a message names, and the pause a
// window takes around its own changes.
//
//   CAssetNotices::Register(project, m_hWnd);       // at creation
//   LRESULT OnAssetChanged(WPARAM, LPARAM l) {
//       if (auto n = CAssetNotices::Read(project, l)) ... n->kind, n->type
//   }
//   { CAssetNotices::Pause pause(project, m_hWnd); asset->Delete(); }
//   CAssetNotices::Unregister(project, m_hWnd);     // at destruction
#pragma once

#include "platform/vex/vexserver.h"
#include "platform/win/wintypes.h"

#include <QString>

#include <cstdint>
#include <optional>

struct AssetNotice {
    std::uint16_t kind = 0; // vex::ChangeKind: 1 created, 2 deleted, 3 changed, 4 renamed
    QString type;
    QString name;
    QString key;
};

class CAssetNotices {
public:
    static constexpr UINT WM_ASSET_CHANGED = 0x720;

    // From now on every change of the project posts WM_ASSET_CHANGED to the
    // window, with the notice id as lParam. A datastore failure is swallowed
    // (the window then works without notices); false tells of it.
    static bool Register(const vex::IVexProjectPtr& project, HWND hWnd);
    static void Unregister(const vex::IVexProjectPtr& project, HWND hWnd);
    // The notice of a message, read as kind, type, name and key in this
    // order; empty when the datastore cannot give it (the notice is dropped).
    static std::optional<AssetNotice> Read(const vex::IVexProjectPtr& project, LPARAM lParam);

    // A window's registration from its start to its end: Begin registers,
    // End (or the destructor) unregisters what Begin registered.
    class Registration {
    public:
        Registration() = default;
        ~Registration() { End(); }
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
        bool Begin(const vex::IVexProjectPtr& project, HWND hWnd);
        void End();

    private:
        vex::IVexProjectPtr m_project;
        HWND m_hWnd = nullptr;
    };

    // A window's own change: unregistered while it lives, registered again
    // when it ends, also when the change failed with an exception.
    class Pause {
    public:
        Pause(vex::IVexProjectPtr project, HWND hWnd);
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        vex::IVexProjectPtr m_project;
        vex::IVexNotifierPtr m_notifier;
        HWND m_hWnd;
    };
};
