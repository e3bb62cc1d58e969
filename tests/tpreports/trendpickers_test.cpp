// The series pickers of a trend (Builds, Iterations) and the Period dialog,
// driven with the mouse and keyboard on a project of their own.
#include "platform/vex/vextypes.h"
#include "platform/win/scriptedmessageboxes.h"
#include "tests/common/pumpuntil.h"
#include "tests/platform/vex/testproject.h"
#include "tpreports/builds.h"
#include "tpreports/dateselectiondlg.h"
#include "tpreports/iterations.h"
#include "tpreports/updown.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Reads one column of the top-level rows from top to bottom, so comparing the result with a list
// checks the order of the rows as well as their names.
QStringList Column(const QTreeWidget* list, int column = 0)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(column);
    return out;
}

// A null widget fails the test here, but the assertion only leaves this helper: the caller's next
// steps still run.
void Click(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Clicks the rows of a list with Ctrl held after the first.
void SelectRows(QTreeWidget* list, const QStringList& names)
{
    // The first click has no modifier and so replaces whatever was selected before; the Ctrl
    // clicks after it add to that. The order of names is the order of the clicks, which need not
    // be the order of the rows.
    bool first = true;
    for (const QString& name : names) {
        QTreeWidgetItem* item = nullptr;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == name)
                item = list->topLevelItem(i);
        ASSERT_NE(item, nullptr) << name.toStdString();
        // visualItemRect is in viewport coordinates, which is why the click goes to the viewport
        // and not to the list itself.
        const QRect r = list->visualItemRect(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, first ? Qt::KeyboardModifiers{} : Qt::ControlModifier,
                          r.center());
        first = false;
    }
}

// Shows the dialog modally and runs act once it is up; act's last step
// closes it. Fails when the dialog never showed or was left open.
template <typename Dlg, typename Act>
int RunModal(Dlg& dlg, Act act)
{
    bool ran = false;
    // DoModal blocks in its own event loop, so the steps are queued before it and run from inside
    // that loop. Called directly, they would find no dialog on screen.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(PumpUntil([&] { return dlg.isVisible(); }));
        act();
        ran = true;
        // Without the reject a dialog that act forgot to close would keep DoModal from returning,
        // and the test would hang instead of failing.
        if (dlg.isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            dlg.reject();
        }
    });
    const int result = dlg.DoModal();
    // Catches a DoModal that returned before the queued steps were run, when none of their checks
    // would have counted.
    EXPECT_TRUE(ran);
    return result;
}

// Gives each test a fresh SQLite project with four builds and four iterations, logged in through
// m_server. The two maps lead from a name to the key the datastore gave it, since the dialogs hold
// keys and the lists show names.
class TrendPickers : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_project = std::make_unique<vextest::TestProject>(vextest::Kind::Sqlite);
        m_server = m_project->Login();
        // Created out of name order, so a list that merely kept the order of creation would not
        // pass for a sorted one.
        for (const char* name : {"Build C", "Build A", "Build D", "Build B"})
            m_builds[name] = m_server->CreateAsset(vex::type::Build, QString::fromLatin1(name))->Key();
        const QDateTime start(QDate(2024, 3, 4), QTime(9, 0));
        int i = 0;
        for (const char* name : {"Sprint 1", "Sprint 2", "Sprint 3", "Undated"}) {
            auto it = m_server->NewAsset(vex::type::Iteration);
            // The counter moves on only for dated iterations: the sprints start on 4 March, 18
            // March and 1 April 2024, and the last one gets no StartDate at all.
            if (QLatin1String(name) != QLatin1String("Undated"))
                it->SetProperty(QStringLiteral("StartDate"), start.addDays(14 * i++));
            it->Create(QString::fromLatin1(name));
            m_iterations[name] = it->Key();
        }
    }
    void TearDown() override
    {
        // The session ends while the project still exists; m_project is destroyed later, with the
        // fixture's members.
        m_server->Logout();
        m_server.reset();
    }

    std::unique_ptr<vextest::TestProject> m_project;
    vex::IVexServerPtr m_server;
    std::map<std::string, QString> m_builds, m_iterations;
};

