/*
 * Shows a project's assets as a tree and carries out commands on the selected rows, such as
 * delete, rename, copy, log extraction and export. The view holds the selection and the model maps
 * a row to its asset, kind, name and key; a command reads the first, asks the second, acts on the
 * asset and then brings the affected rows up to date. Current() serves the commands that work on
 * one row, SelectedAssets() those that work on several. Double clicks, Return, Delete and right
 * clicks only emit signals, leaving the owner to call the matching command. Commands return a
 * status code, but a _com_error from deleting, copying or creating an asset passes on to the
 * caller.
 */
#include "platform/controls/assetbrowser.h"

#include "platform/controls/errortext.h"
#include "platform/vex/vextypes.h"
#include "platform/win/dialog.h"
#include "platform/win/messagebox.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>

namespace {
// The COM code E_FAIL, returned when the selection or an argument does not suit the command.
constexpr long kFailed = static_cast<long>(0x80004005u);
constexpr long kCancelled = 1;   // S_FALSE: the user kept the assets
}

CAssetBrowser::CAssetBrowser(QWidget* parent)
    : QWidget(parent), m_model(new CAssetTreeModel(this)), m_view(new QTreeView(this)),
      m_cache(std::make_shared<CStoreLogCache>())
{
    setWindowTitle(QStringLiteral("Suite"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setModel(m_model);
    m_view->setHeaderHidden(true);
    m_view->setUniformRowHeights(true);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Editing starts only through an explicit edit() call, as in RenameSelected and NewLogFolder,
    // so a double click is free to mean activated.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setExpandsOnDoubleClick(true);
    // Mouse and context menu events arrive at the viewport and key presses at the view itself, so
    // eventFilter has to watch both.
    m_view->viewport()->installEventFilter(this);
    m_view->installEventFilter(this);
    connect(m_view, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        emit activated(m_model->KindAt(index), m_model->NameAt(index), m_model->KeyAt(index));
    });
    // A click makes a row current before it selects it, the keyboard selects
    // as it moves the current row: tell listeners once the current row's
    // selection is settled, so that what they ask for then is that row, and
    // tell them once.
    auto told = std::make_shared<QPersistentModelIndex>();
    auto notify = [this, told] {
        const QModelIndex index = Current();
        *told = index;
        emit selectionChanged(m_model->KindAt(index), m_model->NameAt(index), m_model->KeyAt(index));
    };
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, notify, told](const QModelIndex& index) {
                // On a mouse click the row is not selected yet, so this stays quiet and
                // selectionChanged reports it. If selectionChanged has already reported the row,
                // told equals index and a second signal is avoided.
                if (m_view->selectionModel()->isSelected(index) && index != *told)
                    notify();
            });
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this, notify](const QItemSelection& selected, const QItemSelection& deselected) {
                const QModelIndex current = m_view->selectionModel()->currentIndex();
                // Changes that leave the current row's own state alone are not announced. When the
                // current row is deselected, Current() is invalid and listeners are told of an
                // empty selection.
                if (selected.contains(current) || deselected.contains(current))
                    notify();
            });
    connect(m_model, &CAssetTreeModel::renameFailed, this,
            [this](const QModelIndex&, const QString& message) {
                AfxMessageBox(tr("The asset could not be renamed.\n%1").arg(message), MB_OK | MB_ICONWARNING);
            });
}

// Qt can keep a row current without it being selected, for example after a Ctrl click that
// deselects it. Such a row counts as no selection, and callers get an invalid index.
QModelIndex CAssetBrowser::Current() const
{
    const QModelIndex current = m_view->selectionModel()->currentIndex();
    if (!current.isValid() || !m_view->selectionModel()->isSelected(current))
        return {};
    return current;
}

// Returns the topmost selected assets, leaving out rows that carry no asset. With a build, one of
// its log folders and a log elsewhere selected, the result is the build and the other log, so
// nothing is deleted twice.
QModelIndexList CAssetBrowser::SelectedAssets() const
{
    QModelIndexList out;
    const QModelIndexList selected = m_view->selectionModel()->selectedIndexes();
    for (const QModelIndex& index : selected) {
        if (!m_model->AssetAt(index))
            continue;
        // An asset below another selected asset goes with it.
        bool covered = false;
        // Climbs through all ancestors, not just the parent: a log is covered by its selected
        // build even when the folder between them is not selected.
        for (QModelIndex p = index.parent(); p.isValid() && !covered; p = p.parent())
            covered = selected.contains(p) && m_model->AssetAt(p);
        if (!covered)
            out << index;
    }
    return out;
}

