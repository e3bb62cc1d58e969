// The full client's tool, report and password commands, chosen from the
// harness's menus with the mouse.
#include "tests/harness/harnessfixture.h"

#include "platform/vexui/vexchangepassworddlg.h"
#include "platform/win/propertysheet.h"
#include "platform/win/scriptedmessageboxes.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Drives the main frame's menus by mouse and checks what each command leaves behind: a function
// called through a pointer, an open dialog, a message box, a file written by a child process, or a
// password the server accepts. Each test sets up the application, the frame and the answers to
// coming dialogs first, then chooses the item, then pumps events until the result shows. That
// order matters, as a modal dialog has to find its answer waiting. The password tests run once per
// storage backend and judge the outcome by fresh logins, not by what the dialog reports.
CWnd* g_interfacesFrame = nullptr;
// Starts at -1, so the 0 expected later can only come from a call.
int g_interfacesArgument = -1;
// A plain function pointer cannot carry captured state, so the arguments are left in the two
// globals for the test to compare.
int ManageInterfaces(int argument, CWnd* frame)
{
    g_interfacesArgument = argument;
    g_interfacesFrame = frame;
    return 0;
}

// Logs in to project afresh: true when the password is taken.
bool LogsIn(const QString& project, const QString& password)
{
    // A server object of its own keeps the check apart from the session the client already holds.
    vex::IVexServerPtr server = vex::CreateVexServer();
    try {
        server->Login(false, project, QStringLiteral("admin"), password, 1);
    } catch (const vex::_com_error&) {
        // Every _com_error counts as a refusal, whatever its cause. Callers therefore pair an
        // expected false with a login that must succeed, which shows that the project can be
        // reached at all.
        return false;
    }
    server->Logout();
    return true;
}

} // namespace

class ToolCommands : public HarnessTest {
protected:
    // Opens the menu bar's popup and its sub-menus along path with clicks,
    // reads whether the last item is enabled and closes the menus.
    bool IsEnabled(const QStringList& path)
    {
        // An idle pass comes first so that flags a test has just set can reach the menu items
        // before they are read.
        m_app->OnIdle(0);
        QMenuBar* bar = Main()->menuBar();
        QAction* top = ActionNamed(bar->actions(), path.first());
        EXPECT_NE(top, nullptr) << path.first().toStdString();
        // EXPECT_NE lets the function run on, and ASSERT_NE does not compile in a function
        // returning a value, so null needs its own check.
        if (!top)
            return false;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        QMenu* menu = top->menu();
        EXPECT_TRUE(PumpUntil([&] { return menu->isVisible(); }));
        bool enabled = false;
        // Entry 0 was the menu bar's. For Tools, Manage, Interfaces, i = 1 clicks Manage and opens
        // its sub-menu, and i = 2 only reads Interfaces. A path of one entry gives false.
        for (int i = 1; i < path.size(); ++i) {
            QAction* item = ActionNamed(menu->actions(), path[i]);
            EXPECT_NE(item, nullptr) << path[i].toStdString();
            if (!item)
                break;
            if (i + 1 == path.size()) {
                // The last item is read but not clicked, so asking about a command does not run
                // it.
                enabled = item->isEnabled();
                break;
            }
            QTest::mouseMove(menu, menu->actionGeometry(item).center());
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
            menu = item->menu();
            EXPECT_TRUE(PumpUntil([&] { return menu->isVisible(); }));
        }
        // Closing a sub-menu leaves its parent as the active popup, hence the loop until none is
        // left. An open popup would swallow the next click on the menu bar.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        QApplication::processEvents();
        return enabled;
    }
};

TEST_F(ToolCommands, MenuItemsFollowTheirAvailability)
{
    const QStringList requirements{QStringLiteral("&Tools"), QStringLiteral("&Requirements Tool")};
    const QStringList interfaces{QStringLiteral("&Tools"), QStringLiteral("&Manage"), QStringLiteral("&Interfaces...")};
    const QStringList report{QStringLiteral("&Reports"), QStringLiteral("&Document Generation Report...")};
    const QStringList password{QStringLiteral("&File"), QStringLiteral("Change &Password...")};

    // Nothing configures a requirements program, an interfaces entry point
    // or a report tool here.
    EXPECT_FALSE(IsEnabled(requirements));
    EXPECT_FALSE(IsEnabled(interfaces));
    EXPECT_FALSE(IsEnabled(report));
    EXPECT_TRUE(IsEnabled(password));

    m_app->m_bRequirementsToolAvailable = TRUE;
    m_frame->m_pfnManageInterfaces = &ManageInterfaces;
    m_frame->m_nReportTool = 1;
    for (const QStringList& path : {requirements, interfaces, report, password})
        EXPECT_TRUE(IsEnabled(path)) << path.join('>').toStdString();

    ChooseFromMenu(interfaces);
    // ManageInterfaces stores the frame last, so once this wait ends the argument is set too.
    EXPECT_TRUE(PumpUntil([] { return g_interfacesFrame != nullptr; }));
    EXPECT_EQ(g_interfacesArgument, 0);
    EXPECT_EQ(g_interfacesFrame, m_frame);
    m_frame->m_pfnManageInterfaces = nullptr;
}

