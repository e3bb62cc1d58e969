// The nested suite's run properties: a suite picked by typing its name
// against the query's list of suites that may be nested, the refusals of a
// name that is not on it, and the record written back.
#include "tests/suiteedit/itemdialogfixture.h"

#include "platform/vex/vextypes.h"
#include "platform/win/scriptedmessageboxes.h"
#include "suite/itemrecords.h"
#include "suiteedit/dlginssuite.h"
#include "suiteedit/vexquery.h"

namespace
{
using N = CDlgInsSuite;
const QString kTitle = QStringLiteral("Run Properties of Suite");
} // namespace

// Adds one duty to the item dialog fixture: the suite creator is set on the dialog's class, not on
// one dialog, so it outlasts the test that set it and has to be taken away again.
class NestedSuiteDialogTest : public ItemDialogTest
{
  protected:
    void TearDown() override
    {
        // The creator set by a test captures that test's locals by reference. Left in place, it
        // would refer to variables that are gone when a later dialog calls it.
        CDlgInsSuite::SetSuiteCreator({});
        ItemDialogTest::TearDown();
    }
};

// Follows a name from the first typed letters to the written record, with OK disabled until the
// field holds a listed suite.
TEST_F(NestedSuiteDialogTest, TypingCompletesAListedSuiteAndOkTakesIt)
{
    CDlgInsSuite dlg(m_view);
    // This test runs the dialog object itself instead of the static Edit, so it sets the view
    // before DoModal and reads the chosen names and the record from the object afterwards.
    dlg.m_pView = m_view;
    OnDialog(kTitle, [](QDialog* w) {
        auto* list = Ctrl<QListWidget>(w, N::IDC_LIST);
        EXPECT_FALSE(Rows(list).contains(QStringLiteral("Smoke"))) << "a suite without computers is not offered";
        EXPECT_TRUE(Rows(list).contains(QStringLiteral("Nightly regression")));
        EXPECT_FALSE(Ctrl<QWidget>(w, IDOK)->isEnabled());
        auto* name = Ctrl<QLineEdit>(w, N::IDC_NAME);
        name->setFocus();
        // Three typed letters leave the other fifteen selected, so a further key would replace the
        // proposal. The match ignores case, and the field takes the listed spelling: "nig" becomes
        // "Nig" plus "htly regression".
        QTest::keyClicks(name, QStringLiteral("nig"));
        EXPECT_EQ(name->text(), QStringLiteral("Nightly regression"));
        EXPECT_EQ(name->selectedText(), QStringLiteral("htly regression"));
        EXPECT_TRUE(Ctrl<QWidget>(w, IDOK)->isEnabled());
        // Backspace takes the completion away and makes none of its own.
        QTest::keyClick(name, Qt::Key_Backspace);
        EXPECT_EQ(name->text(), QStringLiteral("Nig")) << "the completion spells the name as listed";
        QTest::keyClicks(name, QStringLiteral("htly regression"));
        Type(w, N::IDC_ITERATIONS, QStringLiteral("4"));
        Type(w, N::IDC_EVENT, QStringLiteral("nightly-done"));
        Click(w, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_suiteNames, QStringList{QStringLiteral("Nightly regression")});
    ASSERT_EQ(dlg.m_suiteKeys.size(), 1);
    SuiteItemData record;
    // The index picks one of the chosen suites. One was chosen, so 0 is the last valid index as
    // well, which the size check above makes sure of.
    dlg.GetRecord(record, 0);
    EXPECT_EQ(record.suiteAssetName, QStringLiteral("Nightly regression"));
    EXPECT_EQ(record.iterations, 4);
    EXPECT_EQ(record.event, QStringLiteral("nightly-done"));
}

// A name not on the list: a suite that exists but may not be nested, one
// that does not exist (refused while nothing can make it, offered to be
// made when something can).
TEST_F(NestedSuiteDialogTest, ANameOffTheListIsRefusedOrMade)
{
    // One row of the table: what is typed, whether a creator is installed, the message expected
    // with the button that answers it, and whether OK then closes the dialog.
    struct Case {
        const char* name;
        QString typed;
        bool canCreate;
        QString message;
        int answer;
        bool closes;
    };
    // The order matters: the last row really creates "Fresh" in the project, so the row that needs
    // it missing has to run before it.
    const Case cases[] = {
        {"exists, not insertable", QStringLiteral("Smoke"), true,
         QStringLiteral("Suite \"Smoke\" already exists but is not insertable. \nPlease enter a different name or "
                        "select a suite from the list."),
         IDOK, false},
        {"missing, nothing can make it", QStringLiteral("Fresh"), false,
         QStringLiteral("No suite by this name is registered with this project.\nPlease select an existing suite."),
         IDOK, false},
        {"missing, made", QStringLiteral("Fresh"), true,
         QStringLiteral("Suite \"Fresh\" does not exist.  Do you wish to create it?"), IDYES, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool made = false;
        // With an empty creator the dialog can just refuse an unknown name; with this one it may
        // offer to make the suite. The lambda commits a real asset and sets made, which shows
        // whether it was called.
        CDlgInsSuite::SetSuiteCreator(c.canCreate ? CDlgInsSuite::SuiteCreator([&](const QString& name) {
            auto suite = m_server->CreateAsset(QString::fromLatin1(vex::type::Suite), name);
            suite->SetProperty(QStringLiteral("Resourceful"), 1);
            suite->Commit();
            made = true;
            return true;
        })
                                                  : CDlgInsSuite::SuiteCreator());
        CDlgInsSuite dlg(m_view);
        dlg.m_pView = m_view;
        CScriptedMessageBoxes boxes;
        boxes.Expect(c.message, c.answer);
        OnDialog(kTitle, [&](QDialog* w) {
            Type(w, N::IDC_NAME, c.typed);
            Click(w, IDOK);
            // The message box is answered within the click on OK, so the dialog's visibility
            // already tells the outcome on this line.
            EXPECT_EQ(w->isVisible(), !c.closes);
            if (!c.closes) {
                EXPECT_EQ(Ctrl<QLineEdit>(w, N::IDC_NAME)->text(), c.typed);
                Click(w, IDCANCEL);
            }
        });
        EXPECT_EQ(dlg.DoModal(), c.closes ? IDOK : IDCANCEL);
        EXPECT_TRUE(boxes.AllShown());
        // A dialog that closes and a suite that was made go together in this table, so closes
        // serves as the expected value for both. "Smoke" has a creator installed too, but it
        // exists and so the creator must not run.
        EXPECT_EQ(made, c.closes);
        if (c.closes) {
            EXPECT_EQ(dlg.m_suiteNames, QStringList{c.typed});
        }
    }
}

// Calls Edit twice on one record: first with a suite the project does not have, then with one it
// has.
TEST_F(NestedSuiteDialogTest, RunPropertiesOfAnItemWhoseSuiteIsGone)
{
    SuiteItemData record;
    record.suiteAssetName = QStringLiteral("Vanished");
    record.itemName = QStringLiteral("Vanished");
    record.weight = 3;
    // A full copy, so that the comparison after the cancel covers the whole record and not just
    // the name.
    const SuiteItemData before = record;
    OnDialog(kTitle, [](QDialog* w) {
        // The suffix belongs to the display alone: the comparison below shows that the record
        // still says "Vanished".
        EXPECT_EQ(Ctrl<QLineEdit>(w, N::IDC_NAME)->text(), QStringLiteral("Vanished (deleted)"));
        EXPECT_FALSE(Ctrl<QWidget>(w, IDOK)->isEnabled());
        EXPECT_FALSE(Ctrl<QWidget>(w, N::IDC_PROPERTIES)->isEnabled());
        EXPECT_TRUE(Ctrl<QWidget>(w, N::IDC_WEIGHT)->isVisible());
        Click(w, IDCANCEL);
    });
    EXPECT_FALSE(CDlgInsSuite::Edit(m_view, m_view, record, true, true));
    EXPECT_EQ(record, before);

    // The item's suite still there: its name, OK, and the values written back.
    record.suiteAssetName = QStringLiteral("Nightly regression");
    record.itemName = record.suiteAssetName;
    OnDialog(kTitle, [](QDialog* w) {
        EXPECT_EQ(Ctrl<QLineEdit>(w, N::IDC_NAME)->text(), QStringLiteral("Nightly regression"));
        EXPECT_TRUE(Ctrl<QWidget>(w, IDOK)->isEnabled());
        // The weight is still 3 from the top of the test, as the cancelled run left it alone, so a
        // 9 afterwards can come only from this run.
        Type(w, N::IDC_WEIGHT, QStringLiteral("9"));
        Click(w, IDOK);
    });
    EXPECT_TRUE(CDlgInsSuite::Edit(m_view, m_view, record, true, true));
    EXPECT_EQ(record.weight, 9);
    EXPECT_EQ(record.suiteAssetName, QStringLiteral("Nightly regression"));
}

TEST_F(NestedSuiteDialogTest, ChangingTheQueryEmptiesTheNameAndAReadOnlySuiteOffersNoOk)
{
    // As the lock is held before the window opens, the dialog gets a read-only view.
    const auto held = SuiteAssetNamed(m_server, QStringLiteral("Smoke"));
    held->Lock();
    OpenSuite(QStringLiteral("Smoke"));
    // Committed before the dialog is made, so that the query is there when the dialog fills its
    // drop-down list.
    auto query = m_server->CreateAsset(QString::fromLatin1(vex::type::Query), QStringLiteral("Nightly only"));
    query->SetProperty(QStringLiteral("AssetType"), QStringLiteral("Suite"));
    query->Commit();
    CDlgInsSuite dlg(m_view);
    dlg.m_pView = m_view;
    OnDialog(kTitle, [](QDialog* w) {
        EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(" (Read Only)")));
        // This listed name enables OK in a suite that can be changed; here it must not.
        Type(w, N::IDC_NAME, QStringLiteral("Nightly regression"));
        EXPECT_FALSE(Ctrl<QWidget>(w, IDOK)->isEnabled());
        auto* queries = Ctrl<QComboBox>(w, N::IDC_QUERY);
        // At least 1 rules out both a missing entry, which findText gives as -1, and the first
        // entry, so ChooseIndex has to move down to reach it.
        ASSERT_GE(queries->findText(QStringLiteral("Nightly only")), 1);
        ChooseIndex(w, N::IDC_QUERY, queries->findText(QStringLiteral("Nightly only")));
        EXPECT_TRUE(Ctrl<QLineEdit>(w, N::IDC_NAME)->text().isEmpty());
        Click(w, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    held->Unlock();
}
