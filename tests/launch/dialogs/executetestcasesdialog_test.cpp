// The Run Test Cases dialog over a real project: where the run's log goes,
// when OK may be pressed, what OK hands back, and replacing a log of the
// same name.

#include "tests/launch/dialogs/rundialogfixture.h"
#include "tests/common/screenshot.h"

#include "app/controls/computerandlistctrl.h"
#include "assets/testcasechecktree.h"
#include "launch/dialogs/executetestcasesdialog.h"
#include "platform/vex/vexlog.h"
#include "platform/win/scriptedmessageboxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>

namespace {

const QString kOverwrite = QStringLiteral("Test Log already exists.\nDo you want to overwrite the test log?");
const QString kInUse = QStringLiteral("The log is currently in use and cannot be overwritten at this time.");

QTreeWidgetItem* ItemNamed(CTestCaseCheckTree* tree, const QString& name)
{
    const auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// A click on the item's tick box, as the user ticks it.
void ClickBox(CTestCaseCheckTree* tree, const QString& name)
{
    QTreeWidgetItem* item = ItemNamed(tree, name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->StateImageRect(item).center());
}

void ClickRow(CComputerAndListCtrl* list, int row)
{
    QTreeWidgetItem* item = list->topLevelItem(row);
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

class ExecuteTestCasesDialog : public RunDialogTest
{
  protected:
    void ForPlan(CExecuteTestCasesDialog& dlg)
    {
        dlg.SetProject(server);
        dlg.m_strRootType = "TestPlan";
        dlg.m_strRootUID = plan->Key();
        dlg.m_strRootName = plan->Name();
    }
};

} // namespace

// The build and log folder of the last run are proposed again; when the
// saved ones are gone (or the folder belongs to another build) the dialog
// takes "Build 1" and "Default", making them when the project has none.
TEST_F(ExecuteTestCasesDialog, ProposesTheLastBuildAndLogFolderOrBuild1Default)
{
    const auto nightly = server->CreateAsset("Build", "Nightly");
    const auto runs = nightly->CreateChild("LogFolder", "Runs");
    const auto elsewhere = server->CreateAsset("Build", "Release")->CreateChild("LogFolder", "Elsewhere");
    struct Case {
        const char* label;
        QString buildUID, folderUID;
        const char* build;
        const char* folder;
    };
    const Case cases[] = {
        {"first run", "", "", "Build 1", "Default"},
        {"saved build gone", "no-such-build", "no-such-folder", "Build 1", "Default"},
        {"saved build and folder", nightly->Key(), runs->Key(), "Nightly", "Runs"},
        {"folder of another build", nightly->Key(), elsewhere->Key(), "Nightly", "Default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        app->WriteProfileString("Run Info", "Last Build  UID", c.buildUID);
        app->WriteProfileString("Run Info", "Last Log Folder UID", c.folderUID);
        CExecuteTestCasesDialog dlg;
        ForPlan(dlg);
        ShowAndDrive(dlg, [&] {
            EXPECT_EQ(Text(dlg, CRunTargetDialog::IDC_BUILD), c.build);
            EXPECT_EQ(Text(dlg, CRunTargetDialog::IDC_LOG_FOLDER), c.folder);
            EXPECT_EQ(Text(dlg, CRunTargetDialog::IDC_LOG), "Web shop");
            EXPECT_TRUE(Enabled(dlg, IDOK));
        });
        // What the dialog proposed is stored: a later run finds it by name.
        const auto build = server->AssetByName("Build", c.build);
        ASSERT_TRUE(build);
        EXPECT_TRUE(build->ChildByName("LogFolder", c.folder));
    }
}

// The proposed log name is the root's name cut to 40 characters, with no
// character replaced.
TEST_F(ExecuteTestCasesDialog, TheLogIsNamedAfterTheRootCutTo40Characters)
{
    const QString name = QStringLiteral("Pay by card with a 3-D Secure challenge, retried twice");
    ASSERT_GT(name.size(), 40);
    const auto longCase = folder->CreateChild("Case", name);
    CExecuteTestCasesDialog dlg;
    dlg.SetProject(server);
    dlg.m_strRootType = "Case";
    dlg.m_strRootUID = longCase->Key();
    dlg.m_strRootName = name;
    ShowAndDrive(dlg, [&] { EXPECT_EQ(Text(dlg, CRunTargetDialog::IDC_LOG), name.left(40)); });
}

// Every test plan with an iteration: the log is named after the iteration.
TEST_F(ExecuteTestCasesDialog, AllTestPlansWithAnIterationTakeTheIterationsName)
{
    const auto iteration = server->CreateAsset("Iteration", "Sprint 4");
    pay->AddLink("Iterations", iteration);
    pay->Commit();
    CExecuteTestCasesDialog dlg;
    dlg.SetProject(server);
    dlg.m_bAllTestPlans = 1;
    dlg.m_strIterationUID = iteration->Key();
    ShowAndDrive(dlg, [&] {
        EXPECT_EQ(Text(dlg, CRunTargetDialog::IDC_LOG), "Sprint 4");
        EXPECT_TRUE(ItemNamed(dlg.Tree(), "Web shop"));
    });
}

// OK needs a ticked test case, a computer and the three names; Remove and
// Properties need a selected tree item; computer Properties a selected row
// other than the local computer.
TEST_F(ExecuteTestCasesDialog, ButtonsFollowTheTicksTheSelectionAndTheComputers)
{
    CExecuteTestCasesDialog dlg;
    ForPlan(dlg);
    ShowAndDrive(dlg, [&] {
        CTestCaseCheckTree* tree = dlg.Tree();
        CComputerAndListCtrl* list = dlg.ComputerList();
        ASSERT_TRUE(tree && list);
        tree->expandAll();
        EXPECT_TRUE(Enabled(dlg, IDOK));
        ClickBox(tree, "Pay by card");
        ClickBox(tree, "Ship to store");
        EXPECT_EQ(tree->GetCheckedCount(), 0);
        EXPECT_FALSE(Enabled(dlg, IDOK)) << "nothing ticked";
        EXPECT_FALSE(Enabled(dlg, CExecuteTestCasesDialog::IDC_REMOVE));
        QTreeWidgetItem* checkout = ItemNamed(tree, "Checkout");
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(checkout).center());
        EXPECT_TRUE(Enabled(dlg, CExecuteTestCasesDialog::IDC_REMOVE));
        EXPECT_TRUE(Enabled(dlg, CExecuteTestCasesDialog::IDC_PROPERTIES));
        ClickBox(tree, "Ship to store");
        EXPECT_TRUE(Enabled(dlg, IDOK));

        ASSERT_EQ(list->topLevelItemCount(), 1);
        EXPECT_EQ(list->topLevelItem(0)->text(0), "Local computer");
        list->AddEntry("lab-01", "Computer", lab->Key());
        ClickRow(list, 1);
        EXPECT_FALSE(Enabled(dlg, CRunTargetDialog::IDC_COMPUTER_PROPERTIES)) << "the local computer";
        ClickRow(list, 0);
        EXPECT_TRUE(Enabled(dlg, CRunTargetDialog::IDC_COMPUTER_PROPERTIES));
        list->clear();
        EXPECT_FALSE(Enabled(dlg, IDOK)) << "no computer";
        list->AddEntry("lab-01", "Computer", lab->Key());
        EXPECT_TRUE(Enabled(dlg, IDOK));
        dlg.SetDlgItemText(CRunTargetDialog::IDC_LOG, QString());
        ClickRow(list, 0);
        EXPECT_FALSE(Enabled(dlg, IDOK)) << "no log name";
    });
}

// OK hands back the ticked test cases and the computer rows in order, makes
// the log, and stores the ignore flag and code coverage 2 whatever the
// profile held.
TEST_F(ExecuteTestCasesDialog, OkHandsBackTheTickedTestCasesTheComputersAndAFreshLog)
{
    app->WriteProfileInt("Run Info", "Code Coverage", 0);
    CExecuteTestCasesDialog dlg;
    ForPlan(dlg);
    const int result = ShowAndDrive(dlg, [&] {
        CTestCaseCheckTree* tree = dlg.Tree();
        tree->expandAll();
        // Only the configured test case of the first, and the second.
        ClickBox(tree, "Pay by card");
        ClickBox(tree, "Pay by card - Visa");
        dlg.ComputerList()->AddEntry("lab-01", "Computer", lab->Key());
        QTest::mouseClick(qobject_cast<QCheckBox*>(dlg.GetDlgItemWidget(CExecuteTestCasesDialog::IDC_IGNORE_CONFIGURATIONS)),
                          Qt::LeftButton);
        Click(dlg, IDOK);
    });
    ASSERT_EQ(result, IDOK);
    const QList<CObjectInfo> cases{{"Pay by card - Visa", payVisa->Key(), "CCase"},
                                   {"Ship to store", ship->Key(), "Case"}};
    EXPECT_EQ(dlg.TestCases(), cases);
    const QList<CObjectInfo> computers{{"lab-01", lab->Key(), "Computer"}, {"Local computer", "Master", "Computer"}};
    EXPECT_EQ(dlg.Computers(), computers);
    EXPECT_EQ(dlg.GetCodeCoverage(), 2);
    EXPECT_EQ(dlg.GetIgnoreConfigurations(), 1);
    ASSERT_TRUE(dlg.Build() && dlg.LogFolder() && dlg.Log());
    EXPECT_EQ(dlg.Log()->Name(), "Web shop");
    EXPECT_EQ(dlg.LogFolder()->ChildByName("Log", "Web shop")->Key(), dlg.Log()->Key());
    EXPECT_EQ(app->GetProfileInt("Run Info", "Code Coverage", -1), 2);
    EXPECT_EQ(app->GetProfileInt("Run Info", "Ignore Configurations", -1), 1);
}

// A log of the chosen name: No keeps it and the dialog; Yes puts a new log
// of that name in its place; a log another session holds open is never
// removed (the new one is made first and dropped again). The run options
// are stored every time.
TEST_F(ExecuteTestCasesDialog, AnExistingLogIsReplacedOnlyOnYesAndNeverWhileInUse)
{
    struct Case {
        const char* label;
        int answer;
        bool heldOpen;
        bool replaced;
    };
    for (const Case& c : {Case{"no", IDNO, false, false}, Case{"yes", IDYES, false, true},
                          Case{"in use", IDYES, true, false}}) {
        SCOPED_TRACE(c.label);
        const auto logFolder = server->CreateAsset("Build", QStringLiteral("Build %1").arg(c.label))
                                   ->CreateChild("LogFolder", "Default");
        const auto old = logFolder->CreateChild("Log", "Web shop");
        app->WriteProfileString("Run Info", "Last Build  UID", logFolder->Parent()->Key());
        app->WriteProfileString("Run Info", "Last Log Folder UID", logFolder->Key());
        app->WriteProfileInt("Run Info", "Code Coverage", 0);
        vex::IVexLogPtr held;
        if (c.heldOpen) {
            held = OtherSession()->LogByKey(old->Key());
            held->Open();
        }
        CScriptedMessageBoxes boxes;
        boxes.Expect(kOverwrite, c.answer);
        if (c.heldOpen)
            boxes.Expect(kInUse, IDOK);
        CExecuteTestCasesDialog dlg;
        ForPlan(dlg);
        bool stayedOpen = false;
        const int result = ShowAndDrive(dlg, [&] {
            Click(dlg, IDOK);
            QApplication::processEvents();
            stayedOpen = CDialog::ActiveModal() == &dlg;
        });
        EXPECT_TRUE(boxes.AllShown());
        EXPECT_EQ(result, c.replaced ? IDOK : IDCANCEL);
        EXPECT_EQ(stayedOpen, !c.replaced);
        const auto logs = logFolder->Children("Log");
        ASSERT_EQ(logs->Count(), 1) << "one log of that name, nothing half-made left";
        EXPECT_EQ(logs->Item(1)->Name(), "Web shop");
        if (c.replaced) {
            EXPECT_NE(logs->Item(1)->Key(), old->Key());
            EXPECT_EQ(dlg.Log()->Key(), logs->Item(1)->Key());
        } else {
            EXPECT_EQ(logs->Item(1)->Key(), old->Key());
            EXPECT_FALSE(dlg.Log());
        }
        EXPECT_EQ(app->GetProfileInt("Run Info", "Code Coverage", -1), 2);
        EXPECT_EQ(app->GetProfileInt("Run Info", "Ignore Configurations", -1), 0);
        if (held) {
            held->Close();
            held.reset();
            other->Logout();
            other.reset();
        }
    }
}

// What the dialog shows: the tree of the test plan, the local computer and
// the three names, each drawn where it lies.
TEST_F(ExecuteTestCasesDialog, Screenshot)
{
    CExecuteTestCasesDialog dlg;
    ForPlan(dlg);
    ShowAndDrive(dlg, [&] {
        dlg.Tree()->expandAll();
        QApplication::processEvents();
        QWidget* window = dlg.GetDialog();
        EXPECT_EQ(window->windowTitle(), "Run Test Cases");
        const QImage shot = window->grab().toImage();
        for (int id : {CExecuteTestCasesDialog::IDC_TREE, CRunTargetDialog::IDC_COMPUTERS, CRunTargetDialog::IDC_BUILD,
                       CRunTargetDialog::IDC_LOG_FOLDER, CRunTargetDialog::IDC_LOG,
                       CExecuteTestCasesDialog::IDC_IGNORE_CONFIGURATIONS, IDOK})
            EXPECT_TRUE(ShotShowsChild(shot, window, dlg.GetDlgItemWidget(id))) << id;
        EXPECT_FALSE(dlg.GetDlgItemWidget(CRunTargetDialog::IDC_CODE_COVERAGE)->isVisible());
    });
}

// Change log information: a build that is not stored yet is made at OK
// under the chosen name, with its own log folder: the folder found for the
// build shown before is not taken into the new one.
TEST_F(ExecuteTestCasesDialog, AChangedBuildGetsItsOwnLogFolderAtOk)
{
    CExecuteTestCasesDialog dlg;
    ForPlan(dlg);
    const int result = ShowAndDrive(dlg, [&] {
        ASSERT_EQ(Text(dlg, CRunTargetDialog::IDC_BUILD), "Build 1");
        bool answered = false;
        std::function<void()> answer = [&] {
            auto* location = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!location || location->objectName() != "LogLocation") {
                QTimer::singleShot(10, answer);
                return;
            }
            answered = true;
            auto* build = location->findChild<QComboBox*>("build");
            auto* log = location->findChild<QLineEdit*>("log");
            build->lineEdit()->selectAll();
            QTest::keyClicks(build->lineEdit(), "Release 2");
            log->selectAll();
            QTest::keyClicks(log, "Smoke");
            // The folder keeps its name, "Default".
            auto* buttons = location->findChild<QDialogButtonBox*>();
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        };
        QTimer::singleShot(10, answer);
        Click(dlg, CRunTargetDialog::IDC_CHANGE_LOG);
        EXPECT_TRUE(answered);
        EXPECT_EQ(Text(dlg, CRunTargetDialog::IDC_BUILD), "Release 2");
        EXPECT_EQ(Text(dlg, CRunTargetDialog::IDC_LOG_FOLDER), "Default");
        EXPECT_EQ(Text(dlg, CRunTargetDialog::IDC_LOG), "Smoke");
        Click(dlg, IDOK);
    });
    ASSERT_EQ(result, IDOK);
    const auto release = server->AssetByName("Build", "Release 2");
    ASSERT_TRUE(release);
    EXPECT_EQ(dlg.Build()->Key(), release->Key());
    EXPECT_EQ(dlg.LogFolder()->Parent()->Key(), release->Key());
    EXPECT_EQ(dlg.Log()->Parent()->Key(), dlg.LogFolder()->Key());
    EXPECT_EQ(server->AssetByName("Build", "Build 1")->ChildByName("LogFolder", "Default")->Children("Log")->Count(), 0);
}
