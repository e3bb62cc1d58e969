// The test case's run properties: test cases chosen in the test-artifact
// tree, whether their results are reported, and the record written back.
#include "tests/suiteedit/itemdialogfixture.h"

#include "platform/controls/testartifacttree.h"
#include "platform/vex/vextypes.h"
#include "platform/win/scriptedmessageboxes.h"
#include "suite/itemrecords.h"
#include "suiteedit/dlginserttestcase.h"

#include <QCheckBox>
#include <QTreeView>

namespace
{
using T = CDlgInsertTestCase;
const QString kTitle = QStringLiteral("Run Properties of Test Case");
} // namespace

class TestCaseDialogTest : public ItemDialogTest
{
  protected:
    // Two test cases of the project that the tree shows.
    QStringList TwoCases(CTestArtifactTree* tree) const
    {
        // Item counts from 1, so the loop runs up to and including Count. SelectKey doubles as the
        // test for whether the tree shows a case, and as a side effect leaves a selection behind
        // that the caller has to clear. Fewer than two keys come back when the tree shows fewer.
        QStringList keys;
        tree->ExpandAll();
        const auto cases = m_server->AllAssets(QString::fromLatin1(vex::type::Case));
        for (long i = 1; i <= cases->Count() && keys.size() < 2; ++i)
            if (tree->SelectKey(cases->Item(i)->Key()))
                keys << cases->Item(i)->Key();
        return keys;
    }

    // SelectKey serves to confirm that the entry is there. Its selection is cleared so that the
    // mouse click makes the choice, and the entry is scrolled into view first because visualRect
    // has to give a point inside the viewport for the click to land. The function returns void, as
    // ASSERT_TRUE requires.
    static void ClickKey(CTestArtifactTree* tree, const QString& key, Qt::KeyboardModifiers mods = {})
    {
        ASSERT_TRUE(tree->SelectKey(key)) << "the tree does not show " << key.toStdString();
        tree->View()->clearSelection();
        const QModelIndex at = tree->Model()->IndexOfKey(key);
        tree->View()->scrollTo(at);
        QTest::mouseClick(tree->View()->viewport(), Qt::LeftButton, mods, tree->View()->visualRect(at).center());
    }
};

