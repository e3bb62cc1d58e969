#pragma once
// The administration program's window: the projects the administration
// server knows and new ones, and for the project open its users, their passwords,
// their rights on each kind of asset, and the defect database the
// administration server associates with the project.
// It does what casewright-admin does, with the authority of whoever can open
// the project (on PostgreSQL the project's administration role).

#include "platform/win/windowstate.h"
#include <QString>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QTabWidget;
class QTableWidget;

namespace vex {
class VexAdmin;
}

class CAdminWindow : public CStatefulMainWindow
{
public:
    explicit CAdminWindow(QWidget* parent = nullptr);
    ~CAdminWindow() override;

    // Opens the project file at path; a failure is shown and keeps the
    // project that was open.
    bool OpenProject(const QString& path);
    QString ProjectPath() const { return m_projectPath; }

    // The commands, as the menus and buttons run them.
    void OnOpenProject();
    // File > New Project: a new project file with its first user, an
    // administrator; the project is then open.
    void OnNewProject();
    void OnAddUser();
    void OnSetPassword();
    void OnApplyRights();
    // The project's defect database: associate the name typed (made when
    // missing), or remove the association.
    void OnAssociateDefectDatabase();
    void OnRemoveDefectDatabase();

    // The asset types whose rights the Rights tab lists ("*" first).
    static QStringList RightTypes();

private:
    void Refresh();
    void ShowProjects();
    void ShowRightsOf(const QString& user);
    QString SelectedUser() const;
    bool Run(const std::function<void()>& work);

    std::unique_ptr<vex::VexAdmin> m_admin;
    QString m_projectPath;
    QLabel* m_project = nullptr;
    QTabWidget* m_tabs = nullptr;
    QTableWidget* m_users = nullptr;
    QComboBox* m_rightsUser = nullptr;
    QTableWidget* m_rights = nullptr;
    QTableWidget* m_projects = nullptr;
    QLabel* m_defectDatabase = nullptr;
    class QLineEdit* m_defectDatabaseName = nullptr;
};
