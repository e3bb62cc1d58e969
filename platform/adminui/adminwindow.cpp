/*
 * Builds the administrator's window and carries its commands to the project's datastore and the
 * administration server's records. OpenProject puts a connected VexAdmin in m_admin; the user,
 * rights and defect database commands do nothing until it is there. Each command runs its
 * datastore work through Run, which turns a datastore error into a message box and a false result.
 * The tables hold copies, so commands that change what they show end by reading it again, through
 * Refresh or ShowRightsOf. The two dialogs check their fields on each edit and give up typed
 * passwords through Forget.
 */
#include "platform/adminui/adminwindow.h"

#include "platform/admin/vaserver.h"
#include "platform/defects/defectstore.h"
#include "platform/secret/secret.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexprojectfile.h"
#include "platform/vex/vexerror.h"
#include "platform/vex/vexserver.h"
#include "platform/vex/vextypes.h"
#include "platform/win/messagebox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Headings of the rights columns. Entry i belongs to entry i of kRightBits and to column i + 1 of
// the Rights table, so both arrays and the loops over three bits must change together.
const char* const kRightNames[] = {"Change", "Delete", "Customize"};
const int kRightBits[] = {vex::right::Change, vex::right::Delete, vex::right::Customize};

// What keeps a password typed twice from being stored; empty when nothing.
QString PasswordProblem(const QString& password, const QString& again)
{
    // Tested before the comparison, because two empty fields are equal and would otherwise pass as
    // a matching pair.
    if (password.isEmpty())
        return QStringLiteral("A password may not be empty.");
    if (password != again)
        return QStringLiteral("The two passwords differ.");
    return {};
}

