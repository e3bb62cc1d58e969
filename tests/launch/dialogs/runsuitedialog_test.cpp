// The Run Suite dialog on suites of the demo project whose files are built
// record by record: the users and their maximum, the computers a suite asks
// for at run time, the checks at OK, resource monitoring and the user count
// written back into the suite file.
#include "tests/harness/harnessfixture.h"

#include "launch/dialogs/dlgrunsched.h"
#include "platform/vex/vextypes.h"
#include "platform/win/scriptedmessageboxes.h"
#include "suite/suiteitemkind.h"
#include "suiteedit/scheddoc.h"
#include "tests/common/screenshot.h"
#include "tests/suite/suitefixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <climits>
#include <cstring>

namespace
{
using D = CDlgRunSched;

qint64 PlentyOfSpace(const QString&)
{
    return qint64(1) << 40;
}
qint64 AlmostFull(const QString&)
{
    return 4999999;
}

template <class T> T* Ctrl(QDialog* dlg, int id)
{
    return dlg->findChild<T*>(QString::number(id));
}

// A suite file of user groups; fixed groups give a count, scaled ones -1.
QByteArray UserGroupSuite(const std::vector<int>& fixed, int storedUsers, int order = 0,
                          const std::vector<std::array<int16_t, 3>>& executionList = {}, int mode = 2)
{
    SuiteFixture f(12);
    f.modeFlag = mode;
    f.options.lastUserCount = storedUsers;
    f.options.executionOrder = order;
    f.options.promptForComputers = 0;
    int n = 0;
    for (int users : fixed) {
        const QString name = QStringLiteral("Group%1").arg(++n);
        if (users >= 0)
            f.Group(mode == 2 ? KindUserGroup : KindComputerGroup, users, -1, name, {});
        else
            f.Group(KindUserGroup, 0, 50000, name, {});
        f.Marker(suitefile::TagEndGroup);
    }
    for (const auto& r : executionList)
        f.AddCustomOrder(r[0], r[1], r[2]);
    return f.Build();
}

int32_t IntAt(const QByteArray& bytes, int offset)
{
    int32_t v = 0;
    if (offset >= 0 && offset + 4 <= bytes.size())
        std::memcpy(&v, bytes.constData() + offset, sizeof v);
    return v;
}

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class RunSuiteDialogTest : public HarnessTest
{
  protected:
    void SetUp() override
    {
        D::SetFreeSpaceProbe(&PlentyOfSpace);
        HarnessTest::SetUp();
    }
    void TearDown() override
    {
        HarnessTest::TearDown();
        D::SetFreeSpaceProbe(nullptr);
    }

    // A suite asset of the project whose file holds bytes (no file when
    // bytes is empty).
    vex::IVexAssetPtr MakeSuite(const QString& name, const QByteArray& bytes)
    {
        vex::IVexAssetPtr suite = m_app->m_spServer->CreateAsset(QLatin1String(vex::type::Suite), name);
        const QString path = GetSuiteFilePath(suite);
        EXPECT_FALSE(path.isEmpty());
        if (!bytes.isEmpty()) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        return suite;
    }

    // Shows the dialog for the suite and answers it; fixedLog gives it a log
    // name of its own from the start.
    int Run(D& dlg, const vex::IVexAssetPtr& suite, std::function<void(QDialog*)> answer,
            bool fixedLog = false)
    {
        dlg.m_spSuite = suite;
        if (fixedLog) {
            dlg.m_strLogName = QStringLiteral("Checked run");
            dlg.m_bLogNameFixed = true;
        }
        bool seen = false;
        AnswerModal<QDialog>(
            [answer](QDialog* dlg) {
                answer(dlg);
                // A check that left the dialog open ends here.
                if (dlg->isVisible())
                    QTest::mouseClick(Ctrl<QPushButton>(dlg, IDCANCEL), Qt::LeftButton);
            },
            &seen);
        const int result = dlg.DoModal();
        EXPECT_TRUE(seen) << "the dialog did not show";
        return result;
    }

    static void Type(QDialog* dlg, int id, const QString& text)
    {
        auto* edit = Ctrl<QLineEdit>(dlg, id);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    static void Click(QDialog* dlg, int id)
    {
        auto* button = Ctrl<QAbstractButton>(dlg, id);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << "button " << id << " is disabled";
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

// What the dialog shows for the users of suites of user groups, from the
// stored count and the groups of the file.
TEST_F(RunSuiteDialogTest, ShowsTheMaximumUsersOfTheSuiteFile)
{
    struct Case {
        const char* what;
        QByteArray file;
        QString note;
        QString users;
        int maximum;
    };
    const std::vector<Case> cases = {
        {"fixed 5 and 10, stored 0", UserGroupSuite({5, 10}, 0), QStringLiteral("Max users: 15"),
         QStringLiteral("1"), 15},
        {"fixed 5 and 10, stored 7", UserGroupSuite({5, 10}, 7), QStringLiteral("Max users: 15"),
         QStringLiteral("7"), 15},
        {"custom list over 4 and 6", UserGroupSuite({4, 6}, 0, 2, {{{0, 0, 0}}, {{1, 3, 7}}}),
         QStringLiteral("Max users: 9, due to custom execution list"), QStringLiteral("9"), 9},
        {"no groups", UserGroupSuite({}, 0), QStringLiteral("Selected suite has no user groups to run."),
         QStringLiteral("1"), INT_MAX},
        {"scaled groups without a list", UserGroupSuite({-1, 3}, 0), QString(), QStringLiteral("1"), INT_MAX},
        {"no file yet", QByteArray(), QStringLiteral("Selected suite has no user groups to run."),
         QStringLiteral("1"), INT_MAX},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        D dlg(m_frame);
        Run(dlg, MakeSuite(QStringLiteral("Users %1").arg(++n), c.file), [&](QDialog* d) {
            EXPECT_EQ(Ctrl<QLabel>(d, D::IDC_MAX_NOTE)->text(), c.note);
            EXPECT_EQ(Ctrl<QLineEdit>(d, D::IDC_USERS)->text(), c.users);
            EXPECT_EQ(Ctrl<QLineEdit>(d, D::IDC_NAME)->text(), QStringLiteral("Users %1").arg(n));
            // A file holds user groups; a suite without one shows no users.
            EXPECT_EQ(Ctrl<QLineEdit>(d, D::IDC_USERS)->isVisible(), !c.file.isEmpty());
            EXPECT_FALSE(Ctrl<QListWidget>(d, D::IDC_COMPUTERS)->isVisible());
            EXPECT_FALSE(Ctrl<QComboBox>(d, D::IDC_CODE_COVERAGE)->isVisible());
        });
        EXPECT_EQ(dlg.m_nMaxUsers, c.maximum);
        EXPECT_EQ(dlg.m_nSuiteKind, c.file.isEmpty() ? 0 : 2);
    }
}

// Users outside 1..maximum are refused with the maximum named; the dialog
// stays open with the focus on the users.
TEST_F(RunSuiteDialogTest, RefusesUsersAboveTheMaximum)
{
    struct Case {
        std::vector<int> groups;
        QString typed;
        QString message;
    };
    const std::vector<Case> cases = {
        {{5, 10},
         QStringLiteral("16"),
         QStringLiteral("Number of users for this suite must be between 1 and 15.")},
        {{5, 10},
         QStringLiteral("0"),
         QStringLiteral("Number of users for this suite must be between 1 and 15.")},
        {{1}, QStringLiteral("2"), QStringLiteral("Number of users for this suite must be 1.")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        CScriptedMessageBoxes boxes;
        boxes.Expect(c.message);
        D dlg(m_frame);
        const int result =
            Run(dlg, MakeSuite(QStringLiteral("Refused %1").arg(++n), UserGroupSuite(c.groups, 1)),
                [&](QDialog* d) {
                    Type(d, D::IDC_USERS, c.typed);
                    Click(d, IDOK);
                    EXPECT_TRUE(boxes.AllShown());
                    EXPECT_TRUE(d->isVisible());
                    EXPECT_EQ(QApplication::focusWidget(), Ctrl<QLineEdit>(d, D::IDC_USERS));
                });
        EXPECT_EQ(result, IDCANCEL);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].caption, QStringLiteral("Error - Adjust number of users"));
    }
}

// An update rate of 4 or 16 is refused naming 5 and 15.
TEST_F(RunSuiteDialogTest, RefusesAnUpdateRateOutsideFiveToFifteen)
{
    const vex::IVexAssetPtr suite = MakeSuite(QStringLiteral("Rates"), UserGroupSuite({5}, 1));
    for (const QString& rate : {QStringLiteral("4"), QStringLiteral("16")}) {
        SCOPED_TRACE(rate.toStdString());
        CScriptedMessageBoxes boxes;
        boxes.Expect(QStringLiteral("Resource monitoring update interval must be between 5 and 15."));
        D dlg(m_frame);
        Run(dlg, suite, [&](QDialog* d) {
            auto* monitor = Ctrl<QCheckBox>(d, D::IDC_MONITOR_RESOURCES);
            if (!monitor->isChecked())
                Click(d, D::IDC_MONITOR_RESOURCES);
            EXPECT_TRUE(Ctrl<QLineEdit>(d, D::IDC_RATE)->isEnabled());
            Type(d, D::IDC_RATE, rate);
            Click(d, IDOK);
            EXPECT_TRUE(boxes.AllShown());
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), Ctrl<QLineEdit>(d, D::IDC_RATE));
        });
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].caption, QStringLiteral("Error - Adjust update rate"));
    }
}

