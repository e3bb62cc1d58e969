/*
 * Feeds a Qt tree view with a project's assets, reading the datastore as nodes open. Fill lays
 * down the top folders; from then on hasChildren, canFetchMore and fetchMore drive ReadSources,
 * which decides where a node's children come from, and ReadEntries, which turns a range of them
 * into entries for new rows. RefreshKind and SetListMode lead to RefreshChildren, which reads
 * again and lets Replace alter the rows in place. A node keeps its fetched children in kids and
 * the number available in total; the gap between the two is what remains to be fetched.
 */
#include "platform/controls/assettreemodel.h"

#include "platform/controls/assetname.h"
#include "platform/controls/assetref.h"
#include "platform/controls/errortext.h"

#include <QApplication>
#include <QIcon>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QStyle>

#include <algorithm>

struct CAssetTreeModel::Entry
{
    short kind = 0;
    QString key;
    QString name;
    vex::IVexAssetPtr asset;
    std::vector<vex::IVexAssetPtr> members;   // the builds of a state or iteration group
};

namespace {

// The style's icons for a folder, a report output and any other asset: one
// each for every tree, made once. An icon asked of the style reads and
// decodes its image files, which would be done again for every row at
// every layout and paint.
enum AssetIconIndex { FolderIcon, ReportOutputIcon, OtherIcon, kAssetIcons };

// They go with the application, as its style does.
struct AssetIcons : QObject
{
    using QObject::QObject;
    QPointer<QStyle> from; // the style they came from
    QIcon icons[kAssetIcons];
};

const QIcon& AssetIcon(int which)
{
    static const QIcon none;
    static QPointer<AssetIcons> cache;
    if (!QCoreApplication::instance())
        return none;
    QStyle* style = QApplication::style();
    if (!style)
        return none;
    if (!cache)
        cache = new AssetIcons(QCoreApplication::instance());
    // from is a QPointer, so a style that has been deleted compares as null, and a new style at
    // the same address still empties the cache.
    if (style != cache->from.data()) {
        for (QIcon& icon : cache->icons)
            icon = QIcon();
        cache->from = style;
    }
    QIcon& icon = cache->icons[which];
    if (icon.isNull()) {
        static constexpr QStyle::StandardPixmap kIcons[] = {QStyle::SP_DirIcon, QStyle::SP_FileDialogDetailedView,
                                                            QStyle::SP_FileIcon};
        icon = style->standardIcon(kIcons[which]);
    }
    return icon;
}

// Where a node's children come from: a datastore collection or a list made here.
struct Source
{
    vex::IVexAssetCollectionPtr assets;
    std::vector<vex::IVexAssetPtr> list;
    // Groups of builds (by state or iteration): their names and members.
    std::vector<QString> groupNames;    // the property's value: the group's key
    std::vector<QString> groupLabels;   // what the group shows
    std::vector<std::vector<vex::IVexAssetPtr>> groups;
    short kind = 0;
    long Count() const
    {
        if (kind == assetkind::BuildGroup)
            return static_cast<long>(groups.size());
        return assets ? assets->Count() : static_cast<long>(list.size());
    }
    // Collections count from 1 and the list from 0, so At(0) reads Item(1) or list[0].
    vex::IVexAssetPtr At(long i) const { return assets ? assets->Item(i + 1) : list[i]; }
};

bool IsFolder(short kind)
{
    switch (kind) {
    case assetkind::BuildsFolder: case assetkind::BuildGroup: case assetkind::TestPlansFolder:
    case assetkind::IterationsFolder: case assetkind::ComputersFolder:
    case assetkind::ComputerListsFolder: case assetkind::SuitesFolder:
        return true;
    }
    return false;
}

int AssetIconOf(short kind)
{
    // Builds and log folders hold things as folders do; logs and the rest are leaves.
    if (IsFolder(kind) || kind == assetkind::Build || kind == assetkind::LogFolder)
        return FolderIcon;
    return assetkind::IsReportOutput(kind) ? ReportOutputIcon : OtherIcon;
}

constexpr short kOutputKinds[] = {assetkind::StatusRO, assetkind::PerformanceRO, assetkind::ResponseRO,
                                  assetkind::UsageRO,  assetkind::CompareRO,     assetkind::DataRO,
                                  assetkind::TraceRO};
} // namespace

