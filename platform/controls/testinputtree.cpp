/*
 * Shows a project's test inputs as a tree of types, sources, folders and inputs, with the linked
 * test cases below each input when they are switched on. Fill builds all of it from the project
 * and runs again after a refresh, a filter change or a deletion; it does nothing until SetProject
 * and then Method25 with a nonzero argument have been called. Nodes carry type, name and key as
 * item data, and Decorate derives the label from them, so names are read from the data. m_links
 * mirrors which cases belong to which input and must change together with the nodes.
 */
#include "platform/controls/testinputtree.h"

#include "platform/controls/errortext.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vextestinputs.h"
#include "platform/vex/vexvariantarray.h"
#include "platform/win/messagebox.h"
#include "platform/win/profile.h"
#include "platform/win/winapp.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QInputDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMap>

namespace ti = vex::testinputs;

namespace {

// Both test case types are treated alike for links, locks and suspicion. Rename is the exception
// and takes only kCase.
bool IsCaseType(const QString& type)
{
    return type == QLatin1String(CVexTestInputTree::kCase) || type == QLatin1String(CVexTestInputTree::kCCase);
}

// The collection counts from 1, so the last valid position is Count() itself. The pointer must not
// be null.
QList<vex::IVexAssetPtr> ListOf(const vex::IVexAssetCollectionPtr& c)
{
    QList<vex::IVexAssetPtr> out;
    for (long i = 1; i <= c->Count(); ++i)
        out << c->Item(i);
    return out;
}

// Asks for a filter text with the program's input dialog.
bool DefaultPrompt(QWidget* parent, const QString& source, QString& text)
{
    // text comes in as the present filter and changes only on OK, so a cancelled dialog leaves it
    // alone. An empty text confirmed with OK is a real answer, which SetFilter takes as removing
    // the filter.
    bool ok = false;
    const QString typed = QInputDialog::getText(parent, QObject::tr("Set Filter"),
                                                QObject::tr("Show the test inputs of %1 whose ID or name holds:").arg(source),
                                                QLineEdit::Normal, text, &ok);
    if (ok)
        text = typed;
    return ok;
}

} // namespace

CVexTestInputTree::CVexTestInputTree(QWidget* parent) : QTreeWidget(parent), m_prompt(DefaultPrompt)
{
    setColumnCount(1);
    header()->hide();
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        // No SelectionChanged goes out while a node is being renamed.
        if (current && !m_renaming)
            emit SelectionChanged(TypeOf(current), KeyOf(current));
    });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        // itemChanged also fires when code sets a label, a flag or item data. Comparing with
        // m_renaming picks out the user's typing, which is why the code clears or blocks around
        // its own changes to that node.
        if (item == m_renaming)
            CommitRename(item);
    });
}

// ---- nodes

QString CVexTestInputTree::TypeOf(const QTreeWidgetItem* item) { return item ? item->data(0, RoleType).toString() : QString(); }
QString CVexTestInputTree::KeyOf(const QTreeWidgetItem* item) { return item ? item->data(0, RoleKey).toString() : QString(); }
QString CVexTestInputTree::SourceOf(const QTreeWidgetItem* item) { return item ? item->data(0, RoleSource).toString() : QString(); }
QString CVexTestInputTree::InputAssetKeyOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, RoleInput).toString() : QString();
}

bool CVexTestInputTree::IsSuspectNode(const QTreeWidgetItem* item) const
{
    return item && item->data(0, RoleSuspect).toBool();
}

// A child copies the source and input of its parent at this moment and not later. The parent's
// RoleSource and RoleInput must therefore be set before its children are made, as FillType and
// FillSource do. A null parent makes a top-level node.
QTreeWidgetItem* CVexTestInputTree::MakeNode(QTreeWidgetItem* parent, const QString& type, const QString& name,
                                             const QString& key)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setData(0, RoleType, type);
    item->setData(0, RoleName, name);
    item->setData(0, RoleKey, key);
    if (parent) {
        item->setData(0, RoleSource, parent->data(0, RoleSource));
        item->setData(0, RoleInput, parent->data(0, RoleInput));
    }
    item->setText(0, name);
    return item;
}