// A suite of computer groups that asks for computers: the users and their
// note stay hidden, the local computer is the one line and cannot be
// edited.
TEST_F(RunSuiteDialogTest, ASuiteOfComputerGroupsShowsTheComputersInsteadOfUsers)
{
    SuiteFixture f(12);
    f.modeFlag = 1;
    f.options.promptForComputers = 1;
    f.options.lastUserCount = 0;
    f.Group(KindComputerGroup, 1, -1, QStringLiteral("Machines"), {});
    f.Marker(suitefile::TagEndGroup);
    D dlg(m_frame);
    const int result = Run(dlg, MakeSuite(QStringLiteral("Computers"), f.Build()), [&](QDialog* d) {
        EXPECT_FALSE(Ctrl<QLineEdit>(d, D::IDC_USERS)->isVisible());
        EXPECT_FALSE(Ctrl<QLabel>(d, D::IDC_MAX_NOTE)->isVisible());
        auto* list = Ctrl<QListWidget>(d, D::IDC_COMPUTERS);
        ASSERT_TRUE(list->isVisible());
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("Local computer"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        EXPECT_TRUE(list->item(0)->isSelected());
        EXPECT_FALSE(Ctrl<QPushButton>(d, D::IDC_COMPUTER_PROPERTIES)->isEnabled());
        // A stored count of 0 is no number of users to refuse here.
        Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_nSuiteKind, 1);
    ASSERT_EQ(dlg.m_computers.GetSize(), 1);
    EXPECT_TRUE(dlg.m_computers.ElementAt(0)->IsMaster());
}

// A suite of user groups that asks for computers at each run: Change picks
// a computer of the datastore, which can then be edited; the run gets it.
TEST_F(RunSuiteDialogTest, ChangeComputersPutsTheChosenComputerInTheList)
{
    SuiteFixture f(12);
    f.options.promptForComputers = 1;
    f.options.lastUserCount = 2;
    f.Group(KindUserGroup, 5, -1, QStringLiteral("Buyers"), {});
    f.Marker(suitefile::TagEndGroup);
    QString chosenName;
    D dlg(m_frame);
    Run(dlg, MakeSuite(QStringLiteral("Prompting"), f.Build()), [&](QDialog* d) {
        auto* list = Ctrl<QListWidget>(d, D::IDC_COMPUTERS);
        ASSERT_TRUE(list->isVisible());
        EXPECT_EQ(list->count(), 0);
        EXPECT_TRUE(Ctrl<QLineEdit>(d, D::IDC_USERS)->isVisible());
        bool picked = false;
        AnswerModal<QDialog>(
            [&](QDialog* selector) {
                EXPECT_EQ(selector->windowTitle(), QStringLiteral("Select Computers"));
                auto* tree = selector->findChild<QTreeWidget*>();
                ASSERT_NE(tree, nullptr);
                QTreeWidgetItem* computers = tree->topLevelItem(0);
                ASSERT_NE(computers, nullptr);
                ASSERT_GT(computers->childCount(), 0);
                QTreeWidgetItem* first = computers->child(0);
                chosenName = first->text(0);
                tree->setFocus();
                tree->setCurrentItem(first);
                QTest::keyClick(tree, Qt::Key_Space);
                EXPECT_EQ(first->checkState(0), Qt::Checked);
                auto* buttons = selector->findChild<QDialogButtonBox*>();
                QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            },
            &picked);
        Click(d, D::IDC_CHANGE_COMPUTERS);
        EXPECT_TRUE(picked);
        ASSERT_EQ(list->count(), 1);
        EXPECT_FALSE(Ctrl<QPushButton>(d, D::IDC_COMPUTER_PROPERTIES)->isEnabled());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        EXPECT_TRUE(Ctrl<QPushButton>(d, D::IDC_COMPUTER_PROPERTIES)->isEnabled());
    });
    ASSERT_EQ(dlg.m_computers.GetSize(), 1);
    const CGroupResource* r = dlg.m_computers.ElementAt(0);
    EXPECT_TRUE(r->IsComputer());
    EXPECT_EQ(m_app->m_spServer->AssetByKey(QLatin1String(vex::type::Computer), r->name)->Name(), chosenName);
}

// A file that is no suite, or one of a version before 6, is refused when
// it is chosen.
TEST_F(RunSuiteDialogTest, RefusesFilesThatAreNoUsableSuite)
{
    QByteArray old = UserGroupSuite({5}, 1);
    const qint32 five = 5;
    std::memcpy(old.data() + 4, &five, sizeof five);
    struct Case {
        QByteArray file;
        QString message;
    };
    const std::vector<Case> cases = {
        {QByteArray("XS\0\0garbage!", 12),
         QStringLiteral("This suite is not the correct format.\nPlease contact Veltran technical support.")},
        {old, QStringLiteral(
                  "This suite is the wrong version.\nThis suite is revision 5.\nThe version of Casewright "
                  "you are running requires version 6 suites or newer. No conversion is available.")},
    };
    int n = 0;
    for (const Case& c : cases) {
        CScriptedMessageBoxes boxes;
        boxes.Expect(c.message);
        D dlg(m_frame);
        Run(
            dlg, MakeSuite(QStringLiteral("Unusable %1").arg(++n), c.file),
            [&](QDialog* d) {
                EXPECT_TRUE(boxes.AllShown());
                // At OK the same check refuses the suite as not registered.
                boxes.Expect(c.message);
                boxes.Expect(QStringLiteral("No suite by this name is registered with this project.\nPlease "
                                            "select an existing suite."));
                Click(d, IDOK);
                EXPECT_TRUE(d->isVisible());
            },
            true);
        EXPECT_TRUE(boxes.AllShown());
    }
}

// Cancel leaves the monitor view mask and the profile as they were.
TEST_F(RunSuiteDialogTest, CancelChangesNeitherTheMaskNorTheProfile)
{
    const quint32 mask = 0x40000000u | 0x5u;
    m_app->SetMonitorViewMask(mask);
    m_app->WriteProfileInt(QStringLiteral("View"), QStringLiteral("default"), int(mask));
    m_app->WriteProfileInt(QStringLiteral("General"), QStringLiteral("res_update_rate"), 7);
    D dlg(m_frame);
    const int result =
        Run(dlg, MakeSuite(QStringLiteral("Cancelled"), UserGroupSuite({5}, 1)), [&](QDialog* d) {
            auto* monitor = Ctrl<QCheckBox>(d, D::IDC_MONITOR_RESOURCES);
            EXPECT_TRUE(monitor->isChecked());
            EXPECT_EQ(Ctrl<QLineEdit>(d, D::IDC_RATE)->text(), QStringLiteral("7"));
            Click(d, D::IDC_MONITOR_RESOURCES);
            EXPECT_FALSE(Ctrl<QLineEdit>(d, D::IDC_RATE)->isEnabled());
            Type(d, D::IDC_USERS, QStringLiteral("3"));
            Click(d, IDCANCEL);
        });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(m_app->GetMonitorViewMask(), mask);
    EXPECT_EQ(m_app->GetProfileInt(QStringLiteral("View"), QStringLiteral("default"), 0), int(mask));
    EXPECT_EQ(m_app->GetProfileInt(QStringLiteral("General"), QStringLiteral("res_update_rate"), 0), 7);
    EXPECT_EQ(dlg.m_nTimerId, 0u);
}

// OK stores the monitoring choice in the view mask and the profile, hands
// back the log it made and the level "Only when specified" whatever was
// stored, and writes the users into the suite file.
TEST_F(RunSuiteDialogTest, OkStoresTheMonitoringChoiceAndHandsBackTheRun)
{
    const vex::IVexAssetPtr suite = MakeSuite(QStringLiteral("Confirmed"), UserGroupSuite({5, 10}, 0));
    for (const bool monitor : {true, false}) {
        SCOPED_TRACE(monitor ? "monitoring" : "not monitoring");
        const quint32 before = monitor ? 0x5u : 0x40000005u;
        m_app->SetMonitorViewMask(before);
        m_app->WriteProfileInt(QStringLiteral("Run Info"), QStringLiteral("Code Coverage"), 0);
        m_app->WriteProfileInt(QStringLiteral("Run Info"), QStringLiteral("Ignore Configurations"), 0);
        D dlg(m_frame);
        EXPECT_EQ(dlg.m_nCodeCoverage, 0);
        const int result = Run(dlg, suite, [&](QDialog* d) {
            EXPECT_EQ(Ctrl<QCheckBox>(d, D::IDC_MONITOR_RESOURCES)->isChecked(), !monitor);
            Click(d, D::IDC_MONITOR_RESOURCES);
            if (monitor)
                Type(d, D::IDC_RATE, QStringLiteral("9"));
            Type(d, D::IDC_USERS, QStringLiteral("12"));
            Click(d, D::IDC_IGNORE_CONFIGURATIONS);
            Click(d, IDOK);
        });
        ASSERT_EQ(result, IDOK);
        const quint32 after = monitor ? 0x40000005u : 0x5u;
        EXPECT_EQ(m_app->GetMonitorViewMask(), after);
        EXPECT_EQ(m_app->GetProfileInt(QStringLiteral("View"), QStringLiteral("default"), 0), int(after));
        EXPECT_EQ(dlg.m_nMonitorResources, monitor ? 1 : 0);
        EXPECT_EQ(dlg.m_nCodeCoverage, 2);
        EXPECT_EQ(m_app->GetProfileInt(QStringLiteral("Run Info"), QStringLiteral("Code Coverage"), 0), 2);
        EXPECT_EQ(dlg.m_nIgnoreConfigurations, 1);
        EXPECT_EQ(
            m_app->GetProfileInt(QStringLiteral("Run Info"), QStringLiteral("Ignore Configurations"), 0), 1);
        if (monitor)
            EXPECT_EQ(m_app->GetProfileInt(QStringLiteral("General"), QStringLiteral("res_update_rate"), 0),
                      9);
        EXPECT_EQ(dlg.m_nUsers, 12u);
        EXPECT_EQ(IntAt(FileBytes(GetSuiteFilePath(suite)), suitefile::HeaderLength(12) + 36), 12);
        ASSERT_NE(dlg.m_spLog, nullptr);
        EXPECT_FALSE(dlg.m_strLogName.isEmpty());
        EXPECT_EQ(dlg.m_spLog->Name(), dlg.m_strLogName);
        EXPECT_NE(dlg.m_spBuild, nullptr);
        EXPECT_NE(dlg.m_spLogFolder, nullptr);
        EXPECT_EQ(dlg.m_nTimerId, 0u);
        // The next run into that folder makes a log of its own name.
        dlg.m_spLog->Delete();
    }
}

// The user count written back changes those four bytes of the file only,
// whatever else the file holds.
TEST_F(RunSuiteDialogTest, StoreUserCountChangesOnlyTheCountInTheFile)
{
    const QByteArray before = UserGroupSuite({4, 6}, 3, 2, {{{0, 0, 0}}, {{1, 3, 7}}});
    const vex::IVexAssetPtr suite = MakeSuite(QStringLiteral("Stored"), before);
    D dlg(m_frame);
    dlg.m_spSuite = suite;
    dlg.m_strSuiteName = QStringLiteral("Stored");
    dlg.m_nUsers = 8;
    dlg.StoreUserCount();
    QByteArray expected = before;
    const qint32 eight = 8;
    std::memcpy(expected.data() + suitefile::HeaderLength(12) + 36, &eight, sizeof eight);
    EXPECT_EQ(FileBytes(GetSuiteFilePath(suite)), expected);

    // A file too short for its options block is left alone.
    const QByteArray stub("DS\0\0\x0c\0\0\0short", 13);
    const vex::IVexAssetPtr shortSuite = MakeSuite(QStringLiteral("Short"), stub);
    dlg.m_spSuite = shortSuite;
    dlg.m_strSuiteName = QStringLiteral("Short");
    dlg.StoreUserCount();
    EXPECT_EQ(FileBytes(GetSuiteFilePath(shortSuite)), stub);
}

// Choosing another suite after the log name was fixed still takes that
// suite's users and maximum.
TEST_F(RunSuiteDialogTest, AnotherSuiteBringsItsOwnUsersWhileTheLogNameIsFixed)
{
    const vex::IVexAssetPtr second = MakeSuite(QStringLiteral("Second"), UserGroupSuite({2, 2}, 0));
    D dlg(m_frame);
    Run(
        dlg, MakeSuite(QStringLiteral("First"), UserGroupSuite({5, 10}, 0)),
        [&](QDialog* d) {
            EXPECT_EQ(Ctrl<QLabel>(d, D::IDC_MAX_NOTE)->text(), QStringLiteral("Max users: 15"));
            dlg.SetSuite(second);
            EXPECT_EQ(Ctrl<QLineEdit>(d, D::IDC_NAME)->text(), QStringLiteral("Second"));
            EXPECT_EQ(Ctrl<QLabel>(d, D::IDC_MAX_NOTE)->text(), QStringLiteral("Max users: 4"));
            EXPECT_EQ(Ctrl<QLineEdit>(d, D::IDC_LOG)->text(), QStringLiteral("Checked run"));
        },
        true);
    EXPECT_EQ(dlg.m_nMaxUsers, 4);
}

// Little free space in the datastore warns once; the dialog goes on.
TEST_F(RunSuiteDialogTest, WarnsWhenTheDatastoreIsAlmostFull)
{
    D::SetFreeSpaceProbe(&AlmostFull);
    CScriptedMessageBoxes boxes;
    boxes.ExpectContaining(
        QStringLiteral("Free disk space is low for the current user in the test datastore.\n\n"
                       "It is recommended that you increase it before running suites.\n\n") +
        QDir::toNativeSeparators(m_app->m_spServer->DataFolder()));
    D dlg(m_frame);
    bool shown = false;
    Run(dlg, MakeSuite(QStringLiteral("Full"), UserGroupSuite({5}, 1)), [&](QDialog*) { shown = true; });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(boxes.AllShown());
}

// What the dialog shows is drawn: the suite's name, the maximum-users note
// and the log target.
TEST_F(RunSuiteDialogTest, Screenshot)
{
    D dlg(m_frame);
    Run(dlg, MakeSuite(QStringLiteral("Shop users"), UserGroupSuite({5, 10}, 4)), [&](QDialog* d) {
        ASSERT_TRUE(PumpUntil([&] { return d->isVisible(); }));
        const QImage shot = d->grab().toImage();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Run Suite"));
        for (int id :
             {D::IDC_NAME, D::IDC_MAX_NOTE, D::IDC_USERS, D::IDC_BUILD, D::IDC_LOG_FOLDER, D::IDC_LOG})
            EXPECT_TRUE(ShotShowsChild(shot, d, Ctrl<QWidget>(d, id))) << "control " << id;
        EXPECT_EQ(Ctrl<QLineEdit>(d, D::IDC_BUILD)->text(), QStringLiteral("Build 1"));
        EXPECT_EQ(Ctrl<QLineEdit>(d, D::IDC_LOG_FOLDER)->text(), QStringLiteral("Default"));
    });
}
} // namespace
