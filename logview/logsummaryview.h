// The "Test Case Results" tab of a log window: hosts the results grid
// (control 35534) and turns menu commands, the grid's right click and the
// print steps into calls of the grid. The grid keeps its own filter, sort
// and promotion state; the check marks live in the log window.
#pragma once

#include "platform/vex/vexserver.h"
#include "platform/win/messagemap.h"
#include "platform/win/view.h"

#include <memory>

class CCmdUI;
class CLogChildWnd;
class CLogDoc;
class CMenu;
class CResultsGrid;

class CLogSummaryView : public CView {
public:
    static constexpr UINT IDR_ROW_MENU = 1201;
    static constexpr UINT IDR_GRID_MENU = 1203;

    CLogSummaryView();
    ~CLogSummaryView() override;

    CLogDoc* GetLogDoc() const;
    CResultsGrid* GetGrid() const { return m_pGrid; }

    void OnInitialUpdate() override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    BOOL OnPreparePrinting(QPrinter* pPrinter) override;
    void OnPrint(QPrinter* pPrinter) override;

    // File > Save, and the save when the log closes.
    void SaveResults();
    void SaveOnClose();
    bool IsModified() const;
    bool HasSelection() const;

    // The grid's right click: menu 1201 over a data cell of a selected row,
    // else 1203, prepared from the log window's filter flags.
    void OnGridRightClick(int rowIndicator, int column, int x, int y);
    std::unique_ptr<CMenu> PrepareContextMenu(UINT nIDMenu) const;
    // The last context menu shown (kept for inspection until the next one).
    CMenu* GetContextMenu() const { return m_pContextMenu.get(); }

    void OnTestCaseProperties();
    void OnEventDetails();
    void OnSubmitDefect();
    // Draws the results again as the log now has them.
    void RefreshResults();

protected:
    QWidget* CreateViewWidget(QWidget* pParent) override;
    void OnDestroy() override;

private:
    CLogChildWnd* GetLogFrame() const;
    // Context-menu filter and sort commands.
    void OnPopupFilter(UINT nID);
    void OnPopupSort(UINT nID);
    void OnFilePrintPreview();
    void OnPromoteAll();
    void OnUnpromoteAll();
    void OnPromote();
    void OnUnpromote();
    void OnUpdateSelection(CCmdUI* pCmdUI);
    void OnUpdatePromote(CCmdUI* pCmdUI);
    void OnUpdateUnpromote(CCmdUI* pCmdUI);
    void OnUpdateSubmitDefect(CCmdUI* pCmdUI);
    // The selected result's log event; throws when there is none.
    vex::IVexLogEventPtr SelectedResultEvent() const;

    CResultsGrid* m_pGrid = nullptr;   // owned by the view's widget
    std::unique_ptr<CMenu> m_pContextMenu;

    DECLARE_MESSAGE_MAP()
};
