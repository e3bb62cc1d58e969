#pragma once
// The suite window's view: the suite as a multi-column tree (caption,
// event, dependencies), the enable rules of the suite commands, the
// structural edits (delete, cut, copy, paste, drag and drop, move up and
// down) through the main frame's suite clipboard, renaming in place, the
// file and asset commands, the text report and printing, and the
// datastore's change notices for its suite.

#include "app/suiteviewtag.h"
#include "platform/win/itemtree.h"
#include "platform/win/messagemap.h"
#include "platform/win/view.h"
#include "suiteedit/suitetreewidget.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class CCmdUI;
class CDlgInsertTransactor;
class CGroupResourceArray;
class GroupItemData;
class TransactorItemData;
struct CSyncPoint;
struct CTransactor;
class CMonitorTree;
class CSchedDoc;
class CSuite;
class CSuiteClipboard;
class CSuiteImageList;
class QPainter;
class QPrinter;
class QTreeWidgetItem;

class CScheduleView : public CView, public CSuiteViewTag, public CItemTree::Listener
{
  public:
    static constexpr UINT IDD = 20470;
    static constexpr int IDC_TREE = 3004;
    static constexpr UINT IDR_CONTEXT = 1166;

    // Commands.
    enum : UINT {
        ID_EDIT_DELETE = 32807,
        ID_EDIT_CUT = 57635,
        ID_EDIT_COPY = 57634,
        ID_EDIT_PASTE = 57637,
        ID_EDIT_MOVE_UP = 32843,
        ID_EDIT_MOVE_DOWN = 32844,
        ID_EDIT_OPEN_SCRIPT = 33029,
        ID_EDIT_PROPERTIES = 33030,
        ID_EDIT_RUN_PROPERTIES = 32809,
        ID_FILE_SAVE = 57603,
        ID_FILE_SAVE_AS = 57604,
        ID_FILE_PROPERTIES = 32808,
        ID_FILE_EXPORT = 32968,
        ID_RUN_SUITE = 32973,
        ID_INSERT_USER_GROUP = 32812,
        ID_INSERT_COMPUTER_GROUP = 35172,
        ID_INSERT_SCENARIO = 32813,
        ID_INSERT_TEST_SCRIPT = 32815,
        ID_INSERT_SUITE = 35174,
        ID_INSERT_TEST_CASE = 35177,
        ID_INSERT_DELAY = 32818,
        ID_INSERT_SYNC_POINT = 32819,
        ID_INSERT_SELECTOR = 32814,
        ID_INSERT_TRANSACTOR = 35098,
        ID_INSERT_EXECUTABLE = 32990,
        ID_EDIT_GROUPS = 32926,
        ID_EDIT_SHARED_VARIABLES = 32931,
        ID_SUITE_EDIT_COMPUTERS = 32927,
        ID_SUITE_EDIT_SETTINGS = 32928,
        ID_SUITE_EDIT_RUNTIME = 32929,
        ID_SUITE_EDIT_TERMINATION = 32930,
    };

    CScheduleView();
    ~CScheduleView() override;

    CSchedDoc* GetDocument() const;
    CSuite& Suite() const;
    CItemTree& Tree() const;
    CSuiteTreeWidget* GetTreeCtrl() const { return m_pTreeCtrl; }
    QTreeWidgetItem* WidgetItem(TreeItem item) const { return m_items.value(item, nullptr); }
    TreeItem ModelItem(const QTreeWidgetItem* item) const;

    void OnInitialUpdate() override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    BOOL DestroyWindow() override;

    // Keeps the modified flag and the "*" of the title in step.
    void SetModified(BOOL flag);
    void ShowNumericValues();
    // The roots a new suite's path made (after it set the group mode).
    void SetRoots(TreeItem first, TreeItem second)
    {
        m_hFirstRoot = first;
        m_hSecondRoot = second;
    }
    void HideNumericValues();
    void ApplyLineOptions();
    bool IsMultipleSelection() const;
    // The enable rules of the menu bar and the context menu.
    bool IsCommandEnabled(UINT id) const;

    // Column texts (Event, Dependencies) of an item.
    QString ColumnText(TreeItem item, int column) const;
    QString GetDefaultItemName(int kind);

