#pragma once
// The listing report view: hosts the print engine's preview of its
// document's print job, keeps the frame's placement ("WindowSettings") and
// the zoom level ("ZoomMode") in the profile section "ListingReport View".
#include "platform/win/messagemap.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/view.h"

#include <QPointer>
#include <QRect>

class CCrystalDoc;
class QObject;

class CCrystalView : public CView {
public:
    static constexpr const char* kSection = "ListingReport View";
    static constexpr const char* kWindowSettings = "WindowSettings";
    static constexpr const char* kZoomMode = "ZoomMode";
    static constexpr int kDefaultZoom = 100;
    // What SaveWindowSettings writes: placement flags (2: restores to
    // maximized), show command (1 normal, 2 minimized, 3 maximized) and the
    // normal rectangle.
    static constexpr int kRestoreToMaximized = 2;
    static constexpr int kShowNormal = 1, kShowMinimized = 2, kShowMaximized = 3;

    // The frame's placement as it goes (a subwindow keeps no normal
    // rectangle of its own while maximized or minimized).
    struct FrameState {
        QRect normal;
        bool minimized = false;
        bool maximized = false;
        bool restoreToMaximized = false;
    };

    CCrystalView();
    ~CCrystalView() override;

    CCrystalDoc* GetCrystalDoc() const;
    void OnInitialUpdate() override;

    bool IsPreviewShown() const { return m_bPreviewShown; }
    // The frame rectangle stored in "WindowSettings", or 0,0,700,600.
    static QRect LoadWindowSettings(int* showCommand = nullptr);
    void SaveWindowSettings();
    // The engine's zoom event: stores the new level.
    static bool PreviewEventCallback(int eventId, int value);

protected:
    QWidget* CreateViewWidget(QWidget* pParent) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnDestroy() override;

private:
    void OnUpdateFileSave(CCmdUI* pCmdUI);
    void TrackFrame();

    bool m_bPreviewShown = false;
    FrameState m_frameState;
    QPointer<QObject> m_frameWatcher;

    DECLARE_MESSAGE_MAP()
};

// The listing report's frame: an MDI child.
class CCrystalFrame : public CMDIChildWnd {
public:
    CCrystalFrame() = default;
};
