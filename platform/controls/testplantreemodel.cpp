/*
 * Serves a Qt view with a lazily loaded tree of datastore assets, held as nodes under a hidden
 * root that stands for the invalid index. Reload puts one node for the root asset below it, and
 * deeper levels arrive when the view calls canFetchMore and fetchMore on a node it opens. Each
 * index carries a raw pointer to its node, so changes to the tree's shape go through Qt's begin
 * and end calls. Searches by key see only the nodes loaded so far.
 */
#include "platform/controls/testplantreemodel.h"

#include "platform/vex/comerror.h"
#include "platform/vex/vextypes.h"

#include <QColor>
#include <QIcon>

struct CTestPlanTreeModel::Node
{
    // Type and key are what fetchMore passes to the project to ask for the level below.
    QString type;
    QString key;
    QString name;
    QString state;
    // The datastore's hint, used only until fetched is set; after that the children list itself
    // decides.
    bool hasChildren = false;
    bool fetched = false;
    Node* parent = nullptr;
    // Position in the parent's children. IndexOf builds indexes from it, so it must match the real
    // position after each insert or removal.
    int row = 0;
    // Held by pointer so that a node keeps its address when the vector grows or shifts; indexes
    // point straight at it.
    std::vector<std::unique_ptr<Node>> children;
};

CTestPlanTreeModel::CTestPlanTreeModel(QObject* parent) : QAbstractItemModel(parent), m_root(std::make_unique<Node>())
{
    // The hidden root counts as loaded, so hasChildren judges it by its list and an empty model
    // shows no rows.
    m_root->fetched = true;
}

// Defaulted here because destroying a unique_ptr to Node needs the complete type, which only this
// file defines.
CTestPlanTreeModel::~CTestPlanTreeModel() = default;

// The child types to ask the project for. Folders list their own type as well, which lets them
// nest; a type not named here yields an empty list.
QStringList CTestPlanTreeModel::ChildTypesOf(const QString& type)
{
    if (type == QLatin1String(vex::type::TestPlan))
        return {QString::fromLatin1(vex::type::CaseFolder)};
    if (type == QLatin1String(vex::type::CaseFolder))
        return {QString::fromLatin1(vex::type::CaseFolder), QString::fromLatin1(vex::type::Case)};
    if (type == QLatin1String(vex::type::Case))
        return {QString::fromLatin1(vex::type::ConfiguredCase)};
    if (type == QLatin1String(vex::type::SuiteFolder))
        return {QString::fromLatin1(vex::type::SuiteFolder), QString::fromLatin1(vex::type::Suite)};
    return {};
}

void CTestPlanTreeModel::SetRoot(const vex::IVexAssetPtr& root)
{
    m_rootAsset = root;
    Reload();
}

// Drops the loaded nodes and starts again from the root asset, or leaves the tree empty when there
// is none. The cut marks stay, since they are kept by key.
void CTestPlanTreeModel::Reload()
{
    beginResetModel();
    m_root->children.clear();
    if (m_rootAsset) {
        auto n = std::make_unique<Node>();
        n->type = m_rootAsset->Type();
        n->key = m_rootAsset->Key();
        n->name = m_rootAsset->Name();
        n->hasChildren = true;   // told when it opens
        n->parent = m_root.get();
        m_root->children.push_back(std::move(n));
    }
    endResetModel();
}

void CTestPlanTreeModel::SetShowStates(bool show)
{
    if (m_showStates == show)
        return;
    // A reset makes views read every text again. The nodes stay loaded, so reopening a branch
    // needs no new query.
    beginResetModel();
    m_showStates = show;
    endResetModel();
}

CTestPlanTreeModel::Node* CTestPlanTreeModel::NodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : m_root.get();
}

QModelIndex CTestPlanTreeModel::IndexOf(const Node* node) const
{
    if (!node || node == m_root.get())
        return {};
    return createIndex(node->row, 0, const_cast<Node*>(node));
}

QString CTestPlanTreeModel::TypeAt(const QModelIndex& index) const { return index.isValid() ? NodeOf(index)->type : QString(); }
QString CTestPlanTreeModel::KeyAt(const QModelIndex& index) const { return index.isValid() ? NodeOf(index)->key : QString(); }
QString CTestPlanTreeModel::NameAt(const QModelIndex& index) const { return index.isValid() ? NodeOf(index)->name : QString(); }
bool CTestPlanTreeModel::IsFetched(const QModelIndex& index) const { return NodeOf(index)->fetched; }

// Depth-first search with an explicit stack. The last child is looked at first, so if a key occurs
// twice, the later sibling's branch wins.
CTestPlanTreeModel::Node* CTestPlanTreeModel::FindNode(Node* from, const QString& key) const
{
    std::vector<Node*> stack{from};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n != m_root.get() && n->key == key)
            return n;
        for (auto& c : n->children)
            stack.push_back(c.get());
    }
    return nullptr;
}

QModelIndex CTestPlanTreeModel::IndexOfKey(const QString& key) const
{
    if (key.isEmpty())
        return {};
    return IndexOf(FindNode(m_root.get(), key));
}

void CTestPlanTreeModel::RemoveNode(const QModelIndex& index)
{
    Node* n = NodeOf(index);
    if (!index.isValid() || !n->parent)
        return;
    Node* p = n->parent;
    // Copied because erase destroys the node, and the row is still needed for the renumbering.
    const int row = n->row;
    beginRemoveRows(IndexOf(p), row, row);
    p->children.erase(p->children.begin() + row);
    // Closes the gap in the row numbers: after removing row 1 of 4, the former rows 2 and 3 become
    // 1 and 2.
    for (size_t i = size_t(row); i < p->children.size(); ++i)
        p->children[i]->row = int(i);
    endRemoveRows();
}

