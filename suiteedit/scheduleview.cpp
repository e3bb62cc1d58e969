/*
 * Shows a suite's item tree in a Qt tree widget and decides which commands apply to it. The item
 * tree is the model: the view listens to it and mirrors its changes through m_items, the map from
 * model item to widget item, while expansion and selection made in the widget are written back.
 * m_bSyncing marks changes the view makes itself, so that their signals are not carried round
 * again. The suite is loaded and the widget filled before the listener is set. Listener, notice
 * registration and image list are released before the window goes.
 */
#include "suiteedit/scheduleview.h"
#include "suiteedit/suitekindicon.h"

#include "app/mainframe.h"
#include "app/suiteclipboard.h"
#include "app/zandorapp.h"
#include "assets/assetnotices.h"
#include "monitor/monitortree.h"
#include "platform/vex/comerror.h"
#include "platform/win/cmdui.h"
#include "platform/win/menu.h"
#include "platform/win/messagebox.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapi.h"
#include "platform/win/winapp.h"
#include "suite/itemcaption.h"
#include "suite/itemrecords.h"
#include "suite/suite.h"
#include "suite/suiteenvironment.h"
#include "suite/suiteimagelist.h"
#include "suite/suiteitemkind.h"
#include "suite/suiteservices.h"
#include "suite/suitestrings.h"
#include "suite/suitetree.h"
#include "suiteedit/scheddoc.h"
#include "suiteedit/suitetreewidget.h"

#include <QAction>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace
{
constexpr int kColumnSuite = 4120;
constexpr int kColumnEvent = 5215;
constexpr int kColumnDependencies = 5216;
constexpr int kMultiple = 5217;

const QString kSchedOpts = QStringLiteral("SchedOpts");

// Without an application object the default is returned, so the view can be laid out before or
// without one.
int ProfileInt(const char* key, int def)
{
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileInt(kSchedOpts, QLatin1String(key), def) : def;
}

bool IsScriptKind(int kind)
{
    return CSuiteServices::Instance().GetScriptTypeManager().IsScriptKind(kind);
}

// Tries the four record types that carry dependencies. The result points into the record and lives
// no longer than it; other records and null data give null.
const Dependencies* DependenciesOf(const CTreeItemData* data)
{
    if (auto* e = dynamic_cast<const ExecutableItemData*>(data))
        return &e->deps;
    if (auto* sc = dynamic_cast<const ScriptItemData*>(data))
        return &sc->deps;
    if (auto* su = dynamic_cast<const SuiteItemData*>(data))
        return &su->deps;
    if (auto* tc = dynamic_cast<const TestCaseItemData*>(data))
        return &tc->deps;
    return nullptr;
}

} // namespace

