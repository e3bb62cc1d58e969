// The defect tracker program: its window lists and finds the records of
// the project's defect database, opens one in the record form with Enter,
// shows the form again with the store's problems when a save is refused,
// without losing what was typed, and stores nothing for a form left; the
// program's command line.
#include "platform/defects/form/defectrecordform.h"
#include "platform/defectsui/defecttrackercommandline.h"
#include "platform/defectsui/defecttrackerwindow.h"

#include "tests/common/screenshot.h"
#include "tests/platform/defects/defectfixture.h"
#include "platform/win/scriptedmessageboxes.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace defecttest;
using defects::names::Headline;
using defects::names::State;

namespace {

// Each test starts with a shown window logged on to a database of two defects, the first Open and
// the second Submitted, and runs once for each backend named at the end. The tests act on the
// window through its widgets and check the result through the fixture's own session.
class DefectTrackerWindowTest : public DefectBackendTest
{
protected:
    void SetUp() override
    {
        DefectBackendTest::SetUp();
        // A skip in the base's SetUp only returns from that function, so without this check the
        // lines below would run with a backend that was not set up.
        if (IsSkipped())
            return;
        first_ = NewDefect("Login button does nothing", "Open");
        second_ = NewDefect("Report totals are wrong", "Submitted");
        // Both records are committed before the window logs on, so its first list already holds
        // them without a search.
        window = std::make_unique<CDefectTrackerWindow>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(window->LogOn(server));
    }
    void TearDown() override
    {
        // The window is logged on to the base's server, so it must go before the base takes its
        // part down. TearDown runs after a skip too; the pointer is then null and reset does
        // nothing.
        window.reset();
        DefectBackendTest::TearDown();
    }
    // Commits a record of the default type and returns its display name, by which the tests know
    // it. SetFieldValue and Commit return the problem as text, so an empty string means success.
    QString NewDefect(const QString& headline, const QString& state)
    {
        auto rec = session->BuildEntity(session->DefaultEntityDefName());
        EXPECT_EQ(rec->SetFieldValue(Headline, headline), QString());
        EXPECT_EQ(rec->SetFieldValue(State, state), QString());
        EXPECT_EQ(rec->Commit(), QString());
        return rec->GetDisplayName();
    }
    // Finds a widget by type and object name. ASSERT macros need a function returning void, so a
    // missing widget is recorded as a failure and null is still returned.
    template <class T>
    T* Child(const char* name) const
    {
        auto* child = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Asks the store and not the window, so it shows what was really saved. A record that is not
    // found gives an empty string, the same as an empty headline.
    QString StoredHeadline(const QString& displayName) const
    {
        auto rec = session->Store()->FindByDisplayName(displayName);
        return rec ? rec->Field(Headline) : QString();
    }
    // Answers the record form that opens next with answer (run from the
    // form's own event loop).
    static void AnswerNextForm(std::function<void(defects::DefectRecordForm&)> answer, bool* answered)
    {
        // The timer cannot fire before an event loop runs, and the next one is that of the modal
        // form. So this must be called before the key or click that opens the form, which would
        // otherwise wait for an answer. Both captures are copies because this function has
        // returned by then.
        QTimer::singleShot(0, [answer, answered] {
            auto* form = qobject_cast<defects::DefectRecordForm*>(QApplication::activeModalWidget());
            // With no form open the flag stays false and the caller's check fails as well. The
            // flag tells that the answer was run, not that its checks passed.
            ASSERT_NE(form, nullptr) << "no record form is open";
            answer(*form);
            *answered = true;
        });
    }
    static QPushButton* Button(defects::DefectRecordForm& form, QDialogButtonBox::StandardButton which)
    {
        return form.findChild<QDialogButtonBox*>()->button(which);
    }
    // Opens the selected record with Enter.
    void OpenWithEnter()
    {
        // The form is modal, so keyClick comes back only once it is closed, along with a form
        // shown again after a refused save. The tests rely on the first row being the selected
        // one.
        auto* results = Child<QTableWidget>("Results");
        results->setFocus();
        QTest::keyClick(results, Qt::Key_Return);
    }
    // Goes through key events, as a user's typing would. For an empty text keyClicks sends
    // nothing, so it is the Delete on the selected text that clears the field.
    static void Retype(QWidget* editor, const QString& text)
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        ASSERT_NE(line, nullptr);
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
    }

    std::unique_ptr<CDefectTrackerWindow> window;
    // Display names in the order of creation, which is also the order in which the list shows
    // them.
    QString first_, second_;
};

} // namespace

