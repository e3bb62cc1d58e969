#pragma once
// The editor of a configuration (name, description and its value of each
// configuration attribute) or of a configuration attribute (name,
// description and the values it offers, one a line), stored or new: OK on a
// new one creates it under the typed name. Without the right to change
// assets of its type the editor only shows; the right is asked again before
// anything is stored, and a refusal of the datastore keeps the dialog open
// with what was typed.
#include "platform/vex/vexserver.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class CConfigurationEditDlg : public QDialog
{
    Q_OBJECT
public:
    CConfigurationEditDlg(const QString& caption, vex::IVexAssetPtr asset, const vex::IVexProjectPtr& project,
                          QWidget* parent = nullptr);

    bool IsAttribute() const { return m_attribute; }
    bool IsEditable() const { return m_editable; }
    QLineEdit* NameEdit() const { return m_name; }
    QPlainTextEdit* DescriptionEdit() const { return m_description; }
    // An attribute's values, one a line (null for a configuration).
    QPlainTextEdit* ValuesEdit() const { return m_values; }
    // A configuration's value of each attribute, in the attributes' order
    // (empty for an attribute).
    const QList<QComboBox*>& ValueCombos() const { return m_combos; }
    QLabel* ErrorLabel() const { return m_error; }

    void accept() override;

private:
    vex::IVexAssetPtr m_asset;
    vex::IVexProjectPtr m_project;
    bool m_attribute = false;
    bool m_editable = false;
    QLineEdit* m_name;
    QPlainTextEdit* m_description;
    QPlainTextEdit* m_values = nullptr;
    QStringList m_attributeNames;
    QList<QComboBox*> m_combos;
    QLabel* m_error;
};
