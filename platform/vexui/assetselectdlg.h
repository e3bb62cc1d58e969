#pragma once
// The asset selector's dialog: picks a log from the builds tree, or assets of
// one project-level type (log filters, test plans, iterations ...) from a
// list. OK is enabled only while something that may be picked is selected;
// a double click on it picks it.
#include "platform/vex/vexserver.h"

#include <QDialog>

class CAssetBrowser;
class QListWidget;
class QPushButton;

class CAssetSelectDlg : public QDialog
{
    Q_OBJECT
public:
    // typeName "Log" shows the builds tree; any other type a list of the
    // project's assets of that type, with "(None)" first when allowNone.
    CAssetSelectDlg(const QString& caption, const vex::IVexProjectPtr& project, const QString& typeName,
                    bool multiple, bool allowNone, QWidget* parent = nullptr);

    // The picked assets (empty for "(None)").
    QList<vex::IVexAssetPtr> Selected() const;
    // Preselects the asset of this name in the list.
    void SelectName(const QString& name);

    CAssetBrowser* Tree() const { return m_tree; }
    QListWidget* List() const { return m_list; }
    QPushButton* OkButton() const { return m_ok; }

private:
    void UpdateOk();

    vex::IVexProjectPtr m_project;
    QString m_type;
    CAssetBrowser* m_tree = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_ok = nullptr;
    QList<vex::IVexAssetPtr> m_assets;   // list rows (after "(None)")
    bool m_allowNone = false;
};
