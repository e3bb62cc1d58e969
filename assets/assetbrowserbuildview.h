// The builds and logs browser, the "Results" tab of the workspace bar:
// builds, their log folders, the logs in each folder and the load-test
// report outputs of a log. It creates builds and log folders, deletes,
// renames, copies and exports them, shows properties, opens logs in the log
// viewer (activating a log's window when it is open), extracts logs into the
// log cache and clears it, and sets a log folder's log name counter.
//
// Open log windows follow their log: when the log (or its folder or build)
// is deleted the window closes; when one of them is renamed the window
// takes the new names and title.
#pragma once

#include "assets/assetbrowserview.h"

#include <QStringList>

#include <functional>

class CLogDoc;

class CAssetBrowserBuildView : public CAssetBrowserView {
public:
    static constexpr quint32 kCategoryMask = 0x7F300000;

    // Commands.
    static constexpr UINT ID_NEW_BUILD = 35331;
    static constexpr UINT ID_NEW_LOG_FOLDER = 35334;
    static constexpr UINT ID_DELETE = 32807;
    static constexpr UINT ID_RENAME = 35528;
    static constexpr UINT ID_COPY = 57634;
    static constexpr UINT ID_EXPORT = 7000;
    static constexpr UINT ID_EXPORT_LOG_DETAILS = 35696;
    static constexpr UINT ID_EXPORT_CASE_RESULTS = 35697;
    static constexpr UINT ID_PROPERTIES = 35328;
    static constexpr UINT ID_OPEN_LOG = 35402;
    static constexpr UINT ID_OPEN_REPORT_OUTPUT = 35070;
    static constexpr UINT ID_COMPARE = 33004;
    static constexpr UINT ID_RUN_COMMAND_DATA = 33003;
    static constexpr UINT ID_RUN_PERFORMANCE = 33005;
    static constexpr UINT ID_RUN_RESPONSE = 33006;
    static constexpr UINT ID_RUN_TRACE = 33008;
    static constexpr UINT ID_RUN_STATUS = 33009;
    static constexpr UINT ID_RUN_USAGE = 33010;
    static constexpr UINT ID_LIST_BY_STATE = 35392;
    static constexpr UINT ID_LIST_SEQUENTIALLY = 35393;
    static constexpr UINT ID_LIST_BY_ITERATION = 35411;
    static constexpr UINT ID_EXTRACT_LOG_DATA = 35726;
    static constexpr UINT ID_CLEAR_LOG_CACHE = 35730;
    static constexpr UINT ID_LOG_NAME_COUNTER = 35731;

    // Menus by node.
    static constexpr UINT IDM_BUILD = 1021;
    static constexpr UINT IDM_LOG_FOLDER = 1022;
    static constexpr UINT IDM_BUILDS_SEQUENTIAL = 1027;
    static constexpr UINT IDM_BUILDS_BY_STATE = 1033;
    static constexpr UINT IDM_BUILDS_BY_ITERATION = 1034;
    static constexpr UINT IDM_LOG = 1222;
    static constexpr UINT IDM_SELECTION = 1246;
    static constexpr UINT IDM_REPORT_OUTPUT = 5014;
    static constexpr UINT IDM_PERFORMANCE_OUTPUT = 5015;

    // Messages.
    static constexpr UINT IDS_NO_PRIVILEGES = 59140;
    static constexpr UINT IDS_UNEXPECTED_TYPE = 59141;
    static constexpr UINT IDS_NO_CASE_RESULTS = 2017;
    static constexpr UINT IDS_CANNOT_LOAD_CASE_RESULTS = 2018;

    CAssetBrowserBuildView();

    // 0 sequential, 1 by state, 2 by iteration.
    int GetListMode() const { return m_bByState ? 1 : m_bByIteration ? 2 : 0; }
    // The menu the builds folder shows in the current list mode.
    UINT BuildsFolderMenu() const;

    // The datastore type whose rights guard a node kind: the node's own
    // type (the Command Data and Trace outputs included); "" for a kind that
    // is no asset of this browser.
    static QString RightTypeOf(short kind);

