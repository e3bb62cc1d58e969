#pragma once
// The events of one log as a tree, read from the datastore lazily: a node's
// children are read when it opens, a batch at a time (canFetchMore/fetchMore),
// and hasChildren asks the event's child count without reading the children.
#include "platform/vex/vexserver.h"

#include <QAbstractItemModel>

#include <functional>
#include <memory>
#include <vector>

class CLogEventModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    // Rows added per fetch. A tree view lays out (and asks whether each has
    // children) every row it was given, and opening a log or a node gives it
    // two fetches: those read kBatch rows each, a couple of screens, so that
    // opening reads little of a large log. Each later fetch of the same node
    // (the user scrolls on through it) reads twice the one before, up to
    // kMaxBatch, so that its far rows are a few fetches away.
    static constexpr long kBatch = 32;
    static constexpr long kMaxBatch = 512;

    // Column keys of SetColumn.
    enum Key {
        EventTypeKey = 0, DateTimeKey = 1, ResultKey = 2, FailureReasonKey = 3, ComputerNameKey = 4,
        ScriptNameKey = 5, ScriptLineKey = 6, DefectKey = 7, EventIdKey = 10
    };

    explicit CLogEventModel(QObject* parent = nullptr);
    ~CLogEventModel() override;

    void SetLog(vex::IVexLogPtr log);
    const vex::IVexLogPtr& Log() const { return m_log; }
    // Column c shows the value of key; answers the column's index.
    int SetColumnKey(int column, int key);
    int ColumnKey(int column) const;
    // Names of the defects linked to an event, for the defect column.
    void SetDefectLookup(std::function<QString(const vex::IVexLogEventPtr&)> lookup);

    vex::IVexLogEventPtr EventAt(const QModelIndex& index) const;
    // The index of an event, reading the rows on its path as needed; invalid
    // when the event is not in this log.
    QModelIndex IndexOfEvent(const vex::IVexLogEventPtr& event);
    // Re-reads one node's event (after a defect was linked, say).
    void RefreshEvent(const QModelIndex& index);
    // Reads every child of index that is not read yet.
    void FetchAll(const QModelIndex& index);
    // Children read so far below parent.
    long FetchedChildren(const QModelIndex& parent) const;
    static QString ResultText(int result);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Node;
    Node* NodeOf(const QModelIndex& index) const;
    void FetchUpTo(Node* node, const QModelIndex& parentIndex, long count);
    QString Cell(const vex::IVexLogEventPtr& event, int key) const;

    vex::IVexLogPtr m_log;
    std::unique_ptr<Node> m_root;
    std::vector<int> m_keys;   // column -> key
    std::function<QString(const vex::IVexLogEventPtr&)> m_defectLookup;
};

Q_DECLARE_METATYPE(vex::IVexLogEventPtr)
