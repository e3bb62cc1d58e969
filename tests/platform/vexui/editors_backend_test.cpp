// The asset editors on a real project of either backend: what OK stores is
// what a later session reads.
#include "platform/vexui/queryeditdlg.h"
#include "platform/vexui/testinputeditdlg.h"
#include "platform/vexui/vexasseteditor.h"

#include "modalscript.h"
#include "tests/platform/vex/testproject.h"

#include <QComboBox>
#include <QLabel>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

using vextest::BackendTest;

// Runs the query, test input and property editors against a project from BackendTest, once for
// each backend the suite is instantiated with. The dialogs work on the session `server`. Where a
// save succeeds, the test logs in a second time and reads the assets there, so the values come
// from the datastore and not from objects the dialog has touched. Where a save is refused, it
// reads the very object the dialog worked on, as that is what must be unchanged.
void Click(QDialog* dialog, QDialogButtonBox::StandardButton which)
{
    auto* box = dialog->findChild<QDialogButtonBox*>();
    ASSERT_TRUE(box && box->button(which));
    QTest::mouseClick(box->button(which), Qt::LeftButton);
}

// Adds nothing to BackendTest; it gives these tests a suite name of their own to instantiate.
class EditorsOnStore : public BackendTest
{
};
// Tests written with TEST_P run only for the parameters their suite is instantiated with, here the
// backends.
VEX_BACKENDS(EditorsOnStore);

// The name and the value carry quotes that mean something in SQL. They must come back character
// for character, as data and not as part of a statement.
TEST_P(EditorsOnStore, NewQueryIsReadBackAsItsConditions)
{
    auto plan = server->CreateAsset(vex::type::TestPlan, "Shop");
    auto testCase = plan->CreateChild(vex::type::CaseFolder, "F")->CreateChild(vex::type::Case, "Log in");
    // Gives a test case the property that the condition names.
    testCase->SetProperty("Custom1", "High");
    testCase->Commit();
    auto query = server->NewAsset(vex::type::Query);
    {
        ModalAnswer answer([](QDialog* d) {
            auto* dlg = qobject_cast<CQueryEditDlg*>(d);
            ASSERT_TRUE(dlg);
            QTest::keyClicks(dlg->NameEdit(), "High's");
            // The field box is editable and may already show an entry; selecting it makes the
            // typed name replace it.
            dlg->FieldCombo()->lineEdit()->selectAll();
            QTest::keyClicks(dlg->FieldCombo()->lineEdit(), "Custom1");
            QTest::keyClicks(dlg->ValueEdit(), "x' OR '1'='1");
            QTest::mouseClick(dlg->AddButton(), Qt::LeftButton);
            ASSERT_EQ(dlg->ConditionList()->topLevelItemCount(), 1);
            Click(d, QDialogButtonBox::Ok);
        });
        EXPECT_EQ(CVexAssetEditor::EditQuery(nullptr, QString(), vex::type::Case, query, server), 1);
    }
    auto later = project->Login();
    auto stored = later->AssetByName(vex::type::Query, "High's");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Property("AssetType").toString(), "Case");
    // Turns the stored property back into field, operator and value. The size is asserted first
    // because the lines below index the result.
    const auto conditions = CQueryEditDlg::StoredConditions(stored);
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0].field, "Custom1");
    // No operator was picked in the dialog, so "=" is the one it starts with.
    EXPECT_EQ(conditions[0].op, "=");
    EXPECT_EQ(conditions[0].value, "x' OR '1'='1");
    later->Logout();
}

// A save the datastore refuses keeps the dialog open with its message, and
// after Cancel the query reads as it was stored, not as it was typed.
TEST_P(EditorsOnStore, RefusedSaveLeavesTheQueryAsStored)
{
    // Occupies the name that the dialog tries to rename "Mine" to; this is what makes the
    // datastore refuse the save.
    server->CreateAsset(vex::type::Query, "Taken");
    auto query = server->CreateAsset(vex::type::Query, "Mine");
    query->SetProperty("AssetType", "Case");
    query->SetProperty("Conditions", "Owner = alice");
    query->Commit();
    ModalAnswer answer([](QDialog* d) {
        auto* dlg = qobject_cast<CQueryEditDlg*>(d);
        ASSERT_TRUE(dlg);
        // Field and operator stay as the dialog offers them; the value is all that is typed for
        // the added condition.
        QTest::keyClicks(dlg->ValueEdit(), "bob");
        QTest::mouseClick(dlg->AddButton(), Qt::LeftButton);
        dlg->NameEdit()->selectAll();
        QTest::keyClicks(dlg->NameEdit(), "Taken");
        Click(d, QDialogButtonBox::Ok);
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(dlg->ErrorLabel()->text().isEmpty());
        // The refused OK left the dialog open, so it has to be closed here for EditQuery to
        // return.
        Click(d, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(CVexAssetEditor::EditQuery(nullptr, QString(), vex::type::Case, query, server), 0);
    EXPECT_EQ(query->Name(), "Mine");
    // Neither the name "Taken" nor a condition with "bob" may remain in the object, although the
    // refused save had both.
    EXPECT_EQ(query->Property("Conditions").toString(), "Owner = alice");
}

// Covers a new asset and an existing one: the source is created by OK, while the script is already
// stored and gains a description.
TEST_P(EditorsOnStore, TestInputSourceAndScriptPropertiesAreStored)
{
    server->CreateAsset(vex::type::TestInputType, "Requirements");
    auto script = server->CreateAsset(vex::type::Script, "Login");
    auto source = server->NewAsset(vex::type::TestInputSource);
    {
        ModalAnswer answer([](QDialog* d) {
            auto* dlg = qobject_cast<CTestInputEditDlg*>(d);
            ASSERT_TRUE(dlg);
            ASSERT_TRUE(dlg->TypeCombo());
            // The one type defined above is shown without being picked, and it is stored as the
            // source's type by its name.
            EXPECT_EQ(dlg->TypeCombo()->currentText(), "Requirements");
            QTest::keyClicks(dlg->NameEdit(), "Shop requirements");
            QTest::keyClicks(dlg->DataPathEdit(), "/data/reqs");
            Click(d, QDialogButtonBox::Ok);
        });
        EXPECT_EQ(CVexAssetEditor::EditTestInputSource(nullptr, QString(), source, server), 1);
    }
    {
        ModalAnswer answer([](QDialog* d) {
            // Finds the description field by its widget class, so this dialog is driven without
            // its concrete type. The check of "Description" at the end shows that it was the right
            // field.
            auto* edit = d->findChild<QPlainTextEdit*>();
            ASSERT_TRUE(edit);
            QTest::keyClicks(edit, "signs in");
            Click(d, QDialogButtonBox::Ok);
        });
        EXPECT_EQ(CVexAssetEditor::ShowProperties(nullptr, QString(), script, server), 1);
    }
    auto later = project->Login();
    auto stored = later->AssetByName(vex::type::TestInputSource, "Shop requirements");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Property("Type").toString(), "Requirements");
    EXPECT_EQ(stored->Property("DataPath").toString(), "/data/reqs");
    EXPECT_EQ(later->AssetByName(vex::type::Script, "Login")->Property("Description").toString(), "signs in");
    later->Logout();
}

} // namespace
