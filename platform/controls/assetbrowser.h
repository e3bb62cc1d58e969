#pragma once
// The asset browser (control 35536): a tree of one project's assets that
// reads the datastore lazily and performs some operations itself.
//
// Operations (the host's dispatch ids in brackets); the ones that change the
// datastore throw _com_error when the datastore refuses:
//   SetBuildBrowserFlag(bool) [1], IsMultipleSelection() [2]
//   DeleteSelected() [3]      asks first, naming the selected assets and
//                             what goes with them; then deletes the selected
//                             assets (not folders) and removes their nodes;
//                             1 when the user said No
//   RenameSelected() [4]      starts renaming the node in place; a refused
//                             name is reported through the control prompt
//   CopySelected() [5]        "Copy of <name>" beside the asset
//   ShowAssetTypes(mask, show) [6]   adds (show) or removes category bits
//                             (assetmask in assetkinds.h)
//   Fill() [7]                top folders of the mask; the rest opens lazily
//   RefreshAssetKind(kind) [8]   re-reads the nodes of that kind where open
//   SetSecondTypeMask(mask, show) [12]  kept; no effect here
//   GetSelectedKind() [16], GetSelectedName() [17], GetSelectedUid() [18]
//   SetProject(project) [19], GetSelectedAsset() [20] (null for folders)
//   SetBuildListMode(mode) [21]  0 sequential, 1 by "State", 2 by "Iteration"
//                             (groups are kind 27 nodes)
//   SetLoaded(bool) [23]
//   NewLogFolder() [24]       creates "New Log Folder" under the selected
//                             build and starts renaming it
//   ExtractLogData(overwrite) [39]  selected logs into the log cache; 0 asks
//                             before overwriting a cached log, 1 never, 2 always
//   ClearLogCache() [40]
//   SetHostApplication(object) [41], SetTestPlanBrowserFlag(bool) [42]
//   ExportSelected() [43]     hands the selected test plan or iteration to
//                             the export handler (SetExportHandler)
//   GetSelectedAssets(keys) [44]   the selected assets' keys; answers 1 when
//                             at least one is selected and all are of one type
// Events (signals; kind, node name, key): 1 activated (double click, Enter),
// 2 deleteRequested (Delete key), 3 selectionChanged, 7 contextMenuRequested
// with global x, y (kind 0 over empty space).
#include "platform/controls/assettreemodel.h"
#include "platform/controls/logcache.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QTreeView;
class CDialog;

class CAssetBrowser : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kControlId = 35536;
    using ExportHandler = std::function<void(QWidget* parent, const vex::IVexProjectPtr& project,
                                             const QString& typeName, const QStringList& keys)>;

    explicit CAssetBrowser(QWidget* parent = nullptr);

    void SetBuildBrowserFlag(bool on) { m_buildBrowser = on; }
    bool IsMultipleSelection() const;
    long DeleteSelected();
    // The question DeleteSelected asks.
    static QString DeleteQuestion(const QList<vex::IVexAssetPtr>& assets);
    // Puts a browser where a dialog resource holds the placeholder control
    // nID (same place, same id); null when the dialog has no such control.
    static CAssetBrowser* ReplacePlaceholder(CDialog& dlg, int nID);
    long RenameSelected();
    long CopySelected();
    long ShowAssetTypes(quint32 mask, bool show);
    long Fill();
    long RefreshAssetKind(short kind);
    long SetSecondTypeMask(quint32 mask, bool show);
    short GetSelectedKind() const;
    QString GetSelectedName() const;
    QString GetSelectedUid() const;
    long SetProject(const vex::IVexProjectPtr& project);
    vex::IVexAssetPtr GetSelectedAsset() const;
    long SetBuildListMode(short mode);
    long SetLoaded(bool loaded);
    long NewLogFolder();
    long ExtractLogData(short overwrite);
    long ClearLogCache();
    long SetHostApplication(QObject* application);
    void SetTestPlanBrowserFlag(bool on) { m_testPlanBrowser = on; }
    long ExportSelected();
    long GetSelectedAssets(QStringList& keys) const;

    void SetExportHandler(ExportHandler handler) { m_export = std::move(handler); }
    void SetLogCache(std::shared_ptr<ILogCache> cache) { m_cache = std::move(cache); }

    bool BuildBrowserFlag() const { return m_buildBrowser; }
    bool TestPlanBrowserFlag() const { return m_testPlanBrowser; }
    bool IsLoaded() const { return m_loaded; }
    QObject* HostApplication() const { return m_application; }
    // Selects the node of an asset below an opened parent (tests, hosts).
    bool SelectByKey(const QModelIndex& parent, const QString& key);
    QTreeView* View() const { return m_view; }
    CAssetTreeModel* Model() const { return m_model; }

signals:
    void activated(short kind, const QString& name, const QString& key);
    void deleteRequested(short kind, const QString& name, const QString& key);
    void selectionChanged(short kind, const QString& name, const QString& key);
    void contextMenuRequested(short kind, const QString& name, const QString& key, int x, int y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QModelIndex Current() const;
    QModelIndexList SelectedAssets() const;
    QString UniqueName(const vex::IVexAssetPtr& parentAsset, const QString& type, const QString& base) const;

    CAssetTreeModel* m_model;
    QTreeView* m_view;
    std::shared_ptr<ILogCache> m_cache;
    ExportHandler m_export;
    QObject* m_application = nullptr;
    bool m_buildBrowser = false;
    bool m_testPlanBrowser = false;
    bool m_loaded = false;
    quint32 m_secondMask = 0;
};
