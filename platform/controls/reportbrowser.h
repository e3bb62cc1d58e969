#pragma once
// The report browser (control 35537): a tree of one project's report
// definitions in three categories (listing, test-planning and load-test
// reports), each with a folder per report family and the family's reports
// below it. Kind codes: category folders 24, 39, 64; family folders and
// reports as in ReportFamilies() (a family's report code is its folder
// code + 1).
//
// Operations (the host's dispatch ids in brackets); the ones that change
// the datastore throw _com_error when the datastore refuses:
//   DeleteSelected() [1]   asks first; 1 when the user said No
//   RenameSelected() [2]   renaming in place (while editing is enabled)
//   CopySelected() [3]     "Copy of <name>" beside the report
//   ShowAssetTypes(mask, show) [4], Fill() [5]
//   RefreshAssetKind(kind) [6]   a family folder's code, a category (24, 39,
//                          64), or 1 for the whole tree
//   GetSelectedKind() [8], GetSelectedName() [9], SetProject(project) [10]
//   EnableEditing(bool) [12], GetSelectedUid() [17]
// Events (signals; kind, node name, key): 1 activated (double click,
// Enter), 2 deleteRequested (Delete key), 3 selectionChanged, 4 unused,
// 7 contextMenuRequested with global x, y (kind 0 over empty space).
#include "platform/vex/vexserver.h"

#include <QWidget>

#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

struct ReportFamily {
    short folder;            // the report's code is folder + 1
    short category;          // 24 listing, 39 test-planning, 64 load-test
    const char* title;       // the folder's text
    const char* type;        // the datastore type of its reports
    const char* listed;      // listing reports: the asset type listed ("" otherwise)
    bool extended;           // listing reports: the Extended Log Data listing
    int reportKind;          // test-planning kind 1..3, load-test kind 1..7, 0 for listings
    unsigned newCommand;     // the main window's New command of the family
};

namespace reportkind {
inline constexpr short WholeTree = 1;
inline constexpr short Listings = 24;
inline constexpr short TestPlanning = 39;
inline constexpr short LoadTest = 64;
inline constexpr short ExtendedLogData = 26;
const std::vector<ReportFamily>& Families();
// The family of a folder or report code; null for any other code.
const ReportFamily* FamilyOf(short kind);
bool IsReport(short kind);
bool IsFamilyFolder(short kind);
bool IsCategory(short kind);
// The family a stored report belongs to (its type, and for listing reports
// its "AssetType" and "Extended" properties); null when none.
const ReportFamily* FamilyOfAsset(const vex::IVexAssetPtr& report);
} // namespace reportkind

class CReportBrowserCtrl : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kControlId = 35537;
    enum Roles { KindRole = Qt::UserRole + 1, KeyRole };

    explicit CReportBrowserCtrl(QWidget* parent = nullptr);

    long DeleteSelected();
    long RenameSelected();
    long CopySelected();
    long ShowAssetTypes(quint32 mask, bool show);
    long Fill();
    long RefreshAssetKind(long kind);
    short GetSelectedKind() const;
    QString GetSelectedName() const;
    QString GetSelectedUid() const;
    long SetProject(const vex::IVexProjectPtr& project);
    long EnableEditing(bool enable);

    bool IsEditingEnabled() const { return m_editing; }
    quint32 Mask() const { return m_mask; }
    QTreeWidget* Tree() const { return m_tree; }
    // The node of a kind (and key, for a report); null when not shown.
    QTreeWidgetItem* ItemOf(short kind, const QString& key = QString()) const;
    bool Select(short kind, const QString& key = QString());

signals:
    void activated(short kind, const QString& name, const QString& key);
    void deleteRequested(short kind, const QString& name, const QString& key);
    void selectionChanged(short kind, const QString& name, const QString& key);
    void contextMenuRequested(short kind, const QString& name, const QString& key, int x, int y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* Current() const;
    void FillFamily(QTreeWidgetItem* folder);
    vex::IVexAssetPtr SelectedAsset() const;
    void OnItemChanged(QTreeWidgetItem* item);

    QTreeWidget* m_tree;
    vex::IVexProjectPtr m_project;
    quint32 m_mask = 0;
    bool m_editing = false;
    bool m_filling = false;
};