// Builds the label afresh from RoleName each time, so calling it twice does not pile up suffixes.
// It reads the show switches and m_filters as they stand now, and must be called again after the
// name, the suspect flag or a filter changes.
void CVexTestInputTree::Decorate(QTreeWidgetItem* item) const
{
    const QString type = TypeOf(item);
    QString text = item->data(0, RoleName).toString();
    QFont font = item->font(0);
    if (type == QLatin1String(kInput)) {
        const QString key = KeyOf(item);
        // An input with key 12 and name Login shows as "12 - Login"; when key and name are equal
        // the text appears once.
        if (key != text)
            text = key + QStringLiteral(" - ") + text;
        if (m_showNeedsValidation && item->data(0, RoleAsset).toBool())
            text += tr(" (Needs Validation)");
    } else if (IsCaseType(type)) {
        const bool suspect = m_showSuspect && IsSuspectNode(item);
        if (suspect)
            text += tr(" (Suspect)");
        // The empty brush puts back the default colour when a node is no longer suspect.
        item->setForeground(0, suspect ? QBrush(Qt::darkRed) : QBrush());
        font.setItalic(type == QLatin1String(kCCase));
    } else if (type == QLatin1String(kSource) && m_filters.contains(KeyOf(item))) {
        text += tr(" (Filtered: %1)").arg(m_filters.value(KeyOf(item)));
    }
    font.setBold(type == QLatin1String(kProject) || type == QLatin1String(kType));
    item->setFont(0, font);
    item->setText(0, text);
}

// Joins type and key of each node from the top down to this one. The whole path is needed because
// a key alone is not unique: a test case linked to two inputs has two nodes with the same key. The
// control characters keep the parts apart, and a null item gives an empty id.
QString CVexTestInputTree::NodeId(const QTreeWidgetItem* item) const
{
    QString id;
    for (; item; item = item->parent())
        id.prepend(TypeOf(item) + u'\x1f' + KeyOf(item) + u'\x1e');
    return id;
}

// Answers the first match in tree order, so for a test case under several inputs it finds only the
// topmost node.
QTreeWidgetItem* CVexTestInputTree::FindNode(const QString& type, const QString& key) const
{
    for (QTreeWidgetItemIterator it(const_cast<CVexTestInputTree*>(this)); *it; ++it)
        if (TypeOf(*it) == type && KeyOf(*it) == key)
            return *it;
    return nullptr;
}

// Prefers the current node if it is selected, then the first selected one. With nothing selected
// it still answers the current node, so the result can be an unselected node, or null in an empty
// tree.
QTreeWidgetItem* CVexTestInputTree::Selected() const
{
    QTreeWidgetItem* current = currentItem();
    if (current && current->isSelected())
        return current;
    const auto items = selectedItems();
    return items.isEmpty() ? current : items.first();
}

// ---- filling

long CVexTestInputTree::SetProject(const vex::IVexProjectPtr& project)
{
    m_project = project;
    // Closes the gate in Fill: nodes of the earlier project stay on screen until Method25 loads
    // the new one.
    m_loaded = false;
    return 0;
}

// Opens the gate for Fill and fills the tree. Without a project, or with load zero, it does
// nothing and still answers 0.
long CVexTestInputTree::Method25(long load)
{
    if (load && m_project) {
        m_loaded = true;
        Fill();
    }
    return 0;
}

// Only loads the filters and does not refill the tree, so it should come before Method25 for the
// first fill to be filtered.
void CVexTestInputTree::Method38(const QString& section)
{
    m_section = section;
    LoadFilters();
}

