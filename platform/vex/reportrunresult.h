#pragma once

#include <QString>

#include <vector>

// The counts of one report run as a tree: the top-level collection holds one
// node collection per series; each node is one category of that series (its
// 0-based index among the definition's category values), with the stacked
// series below it as children and the test cases (or test inputs) it counted
// as leaves.
struct VexReportLeaf {
    QString name;
    QString key;
};

struct VexReportNode {
    QString name;
    qint32 value = 0;
    qint32 index = 0;
    QString key;
    QString ownerKey;
    QString assetType;
    std::vector<VexReportLeaf> leaves;
    std::vector<VexReportNode> children;
};

using VexReportNodeCollection = std::vector<VexReportNode>;

struct VexReportResult {
    QString header;
    QString axisText;
    std::vector<VexReportNodeCollection> series;
};