// A user's name (when new) and password, typed twice.
class PasswordDialog : public QDialog
{
public:
    // An empty user means a new one: the name can be typed and the administrator box shows. With a
    // user given, the name is fixed and only the password is asked for.
    PasswordDialog(QWidget* parent, const QString& user)
        : QDialog(parent)
    {
        setObjectName(QStringLiteral("PasswordDialog"));
        setWindowTitle(user.isEmpty() ? QStringLiteral("Add User") : QStringLiteral("Set Password"));
        auto* form = new QFormLayout(this);
        m_name = new QLineEdit(user, this);
        m_name->setObjectName(QStringLiteral("UserName"));
        m_name->setReadOnly(!user.isEmpty());
        form->addRow(QStringLiteral("&User:"), m_name);
        m_password = new QLineEdit(this);
        m_password->setObjectName(QStringLiteral("Password"));
        m_password->setEchoMode(QLineEdit::Password);
        form->addRow(QStringLiteral("&Password:"), m_password);
        m_again = new QLineEdit(this);
        m_again->setObjectName(QStringLiteral("Again"));
        m_again->setEchoMode(QLineEdit::Password);
        form->addRow(QStringLiteral("&Again:"), m_again);
        m_administrator = new QCheckBox(QStringLiteral("A&dministrator"), this);
        m_administrator->setObjectName(QStringLiteral("Administrator"));
        // The box is created in both modes, so Administrator() can be called either way; when a
        // password is being set it stays hidden, out of the form and unticked.
        m_administrator->setVisible(user.isEmpty());
        if (user.isEmpty())
            form->addRow(QString(), m_administrator);
        m_problem = new QLabel(this);
        m_problem->setObjectName(QStringLiteral("Problem"));
        form->addRow(m_problem);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        m_ok = buttons->button(QDialogButtonBox::Ok);
        form->addRow(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // Connected only now, because Check() writes to m_problem and m_ok, which have to exist
        // before the first change of text arrives.
        for (QLineEdit* edit : {m_name, m_password, m_again})
            connect(edit, &QLineEdit::textChanged, this, [this] { Check(); });
        // No edit has happened yet, so this first call is what disables OK and shows the first
        // hint.
        Check();
        (user.isEmpty() ? m_name : m_password)->setFocus();
    }
    // Covers the cancelled dialog too. Clearing a filled field emits textChanged and so runs
    // Check(); that works here because the child widgets are deleted later, by the base class
    // destructor.
    ~PasswordDialog() override { Forget(); }

    QString Name() const { return m_name->text().trimmed(); }
    QString Password() const { return m_password->text(); }
    bool Administrator() const { return m_administrator->isChecked(); }
    // The typed passwords go from the fields.
    void Forget()
    {
        m_password->clear();
        m_again->clear();
    }

private:
    // Shows the first problem found and allows OK only when there is none, so an accepted dialog
    // has a name that isn't blank and two equal passwords that aren't empty.
    void Check()
    {
        const QString problem =
            Name().isEmpty() ? QStringLiteral("Type the user's name.") : PasswordProblem(m_password->text(), m_again->text());
        m_problem->setText(problem);
        m_ok->setEnabled(problem.isEmpty());
    }

    QLineEdit* m_name;
    QLineEdit* m_password;
    QLineEdit* m_again;
    QCheckBox* m_administrator;
    QLabel* m_problem;
    QPushButton* m_ok;
};

// A new project: its name, its file, a PostgreSQL connection (empty: an
// SQLite file beside the project file) and its first administrator.
class NewProjectDialog : public QDialog
{
public:
    explicit NewProjectDialog(QWidget* parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("NewProjectDialog"));
        setWindowTitle(QStringLiteral("New Project"));
        auto* form = new QFormLayout(this);
        // Makes one labelled line edit as a child of the dialog. Being a child is what lets the
        // findChildren loop below connect it to Check().
        auto field = [&](const char* name, const QString& label, QLineEdit::EchoMode echo = QLineEdit::Normal) {
            auto* edit = new QLineEdit(this);
            edit->setObjectName(QString::fromLatin1(name));
            edit->setEchoMode(echo);
            form->addRow(label, edit);
            return edit;
        };
        m_name = field("ProjectName", QStringLiteral("&Name:"));
        m_file = field("ProjectFile", QStringLiteral("Project &file:"));
        m_connection = field("Connection", QStringLiteral("Post&greSQL connection:"));
        m_connection->setPlaceholderText(QStringLiteral("empty: an SQLite file beside the project file"));
        m_user = field("Administrator", QStringLiteral("&Administrator:"));
        // Set before the textChanged connections are made; Check() would otherwise run while
        // m_problem and m_ok are still unset.
        m_user->setText(QStringLiteral("admin"));
        m_password = field("Password", QStringLiteral("&Password:"), QLineEdit::Password);
        m_again = field("Again", QStringLiteral("A&gain:"), QLineEdit::Password);
        m_problem = new QLabel(this);
        m_problem->setObjectName(QStringLiteral("Problem"));
        form->addRow(m_problem);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        m_ok = buttons->button(QDialogButtonBox::Ok);
        form->addRow(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // Reaches each line edit that exists at this point, so a field added after this loop would
        // not be checked while it is typed in.
        for (QLineEdit* edit : findChildren<QLineEdit*>())
            connect(edit, &QLineEdit::textChanged, this, [this] { Check(); });
        Check();
    }
    ~NewProjectDialog() override { Forget(); }

    // Turns the fields into a project description without creating anything. A relative file name
    // is resolved against the current directory, and a connection of blanks alone trims to empty
    // and so selects SQLite.
    vex::VexProjectFile Project() const
    {
        const QString path = QFileInfo(m_file->text().trimmed()).absoluteFilePath();
        const QString name = m_name->text().trimmed();
        const QString connection = m_connection->text().trimmed();
        return connection.isEmpty() ? vex::VexProjectFile::ForSqlite(path, name)
                                    : vex::VexProjectFile::ForPostgres(path, name, connection);
    }
    QString User() const { return m_user->text().trimmed(); }
    QString Password() const { return m_password->text(); }
    void Forget()
    {
        m_password->clear();
        m_again->clear();
    }

private:
    void Check()
    {
        // The tests run from the top field down and the first that fails supplies the message. For
        // example, "demo.txt" stops at the ending, while "demo.cwp" goes on to the test for an
        // existing file. The ending is compared case-sensitively, so "demo.CWP" is refused.
        QString problem;
        if (m_name->text().trimmed().isEmpty())
            problem = QStringLiteral("Type the project's name.");
        else if (!m_file->text().trimmed().endsWith(QLatin1String(".cwp")))
            problem = QStringLiteral("The project file's name ends in .cwp.");
        else if (QFileInfo::exists(m_file->text().trimmed()))
            problem = QStringLiteral("That project file exists already.");
        else if (User().isEmpty())
            problem = QStringLiteral("Type the administrator's name.");
        else
            problem = PasswordProblem(m_password->text(), m_again->text());
        m_problem->setText(problem);
        m_ok->setEnabled(problem.isEmpty());
    }