// A row of the tree. Its address is stored in every QModelIndex made for it, so it must stay put
// while siblings are inserted or moved; the unique_ptr in kids sees to that, as only the pointers
// shift.
struct CAssetTreeModel::Node
{
    short kind = 0;
    QString key;
    QString name;
    vex::IVexAssetPtr asset;
    std::vector<vex::IVexAssetPtr> members;
    Node* parent = nullptr;
    // Must equal the node's position in parent->kids, because IndexOf builds indexes from it.
    int row = 0;
    // Set once reading the sources is done or given up. The kids may still be empty, since
    // hasChildren can read the sources of a node whose rows have not been fetched.
    bool sourcesRead = false;
    std::vector<Source> sources;
    long total = 0;
    std::vector<std::unique_ptr<Node>> kids;

    bool HasSourceOf(short childKind) const
    {
        return std::any_of(sources.begin(), sources.end(),
                           [childKind](const Source& s) { return s.kind == childKind; });
    }
};

CAssetTreeModel::CAssetTreeModel(QObject* parent)
    : QAbstractItemModel(parent), m_root(std::make_unique<Node>())
{
    m_root->sourcesRead = true;
    // Made with the tree rather than at its first paint.
    for (int which = 0; which < kAssetIcons; ++which)
        AssetIcon(which);
}

CAssetTreeModel::~CAssetTreeModel() = default;

void CAssetTreeModel::SetProject(vex::IVexProjectPtr project)
{
    // Only the pointer changes; rows on show keep the assets they were read with until they are
    // read again or Fill rebuilds the tree.
    m_project = std::move(project);
}

void CAssetTreeModel::SetListMode(ListMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    // An unopened builds folder needs nothing, as it will read in the new mode. In an open one,
    // group keys carry a prefix that build keys lack, so Replace swaps the rows when grouping is
    // turned on or off.
    for (const auto& top : m_root->kids)
        if (top->kind == assetkind::BuildsFolder && top->sourcesRead)
            RefreshChildren(IndexOf(top.get()));
}

// Builds the top folders without asking the datastore for any asset. The row order follows tops: a
// mask of 0xD000 gives Computers, Computer Lists and Suites as rows 0, 1 and 2. With no project
// the tree is empty.
void CAssetTreeModel::Fill()
{
    beginResetModel();
    m_root = std::make_unique<Node>();
    m_root->sourcesRead = true;
    struct Top
    {
        short kind;
        std::uint32_t bit;
        const char* name;
    };
    static const Top tops[] = {
        {assetkind::BuildsFolder, assetmask::Builds, QT_TR_NOOP("Builds")},
        {assetkind::TestPlansFolder, assetmask::TestPlans, QT_TR_NOOP("Test Plans")},
        {assetkind::IterationsFolder, assetmask::Iterations, QT_TR_NOOP("Iterations")},
        {assetkind::ComputersFolder, assetmask::Computers, QT_TR_NOOP("Computers")},
        {assetkind::ComputerListsFolder, assetmask::ComputerLists, QT_TR_NOOP("Computer Lists")},
        {assetkind::SuitesFolder, assetmask::Suites, QT_TR_NOOP("Suites")},
    };
    if (m_project) {
        for (const Top& top : tops) {
            if (!(m_mask & top.bit))
                continue;
            auto node = std::make_unique<Node>();
            node->kind = top.kind;
            node->name = tr(top.name);
            node->parent = m_root.get();
            node->row = static_cast<int>(m_root->kids.size());
            m_root->kids.push_back(std::move(node));
        }
    }
    m_root->total = static_cast<long>(m_root->kids.size());
    endResetModel();
}

