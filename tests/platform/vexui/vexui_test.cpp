// The datastore's dialogs, each answered from a timer.
#include "platform/vexui/assetnamedlg.h"
#include "platform/vexui/assetpropertiesdlg.h"
#include "platform/vexui/assetselectdlg.h"
#include "platform/vexui/eventfinddlg.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/vexui/vexassetselector.h"
#include "platform/vexui/vexeventproperties.h"

#include "platform/controls/assetbrowser.h"
#include "platform/controls/localetime.h"
#include "platform/vexui/propertynames.h"
#include "platform/win/screenplacement.h"

#include "../controls/fakevex.h"
#include "modalscript.h"

#include <QComboBox>
#include <QScreen>
#include <QStyle>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeView>

#include <gtest/gtest.h>
#include <QTest>

namespace {

// Clicks one of the dialog's standard buttons. A failed ASSERT leaves this helper but not its
// caller; the dialog then stays open until ModalAnswer rejects it and reports it as left open.
void Press(QDialog* dialog, QDialogButtonBox::StandardButton which)
{
    auto* box = dialog->findChild<QDialogButtonBox*>();
    ASSERT_TRUE(box);
    ASSERT_TRUE(box->button(which));
    QTest::mouseClick(box->button(which), Qt::LeftButton);
}

// The starting point is one build, one folder and one log. Tests lean on that: "Build 1" is a name
// already taken, a count of one folder means nothing was added, and row 0 leads down to the log.
// The project must be declared before the log, which is made in it.
struct VexUiFixture : ::testing::Test
{
    vex::IVexServerPtr project = fakevex::CreateProject();
    vex::IVexLogPtr log = fakevex::MakeLog(project, "Build 1", "Default", "Log 1");
};

TEST_F(VexUiFixture, NewBuildChecksTheNameAndKeepsTheDialogOnARefusal)
{
    long result = -1;
    vex::IVexAssetPtr made;
    ModalAnswer answer([](QDialog* d) {
        auto* dlg = qobject_cast<CAssetNameDlg*>(d);
        ASSERT_TRUE(dlg);
        auto* ok = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        // Empty and blank names, and names with a slash, dot, semicolon or quote, are turned down
        // while typing: OK is disabled and the project is not asked.
        for (const char* bad : {"", "   ", "a/b", "x.y", "semi;colon", "quote\""}) {
            dlg->NameEdit()->setText(bad);
            EXPECT_FALSE(ok->isEnabled()) << bad;
        }
        // As text this name is fine, so OK is enabled; the refusal comes with the click, and the
        // dialog has to stay up for another try.
        dlg->NameEdit()->setText("Build 1");   // taken
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(dlg->ErrorLabel()->text().contains("taken"));
        dlg->NameEdit()->setText("Build 2");
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    // The return value is 0 although a build was made. That it was made is told by result, changed
    // from -1 to 1, and by the asset handed back through made.
    EXPECT_EQ(CVexAssetEditor::NewBuild(nullptr, project->Assets("Build"), project, result, &made), 0);
    EXPECT_EQ(result, 1);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Name(), "Build 2");
}

// The refusal arrives after the dialog has been laid out; the reason must
// get the room it needs instead of being clipped by the old size.
TEST(AssetNameDlgTest, RefusalReasonIsShownWhole)
{
    const QString reason = QStringLiteral("An asset of type Build named \"Build 2\" already exists here.");
    // This callback takes the project's place: by throwing SameName it makes accept fail just as a
    // taken name would.
    CAssetNameDlg dialog(QStringLiteral("New Build"), QStringLiteral("&Name:"), QStringLiteral("New Build"),
                         [&](const QString&) { vex::ThrowError(vex::err::SameName, reason, QStringLiteral("IVexProject")); });
    // Shown without a modal loop, so the test can call accept itself and go on afterwards. Events
    // are processed before the refusal to give the dialog its size without the error text; without
    // that step the text would already be there at the first layout.
    dialog.show();
    QApplication::processEvents();
    dialog.NameEdit()->setText(QStringLiteral("Build 2"));
    dialog.accept();
    QApplication::processEvents();
    QLabel* label = dialog.ErrorLabel();
    ASSERT_TRUE(label->isVisible());
    EXPECT_TRUE(label->text().contains(reason));
    // heightForWidth gives the height the wrapped text needs at the label's present width; a lower
    // label would cut off its last lines.
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    EXPECT_GE(dialog.height(), dialog.minimumSizeHint().height());
}

TEST_F(VexUiFixture, NewLogFolderCancelledCreatesNothing)
{
    long result = -1;
    auto build = project->AssetByName("Build", "Build 1");
    ModalAnswer answer([](QDialog* d) { Press(d, QDialogButtonBox::Cancel); });
    CVexAssetEditor::NewLogFolder(nullptr, build, project, result);
    // Cancelling is reported as 0, not by leaving the -1 in place. The one folder counted below is
    // the fixture's own "Default".
    EXPECT_EQ(result, 0);
    EXPECT_EQ(build->Children("LogFolder")->Count(), 1);
}

TEST_F(VexUiFixture, PropertiesStoreNameAndDescriptionWithTheRight)
{
    ModalAnswer answer([](QDialog* d) {
        auto* dlg = qobject_cast<CAssetPropertiesDlg*>(d);
        ASSERT_TRUE(dlg);
        EXPECT_EQ(d->windowTitle(), "Log Properties Test");
        dlg->NameEdit()->setText("Renamed");
        dlg->DescriptionEdit()->setPlainText("nightly run");
        Press(d, QDialogButtonBox::Ok);
    });
    // OK returns 1 once the values are stored, whereas closing the read-only form, tested further
    // down, returns 0.
    EXPECT_EQ(CVexAssetEditor::ShowProperties(nullptr, "Log Properties Test", log, project), 1);
    EXPECT_EQ(log->Name(), "Renamed");
    EXPECT_EQ(log->Property("Description").toString(), "nightly run");
}

// The suite editor: a suite's properties show where its file lies, and OK
// stores a new description.
TEST_F(VexUiFixture, SuitePropertiesShowTheFileAndStoreTheDescription)
{
    auto suite = project->CreateAsset(vex::type::Suite, "Night run");
    suite->SetProperty("FilePath", "/data/suites/night.ds");
    suite->Commit();
    ModalAnswer answer([](QDialog* d) {
        auto* dlg = qobject_cast<CAssetPropertiesDlg*>(d);
        ASSERT_TRUE(dlg);
        EXPECT_EQ(d->windowTitle(), "Suite Properties");
        // Rows show readable labels; the stored name is the label's tip.
        int row = -1;
        // Found by the stored name in the tip, so neither the row order nor the wording of the
        // label matters. With no match the row stays -1.
        for (int r = 0; r < dlg->Values()->rowCount(); ++r)
            if (dlg->Values()->item(r, 0)->toolTip() == "FilePath")
                row = r;
        EXPECT_GE(row, 0);
        // A failed EXPECT does not stop the callback, so this guard is needed: item(-1, 1) would
        // be null. The callback still gets as far as pressing OK, which ends the modal loop.
        if (row >= 0) {
            EXPECT_EQ(dlg->Values()->item(row, 1)->text(), "/data/suites/night.ds");
        }
        dlg->DescriptionEdit()->setPlainText("every night");
        Press(d, QDialogButtonBox::Ok);
    });
    // The empty caption lets the dialog make its own title from the type, the "Suite Properties"
    // checked above.
    EXPECT_EQ(CVexAssetEditor::ShowProperties(nullptr, "", suite, project), 1);
    EXPECT_EQ(suite->Property("Description").toString(), "every night");
}

// A build names its iteration by key; its properties show the name.
TEST_F(VexUiFixture, BuildPropertiesNameTheIteration)
{
    const auto iteration = project->CreateAsset("Iteration", "Release 2");
    auto build = project->AssetByName("Build", "Build 1");
    // What is stored is the key, so the dialog has to look the asset up to show "Release 2".
    build->SetProperty("Iteration", iteration->Key());
    build->Commit();
    QString shown;
    ModalAnswer answer([&](QDialog* d) {
        auto* table = d->findChild<QTableWidget*>();
        ASSERT_TRUE(table);
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->item(r, 0)->toolTip() == "Iteration" || table->item(r, 0)->text() == "Iteration")
                shown = table->item(r, 1)->text();
        // Also saves a picture of the dialog to the build directory. CW_BINARY_DIR has to be a
        // string literal, since it is joined to the file name by the compiler.
        EXPECT_TRUE(d->grab().save(QStringLiteral(CW_BINARY_DIR "/build-properties.png")));
        Press(d, QDialogButtonBox::Cancel);
    });
    long result = 0;
    CVexAssetEditor::EditBuild(nullptr, build, project, result);
    EXPECT_EQ(shown, "Release 2");
}

// Values read as a person would: a log in the report data says "Yes",
// whether the store gives the flag as a truth value or as a number.
TEST_F(VexUiFixture, PropertiesShowYesOrNoForFlags)
{
    // A bool and both numbers: true and 1 have to read "Yes", 0 has to read "No". The expected
    // text comes from toBool, which treats a number other than 0 as true.
    for (const QVariant& cached : {QVariant(true), QVariant(1), QVariant(0)}) {
        log->SetProperty("Cached", cached);
        log->Commit();
        QString shown;
        // One answer serves one dialog, so each pass makes its own. Its destructor, at the end of
        // the pass, checks that the dialog came and was closed.
        ModalAnswer answer([&](QDialog* d) {
            auto* dlg = qobject_cast<CAssetPropertiesDlg*>(d);
            ASSERT_TRUE(dlg);
            for (int r = 0; r < dlg->Values()->rowCount(); ++r)
                if (dlg->Values()->item(r, 0)->toolTip() == "Cached")
                    shown = dlg->Values()->item(r, 1)->text();
            Press(d, QDialogButtonBox::Cancel);
        });
        CVexAssetEditor::ShowProperties(nullptr, "", log, project);
        EXPECT_EQ(shown, cached.toBool() ? "Yes" : "No") << cached.toString().toStdString();
    }
}

TEST_F(VexUiFixture, PropertiesAreReadOnlyWithoutTheRight)
{
    fakevex::DenyRight(project, "Log", 1);
    ModalAnswer answer([](QDialog* d) {
        auto* dlg = qobject_cast<CAssetPropertiesDlg*>(d);
        ASSERT_TRUE(dlg);
        EXPECT_FALSE(dlg->IsEditable());
        EXPECT_TRUE(dlg->NameEdit()->isReadOnly());
        // Press asserts that the button exists, so this also checks that the read-only form offers
        // Close.
        Press(d, QDialogButtonBox::Close);
    });
    EXPECT_EQ(CVexAssetEditor::ShowProperties(nullptr, "", log, project), 0);
    EXPECT_EQ(log->Name(), "Log 1");
}

TEST_F(VexUiFixture, LogSelectionPicksOnlyALog)
{
    CVexAssetSelector selector;
    selector.SetCaption("Open Test Log");
    selector.SetOption(0);
    ModalAnswer answer([](QDialog* d) {
        auto* dlg = qobject_cast<CAssetSelectDlg*>(d);
        ASSERT_TRUE(dlg);
        EXPECT_EQ(d->windowTitle(), "Open Test Log");
        CAssetBrowser* tree = dlg->Tree();
        // Row 0 is enough at each level, as the fixture made one of each: the first group, then
        // Build 1, Default and Log 1. Each parent is expanded before its child is selected.
        const QModelIndex builds = tree->Model()->index(0, 0);
        tree->View()->expand(builds);
        const QModelIndex build = tree->Model()->index(0, 0, builds);
        tree->View()->selectionModel()->setCurrentIndex(build, QItemSelectionModel::ClearAndSelect);
        EXPECT_FALSE(dlg->OkButton()->isEnabled());   // a build is no log
        tree->View()->expand(build);
        const QModelIndex folder = tree->Model()->index(0, 0, build);
        tree->View()->expand(folder);
        tree->View()->selectionModel()->setCurrentIndex(tree->Model()->index(0, 0, folder),
                                                        QItemSelectionModel::ClearAndSelect);
        EXPECT_TRUE(dlg->OkButton()->isEnabled());
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    });
    ASSERT_EQ(selector.RunLogSelection(project), 1);
    ASSERT_TRUE(selector.SelectedLog());
    // Compared by key, so the selector may hand back another object for the same log.
    EXPECT_EQ(selector.SelectedLog()->Key(), log->Key());
}

TEST_F(VexUiFixture, LogFilterSelectorAnswers)
{
    // The variable smoke holds the filter named "Failures only"; the one named "Smoke" is just a
    // further entry. "(None)" takes row 0, so picking row 1 gives "Failures only".
    const auto smoke = project->CreateAsset("LogFilter", "Failures only");
    project->CreateAsset("LogFilter", "Smoke");
    struct Case
    {
        const char* name;
        const char* first;
        int pickRow;     // -1 cancels
        long answer;
        QString filterName;
        QString filterKey;
    };
    // The first setting is given by name alone, yet after a cancel the matching key is expected
    // too, so the selector must look it up. Picking "(None)" counts as an answer, 1, and empties
    // both name and key.
    const Case cases[] = {
        {"pick", "", 1, 1, "Failures only", smoke->Key()},
        {"cancel keeps the first setting", "Failures only", -1, 0, "Failures only", smoke->Key()},
        {"none clears", "Failures only", 0, 1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVexAssetSelector selector;
        selector.SetFirstSetting(c.first);
        ModalAnswer answer([&](QDialog* d) {
            auto* dlg = qobject_cast<CAssetSelectDlg*>(d);
            ASSERT_TRUE(dlg);
            EXPECT_EQ(dlg->List()->item(0)->text(), "(None)");
            // The return leaves the callback only; the dialog has been closed by Cancel, and the
            // checks after the selector still run.
            if (c.pickRow < 0) {
                Press(d, QDialogButtonBox::Cancel);
                return;
            }
            dlg->List()->setCurrentRow(c.pickRow);
            QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        });
        EXPECT_EQ(selector.ShowLogFilterSelector(project), c.answer);
        EXPECT_EQ(selector.FilterName(), c.filterName);
        EXPECT_EQ(selector.FilterKey(), c.filterKey);
    }
}

TEST_F(VexUiFixture, SelectionDialogCountsItsItems)
{
    project->CreateAsset("TestPlan", "Plan A");
    project->CreateAsset("TestPlan", "Plan B");
    CVexAssetSelector selector;
    selector.SetCaption("Open Test Plan");
    selector.SetAssetType("TestPlan");
    selector.SetMultipleSelection(false);
    ModalAnswer answer([](QDialog* d) {
        auto* dlg = qobject_cast<CAssetSelectDlg*>(d);
        ASSERT_TRUE(dlg);
        // Nothing is selected at first, so there is nothing to accept. This list has no "(None)"
        // entry, which puts "Plan B" at row 1.
        EXPECT_FALSE(dlg->OkButton()->isEnabled());
        dlg->List()->setCurrentRow(1);
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    });
    ASSERT_EQ(selector.Show(project), 1);
    ASSERT_EQ(selector.Count(), 1);
    EXPECT_EQ(selector.Item(1)->Name(), "Plan B");
    // Items are numbered from 1 to Count; asking past the end throws instead of giving null.
    EXPECT_THROW(selector.Item(2), _com_error);
}

// Adds six events to the fixture's log. Their ids follow the order of the AddEvent calls, starting
// at 1: first 1, a 2, a1 3, b 4, second 5, c 6. Tests below ask for a and c by the ids 2 and 6, so
// an event added in between would break them.
struct SearchFixture : VexUiFixture
{
    // first(pass) > [a(fail) > [a1(pass)], b(fail)], second(pass) > [c(fail)]
    void SetUp() override
    {
        auto w = log->OpenWriter();
        // The type is 20 unless given; the two top events pass 3, which the search by type relies
        // on. The property repeats the name, "script_c" for c, so a search for that value has one
        // match.
        auto ev = [](const char* name, int result, int type = 20) {
            vex::LogEventRecord r;
            r.name = name;
            r.typeName = "Verification Point";
            r.typeCode = type;
            r.result = result;
            r.properties = {{"_Vex17", QString("script_%1").arg(name)}};
            r.startTime = QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7));
            return r;
        };
        const qint64 first = w->AddEvent(0, ev("first", vex::result::Pass, 3));
        const qint64 a = w->AddEvent(first, ev("a", vex::result::Fail));
        w->AddEvent(a, ev("a1", vex::result::Pass));
        w->AddEvent(first, ev("b", vex::result::Fail));
        const qint64 second = w->AddEvent(0, ev("second", vex::result::Pass, 3));
        w->AddEvent(second, ev("c", vex::result::Fail));
        w->Commit();
    }
    // Collects the names of the events that match the criteria last set for the log. A null event
    // asks for the first match, and each match is passed back to get the next. The loop has no
    // other way out than the exception: NotFound is the normal end, and a different error fails
    // the test but still returns the names found so far.
    QStringList Walk()
    {
        QStringList names;
        vex::IVexLogEventPtr e;
        try {
            for (;;) {
                e = CEventSearch::NextMatch(log, e);
                names << e->Name();
            }
        } catch (const _com_error& err) {
            EXPECT_EQ(err.Number(), vex::err::NotFound);
        }
        return names;
    }
};