    QLineEdit* m_name;
    QLineEdit* m_file;
    QLineEdit* m_connection;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QLineEdit* m_again;
    QLabel* m_problem;
    QPushButton* m_ok;
};

// Puts a general sentence in place of a missing description, so the message box never shows the
// error number alone.
QString ErrorText(const vex::_com_error& e)
{
    const QString what = e.Description().isEmpty() ? QStringLiteral("The datastore refused the change.") : e.Description();
    return QStringLiteral("%1\n(datastore error #%2)").arg(what).arg(e.Number());
}

} // namespace

// Builds the whole window once, with no project open. The order of the addTab calls matters:
// Users, Rights and Defect Database take indexes 0 to 2, which the loops here and in OpenProject
// enable and disable by number, and Projects comes last and stays usable.
CAdminWindow::CAdminWindow(QWidget* parent)
    : CStatefulMainWindow(QStringLiteral("Administrator"), QStringLiteral("AdminWindow"), parent)
{
    setObjectName(QStringLiteral("AdminWindow"));
    setWindowTitle(QStringLiteral("Casewright Administrator"));

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* create = file->addAction(QStringLiteral("&New Project..."), this, [this] { OnNewProject(); });
    create->setObjectName(QStringLiteral("NewProject"));
    create->setShortcut(QKeySequence::New);
    QAction* open = file->addAction(QStringLiteral("&Open Project..."), this, [this] { OnOpenProject(); });
    open->setObjectName(QStringLiteral("OpenProject"));
    open->setShortcut(QKeySequence::Open);
    file->addSeparator();
    QAction* exit = file->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    exit->setObjectName(QStringLiteral("Exit"));
    exit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    m_project = new QLabel(QStringLiteral("No project is open."), central);
    m_project->setObjectName(QStringLiteral("Project"));
    m_project->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_project);
    m_tabs = new QTabWidget(central);
    m_tabs->setObjectName(QStringLiteral("Tabs"));
    layout->addWidget(m_tabs);
    setCentralWidget(central);

    // Users.
    auto* usersPage = new QWidget(m_tabs);
    auto* usersLayout = new QVBoxLayout(usersPage);
    m_users = new QTableWidget(0, 2, usersPage);
    m_users->setObjectName(QStringLiteral("Users"));
    m_users->setHorizontalHeaderLabels({QStringLiteral("User"), QStringLiteral("Administrator")});
    m_users->horizontalHeader()->setStretchLastSection(true);
    m_users->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_users->setSelectionMode(QAbstractItemView::SingleSelection);
    m_users->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_users->verticalHeader()->hide();
    usersLayout->addWidget(m_users);
    auto* userButtons = new QHBoxLayout;
    auto* addUser = new QPushButton(QStringLiteral("&Add User..."), usersPage);
    addUser->setObjectName(QStringLiteral("AddUser"));
    auto* setPassword = new QPushButton(QStringLiteral("Set &Password..."), usersPage);
    setPassword->setObjectName(QStringLiteral("SetPassword"));
    userButtons->addWidget(addUser);
    userButtons->addWidget(setPassword);
    userButtons->addStretch();
    usersLayout->addLayout(userButtons);
    connect(addUser, &QPushButton::clicked, this, [this] { OnAddUser(); });
    connect(setPassword, &QPushButton::clicked, this, [this] { OnSetPassword(); });
    // The signal's row and column are dropped: OnSetPassword takes the user from the selection,
    // which the first click of the double click has already moved to that row.
    connect(m_users, &QTableWidget::cellDoubleClicked, this, [this] { OnSetPassword(); });
    m_tabs->addTab(usersPage, QStringLiteral("Users"));

    // Rights.
    auto* rightsPage = new QWidget(m_tabs);
    auto* rightsLayout = new QVBoxLayout(rightsPage);
    auto* userRow = new QHBoxLayout;
    userRow->addWidget(new QLabel(QStringLiteral("&User:"), rightsPage));
    m_rightsUser = new QComboBox(rightsPage);
    m_rightsUser->setObjectName(QStringLiteral("RightsUser"));
    // The label was created inside the addWidget call, so it is fetched back as the row's first
    // item. It must stay first, or the cast would yield null or another label.
    qobject_cast<QLabel*>(userRow->itemAt(0)->widget())->setBuddy(m_rightsUser);
    userRow->addWidget(m_rightsUser, 1);
    rightsLayout->addLayout(userRow);
    m_rights = new QTableWidget(0, 4, rightsPage);
    m_rights->setObjectName(QStringLiteral("Rights"));
    m_rights->setHorizontalHeaderLabels({QStringLiteral("Asset type"), QString::fromLatin1(kRightNames[0]),
                                         QString::fromLatin1(kRightNames[1]), QString::fromLatin1(kRightNames[2])});
    m_rights->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_rights->verticalHeader()->hide();
    rightsLayout->addWidget(m_rights);
    auto* rightsButtons = new QHBoxLayout;
    rightsButtons->addStretch();
    auto* apply = new QPushButton(QStringLiteral("A&pply"), rightsPage);
    apply->setObjectName(QStringLiteral("ApplyRights"));
    rightsButtons->addWidget(apply);
    rightsLayout->addLayout(rightsButtons);
    connect(apply, &QPushButton::clicked, this, [this] { OnApplyRights(); });
    // Choosing another user rebuilds the table from the datastore, so ticks that were not applied
    // for the previous user are dropped.
    connect(m_rightsUser, &QComboBox::currentTextChanged, this, [this](const QString& user) { ShowRightsOf(user); });
    m_tabs->addTab(rightsPage, QStringLiteral("Rights"));

    // Defect database.
    auto* defectsPage = new QWidget(m_tabs);
    auto* defectsLayout = new QVBoxLayout(defectsPage);
    m_defectDatabase = new QLabel(defectsPage);
    m_defectDatabase->setObjectName(QStringLiteral("DefectDatabase"));
    defectsLayout->addWidget(m_defectDatabase);
    auto* nameRow = new QHBoxLayout;
    auto* nameLabel = new QLabel(QStringLiteral("Defect &database:"), defectsPage);
    m_defectDatabaseName = new QLineEdit(defectsPage);
    m_defectDatabaseName->setObjectName(QStringLiteral("DefectDatabaseName"));
    m_defectDatabaseName->setMaxLength(40);
    nameLabel->setBuddy(m_defectDatabaseName);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(m_defectDatabaseName, 1);
    defectsLayout->addLayout(nameRow);
    auto* defectButtons = new QHBoxLayout;
    defectButtons->addStretch();
    auto* associate = new QPushButton(QStringLiteral("&Associate"), defectsPage);
    associate->setObjectName(QStringLiteral("AssociateDefectDatabase"));
    auto* remove = new QPushButton(QStringLiteral("&Remove Association"), defectsPage);
    remove->setObjectName(QStringLiteral("RemoveDefectDatabase"));
    defectButtons->addWidget(associate);
    defectButtons->addWidget(remove);
    defectsLayout->addLayout(defectButtons);
    defectsLayout->addStretch();
    connect(associate, &QPushButton::clicked, this, [this] { OnAssociateDefectDatabase(); });
    connect(m_defectDatabaseName, &QLineEdit::returnPressed, this, [this] { OnAssociateDefectDatabase(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnRemoveDefectDatabase(); });
    m_tabs->addTab(defectsPage, QStringLiteral("Defect Database"));

    // Projects the administration server keeps a record of.
    m_projects = new QTableWidget(0, 2, m_tabs);
    m_projects->setObjectName(QStringLiteral("Projects"));
    m_projects->setHorizontalHeaderLabels({QStringLiteral("Project file"), QStringLiteral("Defect database")});
    m_projects->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_projects->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_projects->setSelectionMode(QAbstractItemView::SingleSelection);
    m_projects->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_projects->verticalHeader()->hide();
    // text() returns a string of its own. That matters because OpenProject ends by refilling this
    // very table, which deletes the item the path came from.
    connect(m_projects, &QTableWidget::cellActivated, this,
            [this](int row) { OpenProject(m_projects->item(row, 0)->text()); });
    m_tabs->addTab(m_projects, QStringLiteral("Projects"));

    // The project's own tabs wait for a project.
    for (int tab = 0; tab < 3; ++tab)
        m_tabs->setTabEnabled(tab, false);
    // The only tab that is enabled at this point, and filled by the next call, which needs no open
    // project.
    m_tabs->setCurrentWidget(m_projects);
    ShowProjects();
    resize(640, 480);
    RestoreState();
}