// An id routed to OnUpdateCommand gets its state from IsCommandEnabled, where an id without a case
// of its own comes out enabled. A new command that depends on the selection therefore needs an
// entry here and a case there.
BEGIN_MESSAGE_MAP(CScheduleView, CView)
ON_COMMAND(ID_EDIT_DELETE, OnEditDelete)
ON_COMMAND(ID_EDIT_CUT, OnEditCut)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
ON_COMMAND(ID_EDIT_MOVE_UP, OnEditMoveUp)
ON_COMMAND(ID_EDIT_MOVE_DOWN, OnEditMoveDown)
ON_COMMAND(ID_EDIT_PROPERTIES, OnEditProperties)
ON_COMMAND(ID_EDIT_OPEN_SCRIPT, OnEditOpenTestScript)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
ON_COMMAND(ID_FILE_PROPERTIES, OnFileProperties)
ON_COMMAND(ID_FILE_EXPORT, OnFileExportToFile)
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
ON_COMMAND(ID_RUN_SUITE, OnRunSuite)
ON_COMMAND(ID_INSERT_USER_GROUP, OnInsertUserGroup)
ON_COMMAND(ID_INSERT_COMPUTER_GROUP, OnInsertComputerGroup)
ON_COMMAND(ID_INSERT_SCENARIO, OnInsertScenario)
ON_COMMAND(ID_INSERT_TEST_SCRIPT, OnInsertTestScript)
ON_COMMAND(ID_INSERT_SUITE, OnInsertSuite)
ON_COMMAND(ID_INSERT_TEST_CASE, OnInsertTestCase)
ON_COMMAND(ID_INSERT_DELAY, OnInsertDelay)
ON_COMMAND(ID_INSERT_SYNC_POINT, OnInsertSyncPoint)
ON_COMMAND(ID_INSERT_SELECTOR, OnInsertSelector)
ON_COMMAND(ID_INSERT_TRANSACTOR, OnInsertTransactor)
ON_COMMAND(ID_INSERT_EXECUTABLE, OnInsertExecutable)
ON_COMMAND(ID_EDIT_RUN_PROPERTIES, OnEditRunProperties)
ON_UPDATE_COMMAND_UI(ID_EDIT_DELETE, OnUpdateCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_MOVE_UP, OnUpdateCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_MOVE_DOWN, OnUpdateCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_PROPERTIES, OnUpdateCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_OPEN_SCRIPT, OnUpdateCommand)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateCommand)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateCommand)
ON_UPDATE_COMMAND_UI(ID_INSERT_USER_GROUP, OnUpdateCommand)
ON_UPDATE_COMMAND_UI(ID_INSERT_COMPUTER_GROUP, OnUpdateCommand)
ON_UPDATE_COMMAND_UI(ID_INSERT_SCENARIO, OnUpdateCommand)
ON_UPDATE_COMMAND_UI(ID_INSERT_TEST_SCRIPT, OnUpdateCommand)
ON_UPDATE_COMMAND_UI(ID_INSERT_SUITE, OnUpdateCommand)
ON_UPDATE_COMMAND_UI(ID_INSERT_TEST_CASE, OnUpdateCommand)
ON_UPDATE_COMMAND_UI(ID_INSERT_DELAY, OnUpdateCommand)
ON_UPDATE_COMMAND_UI(ID_INSERT_SYNC_POINT, OnUpdateCommand)
ON_UPDATE_COMMAND_UI(ID_INSERT_SELECTOR, OnUpdateCommand)
ON_UPDATE_COMMAND_UI(ID_INSERT_TRANSACTOR, OnUpdateCommand)
ON_UPDATE_COMMAND_UI(ID_INSERT_EXECUTABLE, OnUpdateCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_RUN_PROPERTIES, OnUpdateCommand)
ON_MESSAGE(vex::kWmAssetChanged, OnAssetChangedMessage)
ON_COMMAND(ID_EDIT_GROUPS, OnEditGroups)
ON_COMMAND(ID_EDIT_SHARED_VARIABLES, OnEditSharedVariables)
ON_UPDATE_COMMAND_UI(ID_EDIT_GROUPS, OnUpdateSuiteSettings)
ON_UPDATE_COMMAND_UI(ID_EDIT_SHARED_VARIABLES, OnUpdateSuiteSettings)
ON_COMMAND(ID_SUITE_EDIT_COMPUTERS, OnEditComputers)
ON_COMMAND(ID_SUITE_EDIT_SETTINGS, OnEditSettings)
ON_COMMAND(ID_SUITE_EDIT_RUNTIME, OnEditRuntime)
ON_COMMAND(ID_SUITE_EDIT_TERMINATION, OnEditTermination)
ON_UPDATE_COMMAND_UI(ID_SUITE_EDIT_COMPUTERS, OnUpdateCommand)
ON_UPDATE_COMMAND_UI(ID_SUITE_EDIT_SETTINGS, OnUpdateCommand)
ON_UPDATE_COMMAND_UI(ID_SUITE_EDIT_RUNTIME, OnUpdateCommand)
ON_UPDATE_COMMAND_UI(ID_SUITE_EDIT_TERMINATION, OnUpdateCommand)
END_MESSAGE_MAP()

CScheduleView::CScheduleView() = default;

// Repeats part of DestroyWindow's clean-up for a view that is deleted without it. DestroyWindow
// resets the image list, so after it the list is not removed a second time.
CScheduleView::~CScheduleView()
{
    // The tree widget may outlive this view by a moment (its frame hides it
    // on the way out, and it is deleted later): it asks nothing more of it.
    if (m_pTreeCtrl)
        m_pTreeCtrl->SetView(nullptr);
    // The tree belongs to the document's suite, not to the view, and would otherwise keep a
    // pointer to a listener that is gone.
    if (CSchedDoc* doc = GetDocument())
        doc->GetSuite().Tree().SetListener(nullptr);
    // The type manager is given the raw pointer, so it has to drop the list before the member
    // frees it.
    if (m_pImageList)
        CSuiteServices::Instance().GetScriptTypeManager().RemoveImageList(m_pImageList.get());
}

CSchedDoc* CScheduleView::GetDocument() const
{
    return dynamic_cast<CSchedDoc*>(CView::GetDocument());
}

// Needs an attached document, as does Tree(), which builds on it. Code that can run during
// teardown tests GetDocument() first.
CSuite& CScheduleView::Suite() const
{
    return GetDocument()->GetSuite();
}

CItemTree& CScheduleView::Tree() const
{
    return Suite().Tree();
}

// The clipboard belongs to the main frame, so suite windows share it and items can pass from one
// to another. The static one stands in while there is no frame.
CSuiteClipboard& CScheduleView::Clipboard()
{
    static CSuiteClipboard fallback;
    CZandorApp* app = AfxGetZandorApp();
    CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    return frame ? frame->m_suiteClipboard : fallback;
}