    // Editing (the selection when item is null).
    void OnEditDelete();
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditMoveUp();
    void OnEditMoveDown();
    void CutSelection(TreeItem item = nullptr);
    void CopySelection(TreeItem item = nullptr);
    int CanPaste(TreeItem target = nullptr) const;
    void PasteItems(TreeItem target = nullptr);
    void DeleteItem(TreeItem item, bool release);
    CMonitorTree* CopyItemTree(TreeItem item);
    CMonitorTree* DetachItemTree(TreeItem item);
    void InsertItemTree(TreeItem parent, CMonitorTree* snapshot, bool showNumbers);
    // A copy of the item's record. A copy drops the event names that must
    // stay the original's; a move (keepEvent) keeps the record whole.
    std::unique_ptr<CTreeItemData> CloneItemData(TreeItem item, bool keepEvent = false) const;
    bool IsInClipboard(TreeItem item) const;
    void RemoveScenarioReferences(const QString& name, int kind);
    void RegisterItemEvent(TreeItem item);
    void ReleaseItemUses(TreeItem item);
    void UpdateEventList(const QString& oldName, const QString& newName);
    static CSuiteClipboard& Clipboard();

    // Drag and drop between and within suite windows.
    bool BeginDrag(TreeItem item);
    bool CanDropAt(TreeItem target) const;
    // Drops the drag item at target (move: the source cuts it first).
    bool DropAt(TreeItem target, bool move);
    static void EndDrag();

    // In-place rename: true when the begin is refused; true when the text
    // stays as the caption (text null: the edit was cancelled).
    bool OnBeginLabelEdit(TreeItem item);
    bool OnEndLabelEdit(TreeItem item, const QString* text);
    bool IsLabelEditing() const { return m_bLabelEdit; }
    // Starts the tree's own editor on the item (F2 does the same).
    void EditLabel(TreeItem item);

    // File and asset commands.
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileProperties();
    void OnEditProperties();
    void OnEditOpenTestScript();
    void OnRunSuite();

    // The text report: every line of it, as the export writes it.
    QByteArray BuildReportText();
    // Writes the report to path (through the durable writer); false, with
    // the reason in error, when the file cannot be written.
    bool ExportToFile(const QString& path, QString* error = nullptr);
    void OnFileExportToFile();
    // Prints the report on printer with its own paging; the number of pages.
    int PrintReport(QPrinter& printer);
    void OnFilePrint();
    void OnFilePrintPreview();

    // Insert commands: one item (or one per chosen script, suite or test
    // case) at the selected place, through the kind's dialog unless
    // "SchedOpts" "InsertPrompt" is 0.
    void OnInsertUserGroup();
    void OnInsertComputerGroup();
    void OnInsertScenario();
    void OnInsertTestScript();
    void OnInsertSuite();
    void OnInsertTestCase();
    void OnInsertDelay();
    void OnInsertSyncPoint();
    void OnInsertSelector();
    void OnInsertTransactor();
    void OnInsertExecutable();
    // Edit > Run Properties: the dialog of the selected item's kind.
    void OnEditRunProperties();
    // Whether a scenario made (insert) or edited at item is a definition.
    bool IsScenarioDefinitionContext(TreeItem item, bool forInsert) const;

    // Suite > Edit: the suite-wide settings dialogs (settingsdialogs.cpp).
    void OnEditComputers();
    void OnEditSettings();
    void OnEditRuntime();
    void OnEditTermination();

    // Change notices of the datastore.
    void OnAssetNotice(int kind, const QString& type, const QString& name, const QString& key);

    void ShowContextMenu(const QPoint& globalPos);

    // CItemTree::Listener: the widget follows the model.
    void ItemInserted(TreeItem item) override;
    void ItemAboutToBeRemoved(TreeItem item) override;
    void ItemChanged(TreeItem item) override;

    // The selection of the widget, copied into the model's selection.
    void SyncSelectionFromWidget();
    void SelectItems(const std::vector<TreeItem>& items);

    int m_nDefaultNameCounter = 0;

