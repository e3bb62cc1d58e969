#pragma once
// The computer list editor: the list's name and description and, from the
// project's computers, the ones it holds. It works on a stored list or on a
// new one, which OK creates; a refusal of the datastore keeps the dialog
// open with what was chosen.
#include "platform/vex/vexserver.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

class CComputerListEditDlg : public QDialog
{
    Q_OBJECT
public:
    CComputerListEditDlg(const QString& caption, vex::IVexAssetPtr list, const vex::IVexProjectPtr& project,
                         QWidget* parent = nullptr);

    QLineEdit* NameEdit() const { return m_name; }
    QPlainTextEdit* DescriptionEdit() const { return m_description; }
    // One checkable row per computer of the project, by name.
    QListWidget* Members() const { return m_members; }
    QLabel* ErrorLabel() const { return m_error; }

    void accept() override;

    // The link role under which a list holds its computers.
    static const QString kComputers;

private:
    vex::IVexAssetPtr m_list;
    QList<vex::IVexAssetPtr> m_computers; // the rows, in order
    QLineEdit* m_name;
    QPlainTextEdit* m_description;
    QListWidget* m_members;
    QLabel* m_error;
};