// Defined here and not in the header, because destroying the unique_ptr needs the complete
// VexAdmin type and the header only declares it.
CAdminWindow::~CAdminWindow() = default;

// These strings are also the keys looked up in the stored rights and handed to Grant, so they are
// not mere labels. A stored type that is absent here still gets a row, which ShowRightsOf appends.
QStringList CAdminWindow::RightTypes()
{
    return {QStringLiteral("*"),         QStringLiteral("Build"),        QStringLiteral("LogFolder"),
            QStringLiteral("Log"),       QStringLiteral("TestPlan"),     QStringLiteral("Case"),
            QStringLiteral("Iteration"), QStringLiteral("Configuration"), QStringLiteral("TestInput"),
            QStringLiteral("Script"),    QStringLiteral("Suite"),        QStringLiteral("Computer"),
            QStringLiteral("ComputerList"), QStringLiteral("LogFilter"), QStringLiteral("ListingReport")};
}

// Returns true when work ran to its end. Only vex::_com_error is caught; other exceptions pass
// through. Steps finished before the throw are not undone here, so callers order their steps with
// that in mind and use results only after true.
bool CAdminWindow::Run(const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const vex::_com_error& e) {
        AfxMessageBox(ErrorText(e), MB_ICONEXCLAMATION);
    }
    return false;
}

