// The administration program's window, driven as a user does: the users of
// a project, a new user and a new password through the dialog, rights
// ticked and applied, and the program's single instance.
#include "platform/adminui/adminwindow.h"

#include "tests/common/screenshot.h"
#include "platform/admin/vaserver.h"
#include "platform/defects/defectsession.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexprojectfile.h"
#include "platform/vex/vexserver.h"
#include "platform/vex/vextypes.h"
#include "platform/vxsys/pelkcomponent.h"
#include "platform/win/scriptedmessageboxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Gives each test a fresh SQLite project with one administrator, opened in a visible window, with
// settings and project kept in the test's own directory.
struct AdminWindowTest : ::testing::Test {
    QTemporaryDir dir;
    QString project;
    std::unique_ptr<CAdminWindow> window;

    void SetUp() override
    {
        // The environment is set before the project and the window are made, so both are created
        // under it.
        qputenv("CASEWRIGHT_PWHASH", "min");
        qputenv("CASEWRIGHT_ADMIN_INI", QFile::encodeName(dir.filePath("admin.ini")));
        project = dir.filePath("Admin.cwp");
        vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(project, "Harbour"), "admin", "First-pass-1");
        window = std::make_unique<CAdminWindow>();
        window->show();
        // The tests send real mouse and key events, which need a window that is on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(window->OpenProject(project));
    }

    void TearDown() override
    {
        // The window goes while the settings path is still set. The temporary directory is a
        // member and so outlasts both steps.
        window.reset();
        qunsetenv("CASEWRIGHT_ADMIN_INI");
    }

    // Finds a widget by its object name, so renaming one in the window breaks these tests. A miss
    // is recorded with EXPECT, because ASSERT cannot be used in a function that returns a value.
    template <class T>
    T* Child(const char* name) const
    {
        T* child = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Joins the first two columns of each row, giving for example "admin Yes", so one comparison
    // covers the names, the second column and the order.
    QStringList UserRows() const
    {
        QStringList rows;
        auto* users = Child<QTableWidget>("Users");
        for (int r = 0; r < users->rowCount(); ++r)
            rows << users->item(r, 0)->text() + " " + users->item(r, 1)->text();
        return rows;
    }
    // Clicks button, then answers the dialog it opens with answer(dialog).
    void ClickAndAnswer(QPushButton* button, std::function<void(QDialog*)> answer)
    {
        bool answered = false;
        // The click does not return until the modal dialog closes, so the answer is queued
        // beforehand and runs inside the dialog's own event loop. The answer has to close the
        // dialog, or the click would never return. Capturing locals by reference works because
        // this function is still waiting in the click at that time.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            answer(dialog);
            answered = true;
        });
        QTest::mouseClick(button, Qt::LeftButton);
        // Stays false when no modal dialog came up, as the ASSERT in the lambda leaves only the
        // lambda.
        EXPECT_TRUE(answered);
    }
    // Sends single key presses rather than setting the text, so the dialog checks its fields as it
    // does for a user. The keys add to what the field holds; a field typed into before must be
    // cleared first.
    static void Type(QDialog* dialog, const char* field, const QString& text)
    {
        auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(field));
        ASSERT_NE(edit, nullptr) << field;
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    // Asks the datastore through a session of its own, so the answer does not depend on what the
    // window shows. Any _com_error counts as no, not just a wrong password.
    static bool CanLogIn(const QString& project, const QString& user, const QString& password)
    {
        try {
            auto server = vex::CreateVexServer();
            server->Login(false, project, user, password, 1);
            server->Logout();
            return true;
        } catch (const vex::_com_error&) {
            return false;
        }
    }
};

} // namespace

TEST_F(AdminWindowTest, ShowsTheProjectAndItsUsers)
{
    EXPECT_EQ(window->windowTitle(), "Harbour - Casewright Administrator");
    EXPECT_EQ(UserRows(), QStringList{"admin Yes"});
    auto* tabs = Child<QTabWidget>("Tabs");
    QStringList names;
    for (int i = 0; i < tabs->count(); ++i)
        names << tabs->tabText(i);
    // The order matters to the tests below, which choose tabs by index: 1 for Rights, 2 for Defect
    // Database, 3 for Projects.
    EXPECT_EQ(names, (QStringList{"Users", "Rights", "Defect Database", "Projects"}));

    // The picture shows the project line and the users' table with ink on it.
    const QImage shot = window->grab().toImage();
    // QImage does not create directories, so the target folder must exist in the build tree or
    // this check fails.
    EXPECT_TRUE(shot.save(QStringLiteral(CW_BINARY_DIR "/tests/platform/adminui/adminwindow.png")));
    EXPECT_TRUE(ShotShowsChild(shot, window.get(), Child<QLabel>("Project")));
    EXPECT_TRUE(ShotShowsChild(shot, window.get(), Child<QTableWidget>("Users")));
    EXPECT_TRUE(Child<QLabel>("Project")->text().contains("Harbour (SQLite)"));
}