TEST_P(DefectTrackerWindowTest, ListsAndFindsTheRecordsOfTheProjectsDatabase)
{
    EXPECT_EQ(window->windowTitle(), kDatabase + " - Casewright Defect Tracker");
    EXPECT_EQ(window->ShownRecords(), (QStringList{first_, second_}));
    auto* status = Child<QLabel>("Status");
    EXPECT_EQ(status->text(), QString("Defect database %1, user admin: 2 record(s)").arg(kDatabase));

    // The picture shows the list with its rows drawn.
    const QImage shot = window->grab().toImage();
    // Both backends would write the same picture file, so only the SQLite run saves it.
    if (GetParam() == vextest::Kind::Sqlite) {
        EXPECT_TRUE(shot.save(QStringLiteral(CW_BINARY_DIR "/tests/platform/defectsui/defecttracker.png")));
    }
    EXPECT_TRUE(ShotShowsChild(shot, window.get(), Child<QTableWidget>("Results")));
    EXPECT_EQ(Child<QTableWidget>("Results")->item(0, 1)->text(), "Login button does nothing");

    // The filters of one search and the display names it must leave, in row order. A case sets
    // each of the three widgets, so nothing carries over from the one before.
    struct Case {
        const char* field;
        const char* value;
        const char* contains;
        QStringList shown;
    };
    // TOTALS must find "Report totals are wrong", so the text search ignores case. The last case,
    // with no condition at all, brings both records back and leaves the filters empty for the step
    // after the loop.
    const Case cases[] = {
        {"State", "Open", "", {first_}},
        {"State", "Closed", "", {}},
        {"(any field)", "", "TOTALS", {second_}},
        {"(any field)", "", "", {first_, second_}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + c.value + " ~" + c.contains);
        Child<QComboBox>("Field")->setCurrentText(c.field);
        Child<QLineEdit>("Value")->setText(c.value);
        Child<QLineEdit>("Contains")->setText(c.contains);
        QTest::mouseClick(Child<QPushButton>("FindButton"), Qt::LeftButton);
        EXPECT_EQ(window->ShownRecords(), c.shown);
    }
    // The test input records are a type of their own.
    NewTestInput("TI-1", "SRC-1", "Accounts");
    // Choosing a type lists its records at once, without the Find button: one test input, and
    // neither of the two defects.
    Child<QComboBox>("RecordType")->setCurrentText("TestInput");
    EXPECT_EQ(window->ShownRecords().size(), 1);
}

TEST_P(DefectTrackerWindowTest, ARefusedSaveShowsTheFormAgainWithWhatWasTypedAndWhy)
{
    bool first = false, second = false;
    // The answers are nested: the outer one serves the form opened with Enter, the inner one, set
    // up before Save is pressed, the form that follows the refusal. Each has its own flag, so a
    // second form that never comes fails the test.
    AnswerNextForm(
        [&](defects::DefectRecordForm& form) {
            EXPECT_EQ(form.windowTitle(), "Modify Defect " + first_);
            Retype(form.Editor(Headline), "");
            // The store refuses it: the form comes back with the reason.
            AnswerNextForm(
                [&](defects::DefectRecordForm& again) {
                    auto* problems = again.findChild<QLabel*>("problems");
                    ASSERT_NE(problems, nullptr);
                    EXPECT_TRUE(problems->isVisible());
                    EXPECT_TRUE(problems->text().contains(Headline)) << problems->text().toStdString();
                    // The editor keeps the empty headline just typed while the store still has the
                    // old one: the refused save lost no input and changed no record.
                    EXPECT_EQ(qobject_cast<QLineEdit*>(again.Editor(Headline))->text(), "");
                    EXPECT_EQ(StoredHeadline(first_), "Login button does nothing");
                    Retype(again.Editor(Headline), "Login button ignores the first click");
                    // Return in the editor saves the form, where the first attempt used the mouse,
                    // so both ways are covered.
                    QTest::keyClick(again.Editor(Headline), Qt::Key_Return);
                },
                &second);
            QTest::mouseClick(Button(form, QDialogButtonBox::Save), Qt::LeftButton);
        },
        &first);
    OpenWithEnter();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_EQ(StoredHeadline(first_), "Login button ignores the first click");
    // No search was run since, so the window itself must have refreshed the row.
    EXPECT_EQ(Child<QTableWidget>("Results")->item(0, 1)->text(), "Login button ignores the first click");
}