QWidget* CScheduleView::CreateViewWidget(QWidget* pParent)
{
    auto* host = new QWidget(pParent);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTreeCtrl = new CSuiteTreeWidget(this, host);
    m_pTreeCtrl->setObjectName(QString::number(IDC_TREE));
    layout->addWidget(m_pTreeCtrl);
    QObject::connect(m_pTreeCtrl, &QTreeWidget::itemSelectionChanged, m_pTreeCtrl,
                     [this] { SyncSelectionFromWidget(); });
    // A branch opened or closed by the user is written to the model. The flag is up meanwhile, so
    // that ItemChanged, if the model reports back, does not set the widget again, and an expansion
    // made by the view itself is not sent to the model.
    QObject::connect(m_pTreeCtrl, &QTreeWidget::itemExpanded, m_pTreeCtrl, [this](QTreeWidgetItem* w) {
        if (!m_bSyncing)
            if (TreeItem i = ModelItem(w)) {
                m_bSyncing = true;
                Tree().Expand(i, true);
                m_bSyncing = false;
            }
    });
    QObject::connect(m_pTreeCtrl, &QTreeWidget::itemCollapsed, m_pTreeCtrl, [this](QTreeWidgetItem* w) {
        if (!m_bSyncing)
            if (TreeItem i = ModelItem(w)) {
                m_bSyncing = true;
                Tree().Expand(i, false);
                m_bSyncing = false;
            }
    });
    return host;
}

// The type is checked before the cast, so an item not made by this view's own class gives null.
TreeItem CScheduleView::ModelItem(const QTreeWidgetItem* item) const
{
    return item && item->type() == CSuiteWidgetItem::kType ? static_cast<const CSuiteWidgetItem*>(item)->Item()
                                                           : nullptr;
}

// The order matters: load the suite, read its roots, fill the widget, then listen. Listening
// earlier would insert items that the rebuild is about to create anyway. Notices are registered
// last, and only for a suite that loaded.
void CScheduleView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    CSchedDoc* doc = GetDocument();
    m_pImageList = CSuiteServices::Instance().GetScriptTypeManager().CreateSuiteImageList();
    m_pTreeCtrl->setHeaderLabels({AfxLoadString(kColumnSuite), AfxLoadString(kColumnEvent),
                                  AfxLoadString(kColumnDependencies)});
    QHeaderView* header = m_pTreeCtrl->header();
    // The last section must not stretch, or the third column would compete with the first for the
    // free width. Column 0 takes what the two columns of 90 leave.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->resizeSection(1, 90);
    header->resizeSection(2, 90);
    header->setDefaultAlignment(Qt::AlignCenter);
    ApplyLineOptions();
    if (CZandorApp* app = AfxGetZandorApp())
        if (CMainFrame* frame = app->GetMainFrame())
            frame->AutoShowSuiteToolbar();
    CSuite& suite = Suite();
    bool loaded = true;
    if (doc && doc->m_bNamed) {
        // A missing file is written anew; its folder may not exist yet.
        suite.Tree().SetListener(nullptr);
        loaded = suite.Load() != 0;
    } else if (!FirstRoot(suite.Tree())) {
        // A document without a name starts with user groups, but just when its tree has no root
        // yet, so a tree that was already filled stays as it is.
        suite.SetGroupMode(CSuite::ModeUserGroups);
    }
    // The roots are read after the load or the mode change, since those steps create or replace
    // them.
    m_hFirstRoot = FirstRoot(suite.Tree());
    m_hSecondRoot = ScenariosRoot(suite.Tree());
    RebuildWidget();
    suite.Tree().SetListener(this);
    m_bInitialized = true;
    // A new suite window takes most of the frame's area, so that the tree
    // shows its rows and columns from the start.
    if (auto* child = dynamic_cast<CMDIChildWnd*>(GetParentFrame()))
        if (QMdiSubWindow* sub = child->GetSubWindow()) {
            // The wanted size is four fifths of the frame's area, at least 480 by 320. An area of
            // 1000 by 700 gives 800 by 560; without an area, 640 by 480 gives 512 by 384.
            QSize room = sub->mdiArea() ? sub->mdiArea()->viewport()->size() : QSize(640, 480);
            const QSize wanted(std::max(480, room.width() * 4 / 5), std::max(320, room.height() * 4 / 5));
            if (sub->width() < wanted.width() || sub->height() < wanted.height())
                sub->resize(wanted);
        }
    // The close is posted, not carried out here, because the frame and view are still being set
    // up. The return keeps a suite that failed to load from registering for notices.
    if (!loaded) {
        if (CFrameWnd* frame = GetParentFrame())
            ::PostMessage(frame->GetSafeHwnd(), WM_CLOSE, 0, 0);
        return;
    }
    RegisterNotices();
}