TEST_F(SearchFixture, FindThenNextMatchWalksTheTreeInOrder)
{
    ModalAnswer answer([](QDialog* d) {
        auto* dlg = qobject_cast<CEventFindDlg*>(d);
        ASSERT_TRUE(dlg);
        EXPECT_EQ(d->windowTitle(), "Search An Event");
        // Chosen by the value behind the entry, so the label's wording and the position in the box
        // do not matter.
        dlg->ResultBox()->setCurrentIndex(dlg->ResultBox()->findData(vex::result::Fail));
        Press(d, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(CVexAssetEditor::RunFind(nullptr, "Search An Event", project, log), 1);
    // An event comes before its children and a whole branch before the next one: a and b below
    // first, then c below second.
    EXPECT_EQ(Walk(), QStringList({"a", "b", "c"}));

    struct Case
    {
        const char* name;
        EventSearchCriteria criteria;
        QStringList found;
    };
    EventSearchCriteria any;
    EventSearchCriteria text;
    text.text = "A1";   // not case-sensitive unless asked
    // Copied after the text was set, so the two searches differ in matchCase alone: "A1" finds a1
    // without it and nothing with it.
    EventSearchCriteria cased = text;
    cased.matchCase = true;
    EventSearchCriteria type;
    type.typeCode = 3;
    EventSearchCriteria property;
    property.propertyName = "_Vex17";
    property.propertyValue = "script_c";
    const Case cases[] = {
        {"everything", any, {"first", "a", "a1", "b", "second", "c"}},
        {"text", text, {"a1"}},
        {"match case", cased, {}},
        {"type", type, {"first", "second"}},
        {"property", property, {"c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The criteria are kept per log and replaced here without the dialog; Walk starts from
        // null again, so the case before has no effect.
        CEventSearch::SetCriteria(log, c.criteria);
        EXPECT_EQ(Walk(), c.found);
    }
}

TEST_F(SearchFixture, CancelledFindKeepsTheLastSearch)
{
    EventSearchCriteria c;
    c.text = "second";
    CEventSearch::SetCriteria(log, c);
    ModalAnswer answer([](QDialog* d) {
        auto* dlg = qobject_cast<CEventFindDlg*>(d);
        ASSERT_TRUE(dlg);
        EXPECT_EQ(dlg->TextEdit()->text(), "second");   // shows the last search
        dlg->TextEdit()->setText("other");
        Press(d, QDialogButtonBox::Cancel);
    });
    // A cancelled dialog returns 0, and the "other" typed into it must not reach the stored
    // criteria.
    EXPECT_EQ(CVexAssetEditor::RunFind(nullptr, "Search An Event", project, log), 0);
    EXPECT_EQ(CEventSearch::Criteria(log).text, "second");
}

TEST_F(SearchFixture, EventPropertiesWindowFollowsTheSelection)
{
    CVexEventProperties properties;
    properties.SetCaption("Event Properties");
    EXPECT_FALSE(properties.IsOpen());
    // Id 2 is the event a, and id 6 further down is c.
    QWidget* window = properties.Open(log->EventById(2), log, project, nullptr);
    ASSERT_TRUE(window);
    EXPECT_TRUE(properties.IsOpen());
    EXPECT_EQ(window->windowTitle(), "Event Properties");
    auto* table = properties.Window()->Table();
    EXPECT_EQ(table->item(1, 1)->text(), "a");
    // The window stays and its table is filled anew, so the table pointer taken above is still
    // good. Row 1 holds the name, and the last row the event's own property.
    properties.SetEvent(log->EventById(6));
    EXPECT_EQ(properties.Window(), window);   // the same window
    EXPECT_EQ(table->item(1, 1)->text(), "c");
    EXPECT_EQ(table->item(table->rowCount() - 1, 1)->text(), "script_c");
    properties.Close();
    // Lets the event loop finish the closing before IsOpen is asked.
    QApplication::processEvents();
    EXPECT_FALSE(properties.IsOpen());
}

} // namespace

namespace {
// An item view elides a cell whose text is wider than the cell less the
// style's text margins.
bool CellFits(QTableWidget* table, int row, int column)
{
    const QString text = table->item(row, column)->text();
    // The view adds one pixel to the style's margin, and the result counts on both sides: with a
    // style margin of 2, a text 100 wide needs a cell of 100 + 2 * 3 = 106.
    const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    return QFontMetricsF(table->font()).horizontalAdvance(text) + 2 * margin <=
           table->visualItemRect(table->item(row, column)).width();
}
} // namespace

// The log's properties came titled "Log Properties" from File > Properties
// and "Test Log Properties" from the builds browser, listed under their
// stored keys, the names cut off.
TEST_F(VexUiFixture, LogPropertiesAreTitledAlikeAndNamedWholeEveryWay)
{
    // Long values on purpose of the check: five paths that the value column has to show without
    // cutting them off.
    for (const char* key : {"VPPath", "UAWPath", "AgentLogFilesPath", "PerformanceDataPath", "MasterLogFilePath"})
        log->SetProperty(key, QStringLiteral("/srv/casewright/projects/Demo/logs/17/%1").arg(key));
    log->Commit();
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"File > Properties", [&] { CVexAssetEditor::ShowProperties(nullptr, "", log, project); }},
        {"builds browser", [&] {
             long result = 0;
             CVexAssetEditor::EditLog(nullptr, log, project, result);
         }},
    };
    for (const auto& [way, show] : ways) {
        SCOPED_TRACE(way);
        // A structured binding cannot be captured directly in C++17, so way is copied into a
        // capture of its own.
        ModalAnswer answer([way = way](QDialog* d) {
            auto* dlg = qobject_cast<CAssetPropertiesDlg*>(d);
            ASSERT_TRUE(dlg);
            EXPECT_EQ(d->windowTitle(), "Test Log Properties");
            QTableWidget* values = dlg->Values();
            QStringList names;
            // The names are gathered in row order, so a name's index in the list is also its row
            // in the table; the tip check further down uses that.
            for (int r = 0; r < values->rowCount(); ++r) {
                names << values->item(r, 0)->text();
                EXPECT_TRUE(CellFits(values, r, 0)) << values->item(r, 0)->text().toStdString();
                EXPECT_TRUE(CellFits(values, r, 1)) << values->item(r, 1)->text().toStdString();
            }
            for (const char* name : {"Verification Point Files", "Unexpected Active Window Files", "Agent Log Files",
                                     "Performance Data Files", "Master Log File"})
                EXPECT_TRUE(names.contains(name)) << name;
            for (const char* key : {"VPPath", "UAWPath", "AgentLogFilesPath"})
                EXPECT_FALSE(names.contains(key)) << key;
            // The stored key stays at hand for whoever looks it up.
            EXPECT_EQ(values->item(int(names.indexOf("Unexpected Active Window Files")), 0)->toolTip(), "UAWPath");
            const QLabel* type = nullptr;
            for (const QLabel* l : d->findChildren<QLabel*>())
                if (l->text() == "Test Log")
                    type = l;
            EXPECT_TRUE(type) << "the type is named as people call it";
            // The first word of the way goes into the file name, "File" or "builds", so the second
            // picture does not overwrite the first.
            ASSERT_TRUE(d->grab().save(QStringLiteral(CW_BINARY_DIR "/vexui-log-properties-%1.png")
                                           .arg(QString::fromLatin1(way).section(' ', 0, 0))));
            Press(d, QDialogButtonBox::Cancel);
        });
        // This call blocks in the dialog, so the answer has to exist before it.
        show();
    }
}

TEST(PropertyNames, StoredKeysReadAsWords)
{
    // A known key has a label of its own. Another is split where a capital or a digit begins a new
    // word, while a run of capitals stays together: "UAWFile" gives "UAW File", and "Value2Count"
    // gives "Value 2 Count".
    const std::pair<const char*, const char*> cases[] = {
        {"VPPath", "Verification Point Files"},
        {"Custom1", "Custom Field 1"},
        {"LastRunState", "Last Run State"},   // not one of ours: the key in words
        {"UAWFile", "UAW File"},
        {"Value2Count", "Value 2 Count"},
        {"Iteration", "Iteration"},
        {"", ""},
    };
    for (const auto& [key, label] : cases)
        EXPECT_EQ(CVexPropertyNames::AssetPropertyLabel(key), label) << key;
    EXPECT_EQ(CVexPropertyNames::AssetTypeLabel("Log"), "Test Log");
    EXPECT_EQ(CVexPropertyNames::AssetTypeLabel("LogFolder"), "Log Folder");
    EXPECT_EQ(CVexPropertyNames::AssetTypeLabel("Build"), "Build");
}

// The property field offered the raw key "_Vex17" as its example.
TEST_F(SearchFixture, FindTakesThePropertyByItsDisplayName)
{
    // The asset is named by the stored key and carries the readable name, which lets the dialog
    // translate both ways.
    auto type = project->CreateAsset(vex::type::LogEventPropertyType, "_Vex17");
    type->SetProperty("DisplayName", QStringLiteral("Script Name"));
    type->Commit();
    EventSearchCriteria last;
    last.propertyName = "_Vex17";
    CEventSearch::SetCriteria(log, last);
    ModalAnswer answer([](QDialog* d) {
        auto* dlg = qobject_cast<CEventFindDlg*>(d);
        ASSERT_TRUE(dlg);
        EXPECT_FALSE(dlg->PropertyNameEdit()->placeholderText().contains("_Vex"));
        EXPECT_EQ(dlg->PropertyNameEdit()->text(), "Script Name");   // the last search, by name
        // Typed in lower case, though the display name is "Script Name": the match must ignore
        // case.
        dlg->PropertyNameEdit()->setText("script name");
        dlg->PropertyValueEdit()->setText("script_c");
        Press(d, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(CVexAssetEditor::RunFind(nullptr, "Search An Event", project, log), 1);
    // The criteria must hold the stored key again, because the events carry their properties under
    // "_Vex17" and a search for the display name would find none.
    EXPECT_EQ(CEventSearch::Criteria(log).propertyName, "_Vex17");
    EXPECT_EQ(Walk(), QStringList({"c"}));
}

// Centred over a main window near the screen's corner, the window reached
// past the screen's edges.
TEST_F(SearchFixture, EventPropertiesOpenInsideTheScreenWithLocaleTimes)
{
    QWidget owner;
    const QRect available = owner.screen()->availableGeometry();
    // Half of the 400 by 300 owner lies past the right edge and half past the bottom, so its
    // centre falls on the screen's corner. A window centred on it would reach out on both sides,
    // whatever its size.
    owner.setGeometry(available.right() - 200, available.bottom() - 150, 400, 300);
    owner.show();
    CVexEventProperties properties;
    properties.SetCaption("Event Properties");
    properties.SetOwner(&owner);
    QWidget* window = properties.Open(log->EventById(2), log, project, &owner);
    ASSERT_TRUE(window);
    // Lets the window be placed before its frame, borders and title bar included, is measured.
    QApplication::processEvents();
    EXPECT_TRUE(available.contains(window->frameGeometry()))
        << window->frameGeometry().x() << "," << window->frameGeometry().y();
    // As near its owner as the screen allows: pushed back from the edges
    // the owner's centre would carry it past.
    EXPECT_TRUE(window->frameGeometry().intersects(owner.frameGeometry()));
    // Touching both edges exactly shows that it was moved no further than needed.
    EXPECT_EQ(window->frameGeometry().right(), available.right());
    EXPECT_EQ(window->frameGeometry().bottom(), available.bottom());

    auto* table = properties.Window()->Table();
    const QDateTime start = log->EventById(2)->StartTime();
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 0)->text() == "Start Time")
        {
            EXPECT_EQ(table->item(r, 1)->text(), LocaleDateTimeText(start));
            // The T parts date and time in ISO text, as in 2026-03-04T09:05:07.
            EXPECT_FALSE(table->item(r, 1)->text().contains('T')) << "not the stored form";
        }
    properties.Close();
}

TEST(ScreenPlacement, WindowsAreMovedAndOnlyThenShrunkIntoTheArea)
{
    const QRect area(0, 0, 800, 600);
    // Moving comes first: 700 + 300 is 200 past the right edge, so x becomes 500, and 500 + 200 is
    // 100 past the bottom, so y becomes 400, with the size kept. A window of 1000 by 700 cannot
    // fit by moving, so it is cut to 800 by 600 at the corner.
    const std::tuple<const char*, QRect, QRect> cases[] = {
        {"inside stays", QRect(10, 10, 300, 200), QRect(10, 10, 300, 200)},
        {"past the right", QRect(700, 10, 300, 200), QRect(500, 10, 300, 200)},
        {"past the bottom left", QRect(-50, 500, 300, 200), QRect(0, 400, 300, 200)},
        {"larger than the area", QRect(100, 100, 1000, 700), QRect(0, 0, 800, 600)},
    };
    for (const auto& [name, wanted, placed] : cases)
        EXPECT_EQ(AfxFitInside(wanted, area), placed) << name;
}
