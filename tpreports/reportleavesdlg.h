#pragma once

#include "platform/vex/reportrunresult.h"

#include <QDialog>

class QListWidget;

// The test cases (or test inputs) behind one point of a report chart.
class CReportLeavesDlg : public QDialog {
    Q_OBJECT
public:
    // All: every leaf of the node. NotInChildren: the leaves that none of
    // the node's child nodes counts (the rest of a stacked bar).
    enum ListKind { All, NotInChildren };

    CReportLeavesDlg(const VexReportNode& node, ListKind kind, const QString& entryType,
                     QWidget* parent = nullptr);

    QStringList Entries() const;
    static std::vector<VexReportLeaf> Leaves(const VexReportNode& node, ListKind kind);

private:
    QListWidget* m_list;
};