// The result is kept, so that UnregisterNotices undoes just a registration that took place.
// Without a server the view works but hears of no changes.
void CScheduleView::RegisterNotices()
{
    CZandorApp* app = AfxGetZandorApp();
    if (app && app->m_spServer)
        m_bRegistered = CAssetNotices::Register(app->m_spServer, m_hWnd);
}

void CScheduleView::UnregisterNotices()
{
    CZandorApp* app = AfxGetZandorApp();
    if (m_bRegistered && app && app->m_spServer)
        CAssetNotices::Unregister(app->m_spServer, m_hWnd);
    m_bRegistered = false;
}

// The notices go first because their registration is tied to m_hWnd, which the base class call at
// the end destroys. The listener goes before the map and the widget are emptied, so no model
// change can reach a half-cleared view.
BOOL CScheduleView::DestroyWindow()
{
    UnregisterNotices();
    if (CSchedDoc* doc = GetDocument())
        doc->GetSuite().Tree().SetListener(nullptr);
    CSuiteClipboard& clip = Clipboard();
    // The clipboard outlives this view, so a drag that began here must not leave it pointing at
    // the view or at an item of its tree.
    if (clip.m_pDragSourceView == this) {
        clip.m_pDragSourceView = nullptr;
        clip.m_hDragItem = nullptr;
    }
    if (m_pImageList) {
        CSuiteServices::Instance().GetScriptTypeManager().RemoveImageList(m_pImageList.get());
        m_pImageList.reset();
    }
    // The map is emptied before the widget deletes its items; ColumnText then finds no entry and
    // paints nothing, and no lookup can return a deleted item.
    m_items.clear();
    if (m_pTreeCtrl)
        m_pTreeCtrl->clear();
    return CView::DestroyWindow();
}

void CScheduleView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    CZandorApp* app = AfxGetZandorApp();
    CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    if (frame) {
        frame->UpdateMonitorMenus();
        if (bActivate)
            frame->ShowSuiteToolbar();
    }
    // On deactivation the active suite is cleared only if it is still this one. Another view may
    // have set its own suite by then, and that must stay.
    if (bActivate)
        CSuite::SetActiveSuite(&Suite());
    else if (CSuite::ActiveSuite() == &Suite())
        CSuite::SetActiveSuite(nullptr);
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

// ---------------------------------------------------------------- widget

QTreeWidgetItem* CScheduleView::MakeWidgetItem(TreeItem item)
{
    // The new item has no parent yet. The caller must add it to the widget, which then owns it,
    // while m_items holds a plain pointer that has to be removed before the item is deleted.
    auto* w = new CSuiteWidgetItem(item);
    UpdateWidgetItem(w, item);
    m_items.insert(item, w);
    return w;
}

// Fills just the caption and icon. The texts of columns 1 and 2 are not stored in the widget item;
// ColumnText works them out from the record.
void CScheduleView::UpdateWidgetItem(QTreeWidgetItem* w, TreeItem item)
{
    const CItemTree& tree = Tree();
    w->setText(0, tree.GetItemText(item));
    w->setIcon(0, SuiteKindIcon(tree.GetItemImage(item)));
    w->setTextAlignment(1, Qt::AlignCenter);
    w->setTextAlignment(2, Qt::AlignCenter);
    w->setFlags((w->flags() | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled) & ~Qt::ItemIsEditable);
}

// Starts again from the model, with the flag up so that clearing and expanding write neither
// selection nor expansion back to it. Widget pointers kept from before the call are invalid
// afterwards.
void CScheduleView::RebuildWidget()
{
    m_bSyncing = true;
    m_pTreeCtrl->clear();
    m_items.clear();
    const CItemTree& tree = Tree();
    // Built bottom-up and handed over whole, so a large suite fills at once.
    std::function<QTreeWidgetItem*(TreeItem)> build = [&](TreeItem item) {
        QTreeWidgetItem* w = MakeWidgetItem(item);
        QList<QTreeWidgetItem*> children;
        for (TreeItem c = tree.GetChild(item); c; c = tree.GetNextSibling(c))
            children << build(c);
        w->addChildren(children);
        return w;
    };
    QList<QTreeWidgetItem*> tops;
    for (TreeItem t = tree.GetChild(nullptr); t; t = tree.GetNextSibling(t))
        tops << build(t);
    m_pTreeCtrl->addTopLevelItems(tops);
    // Expansion is set after the items are in the widget, because Qt ignores setExpanded on an
    // item that belongs to no tree.
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
        if (tree.IsExpanded(it.key()))
            it.value()->setExpanded(true);
    // The roots start open so that a suite shows its groups and scenarios.
    for (QTreeWidgetItem* t : tops)
        t->setExpanded(true);
    m_bSyncing = false;
}