    // Suite > Edit Groups and Edit Shared Variables, enabled while the
    // first root has children (scheduleviewsettings.cpp).
    void OnEditGroups();
    void OnEditSharedVariables();
    void OnUpdateSuiteSettings(CCmdUI* pCmdUI);
    // Gives the group's computer uses back to the suite's computer list and
    // takes those of resources, which become the group's.
    void SetGroupResources(GroupItemData& record, const CGroupResourceArray& resources);

  protected:
    QWidget* CreateViewWidget(QWidget* pParent) override;
    void OnUpdateCommand(CCmdUI* pCmdUI);
    LRESULT OnAssetChangedMessage(WPARAM wParam, LPARAM lParam);

  private:
    friend class CScheduleReport;
    // Insert and Run Properties (scheduleinsert.cpp).
    TreeItem InsertTarget() const;
    bool InsertsIntoRandomSelector(TreeItem target) const;
    bool ParentIsRandomSelector(TreeItem item) const;
    bool AllowsPrecondition(TreeItem container) const;
    TreeItem PlaceNewItem(TreeItem target, int kind, const QString& name, std::unique_ptr<CTreeItemData> record);
    void RebuildCaption(TreeItem item, const QString& name);
    QString NextGroupName(int kind);
    bool RunUserGroupInsertDialog(GroupItemData& record, const QString& proposed);
    bool RunComputerGroupInsertDialog(GroupItemData& record);
    bool RunSyncPointDialog(CSyncPoint& point);
    bool RunTransactorDialog(CDlgInsertTransactor& dlg, TreeItem item, bool inserting, TransactorItemData& record,
                             CTransactor& settings);
    // A changed group name that another top-level group has is refused with
    // the message refusal; otherwise its references follow.
    bool RenameGroup(TreeItem item, const QString& oldName, const QString& newName, int refusal);
    void ReleaseResourceUses(const GroupItemData& record);
    void EditScenarioProperties(TreeItem item);
    void EditUserGroupProperties(TreeItem item);
    void EditSyncPointProperties(TreeItem item);
    void EditDelayProperties(TreeItem item);
    void EditSelectorProperties(TreeItem item);
    void EditExecutableProperties(TreeItem item);
    void EditTransactorProperties(TreeItem item);
    void EditComputerGroupProperties(TreeItem item);
    void EditSuiteItemProperties(TreeItem item);
    void EditTestCaseProperties(TreeItem item);
    void EditScriptProperties(TreeItem item);

    void RebuildWidget();
    QTreeWidgetItem* MakeWidgetItem(TreeItem item);
    void UpdateWidgetItem(QTreeWidgetItem* w, TreeItem item);
    void Repaint();
    void RegisterNotices();
    void UnregisterNotices();
    bool IsReadOnly() const;
    bool AnyRootSelected() const;
    bool CanMove() const;
    // Paste: the container and the insert-after item for a target.
    void PastePosition(TreeItem target, TreeItem* container, TreeItem* after) const;
    TreeItem PlaceSnapshot(CMonitorTree* snapshot, TreeItem container, TreeItem after, bool asDefinition,
                           bool showNumbers);
    QString UniqueGroupName(const QString& name, int kind);
    QString UniqueDefinitionName(const QString& name);
    void AddGroupOptions(const CMonitorTree* snapshot, const QString& oldName, const QString& newName);
    void AddResourceUses(const CTreeItemData* record);
    void FormatCaption(TreeItem item, bool showNumbers);
    void ReleaseUsesOfOne(TreeItem item);
    void DetachInto(TreeItem item, CMonitorTree* snapshot, bool top);
    void FillSnapshot(TreeItem item, CMonitorTree* snapshot, bool moveOptions);

    QPointer<CSuiteTreeWidget> m_pTreeCtrl;
    QHash<TreeItem, QTreeWidgetItem*> m_items;
    std::unique_ptr<CSuiteImageList> m_pImageList;
    TreeItem m_hFirstRoot = nullptr;
    TreeItem m_hSecondRoot = nullptr;
    bool m_bInitialized = false;
    bool m_bLabelEdit = false;
    bool m_bRegistered = false;
    bool m_bSyncing = false;
    std::vector<TreeItem> m_workList;
    QString m_strSavedLabel;

    DECLARE_MESSAGE_MAP()
};
