#pragma once
// The asset selector's test-case dialog: the test plans with their folders,
// test cases and configured test cases as a tree, several of which may be
// picked at once. OK is enabled while a folder, test case or configured
// test case is selected; test plans themselves are not picked.
#include "platform/vex/vexserver.h"

#include <QDialog>
#include <QStringList>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CTestCaseSelectDlg : public QDialog
{
    Q_OBJECT
public:
    CTestCaseSelectDlg(const QString& caption, const vex::IVexProjectPtr& project, QWidget* parent = nullptr);

    // The keys of what was picked, by kind, in tree order.
    QStringList Picked(const QString& type) const;
    // Selects the node of an asset (tests and callers that preselect).
    bool SelectKey(const QString& key);

    QTreeWidget* Tree() const { return m_tree; }
    QPushButton* OkButton() const { return m_ok; }

private:
    void AddChildren(QTreeWidgetItem* parent, const vex::IVexAssetPtr& asset);
    void UpdateOk();

    QTreeWidget* m_tree;
    QPushButton* m_ok;
};