void CAssetTreeModel::ReadSources(Node* node) const
{
    if (node->sourcesRead || !m_project)
        return;
    node->sources.clear();
    auto add = [node](vex::IVexAssetCollectionPtr assets, short kind) {
        Source s;
        s.assets = std::move(assets);
        s.kind = kind;
        node->sources.push_back(std::move(s));
    };
    switch (node->kind) {
    case assetkind::BuildsFolder:
        if (m_mode == ListMode::Sequential) {
            add(m_project->Assets(vex::type::Build), assetkind::Build);
        } else {
            // Groups by the builds' state or iteration, each holding its builds.
            const QString property = m_mode == ListMode::ByState ? QStringLiteral("State")
                                                                 : QStringLiteral("Iteration");
            const auto builds = m_project->Assets(vex::type::Build);
            QMap<QString, std::vector<vex::IVexAssetPtr>> groups;
            for (long i = 1; i <= builds->Count(); ++i) {
                const auto build = builds->Item(i);
                groups[build->Property(property).toString()].push_back(build);
            }
            Source s;
            s.kind = assetkind::BuildGroup;
            // A build names its iteration by key: the group shows the
            // iteration's name, and groups are listed by that name.
            std::vector<std::pair<QString, QString>> order;   // (label, value)
            for (auto it = groups.cbegin(); it != groups.cend(); ++it)
                order.emplace_back(m_mode == ListMode::ByIteration ? AssetRefName(m_project, QLatin1String(vex::type::Iteration), it.key()) : it.key(),
                                   it.key());
            // The group of builds without a value comes first, the rest follow by label. For the
            // values "", "k1" labelled Beta and "k2" labelled Alpha the order is "", Alpha, Beta;
            // equal labels stay in the value order QMap gives.
            std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
                return a.second.isEmpty() != b.second.isEmpty() ? a.second.isEmpty() : a.first < b.first;
            });
            for (const auto& [label, value] : order) {
                s.groupNames.push_back(value);
                s.groupLabels.push_back(label);
                s.groups.push_back(std::move(groups[value]));
            }
            node->sources.push_back(std::move(s));
        }
        break;
    case assetkind::BuildGroup: {
        Source s;
        s.kind = assetkind::Build;
        s.list = node->members;
        node->sources.push_back(std::move(s));
        break;
    }
    case assetkind::Build:
        if (m_mask & assetmask::LogFolders)
            add(node->asset->Children(vex::type::LogFolder), assetkind::LogFolder);
        break;
    case assetkind::LogFolder:
        if (m_mask & assetmask::Logs)
            add(node->asset->Children(vex::type::Log), assetkind::Log);
        break;
    case assetkind::Log:
        // One source for each output kind the mask admits, even when it is empty, so that
        // RefreshKind can find this log through HasSourceOf once such an output appears.
        for (const short kind : kOutputKinds)
            if (m_mask & assetmask::BitOf(kind))
                add(node->asset->Children(assetkind::StoreTypeOf(kind)), kind);
        break;
    case assetkind::TestPlansFolder: case assetkind::IterationsFolder: case assetkind::ComputersFolder:
    case assetkind::ComputerListsFolder:
        add(m_project->Assets(assetkind::StoreTypeOf(node->kind)), static_cast<short>(node->kind + 1));
        break;
    case assetkind::SuitesFolder:
        // The tree has no suite folders: every suite of the project, also
        // those kept in a suite folder, is listed here.
        add(m_project->AllAssets(QLatin1String(vex::type::Suite)), assetkind::Suite);
        break;
    default:
        break;
    }
    node->total = 0;
    for (const Source& s : node->sources)
        node->total += s.Count();
    // Set last: if a datastore call above throws, the node still counts as unread and the next
    // attempt starts over with cleared sources.
    node->sourcesRead = true;
}

// Reads the children from "from" up to but not including "to", numbered across the sources as if
// they were one list. With sources of 3 and 5 entries, from 2 and to 6, the first source gives its
// index 2 and the second its indexes 0 to 2, four entries in all.
std::vector<CAssetTreeModel::Entry> CAssetTreeModel::ReadEntries(Node* node, long from, long to) const
{
    std::vector<Entry> entries;
    long position = 0;   // index of the sources' first entry over all sources
    for (const Source& s : node->sources) {
        const long n = s.Count();
        const long first = std::max<long>(0, from - position);
        position += n;
        for (long i = first; i < n && from + static_cast<long>(entries.size()) < to; ++i) {
            Entry e;
            e.kind = s.kind;
            if (s.kind == assetkind::BuildGroup) {
                const QString& value = s.groupNames[i];
                // The key is built from the value, not the label, so two iterations of the same
                // name stay separate groups and a renamed one keeps its row.
                e.key = QStringLiteral("group:") + value;
                e.name = value.isEmpty() ? (m_mode == ListMode::ByState ? tr("(No State)")
                                                                        : tr("(No Iteration)"))
                                         : s.groupLabels[i];
                e.members = s.groups[i];
            } else {
                const auto asset = s.At(i);
                e.asset = asset;
                e.key = asset->Key();
                e.name = asset->Name();
            }
            entries.push_back(std::move(e));
        }
        if (from + static_cast<long>(entries.size()) >= to)
            break;
    }
    return entries;
}