// Works with node ids because the items themselves are deleted by the clear in Fill.
void CVexTestInputTree::Remember(QSet<QString>& expanded, QString& current) const
{
    for (QTreeWidgetItemIterator it(const_cast<CVexTestInputTree*>(this)); *it; ++it)
        if ((*it)->isExpanded())
            expanded.insert(NodeId(*it));
    current = NodeId(currentItem());
}

void CVexTestInputTree::Restore(const QSet<QString>& expanded, const QString& current)
{
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        const QString id = NodeId(*it);
        if (expanded.contains(id))
            (*it)->setExpanded(true);
        if (!current.isEmpty() && id == current) {
            // Putting the current node back is not a move by the user, so SelectionChanged is held
            // off. Only this one node is selected again; a multiple selection is not kept.
            blockSignals(true);
            setCurrentItem(*it);
            blockSignals(false);
        }
    }
}

void CVexTestInputTree::Fill()
{
    if (!m_project || !m_loaded)
        return;
    QSet<QString> expanded;
    QString current;
    Remember(expanded, current);
    // Has to be read before clear(), which would make every fill look like the first.
    const bool first = topLevelItemCount() == 0;
    // clear() deletes the item this points to, so a rename in progress is dropped here.
    m_renaming = nullptr;
    // Clearing moves the current item, and the owner would otherwise hear of selection changes
    // from nodes about to go.
    blockSignals(true);
    clear();
    blockSignals(false);
    m_links.clear();
    QTreeWidgetItem* root = MakeNode(nullptr, QLatin1String(kProject), m_project->ProjectName(), QString());
    Decorate(root);
    // The links of the whole project are fetched once and grouped by input key, so AddCases needs
    // just a lookup per input. With cases switched off m_links stays empty.
    if (m_showCases)
        for (auto it = ti::CaseLinksByInput(m_project); const auto& [inputKey, list] : it.asKeyValueRange())
            for (const ti::CaseLink& l : list)
                m_links[inputKey].append({l.asset->Key(), l.suspect});
    QMap<QString, QList<vex::IVexAssetPtr>> sourcesByType;
    for (const vex::IVexAssetPtr& source : ListOf(m_project->Assets(QLatin1String(kSource))))
        sourcesByType[ti::SourceTypeName(source)].append(source);
    for (const vex::IVexAssetPtr& type : ListOf(m_project->Assets(QLatin1String(kType)))) {
        QTreeWidgetItem* node = MakeNode(root, QLatin1String(kType), type->Name(), type->Key());
        Decorate(node);
        // take() removes the sources it hands out, so what is left in the map after the loop
        // belongs to no existing type. A type without sources gets an empty list.
        FillType(node, sourcesByType.take(type->Name()));
    }
    // Sources whose type is gone stay reachable under the project node.
    for (const auto& orphans : std::as_const(sourcesByType))
        FillType(root, orphans);
    // The project node is opened on every fill, even if the user had closed it.
    root->setExpanded(true);
    if (!first)
        Restore(expanded, current);
}

void CVexTestInputTree::FillType(QTreeWidgetItem* typeNode, const QList<vex::IVexAssetPtr>& sources)
{
    for (const vex::IVexAssetPtr& source : sources) {
        QTreeWidgetItem* node = MakeNode(typeNode, QLatin1String(kSource), source->Name(), source->Key());
        // Set before FillSource so that the folders, inputs and cases made below inherit the
        // source's name.
        node->setData(0, RoleSource, source->Name());
        FillSource(node, source);
        Decorate(node);
    }
}

