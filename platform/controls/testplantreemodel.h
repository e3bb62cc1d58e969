#pragma once
// One test plan of a project as a tree: the plan, its test case folders and
// sub-folders, test cases and configured test cases, read lazily. A node's
// children are read in one query per child type when it is first opened, so
// opening a plan of any size reads its top folders only.
#include "platform/vex/vexserver.h"

#include <QAbstractItemModel>
#include <QSet>

#include <memory>
#include <vector>

class CTestPlanTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Roles { TypeRole = Qt::UserRole + 1, KeyRole, StateRole, CutRole };

    explicit CTestPlanTreeModel(QObject* parent = nullptr);
    ~CTestPlanTreeModel() override;

    void SetProject(vex::IVexProjectPtr project) { m_project = std::move(project); }
    const vex::IVexProjectPtr& Project() const { return m_project; }
    // Shows the asset (a test plan) as the one top node; its children are
    // read when it opens. A null asset empties the tree.
    void SetRoot(const vex::IVexAssetPtr& root);
    // Forgets every node read and reads the root again.
    void Reload();
    void SetShowStates(bool show);

    // The child types a node of this type lists, in order.
    static QStringList ChildTypesOf(const QString& type);

    QString TypeAt(const QModelIndex& index) const;
    QString KeyAt(const QModelIndex& index) const;
    QString NameAt(const QModelIndex& index) const;
    // The node of a key among the nodes read so far; invalid when none.
    QModelIndex IndexOfKey(const QString& key) const;
    // Removes a node after its asset was deleted or moved away.
    void RemoveNode(const QModelIndex& index);
    void SetNodeText(const QString& key, const QString& state, const QString& name);
    void SetCut(const QString& key, bool cut);
    bool IsFetched(const QModelIndex& index) const;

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

    static QIcon IconOf(const QString& type);

signals:
    // A rename in place was refused; the node keeps its name.
    void renameFailed(const QString& message);

private:
    struct Node;
    Node* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const Node* node) const;
    Node* FindNode(Node* from, const QString& key) const;

    vex::IVexProjectPtr m_project;
    vex::IVexAssetPtr m_rootAsset;
    std::unique_ptr<Node> m_root;   // invisible; its one child is the plan
    QSet<QString> m_cut;
    bool m_showStates = false;
};
