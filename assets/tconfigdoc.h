// The configuration window's document: the project's configurations, shown
// and edited by CTConfigWnd. It asks to save unsaved grid changes on close.
// Its template (1193, frame CGridFrame) is registered by the full client only.
#pragma once

#include "platform/win/document.h"
#include "platform/win/messagemap.h"

class CDocTemplate;
class CTConfigWnd;

class CTConfigDoc : public CDocument {
public:
    static constexpr UINT IDR_CONFIGURATIONS = 1193;
    static constexpr UINT IDS_TITLE = 35521;
    static constexpr UINT IDP_SAVE_CHANGES = 3358;

    BOOL OnNewDocument() override;
    // Saves through the first view; the path is not used.
    BOOL OnSaveDocument(const QString& path) override;
    // Asks to save unsaved changes (with the change right), then closes.
    // A save that fails keeps the window open.
    void OnCloseDocument() override;
    void OnFileSave();
    void OnFileClose();

    CTConfigWnd* FirstView() const;

    DECLARE_MESSAGE_MAP()
};

// The configurations template; the full client registers it. View >
// Configurations opens its one document or closes it.
CDocTemplate* CreateConfigTemplate();
CDocTemplate* ConfigTemplate();