std::unique_ptr<CAssetTreeModel::Node> CAssetTreeModel::MakeNode(Entry&& e, Node* parent)
{
    auto kid = std::make_unique<Node>();
    kid->kind = e.kind;
    kid->key = std::move(e.key);
    kid->name = std::move(e.name);
    kid->asset = std::move(e.asset);
    kid->members = std::move(e.members);
    kid->parent = parent;
    return kid;
}

void CAssetTreeModel::FetchUpTo(Node* node, long count)
{
    ReadSources(node);
    const long have = static_cast<long>(node->kids.size());
    const long want = std::min(count, node->total);
    if (want <= have)
        return;
    // Read before beginInsertRows: a _com_error thrown here then leaves no row insertion half
    // done.
    std::vector<Entry> entries = ReadEntries(node, have, want);
    if (entries.empty())
        return;
    const QModelIndex parentIndex = IndexOf(node);
    // Qt wants the inclusive last row: with 100 present and 50 new, rows 100 to 149. An empty read
    // has returned already, as it would give a last row before the first.
    beginInsertRows(parentIndex, static_cast<int>(have), static_cast<int>(have + entries.size() - 1));
    for (Entry& e : entries) {
        auto kid = MakeNode(std::move(e), node);
        kid->row = static_cast<int>(node->kids.size());
        node->kids.push_back(std::move(kid));
    }
    endInsertRows();
}

// Restores the row numbers after kids changes. It must run before endInsertRows, endRemoveRows or
// endMoveRows, when views start asking for indexes again.
void CAssetTreeModel::Renumber(Node* node, size_t from)
{
    for (size_t i = from; i < node->kids.size(); ++i)
        node->kids[i]->row = static_cast<int>(i);
}

// Turns the fetched rows into entries by single removals, moves and insertions instead of a reset,
// so that the view keeps the selection and open state of the rows that stay. It matches by key and
// so relies on siblings having different keys. Rows A, B, C against C, A, D: B is removed, C moves
// above A, A is matched and D is inserted.
void CAssetTreeModel::Replace(Node* node, std::vector<Entry> entries)
{
    const QModelIndex parentIndex = IndexOf(node);
    // 1. Rows whose asset is gone (or beyond what is read now).
    QSet<QString> keep;
    for (const Entry& e : entries)
        keep.insert(e.key);
    for (int i = static_cast<int>(node->kids.size()) - 1; i >= 0; --i) {
        if (keep.contains(node->kids[i]->key))
            continue;
        beginRemoveRows(parentIndex, i, i);
        node->kids.erase(node->kids.begin() + i);
        Renumber(node, i);
        endRemoveRows();
    }
    // 2. Walk the new order: update, move or insert.
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry& e = entries[i];
        if (i < node->kids.size() && node->kids[i]->key == e.key) {
            Node* kid = node->kids[i].get();
            const bool renamed = kid->name != e.name;
            kid->name = e.name;
            kid->asset = e.asset;
            // A group's builds live in members, so a group that was open must be rebuilt from the
            // new list. Other kids keep their fetched children as they are.
            if (kid->kind == assetkind::BuildGroup) {
                kid->members = std::move(e.members);
                if (kid->sourcesRead) {
                    kid->sourcesRead = false;
                    RefreshChildren(IndexOf(kid));
                }
            }
            if (renamed)
                emit dataChanged(IndexOf(kid), IndexOf(kid));
            continue;
        }
        size_t j = i + 1;
        while (j < node->kids.size() && node->kids[j]->key != e.key)
            ++j;
        if (j < node->kids.size()) {
            beginMoveRows(parentIndex, static_cast<int>(j), static_cast<int>(j), parentIndex,
                          static_cast<int>(i));
            auto moved = std::move(node->kids[j]);
            node->kids.erase(node->kids.begin() + j);
            node->kids.insert(node->kids.begin() + i, std::move(moved));
            Renumber(node, i);
            endMoveRows();
            // At i = 0 the unsigned value wraps round and the loop's ++i brings it back to 0.
            --i;   // compare the moved row again (updates its name)
            continue;
        }
        beginInsertRows(parentIndex, static_cast<int>(i), static_cast<int>(i));
        node->kids.insert(node->kids.begin() + i, MakeNode(std::move(e), node));
        Renumber(node, i);
        endInsertRows();
    }
}

