// The configuration window's view: the configuration grid (control 6026)
// over the whole window. Configurations and attributes are inserted and
// edited through the asset editor, values edited in place and saved to the
// datastore; change notices from other windows and clients add rows and
// columns or offer a refresh.
#pragma once

#include "assets/assetnotices.h"
#include "platform/vex/vexserver.h"
#include "platform/win/messagemap.h"
#include "platform/win/view.h"

class CCmdUI;
class CTConfigDoc;
class CVexConfigGrid;

class CTConfigWnd : public CView {
public:
    static constexpr const char* kConfiguration = "Configuration";
    static constexpr const char* kAttribute = "ConfigurationAttribute";
    static constexpr const char* kSettingsSection = "Window Settings";
    static constexpr const char* kPlacementEntry = "Configuration View";
    static constexpr int kDefaultWidth = 400, kDefaultHeight = 300;
    static constexpr UINT IDM_GRID = 1192;
    static constexpr UINT IDP_REFRESH_WARNING = 25525, IDP_CHANGED_OUTSIDE = 35520;
    static constexpr UINT IDP_DELETE_CONFIGURATION = 59418, IDP_DELETE_ATTRIBUTE = 59419;

    enum Command : UINT {
        ID_INSERT_CONFIGURATION = 35166, ID_DELETE_CONFIGURATION = 35170,
        ID_INSERT_ATTRIBUTE = 35165, ID_DELETE_ATTRIBUTE = 35171, ID_PROPERTIES = 35248,
        ID_SAVE = 10000, ID_RELOAD = 10001, ID_FILE_REVERT = 35300,
        ID_EDIT_CUT = 57635, ID_EDIT_COPY = 57634, ID_EDIT_PASTE = 57637
    };

    CTConfigWnd();
    ~CTConfigWnd() override;

    CVexConfigGrid* GetGrid() const { return m_pGrid; }
    CTConfigDoc* GetConfigDoc() const;
    bool MayChange() const { return m_bMayChange != 0; }
    bool IsGridModified() const;

    void OnInitialUpdate() override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

    // The user's right on a type, asked afresh; a failure counts as refused.
    static bool HasRight(const QString& type, int code);

    // Writes the grid's changes; false when the datastore refused (told to
    // the user; the changes stay in the grid).
    bool Save();
    void OnSave() { Save(); }
    void OnReload();
    void OnInsertConfiguration();
    void OnInsertAttribute();
    void OnDeleteConfiguration();
    void OnDeleteAttribute();
    void OnProperties();
    void OnCut();
    void OnCopy();
    void OnPaste();

    // The grid's events: a context menu asked for on a cell (x and y in the
    // grid's coordinates, both -1 from the keyboard), the contents changed.
    void OnGridContextMenu(long row, long column, long x, long y);
    void OnGridModified();

protected:
    QWidget* CreateViewWidget(QWidget* pParent) override;
    void OnDestroy() override;
    LRESULT OnAssetChanged(WPARAM wParam, LPARAM lParam);

private:
    void OnUpdateClipboard(CCmdUI* pCmdUI);
    // Delete Configuration (the selected row) or Configuration Attribute
    // (the pair of the selected column), after the user confirmed it.
    void DeleteSelected(bool attribute);
    vex::IVexProjectPtr Project() const;
    void ResetTitle();
    bool AskRefresh();
    void RestorePlacement();
    void SavePlacement();

    QWidget* m_pBox = nullptr;
    CVexConfigGrid* m_pGrid = nullptr;
    int m_bMayChange = 0;
    CAssetNotices::Registration m_registration;

    DECLARE_MESSAGE_MAP()
};
