// The asset editors of test scripts, test cases, test inputs, saved queries
// and execution options, driven through their dialogs as a user does.
#include "platform/vexui/assetpropertiesdlg.h"
#include "platform/vexui/execoptionsdlg.h"
#include "platform/vexui/functionalwizard.h"
#include "platform/vexui/queryeditdlg.h"
#include "platform/vexui/testinputeditdlg.h"
#include "platform/vexui/vexasseteditor.h"

#include "../controls/fakevex.h"
#include "modalscript.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Exercises the editors that CVexAssetEditor opens, on a fake project. A test prepares assets,
// sets up a ModalAnswer that plays the user, calls the editor and then checks its result (1 for
// OK, 0 for Cancel) together with what the assets or the caller's arrays now hold. Keyboard and
// mouse events are used for most input, so that read-only fields, length limits and disabled
// buttons take effect as they would for a user. An answer has to close its dialog on every path,
// because the editor call waits for that.
void Click(QDialog* dialog, QDialogButtonBox::StandardButton which)
{
    auto* box = dialog->findChild<QDialogButtonBox*>();
    ASSERT_TRUE(box && box->button(which));
    QTest::mouseClick(box->button(which), Qt::LeftButton);
}

// Deleting the selection first means that an empty text really empties the field; typing no keys
// over a selection would leave the old text. The keys pass through the widget, so its length limit
// applies.
void Retype(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Picks an entry of a combo box with the keyboard, as a user does (an
// editable one takes the text typed).
void Choose(QComboBox* combo, const QString& text)
{
    // findText gives -1 for a missing entry. The ASSERT then leaves Choose alone, and the calling
    // test carries on with the failure recorded.
    const int target = combo->findText(text);
    ASSERT_GE(target, 0) << text.toStdString();
    if (combo->isEditable()) {
        Retype(combo->lineEdit(), text);
        ASSERT_EQ(combo->currentText(), text);
        return;
    }
    // Home moves to entry 0 and each Down moves on by one, so entry 2 takes two presses. The final
    // check catches a box that ended up elsewhere, for example because an entry could not be
    // selected.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < target; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentText(), text);
}

// gtest makes a new fixture for each test, so CreateProject runs anew and denied rights or assets
// are set up by the test that needs them.
struct Editors : ::testing::Test
{
    vex::IVexServerPtr project = fakevex::CreateProject();
};

// Test scripts, test cases and configured test cases show their properties
// under the name people call them; OK stores a new description, Cancel
// stores nothing.
TEST_F(Editors, ScriptAndCasePropertiesStoreOnOkOnly)
{
    // A configured case is made below a case, a case below a folder and a folder below a plan, so
    // the whole chain is built first.
    auto plan = project->CreateAsset(vex::type::TestPlan, "Shop");
    auto folder = plan->CreateChild(vex::type::CaseFolder, "Accounts");
    auto testCase = folder->CreateChild(vex::type::Case, "Log in");
    const std::pair<vex::IVexAssetPtr, const char*> rows[] = {
        {project->CreateAsset(vex::type::Script, "Login"), "Test Script Properties"},
        {testCase, "Test Case Properties"},
        {testCase->CreateChild(vex::type::ConfiguredCase, "Log in [Linux]"), "Configured Test Case Properties"},
    };
    for (const auto& [asset, title] : rows) {
        SCOPED_TRACE(title);
        {
            // `title` is a structured binding, which a lambda cannot capture directly before
            // C++20; the init capture copies it into a variable of its own.
            ModalAnswer answer([title = title](QDialog* d) {
                auto* dlg = qobject_cast<CAssetPropertiesDlg*>(d);
                ASSERT_TRUE(dlg);
                EXPECT_EQ(d->windowTitle(), title);
                QTest::keyClicks(dlg->DescriptionEdit(), "checked weekly");
                Click(d, QDialogButtonBox::Ok);
            });
            // No title is passed, so the one checked in the dialog is chosen by the editor from
            // the class of the asset.
            EXPECT_EQ(CVexAssetEditor::ShowProperties(nullptr, QString(), asset, project), 1);
        }
        EXPECT_EQ(asset->Property("Description").toString(), "checked weekly");
        {
            ModalAnswer answer([](QDialog* d) {
                auto* dlg = qobject_cast<CAssetPropertiesDlg*>(d);
                ASSERT_TRUE(dlg);
                // The description already reads "checked weekly" from the first dialog. Had Cancel
                // stored the typing, it would end in " and daily" and the name in " old".
                QTest::keyClicks(dlg->NameEdit(), " old");
                QTest::keyClicks(dlg->DescriptionEdit(), " and daily");
                Click(d, QDialogButtonBox::Cancel);
            });
            EXPECT_EQ(CVexAssetEditor::ShowProperties(nullptr, QString(), asset, project), 0);
        }
        EXPECT_EQ(asset->Property("Description").toString(), "checked weekly");
        EXPECT_FALSE(asset->Name().endsWith(" old"));
    }
}

// A right taken away while the dialog is open is asked again on OK: the
// dialog says so and nothing is stored.
TEST_F(Editors, PropertiesAskTheRightAgainBeforeStoring)
{
    auto script = project->CreateAsset(vex::type::Script, "Login");
    ModalAnswer answer([&](QDialog* d) {
        auto* dlg = qobject_cast<CAssetPropertiesDlg*>(d);
        ASSERT_TRUE(dlg);
        QTest::keyClicks(dlg->DescriptionEdit(), "x");
        // Withdrawn after the dialog has opened with the right in place, so a check made at
        // opening alone would let the save through.
        fakevex::DenyRight(project, vex::type::Script, vex::right::Change);
        Click(d, QDialogButtonBox::Ok);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(dlg->ErrorLabel()->text().contains("right"));
        // The refused OK keeps the dialog open; without this Cancel ShowProperties would not
        // return.
        Click(d, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(CVexAssetEditor::ShowProperties(nullptr, QString(), script, project), 0);
    // An invalid variant means that the property was not set at all, which is stricter than
    // finding an empty text.
    EXPECT_FALSE(script->Property("Description").isValid());
}

// A new test-input type is created by OK; a source picks its type from the
// defined ones and stores its data folder; Cancel on a new source creates
// nothing.
TEST_F(Editors, TestInputTypeAndSourceEditors)
{
    // Gives the source further down its first type. The second, "Change requests", is created
    // through the dialog in the next block, so the blocks depend on their order.
    project->CreateAsset(vex::type::TestInputType, "Requirements");
    auto type = project->NewAsset(vex::type::TestInputType);
    {
        ModalAnswer answer([](QDialog* d) {
            auto* dlg = qobject_cast<CTestInputEditDlg*>(d);
            ASSERT_TRUE(dlg);
            EXPECT_EQ(d->windowTitle(), "New Test Input Type");
            // The dialog class serves both types and sources. For a type there is no type to
            // choose, and TypeCombo() returns null, so callers must test it before use.
            EXPECT_FALSE(dlg->TypeCombo());
            Click(d, QDialogButtonBox::Ok);
            EXPECT_TRUE(d->isVisible()) << "no name, nothing created";
            QTest::keyClicks(dlg->NameEdit(), "Change requests");
            QTest::keyClicks(dlg->DescriptionEdit(), "Tickets");
            Click(d, QDialogButtonBox::Ok);
        });
        EXPECT_EQ(CVexAssetEditor::EditTestInputType(nullptr, QString(), type, project), 1);
    }
    // The object passed to the editor is itself the one that gets created, so it can be used as a
    // stored asset from here on.
    ASSERT_TRUE(type->IsCreated());
    EXPECT_EQ(project->AssetByName(vex::type::TestInputType, "Change requests")->Property("Description").toString(),
              "Tickets");

    auto source = project->CreateAsset(vex::type::TestInputSource, "Shop requirements");
    source->SetProperty("Type", "Requirements");
    source->SetProperty("DataPath", "/data/reqs");
    source->Commit();
    {
        ModalAnswer answer([](QDialog* d) {
            auto* dlg = qobject_cast<CTestInputEditDlg*>(d);
            ASSERT_TRUE(dlg);
            EXPECT_EQ(d->windowTitle(), "Test Input Source Properties");
            ASSERT_TRUE(dlg->TypeCombo());
            EXPECT_EQ(dlg->TypeCombo()->currentText(), "Requirements");
            EXPECT_EQ(dlg->DataPathEdit()->text(), "/data/reqs");
            // Offered because the type created above is now defined in the project; Choose fails
            // if it is missing.
            Choose(dlg->TypeCombo(), "Change requests");
            Retype(dlg->DataPathEdit(), "/data/tickets");
            Click(d, QDialogButtonBox::Ok);
        });
        EXPECT_EQ(CVexAssetEditor::EditTestInputSource(nullptr, QString(), source, project), 1);
    }
    EXPECT_EQ(source->Property("Type").toString(), "Change requests");
    EXPECT_EQ(source->Property("DataPath").toString(), "/data/tickets");

    auto fresh = project->NewAsset(vex::type::TestInputSource);
    {
        ModalAnswer answer([](QDialog* d) {
            auto* dlg = qobject_cast<CTestInputEditDlg*>(d);
            ASSERT_TRUE(dlg);
            QTest::keyClicks(dlg->NameEdit(), "Other");
            Click(d, QDialogButtonBox::Cancel);
        });
        EXPECT_EQ(CVexAssetEditor::EditTestInputSource(nullptr, QString(), fresh, project), 0);
    }
    EXPECT_FALSE(fresh->IsCreated());
    // Counts the sources in the project as well: "Shop requirements" must still be the sole one,
    // so no "Other" was left behind.
    EXPECT_EQ(project->Assets(vex::type::TestInputSource)->Count(), 1);
    // The wrong class of asset is reported by an exception. No answer is set up here, so it has to
    // be thrown before a dialog opens.
    EXPECT_THROW(CVexAssetEditor::EditTestInputSource(nullptr, QString(), type, project), vex::_com_error)
        << "a type is not a source";
}

// Without the right to change, the editor still opens but is read-only and offers Close. Click
// asserts that this button exists, and closing gives 0 just as Cancel does.
TEST_F(Editors, TestInputSourceOnlyShowsWithoutTheRight)
{
    auto source = project->CreateAsset(vex::type::TestInputSource, "Shop requirements");
    fakevex::DenyRight(project, vex::type::TestInputSource, vex::right::Change);
    ModalAnswer answer([](QDialog* d) {
        auto* dlg = qobject_cast<CTestInputEditDlg*>(d);
        ASSERT_TRUE(dlg);
        EXPECT_FALSE(dlg->IsEditable());
        EXPECT_TRUE(dlg->NameEdit()->isReadOnly());
        EXPECT_FALSE(dlg->TypeCombo()->isEnabled());
        Click(d, QDialogButtonBox::Close);
    });
    EXPECT_EQ(CVexAssetEditor::EditTestInputSource(nullptr, QString(), source, project), 0);
}

// A new query on the test cases: conditions are added with the field,
// operator and value controls, one the report run could not use is refused,
// and OK creates the query with its class and its conditions as entries.
TEST_F(Editors, NewQueryStoresItsConditions)
{
    auto plan = project->CreateAsset(vex::type::TestPlan, "Shop");
    auto testCase = plan->CreateChild(vex::type::CaseFolder, "F")->CreateChild(vex::type::Case, "Log in");
    // Custom1 gets into the field box because a test case of this project carries it.
    testCase->SetProperty("Custom1", "High");
    testCase->Commit();
    auto query = project->NewAsset(vex::type::Query);
    ModalAnswer answer([](QDialog* d) {
        auto* dlg = qobject_cast<CQueryEditDlg*>(d);
        ASSERT_TRUE(dlg);
        EXPECT_EQ(d->windowTitle(), "New Query");
        EXPECT_GE(dlg->FieldCombo()->findText("Custom1"), 0) << "the class's properties are offered";
        QTest::keyClicks(dlg->NameEdit(), "High priority");
        Choose(dlg->FieldCombo(), "Custom1");
        // Blanks count as no value, so the condition is refused and the list stays empty.
        QTest::keyClicks(dlg->ValueEdit(), "   ");
        QTest::mouseClick(dlg->AddButton(), Qt::LeftButton);
        EXPECT_TRUE(dlg->ErrorLabel()->isVisible()) << "a condition without a value";
        EXPECT_EQ(dlg->ConditionList()->topLevelItemCount(), 0);
        // A refused condition leaves its text in the field, so the blanks have to be replaced and
        // not typed after.
        Retype(dlg->ValueEdit(), "a;b");
        QTest::mouseClick(dlg->AddButton(), Qt::LeftButton);
        EXPECT_EQ(dlg->ConditionList()->topLevelItemCount(), 0) << "';' ends a condition in the text form";
        Retype(dlg->ValueEdit(), "High");
        QTest::mouseClick(dlg->AddButton(), Qt::LeftButton);
        Choose(dlg->FieldCombo(), "Name");
        Choose(dlg->OperatorCombo(), "begins");
        QTest::keyClicks(dlg->ValueEdit(), "Log");
        QTest::mouseClick(dlg->AddButton(), Qt::LeftButton);
        // The message of the two refusals must be gone once a condition has been accepted.
        EXPECT_FALSE(dlg->ErrorLabel()->isVisible());
        ASSERT_EQ(dlg->ConditionList()->topLevelItemCount(), 2);
        // The columns of a row are field, operator and value, so column 1 holds the operator.
        EXPECT_EQ(dlg->ConditionList()->topLevelItem(1)->text(1), "begins");
        Click(d, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(CVexAssetEditor::EditQuery(nullptr, QString(), vex::type::Case, query, project), 1);
    ASSERT_TRUE(query->IsCreated());
    EXPECT_EQ(query->Name(), "High priority");
    EXPECT_EQ(query->Property("AssetType").toString(), "Case");
    const auto stored = CQueryEditDlg::StoredConditions(query);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].field, "Custom1");
    // The operator box was not touched for the first condition, so it has its starting value "=".
    EXPECT_EQ(stored[0].op, "=");
    EXPECT_EQ(stored[0].value, "High");
    EXPECT_EQ(stored[1].op, "begins");
}

// A stored query in the text form opens with its conditions; Cancel after a
// removal keeps them, OK after a removal stores the rest as entries.
TEST_F(Editors, StoredQueryEditsItsConditions)
{
    auto query = project->CreateAsset(vex::type::Query, "Alice's");
    query->SetProperty("AssetType", "Script");
    // The text form separates conditions with ';' and splits here into Owner = alice and Name
    // contains log.
    query->SetProperty("Conditions", "Owner = alice; Name contains log");
    query->Commit();
    // Shared by both runs below, which differ in the closing button. It expects two conditions at
    // the start, so the Cancel run has to come first and leave both in place.
    auto removeFirst = [](QDialog* d, QDialogButtonBox::StandardButton button) {
        auto* dlg = qobject_cast<CQueryEditDlg*>(d);
        ASSERT_TRUE(dlg);
        QTreeWidget* list = dlg->ConditionList();
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->topLevelItem(0)->text(0), "Owner");
        EXPECT_EQ(list->topLevelItem(1)->text(2), "log");
        // Removing needs a selected row; the button is off until one is clicked.
        EXPECT_FALSE(dlg->RemoveButton()->isEnabled());
        // Tree rows are not widgets and cannot be clicked as such. The click goes to the viewport,
        // at the centre of the row's rectangle, which is given in viewport coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        ASSERT_TRUE(dlg->RemoveButton()->isEnabled());
        QTest::mouseClick(dlg->RemoveButton(), Qt::LeftButton);
        EXPECT_EQ(list->topLevelItemCount(), 1);
        Click(d, button);
    };
    {
        ModalAnswer answer([&](QDialog* d) { removeFirst(d, QDialogButtonBox::Cancel); });
        EXPECT_EQ(CVexAssetEditor::EditQuery(nullptr, QString(), vex::type::Script, query, project), 0);
    }
    EXPECT_EQ(query->Property("Conditions").toString(), "Owner = alice; Name contains log");
    {
        ModalAnswer answer([&](QDialog* d) { removeFirst(d, QDialogButtonBox::Ok); });
        EXPECT_EQ(CVexAssetEditor::EditQuery(nullptr, QString(), vex::type::Script, query, project), 1);
    }
    const auto stored = CQueryEditDlg::StoredConditions(query);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].field, "Name");
    EXPECT_EQ(stored[0].value, "log");
    // The query was stored for scripts. Asking to edit it as one of test cases throws instead of
    // changing its class.
    EXPECT_THROW(CVexAssetEditor::EditQuery(nullptr, QString(), vex::type::Case, query, project), vex::_com_error)
        << "a query of scripts does not become one of test cases";
}

// Unlike the test input editor above, this one lets a user without the right type into a new query
// and refuses at OK. The query must then remain uncreated.
TEST_F(Editors, QueryIsStoredOnlyWithTheRight)
{
    fakevex::DenyRight(project, vex::type::Query, vex::right::Change);
    auto query = project->NewAsset(vex::type::Query);
    ModalAnswer answer([](QDialog* d) {
        auto* dlg = qobject_cast<CQueryEditDlg*>(d);
        ASSERT_TRUE(dlg);
        QTest::keyClicks(dlg->NameEdit(), "Mine");
        Click(d, QDialogButtonBox::Ok);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(dlg->ErrorLabel()->text().contains("right"));
        Click(d, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(CVexAssetEditor::EditQuery(nullptr, QString(), vex::type::Case, query, project), 0);
    EXPECT_FALSE(query->IsCreated());
}

// Refusal needs no project, so this is a plain test without the fixture. It returns a message,
// empty when the condition is acceptable. The rows show that operators match in any case
// ("CONTAINS"), that a field of blanks counts as missing, that an unknown operator such as "like"
// is refused, and that ';' may not occur in a value because it separates conditions in the text
// form.
TEST(QueryConditions, RefusedAsTheReportRunWould)
{
    const struct
    {
        CQueryEditDlg::Condition condition;
        bool refused;
    } rows[] = {
        {{"Owner", "=", "alice"}, false},
        {{"Name", "CONTAINS", "x y"}, false},
        {{"", "=", "alice"}, true},
        {{"  ", "<>", "alice"}, true},
        {{"Owner", "like", "alice"}, true},
        {{"Owner", "=", ""}, true},
        {{"Owner", "=", "a;b"}, true},
    };
    // The condition is printed on failure, since all rows share this one expectation.
    for (const auto& row : rows)
        EXPECT_EQ(!CQueryEditDlg::Refusal(row.condition).isEmpty(), row.refused)
            << row.condition.field.toStdString() << ' ' << row.condition.op.toStdString() << ' '
            << row.condition.value.toStdString();
}

// The execution options: a pair is set and changed through the edits, the
// caller's limits bound names and values, Cancel leaves the caller's options
// as they were.
TEST_F(Editors, ExecutionOptionsEditTheCallersPairs)
{
    // Add takes the value first and the name second: this is Timeout = 30.
    CVexVariantArray options;
    options.Add("30", "Timeout");
    options.Add("verbose", "Trace");
    {
        ModalAnswer answer([](QDialog* d) {
            auto* dlg = qobject_cast<CExecOptionsDlg*>(d);
            ASSERT_TRUE(dlg);
            // The limits are the last two arguments of the call below, 12 for names and 8 for
            // values.
            EXPECT_EQ(dlg->NameLimit(), 12);
            EXPECT_EQ(dlg->ValueLimit(), 8);
            QTreeWidget* list = dlg->OptionList();
            ASSERT_EQ(list->topLevelItemCount(), 2);
            // Selecting a row loads its pair into the edits. Setting it again under the same name
            // changes that pair and adds no second one.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
            EXPECT_EQ(dlg->NameEdit()->text(), "Timeout");
            Retype(dlg->ValueEdit(), "45");
            QTest::mouseClick(dlg->SetButton(), Qt::LeftButton);
            // Typed without clearing, so Set must have emptied both edits; otherwise the value
            // would begin with the old "45".
            QTest::keyClicks(dlg->NameEdit(), "Retries");
            // Nine digits against a limit of eight: the last key has no effect.
            QTest::keyClicks(dlg->ValueEdit(), "123456789");
            EXPECT_EQ(dlg->ValueEdit()->text(), "12345678") << "values stop at the caller's limit";
            QTest::mouseClick(dlg->SetButton(), Qt::LeftButton);
            // Changing Timeout did not move it, so row 1 is still Trace. With Trace removed and
            // Retries added, two pairs are left.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(1)).center());
            QTest::mouseClick(dlg->RemoveButton(), Qt::LeftButton);
            Click(d, QDialogButtonBox::Ok);
        });
        EXPECT_EQ(CVexAssetEditor::EditExecutionOptions(nullptr, QString(), options, project, 12, 8), 1);
    }
    ASSERT_EQ(options.Count(), 2);
    // The pair was added as "Timeout"; the lookup ignores the case of the name.
    EXPECT_EQ(options.Value("timeout").toString(), "45");
    EXPECT_EQ(options.Value("Retries").toString(), "12345678");
    // Positions start at 1, so 0 means that there is no such name.
    EXPECT_EQ(options.IndexOf("Trace"), 0);

    // A copy to compare with, as the editor works on the caller's own array.
    const CVexVariantArray before = options;
    {
        ModalAnswer answer([](QDialog* d) {
            auto* dlg = qobject_cast<CExecOptionsDlg*>(d);
            ASSERT_TRUE(dlg);
            QTest::keyClicks(dlg->NameEdit(), "Extra");
            QTest::mouseClick(dlg->SetButton(), Qt::LeftButton);
            Click(d, QDialogButtonBox::Cancel);
        });
        EXPECT_EQ(CVexAssetEditor::EditExecutionOptions(nullptr, QString(), options, project, 255, 255), 0);
    }
    EXPECT_EQ(options, before);
    // A missing server is reported by an exception, with no dialog to answer.
    EXPECT_THROW(CVexAssetEditor::EditExecutionOptions(nullptr, QString(), options, nullptr, 255, 255),
                 vex::_com_error);
}

// A pair handed in over the limits is shown but not handed back as it is.
TEST_F(Editors, ExecutionOptionsRefuseAPairOverTheLimits)
{
    CVexVariantArray options;
    // Longer than the 255 allowed in the call below. The edits could not produce such a value, so
    // it has to come from the caller.
    options.Add(QString(300, QLatin1Char('x')), "Path");
    ModalAnswer answer([](QDialog* d) {
        auto* dlg = qobject_cast<CExecOptionsDlg*>(d);
        ASSERT_TRUE(dlg);
        Click(d, QDialogButtonBox::Ok);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(dlg->ErrorLabel()->text().contains("255"));
        Click(d, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(CVexAssetEditor::EditExecutionOptions(nullptr, QString(), options, project, 255, 255), 0);
    // The value is still 300 characters long: it was neither stored in a cut form nor dropped.
    EXPECT_EQ(options.Item(1).toString().size(), 300);
}

// Check one row of a list with the space key, as a user does.
void Tick(QListWidget* list, int row)
{
    // Space acts on the current row and flips its check box, so ticking a row twice would clear it
    // again.
    list->setFocus();
    list->setCurrentRow(row);
    QTest::keyClick(list, Qt::Key_Space);
}

// The wizard yields the chosen scripts' types and names and the chosen test
// cases; Finish waits for a choice, Cancel yields nothing.
TEST_F(Editors, FunctionalWizardYieldsTheThreeLists)
{
    // The first element names its type so that the list's element type can be deduced; the other
    // braces are then converted to it.
    for (const auto& [name, type] : {std::pair{"Login", "GUI"}, {"Checkout", "GUI"}, {"Browse and buy", "VU"}}) {
        auto script = project->CreateAsset(vex::type::Script, name);
        script->SetProperty("Type", type);
        script->Commit();
    }
    auto folder = project->CreateAsset(vex::type::TestPlan, "Shop")->CreateChild(vex::type::CaseFolder, "Orders");
    folder->CreateChild(vex::type::Case, "Pay by card");
    folder->CreateChild(vex::type::Case, "Cancel an order");
    CVexFunctionalWizard wizard = CVexAssetEditor::FunctionalWizard();
    wizard.SetText(QString());
    {
        ModalAnswer answer([](QDialog* d) {
            auto* dlg = qobject_cast<CFunctionalWizardDlg*>(d);
            ASSERT_TRUE(dlg);
            ASSERT_EQ(dlg->Scripts()->count(), 3);
            // The page of scripts may be left with nothing chosen; it is Finish that stays
            // disabled until there is a choice.
            QTest::mouseClick(dlg->button(QWizard::NextButton), Qt::LeftButton);
            EXPECT_FALSE(dlg->button(QWizard::FinishButton)->isEnabled()) << "nothing chosen yet";
            QTest::mouseClick(dlg->button(QWizard::BackButton), Qt::LeftButton);
            // Ticked from the bottom up, while the result is expected in the order of the list:
            // the order of ticking does not matter.
            Tick(dlg->Scripts(), 2);
            Tick(dlg->Scripts(), 0);
            QTest::mouseClick(dlg->button(QWizard::NextButton), Qt::LeftButton);
            ASSERT_EQ(dlg->Cases()->count(), 2);
            // Cases are shown with their path and not in the order of creation: "Cancel an order"
            // was made second but stands first. Row 1, ticked next, is therefore "Pay by card".
            EXPECT_EQ(dlg->Cases()->item(0)->text(), "Shop\\Orders\\Cancel an order");
            Tick(dlg->Cases(), 1);
            ASSERT_TRUE(dlg->button(QWizard::FinishButton)->isEnabled());
            QTest::mouseClick(dlg->button(QWizard::FinishButton), Qt::LeftButton);
        });
        EXPECT_EQ(wizard.Run(project), 1);
    }
    // Reads the names from the project instead of assuming an order. Rows count from 0 and Item
    // from 1, so the ticked rows 0 and 2 are items 1 and 3.
    const QString first = project->Assets(vex::type::Script)->Item(1)->Name();
    const QString third = project->Assets(vex::type::Script)->Item(3)->Name();
    EXPECT_EQ(wizard.ScriptNames().Texts(), (QStringList{first, third}));
    // The two lists run in parallel: the type at a position belongs to the script name at the same
    // position.
    EXPECT_EQ(wizard.ScriptTypes().Count(), 2);
    EXPECT_EQ(wizard.ScriptTypes().Item(1).toString(),
              project->AssetByName(vex::type::Script, first)->Property("Type").toString());
    // The result holds the plain name of the case, without the path shown in the list.
    EXPECT_EQ(wizard.TestCases().Texts(), QStringList{"Pay by card"});
    {
        ModalAnswer answer([](QDialog* d) {
            // Buttons and child widgets are all that is needed here, so the base class will do.
            auto* dlg = qobject_cast<QWizard*>(d);
            ASSERT_TRUE(dlg);
            Tick(dlg->findChild<QListWidget*>(), 1);
            QTest::mouseClick(dlg->button(QWizard::CancelButton), Qt::LeftButton);
        });
        EXPECT_EQ(wizard.Run(project), 0);
    }
    // The wizard object still held the first run's choices, so these checks show that Cancel
    // clears them.
    EXPECT_TRUE(wizard.ScriptNames().IsEmpty());
    EXPECT_TRUE(wizard.TestCases().IsEmpty());
}

// What the query editor shows of a stored query, as painted.
TEST_F(Editors, QueryEditorScreenshotShowsTheConditions)
{
    auto query = project->CreateAsset(vex::type::Query, "Smoke scripts");
    query->SetProperty("AssetType", "Script");
    // Uses the other stored form, a list of maps with one entry per condition, where the tests
    // above start from text.
    query->SetProperty("Conditions", QVariantList{QVariantMap{{"field", "Type"}, {"op", "="}, {"value", "GUI"}}});
    query->Commit();
    ModalAnswer answer([](QDialog* d) {
        auto* dlg = qobject_cast<CQueryEditDlg*>(d);
        ASSERT_TRUE(dlg);
        EXPECT_EQ(d->windowTitle(), "Query Properties");
        EXPECT_EQ(dlg->NameEdit()->text(), "Smoke scripts");
        // The class is stored as "Script" but shown to people as "Test Script"; the label must
        // also be visible, not merely exist.
        bool classShown = false;
        for (const QLabel* l : d->findChildren<QLabel*>())
            classShown = classShown || (l->text() == "Test Script" && l->isVisible());
        EXPECT_TRUE(classShown);
        QTreeWidget* list = dlg->ConditionList();
        ASSERT_EQ(list->topLevelItemCount(), 1);
        const QRect row = list->visualItemRect(list->topLevelItem(0));
        // The row has to lie inside the visible part of the list, or the pixels read below would
        // belong to something else.
        EXPECT_TRUE(list->viewport()->rect().contains(row));
        const QImage shot = d->grab().toImage();
        ASSERT_TRUE(shot.save(QStringLiteral(CW_BINARY_DIR "/vexui-query-editor.png")));
        // The row is painted: text pixels differ from the row's background.
        const QRect inDialog(list->viewport()->mapTo(d, row.topLeft()), row.size());
        // Taken near the right end of the row at mid height, away from the field's name, as the
        // colour to compare with. Row coordinates are used directly as image pixels, which
        // presumes a device pixel ratio of 1.
        const QRgb background = shot.pixel(inDialog.right() - 1, inDialog.center().y());
        int inked = 0;
        // Covers the width of the first column, which holds the field name "Type". More than ten
        // differing pixels are required, so a few stray ones do not pass for text.
        for (int x = inDialog.left(); x < inDialog.left() + list->columnWidth(0); ++x)
            for (int y = inDialog.top(); y <= inDialog.bottom(); ++y)
                inked += shot.pixel(x, y) != background;
        EXPECT_GT(inked, 10) << "the field's name is drawn";
        Click(d, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(CVexAssetEditor::EditQuery(nullptr, QString(), vex::type::Script, query, project), 0);
}

} // namespace