// Updates only the loaded node, not the datastore. The state is replaced even by an empty one,
// while an empty name keeps the old name.
void CTestPlanTreeModel::SetNodeText(const QString& key, const QString& state, const QString& name)
{
    if (Node* n = FindNode(m_root.get(), key)) {
        n->state = state;
        if (!name.isEmpty())
            n->name = name;
        const QModelIndex i = IndexOf(n);
        emit dataChanged(i, i);
    }
}

// The key is remembered even when its node isn't loaded, so the node turns grey once it appears.
void CTestPlanTreeModel::SetCut(const QString& key, bool cut)
{
    if (cut)
        m_cut.insert(key);
    else
        m_cut.remove(key);
    if (Node* n = FindNode(m_root.get(), key)) {
        const QModelIndex i = IndexOf(n);
        emit dataChanged(i, i);
    }
}

QModelIndex CTestPlanTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    Node* p = NodeOf(parent);
    if (column != 0 || row < 0 || size_t(row) >= p->children.size())
        return {};
    return createIndex(row, 0, p->children[size_t(row)].get());
}

QModelIndex CTestPlanTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    // A top-level node's parent is the hidden root, which IndexOf turns into the invalid index.
    return IndexOf(NodeOf(child)->parent);
}

int CTestPlanTreeModel::rowCount(const QModelIndex& parent) const { return int(NodeOf(parent)->children.size()); }
int CTestPlanTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool CTestPlanTreeModel::hasChildren(const QModelIndex& parent) const
{
    const Node* n = NodeOf(parent);
    return n->fetched ? !n->children.empty() : n->hasChildren;
}

bool CTestPlanTreeModel::canFetchMore(const QModelIndex& parent) const
{
    const Node* n = NodeOf(parent);
    return parent.isValid() && !n->fetched && m_project;
}

void CTestPlanTreeModel::fetchMore(const QModelIndex& parent)
{
    Node* n = NodeOf(parent);
    if (!parent.isValid() || n->fetched || !m_project)
        return;
    // Set before the query, so a failed or empty answer also counts as loaded and the view doesn't
    // ask again and again. The dataChanged signals below let it see that hasChildren may have
    // become false.
    n->fetched = true;
    QList<vex::TreeEntry> entries;
    try {
        entries = m_project->TreeChildren(n->key, ChildTypesOf(n->type));
    } catch (const _com_error&) {
        // A node deleted meanwhile shows nothing below it until a refresh.
        emit dataChanged(parent, parent);
        return;
    }
    if (entries.isEmpty()) {
        emit dataChanged(parent, parent);
        return;
    }
    // Rows are announced before they exist: three entries give 0 to 2. The list is empty until
    // now, because a node is fetched only once.
    beginInsertRows(parent, 0, int(entries.size()) - 1);
    n->children.reserve(size_t(entries.size()));
    for (const vex::TreeEntry& e : entries) {
        auto c = std::make_unique<Node>();
        c->type = e.type;
        c->key = e.key;
        c->name = e.name;
        c->hasChildren = e.hasChildren;
        c->parent = n;
        // The size before the push is the new child's row, so the first gets 0.
        c->row = int(n->children.size());
        n->children.push_back(std::move(c));
    }
    endInsertRows();
}

QIcon CTestPlanTreeModel::IconOf(const QString& type)
{
    const char* file = "text-x-generic";
    if (type == QLatin1String(vex::type::TestPlan))
        file = "x-office-presentation";
    else if (type == QLatin1String(vex::type::CaseFolder) || type == QLatin1String(vex::type::SuiteFolder))
        file = "folder";
    else if (type == QLatin1String(vex::type::Case))
        file = "x-office-document";
    else if (type == QLatin1String(vex::type::ConfiguredCase))
        file = "preferences-system";
    else if (type == QLatin1String(vex::type::Suite))
        file = "x-office-calendar";
    return QIcon(QStringLiteral(":/icons/16x16/%1.png").arg(QLatin1String(file)));
}

QVariant CTestPlanTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Node* n = NodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
        // A node "Login" in state "Ready" reads "Login [Ready]". The edit role gives the bare
        // name, so the state can't end up in a rename.
        return m_showStates && !n->state.isEmpty() ? QStringLiteral("%1 [%2]").arg(n->name, n->state) : n->name;
    case Qt::EditRole:
        return n->name;
    case Qt::DecorationRole:
        return IconOf(n->type);
    case Qt::ForegroundRole:
        if (m_cut.contains(n->key))
            return QColor(Qt::gray);
        return {};
    case TypeRole:
        return n->type;
    case KeyRole:
        return n->key;
    case StateRole:
        return n->state;
    case CutRole:
        return m_cut.contains(n->key);
    default:
        return {};
    }
}

// Renames in the datastore first and changes the node only when that succeeds. A refusal leaves
// the old name and is reported through renameFailed; an unchanged name returns false without a
// call.
bool CTestPlanTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_project)
        return false;
    Node* n = NodeOf(index);
    const QString name = value.toString();
    if (name == n->name)
        return false;
    try {
        m_project->AssetByKey(n->key)->Rename(name);
    } catch (const _com_error& e) {
        emit renameFailed(e.Description());
        return false;
    }
    n->name = name;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags CTestPlanTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Configured test cases take their test case's name.
    if (NodeOf(index)->type != QLatin1String(vex::type::ConfiguredCase))
        f |= Qt::ItemIsEditable;
    return f;
}
