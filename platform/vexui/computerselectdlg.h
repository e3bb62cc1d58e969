#pragma once
// The selector of computers and computer lists ("Select Computers"): the
// project's computers and its computer lists in two branches, each entry
// with a check box; the entries named in the preselection start checked.
#include "platform/vex/vexserver.h"

#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;

class CComputerSelectDlg : public QDialog
{
    Q_OBJECT
public:
    CComputerSelectDlg(const QString& caption, const vex::IVexProjectPtr& project, const QStringList& computers,
                       const QStringList& computerLists, QWidget* parent = nullptr);

    QTreeWidget* Tree() const { return m_tree; }
    QTreeWidgetItem* ComputersBranch() const;
    QTreeWidgetItem* ListsBranch() const;

    // The checked entries of each branch, in the order shown.
    QList<vex::IVexAssetPtr> CheckedComputers() const;
    QList<vex::IVexAssetPtr> CheckedComputerLists() const;

private:
    QList<vex::IVexAssetPtr> Checked(int branch) const;

    QTreeWidget* m_tree;
    QList<vex::IVexAssetPtr> m_assets[2];
};
