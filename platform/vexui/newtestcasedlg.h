#pragma once
// The asset editor's test-case editor on a new test case: the test-case
// folder it goes into (every folder of every test plan, by its path) and its
// name. OK creates it; a refusal of the datastore (a taken or invalid name,
// a missing right) keeps the dialog open with what was typed and says why.
#include "platform/vex/vexserver.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

class CNewTestCaseDlg : public QDialog
{
    Q_OBJECT
public:
    CNewTestCaseDlg(const QString& caption, const vex::IVexProjectPtr& project, QWidget* parent = nullptr);

    vex::IVexAssetPtr Created() const { return m_created; }
    QComboBox* FolderCombo() const { return m_folder; }
    QLineEdit* NameEdit() const { return m_name; }
    QLabel* ErrorLabel() const { return m_error; }

    void accept() override;

private:
    vex::IVexProjectPtr m_project;
    QList<vex::IVexAssetPtr> m_folders;
    vex::IVexAssetPtr m_created;
    QComboBox* m_folder;
    QLineEdit* m_name;
    QLabel* m_error;
};