// Places the new item right after its previous sibling's widget item, so rows keep the model's
// order: with the sibling at row 2 it goes to row 3, and without one to row 0. An item whose
// parent is not shown is ignored.
void CScheduleView::ItemInserted(TreeItem item)
{
    if (!m_pTreeCtrl)
        return;
    const CItemTree& tree = Tree();
    TreeItem parent = tree.GetParent(item);
    // Items without a parent hang below Qt's invisible root, which lets top-level items and
    // children share the same insert code.
    QTreeWidgetItem* parentWidget = parent ? m_items.value(parent) : m_pTreeCtrl->invisibleRootItem();
    if (!parentWidget)
        return;
    int index = 0;
    if (TreeItem prev = tree.GetPrevSibling(item))
        if (QTreeWidgetItem* pw = m_items.value(prev))
            index = parentWidget->indexOfChild(pw) + 1;
    parentWidget->insertChild(index, MakeWidgetItem(item));
}

// Must be called while the branch is still linked in the model, because the entries to forget are
// found by walking its children. Deleting the widget item deletes its child items too, so an entry
// left in m_items would point at freed memory.
void CScheduleView::ItemAboutToBeRemoved(TreeItem item)
{
    QTreeWidgetItem* w = m_items.value(item);
    if (!w)
        return;
    const CItemTree& tree = Tree();
    // Forget the whole branch, then let the widget item take its children.
    std::vector<TreeItem> stack{item};
    while (!stack.empty()) {
        TreeItem n = stack.back();
        stack.pop_back();
        m_items.remove(n);
        for (TreeItem c = tree.GetChild(n); c; c = tree.GetNextSibling(c))
            stack.push_back(c);
    }
    // Deleting a selected row changes the selection. The flag keeps that signal from rewriting the
    // model's selection in the middle of a removal.
    m_bSyncing = true;
    delete w;
    m_bSyncing = false;
}

// Refreshes caption and icon, then copies the expansion when it differs. While a sync runs the
// expansion is left alone, since the change came from the widget or from the view itself.
void CScheduleView::ItemChanged(TreeItem item)
{
    QTreeWidgetItem* w = m_items.value(item);
    if (!w)
        return;
    UpdateWidgetItem(w, item);
    if (!m_bSyncing && w->isExpanded() != Tree().IsExpanded(item)) {
        m_bSyncing = true;
        w->setExpanded(Tree().IsExpanded(item));
        m_bSyncing = false;
    }
}

void CScheduleView::SyncSelectionFromWidget()
{
    if (m_bSyncing)
        return;
    CItemTree& tree = Tree();
    // The model keeps the selection in tree order: the first selected item is
    // the topmost, the last the lowest (the moves rely on it).
    std::vector<TreeItem> selected;
    // The tree is walked only when something is selected; otherwise the model's selection is
    // simply cleared below. The walk, not the widget's list, decides the order, as the widget does
    // not promise one.
    if (!m_pTreeCtrl->selectedItems().isEmpty())
        for (TreeItem i = tree.GetRootItem(); i; i = tree.GetNextItemPreOrder(i))
            if (QTreeWidgetItem* w = m_items.value(i); w && w->isSelected())
                selected.push_back(i);
    tree.ClearSelection();
    for (TreeItem i : selected)
        tree.AddToSelection(i);
}

// Sets widget and model together, with the flag up so that the widget's signal does not rebuild
// the model's selection halfway through. The items are stored in the order given, so callers
// should pass them in tree order, which the move commands rely on.
void CScheduleView::SelectItems(const std::vector<TreeItem>& items)
{
    m_bSyncing = true;
    m_pTreeCtrl->clearSelection();
    CItemTree& tree = Tree();
    tree.ClearSelection();
    for (TreeItem i : items) {
        if (QTreeWidgetItem* w = m_items.value(i)) {
            w->setSelected(true);
            // NoUpdate moves the current item without touching the selection; a plain
            // setCurrentItem would reduce it to that one row. The last item shown becomes the
            // current one.
            m_pTreeCtrl->setCurrentItem(w, 0, QItemSelectionModel::NoUpdate);
        }
        tree.AddToSelection(i);
    }
    m_bSyncing = false;
}

// Enough after a change to an event or a dependency, because those columns are worked out afresh
// from the record.
void CScheduleView::Repaint()
{
    if (m_pTreeCtrl)
        m_pTreeCtrl->viewport()->update();
}

