#pragma once
// The asset manager of one project-level asset type (builds, log event
// property types, log filters ...): the list of the type's assets with New,
// Rename, Delete and Properties. Each button is offered only with the user's
// right on the type, asked afresh; a refused change is shown in the dialog.
#include "platform/vex/vexserver.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class CAssetManagerDlg : public QDialog
{
    Q_OBJECT
public:
    CAssetManagerDlg(const QString& caption, vex::IVexProjectPtr project, QString typeName,
                     QWidget* parent = nullptr);

    QListWidget* List() const { return m_list; }
    QPushButton* NewButton() const { return m_new; }
    QPushButton* RenameButton() const { return m_rename; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* PropertiesButton() const { return m_properties; }
    QLabel* ErrorLabel() const { return m_error; }

    void Reload();
    // Makes the dialog the manager of the saved queries on one asset class
    // ("Script", "Session", "Suite", "Case"): it lists only those, and New
    // and Properties open the query editor.
    void SetQueryClass(const QString& assetClass);

private:
    vex::IVexAssetPtr Current() const;
    bool HasRight(int code) const;
    void UpdateButtons();
    void Report(const _com_error& e);
    void OnNew();
    void OnRename();
    void OnDelete();
    void OnProperties();

    vex::IVexProjectPtr m_project;
    QString m_type;
    QString m_queryClass;
    QList<vex::IVexAssetPtr> m_assets;
    QListWidget* m_list;
    QPushButton* m_new;
    QPushButton* m_rename;
    QPushButton* m_delete;
    QPushButton* m_properties;
    QLabel* m_error;
};