bool CAdminWindow::OpenProject(const QString& path)
{
    // The administration server knows a project by its file's full path.
    const QString full = QFileInfo(path).absoluteFilePath();
    // The new connection is built in a local, so that a failure leaves m_admin, m_projectPath and
    // the widgets on the project that was open.
    std::unique_ptr<vex::VexAdmin> admin;
    if (!Run([&] { admin = std::make_unique<vex::VexAdmin>(full); }))
        return false;
    m_admin = std::move(admin);
    m_projectPath = full;
    const auto& project = m_admin->Project();
    // This form of arg() fills all the places in one pass, so a project name that itself contains
    // "%2" is shown as it is.
    m_project->setText(QStringLiteral("Project %1 (%2): %3")
                           .arg(project.name,
                                project.backend == vex::Backend::Sqlite ? QStringLiteral("SQLite")
                                                                        : QStringLiteral("PostgreSQL"),
                                full));
    setWindowTitle(project.name + QStringLiteral(" - Casewright Administrator"));
    // Must be read before the loop enables the tabs. Tab 0 is disabled only until a first project
    // opens; that one brings the Users tab forward, while later ones leave the current tab alone.
    const bool first = !m_tabs->isTabEnabled(0);
    for (int tab = 0; tab < 3; ++tab)
        m_tabs->setTabEnabled(tab, true);
    if (first)
        m_tabs->setCurrentIndex(0);
    Refresh();
    return true;
}

// Reads the records anew on each call, so it also works with no project open. setItem gives the
// table ownership of the new item and deletes the one it replaces.
void CAdminWindow::ShowProjects()
{
    const QList<CVAProject> projects = CVAServer().Projects();
    m_projects->setRowCount(int(projects.size()));
    for (int row = 0; row < projects.size(); ++row) {
        m_projects->setItem(row, 0, new QTableWidgetItem(projects[row].path));
        m_projects->setItem(row, 1, new QTableWidgetItem(projects[row].defectDatabase));
    }
}