TEST_F(TrendPickers, PresetBuildsShowSelectedByNameAndAStaleKeyIsDroppedOnOk)
{
    CBuilds dlg(m_server);
    dlg.m_bInteractive = true;
    // The preset names D before B, so the B, D order seen in the list comes from the sorting. The
    // unknown key matches no build and gets no row.
    dlg.m_arrChosenKeys = {m_builds["Build D"], QStringLiteral("no-such-key"), m_builds["Build B"]};
    const int result = RunModal(dlg, [&] {
        EXPECT_EQ(Column(dlg.SelectedList()), (QStringList{"Build B", "Build D"}));
        EXPECT_EQ(Column(dlg.AvailableList()), (QStringList{"Build A", "Build C"}));
        // Moving one over keeps both lists in name order.
        SelectRows(dlg.AvailableList(), {"Build C"});
        Click(dlg.Button(CBuilds::IDC_ADD));
        EXPECT_EQ(Column(dlg.SelectedList()), (QStringList{"Build B", "Build C", "Build D"}));
        EXPECT_EQ(Column(dlg.AvailableList()), (QStringList{"Build A"}));
        Click(dlg.Button(CBuilds::IDC_OK));
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // OK rebuilds the keys from the rows of Selected: they come out in name order B, C, D, and the
    // unknown key, having no row, is gone.
    EXPECT_EQ(dlg.m_arrChosenKeys, (QStringList{m_builds["Build B"], m_builds["Build C"], m_builds["Build D"]}));
}

TEST_F(TrendPickers, MovesWithNothingSelectedAskForASelectionAndEmptySelectedClearsTheKeys)
{
    CBuilds dlg(m_server);
    dlg.m_bInteractive = true;
    dlg.m_arrChosenKeys = {m_builds["Build A"]};
    // One box is expected for each of the two refused moves, Add and Remove; both have to be
    // scripted before the dialog runs.
    CScriptedMessageBoxes boxes;
    boxes.Expect(QStringLiteral("Please select an item."));
    boxes.Expect(QStringLiteral("Please select an item."));
    RunModal(dlg, [&] {
        // Clears both lists first, so the test does not depend on whether the dialog opens with a
        // row selected.
        dlg.AvailableList()->clearSelection();
        dlg.SelectedList()->clearSelection();
        Click(dlg.Button(CBuilds::IDC_ADD));
        Click(dlg.Button(CBuilds::IDC_REMOVE));
        // The preset build is still the one chosen row: a refused move changes nothing.
        EXPECT_EQ(Column(dlg.SelectedList()).size(), 1);
        Click(dlg.Button(CBuilds::IDC_ADD_ALL));
        EXPECT_EQ(Column(dlg.SelectedList()), (QStringList{"Build A", "Build B", "Build C", "Build D"}));
        EXPECT_EQ(dlg.AvailableList()->topLevelItemCount(), 0);
        Click(dlg.Button(CBuilds::IDC_REMOVE_ALL));
        EXPECT_EQ(dlg.SelectedList()->topLevelItemCount(), 0);
        Click(dlg.Button(CBuilds::IDC_OK));
    });
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_EQ(boxes.Shown().front().Icon(), MB_ICONINFORMATION);
    // Unlike the value lists, an empty choice is kept as empty.
    EXPECT_TRUE(dlg.m_arrChosenKeys.isEmpty());
}

TEST_F(TrendPickers, CancelKeepsTheChosenKeys)
{
    // Remove All empties the Selected list on screen, but the keys are written back on OK only, so
    // Cancel leaves the preset as it was.
    CIterations dlg(m_server);
    dlg.m_bInteractive = true;
    dlg.m_arrChosenKeys = {m_iterations["Sprint 2"]};
    const int result = RunModal(dlg, [&] {
        Click(dlg.Button(CIterations::IDC_REMOVE_ALL));
        Click(dlg.Button(CIterations::IDC_CANCEL));
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(dlg.m_arrChosenKeys, QStringList{m_iterations["Sprint 2"]});
}

TEST_F(TrendPickers, IterationsKeepTheOrderOfTheMovesAndShowTheirStartDates)
{
    CIterations dlg(m_server);
    dlg.m_bInteractive = true;
    RunModal(dlg, [&] {
        EXPECT_EQ(Column(dlg.AvailableList()), (QStringList{"Sprint 1", "Sprint 2", "Sprint 3", "Undated"}));
        EXPECT_EQ(dlg.AvailableList()->topLevelItem(0)->text(1),
                  QLocale().toString(QDate(2024, 3, 4), QLocale::ShortFormat));
        EXPECT_EQ(dlg.AvailableList()->topLevelItem(3)->text(1), QString());
        // Clicked as 3, 1, Undated but moved as 1, 3, Undated: the rows go over in the order of
        // the list they leave, not in the order of the clicks.
        SelectRows(dlg.AvailableList(), {"Sprint 3", "Sprint 1", "Undated"});
        Click(dlg.Button(CIterations::IDC_ADD));
        EXPECT_EQ(Column(dlg.SelectedList()), (QStringList{"Sprint 1", "Sprint 3", "Undated"}));
        // Two moved back go, in their Selected order, to the end.
        SelectRows(dlg.SelectedList(), {"Sprint 3", "Sprint 1"});
        Click(dlg.Button(CIterations::IDC_REMOVE));
        // Sprint 2 never left Available and so stays first; the two returned rows are appended
        // behind it, with no sorting by name or date.
        EXPECT_EQ(Column(dlg.AvailableList()), (QStringList{"Sprint 2", "Sprint 1", "Sprint 3"}));
        // ">>" puts everything before the items already chosen.
        Click(dlg.Button(CIterations::IDC_ADD_ALL));
        EXPECT_EQ(Column(dlg.SelectedList()), (QStringList{"Sprint 2", "Sprint 1", "Sprint 3", "Undated"}));
        // The rows just moved arrive selected; the first of them stands for the rest here.
        EXPECT_TRUE(dlg.SelectedList()->topLevelItem(0)->isSelected());
        Click(dlg.Button(CIterations::IDC_OK));
    });
    // The keys follow the Selected list row by row, where CBuilds would give them in name order.
    EXPECT_EQ(dlg.m_arrChosenKeys, (QStringList{m_iterations["Sprint 2"], m_iterations["Sprint 1"],
                                                m_iterations["Sprint 3"], m_iterations["Undated"]}));
}

TEST_F(TrendPickers, HeadlessFillCollectsEveryKeyWithoutAWindow)
{
    // m_bInteractive is not set and DoModal is not called: the fill alone puts all the builds into
    // the chosen keys.
    CBuilds builds(m_server);
    builds.FillBuilds();
    EXPECT_FALSE(builds.isVisible());
    // The collection gives builds by name.
    EXPECT_EQ(builds.m_arrChosenKeys,
              (QStringList{m_builds["Build A"], m_builds["Build B"], m_builds["Build C"], m_builds["Build D"]}));
    CIterations iterations(m_server);
    iterations.FillIterations();
    // The undated iteration is collected too, which makes four, and nothing is left over in
    // Available.
    EXPECT_EQ(iterations.m_arrChosenKeys.size(), 4);
    EXPECT_EQ(iterations.AvailableList()->topLevelItemCount(), 0);
}

TEST_F(TrendPickers, PeriodDialogStartsAtTodayFiveDaysAndKeepsWhatOkTook)
{
    CDateSelectionDlg dlg;
    RunModal(dlg, [&] {
        EXPECT_EQ(dlg.IntervalList()->currentText(), QStringLiteral("Day(s)"));
        EXPECT_EQ(dlg.IntervalList()->count(), 5);
        EXPECT_EQ(dlg.CountEdit()->text(), QStringLiteral("5"));
        EXPECT_EQ(dlg.StartDate()->date(), QDate::currentDate());
        dlg.IntervalList()->setFocus();
        // Two steps down from "Day(s)", the first entry, reach "Month(s)"; the dialog stores that
        // position, 2, as m_nInterval.
        QTest::keyClick(dlg.IntervalList(), Qt::Key_Down);
        QTest::keyClick(dlg.IntervalList(), Qt::Key_Down);
        dlg.CountEdit()->setFocus();
        dlg.CountEdit()->selectAll();
        QTest::keyClicks(dlg.CountEdit(), QStringLiteral("3"));
        dlg.StartDate()->setDate(QDate(2026, 3, 1));
        Click(dlg.Button(CDateSelectionDlg::IDC_OK));
    });
    EXPECT_EQ(dlg.m_nInterval, 2);
    EXPECT_EQ(dlg.m_nCount, 3);
    EXPECT_EQ(dlg.m_startDate.date(), QDate(2026, 3, 1));
    // The same dialog object is shown again, so its controls must be filled from the members that
    // OK stored and not from the defaults.
    RunModal(dlg, [&] {
        EXPECT_EQ(dlg.IntervalList()->currentText(), QStringLiteral("Month(s)"));
        EXPECT_EQ(dlg.CountEdit()->text(), QStringLiteral("3"));
        EXPECT_EQ(dlg.StartDate()->date(), QDate(2026, 3, 1));
        Click(dlg.Button(CDateSelectionDlg::IDC_CANCEL));
    });
    EXPECT_EQ(dlg.m_nCount, 3);
}

// The range binds the spin control and not the typing: 40 stays 40, while 15 with three steps up
// stops at 16 and 2 with four steps down stops at 1. Up is driven by the mouse on the button, down
// by the arrow key in the edit, so both ways of spinning are covered.
TEST_F(TrendPickers, PeriodCountIsTakenAsTypedAndSpinsWithinOneToSixteen)
{
    struct Case {
        const char* name;
        QString typed;
        int upClicks, downClicks;
        QString shown;
    };
    const Case cases[] = {
        {"typed beyond the spin range is kept", "40", 0, 0, "40"},
        {"spinning up stops at 16", "15", 3, 0, "16"},
        {"spinning down stops at 1", "2", 0, 4, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case, so the count that one case stored is not the starting text
        // of the next.
        CDateSelectionDlg dlg;
        RunModal(dlg, [&] {
            dlg.CountEdit()->setFocus();
            dlg.CountEdit()->selectAll();
            QTest::keyClicks(dlg.CountEdit(), c.typed);
            for (int i = 0; i < c.upClicks; ++i)
                Click(dlg.Spin()->UpButton());
            for (int i = 0; i < c.downClicks; ++i)
                QTest::keyClick(dlg.CountEdit(), Qt::Key_Down);
            EXPECT_EQ(dlg.CountEdit()->text(), c.shown);
            Click(dlg.Button(CDateSelectionDlg::IDC_OK));
        });
        EXPECT_EQ(dlg.m_nCount, c.shown.toInt());
    }
}

TEST_F(TrendPickers, PeriodOkWithoutANumberSaysSoAndStaysOpen)
{
    CDateSelectionDlg dlg;
    CScriptedMessageBoxes boxes;
    boxes.Expect(QStringLiteral("Please enter an integer."));
    const int result = RunModal(dlg, [&] {
        dlg.CountEdit()->setFocus();
        dlg.CountEdit()->selectAll();
        // Delete empties the field, and the edit does not accept the letter, so OK finds no number
        // at all.
        QTest::keyClick(dlg.CountEdit(), Qt::Key_Delete);
        QTest::keyClicks(dlg.CountEdit(), QStringLiteral("x"));
        EXPECT_EQ(dlg.CountEdit()->text(), QString());
        Click(dlg.Button(CDateSelectionDlg::IDC_OK));
        EXPECT_TRUE(dlg.isVisible());
        // OK was refused, so the steps must close the dialog themselves; m_nCount then still has
        // its starting value of 5.
        Click(dlg.Button(CDateSelectionDlg::IDC_CANCEL));
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(dlg.m_nCount, 5);
}

} // namespace