QString CScheduleView::ColumnText(TreeItem item, int column) const
{
    // The widget may still paint while its window is torn down, after the
    // document has gone.
    if (!GetDocument() || !m_items.contains(item))
        return {};
    const CItemTree& tree = Tree();
    const int k = tree.GetItemImage(item);
    const CTreeItemData* data = tree.GetItemData(item);
    if (column == 1) {
        // The kind decides whether an event is shown, whatever the record holds; a delay or a sync
        // point, for example, leaves the column empty.
        const bool shows = k == KindScenario || (k >= 4 && k <= 8) || k == KindExecutable || k == KindTransactor ||
                           k == KindNestedSuite || IsTestCaseKind(k) || IsScriptKind(k);
        return shows ? ItemEventName(data) : QString();
    }
    if (column == 2) {
        const bool shows = k == KindExecutable || k == KindNestedSuite || IsTestCaseKind(k) || IsScriptKind(k);
        const Dependencies* deps = shows ? DependenciesOf(data) : nullptr;
        if (!deps)
            return {};
        // A comma marks several entries: "a,b" is replaced by the text for multiple, while "a" is
        // shown as it stands.
        return deps->list.contains(QLatin1Char(',')) ? AfxLoadString(kMultiple) : deps->list;
    }
    return {};
}

// ---------------------------------------------------------------- state

void CScheduleView::SetModified(BOOL flag)
{
    CSchedDoc* doc = GetDocument();
    if (!doc)
        return;
    QString title = doc->GetTitle();
    // The star in the title follows the modified flag. A call that would not change the flag
    // returns early, so a second edit adds no second star. Clearing keeps the part before the
    // first star: "Load*" becomes "Load".
    if (flag) {
        if (doc->IsModified())
            return;
        title += QLatin1Char('*');
    } else {
        if (!doc->IsModified())
            return;
        title = title.section(QLatin1Char('*'), 0, 0);
    }
    // The flag is set after the tests above, which need its former value.
    doc->SetModifiedFlag(flag);
    doc->SetTitle(title);
}

// Rebuilds the caption from the item's name, so switching the numbers on and off does not pile up
// text in it.
void CScheduleView::FormatCaption(TreeItem item, bool showNumbers)
{
    CItemTree& tree = Tree();
    FormatScheduleItemLabel(tree, item, GetSuiteItemName(tree, item), showNumbers);
}

void CScheduleView::ShowNumericValues()
{
    CItemTree& tree = Tree();
    // Visits items at every depth but leaves the roots their own captions. HideNumericValues makes
    // the same walk to take the numbers out again.
    for (TreeItem i = tree.GetRootItem(); i; i = tree.GetNextItemPreOrder(i))
        if (!IsRoot(tree, i))
            FormatCaption(i, true);
}

void CScheduleView::HideNumericValues()
{
    CItemTree& tree = Tree();
    for (TreeItem i = tree.GetRootItem(); i; i = tree.GetNextItemPreOrder(i))
        if (!IsRoot(tree, i))
            FormatCaption(i, false);
}

void CScheduleView::ApplyLineOptions()
{
    if (!m_pTreeCtrl)
        return;
    const bool horizontal = ProfileInt("Horz Lines", 0) != 0;
    const bool vertical = ProfileInt("Vert Lines", 0) != 0;
    const bool treeLines = ProfileInt("Tree Lines", 1) != 0;
    QString sheet;
    // With neither line wanted the sheet stays empty, and setting it removes the lines of an
    // earlier call. The tree lines option changes only the indentation, 20 with it and 14 without.
    if (horizontal || vertical)
        sheet = QStringLiteral("QTreeView::item { %1 %2 }")
                    .arg(horizontal ? QStringLiteral("border-bottom: 1px solid #d0d0d0;") : QString(),
                         vertical ? QStringLiteral("border-right: 1px solid #d0d0d0;") : QString());
    m_pTreeCtrl->setStyleSheet(sheet);
    m_pTreeCtrl->setRootIsDecorated(true);
    m_pTreeCtrl->setIndentation(treeLines ? 20 : 14);
}

bool CScheduleView::IsMultipleSelection() const
{
    return Tree().GetSelectedItems().size() > 1;
}

// A view without a document counts as read-only, so that editing is refused while the window is
// being set up or torn down.
bool CScheduleView::IsReadOnly() const
{
    CSchedDoc* doc = GetDocument();
    return !doc || doc->IsReadOnly();
}

bool CScheduleView::AnyRootSelected() const
{
    const CItemTree& tree = Tree();
    for (TreeItem i : tree.GetSelectedItems())
        if (IsRoot(tree, i))
            return true;
    return false;
}

