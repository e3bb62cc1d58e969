// The defect tracker program: its window lists and finds the records of
// the project's defect database, opens one in the record form with Enter,
// refuses a save the store's validation rejects without losing what was
// typed, and asks before changes are dropped; the program's command line.
#include "platform/defectsui/defectrecorddialog.h"
#include "platform/defectsui/defecttrackercommandline.h"
#include "platform/defectsui/defecttrackerwindow.h"

#include "tests/common/screenshot.h"
#include "tests/platform/defects/defectfixture.h"
#include "platform/win/scriptedmessageboxes.h"

#include <QApplication>
#include <QComboBox>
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

class DefectTrackerWindowTest : public DefectBackendTest
{
protected:
    void SetUp() override
    {
        DefectBackendTest::SetUp();
        if (IsSkipped())
            return;
        first = NewDefect("Login button does nothing", "Open");
        second = NewDefect("Report totals are wrong", "Submitted");
        window = std::make_unique<CDefectTrackerWindow>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(window->LogOn(server));
    }
    void TearDown() override
    {
        CDefectTrackerWindow::SetFormHook({});
        window.reset();
        DefectBackendTest::TearDown();
    }
    QString NewDefect(const QString& headline, const QString& state)
    {
        auto rec = session->BuildEntity(session->DefaultEntityDefName());
        EXPECT_EQ(rec->SetFieldValue(Headline, headline), QString());
        EXPECT_EQ(rec->SetFieldValue(State, state), QString());
        EXPECT_EQ(rec->Commit(), QString());
        return rec->GetDisplayName();
    }
    template <class T>
    T* Child(const char* name) const
    {
        auto* child = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QString StoredHeadline(const QString& displayName) const
    {
        auto rec = session->Store()->FindByDisplayName(displayName);
        return rec ? rec->Field(Headline) : QString();
    }
    // Opens the selected record with Enter and runs answer on its form.
    void OpenWithEnter(std::function<void(CDefectRecordDialog&)> answer)
    {
        bool shown = false;
        CDefectTrackerWindow::SetFormHook([&](CDefectRecordDialog& form) {
            QTimer::singleShot(0, &form, [&] {
                answer(form);
                shown = true;
            });
        });
        auto* results = Child<QTableWidget>("Results");
        results->setFocus();
        QTest::keyClick(results, Qt::Key_Return);
        EXPECT_TRUE(shown);
    }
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
    QString first, second;
};

} // namespace

TEST_P(DefectTrackerWindowTest, ListsAndFindsTheRecordsOfTheProjectsDatabase)
{
    EXPECT_EQ(window->windowTitle(), kDatabase + " - Casewright Defect Tracker");
    EXPECT_EQ(window->ShownRecords(), (QStringList{first, second}));
    auto* status = Child<QLabel>("Status");
    EXPECT_EQ(status->text(), QString("Defect database %1, user admin: 2 record(s)").arg(kDatabase));

    // The picture shows the list with its rows drawn.
    const QImage shot = window->grab().toImage();
    EXPECT_TRUE(ShotShowsChild(shot, window.get(), Child<QTableWidget>("Results")));
    EXPECT_EQ(Child<QTableWidget>("Results")->item(0, 1)->text(), "Login button does nothing");

    struct Case {
        const char* field;
        const char* value;
        const char* contains;
        QStringList shown;
    };
    const Case cases[] = {
        {"State", "Open", "", {first}},
        {"State", "Closed", "", {}},
        {"(any field)", "", "TOTALS", {second}},
        {"(any field)", "", "", {first, second}},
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
    Child<QComboBox>("RecordType")->setCurrentText("TestInput");
    EXPECT_EQ(window->ShownRecords().size(), 1);
}

TEST_P(DefectTrackerWindowTest, ARefusedSaveKeepsWhatWasTypedAndSaysWhy)
{
    OpenWithEnter([&](CDefectRecordDialog& form) {
        EXPECT_EQ(form.windowTitle(), "Defect " + first);
        Retype(form.Editor(Headline), "");
        QTest::mouseClick(form.findChild<QPushButton*>("Save"), Qt::LeftButton);
        EXPECT_TRUE(form.isVisible()) << "a refused save keeps the form open";
        EXPECT_TRUE(form.Problems().contains("not saved")) << form.Problems().toStdString();
        EXPECT_TRUE(form.Problems().contains(Headline)) << form.Problems().toStdString();
        EXPECT_EQ(StoredHeadline(first), "Login button does nothing");
        // Typed on, and saved with Enter.
        Retype(form.Editor(Headline), "Login button ignores the first click");
        QTest::keyClick(form.Editor(Headline), Qt::Key_Return);
        EXPECT_TRUE(form.Saved());
    });
    EXPECT_EQ(StoredHeadline(first), "Login button ignores the first click");
    EXPECT_EQ(Child<QTableWidget>("Results")->item(0, 1)->text(), "Login button ignores the first click");
}

TEST_P(DefectTrackerWindowTest, ClosingWithChangesAsksAndNewDefectsAreSaved)
{
    OpenWithEnter([&](CDefectRecordDialog& form) {
        Retype(form.Editor(Headline), "changed");
        {
            CScriptedMessageBoxes boxes;
            boxes.Expect("Discard your changes to this record?", IDNO);
            QTest::keyClick(&form, Qt::Key_Escape);
            EXPECT_TRUE(boxes.AllShown());
            EXPECT_TRUE(form.isVisible());
        }
        CScriptedMessageBoxes boxes;
        boxes.Expect("Discard your changes to this record?", IDYES);
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(StoredHeadline(first), "Login button does nothing");

    // File > New Defect (Ctrl+N): the form starts with the type's defaults.
    bool shown = false;
    CDefectTrackerWindow::SetFormHook([&](CDefectRecordDialog& form) {
        QTimer::singleShot(0, &form, [&] {
            EXPECT_EQ(form.windowTitle(), "New Defect");
            EXPECT_EQ(qobject_cast<QComboBox*>(form.Editor(State))->currentText(), "Submitted");
            Retype(form.Editor(Headline), "Crash on exit");
            QTest::mouseClick(form.findChild<QPushButton*>("Save"), Qt::LeftButton);
            shown = true;
        });
    });
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(shown);
    ASSERT_EQ(window->ShownRecords().size(), 3);
    EXPECT_EQ(StoredHeadline(window->ShownRecords().last()), "Crash on exit");
}

TEST_P(DefectTrackerWindowTest, AProjectWithoutADefectDatabaseIsRefusedWithItsReason)
{
    QString error;
    ASSERT_TRUE(CVAServer().SetDefectDatabase(project->path, QString(), &error));
    CDefectTrackerWindow other;
    CScriptedMessageBoxes boxes;
    boxes.ExpectContaining("has no defect database");
    EXPECT_FALSE(other.LogOn(server));
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_EQ(other.Session(), nullptr);
    EXPECT_FALSE(other.findChild<QAction*>("NewDefect")->isEnabled());
}

TEST(DefectTrackerCommandLine, TheClientsArgumentsAndTheTokenLine)
{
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
        ASSERT_EQ(write(fds[1], t.input.constData(), size_t(t.input.size())), t.input.size());
        close(fds[1]);
        EXPECT_EQ(ReadLogonToken(fds[0]), t.token);
        close(fds[0]);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DefectTrackerWindowTest,
                         ::testing::Values(vextest::Kind::Sqlite, vextest::Kind::Postgres), vextest::kindName);
