#pragma once
// The datastore's report run of a tree-style test-planning report: the
// test plans with their folders, test cases and configured test cases, or
// the test-input sources with their folders and test inputs, each node with
// one count per measure of the definition. What each test case counts (its
// implementation, suspicion, results, links) is read for the whole project
// in a few set-based statements, never one per node; the tree adds the
// test cases up, so a parent's count holds its children's. docs/test-planning-reports.md says
// what each measure counts in the tree.
#include "platform/vex/reportrunproperties.h"
#include "platform/vex/reportrunresult.h"
#include "platform/vex/vexdb.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vex {

// One node of the tree: its asset (or, for a folder of test inputs, the
// folder's path) and where it sits.
struct VexTreeNode {
    QString name;
    QString key;
    // Test-input tree: the key of the node's source. Test-plan tree: the key
    // of the node's test plan.
    QString ownerKey;
    // "TestPlan", "CaseF", "Case", "CCase", "TestInputSource",
    // "TestInputFolder" or "TestInput".
    QString assetType;
    // A 16 x 16 bitmap for test-input sources and test inputs: the source's
    // "IconFile"; empty for the built-in icon.
    QString iconFile;
    // Place among the top-level nodes; -1 for a test-input source that is
    // not connected (its test-input type is unknown).
    qint32 index = 0;
    qint32 parent = -1;
    std::vector<qint32> children;
};

// A test case or configured test case of the project, as the case table
// lists it.
struct VexTreeCase {
    QString key;
    QString parentKey;
    QString name;
    bool configured = false;
};

// A test input whose change makes a test case suspect.
struct VexTreeCausingInput {
    QString name;
    QString key;
    QString sourceKey;
    qint32 kind = 0;
};

class CVexTreeResult {
public:
    bool InputTree() const { return m_inputTree; }
    // The measures in the definition's order: their codes, and per measure
    // the count of every node.
    int MeasureCount() const { return static_cast<int>(m_codes.size()); }
    qint32 MeasureCode(int measure) const { return m_codes[static_cast<size_t>(measure)]; }
    const std::vector<VexTreeNode>& Nodes() const { return m_nodes; }
    qint32 Value(int measure, int node) const;
    // The node with that key and owner key; -1 for none.
    int NodeOf(const QString& key, const QString& ownerKey) const;
    // The children of the node with that key and owner key, in order; the
    // top-level nodes for an empty key and owner key.
    std::vector<int> ChildrenOf(const QString& key, const QString& ownerKey) const;
    // The test cases and configured test cases behind one count, each once,
    // in tree order; measures of test inputs list none.
    std::vector<VexReportLeaf> Leaves(int measure, int node) const;
    // Every test case and configured test case the run counted.
    const std::vector<VexTreeCase>& Cases() const { return m_cases; }
    // Test-plan tree: the test inputs that cause the suspicion of the test
    // case or configured test case with that key.
    std::vector<VexTreeCausingInput> CausingInputs(const QString& caseKey) const
    {
        return m_causing.value(caseKey);
    }
    QString SourceIconFile(const QString& sourceKey) const { return m_sourceIcons.value(sourceKey); }

private:
    friend class TreeRunner;
    struct Member {
        qint32 unit = 0;      // index into m_cases
        quint32 measures = 0; // bit m: counted by measure m
    };
    static QString LookupKey(const QString& key, const QString& ownerKey) { return ownerKey + QChar(0) + key; }

    bool m_inputTree = false;
    std::vector<qint32> m_codes;
    std::vector<VexTreeNode> m_nodes;
    std::vector<std::vector<qint32>> m_values; // [measure][node]
    std::vector<std::vector<Member>> m_members; // [node]: what the node counts itself
    std::vector<qint32> m_top;
    QHash<QString, qint32> m_byKey;
    std::vector<VexTreeCase> m_cases;
    QHash<QString, std::vector<VexTreeCausingInput>> m_causing;
    QHash<QString, QString> m_sourceIcons;
};

using CVexTreeResultPtr = std::shared_ptr<const CVexTreeResult>;

class CVexReportTree {
public:
    explicit CVexReportTree(VexDb& db) : m_db(db) {}
    // kind 1 (measures of "StackValues" when "Stack" is 12) or 2 and 3
    // (measures of "ShowValues"); "DistributeOver" 8 gives the test-input
    // tree, any other the test-plan tree. logKeys are the logs whose results
    // count. progress gets 0..100.
    CVexTreeResultPtr Run(int kind, const CReportRunProperties& props, const std::optional<QStringList>& logKeys,
                          const std::function<void(int)>& progress = {});

private:
    VexDb& m_db;
};

} // namespace vex
