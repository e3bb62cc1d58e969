#pragma once
// The properties of one asset: its name (editable when the user may change
// assets of its type), its type, place and key, its description and its other
// stored values (read only), and the custom properties defined for its type,
// each with an editor by its kind (an asset without a value shows the
// default). OK stores a changed name, description and custom values.
#include "platform/vex/vexserver.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

class CAssetPropertiesDlg : public QDialog
{
    Q_OBJECT
public:
    CAssetPropertiesDlg(const QString& caption, vex::IVexAssetPtr asset, const vex::IVexProjectPtr& project,
                        QWidget* parent = nullptr);

    bool IsEditable() const { return m_editable; }
    QLineEdit* NameEdit() const { return m_name; }
    QPlainTextEdit* DescriptionEdit() const { return m_description; }
    QTableWidget* Values() const { return m_values; }
    QLabel* ErrorLabel() const { return m_error; }
    // The editor of a custom property (QLineEdit or QComboBox); null when
    // the type defines none of that name.
    QWidget* CustomEditor(const QString& name) const;
    // The text a custom property's editor holds.
    static QString EditorText(const QWidget* editor);

    void accept() override;

    static const QString kDescription;

private:
    vex::IVexAssetPtr m_asset;
    vex::IVexProjectPtr m_project;
    bool m_editable = false;
    QLineEdit* m_name;
    QPlainTextEdit* m_description;
    QTableWidget* m_values;
    QLabel* m_error;
    QList<QPair<vex::PropertyDefinition, QWidget*>> m_custom;
};