// A move takes siblings without children. One selected item with another parent, or with children
// of its own, rules out the move for the whole selection.
bool CScheduleView::CanMove() const
{
    const CItemTree& tree = Tree();
    const auto& sel = tree.GetSelectedItems();
    if (sel.empty() || AnyRootSelected() || IsReadOnly())
        return false;
    const TreeItem parent = tree.GetParent(sel.front());
    for (TreeItem i : sel)
        if (tree.GetParent(i) != parent || tree.ItemHasChildren(i))
            return false;
    return true;
}

// The shared rule for the frame's commands and the context menu. With nothing selected, first is
// null and firstKind is -1, so the cases that need an item test first before they look at its
// kind.
bool CScheduleView::IsCommandEnabled(UINT id) const
{
    const CItemTree& tree = Tree();
    const auto& sel = tree.GetSelectedItems();
    const TreeItem first = sel.empty() ? nullptr : sel.front();
    const bool multi = sel.size() > 1;
    const int firstKind = first ? tree.GetItemImage(first) : -1;
    switch (id) {
    case ID_EDIT_RUN_PROPERTIES:
        // Allowed with an empty selection as well, because AnyRootSelected is false when nothing
        // is selected.
        return !multi && !AnyRootSelected();
    case ID_INSERT_USER_GROUP:
        return !multi && !IsReadOnly() && Suite().GetMode() == CSuite::ModeUserGroups;
    case ID_INSERT_COMPUTER_GROUP:
        // With promptForComputers set, a suite may have a single computer group: the command is
        // offered only while the first root has no children.
        return !multi && !IsReadOnly() && Suite().GetMode() == CSuite::ModeComputerGroups &&
               (Suite().runOptions.promptForComputers == 0 || !tree.ItemHasChildren(FirstRoot(tree)));
    case ID_INSERT_SCENARIO:
        return !multi && !IsReadOnly();
    case ID_INSERT_TEST_SCRIPT:
    case ID_INSERT_SUITE:
    case ID_INSERT_TEST_CASE:
    case ID_INSERT_DELAY:
    case ID_INSERT_SELECTOR:
    case ID_INSERT_EXECUTABLE:
        // These items are inserted relative to the selected one, so exactly one item that is not a
        // root has to be selected.
        return !multi && first && !AnyRootSelected() && !IsReadOnly();
    case ID_INSERT_SYNC_POINT:
        return !multi && first && !AnyRootSelected() && !IsReadOnly() && AllowsSyncPoint(tree, tree.GetSelectedItem());
    case ID_INSERT_TRANSACTOR:
        return !multi && first && !AnyRootSelected() && !IsReadOnly() &&
               CanInsertTransactor(tree, tree.GetSelectedItem());
    case ID_EDIT_OPEN_SCRIPT:
        return !multi && first && IsScriptKind(firstKind);
    case ID_EDIT_PROPERTIES:
        return !multi && first &&
               (IsScriptKind(firstKind) || firstKind == KindNestedSuite || IsTestCaseKind(firstKind));
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
    case ID_EDIT_DELETE:
        // Copying follows the same rule as cutting and deleting, so it is off in a read-only suite
        // too.
        return !sel.empty() && !AnyRootSelected() && !IsReadOnly();
    case ID_EDIT_PASTE:
        return CanPaste(nullptr) > 0 && !IsReadOnly();
    case ID_EDIT_MOVE_UP: {
        if (!CanMove())
            return false;
        // The selection is in tree order, so its first item is the topmost and the sibling above
        // it is the one to pass. That sibling must have no children either; moving down tests the
        // sibling below the last item in the same way.
        TreeItem prev = tree.GetPrevSibling(first);
        return prev && !tree.ItemHasChildren(prev);
    }
    case ID_EDIT_MOVE_DOWN: {
        if (!CanMove())
            return false;
        TreeItem next = tree.GetNextSibling(sel.back());
        return next && !tree.ItemHasChildren(next);
    }
    case ID_FILE_SAVE: {
        CSchedDoc* doc = GetDocument();
        return doc && !IsReadOnly() && doc->IsModified();
    }
    case ID_FILE_SAVE_AS: {
        CZandorApp* app = AfxGetZandorApp();
        return app && app->GetSuiteRight() != 0;
    }
    case ID_SUITE_EDIT_COMPUTERS:
        return tree.ItemHasChildren(FirstRoot(tree)) && !Suite().computers.empty();
    case ID_SUITE_EDIT_SETTINGS:
    case ID_SUITE_EDIT_RUNTIME:
    case ID_SUITE_EDIT_TERMINATION:
        return tree.ItemHasChildren(FirstRoot(tree));
    default:
        return true;
    }
}

void CScheduleView::OnUpdateCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsCommandEnabled(pCmdUI->m_nID));
}