TEST_F(ToolCommands, OptionsOpensTheOptionsSheetAndEscapeClosesIt)
{
    bool seen = false;
    QStringList tabs;
    AnswerModal<QDialog>(
        [&](QDialog* dlg) {
            // Title and tab texts go into one list, so a single comparison covers the title, the
            // tabs' order and their number. If the cast below fails, only the title is collected
            // and that comparison fails.
            tabs << dlg->windowTitle();
            if (auto* sheet = dynamic_cast<CPropertySheet*>(CDialog::ActiveModal()))
                for (int i = 0; i < sheet->GetTabControl()->count(); ++i)
                    tabs << sheet->GetTabControl()->tabText(i);
            QTest::keyClick(dlg, Qt::Key_Escape);
        },
        &seen);
    ChooseFromMenu({QStringLiteral("&Tools"), QStringLiteral("&Options...")});
    // The first condition says the handler ran, the second that Escape really ended the dialog.
    ASSERT_TRUE(PumpUntil([&] { return seen && !CDialog::ActiveModal(); }));
    EXPECT_EQ(tabs.join('|'), QStringLiteral("Options|Create Suite|Monitor|Reports|Run|VU Compilation|"
                                             "Log Extraction Properties|View Options"));
}

TEST_F(ToolCommands, RequirementsToolFailureShowsTheDatastoreError)
{
    // No record of the project and no program: the datastore error box.
    m_app->m_bRequirementsToolAvailable = TRUE;
    CScriptedMessageBoxes boxes;
    boxes.ExpectContaining(QStringLiteral("The administration server keeps no record"));
    ChooseFromMenu({QStringLiteral("&Tools"), QStringLiteral("&Requirements Tool")});
    EXPECT_TRUE(PumpUntil([&] { return boxes.AllShown(); }));
}

TEST_F(ToolCommands, DocumentGenerationReportGetsNoPassword)
{
    // The tool writes the arguments it got, one a line.
    const QString out = m_dir.filePath(QStringLiteral("arguments.txt"));
    // The blank in the name is deliberate: the command line has to keep the quoted path together
    // as one program name.
    const QString tool = m_dir.filePath(QStringLiteral("report tool.sh"));
    {
        QFile script(tool);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes to a .part file and renames it, so the awaited file appears only when
        // complete. One arg() fills all three %1 places, while %s is no marker for QString and
        // reaches the shell unchanged.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"%1.part\" && mv \"%1.part\" \"%1\"\n")
                         .arg(out)
                         .toUtf8());
        // Closing flushes the text and releases the file, which could otherwise be refused as busy
        // when it is started.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    m_frame->m_nReportTool = 1;
    m_frame->m_strReportToolText = QStringLiteral("\"%1\"").arg(tool);
    ChooseFromMenu({QStringLiteral("&Reports"), QStringLiteral("&Document Generation Report...")});
    QFile file(out);
    ASSERT_TRUE(PumpUntil([&] { return file.exists(); }, 10000));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The whole output is compared, so an extra, missing or reordered argument fails as well. The
    // check after it states the password rule by itself, whatever the argument layout.
    EXPECT_EQ(text, QStringLiteral("Project\n%1\nadmin\n").arg(m_project));
    EXPECT_FALSE(text.contains(kPassword));

    // A tool that does not start: string 144.
    m_frame->m_strReportToolText = m_dir.filePath(QStringLiteral("no-such-tool"));
    CScriptedMessageBoxes boxes;
    boxes.Expect(QStringLiteral("Unable to start Veltran Brisel for Casewright"));
    ChooseFromMenu({QStringLiteral("&Reports"), QStringLiteral("&Document Generation Report...")});
    EXPECT_TRUE(PumpUntil([&] { return boxes.AllShown(); }));
    // back() on an empty list is undefined, so the test stops here if no box was shown.
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_EQ(boxes.Shown().back().Icon(), MB_ICONINFORMATION);
    // nType combines button, icon and modality bits, so the modality is masked out rather than
    // compared whole.
    EXPECT_TRUE(boxes.Shown().back().nType & MB_TASKMODAL);
}