// Reads a node again and matches its rows to the result. A node whose children hasChildren has
// only counted is marked as read, so it passes the check below and gets its first rows here. A
// _com_error goes on to the caller, unlike in fetchMore.
void CAssetTreeModel::RefreshChildren(const QModelIndex& parent)
{
    Node* node = NodeOf(parent);
    if (node == m_root.get() || !m_project)
        return;
    const long had = static_cast<long>(node->kids.size());
    if (!node->sourcesRead && had == 0)
        return;   // never opened: it reads fresh when it opens
    node->sourcesRead = false;
    ReadSources(node);
    const long count = std::min(node->total, std::max(had, kBatch));
    Replace(node, ReadEntries(node, 0, count));
}

// Gathers the read nodes that can hold children of this kind. In a grouped list the builds folder
// has a source of groups, not builds, hence its own test for Build.
void CAssetTreeModel::CollectParentsOf(short kind, Node* node, std::vector<Node*>& out) const
{
    if (node->sourcesRead && node != m_root.get() &&
        (node->HasSourceOf(kind) || (kind == assetkind::Build && node->kind == assetkind::BuildsFolder)))
        out.push_back(node);
    for (const auto& kid : node->kids)
        CollectParentsOf(kind, kid.get(), out);
}

void CAssetTreeModel::RefreshKind(short kind)
{
    if (kind == assetkind::BuildGroup)
        kind = assetkind::Build;
    std::vector<Node*> parents;
    CollectParentsOf(kind, m_root.get(), parents);
    // The builds folder refreshes its groups itself.
    const bool foldersFirst = std::any_of(parents.begin(), parents.end(), [](Node* n) {
        return n->kind == assetkind::BuildsFolder;
    });
    // Refreshing one target changes rows, so targets are kept as persistent indexes, which follow
    // a moved node and turn invalid when it is removed; a Node pointer could be left dangling.
    std::vector<QPersistentModelIndex> targets;
    for (Node* n : parents)
        if (!(foldersFirst && n->kind == assetkind::BuildGroup))
            targets.emplace_back(IndexOf(n));
    for (const QPersistentModelIndex& index : targets)
        if (index.isValid())
            RefreshChildren(index);
}

// An invalid index stands for the root, following Qt's convention for top-level parents. A valid
// one must come from this model and its node must still exist, since the pointer is used
// unchecked.
CAssetTreeModel::Node* CAssetTreeModel::NodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : m_root.get();
}

QModelIndex CAssetTreeModel::IndexOf(Node* node) const
{
    if (!node || node == m_root.get())
        return {};
    return createIndex(node->row, 0, node);
}

short CAssetTreeModel::KindAt(const QModelIndex& index) const
{
    return index.isValid() ? NodeOf(index)->kind : 0;
}

QString CAssetTreeModel::KeyAt(const QModelIndex& index) const
{
    return index.isValid() ? NodeOf(index)->key : QString();
}

QString CAssetTreeModel::NameAt(const QModelIndex& index) const
{
    return index.isValid() ? NodeOf(index)->name : QString();
}

vex::IVexAssetPtr CAssetTreeModel::AssetAt(const QModelIndex& index) const
{
    return index.isValid() ? NodeOf(index)->asset : nullptr;
}

// Looks for a direct child, fetching batch after batch until the key turns up or nothing is left,
// so a search for a missing key loads all the children it can.
QModelIndex CAssetTreeModel::ChildByKey(const QModelIndex& parent, const QString& key)
{
    Node* node = NodeOf(parent);
    for (size_t i = 0;; ++i) {
        if (i == node->kids.size()) {
            if (!canFetchMore(parent))
                return {};
            fetchMore(parent);
            // fetchMore swallows datastore errors and may add no row; without this check kids[i]
            // would be read past the end.
            if (i == node->kids.size())
                return {};
        }
        if (node->kids[i]->key == key)
            return index(static_cast<int>(i), 0, parent);
    }
}