// The states are set here by the view itself, just before the menu opens. If the menu resource or
// its first submenu cannot be had, no menu is shown.
void CScheduleView::ShowContextMenu(const QPoint& globalPos)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_CONTEXT) || !menu.GetSubMenu(0))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    // With the view's window as owner, a chosen command reaches this view's message map.
    popup->SetOwner(m_hWnd);
    // The Insert submenu follows the same rules as the commands around it.
    std::function<void(QMenu*)> apply = [&](QMenu* m) {
        for (QAction* a : m->actions()) {
            // An entry with a submenu is not given a state but searched in turn. For the others
            // the action's data holds the command id.
            if (a->menu())
                apply(a->menu());
            else if (!a->isSeparator())
                a->setEnabled(IsCommandEnabled(a->data().toUInt()));
        }
    };
    apply(popup->GetQMenu());
    popup->GetQMenu()->exec(globalPos);
}

// Kinds without a string here give an empty name. A string without a percent sign is returned as
// it is, even if the name is in use; the others are numbered until the name is free.
QString CScheduleView::GetDefaultItemName(int kind)
{
    int id = 0;
    switch (kind) {
    case 0: id = 848; break;
    case 1: id = 849; break;
    case 2: id = 850; break;
    case 3: id = 851; break;
    case 5: id = 852; break;
    case 17: id = 5306; break;
    case 19: id = 5324; break;
    case 20: id = 5325; break;
    default:
        if (IsTestCaseKind(kind))
            id = 5326;
        break;
    }
    if (!id)
        return {};
    const QString format = SuiteString(id);
    if (!format.contains(QLatin1Char('%')))
        return format;
    CItemTree& tree = Tree();
    // Compares with the names of the whole tree, ignoring case, not just with items of the same
    // kind.
    auto taken = [&](const QString& name) {
        for (TreeItem i = tree.GetRootItem(); i; i = tree.GetNextItemPreOrder(i))
            if (GetSuiteItemName(tree, i).compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // The counter belongs to the view and is shared by the numbered kinds. If it stands at 3, the
    // first try uses 4, and 5 follows if that name is taken; the next call goes on from there, so
    // a number is not offered twice by the same view.
    QString name;
    do
        name = QString(format).replace(QStringLiteral("%d"), QString::number(++m_nDefaultNameCounter));
    while (taken(name));
    return name;
}

// ---------------------------------------------------------------- notices

LRESULT CScheduleView::OnAssetChangedMessage(WPARAM, LPARAM lParam)
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app || !app->m_spServer)
        return 0;
    // The message carries a notice that can be read only through the server. When nothing can be
    // read, the message is dropped.
    if (const auto notice = CAssetNotices::Read(app->m_spServer, lParam))
        OnAssetNotice(notice->kind, notice->type, notice->name, notice->key);
    return 0;
}

// Handles changes to the suite shown here and to test cases. The suite part is skipped while the
// document has no asset name, since no notice can then be about it.
void CScheduleView::OnAssetNotice(int kind, const QString& type, const QString& name, const QString& key)
{
    CSchedDoc* doc = GetDocument();
    if (!doc)
        return;
    if (type == QLatin1String("Suite") && !doc->m_strAssetName.isEmpty()) {
        // A deletion names the suite as it was opened (compared exactly); a
        // rename carries the new name, so it is matched by the asset's key.
        if (kind == int(vex::ChangeKind::Deleted) && name == doc->m_strAssetName) {
            // The mark is set before the posted close is handled, so the closing code can already
            // see that the asset is gone.
            doc->m_bDeleted = true;
            if (CFrameWnd* frame = GetParentFrame())
                ::PostMessage(frame->GetSafeHwnd(), WM_CLOSE, 0, 0);
            return;
        }
        const auto asset = doc->GetSuiteAsset();
        QString assetKey;
        // Asking the asset for its key can raise a COM error. The key then stays empty and the
        // notice is not taken for a rename of this suite, instead of the error leaving the message
        // handler.
        try {
            assetKey = asset ? asset->Key() : QString();
        } catch (const vex::_com_error&) {
        }
        if (kind == int(vex::ChangeKind::Renamed) && !assetKey.isEmpty() && key == assetKey) {
            // Asset name, path and title change together, as later notices are compared with the
            // new name. The star is added again if there are unsaved changes.
            doc->m_strAssetName = name;
            doc->SetPathName(name, FALSE);
            doc->SetTitle(doc->IsModified() ? name + QLatin1Char('*') : name);
            return;
        }
        if (name == doc->m_strAssetName)
            return;
    }
    // A change to a test case makes the services forget what they hold under that name.
    if (type == QLatin1String("Case") || type == QLatin1String("CCase"))
        CSuiteServices::Instance().ForgetTestCase(name);
}
