/*
 * Shows a project's reports as a tree of three levels: categories, families of reports, and the
 * reports themselves. The table in Families drives it: Fill makes a folder for each entry, and
 * FillFamily puts the matching reports below it. Items carry a kind number and an asset key, from
 * which the later calls work out what is selected and fetch the asset anew. User actions leave as
 * signals, while deleting, renaming and copying work on the current item. The m_filling flag marks
 * changes made by the control itself, so that they are not taken for the user's. SetProject and a
 * non-zero mask must come before Fill for anything to appear.
 */
#include "platform/controls/reportbrowser.h"

#include "platform/controls/assetname.h"
#include "platform/controls/errortext.h"
#include "platform/win/messagebox.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace reportkind {

// The first number is the kind of the family's folder, and that number plus 1 is the kind of a
// report in it: 22 is the Test Log Listing folder, 23 one such report. Folder numbers must
// therefore stay at least 2 apart. Within a category, the order here is the order in the tree.
// FamilyOfAsset and FillFamily compare addresses of these entries, which the static vector keeps
// fixed.
const std::vector<ReportFamily>& Families()
{
    static const std::vector<ReportFamily> families = {
        {2, Listings, "Test Script Listing", "ListingReport", "Script", false, 0, 35418},
        {4, Listings, "Test Plan Listing", "ListingReport", "TestPlan", false, 0, 35417},
        {6, Listings, "Suite Listing", "ListingReport", "Suite", false, 0, 35233},
        {8, Listings, "Session Listing", "ListingReport", "Session", false, 0, 35415},
        {10, Listings, "User Listing", "ListingReport", "TestUser", false, 0, 35419},
        {12, Listings, "Build Listing", "ListingReport", "Build", false, 0, 35234},
        {14, Listings, "Computer Listing", "ListingReport", "Computer", false, 0, 35235},
        {16, Listings, "Computer List Listing", "ListingReport", "ComputerList", false, 0, 35414},
        {18, Listings, "Configuration Listing", "ListingReport", "Configuration", false, 0, 35236},
        {20, Listings, "Iteration Listing", "ListingReport", "Iteration", false, 0, 35237},
        {22, Listings, "Test Log Listing", "ListingReport", "Log", false, 0, 35416},
        {25, Listings, "Extended Log Data", "ListingReport", "Log", true, 0, 35727},
        {33, TestPlanning, "Test Case Trend", "TCTrendReport", "", false, 2, 35231},
        {35, TestPlanning, "Test Case Distribution", "TCDistReport", "", false, 1, 35194},
        {37, TestPlanning, "Test Case Results Distribution", "TCResDistReport", "", false, 3, 35230},
        {48, LoadTest, "Command Status", "LTStatusReport", "", false, 4, 32786},
        {50, LoadTest, "Performance", "LTPerformanceReport", "", false, 2, 35035},
        {52, LoadTest, "Response vs Time", "LTResponseReport", "", false, 3, 35063},
        {54, LoadTest, "Command Usage", "LTUsageReport", "", false, 5, 35036},
        {56, LoadTest, "Compare Performance", "LTCompareReport", "", false, 1, 32789},
        {65, LoadTest, "Command Trace", "LTTraceReport", "", false, 7, 32787},
        {67, LoadTest, "Command Data", "LTAnalogReport", "", false, 6, 35037},
    };
    return families;
}

// Accepts a folder's kind or a report's kind. Any other number, 0 for no selection included, gives
// null.
const ReportFamily* FamilyOf(short kind)
{
    for (const ReportFamily& f : Families())
        if (kind == f.folder || kind == f.folder + 1)
            return &f;
    return nullptr;
}

bool IsReport(short kind)
{
    const ReportFamily* f = FamilyOf(kind);
    return f && kind == f->folder + 1;
}

bool IsFamilyFolder(short kind)
{
    const ReportFamily* f = FamilyOf(kind);
    return f && kind == f->folder;
}

bool IsCategory(short kind) { return kind == Listings || kind == TestPlanning || kind == LoadTest; }

// Works out the family from the asset itself. Null means that the report belongs to no family
// here, and FillFamily then leaves it out.
const ReportFamily* FamilyOfAsset(const vex::IVexAssetPtr& report)
{
    const QString type = report->Type();
    // Apart from listings, each asset type has one family, so the type alone decides.
    if (type != QLatin1String("ListingReport")) {
        for (const ReportFamily& f : Families())
            if (type == QLatin1String(f.type))
                return &f;
        return nullptr;
    }
    const QString listed = report->Property(QStringLiteral("AssetType")).toString();
    const bool extended = report->Property(QStringLiteral("Extended")).toInt() != 0;
    // Listings share one type and differ by the asset type they list. The extended mark counts for
    // logs only: a Log listing with it set goes to family 25 and one without it to 22, while a
    // Script listing goes to 2 either way.
    for (const ReportFamily& f : Families())
        if (f.reportKind == 0 && listed == QLatin1String(f.listed) && (extended && listed == "Log") == f.extended)
            return &f;
    return nullptr;
}

} // namespace reportkind