// Folder nodes are made on demand, for inputs that pass the filter, so a filtered source shows no
// empty folders.
void CVexTestInputTree::FillSource(QTreeWidgetItem* sourceNode, const vex::IVexAssetPtr& source)
{
    const QString filter = m_filters.value(source->Key());
    QHash<QString, QTreeWidgetItem*> folders;
    const auto folderNode = [&](const QString& path) {
        QTreeWidgetItem* parent = sourceNode;
        QString sofar;
        // For the path "a/b" the loop makes folder a under the source with sofar "/a", then b
        // under it with "/a/b". A second input in "a/c" finds "/a" in the map and adds only c. An
        // empty path yields the source node itself.
        for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
            sofar += u'/' + part;
            if (!folders.contains(sofar)) {
                QTreeWidgetItem* f = MakeNode(parent, QLatin1String(kFolder), part, source->Key() + sofar);
                Decorate(f);
                folders.insert(sofar, f);
            }
            parent = folders.value(sofar);
        }
        return parent;
    };
    for (const vex::IVexAssetPtr& input : ListOf(source->Children(QLatin1String(kInput)))) {
        const QString id = ti::InputId(input);
        const QString name = ti::InputName(input);
        // The filter matches anywhere in the ID or the name, ignoring case: "log" keeps both
        // "LOG-7" and "User login". An empty filter keeps every input.
        if (!filter.isEmpty() && !id.contains(filter, Qt::CaseInsensitive) && !name.contains(filter, Qt::CaseInsensitive))
            continue;
        QTreeWidgetItem* node = MakeNode(folderNode(ti::InputFolder(input)), QLatin1String(kInput), name, id);
        // The node's key is the input's ID, while links go by the asset's key, so that is stored
        // separately. AddCases below copies it into the case nodes.
        node->setData(0, RoleInput, input->Key());
        // RoleAsset holds a yes or no here: whether the input needs validation, which Decorate
        // reads.
        node->setData(0, RoleAsset, ti::NeedsValidation(input));
        Decorate(node);
        if (m_showCases)
            AddCases(node, input->Key());
    }
}

// A link holds only a key, so the asset is looked up to learn its type and name. A link whose test
// case can no longer be found gets no node.
void CVexTestInputTree::AddCases(QTreeWidgetItem* inputNode, const QString& inputKey)
{
    for (const auto& [caseKey, suspect] : m_links.value(inputKey)) {
        const vex::IVexAssetPtr asset = ti::Find(m_project, QString(), caseKey);
        if (!asset)
            continue;
        QTreeWidgetItem* node = MakeNode(inputNode, asset->Type(), asset->Name(), caseKey);
        node->setData(0, RoleSuspect, suspect);
        Decorate(node);
    }
}

long CVexTestInputTree::RefreshAll()
{
    Fill();
    return 0;
}

// A source, a type or a test case is re-read with the tree around it; the
// tree keeps what was open and where the user stood.
long CVexTestInputTree::RefreshSource(const QString&) { return RefreshAll(); }
long CVexTestInputTree::RefreshType(const QString&) { return RefreshAll(); }
long CVexTestInputTree::RefreshTestCase(const QString&) { return RefreshAll(); }

// ---- options

long CVexTestInputTree::ShowTestCases(long on)
{
    // The three switches are only stored, so several can be changed before one ApplyOptions. This
    // one decides in Fill whether case nodes are made at all; the other two only affect labels.
    m_showCases = on != 0;
    return 0;
}
long CVexTestInputTree::ShowNeedsValidation(long on)
{
    m_showNeedsValidation = on != 0;
    return 0;
}
long CVexTestInputTree::ShowSuspect(long on)
{
    m_showSuspect = on != 0;
    return 0;
}
long CVexTestInputTree::ApplyOptions()
{
    Fill();
    return 0;
}

// ---- selection

QString CVexTestInputTree::GetSelectedType() const { return TypeOf(Selected()); }
QString CVexTestInputTree::GetSelectedKey() const { return KeyOf(Selected()); }
QString CVexTestInputTree::GetSelectedSource() const { return SourceOf(Selected()); }
// Taken from RoleName because the label may carry an ID in front and remarks behind.
QString CVexTestInputTree::GetSelectedName() const
{
    const QTreeWidgetItem* item = Selected();
    return item ? item->data(0, RoleName).toString() : QString();
}
// Capped to fit a short: 40000 selected nodes answer 32767.
short CVexTestInputTree::GetSelectedCount() const { return short(qMin<qsizetype>(selectedItems().size(), 32767)); }

