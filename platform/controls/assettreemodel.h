#pragma once
// The assets of one project as a tree of folders and assets (builds, log
// folders, logs, report outputs; test plans, iterations; computers, computer
// lists, suites), read lazily: a node's children are read when it opens, a
// batch at a time.
#include "platform/controls/assetkinds.h"
#include "platform/vex/vexserver.h"

#include <QAbstractItemModel>

#include <functional>
#include <memory>
#include <vector>

class CAssetTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    static constexpr long kBatch = 500;
    enum Roles { KindRole = Qt::UserRole + 1, KeyRole };
    enum class ListMode : short { Sequential = 0, ByState = 1, ByIteration = 2 };

    explicit CAssetTreeModel(QObject* parent = nullptr);
    ~CAssetTreeModel() override;

    void SetProject(vex::IVexProjectPtr project);
    const vex::IVexProjectPtr& Project() const { return m_project; }
    void SetMask(std::uint32_t mask) { m_mask = mask; }
    std::uint32_t Mask() const { return m_mask; }
    void SetListMode(ListMode mode);
    ListMode Mode() const { return m_mode; }
    // Rebuilds the tree from the project (top folders only; the rest is read
    // when opened).
    void Fill();
    // Re-reads the children of every opened node whose children are of kind.
    void RefreshKind(short kind);
    // Re-reads the children of one node.
    void RefreshChildren(const QModelIndex& parent);

    short KindAt(const QModelIndex& index) const;
    QString KeyAt(const QModelIndex& index) const;
    QString NameAt(const QModelIndex& index) const;
    vex::IVexAssetPtr AssetAt(const QModelIndex& index) const;
    // The row of the child with this key below parent (reads on); invalid when none.
    QModelIndex ChildByKey(const QModelIndex& parent, const QString& key);
    long FetchedChildren(const QModelIndex& parent) const;
    // Removes a node after its asset was deleted.
    void RemoveNode(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // A rename in place failed; the node keeps its name.
    void renameFailed(const QModelIndex& index, const QString& message);

private:
    struct Node;
    struct Entry;
    Node* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(Node* node) const;
    void ReadSources(Node* node) const;
    static std::unique_ptr<Node> MakeNode(Entry&& entry, Node* parent);
    void FetchUpTo(Node* node, long count);
    // Entries from..to-1 of the node's sources, in order.
    std::vector<Entry> ReadEntries(Node* node, long from, long to) const;
    void Replace(Node* node, std::vector<Entry> entries);
    void Renumber(Node* node, size_t from);
    void CollectParentsOf(short kind, Node* node, std::vector<Node*>& out) const;

    vex::IVexProjectPtr m_project;
    std::uint32_t m_mask = 0;
    ListMode m_mode = ListMode::Sequential;
    std::unique_ptr<Node> m_root;
};
