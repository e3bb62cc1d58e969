// The Run Test Script dialog: the proposed log name made from the script's
// name, the local computer's properties, and what OK hands back.

#include "tests/launch/dialogs/rundialogfixture.h"
#include "tests/common/screenshot.h"

#include "app/controls/computerandlistctrl.h"
#include "launch/dialogs/executescriptdialog.h"
#include "platform/win/scriptedmessageboxes.h"

namespace {

using ExecuteScriptDialog = RunDialogTest;

} // namespace

// Every character a log name cannot hold becomes a blank, in the proposed
// log name and in the script name shown; the log name is cut to 40.
TEST_F(ExecuteScriptDialog, TheScriptNameIsBlankedForTheLogName)
{
    struct Case {
        QString script;
        QString shown;
        QString log;
    };
    const QString all = QStringLiteral("x y z") + QString(9, u' ') + QStringLiteral("end");
    const Case cases[] = {
        {"a.b:c", "a b c", "a b c"},
        {"Login", "Login", "Login"},
        {R"(x\y/z:*?"<>|.;end)", all, all},
        {"checkout.flows.payment.card.visa.threeds.retry", "checkout flows payment card visa threeds retry",
         "checkout flows payment card visa threeds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        CExecuteScriptDialog dlg;
        dlg.SetProject(server);
        dlg.m_strScriptName = c.script;
        ShowAndDrive(dlg, [&] {
            EXPECT_EQ(Text(dlg, CRunTargetDialog::IDC_LOG), c.log);
            EXPECT_EQ(Text(dlg, CExecuteScriptDialog::IDC_SCRIPT_NAME), c.shown);
            EXPECT_TRUE(Enabled(dlg, IDOK));
        });
        EXPECT_EQ(dlg.m_strScriptName, c.shown);
    }
}

// Without a build the name is kept as given (nothing to name a log in).
TEST_F(ExecuteScriptDialog, WithoutABuildTheNameStaysAndOkIsOff)
{
    // No connection: no build can be found or made.
    app->m_spServer.reset();
    CExecuteScriptDialog dlg;
    dlg.m_strScriptName = "a.b:c";
    ShowAndDrive(dlg, [&] {
        EXPECT_EQ(Text(dlg, CRunTargetDialog::IDC_BUILD), "");
        EXPECT_EQ(Text(dlg, CExecuteScriptDialog::IDC_SCRIPT_NAME), "a.b:c");
        EXPECT_FALSE(Enabled(dlg, IDOK));
    });
}

// The local computer's properties cannot be changed: the button is off for
// its row, and the command itself refuses it with a message.
TEST_F(ExecuteScriptDialog, TheLocalComputersPropertiesAreRefused)
{
    CExecuteScriptDialog dlg;
    dlg.SetProject(server);
    dlg.m_strScriptName = "Login";
    CScriptedMessageBoxes boxes;
    boxes.Expect("Error!  Cannot modify the properties of the master computer.", IDOK);
    ShowAndDrive(dlg, [&] {
        CComputerAndListCtrl* list = dlg.ComputerList();
        QTreeWidgetItem* local = list->topLevelItem(0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(local).center());
        EXPECT_TRUE(local->isSelected());
        EXPECT_FALSE(Enabled(dlg, CRunTargetDialog::IDC_COMPUTER_PROPERTIES));
        dlg.SendMessage(WM_COMMAND, CRunTargetDialog::IDC_COMPUTER_PROPERTIES);
    });
    EXPECT_TRUE(boxes.AllShown());
}

// OK: the computer rows, code coverage 2, a fresh log; nothing is written
// to the profile.
TEST_F(ExecuteScriptDialog, OkHandsBackTheComputersAndALogAndStoresNothing)
{
    CExecuteScriptDialog dlg;
    dlg.SetProject(server);
    dlg.m_strScriptName = "Login";
    const int result = ShowAndDrive(dlg, [&] { Click(dlg, IDOK); });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(dlg.Computers(), (QList<CScriptObjectInfo>{{"Local computer", "Master", "Computer"}}));
    EXPECT_EQ(dlg.GetCodeCoverage(), 2);
    ASSERT_TRUE(dlg.Log());
    EXPECT_EQ(dlg.Log()->Name(), "Login");
    EXPECT_EQ(app->GetProfileInt("Run Info", "Code Coverage", -1), -1);
    EXPECT_EQ(app->GetProfileInt("Run Info", "Ignore Configurations", -1), -1);
}

TEST_F(ExecuteScriptDialog, Screenshot)
{
    CExecuteScriptDialog dlg;
    dlg.SetProject(server);
    dlg.m_strScriptName = "Checkout";
    ShowAndDrive(dlg, [&] {
        QWidget* window = dlg.GetDialog();
        EXPECT_EQ(window->windowTitle(), "Run Test Script");
        const QImage shot = window->grab().toImage();
        for (int id : {CExecuteScriptDialog::IDC_SCRIPT_NAME, CRunTargetDialog::IDC_COMPUTERS,
                       CRunTargetDialog::IDC_BUILD, CRunTargetDialog::IDC_LOG_FOLDER, CRunTargetDialog::IDC_LOG, IDOK})
            EXPECT_TRUE(ShotShowsChild(shot, window, dlg.GetDlgItemWidget(id))) << id;
        EXPECT_FALSE(dlg.GetDlgItemWidget(CRunTargetDialog::IDC_CODE_COVERAGE)->isVisible());
    });
}