class ChangePasswordTest : public BackendHarnessTest {
protected:
    // Takes a pointer because the flag changes while the caller's wait keeps polling. The dialog
    // must also be gone, not merely answered.
    bool IsDone(bool* seen) { return *seen && !QApplication::activeModalWidget(); }
};

TEST_P(ChangePasswordTest, NewPasswordLogsInAndOldOneNoLonger)
{
    const QString changed = QStringLiteral("Changed-pass-2");
    bool seen = false;
    AnswerModal<CVexChangePasswordDlg>(
        [&](CVexChangePasswordDlg* dlg) {
            QTest::keyClicks(dlg->findChild<QLineEdit*>(QStringLiteral("oldPassword")), kPassword);
            QTest::keyClicks(dlg->findChild<QLineEdit*>(QStringLiteral("newPassword")), changed);
            QTest::keyClicks(dlg->findChild<QLineEdit*>(QStringLiteral("confirmPassword")), changed);
            // Return in the last field submits the dialog from the keyboard; the refusal test
            // clicks OK instead.
            QTest::keyClick(dlg->findChild<QLineEdit*>(QStringLiteral("confirmPassword")), Qt::Key_Return);
        },
        &seen);
    {
        // Nothing is scripted because a successful change should raise no box. The block ends this
        // object before the logins are tried.
        CScriptedMessageBoxes none;
        ChooseFromMenu({QStringLiteral("&File"), QStringLiteral("Change &Password...")});
        ASSERT_TRUE(PumpUntil([&] { return IsDone(&seen); }));
    }
    EXPECT_TRUE(LogsIn(m_project, changed));
    EXPECT_FALSE(LogsIn(m_project, kPassword));
}

TEST_P(ChangePasswordTest, WrongOldPasswordIsRefusedAndChangesNothing)
{
    bool seen = false;
    AnswerModal<CVexChangePasswordDlg>(
        [&](CVexChangePasswordDlg* dlg) {
            QTest::keyClicks(dlg->findChild<QLineEdit*>(QStringLiteral("oldPassword")), QStringLiteral("not-it"));
            QTest::keyClicks(dlg->findChild<QLineEdit*>(QStringLiteral("newPassword")), QStringLiteral("Other-1"));
            auto* confirm = dlg->findChild<QLineEdit*>(QStringLiteral("confirmPassword"));
            // A differing confirmation keeps OK gray and says why.
            QTest::keyClicks(confirm, QStringLiteral("Other-2"));
            EXPECT_FALSE(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
            EXPECT_EQ(dlg->findChild<QLabel*>(QStringLiteral("hint"))->text(),
                      QStringLiteral("The new passwords do not match."));
            // Backspace turns "Other-2" into "Other-", and typing 1 gives "Other-1", which matches
            // the new password and enables OK.
            QTest::keyClick(confirm, Qt::Key_Backspace);
            QTest::keyClicks(confirm, QStringLiteral("1"));
            QPushButton* ok = dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            // The old password is still wrong here, so OK depends on the matching pair and the
            // refusal comes only after it is pressed. ASSERT leaves just this lambda, not the
            // test.
            ASSERT_TRUE(ok->isEnabled());
            QTest::mouseClick(ok, Qt::LeftButton);
        },
        &seen);
    CScriptedMessageBoxes boxes;
    boxes.ExpectContaining(QStringLiteral("The old password is not valid."));
    ChooseFromMenu({QStringLiteral("&File"), QStringLiteral("Change &Password...")});
    ASSERT_TRUE(PumpUntil([&] { return IsDone(&seen) && boxes.AllShown(); }));
    // Both halves are needed: the original password still works, and the refused one was not
    // stored.
    EXPECT_TRUE(LogsIn(m_project, kPassword));
    EXPECT_FALSE(LogsIn(m_project, QStringLiteral("Other-1")));
}

INSTANTIATE_TEST_SUITE_P(Backends, ChangePasswordTest,
                         ::testing::Values(vextest::Kind::Sqlite, vextest::Kind::Postgres),
                         BackendHarnessTest::BackendName);
