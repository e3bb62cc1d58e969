#pragma once
// The editor of a test-input type (name and description) or a test-input
// source (name, type, data folder and description), stored or new: OK on a
// new one creates it under the typed name. Without the right to change
// assets of its type the editor only shows; the right is asked again before
// anything is stored, and a refusal of the datastore keeps the dialog open
// with what was typed.
#include "platform/vex/vexserver.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class CTestInputEditDlg : public QDialog
{
    Q_OBJECT
public:
    CTestInputEditDlg(const QString& caption, vex::IVexAssetPtr asset, const vex::IVexProjectPtr& project,
                      QWidget* parent = nullptr);

    bool IsSource() const { return m_source; }
    bool IsEditable() const { return m_editable; }
    QLineEdit* NameEdit() const { return m_name; }
    QComboBox* TypeCombo() const { return m_type; }          // null for a type
    QLineEdit* DataPathEdit() const { return m_dataPath; }   // null for a type
    QPlainTextEdit* DescriptionEdit() const { return m_description; }
    QLabel* ErrorLabel() const { return m_error; }

    void accept() override;

private:
    vex::IVexAssetPtr m_asset;
    vex::IVexProjectPtr m_project;
    bool m_source = false;
    bool m_editable = false;
    QLineEdit* m_name;
    QComboBox* m_type = nullptr;
    QLineEdit* m_dataPath = nullptr;
    QPlainTextEdit* m_description;
    QLabel* m_error;
};