TEST_P(DefectTrackerWindowTest, AFormLeftStoresNothingAndNewDefectsAreSaved)
{
    bool answered = false;
    AnswerNextForm(
        [&](defects::DefectRecordForm& form) {
            // An edit is made first, so that leaving the form has something to lose.
            Retype(form.Editor(Headline), "changed");
            QTest::keyClick(&form, Qt::Key_Escape);
        },
        &answered);
    OpenWithEnter();
    EXPECT_TRUE(answered);
    EXPECT_EQ(StoredHeadline(first_), "Login button does nothing");

    // File > New Defect (Ctrl+N): the form starts with the type's defaults.
    window->activateWindow();
    // A window shortcut works only in the active window, and the modal form has just taken that
    // from it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    bool shown = false;
    AnswerNextForm(
        [&](defects::DefectRecordForm& form) {
            EXPECT_EQ(form.windowTitle(), "Submit Defect");
            EXPECT_EQ(qobject_cast<QComboBox*>(form.Editor(State))->currentText(), "Submitted");
            Retype(form.Editor(Headline), "Crash on exit");
            QTest::mouseClick(Button(form, QDialogButtonBox::Save), Qt::LeftButton);
        },
        &shown);
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(shown);
    // The two records of SetUp and the new one make three; the form left with Escape added none.
    // This is an ASSERT because last() below needs a list that is not empty.
    ASSERT_EQ(window->ShownRecords().size(), 3);
    EXPECT_EQ(StoredHeadline(window->ShownRecords().last()), "Crash on exit");
}

TEST_P(DefectTrackerWindowTest, AProjectWithoutADefectDatabaseIsRefusedWithItsReason)
{
    QString error;
    // An empty name takes the database away from the project. The fixture's window has already
    // logged on, so the refusal is tried with a second window.
    ASSERT_TRUE(CVAServer().SetDefectDatabase(project->path, QString(), &error));
    CDefectTrackerWindow other;
    CScriptedMessageBoxes boxes;
    // The expected text has to be set before LogOn, since the box comes up during that call.
    boxes.ExpectContaining("has no defect database");
    EXPECT_FALSE(other.LogOn(server));
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_EQ(other.Session(), nullptr);
    EXPECT_FALSE(other.findChild<QAction*>("NewDefect")->isEnabled());
}

TEST(DefectTrackerCommandLine, TheClientsArgumentsAndTheTokenLine)
{
    // The first element stands for the program's name, as in argv, and is not an option.
    const DefectTrackerCommandLine full = ParseDefectTrackerArguments(
        {"p", "--integration", "5C0A7E31:D4E9B062", "--logon-name", "VeltranTools_tess", "--user", "tess",
         "--database", "Shop_Defects", "--project-name", "Shop", "--project", "/data/Shop.cwp", "--token-stdin"});
    EXPECT_EQ(full.error, QString());
    EXPECT_EQ(full.integration, "5C0A7E31:D4E9B062");
    EXPECT_EQ(full.logonName, "VeltranTools_tess");
    EXPECT_EQ(full.user, "tess");
    EXPECT_EQ(full.database, "Shop_Defects");
    EXPECT_EQ(full.projectName, "Shop");
    EXPECT_EQ(full.projectPath, "/data/Shop.cwp");
    EXPECT_TRUE(full.tokenOnStdin);

    // Only the presence of an error is compared, not its text. The last two lines are an option
    // the parser does not accept and one that lacks its value.
    const struct {
        QStringList args;
        bool ok;
    } lines[] = {
        {{"p"}, true},                                       // started by hand
        {{"p", "--integration", "5C0A7E31:D4E9B062"}, true}, // no defect database: no logon
        {{"p", "--token-stdin"}, false},                     // a token for no project
        {{"p", "--password", "x"}, false},
        {{"p", "--project"}, false},
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(l.args.join(' ').toStdString());
        EXPECT_EQ(ParseDefectTrackerArguments(l.args).error.isEmpty(), l.ok);
    }

    // The token is the first line without its line end, be it \n or \r\n. Empty input and a bare
    // line end give no token at all, which is not the same as an empty one.
    const struct {
        QByteArray input;
        std::optional<QString> token;
    } tokens[] = {
        {"abc123\nrest", QString("abc123")},
        {"abc123\r\n", QString("abc123")},
        {"", std::nullopt},
        {"\n", std::nullopt},
        {QByteArray(5000, 'x'), std::nullopt},
    };
    for (const auto& t : tokens) {
        SCOPED_TRACE(t.input.left(20).toStdString());
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // Writing before anyone reads does not block, as even the 5000 bytes fit into a pipe's
        // buffer.
        ASSERT_EQ(write(fds[1], t.input.constData(), size_t(t.input.size())), t.input.size());
        // Closing the writing end gives the reader an end of file. Without it a read of the empty
        // input would wait for ever.
        close(fds[1]);
        EXPECT_EQ(ReadLogonToken(fds[0]), t.token);
        close(fds[0]);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DefectTrackerWindowTest,
                         ::testing::Values(vextest::Kind::Sqlite, vextest::Kind::Postgres), vextest::kindName);