    // The load-test report kind (1-7) of a report-output node; -1 otherwise.
    static int ReportKindOfNode(short kind);
    // Chooses the report definition that a Run Report command runs (its
    // name); false when the user cancelled. Tests install their own.
    using ReportPicker = std::function<bool(QWidget* parent, int reportKind, const QStringList& names, QString& name)>;
    static ReportPicker SetReportPicker(ReportPicker picker);

    // Opens the log in the log viewer, or activates its window when a log
    // of the same build, log folder and log names is open.
    void OpenLog(const vex::IVexAssetPtr& log);
    // The open log documents (the log opener's template).
    static std::vector<CLogDoc*> OpenLogDocuments();
    // Closes the windows of logs that no longer exist and gives the others
    // their logs' present names.
    static void FollowOpenLogs(const vex::IVexProjectPtr& project);

    // Command handlers (public for the frame's routing and for tests).
    void OnNewBuild();
    void OnNewLogFolder();
    void OnDelete();
    void OnRename();
    void OnCopy();
    void OnExport();
    void OnExportLogDetails();
    void OnExportCaseResults();
    void OnProperties();
    void OnOpenLog();
    void OnListByState();
    void OnListSequentially();
    void OnListByIteration();
    void OnExtractLogData();
    void OnClearLogCache();
    void OnLogNameCounter();
    void OnOpenReportOutput();
    // Run Report: Command Data, Performance, Response vs Time, Command
    // Status, Command Trace, Command Usage on the selected log.
    void OnRunReport(UINT nID);
    // Compare the selected Performance output with others (Compare
    // Performance run, the output preselected as the base).
    void OnCompare();

protected:
    quint32 CategoryMask() const override { return kCategoryMask; }
    std::vector<short> RefreshKinds() const override;
    std::vector<short> PendingOrder() const override;
    short KindOfNoticeType(const QString& type) const override;
    short KindBelowFolder(short folderKind) const override;
    void OnControlCreated() override;
    void OnNotice(const AssetNotice& notice) override;

    BOOL OnActivateNode(short kind, const QString& name, const QString& key) override;
    BOOL OnDeleteRequest(short kind, const QString& name, const QString& key) override;
    BOOL OnContextMenu(short kind, const QString& name, const QString& key, int x, int y) override;

    void OnUpdateNewBuild(CCmdUI* pCmdUI);
    void OnUpdateDelete(CCmdUI* pCmdUI);
    void OnUpdateRename(CCmdUI* pCmdUI);
    void OnUpdateCopy(CCmdUI* pCmdUI);
    void OnUpdateExport(CCmdUI* pCmdUI);
    void OnUpdateLogCache(CCmdUI* pCmdUI);
    void OnUpdateOpenReportOutput(CCmdUI* pCmdUI);
    void OnUpdateRunReport(CCmdUI* pCmdUI);

private:
    short SelectedKind() const;
    // Selects and shows the build with this key, opening the builds folder
    // (and its group when builds are listed by state or iteration).
    void SelectBuild(const QString& key);
    // The report picker over the project's definitions of the kind; false
    // when cancelled. Throws on a datastore error.
    bool ChooseReportDefinition(int reportKind, QString& name);
    // The selected asset fetched afresh (a build by key, the rest through
    // the control); throws when it is gone.
    vex::IVexAssetPtr FreshSelectedAsset() const;
    // The delete right on the type of every selected asset.
    bool MayDeleteSelection(short kind) const;
    // Deletes the selection with the view unregistered from notices.
    void DeleteSelection();
    void SetListMode(int mode);
    bool HasLogCache() const;
    // Enabling of a context-menu item for a node kind.
    bool MenuItemEnabled(short kind, UINT id) const;
    void Export(const QString& typeName, const QStringList& keys);
    // The selected asset into a parcel, when it is of that kind.
    void ExportSelectedAs(short kind, const QString& typeName);

    BOOL m_bSequential = TRUE;
    BOOL m_bByState = FALSE;
    BOOL m_bByIteration = FALSE;

    DECLARE_MESSAGE_MAP()
};