TEST_F(TestCaseDialogTest, AnInsertTakesTheChosenTestCasesOnce)
{
    CDlgInsertTestCase dlg(m_app->m_spServer, m_view);
    dlg.m_pView = m_view;
    QStringList names;
    OnDialog(kTitle, [&](QDialog* w) {
        // An insert starts with results reported, and in that state the iterations box shows 1 and
        // is disabled.
        EXPECT_TRUE(Ctrl<QCheckBox>(w, T::IDC_REPORT)->isChecked());
        EXPECT_EQ(Ctrl<QLineEdit>(w, T::IDC_ITERATIONS)->text(), QStringLiteral("1"));
        EXPECT_FALSE(Ctrl<QWidget>(w, T::IDC_ITERATIONS)->isEnabled());
        EXPECT_FALSE(Ctrl<QWidget>(w, IDOK)->isEnabled()) << "nothing chosen yet";
        EXPECT_FALSE(Ctrl<QWidget>(w, T::IDC_WEIGHT)->isVisible());
        auto* tree = Ctrl<CTestArtifactTree>(w, T::IDC_TREE);
        const QStringList keys = TwoCases(tree);
        ASSERT_EQ(keys.size(), 2) << "the demo shows two test cases";
        // The names are collected in the order in which the entries are clicked below, since the
        // dialog's own list is compared with them in order.
        for (const QString& k : keys)
            names << m_server->AssetByKey(QString::fromLatin1(vex::type::Case), k)->Name();
        // TwoCases leaves an entry selected, which would otherwise count as a choice before the
        // first click.
        tree->View()->clearSelection();
        ClickKey(tree, keys[0]);
        const QModelIndex second = tree->Model()->IndexOfKey(keys[1]);
        // Ctrl adds the second entry to the selection and keeps the first. ClickKey is not used
        // here because it clears the selection before clicking.
        QTest::mouseClick(tree->View()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          tree->View()->visualRect(second).center());
        // Pending events are handled between the clicks, so that the dialog has taken this
        // selection before the next click changes it.
        QCoreApplication::processEvents();
        // The same entry again is taken once.
        QTest::mouseClick(tree->View()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          tree->View()->visualRect(second).center());
        QCoreApplication::processEvents();
        EXPECT_EQ(Ctrl<QLineEdit>(w, T::IDC_NAME)->text(), names[1]) << "the name box shows the last taken";
        EXPECT_TRUE(Ctrl<QWidget>(w, IDOK)->isEnabled());
        EXPECT_TRUE(Ctrl<QWidget>(w, T::IDC_PROPERTIES)->isEnabled());
        Click(w, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_testCaseNames, names);
    // One flag value goes with each name, in the same order. The no-results bit is absent because
    // the report box stayed checked.
    EXPECT_EQ(dlg.m_testCaseFlags, (QList<int>{T::kIsTestCase, T::kIsTestCase}));
    TestCaseItemData record;
    // The index counts from 0, so 1 asks for the second chosen case. Its name serves as the item
    // name too.
    dlg.GetRecord(record, 1);
    EXPECT_EQ(record.testCaseName, names[1]);
    EXPECT_EQ(record.itemName, names[1]);
    EXPECT_EQ(record.iterations, 1);
    EXPECT_EQ(record.delay, 0);
    EXPECT_EQ(record.word8, 1);
    // After an insert of several cases, the profile remembers the last one.
    EXPECT_EQ(m_app->GetProfileString(QStringLiteral("SchedOpts"), QStringLiteral("LastInsertedTC"), QString()),
              names[1]);
}

// Results not reported: the iterations and delay keeps iterations and delay;
// precondition shown and checked sets its bit; a duplicate event is
// refused first.
TEST_F(TestCaseDialogTest, EditKeepsIterationsWhenResultsAreNotReported)
{
    TestCaseItemData record;
    record.testCaseName = QStringLiteral("Log in with a valid password");
    record.itemName = record.testCaseName;
    // The no-results bit is what opens the dialog with the report box unchecked. The iterations
    // and delay differ from those of a plain insert, so a reset to 1 and 0 would show.
    record.flags = T::kIsTestCase | T::kNoResults;
    record.iterations = 3;
    record.delay = 10;
    record.weight = 4;
    QString itemName = record.testCaseName;
    CScriptedMessageBoxes boxes;
    // Just one message is scripted: the first OK, with the event "paid", raises it, and the second
    // OK has to go through without one.
    boxes.Expect(
        QStringLiteral("This event is already used by another item in this suite. Please specify a unique event."));
    OnDialog(kTitle, [](QDialog* w) {
        EXPECT_FALSE(Ctrl<QCheckBox>(w, T::IDC_REPORT)->isChecked());
        EXPECT_EQ(Ctrl<QLineEdit>(w, T::IDC_ITERATIONS)->text(), QStringLiteral("3"));
        EXPECT_TRUE(Ctrl<QWidget>(w, T::IDC_WEIGHT)->isVisible());
        EXPECT_TRUE(Ctrl<QWidget>(w, IDOK)->isEnabled());
        Type(w, T::IDC_ITERATIONS, QStringLiteral("5"));
        Type(w, T::IDC_EVENT, QStringLiteral("paid"));
        Click(w, IDOK);
        EXPECT_TRUE(w->isVisible()) << "5035 keeps the dialog open";
        // The refusal must not reload the fields, or the 5 typed before it would fall back to the
        // 3 of the record.
        EXPECT_EQ(Ctrl<QLineEdit>(w, T::IDC_ITERATIONS)->text(), QStringLiteral("5"));
        Type(w, T::IDC_EVENT, QStringLiteral("logged-in-ok"));
        auto* pre = Ctrl<QCheckBox>(w, T::IDC_PRECONDITION);
        pre->setFocus();
        QTest::keyClick(pre, Qt::Key_Space);
        Click(w, IDOK);
    });
    ASSERT_TRUE(CDlgInsertTestCase::Edit(m_view, m_view, record, itemName, true, true));
    // The typed 5 replaces the 3, while the delay of 10 comes back as it went in because nothing
    // changed it.
    EXPECT_EQ(record.iterations, 5);
    EXPECT_EQ(record.delay, 10);
    EXPECT_EQ(record.event, QStringLiteral("logged-in-ok"));
    // The precondition bit is added to the two bits that the record came with, and neither of
    // those is lost.
    EXPECT_EQ(record.flags, T::kIsTestCase | T::kNoResults | T::kPrecondition);
    EXPECT_EQ(record.testCaseName, QStringLiteral("Log in with a valid password"));
}

TEST_F(TestCaseDialogTest, ADeletedTestCaseShowsSoAndOffersNoOk)
{
    TestCaseItemData record;
    // No test case has this name, so the dialog takes the item as one whose test case was deleted.
    record.testCaseName = QStringLiteral("Gone case");
    record.itemName = record.testCaseName;
    const TestCaseItemData before = record;
    QString itemName = record.testCaseName;
    OnDialog(kTitle, [](QDialog* w) {
        EXPECT_EQ(Ctrl<QLineEdit>(w, T::IDC_NAME)->text(), QStringLiteral("Gone case (deleted)"));
        EXPECT_FALSE(Ctrl<QWidget>(w, IDOK)->isEnabled());
        EXPECT_FALSE(Ctrl<QWidget>(w, T::IDC_PROPERTIES)->isEnabled());
        Click(w, IDCANCEL);
    });
    // The suffix "(deleted)" belongs to the display alone. After Cancel the record still equals
    // its copy, with the plain name in it.
    EXPECT_FALSE(CDlgInsertTestCase::Edit(m_view, m_view, record, itemName, false, true));
    EXPECT_EQ(record, before);
}