TEST_F(AdminWindowTest, AddUserAndSetPasswordThroughTheDialog)
{
    // The dialog refuses what cannot be stored: OK stays gray until a name
    // and two equal passwords are typed.
    ClickAndAnswer(Child<QPushButton>("AddUser"), [](QDialog* dialog) {
        auto* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        auto* problem = dialog->findChild<QLabel*>("Problem");
        EXPECT_FALSE(ok->isEnabled());
        Type(dialog, "UserName", "carol");
        // With the name given, the next problem in line is the empty password; the label shows one
        // problem at a time.
        EXPECT_EQ(problem->text(), "A password may not be empty.");
        Type(dialog, "Password", "Carol-pass-1");
        Type(dialog, "Again", "Carol-pass-2");
        EXPECT_EQ(problem->text(), "The two passwords differ.");
        EXPECT_FALSE(ok->isEnabled());
        // Without the clear, the second try would be added to the wrong password already typed.
        dialog->findChild<QLineEdit*>("Again")->clear();
        Type(dialog, "Again", "Carol-pass-1");
        EXPECT_TRUE(ok->isEnabled());
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_EQ(UserRows(), (QStringList{"admin Yes", "carol No"}));
    // The list could show a user who was never stored properly, so a real login confirms the
    // account and its password.
    EXPECT_TRUE(CanLogIn(project, "carol", "Carol-pass-1"));

    // Cancel changes nothing.
    ClickAndAnswer(Child<QPushButton>("AddUser"), [](QDialog* dialog) {
        Type(dialog, "UserName", "dave");
        // Escape rejects the dialog with a name already typed, and the list below must not show
        // dave.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(UserRows(), (QStringList{"admin Yes", "carol No"}));

    // A user who exists already is refused with the datastore's reason and
    // the list stays as it was.
    {
        CScriptedMessageBoxes boxes;
        // The expected box is scripted before the click, because it appears while ClickAndAnswer
        // is still waiting.
        boxes.ExpectContaining("datastore error #");
        ClickAndAnswer(Child<QPushButton>("AddUser"), [](QDialog* dialog) {
            Type(dialog, "UserName", "carol");
            // Two equal passwords that are not empty satisfy the dialog, so the refusal comes from
            // the datastore and not from a gray OK button.
            Type(dialog, "Password", "x-1");
            Type(dialog, "Again", "x-1");
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        EXPECT_TRUE(boxes.AllShown());
    }
    EXPECT_EQ(UserRows(), (QStringList{"admin Yes", "carol No"}));
    // The refused attempt used the password x-1; the old one still works, so the existing account
    // was not overwritten.
    EXPECT_TRUE(CanLogIn(project, "carol", "Carol-pass-1"));

    // Set Password on the selected user: the name is fixed.
    Child<QTableWidget>("Users")->selectRow(1);
    // Row 1 is carol, as the list above shows, and the dialog takes its user from that selection.
    ClickAndAnswer(Child<QPushButton>("SetPassword"), [](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Set Password");
        EXPECT_TRUE(dialog->findChild<QLineEdit*>("UserName")->isReadOnly());
        Type(dialog, "Password", "Carol-new-2");
        Type(dialog, "Again", "Carol-new-2");
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    // Both directions are needed: the new password must work and the old one must have stopped
    // working.
    EXPECT_FALSE(CanLogIn(project, "carol", "Carol-pass-1"));
    EXPECT_TRUE(CanLogIn(project, "carol", "Carol-new-2"));
}

TEST_F(AdminWindowTest, TickedRightsAreGrantedOnApply)
{
    // Erin is added directly in the datastore, past the window, so the project is opened again for
    // the window to learn of her.
    vex::VexAdmin(project).AddUser("erin", "Erin-pass-1", false);
    window->OpenProject(project);
    Child<QTabWidget>("Tabs")->setCurrentIndex(1);
    auto* user = Child<QComboBox>("RightsUser");
    user->setCurrentText("erin");
    auto* rights = Child<QTableWidget>("Rights");
    // Compares the type kept under Qt::UserRole, not the text shown in the cell, and gives -1 when
    // no row has it.
    auto rowOf = [&](const QString& type) {
        for (int r = 0; r < rights->rowCount(); ++r)
            if (rights->item(r, 0)->data(Qt::UserRole).toString() == type)
                return r;
        return -1;
    };
    const int build = rowOf("Build"), log = rowOf("Log");
    ASSERT_GE(build, 0);
    ASSERT_GE(log, 0);
    // Clicks on the check boxes of Build: Change and Delete; Log: Customize.
    auto tick = [&](int row, int column) {
        // Scrolling comes first, because a cell outside the visible part has no place where a
        // click could land. visualItemRect is in viewport coordinates, hence the click on the
        // viewport.
        rights->scrollToItem(rights->item(row, column));
        const QRect cell = rights->visualItemRect(rights->item(row, column));
        // The check box sits at the cell's left.
        QTest::mouseClick(rights->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
    };
    // Column 0 holds the type; 1, 2 and 3 are Change, Delete and Customize.
    tick(build, 1);
    tick(build, 2);
    tick(log, 3);
    QTest::mouseClick(Child<QPushButton>("ApplyRights"), Qt::LeftButton);
    // Rights are bit flags joined per type. The comparison covers the whole map, so a right
    // granted to a third type would fail it too.
    const QMap<QString, int> expected{{"Build", vex::right::Change | vex::right::Delete}, {"Log", vex::right::Customize}};
    EXPECT_EQ(vex::VexAdmin(project).Rights("erin"), expected);
    // Shown again from the store.
    EXPECT_EQ(rights->item(rowOf("Build"), 2)->checkState(), Qt::Checked);
    // Change was never ticked for Log, so a mix-up of rows or columns would show here.
    EXPECT_EQ(rights->item(rowOf("Log"), 1)->checkState(), Qt::Unchecked);
}

// The defect database tab associates the project with a defect database
// (made when missing), which the client's defect sessions then open; a name
// the store cannot take is refused and changes nothing.
TEST_F(AdminWindowTest, AssociatesTheProjectWithADefectDatabase)
{
    Child<QTabWidget>("Tabs")->setCurrentIndex(2);
    auto* shown = Child<QLabel>("DefectDatabase");
    EXPECT_EQ(shown->text(), "The project has no defect database.");
    auto* name = Child<QLineEdit>("DefectDatabaseName");
    // Reads the stored record through a new CVAServer at each call, not the window's label. The
    // path is made absolute because records are found by their exact path. An empty result means
    // either no record or a record without a database.
    auto associated = [&] {
        const auto record = CVAServer().GetProject(QFileInfo(project).absoluteFilePath());
        return record ? record->defectDatabase : QString();
    };

    {
        CScriptedMessageBoxes boxes;
        boxes.ExpectContaining("is not a defect database name");
        name->setFocus();
        // Typing alone is not refused; the message comes with the click on the button.
        QTest::keyClicks(name, "9 bad");
        QTest::mouseClick(Child<QPushButton>("AssociateDefectDatabase"), Qt::LeftButton);
        EXPECT_TRUE(boxes.AllShown());
    }
    EXPECT_EQ(associated(), QString());

    // The refused name is removed first, since typed keys add to the field's text.
    name->clear();
    QTest::keyClicks(name, "Harbour_Bugs");
    // Enter in the field associates the project just as the button does.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(associated(), "Harbour_Bugs");
    EXPECT_EQ(shown->text(), "The project uses the defect database Harbour_Bugs.");
    {
        // Logs in the way a client would: the defect session is given only the logged-in server
        // and must find the database name through the association.
        auto server = vex::CreateVexServer();
        server->Login(false, QFileInfo(project).absoluteFilePath(), "admin", "First-pass-1", 1);
        EXPECT_EQ(defects::DefectSession::Logon(server)->DatabaseName(), "Harbour_Bugs");
        server->Logout();
    }

    QTest::mouseClick(Child<QPushButton>("RemoveDefectDatabase"), Qt::LeftButton);
    // Removing the association leaves no name in the stored record, and the label returns to its
    // first text.
    EXPECT_EQ(associated(), QString());
    EXPECT_EQ(shown->text(), "The project has no defect database.");
}

TEST_F(AdminWindowTest, AProjectThatCannotBeOpenedKeepsTheOneOpen)
{
    CScriptedMessageBoxes boxes;
    boxes.ExpectContaining("datastore error #");
    // The failure is both shown in a box and returned as false, so a caller can tell without
    // reading the message.
    EXPECT_FALSE(window->OpenProject(dir.filePath("missing.cwp")));
    EXPECT_TRUE(boxes.AllShown());
    // Path and user list still belong to the first project, so a failed open must not clear or
    // half replace what is shown.
    EXPECT_EQ(window->ProjectPath(), QFileInfo(project).absoluteFilePath());
    EXPECT_EQ(UserRows(), QStringList{"admin Yes"});
}

TEST_F(AdminWindowTest, ExitByKeyClosesTheWindow)
{
    window->activateWindow();
    // Qt delivers a shortcut to the active window only, so the test waits for activation before
    // pressing Ctrl+Q.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }));
}

// File > New Project makes a project with its first administrator and opens
// it; the Projects tab lists the projects the administration server keeps,
// and Enter on one opens it.
TEST_F(AdminWindowTest, NewProjectAndTheProjectsTheServerKeeps)
{
    const QString created = dir.filePath("Second.cwp");
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    bool answered = false;
    // The same queued answer as in ClickAndAnswer, written out here because a key opens the dialog
    // and not a button.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        Type(dialog, "ProjectName", "Second");
        // The fixture's own project file exists already, which brings up the refusal to write over
        // it.
        Type(dialog, "ProjectFile", project);
        EXPECT_EQ(dialog->findChild<QLabel*>("Problem")->text(), "That project file exists already.");
        dialog->findChild<QLineEdit*>("ProjectFile")->clear();
        Type(dialog, "ProjectFile", created);
        Type(dialog, "Password", "Second-pass-1");
        // All fields but the repeated password are filled, and OK must still be gray.
        EXPECT_FALSE(ok->isEnabled());
        Type(dialog, "Again", "Second-pass-1");
        EXPECT_TRUE(ok->isEnabled());
        QTest::mouseClick(ok, Qt::LeftButton);
        answered = true;
    });
    // Returns only after the queued answer has closed the dialog, so the flag can be checked on
    // the next line.
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(answered);
    EXPECT_EQ(window->ProjectPath(), created);
    EXPECT_EQ(window->windowTitle(), "Second - Casewright Administrator");
    EXPECT_EQ(UserRows(), QStringList{"admin Yes"});
    // The administrator made with the project can log in to it with the password from the dialog.
    EXPECT_TRUE(CanLogIn(created, "admin", "Second-pass-1"));

    // Associated, the first project is on the server's list; Enter opens it.
    QString error;
    ASSERT_TRUE(CVAServer().SetDefectDatabase(QFileInfo(project).absoluteFilePath(), "Harbour_Bugs", &error));
    // Second is the open project while the list is used, so the change of path at the end can only
    // come from Enter.
    window->OpenProject(created);
    Child<QTabWidget>("Tabs")->setCurrentIndex(3);
    auto* projects = Child<QTableWidget>("Projects");
    // One row, although two projects exist: Second has no record on the administration server.
    ASSERT_EQ(projects->rowCount(), 1);
    EXPECT_EQ(projects->item(0, 1)->text(), "Harbour_Bugs");
    projects->setFocus();
    projects->selectRow(0);
    QTest::keyClick(projects, Qt::Key_Return);
    EXPECT_EQ(window->ProjectPath(), QFileInfo(project).absoluteFilePath());
}

TEST_F(AdminWindowTest, TheWindowComesBackAtTheSizeItWasClosedWith)
{
    window->resize(733, 517);
    // The window is closed but not yet destroyed when the next one is constructed, so the size
    // must have been stored by closing, not by the destructor.
    window->close();
    CAdminWindow again;
    EXPECT_EQ(again.size(), QSize(733, 517));
}

// The program itself: started on a project it registers as the
// administration tool, and a second start brings it to the front and ends.
TEST(AdminProgram, SecondStartEndsAtOnceAndTheFirstKeepsRunning)
{
    const QString program = QStringLiteral(CW_BINARY_DIR "/app/casewright-adminui");
    // The program is a separate build target, so its absence skips the test and does not fail it.
    if (!QFile::exists(program))
        GTEST_SKIP() << "not built";
    QTemporaryDir dir;
    const QString project = dir.filePath("P.cwp");
    qputenv("CASEWRIGHT_PWHASH", "min");
    vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(project, "P"), "admin", "P-pass-1");
    // Taken after qputenv, so the started programs get CASEWRIGHT_PWHASH as well.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the programs run without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, {"--project", project});
    ASSERT_TRUE(first.waitForStarted());
    // The second start can only find the first once that has registered its window; starting
    // earlier could leave two running.
    ASSERT_TRUE(QTest::qWaitFor([] { return FindPelkWindow(CPelkComponent::AdminTool); }, 20000));
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, {"--project", project});
    // The second program must end by itself within 20 seconds with code 0, while the first is
    // still running.
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    // Arguments it does not know are refused.
    QProcess wrong;
    wrong.setProcessEnvironment(env);
    wrong.start(program, {"--password", "x"});
    ASSERT_TRUE(wrong.waitForFinished(20000));
    // Exit code 2 sets a refused command line apart from the 0 of a second start.
    EXPECT_EQ(wrong.exitCode(), 2);
    // The first program is still running here, so it is ended and waited for before its QProcess
    // and the project directory go away.
    first.terminate();
    EXPECT_TRUE(first.waitForFinished(20000));
}