long CVexTestInputTree::IsSelectedSuspect() const { return IsSuspectNode(Selected()) ? 1 : 0; }

// Answers null without a project, without an item and for nodes that are not test cases, so
// callers can pass Selected() unchecked.
vex::IVexAssetPtr CVexTestInputTree::CaseAsset(const QTreeWidgetItem* item) const
{
    if (!m_project || !item || !IsCaseType(TypeOf(item)))
        return nullptr;
    return ti::Find(m_project, TypeOf(item), KeyOf(item));
}

// Answers 1 when the selected test case is locked by someone else. A datastore error counts as not
// locked, so the answer 0 is no proof that the asset can be changed.
long CVexTestInputTree::Method47() const
{
    try {
        const vex::IVexAssetPtr asset = CaseAsset(Selected());
        return asset && asset->IsLockedByOther() ? 1 : 0;
    } catch (const vex::_com_error&) {
        return 0;
    }
}

// Counts the selected case nodes and, if keys is not null, replaces its contents with their keys.
// A case selected under two inputs is counted and listed twice.
long CVexTestInputTree::Method48(QStringList* keys) const
{
    QStringList out;
    for (const QTreeWidgetItem* item : selectedItems())
        if (IsCaseType(TypeOf(item)))
            out << KeyOf(item);
    if (keys)
        *keys = out;
    return out.size();
}

// The complement of Method48: the two answers add up to the number of selected nodes.
long CVexTestInputTree::Method49() const
{
    long others = 0;
    for (const QTreeWidgetItem* item : selectedItems())
        if (!IsCaseType(TypeOf(item)))
            ++others;
    return others;
}

long CVexTestInputTree::Method37()
{
    // Back to the project node.
    if (topLevelItemCount() > 0)
        setCurrentItem(topLevelItem(0));
    return 0;
}

// ---- filters

long CVexTestInputTree::SetFilter(const QString& sourceKey)
{
    QTreeWidgetItem* node = FindNode(QLatin1String(kSource), sourceKey);
    if (!node)
        return 1;
    QString text = m_filters.value(sourceKey);
    // The present filter is offered for editing. A cancelled prompt answers 1, as an unknown
    // source does, and leaves filter, profile and tree untouched.
    if (!m_prompt || !m_prompt(this, node->data(0, RoleName).toString(), text))
        return 1;
    if (text.isEmpty())
        m_filters.remove(sourceKey);
    else
        m_filters.insert(sourceKey, text);
    SaveFilters();
    Fill();
    return 0;
}

// Climbs from the selected node to its source, so it works from an input or a case too. If there
// is no source above, or it has no filter, neither the profile is written nor the tree refilled.
void CVexTestInputTree::ClearFilter()
{
    QTreeWidgetItem* item = Selected();
    while (item && TypeOf(item) != QLatin1String(kSource))
        item = item->parent();
    if (!item || !m_filters.remove(KeyOf(item)))
        return;
    SaveFilters();
    Fill();
}

long CVexTestInputTree::ClearFilters()
{
    if (m_filters.isEmpty())
        return 0;
    m_filters.clear();
    SaveFilters();
    Fill();
    return 0;
}

// The filters live in the profile as one JSON object, source key to text.
void CVexTestInputTree::SaveFilters() const
{
    // Without an application object or a section name nothing is written, and the filters last
    // only as long as this control.
    CWinApp* app = AfxGetApp();
    if (!app || m_section.isEmpty())
        return;
    QJsonObject o;
    for (auto it = m_filters.cbegin(); it != m_filters.cend(); ++it)
        o.insert(it.key(), it.value());
    app->WriteProfileString(m_section, QStringLiteral("Filters"),
                            QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
}

void CVexTestInputTree::LoadFilters()
{
    CWinApp* app = AfxGetApp();
    if (!app || m_section.isEmpty())
        return;
    // Cleared only after the checks above, so filters set in memory survive when there is no
    // profile to read. Text that is not valid JSON parses to an empty object and leaves no
    // filters.
    m_filters.clear();
    const QJsonObject o =
        QJsonDocument::fromJson(app->GetProfileString(m_section, QStringLiteral("Filters")).toUtf8()).object();
    // toString() gives an empty text for a value that is not a string, so such entries are skipped
    // along with empty ones.
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!it.value().toString().isEmpty())
            m_filters.insert(it.key(), it.value().toString());
}