void CAdminWindow::OnNewProject()
{
    NewProjectDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const vex::VexProjectFile project = dialog.Project();
    QString password = dialog.Password();
    // Clears only the password fields, so dialog.User() can still be read in the call below.
    dialog.Forget();
    const bool created = Run([&] { vex::VexAdmin::CreateProject(project, dialog.User(), password); });
    // Reached after a datastore error as well, since Run catches it, and done before OpenProject
    // so that the copy doesn't outlive its use.
    secret::Wipe(password);
    if (created)
        OpenProject(project.path);
}

void CAdminWindow::OnOpenProject()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open Project"), QFileInfo(m_projectPath).path(),
                                                      QStringLiteral("Casewright projects (*.cwp)"));
    // A cancelled dialog returns an empty path, and the open project then stays.
    if (!path.isEmpty())
        OpenProject(path);
}

// Brings the widgets in line with the datastore and the server's records, keeping the selected
// user and the user on the Rights tab where they still exist.
void CAdminWindow::Refresh()
{
    if (!m_admin)
        return;
    const QString selected = SelectedUser();
    QStringList users;
    QList<bool> administrators;
    // Both lists are filled before a widget is touched, so a failed read leaves the old contents
    // standing. administrators[i] belongs to users[i].
    if (!Run([&] {
            users = m_admin->Users();
            for (const QString& user : users)
                administrators << m_admin->IsAdministrator(user);
        }))
        return;
    m_users->setRowCount(int(users.size()));
    for (int row = 0; row < users.size(); ++row) {
        m_users->setItem(row, 0, new QTableWidgetItem(users[row]));
        m_users->setItem(row, 1, new QTableWidgetItem(administrators[row] ? QStringLiteral("Yes") : QStringLiteral("No")));
        if (users[row] == selected)
            m_users->selectRow(row);
    }
    const QString rightsUser = m_rightsUser->currentText();
    {
        // Clearing and refilling the box would emit currentTextChanged and query rights for
        // passing selections. With signals blocked, ShowRightsOf has to be called by hand
        // afterwards.
        const QSignalBlocker block(m_rightsUser);
        m_rightsUser->clear();
        m_rightsUser->addItems(users);
        // indexOf gives -1 for a user who is gone, which becomes 0, the first user. With no users
        // at all the box stays without a selection, its text is empty and the rights table ends up
        // empty.
        m_rightsUser->setCurrentIndex(std::max(0, int(users.indexOf(rightsUser))));
    }
    ShowRightsOf(m_rightsUser->currentText());
    const auto record = CVAServer().GetProject(m_admin->Project().path);
    // A missing record and a record with an empty name both mean that there is no defect database.
    const QString database = record ? record->defectDatabase : QString();
    m_defectDatabase->setText(database.isEmpty() ? QStringLiteral("The project has no defect database.")
                                                 : QStringLiteral("The project uses the defect database %1.").arg(database));
    m_defectDatabaseName->setText(database);
    ShowProjects();
}

void CAdminWindow::OnAssociateDefectDatabase()
{
    if (!m_admin)
        return;
    const QString database = m_defectDatabaseName->text().trimmed();
    // The order counts: the name is checked first, then the database is made, and the association
    // is recorded last. An error in an earlier step ends the work, so the server isn't pointed at
    // a database that could not be made.
    Run([&] {
        defects::DefectStore::CheckDatabaseName(database);
        defects::CreateProjectDefectDatabase(m_admin->Project(), m_admin->Db(), database);
        QString error;
        // SetDefectDatabase reports failure by its return value; ThrowError carries its text on as
        // an error, like those of the other steps.
        if (!CVAServer().SetDefectDatabase(m_admin->Project().path, database, &error))
            vex::ThrowError(vex::err::General, error);
    });
    // Runs after a failure too, and then puts the recorded name back in the field in place of the
    // typed one.
    Refresh();
}

void CAdminWindow::OnRemoveDefectDatabase()
{
    if (!m_admin)
        return;
    // An empty name is how the server stores "no association". Nothing here touches the defect
    // database itself.
    Run([&] {
        QString error;
        if (!CVAServer().SetDefectDatabase(m_admin->Project().path, QString(), &error))
            vex::ThrowError(vex::err::General, error);
    });
    Refresh();
}