namespace {

using namespace reportkind;

// The titles are only marked for translation here; Fill passes them to tr, so they follow the
// language in use at that time.
const char* CategoryTitle(short kind)
{
    switch (kind) {
    case Listings: return QT_TRANSLATE_NOOP("CReportBrowserCtrl", "Listing Reports");
    case TestPlanning: return QT_TRANSLATE_NOOP("CReportBrowserCtrl", "Test Planning Reports");
    default: return QT_TRANSLATE_NOOP("CReportBrowserCtrl", "Load Test Reports");
    }
}

// The item has no parent yet. The caller owns it until it is added to the tree or to a folder.
QTreeWidgetItem* MakeItem(short kind, const QString& name, const QString& key, QStyle::StandardPixmap icon)
{
    auto* item = new QTreeWidgetItem(QStringList{name});
    item->setData(0, CReportBrowserCtrl::KindRole, kind);
    item->setData(0, CReportBrowserCtrl::KeyRole, key);
    item->setIcon(0, QApplication::style()->standardIcon(icon));
    return item;
}

// Kind 0 and an empty key stand for no item, so callers may pass a null current item.
short KindOf(const QTreeWidgetItem* item) { return item ? short(item->data(0, CReportBrowserCtrl::KindRole).toInt()) : 0; }
QString KeyOf(const QTreeWidgetItem* item) { return item ? item->data(0, CReportBrowserCtrl::KeyRole).toString() : QString(); }

constexpr long kFailed = static_cast<long>(0x80004005u);

} // namespace

CReportBrowserCtrl::CReportBrowserCtrl(QWidget* parent) : QWidget(parent), m_tree(new QTreeWidget(this))
{
    setWindowTitle(QStringLiteral("Reports"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    // No click or key opens an editor by itself; RenameSelected starts one explicitly.
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Two filters are needed: context menu events arrive at the viewport, key presses at the tree
    // itself.
    m_tree->viewport()->installEventFilter(this);
    m_tree->installEventFilter(this);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        emit activated(KindOf(item), item->text(0), KeyOf(item));
    });
    // The new current item may be null, which is reported as kind 0 with empty texts.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!m_filling)
            emit selectionChanged(KindOf(item), item ? item->text(0) : QString(), KeyOf(item));
    });
    // Fires for any change to an item, not just for a finished edit, so OnItemChanged has to sort
    // out which ones count.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { OnItemChanged(item); });
}

QTreeWidgetItem* CReportBrowserCtrl::Current() const { return m_tree->currentItem(); }

long CReportBrowserCtrl::SetProject(const vex::IVexProjectPtr& project)
{
    m_project = project;
    return 0;
}

// Only notes the mask; the tree changes at the next Fill, which tests the mask for zero.
long CReportBrowserCtrl::ShowAssetTypes(quint32 mask, bool show)
{
    m_mask = show ? (m_mask | mask) : (m_mask & ~mask);
    return 0;
}

long CReportBrowserCtrl::EnableEditing(bool enable)
{
    m_editing = enable;
    return 0;
}

void CReportBrowserCtrl::FillFamily(QTreeWidgetItem* folder)
{
    const ReportFamily* family = FamilyOf(KindOf(folder));
    if (!family || !m_project)
        return;
    // Taken before the old items are deleted, since afterwards the current item is gone or another
    // one.
    const QString keep = KeyOf(Current());
    const bool wasCurrent = Current() && Current()->parent() == folder;
    QList<QTreeWidgetItem*> items;
    const vex::IVexAssetCollectionPtr reports = m_project->Assets(QLatin1String(family->type));
    for (long i = 1; i <= reports->Count(); ++i) {
        const vex::IVexAssetPtr report = reports->Item(i);
        // The project is asked by type, and the listing families share one type, so the answer
        // also holds reports of other families.
        if (FamilyOfAsset(report) != family)
            continue;
        QTreeWidgetItem* item = MakeItem(short(family->folder + 1), report->Name(), report->Key(), QStyle::SP_FileIcon);
        // editItem opens an editor only on an editable item. The flag is set while the item is
        // outside the tree, so it causes no itemChanged.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        items << item;
    }
    std::sort(items.begin(), items.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
    });
    m_filling = true;
    {
        // Deleting the children may move the current item. Blocking the tree's signals keeps such
        // passing states from the host.
        const QSignalBlocker block(m_tree);
        qDeleteAll(folder->takeChildren());
        folder->addChildren(items);
    }
    m_filling = false;
    if (wasCurrent) {
        // The selected report stays selected when it is still there.
        QTreeWidgetItem* again = ItemOf(short(family->folder + 1), keep);
        // Signals flow again by now, so the host hears of the selection. If the report has gone,
        // its folder takes its place.
        m_tree->setCurrentItem(again ? again : folder);
    }
}