// ---- changes

long CVexTestInputTree::AddNode(const QString& type, const QString& name, const QString& key)
{
    if (type == QLatin1String(kSource)) {
        // A new source is placed with its type by the refresh that follows.
        return 0;
    }
    // The node goes below the selected one, so the caller must have the right parent selected;
    // with none the answer is 1. Only the tree and m_links change here, the datastore does not.
    QTreeWidgetItem* parent = Selected();
    if (!parent)
        return 1;
    // The same type and key already below this parent counts as done, which prevents a double node
    // and a double link.
    for (int i = 0; i < parent->childCount(); ++i)
        if (TypeOf(parent->child(i)) == type && KeyOf(parent->child(i)) == key)
            return 0;
    QTreeWidgetItem* node = MakeNode(parent, type, name, key);
    // Recorded as not suspect, so that a later SetSuspicion or RemoveSelected finds the link.
    if (IsCaseType(type))
        m_links[InputAssetKeyOf(parent)].append({key, false});
    Decorate(node);
    parent->setExpanded(true);
    return 0;
}

long CVexTestInputTree::Rename()
{
    QTreeWidgetItem* item = Selected();
    const QString type = TypeOf(item);
    if (!item || (type != QLatin1String(kSource) && type != QLatin1String(kCase)))
        return 1;
    m_renameFrom = item->data(0, RoleName).toString();
    // The editor has to show the bare name, without " (Suspect)" or a filter remark, or those
    // would be typed into the new name. Signals are blocked because this is not the user's change.
    blockSignals(true);
    item->setText(0, m_renameFrom);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    blockSignals(false);
    // Set after the preparations and before the editor opens, so the next itemChanged for this
    // node is taken as the typed name.
    m_renaming = item;
    editItem(item, 0);
    return 0;
}

void CVexTestInputTree::CommitRename(QTreeWidgetItem* item)
{
    // Cleared first, because the label changes below raise itemChanged again and would lead back
    // into this method.
    m_renaming = nullptr;
    const QString typed = item->text(0).trimmed();
    blockSignals(true);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    blockSignals(false);
    // An empty name, or one equal to the old after trimming, never reaches the datastore; Decorate
    // brings the old label back.
    if (typed.isEmpty() || typed == m_renameFrom) {
        Decorate(item);
        return;
    }
    // The asset is renamed before RoleName is touched. If either the lookup or the rename throws,
    // RoleName still holds the old name and the Decorate at the end shows it again.
    try {
        const vex::IVexAssetPtr asset = m_project ? ti::Find(m_project, TypeOf(item), KeyOf(item)) : nullptr;
        if (!asset)
            vex::ThrowError(vex::err::NotFound, tr("The asset no longer exists."), QStringLiteral("IVexAsset"));
        asset->Rename(typed);
        item->setData(0, RoleName, typed);
        if (TypeOf(item) == QLatin1String(kSource))
            for (QTreeWidgetItemIterator it(item); *it && (*it == item || (*it)->parent()); ++it)
                (*it)->setData(0, RoleSource, typed);
    } catch (const vex::_com_error& e) {
        AfxMessageBox(tr("The asset could not be renamed.\n%1").arg(ErrorText(e)), MB_OK | MB_ICONWARNING);
    }
    blockSignals(true);
    Decorate(item);
    blockSignals(false);
}