// Counts raw selected rows, including those without an asset and those below another selected
// asset, so it can be true while SelectedAssets() returns a single entry.
bool CAssetBrowser::IsMultipleSelection() const
{
    return m_view->selectionModel()->selectedIndexes().size() > 1;
}

namespace {
QString KindText(const QString& type)
{
    if (type == QLatin1String(vex::type::Build))
        return CAssetBrowser::tr("the build");
    if (type == QLatin1String(vex::type::LogFolder))
        return CAssetBrowser::tr("the log folder");
    if (type == QLatin1String(vex::type::Log))
        return CAssetBrowser::tr("the log");
    if (type == QLatin1String(vex::type::TestPlan))
        return CAssetBrowser::tr("the test plan");
    if (type == QLatin1String(vex::type::Iteration))
        return CAssetBrowser::tr("the iteration");
    if (type == QLatin1String(vex::type::Computer))
        return CAssetBrowser::tr("the computer");
    if (type == QLatin1String(vex::type::ComputerList))
        return CAssetBrowser::tr("the computer list");
    if (type == QLatin1String(vex::type::Suite))
        return CAssetBrowser::tr("the suite");
    // The fallback for any type not listed above; a new asset type needs its own case to be named
    // properly in the delete question.
    return CAssetBrowser::tr("the report output");
}

// The count only adds detail to a question, so a folder that cannot be read counts as empty
// instead of stopping the deletion.
long CountChildren(const vex::IVexAssetPtr& asset, const QString& type)
{
    try {
        return asset->Children(type)->Count();
    } catch (const _com_error&) {
        return 0;
    }
}
} // namespace

// A build "B1" with two log folders holding 3 and 1 logs reads: Delete the build "B1" with its 2
// log folders and 4 logs? For several assets the first line gives their number and the lines after
// it describe each one.
QString CAssetBrowser::DeleteQuestion(const QList<vex::IVexAssetPtr>& assets)
{
    // One line per asset: what it is, its name and what goes with it.
    QStringList lines;
    for (const auto& asset : assets) {
        QString line = KindText(asset->Type()) + QStringLiteral(" \"") + asset->Name() + u'"';
        long folders = 0;
        long logs = 0;
        if (asset->Type() == QLatin1String(vex::type::Build)) {
            const auto children = asset->Children(QLatin1String(vex::type::LogFolder));
            folders = children->Count();
            // The collection is indexed from 1 to Count(), COM style.
            for (long i = 1; i <= folders; ++i)
                logs += CountChildren(children->Item(i), QLatin1String(vex::type::Log));
        } else if (asset->Type() == QLatin1String(vex::type::LogFolder)) {
            logs = CountChildren(asset, QLatin1String(vex::type::Log));
        }
        QStringList with;
        if (folders > 0)
            with << (folders == 1 ? tr("1 log folder") : tr("%1 log folders").arg(folders));
        if (logs > 0)
            with << (logs == 1 ? tr("1 log") : tr("%1 logs").arg(logs));
        if (!with.isEmpty())
            line += tr(" with its %1").arg(with.join(tr(" and ")));
        lines << line;
    }
    const QString what = lines.size() == 1 ? lines.first() : tr("these %1 assets").arg(lines.size());
    QString text = tr("Delete %1?").arg(what);
    if (lines.size() > 1)
        text += u'\n' + lines.join(u'\n');
    return text + u'\n' + tr("This cannot be undone.");
}