long CReportBrowserCtrl::Fill()
{
    // Clearing the tree drops the current item, which would otherwise be sent out as a change of
    // selection.
    m_filling = true;
    m_tree->clear();
    m_filling = false;
    if (!m_project || !m_mask)
        return 0;
    for (short category : {Listings, TestPlanning, LoadTest}) {
        QTreeWidgetItem* top = MakeItem(category, tr(CategoryTitle(category)), QString(), QStyle::SP_DirIcon);
        m_tree->addTopLevelItem(top);
        for (const ReportFamily& f : Families()) {
            if (f.category != category)
                continue;
            QTreeWidgetItem* folder = MakeItem(f.folder, tr(f.title), QString(), QStyle::SP_DirIcon);
            top->addChild(folder);
            FillFamily(folder);
        }
        top->setExpanded(true);
    }
    return 0;
}

long CReportBrowserCtrl::RefreshAssetKind(long kind)
{
    // Fill destroys the items, so the state is noted as kinds and a key rather than as pointers.
    // Category items need no note, as Fill opens them.
    if (kind == WholeTree) {
        // Open folders and the selection survive a refresh of everything.
        QList<short> open;
        for (int t = 0; t < m_tree->topLevelItemCount(); ++t)
            for (int c = 0; c < m_tree->topLevelItem(t)->childCount(); ++c)
                if (m_tree->topLevelItem(t)->child(c)->isExpanded())
                    open << KindOf(m_tree->topLevelItem(t)->child(c));
        const short kindNow = KindOf(Current());
        const QString keyNow = KeyOf(Current());
        Fill();
        for (short k : open)
            if (QTreeWidgetItem* item = ItemOf(k))
                item->setExpanded(true);
        // Kind 0 means that nothing was selected. If the report no longer exists, Select finds
        // nothing and leaves the tree as it is.
        if (kindNow)
            Select(kindNow, keyNow);
        return 0;
    }
    for (int t = 0; t < m_tree->topLevelItemCount(); ++t) {
        QTreeWidgetItem* top = m_tree->topLevelItem(t);
        // The kind may name a category, a folder or a report. Kind 22 or 23 refills folder 22, and
        // a category's kind refills every folder below it.
        for (int c = 0; c < top->childCount(); ++c)
            if (KindOf(top) == kind || KindOf(top->child(c)) == kind || KindOf(top->child(c)) + 1 == kind)
                FillFamily(top->child(c));
    }
    return 0;
}

// An empty key matches the first item of that kind, which is how folders are found, as they have
// no key.
QTreeWidgetItem* CReportBrowserCtrl::ItemOf(short kind, const QString& key) const
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if (KindOf(*it) == kind && (key.isEmpty() || KeyOf(*it) == key))
            return *it;
    return nullptr;
}

bool CReportBrowserCtrl::Select(short kind, const QString& key)
{
    QTreeWidgetItem* item = ItemOf(kind, key);
    if (!item)
        return false;
    // The ancestors are opened first, so that the selected row is visible.
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    m_tree->setCurrentItem(item);
    return true;
}

short CReportBrowserCtrl::GetSelectedKind() const { return KindOf(Current()); }
QString CReportBrowserCtrl::GetSelectedName() const { return Current() ? Current()->text(0) : QString(); }
QString CReportBrowserCtrl::GetSelectedUid() const { return KeyOf(Current()); }

// Null when the selection is not a report or no project is set. The asset is looked up by key, so
// a changed name does not matter.
vex::IVexAssetPtr CReportBrowserCtrl::SelectedAsset() const
{
    const short kind = GetSelectedKind();
    if (!IsReport(kind) || !m_project)
        return nullptr;
    return m_project->AssetByKey(QLatin1String(FamilyOf(kind)->type), GetSelectedUid());
}