// Takes test cases away from their inputs without deleting the assets; DeleteSelected is the one
// that deletes. Nodes of other types in the selection are passed over, and the current node is
// used only if no case is selected.
long CVexTestInputTree::RemoveSelected()
{
    QTreeWidgetItem* item = Selected();
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItem* s : selectedItems())
        if (IsCaseType(TypeOf(s)))
            nodes << s;
    if (nodes.isEmpty() && item && IsCaseType(TypeOf(item)))
        nodes << item;
    for (QTreeWidgetItem* node : nodes) {
        const QString inputKey = InputAssetKeyOf(node);
        // A test case deleted meanwhile has no link left to remove.
        if (const vex::IVexAssetPtr asset = CaseAsset(node))
            ti::Unlink(asset, inputKey);
        auto& list = m_links[inputKey];
        // Runs from the back so that removeAt does not shift entries still to be checked.
        for (qsizetype i = list.size() - 1; i >= 0; --i)
            if (list[i].first == KeyOf(node))
                list.removeAt(i);
        // The node is deleted next, so the rename must not keep pointing to it.
        if (node == m_renaming)
            m_renaming = nullptr;
        delete node;
    }
    return 0;
}

// Works on one node, the one Selected() gives, even in a multiple selection. Built-in types, the
// project node, folders and inputs are refused with 1 before anything is deleted.
long CVexTestInputTree::DeleteSelected()
{
    QTreeWidgetItem* item = Selected();
    if (!item || !m_project)
        return 1;
    const QString type = TypeOf(item);
    const QString key = KeyOf(item);
    if (type == QLatin1String(kType)) {
        if (ti::IsBuiltInType(item->data(0, RoleName).toString()))
            return 1;
        // The type's sources go with it, each with its test inputs.
        for (int i = item->childCount() - 1; i >= 0; --i)
            m_project->DeleteAsset(KeyOf(item->child(i)));
        m_project->DeleteAsset(key);
    } else if (type == QLatin1String(kSource) || IsCaseType(type)) {
        m_project->DeleteAsset(key);
    } else {
        return 1;
    }
    Fill();
    return 0;
}

// Collects depth first; a case node answers just itself, and an input, folder or source all the
// cases below it.
QList<QTreeWidgetItem*> CVexTestInputTree::CaseNodesUnder(QTreeWidgetItem* item) const
{
    QList<QTreeWidgetItem*> out;
    if (IsCaseType(TypeOf(item))) {
        out << item;
        return out;
    }
    for (int i = 0; i < item->childCount(); ++i)
        out << CaseNodesUnder(item->child(i));
    return out;
}

long CVexTestInputTree::SetSuspicion(bool suspect)
{
    // Selecting an input together with one of its cases reaches that case twice, so duplicates are
    // dropped and it is counted once.
    QList<QTreeWidgetItem*> targets;
    for (QTreeWidgetItem* s : selectedItems())
        for (QTreeWidgetItem* n : CaseNodesUnder(s))
            if (!targets.contains(n))
                targets << n;
    long changed = 0;
    for (QTreeWidgetItem* node : targets) {
        const vex::IVexAssetPtr asset = CaseAsset(node);
        if (!asset)
            continue;
        // Only links for which SetSuspect answers true are counted. The flag on the node, the copy
        // in m_links and the label are brought into line in either case.
        if (ti::SetSuspect(asset, InputAssetKeyOf(node), suspect))
            ++changed;
        node->setData(0, RoleSuspect, suspect);
        for (auto& link : m_links[InputAssetKeyOf(node)])
            if (link.first == KeyOf(node))
                link.second = suspect;
        Decorate(node);
    }
    return changed;
}

long CVexTestInputTree::MarkSuspect() { return SetSuspicion(true); }
long CVexTestInputTree::ClearSuspect() { return SetSuspicion(false); }

// ---- navigation and find

