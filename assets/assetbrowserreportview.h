// The report browser, the reports tab of the full client's workspace bar:
// the project's report definitions (listing, test-planning and load-test
// reports) in the report browser control (35537). New Report asks the main
// window for the family's New command; Open and Run hand the report to the
// application and ask its family's template for a document; Copy, Rename
// and Delete go through the control. Rights follow the selection.
#pragma once

#include "assets/assetnotices.h"
#include "platform/vex/vexserver.h"
#include "platform/win/messagemap.h"
#include "platform/win/wnd.h"

#include <QPoint>

#include <functional>

class CCmdUI;
class CMenu;
class CReportBrowserCtrl;
class TCWorkspaceWnd;
namespace vex {
class _com_error;
}

class CAssetBrowserReportView : public CWnd {
public:
    static constexpr UINT IDC_BROWSER = 35537;
    static constexpr quint32 kCategoryMask = 0x3707FFF8;

    static constexpr UINT ID_NEW_REPORT = 35434;
    static constexpr UINT ID_RUN = 32960;
    static constexpr UINT ID_OPEN = 35068;
    static constexpr UINT ID_DELETE = 32807;
    static constexpr UINT ID_COPY = 57634;
    static constexpr UINT ID_RENAME = 35528;
    static constexpr UINT ID_PROPERTIES = 35328;
    static constexpr UINT ID_REFRESH_WORKSPACE = 35441;
    static constexpr UINT ID_NODE_REFRESH = 35439;

    static constexpr UINT IDM_FOLDER = 1214;
    static constexpr UINT IDM_REPORT = 1215;
    static constexpr UINT IDM_CATEGORY = 1216;

    static constexpr UINT IDS_STALE_ASSET = 35475;
    static constexpr UINT IDS_IN_USE = 35480;
    static constexpr UINT IDS_DATASTORE_ERROR = 1415;
    static constexpr UINT IDS_NO_PRINT_ENGINE = 6510;

    // Where a report document would open: the family's template ("listing",
    // "listing layout", "test planning", "load test", "compare") for the
    // report kind. None of them is registered in this edition; tests install
    // their own. Answers the old one.
    using DocumentOpener = std::function<void(const QString& which, int reportKind)>;
    static DocumentOpener SetDocumentOpener(DocumentOpener opener);
    // How a context menu is shown; tests install their own.
    using MenuTracker = std::function<void(UINT menuId, CMenu& popup, QPoint at)>;
    static MenuTracker SetMenuTracker(MenuTracker tracker);

    CAssetBrowserReportView();
    ~CAssetBrowserReportView() override;

    BOOL Create(QWidget* pParent, UINT nID, TCWorkspaceWnd* pBar);

    CReportBrowserCtrl* GetControl() const { return m_pCtrl; }
    BOOL IsInitialized() const { return m_bInitialized; }
    BOOL MayModify() const { return m_bMayModify; }
    BOOL MayDelete() const { return m_bMayDelete; }
    bool IsPending(short kind) const;
    qint32 RunCounter() const { return m_nRunCounter; }
    // What the first focus does; once.
    void Initialize();

    void OnNewReport();
    void OnRun();
    void OnOpen();
    void OnDelete();
    void OnCopy();
    void OnRename();
    void OnProperties() {}
    void OnRefresh();
    void OnNodeRefresh();

protected:
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void PostNcDestroy() override;
    LRESULT OnAssetChanged(WPARAM wParam, LPARAM lParam);
    void OnSetFocus();
    LRESULT OnSetFocusMessage(WPARAM, LPARAM)
    {
        OnSetFocus();
        return 0;
    }
    void OnUpdateDelete(CCmdUI* pCmdUI);
    void OnUpdateModify(CCmdUI* pCmdUI);
    void OnUpdateNewReport(CCmdUI* pCmdUI);
    void OnUpdateAlways(CCmdUI* pCmdUI);

    void OnSelectionChanged();
    BOOL OnContextMenu(short kind, int x, int y);

private:
    vex::IVexProjectPtr GetProject() const;
    bool HasRight(const QString& type, int code) const;
    bool HasExtendedLogData() const;
    void RefreshKind(long kind);
    // The reactions of Open and Run (general: also other errors) and of
    // Delete, Copy, Rename to a datastore error.
    void ErrorPrompt(const vex::_com_error& e, bool general);
    void OpenDocument(const QString& which, int reportKind);
    // The listing hand-off of Open and Run; the report asset.
    vex::IVexAssetPtr FillListingHandOff();

    CReportBrowserCtrl* m_pCtrl = nullptr;
    TCWorkspaceWnd* m_pBar = nullptr;
    BOOL m_bPendingLoadTest = FALSE;
    BOOL m_bPendingListing = FALSE;
    BOOL m_bPendingTestPlanning = FALSE;
    BOOL m_bInitialized = FALSE;
    BOOL m_bMayModify = FALSE;
    BOOL m_bMayDelete = FALSE;
    qint32 m_nRunCounter = 0;
    HWND m_hRegistered = nullptr;
    vex::IVexProjectPtr m_spRegisteredWith;

    DECLARE_MESSAGE_MAP()
};