void CAdminWindow::ShowRightsOf(const QString& user)
{
    // Emptied before anything can return, so with no user or after a failed read no rows of
    // another user remain that Apply could grant to this one.
    m_rights->setRowCount(0);
    if (!m_admin || user.isEmpty())
        return;
    QMap<QString, int> rights;
    if (!Run([&] { rights = m_admin->Rights(user); }))
        return;
    // The fixed types come first and in a fixed order; stored types outside that list follow in
    // the map's key order, so that rights already granted on them stay visible and editable.
    QStringList types = RightTypes();
    for (auto it = rights.cbegin(); it != rights.cend(); ++it)
        if (!types.contains(it.key()))
            types << it.key();
    m_rights->setRowCount(int(types.size()));
    for (int row = 0; row < types.size(); ++row) {
        auto* type = new QTableWidgetItem(types[row] == QLatin1String("*") ? QStringLiteral("* (every other type)") : types[row]);
        // The raw type name is kept beside the shown text, because the "*" row displays a longer
        // text that would be no key for Grant.
        type->setData(Qt::UserRole, types[row]);
        type->setFlags(Qt::ItemIsEnabled);
        m_rights->setItem(row, 0, type);
        // A type without a stored entry shows three empty boxes, just like a stored 0. The -1
        // remembered below for such a type keeps the two apart.
        const int mask = rights.value(types[row], 0);
        for (int bit = 0; bit < 3; ++bit) {
            auto* item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(mask & kRightBits[bit] ? Qt::Checked : Qt::Unchecked);
            m_rights->setItem(row, bit + 1, item);
        }
        // The mask as stored, to grant only what changed.
        type->setData(Qt::UserRole + 1, rights.contains(types[row]) ? mask : -1);
    }
}

// Compares each row's ticks with the mask remembered when the table was filled and grants only the
// rows that differ.
void CAdminWindow::OnApplyRights()
{
    const QString user = m_rightsUser->currentText();
    if (!m_admin || user.isEmpty())
        return;
    Run([&] {
        for (int row = 0; row < m_rights->rowCount(); ++row) {
            int mask = 0;
            for (int bit = 0; bit < 3; ++bit)
                if (m_rights->item(row, bit + 1)->checkState() == Qt::Checked)
                    mask |= kRightBits[bit];
            const int stored = m_rights->item(row, 0)->data(Qt::UserRole + 1).toInt();
            // With nothing stored (-1) and no ticks (0), the row is skipped, so untouched types
            // get no explicit empty entry. A stored Change with all ticks removed gives 0 against
            // a nonzero mask, so it goes on and 0 is granted.
            if (mask == stored || (stored < 0 && mask == 0))
                continue;
            // Passes the complete new mask, not the difference: adding Delete to a stored Change
            // sends both bits.
            m_admin->Grant(user, m_rights->item(row, 0)->data(Qt::UserRole).toString(), mask);
        }
    });
    // Rows are granted one by one, so an error can leave the earlier ones changed. Reading again
    // shows what is really stored and renews the remembered masks for the next Apply.
    ShowRightsOf(user);
}

// Empty when no row is selected. The table allows a single selected row, so the first one is the
// only one.
QString CAdminWindow::SelectedUser() const
{
    const auto rows = m_users->selectionModel() ? m_users->selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? QString() : m_users->item(rows.first().row(), 0)->text();
}

void CAdminWindow::OnAddUser()
{
    if (!m_admin)
        return;
    PasswordDialog dialog(this, QString());
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString password = dialog.Password();
    dialog.Forget();
    // The name and the administrator box survive Forget(), which clears only the passwords.
    const QString name = dialog.Name();
    Run([&] { m_admin->AddUser(name, password, dialog.Administrator()); });
    secret::Wipe(password);
    Refresh();
}

// Acts on the row selected in the Users table and does nothing without one. No Refresh follows,
// because no table shows anything that a new password changes.
void CAdminWindow::OnSetPassword()
{
    const QString user = SelectedUser();
    if (!m_admin || user.isEmpty())
        return;
    PasswordDialog dialog(this, user);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString password = dialog.Password();
    dialog.Forget();
    Run([&] { m_admin->SetPassword(user, password); });
    secret::Wipe(password);
}