long CVexTestInputTree::ExpandAll()
{
    expandAll();
    return 0;
}
long CVexTestInputTree::CollapseAll()
{
    collapseAll();
    return 0;
}
long CVexTestInputTree::ExpandNode()
{
    if (QTreeWidgetItem* item = Selected()) {
        item->setExpanded(true);
        for (QTreeWidgetItemIterator it(item); *it; ++it) {
            // The iterator does not stop at the end of the branch but runs on through the tree.
            // Climbing to item tells whether the node is still inside; the first one outside ends
            // the loop.
            QTreeWidgetItem* p = (*it)->parent();
            while (p && p != item)
                p = p->parent();
            if (*it != item && !p)
                break;
            (*it)->setExpanded(true);
        }
    }
    return 0;
}
long CVexTestInputTree::CollapseNode()
{
    if (QTreeWidgetItem* item = Selected())
        item->setExpanded(false);
    return 0;
}

// Searches the labels as shown, so an ID or a remark such as "(Suspect)" can match too, and
// reaches nodes in closed branches.
long CVexTestInputTree::FindNext(const QString& text)
{
    if (text.isEmpty())
        return 1;
    QList<QTreeWidgetItem*> all;
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        all << *it;
    if (all.isEmpty())
        return 1;
    const qsizetype start = all.indexOf(currentItem());
    for (qsizetype n = 1; n <= all.size(); ++n) {
        // With five nodes and the current one at 3, the order is 4, 0, 1, 2 and finally 3 itself.
        // Without a current node start is -1, and adding the size keeps the first position at 0.
        QTreeWidgetItem* item = all[(start + n + all.size()) % all.size()];
        if (item->text(0).contains(text, Qt::CaseInsensitive)) {
            clearSelection();
            setCurrentItem(item);
            item->setSelected(true);
            scrollToItem(item);
            return 0;
        }
    }
    return 1;
}

// ---- extra entries of a source's adapter: the source's "MenuItems"

long CVexTestInputTree::GetCustomMenuItems(CVexVariantArray& items) const
{
    // Emptied first, so each early return leaves the caller with no entries.
    items.RemoveAll();
    const QTreeWidgetItem* item = Selected();
    const QString type = TypeOf(item);
    if (!m_project || (type != QLatin1String(kSource) && type != QLatin1String(kInput)))
        return 0;
    // An input inherited its source's name when it was made, so the same lookup serves source and
    // input nodes.
    const vex::IVexAssetPtr source = ti::SourceByName(m_project, SourceOf(item));
    if (!source)
        return 0;
    const QStringList texts = source->Property(QStringLiteral("MenuItems")).toStringList();
    // Each text is paired with its position, counted from 0.
    for (int i = 0; i < texts.size(); ++i)
        items.Add(QVariant::fromValue(qint16(i)), texts[i]);
    return 0;
}

long CVexTestInputTree::RunCustomMenuItem(long entry)
{
    m_lastCustom = entry;
    return 0;
}

// ---- events

void CVexTestInputTree::keyPressEvent(QKeyEvent* event)
{
    // Only announces the wish; nothing is deleted here. During a rename the key is left to the
    // base class.
    if (event->key() == Qt::Key_Delete && !m_renaming && Selected()) {
        emit DeleteRequest(GetSelectedType(), GetSelectedName());
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CVexTestInputTree::contextMenuEvent(QContextMenuEvent* event)
{
    // The keyboard's menu key gives no useful pointer position, so the selected node is used and
    // the menu is placed at the middle of its row.
    QTreeWidgetItem* item = event->reason() == QContextMenuEvent::Mouse ? itemAt(event->pos()) : Selected();
    if (!item)
        return;
    // A click on a node inside the selection keeps the selection; one outside replaces it, so the
    // menu acts on what was clicked.
    if (!item->isSelected()) {
        clearSelection();
        setCurrentItem(item);
        item->setSelected(true);
    }
    const QPoint at = event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                                   : viewport()->mapToGlobal(visualItemRect(item).center());
    emit ContextMenu(TypeOf(item), KeyOf(item), at.x(), at.y());
}