long CAssetBrowser::DeleteSelected()
{
    // Persistent indexes, because each RemoveNode shifts the rows after it and plain indexes would
    // then point at other assets.
    QList<QPersistentModelIndex> targets;
    QList<vex::IVexAssetPtr> assets;
    for (const QModelIndex& index : SelectedAssets()) {
        targets << index;
        assets << m_model->AssetAt(index);
    }
    if (targets.isEmpty())
        return kFailed;
    // A build takes its log folders and logs with it: ask first.
    if (AfxMessageBox(DeleteQuestion(assets), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return kCancelled;
    for (const QPersistentModelIndex& index : targets) {
        // The row may have gone along with an earlier removal.
        if (!index.isValid())
            continue;
        m_model->AssetAt(index)->Delete();   // a refusal reaches the caller
        // Comes after Delete() so that a refused asset keeps its row. If the third of five is
        // refused, the first two are already gone from store and tree, and the last two are
        // untouched.
        m_model->RemoveNode(index);
    }
    return 0;
}

// Only opens the editor: 0 means that editing was requested, not that the name changed. A failed
// rename is reported later through the model's renameFailed signal.
long CAssetBrowser::RenameSelected()
{
    const QModelIndex current = Current();
    if (!m_model->AssetAt(current))
        return kFailed;
    m_view->edit(current);
    return 0;
}

// Tries base, then "base (2)", "base (3)" and so on until a lookup fails. Names are compared
// within one type, under parentAsset or, when that is null, across the project.
QString CAssetBrowser::UniqueName(const vex::IVexAssetPtr& parentAsset, const QString& type,
                                  const QString& base) const
{
    // The lookup is made only to see whether it throws: a _com_error is read as the name being
    // free.
    const auto exists = [&](const QString& name) {
        try {
            if (parentAsset)
                parentAsset->ChildByName(type, name);
            else
                m_model->Project()->AssetByName(type, name);
            return true;
        } catch (const _com_error&) {
            return false;
        }
    };
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? base : QStringLiteral("%1 (%2)").arg(base).arg(n);
        if (!exists(name))
            return name;
    }
}

long CAssetBrowser::CopySelected()
{
    const QModelIndex current = Current();
    const auto asset = m_model->AssetAt(current);
    if (!asset)
        return kFailed;
    const QString name = UniqueName(asset->Parent(), asset->Type(), tr("Copy of %1").arg(asset->Name()));
    const auto copy = asset->CopyAs(name);
    // Taken as persistent because the refresh on the next line may rebuild rows. The refresh must
    // come before SelectByKey, which can only find the copy once the model lists it.
    const QPersistentModelIndex parent = current.parent();
    m_model->RefreshChildren(parent);
    SelectByKey(parent, copy->Key());
    return 0;
}

long CAssetBrowser::ShowAssetTypes(quint32 mask, bool show)
{
    // Sets or clears just the given bits: with 0101 shown, showing 0010 gives 0111, and hiding
    // 0001 gives 0100.
    m_model->SetMask(show ? (m_model->Mask() | mask) : (m_model->Mask() & ~mask));
    return 0;
}

long CAssetBrowser::Fill()
{
    m_model->Fill();
    // The top folders open at once; what is inside them is read as they open.
    for (int r = 0; r < m_model->rowCount(); ++r)
        m_view->expand(m_model->index(r, 0));
    return 0;
}

long CAssetBrowser::RefreshAssetKind(short kind)
{
    m_model->RefreshKind(kind);
    return 0;
}

long CAssetBrowser::SetSecondTypeMask(quint32 mask, bool show)
{
    m_secondMask = show ? (m_secondMask | mask) : (m_secondMask & ~mask);
    return 0;
}

short CAssetBrowser::GetSelectedKind() const { return m_model->KindAt(Current()); }
QString CAssetBrowser::GetSelectedName() const { return m_model->NameAt(Current()); }
QString CAssetBrowser::GetSelectedUid() const { return m_model->KeyAt(Current()); }
vex::IVexAssetPtr CAssetBrowser::GetSelectedAsset() const { return m_model->AssetAt(Current()); }

long CAssetBrowser::SetProject(const vex::IVexProjectPtr& project)
{
    m_model->SetProject(project);
    return 0;
}

long CAssetBrowser::SetBuildListMode(short mode)
{
    // Checked before the cast, so that no value outside the three modes reaches the model as a
    // ListMode.
    if (mode < 0 || mode > 2)
        return kFailed;
    try {
        m_model->SetListMode(static_cast<CAssetTreeModel::ListMode>(mode));
    } catch (const _com_error& e) {
        return e.Error();
    }
    return 0;
}

long CAssetBrowser::SetLoaded(bool loaded)
{
    m_loaded = loaded;
    return 0;
}

// Creates the folder in the store first, then shows it under the build and opens its name for
// editing. The build must be the current selected row.
long CAssetBrowser::NewLogFolder()
{
    QModelIndex build = Current();
    if (m_model->KindAt(build) != assetkind::Build)
        return kFailed;
    const auto asset = m_model->AssetAt(build);
    const auto folder =
        asset->CreateChild(vex::type::LogFolder, UniqueName(asset, vex::type::LogFolder, tr("New Log Folder")));
    const QPersistentModelIndex parent = build;
    m_view->expand(parent);
    m_model->RefreshChildren(parent);
    // The name editor opens on the current row, which SelectByKey has just set; if the new folder
    // is not found, no other row is opened by mistake.
    if (SelectByKey(parent, folder->Key()))
        m_view->edit(m_view->currentIndex());
    return 0;
}

// Handles the selected logs and passes over other kinds. A log not yet cached is extracted without
// a question; for a cached one Never skips it, Always extracts it again, and any other mode asks
// the user. Answering no skips that log and goes on with the next.
long CAssetBrowser::ExtractLogData(short overwrite)
{
    const auto mode = static_cast<ExtractOverwrite>(overwrite);
    for (const QModelIndex& index : SelectedAssets()) {
        if (m_model->KindAt(index) != assetkind::Log)
            continue;
        const auto log = m_model->AssetAt(index);
        if (m_cache->IsCached(log)) {
            if (mode == ExtractOverwrite::Never)
                continue;
            if (mode != ExtractOverwrite::Always &&
                AfxMessageBox(tr("The log %1 is already in the log cache.  Do you want to extract it again?")
                                  .arg(log->Name()),
                              MB_YESNO | MB_ICONQUESTION) != IDYES)
                continue;
        }
        m_cache->Extract(log);
    }
    return 0;
}

long CAssetBrowser::ClearLogCache()
{
    for (const QModelIndex& index : SelectedAssets())
        if (m_model->KindAt(index) == assetkind::Log)
            m_cache->Clear(m_model->AssetAt(index));
    return 0;
}

long CAssetBrowser::SetHostApplication(QObject* application)
{
    m_application = application;
    return 0;
}

// Needs an export handler and a test plan or iteration as the current row. The current row sets
// the type that is passed on, while the keys come from the whole selection.
long CAssetBrowser::ExportSelected()
{
    const short kind = GetSelectedKind();
    if (!m_export || (kind != assetkind::TestPlan && kind != assetkind::Iteration))
        return kFailed;
    QStringList keys;
    GetSelectedAssets(keys);
    m_export(this, m_model->Project(), assetkind::StoreTypeOf(kind), keys);
    return 0;
}

// Fills keys with every selected asset, nested ones included, and returns 1 only if there is at
// least one and all selected rows are assets of one type. Here 1 means yes, unlike kCancelled. The
// keys are filled in even when the answer is 0.
long CAssetBrowser::GetSelectedAssets(QStringList& keys) const
{
    keys.clear();
    QString type;
    bool oneType = true;
    for (const QModelIndex& index : m_view->selectionModel()->selectedIndexes()) {
        const auto asset = m_model->AssetAt(index);
        if (!asset) {
            oneType = false;
            continue;
        }
        keys << m_model->KeyAt(index);
        const QString t = assetkind::StoreTypeOf(m_model->KindAt(index));
        if (!type.isEmpty() && t != type)
            oneType = false;
        type = t;
    }
    return !keys.isEmpty() && oneType ? 1 : 0;
}

// Looks only among the children of parent, and leaves the selection as it was when the key is not
// there.
bool CAssetBrowser::SelectByKey(const QModelIndex& parent, const QString& key)
{
    const QModelIndex index = m_model->ChildByKey(parent, key);
    if (!index.isValid())
        return false;
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_view->scrollTo(index);
    return true;
}

bool CAssetBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::ContextMenu) {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        const QModelIndex index = m_view->indexAt(menu->pos());
        // A right click on an unselected row selects it first, so the menu applies to what was
        // clicked. On a row already selected the whole selection is kept, which lets a menu
        // command act on several assets.
        if (index.isValid() && !m_view->selectionModel()->isSelected(index))
            m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        emit contextMenuRequested(m_model->KindAt(index), m_model->NameAt(index), m_model->KeyAt(index),
                                  menu->globalPos().x(), menu->globalPos().y());
        // Ends the event here, since the owner shows the menu in answer to the signal. A click on
        // empty space is reported as well, with an invalid index.
        return true;
    }
    // While the current row is being edited, Delete and Return belong to the editor; without this
    // test, correcting a name could ask to delete the asset.
    if (watched == m_view && event->type() == QEvent::KeyPress && !m_view->isPersistentEditorOpen(m_view->currentIndex()) && !m_view->indexWidget(m_view->currentIndex())) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = Current();
        if (key->key() == Qt::Key_Delete && current.isValid()) {
            emit deleteRequested(m_model->KindAt(current), m_model->NameAt(current), m_model->KeyAt(current));
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && current.isValid()) {
            emit activated(m_model->KindAt(current), m_model->NameAt(current), m_model->KeyAt(current));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Puts a browser where a dialog template has a placeholder, under the same control ID. Returns
// null when the dialog has no such control; otherwise the browser belongs to the placeholder's
// parent widget, so the caller must not delete it.
CAssetBrowser* CAssetBrowser::ReplacePlaceholder(CDialog& dlg, int nID)
{
    QWidget* place = dlg.GetDlgItemWidget(nID);
    if (!place)
        return nullptr;
    auto* browser = new CAssetBrowser(place->parentWidget());
    browser->setGeometry(place->geometry());
    // Parent and geometry have been read by now, and the ID is given to the browser only after the
    // old widget is gone.
    delete place;
    dlg.AddControl(nID, browser);
    return browser;
}