long CAssetTreeModel::FetchedChildren(const QModelIndex& parent) const
{
    return static_cast<long>(NodeOf(parent)->kids.size());
}

// Takes the row out of the tree only; the datastore is not touched. The node is destroyed, so
// plain indexes to it or its descendants must not be used afterwards.
void CAssetTreeModel::RemoveNode(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    Node* node = NodeOf(index);
    Node* parent = node->parent;
    const int row = node->row;
    beginRemoveRows(index.parent(), row, row);
    parent->kids.erase(parent->kids.begin() + row);
    Renumber(parent, row);
    // Keeps total in step with kids: left at 3 after one of 3 fetched rows goes, canFetchMore
    // would report one more to fetch.
    parent->total = std::max<long>(0, parent->total - 1);
    endRemoveRows();
}

QModelIndex CAssetTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node* node = NodeOf(parent);
    if (row < 0 || column != 0 || row >= static_cast<int>(node->kids.size()))
        return {};
    return createIndex(row, 0, node->kids[row].get());
}

QModelIndex CAssetTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    return IndexOf(NodeOf(child)->parent);
}

int CAssetTreeModel::rowCount(const QModelIndex& parent) const
{
    return static_cast<int>(NodeOf(parent)->kids.size());
}

int CAssetTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool CAssetTreeModel::hasChildren(const QModelIndex& parent) const
{
    const Node* node = NodeOf(parent);
    if (node == m_root.get())
        return !node->kids.empty();
    if (node->sourcesRead)
        return node->total > 0;
    switch (node->kind) {
    case assetkind::Build: case assetkind::LogFolder: case assetkind::Log:
        // An expand arrow promises children: count them (the view asks only
        // for the rows it shows) rather than guess from the kind.
        try {
            ReadSources(const_cast<Node*>(node));
        } catch (const _com_error&) {
            return false;
        }
        return node->total > 0;
    // Unread folders answer yes without a datastore call; one that turns out empty answers no once
    // it is read.
    default: return IsFolder(node->kind);
    }
}

bool CAssetTreeModel::canFetchMore(const QModelIndex& parent) const
{
    const Node* node = NodeOf(parent);
    if (node == m_root.get() || !m_project)
        return false;
    if (!node->sourcesRead)
        return hasChildren(parent);
    return static_cast<long>(node->kids.size()) < node->total;
}

void CAssetTreeModel::fetchMore(const QModelIndex& parent)
{
    Node* node = NodeOf(parent);
    try {
        FetchUpTo(node, static_cast<long>(node->kids.size()) + kBatch);
    } catch (const _com_error&) {
        // A node that cannot be read shows what it has; Refresh tries again.
        node->sourcesRead = true;
        // With total equal to the fetched rows canFetchMore answers false, which stops the view
        // from asking for the failing node over and over.
        node->total = static_cast<long>(node->kids.size());
    }
}

QVariant CAssetTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Node* node = NodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return node->name;
    case Qt::DecorationRole:
        return AssetIcon(AssetIconOf(node->kind));
    case KindRole:
        return node->kind;
    case KeyRole:
        return node->key;
    }
    return {};
}

// Renames the asset in the datastore first and the row after it. An empty or unchanged name ends
// the edit without a message; a refused one is reported through renameFailed.
bool CAssetTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    Node* node = NodeOf(index);
    const QString name = value.toString().trimmed();
    if (!node->asset || name.isEmpty() || name == node->name)
        return false;
    if (!IsValidAssetName(name)) {
        emit renameFailed(index, tr("A name may not contain any of these characters: %1").arg(RefusedNameCharacters()));
        return false;
    }
    try {
        node->asset->Rename(name);
        // Taken from the asset rather than from name, so the row shows what the datastore reports.
        // If Rename throws, the old name is still in place.
        node->name = node->asset->Name();
    } catch (const _com_error& e) {
        emit renameFailed(index, ErrorText(e));
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags CAssetTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Top folders and build groups have no asset and so cannot be edited; setData refuses them
    // too.
    if (NodeOf(index)->asset)
        f |= Qt::ItemIsEditable;
    return f;
}
