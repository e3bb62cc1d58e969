#pragma once
// The base of the monitor's grid windows (testers, groups, shared
// variables, computers, sync points, transactors). It holds what they have
// in common: grid parameters from the document, the read-only lock lifted
// around every programmatic change, the data-cell style, column resizing of
// visible columns only, the full height, fitting the frame to the grid,
// column fitting on a size change, the placement on first show, the zoom
// commands, Reset while customised, the always disabled clipboard commands,
// context menus handed to the main window, and the refresh message.
//
// Per grid: FitFrameToGrid's fitting flag (one per grid class, process-
// wide), whether the column fitting on WM_SIZE runs, how the frame is
// placed, what Reset opens and what a refresh rewrites.

#include "platform/grid/gridview.h"

#include <QPoint>
#include <QRect>
#include <QStringList>

#include <memory>

class CMenu;
class CFrameWnd;

// A monitor document that keeps its views' grid parameters.
class CMonitorGridParamHolder
{
public:
    virtual ~CMonitorGridParamHolder() = default;
    // The parameters the document shares among its views (null: none yet).
    virtual CGXGridParam* GetSharedGridParam() { return nullptr; }
    // Takes the parameters over; they live as long as the document.
    virtual CGXGridParam* KeepGridParam(std::unique_ptr<CGXGridParam> pParam) = 0;
};

class CMonitorGridView : public CGXGridView
{
public:
    // The messages and commands every monitor grid answers.
    static constexpr UINT kMsgTileCountdown = WM_USER + 17;  // to the main window
    static constexpr UINT kMsgRefresh = WM_USER + 19;
    static constexpr UINT kMsgTrackSubMenu = WM_USER + 28;   // to the main window
    static constexpr UINT kMsgTrackMenu = WM_USER + 29;      // to the main window
    static constexpr UINT ID_ZOOM_25 = 32830;
    static constexpr UINT ID_ZOOM_50 = 32831;
    static constexpr UINT ID_ZOOM_75 = 32828;
    static constexpr UINT ID_ZOOM_100 = 32829;
    static constexpr UINT ID_ZOOM_125 = 32835;
    static constexpr UINT ID_ZOOM_150 = 32836;
    static constexpr UINT ID_ZOOM_175 = 32837;
    static constexpr UINT ID_ZOOM_200 = 32838;
    static constexpr UINT ID_ZOOM_CUSTOM = 32842;
    static constexpr UINT ID_VIEW_RESET = 35442;
    static constexpr UINT ID_EDIT_COPY = 57634;
    static constexpr UINT ID_EDIT_CUT = 57635;
    static constexpr UINT ID_EDIT_PASTE = 57637;
    static constexpr UINT ID_EDIT_DELETE = 32807;
    // The grid layout the parameters come from.
    static constexpr unsigned kGridLayout = 1171;
    // Data cells' font size in points.
    static constexpr int kDataFontSize = 10;

    CMonitorGridView();
    ~CMonitorGridView() override;

    // The zoom a command id sets (0 for other ids).
    static int ZoomOfCommand(UINT nID);
    // Sets the zoom, fits the frame (twice at 100) and marks the document
    // customised.
    void ZoomTo(int percent);

    // Fits the frame around the grid (the grid class's own fitting flag).
    virtual void FitFrameToGrid();
    // The full height of the rows at zoom 100, and scaled by the zoom.
    int GetFullHeight() const { return m_nFullHeight; }
    int GetZoomedHeight() const;
    // The column fitting for a client area of C x H (the grid's rule;
    // common: spread the spare width evenly, never below 70).
    virtual void FitColumns(int clientWidth, int clientHeight);
    // The same rule, with only columns first..last taking part.
    void FitColumnsAmong(int clientWidth, int clientHeight, ROWCOL first, ROWCOL last);
    // The refresh (WM_USER+19): rewrites cells in place, never adds or
    // removes rows.
    virtual void RefreshRows() {}

    BOOL CanResizeColumn(ROWCOL col) const override { return !IsColHidden(col); }

    // The window-system sizes the fitting rules use.
    static int VScrollWidth();
    static int HScrollHeight();
    static int EdgeWidth();
    static int CaptionHeight();

protected:
    // Parameters from the document (or kept here), the kit's initial
    // update, the default GUI font as the standard font.
    void InitMonitorGrid();
    // InitMonitorGrid, then the grid opened for building: writable, one
    // batch of changes (closed by EndUpdate), header rows 0 and 1 with row 1
    // frozen, data rows 2 to dataRows + 1, columns 0 to lastCol.
    void BeginMonitorGridBuild(ROWCOL dataRows, ROWCOL lastCol);
    // Parameters for this view; by default from a CMonitorGridParamHolder
    // document, shared by its views.
    virtual CGXGridParam* ObtainGridParam();
    // 10 points, white background, the given horizontal alignment.
    void SetDataCellStyle(const CGXRange& range, Qt::Alignment horz);
    // Stores the summed height of the rows, stopping past clientHeight.
    void StoreFullHeight(int clientHeight);
    // The placement of a window on first show: the saved one (keeping its
    // top, height at most what the grid needs within reference) or the
    // unplaced list; FALSE when none was applied.
    BOOL ApplySavedPlacement(const QString& viewKey, CWnd* pWindow, const QRect& reference);
    void PostTileCountdown();
    // Hands a menu to the main window, which shows and deletes it; the
    // point is in screen coordinates. Loaded: its first popup is shown.
    void PostMenu(std::unique_ptr<CMenu> pMenu, QPoint screenPoint, bool bLoaded);
    // The process-wide fitting flag of the grid class.
    virtual int& FittingFlag() = 0;
    // Whether the column fitting on WM_SIZE runs for this grid.
    virtual bool FitsColumnsOnSize() const { return false; }
    // Whether fitting the frame needs an MDI child frame.
    virtual bool FitNeedsMdiChild() const { return false; }
    // Opens a fresh window of the same kind and closes this one.
    virtual void OnReset() {}
    // The custom zoom (0: cancelled).
    virtual int AskCustomZoom();
    // The filter-by-value dialog over these values: the chosen value and
    // whether it includes; FALSE when cancelled.
    virtual BOOL AskFilterValue(const QStringList& values, QString& value, bool& include);
    void MarkModified(BOOL bModified = TRUE);
    BOOL IsDocModified() const;
    CFrameWnd* ParentFrame() const;

    void OnSize(UINT nType, int cx, int cy) override;
    LRESULT OnRefreshMessage(WPARAM, LPARAM);
    void OnZoom25() { ZoomTo(25); }
    void OnZoom50() { ZoomTo(50); }
    void OnZoom75() { ZoomTo(75); }
    void OnZoom100() { ZoomTo(100); }
    void OnZoom125() { ZoomTo(125); }
    void OnZoom150() { ZoomTo(150); }
    void OnZoom175() { ZoomTo(175); }
    void OnZoom200() { ZoomTo(200); }
    void OnZoomCustom();
    void OnViewReset() { OnReset(); }
    void OnUpdateAlwaysEnabled(CCmdUI* pCmdUI);
    void OnUpdateAlwaysDisabled(CCmdUI* pCmdUI);
    void OnUpdateReset(CCmdUI* pCmdUI);

    int m_nFullHeight = 0;
    std::unique_ptr<CGXGridParam> m_pOwnParam; // when the document keeps none

    DECLARE_MESSAGE_MAP()
};