// Answers 0 when deleted, 1 when the user declines, and kFailed when no report is selected.
long CReportBrowserCtrl::DeleteSelected()
{
    QTreeWidgetItem* item = Current();
    const vex::IVexAssetPtr report = SelectedAsset();   // throws when gone
    if (!report)
        return kFailed;
    if (AfxMessageBox(tr("Delete the report \"%1\"?\nThis cannot be undone.").arg(report->Name()),
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 1;
    // The datastore goes first: if it throws, the item stays in the tree. The folder is read
    // before the item is deleted, because the item cannot be asked afterwards.
    report->Delete();
    QTreeWidgetItem* folder = item->parent();
    delete item;
    if (folder)
        m_tree->setCurrentItem(folder);
    return 0;
}

long CReportBrowserCtrl::RenameSelected()
{
    QTreeWidgetItem* item = Current();
    if (!m_editing || !IsReport(KindOf(item)))
        return kFailed;
    m_tree->editItem(item, 0);
    // 0 means that the editor was opened, not that the report has a new name. OnItemChanged does
    // the renaming when the edit is committed.
    return 0;
}

void CReportBrowserCtrl::OnItemChanged(QTreeWidgetItem* item)
{
    if (m_filling || !IsReport(KindOf(item)) || !m_project)
        return;
    const QString name = item->text(0).trimmed();
    QString oldName;
    try {
        const vex::IVexAssetPtr report = m_project->AssetByKey(QLatin1String(FamilyOf(KindOf(item))->type), KeyOf(item));
        oldName = report->Name();
        // An edit that leaves the name as it was writes nothing to the datastore.
        if (name == oldName)
            return;
        // A refused name is thrown like a datastore error, so both are handled below: the old text
        // comes back and the user is told why.
        if (name.isEmpty() || !IsValidAssetName(name))
            throw vex::_com_error(vex::MakeHResult(vex::err::InvalidArgument),
                                  tr("A name may not be empty or contain any of these characters: %1").arg(RefusedNameCharacters()));
        report->Rename(name);
    } catch (const vex::_com_error& e) {
        // setText raises itemChanged again; the flag keeps that call from being taken for another
        // rename.
        m_filling = true;
        item->setText(0, oldName);
        m_filling = false;
        AfxMessageBox(tr("The report could not be renamed.\n%1").arg(ErrorText(e)), MB_OK | MB_ICONWARNING);
    }
}

long CReportBrowserCtrl::CopySelected()
{
    const vex::IVexAssetPtr report = SelectedAsset();
    if (!report)
        return kFailed;
    const QString base = tr("Copy of %1").arg(report->Name());
    // Tries names until the lookup throws. For a report R the names are "Copy of R", "Copy of R
    // (2)", "Copy of R (3)"; each is built from base, so the numbers do not pile up.
    QString name = base;
    for (int n = 2;; ++n) {
        try {
            m_project->AssetByName(report->Type(), name);
        } catch (const vex::_com_error&) {
            break;   // free
        }
        name = QStringLiteral("%1 (%2)").arg(base).arg(n);
    }
    const vex::IVexAssetPtr copy = report->CopyAs(name);
    // Read before FillFamily, which replaces the items of the folder and so the current one. The
    // copy can be selected only after that, once it has an item.
    const short kind = GetSelectedKind();
    FillFamily(Current()->parent());
    Select(kind, copy->Key());
    return 0;
}

bool CReportBrowserCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree->viewport() && event->type() == QEvent::ContextMenu) {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        QTreeWidgetItem* item = m_tree->itemAt(menu->pos());
        // The clicked item becomes current before the signal, so a menu command such as
        // DeleteSelected acts on it. Over empty space the selection stays, and the signal carries
        // kind 0 and empty texts.
        if (item)
            m_tree->setCurrentItem(item);
        emit contextMenuRequested(KindOf(item), item ? item->text(0) : QString(), KeyOf(item), menu->globalPos().x(),
                                  menu->globalPos().y());
        return true;
    }
    // While an editor is open on the current item the keys are left alone, so that Delete and
    // Return serve the text being edited.
    if (watched == m_tree && event->type() == QEvent::KeyPress && !m_tree->isPersistentEditorOpen(Current())) {
        auto* key = static_cast<QKeyEvent*>(event);
        QTreeWidgetItem* item = Current();
        if (item && key->key() == Qt::Key_Delete) {
            // Only asks for the deletion; nothing is removed until DeleteSelected is called.
            emit deleteRequested(KindOf(item), item->text(0), KeyOf(item));
            return true;
        }
        if (item && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            emit activated(KindOf(item), item->text(0), KeyOf(item));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
