// The "Details" tab of a log window: hosts the log-event tree (control
// 35535), sets up and remembers its columns ("LogTreeColumns"), applies the
// chosen log filter, searches events, shows an event's properties in one
// window that follows the selection, and offers a context menu by the
// event's type.
#pragma once

#include "logview/eventfileguard.h"
#include "platform/vex/vexserver.h"
#include "platform/win/messagemap.h"
#include "platform/win/view.h"

#include <QString>

#include <map>
#include <set>
#include <memory>

class CCmdUI;
class CEventTree;
class CLogDoc;
class CMenu;
class CVexEventProperties;

// One column of the event tree as stored in the profile.
struct TREECOLDATA_tag {
    QString name;         // the profile entry
    int defaultWidth = 0;
    int width = 0;
    int columnId = 0;     // the tree's column index to read the width back
};

class CLogDetailView : public CView {
public:
    static constexpr const char* kColumnsSection = "LogTreeColumns";

    CLogDetailView();
    ~CLogDetailView() override;

    CLogDoc* GetLogDoc() const;
    CEventTree* GetTree() const { return m_pTree; }

    void OnInitialUpdate() override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    BOOL OnPreparePrinting(QPrinter* pPrinter) override;
    void OnPrint(QPrinter* pPrinter) override;

    // The log filter the window applied (Set Test Log Filter, change notices).
    void ApplyLogFilter(const QString& name, const QString& key);
    const QString& GetFilterName() const { return m_strFilterName; }
    const QString& GetFilterKey() const { return m_strFilterKey; }

    void ReloadTree();
    void ShowFilterInStatusBar();
    bool LocateEvent(const vex::IVexLogEventPtr& event);
    QString GetSelectedEventProperty(const QString& name) const;

    void OnFind();
    void OnFindNext();
    // A search that runs longer than this shows its progress with Cancel.
    static void SetSearchProgressDelay(int ms) { s_searchProgressDelayMs = ms; }
    void OnEventProperties();
    BOOL IsSearchActive() const { return m_bSearchActive; }
    QWidget* GetPropertiesWindow() const;

    // The context menu of an event of this type (and "_Vex37" value of a
    // verification point), prepared; the last one stays for inspection.
    static UINT MenuForEvent(const vex::IVexLogEventPtr& event);
    std::unique_ptr<CMenu> PrepareContextMenu(const vex::IVexLogEventPtr& event) const;
    CMenu* GetContextMenu() const { return m_pContextMenu.get(); }
    void OnEventRightClick(int x, int y, const vex::IVexLogEventPtr& event);

    // The per-event actions. Every file name an event gives is checked
    // against the log's folders (CEventFileGuard) before anything opens.
    BOOL CanOpenScript() const;
    void OnOpenScript();
    void OnViewVerificationPoint();
    void OnViewUaw();
    void OnViewToolResults();
    void OpenToolResults(const QString& results, int eventType);
    QString ResolveRunFile(const QString& key) const;
    void OnViewRunFile(const QString& key, UINT titleId, UINT missingPropertyId, UINT missingFileId);
    void OnViewErrorFile();
    void OnViewOutputFile();
    void OnViewSuiteLog();
    void OnViewExpectedResultFile();
    void OnViewResultDetailFile();
    void OnEventDblClick();
    // The folders the selected event's files may be in.
    CEventFileGuard GuardFor(const vex::IVexLogEventPtr& event) const;

    const std::map<int, TREECOLDATA_tag>& GetColumns() const { return m_columns; }
    void LoadTreeColumns();
    void SaveTreeColumns();

protected:
    QWidget* CreateViewWidget(QWidget* pParent) override;
    void OnDestroy() override;

public:
    // Shows the selected event again as the log now has it (its defects).
    void RefreshSelectedEvent();

private:
    void OnEventSelChanged(const vex::IVexLogEventPtr& event);
    // Widens each shown column whose width the user has not saved to its
    // header and the first events.
    void FitColumns();
    // Walks the matches from the selected event to the next one the tree shows.
    void FindFromSelection();
    void OnExpandAll();
    void OnCollapseAll();
    void OnFilePrintPreview();
    void OnUpdateEventSelected(CCmdUI* pCmdUI);
    void OnUpdateFind(CCmdUI* pCmdUI);
    void OnUpdateFindNext(CCmdUI* pCmdUI);
    void OnUpdateSubmitDefect(CCmdUI* pCmdUI);
    void OnSubmitDefect();
    void OnUpdateOpenScript(CCmdUI* pCmdUI);
    void OnUpdateViewVerificationPoint(CCmdUI* pCmdUI);
    void OnUpdateViewUaw(CCmdUI* pCmdUI);
    void OnUpdateViewToolResults(CCmdUI* pCmdUI);
    void OnUpdateRunFile(CCmdUI* pCmdUI);
    void OnUpdateExpectedResultFile(CCmdUI* pCmdUI);
    void OnUpdateResultDetailFile(CCmdUI* pCmdUI);
    int SelectedType() const;
    QString DisplayName(const QString& key) const;
    // Opens a file in the read-only text window titled title, closing any
    // other text window of that title first; answers the window's document.
    class CDocument* OpenTextWindow(const QString& path, const QString& title);
    // Opens an event's document file in the desktop's program for it.
    void OpenEventDocument(const QString& key);

    static inline int s_searchProgressDelayMs = 400;
    QString m_strFilterName;
    QString m_strFilterKey;
    BOOL m_bSearchActive = FALSE;
    CEventTree* m_pTree = nullptr;   // owned by the view's widget
    std::unique_ptr<CVexEventProperties> m_spEventProperties;
    std::map<int, TREECOLDATA_tag> m_columns;
    std::set<int> m_savedColumns;   // keys of the columns whose widths came from the profile
    std::unique_ptr<CMenu> m_pContextMenu;

    DECLARE_MESSAGE_MAP()
};
