// The report forms' List Values and Save As dialogs, driven with the mouse
// and the keyboard.
#include "tests/common/pumpuntil.h"
#include "tests/common/screenshot.h"
#include "tests/tpreports/fakereportbackend.h"
#include "tpreports/listvalues.h"
#include "tpreports/savedlg.h"

#include "platform/win/scriptedmessageboxes.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Values of a small project.
class CFakeValues : public ListValues::Source {
public:
    QList<Entry> Assets(const QString& type) override
    {
        ++calls;
        return assets.value(type);
    }
    QString NameOf(const QString& type, const QString& key) override
    {
        for (const Entry& e : assets.value(type))
            if (e.key == key)
                return e.text;
        return {};
    }
    QStringList UserNames() override { return users; }
    QStringList AllowedValues(const QString& field) override { return allowed.value(field); }
    QStringList CaseValues(const QString& field) override
    {
        if (failCases)
            throw std::runtime_error("the store is gone");
        return caseValues.value(field);
    }

    QMap<QString, QList<Entry>> assets{
        {"Configuration", {{"Windows", "C1"}, {"Mac", "C2"}, {"Linux", "C3"}, {"Mac", "C4"}}},
        {"TestScriptType", {{"Manual Script", "T1"}, {"GUI Script", "T2"}, {"Web Script", "T3"}}},
    };
    QStringList users{"admin", "ann", "bob"};
    QMap<QString, QStringList> allowed{{"Custom1", {"High", "Medium", "Low"}}};
    QMap<QString, QStringList> caseValues{{"Custom3", {"red", "", "blue", "red", "green", "blue"}}};
    bool failCases = false;
    int calls = 0;
};

QStringList Texts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

void ClickItem(QListWidget* list, const QString& text, Qt::KeyboardModifiers mods = {})
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, list->visualItemRect(found.first()).center());
}

void ClickButton(CDialog& dlg, int id)
{
    auto* button = qobject_cast<QPushButton*>(dlg.GetDlgItemWidget(id));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Runs answer on the dialog once it shows modally, then returns DoModal's
// result.
template <class Dlg>
int RunModal(Dlg& dlg, const std::function<void(Dlg&)>& answer)
{
    bool answered = false;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(PumpUntil([&] { return dlg.GetDialog() && dlg.GetDialog()->isVisible(); }));
        answer(dlg);
        answered = true;
        // A failed step must not leave the dialog open.
        if (dlg.GetDialog() && dlg.GetDialog()->isVisible())
            dlg.GetDialog()->reject();
    });
    const int result = dlg.DoModal();
    EXPECT_TRUE(answered);
    return result;
}

class ListValuesTest : public ::testing::Test {
protected:
    ListValuesTest()
    {
        m_values = std::make_shared<CFakeValues>();
        m_dlg.SetSource(m_values);
        m_dlg.m_strFieldName = "Configuration";
        m_dlg.m_strCaptionField = "Configuration";
        m_dlg.m_strTarget = "Distribute Over";
        m_dlg.m_bInteractive = true;
    }
    std::shared_ptr<CFakeValues> m_values;
    ListValues m_dlg;
};

} // namespace

// The chosen configurations show by name in the Selected list and leave
// the Available list; a chosen UID the project no longer has is not shown
// and is gone after OK; an entry with the name of a chosen one stays where
// it is on ">".
TEST_F(ListValuesTest, PreselectsMovesAndKeepsTheChosenKeysOnOk)
{
    m_dlg.m_distributeOverValues = {"C2", "C9-deleted"};
    const int result = RunModal<ListValues>(m_dlg, [](ListValues& d) {
        EXPECT_EQ(d.GetDialog()->windowTitle(), "Configuration - Values");
        EXPECT_EQ(Texts(d.SelectedList()), QStringList({"Mac"}));
        EXPECT_EQ(Texts(d.AvailableList()), QStringList({"Windows", "Linux", "Mac"}));
        EXPECT_TRUE(d.AvailableList()->item(0)->isSelected()) << "the first Available entry is selected";

        // The second "Mac" (C4) may not join the first.
        ClickItem(d.AvailableList(), "Mac");
        ClickButton(d, ListValues::IDC_ADD);
        EXPECT_EQ(Texts(d.AvailableList()), QStringList({"Windows", "Linux", "Mac"}));

        ClickItem(d.AvailableList(), "Windows");
        ClickItem(d.AvailableList(), "Linux", Qt::ControlModifier);
        ClickButton(d, ListValues::IDC_ADD);
        // From the last selected to the first, each to the end.
        EXPECT_EQ(Texts(d.SelectedList()), QStringList({"Mac", "Linux", "Windows"}));
        EXPECT_EQ(Texts(d.AvailableList()), QStringList({"Mac"}));

        ClickItem(d.SelectedList(), "Linux");
        ClickButton(d, ListValues::IDC_REMOVE);
        EXPECT_EQ(Texts(d.SelectedList()), QStringList({"Mac", "Windows"}));
        EXPECT_EQ(Texts(d.AvailableList()), QStringList({"Mac", "Linux"}));
        ClickButton(d, ListValues::IDC_OK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_dlg.m_distributeOverValues, QStringList({"C2", "C1"}));
    EXPECT_TRUE(m_dlg.m_stackValues.isEmpty());
}

// OK with nothing selected keeps the earlier choice (a deleted UID
// included); Cancel keeps both targets' lists; the lists keep their values
// between showings.
TEST_F(ListValuesTest, EmptySelectionAndCancelKeepTheEarlierChoice)
{
    m_dlg.m_distributeOverValues = {"C2", "C9-deleted"};
    m_dlg.m_stackValues = {"ann"};
    EXPECT_EQ(RunModal<ListValues>(m_dlg,
                                   [](ListValues& d) {
                                       ClickButton(d, ListValues::IDC_REMOVE_ALL);
                                       EXPECT_EQ(d.SelectedList()->count(), 0);
                                       EXPECT_EQ(d.AvailableList()->count(), 4);
                                       ClickButton(d, ListValues::IDC_OK);
                                   }),
              IDOK);
    EXPECT_EQ(m_dlg.m_distributeOverValues, QStringList({"C2", "C9-deleted"}));

    EXPECT_EQ(RunModal<ListValues>(m_dlg,
                                   [](ListValues& d) {
                                       ClickButton(d, ListValues::IDC_ADD_ALL);
                                       EXPECT_EQ(d.SelectedList()->count(), 4);
                                       ClickButton(d, ListValues::IDC_CANCEL);
                                   }),
              IDCANCEL);
    EXPECT_EQ(m_dlg.m_distributeOverValues, QStringList({"C2", "C9-deleted"}));
    EXPECT_EQ(m_dlg.m_stackValues, QStringList({"ann"}));
}

// ">" and "<" without a selection say so and move nothing.
TEST_F(ListValuesTest, MovingWithoutASelectionAsksForOne)
{
    RunModal<ListValues>(m_dlg, [](ListValues& d) {
        CScriptedMessageBoxes boxes;
        boxes.Expect("Please select an item.", IDOK);
        ClickButton(d, ListValues::IDC_REMOVE);
        d.AvailableList()->clearSelection();
        boxes.Expect("Please select an item.", IDOK);
        ClickButton(d, ListValues::IDC_ADD);
        EXPECT_TRUE(boxes.AllShown());
        EXPECT_EQ(d.SelectedList()->count(), 0);
        EXPECT_EQ(d.AvailableList()->count(), 4);
        ClickButton(d, ListValues::IDC_CANCEL);
    });
}

// Without a window, collecting fills the target's chosen list with every
// value of the field, in the source's order.
TEST_F(ListValuesTest, CollectsEveryValueWithoutTheWindow)
{
    struct Case {
        const char* field;
        const char* target;
        QStringList expected;
    };
    const Case cases[] = {
        {"Implementation Types", "Distribute Over", {"Suite", "Manual", "T2", "T3", "None"}},
        {"Owner", "Stack", {"admin", "ann", "bob"}},
        {"Created By", "Distribute Over", {"admin", "ann", "bob"}},
        {"Custom1", "Stack", {"High", "Medium", "Low"}},
        {"Custom3", "Distribute Over", {"red", "blue", "green"}},
        {"Configuration", "Stack", {"C1", "C2", "C3", "C4"}},
        {"Unknown", "Distribute Over", {}},
    };
    for (const Case& c : cases) {
        ListValues collect;
        collect.SetSource(m_values);
        collect.m_strFieldName = c.field;
        collect.m_strTarget = c.target;
        collect.m_bInteractive = false;
        collect.CollectValues();
        EXPECT_EQ(collect.ChosenValues(), c.expected) << c.field;
        EXPECT_EQ(QString(c.target) == "Stack" ? collect.m_distributeOverValues : collect.m_stackValues,
                  QStringList())
            << c.field << ": the other target stays empty";
    }

    // A datastore error ends the collecting silently.
    m_values->failCases = true;
    ListValues failing;
    failing.SetSource(m_values);
    failing.m_strFieldName = "Custom3";
    failing.m_strTarget = "Stack";
    failing.CollectValues();
    EXPECT_TRUE(failing.m_stackValues.isEmpty());
}

// The implementation types show their keys by name again: "<None>",
// "Manual Script", "Suite" and a script type by its name.
TEST_F(ListValuesTest, ImplementationTypesShowTheirNames)
{
    m_dlg.m_strFieldName = "Implementation Types";
    m_dlg.m_distributeOverValues = {"None", "Manual", "T3", "Suite"};
    RunModal<ListValues>(m_dlg, [](ListValues& d) {
        EXPECT_EQ(Texts(d.SelectedList()), QStringList({"<None>", "Manual Script", "Web Script", "Suite"}));
        EXPECT_EQ(Texts(d.AvailableList()), QStringList({"GUI Script"}));
        ClickButton(d, ListValues::IDC_OK);
    });
    EXPECT_EQ(m_dlg.m_distributeOverValues, QStringList({"None", "Manual", "T3", "Suite"}));
}

// What the dialog shows: both lists with their entries, the four move
// buttons and OK and Cancel, none covered or clipped.
TEST_F(ListValuesTest, ScreenshotShowsBothListsAndTheButtons)
{
    m_dlg.m_distributeOverValues = {"C3"};
    RunModal<ListValues>(m_dlg, [](ListValues& d) {
        QDialog* w = d.GetDialog();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        const QImage shot = w->grab().toImage();
        for (int id : {ListValues::IDC_AVAILABLE, ListValues::IDC_SELECTED, ListValues::IDC_ADD, ListValues::IDC_ADD_ALL,
                       ListValues::IDC_REMOVE, ListValues::IDC_REMOVE_ALL, ListValues::IDC_OK, ListValues::IDC_CANCEL})
            EXPECT_TRUE(ShotShowsChild(shot, w, d.GetDlgItemWidget(id))) << "control " << id;
        for (QListWidget* list : {d.AvailableList(), d.SelectedList()})
            for (int i = 0; i < list->count(); ++i)
                EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(i))))
                    << list->item(i)->text().toStdString() << " is cut off";
        ClickButton(d, ListValues::IDC_CANCEL);
    });
}

// The Save As dialog: a blank typed first empties the field and keeps OK
// disabled; blanks inside and at the end stay; at most 40 characters; the
// names of the stored definitions are collected into the hidden list.
TEST(SaveDlgTest, TakesTheNameAsTypedAndRefusesALeadingBlank)
{
    CFakeReportBackend backend;
    backend.stored["R1"] = {1, "Weekly", {}};
    backend.stored["R2"] = {2, "Trend only", {}};
    backend.stored["R3"] = {1, "Daily", {}};
    CSaveDlg dlg(1, &backend);
    const int result = RunModal<CSaveDlg>(dlg, [](CSaveDlg& d) {
        EXPECT_EQ(d.GetDialog()->windowTitle(), "Save As");
        EXPECT_EQ(d.ExistingNames(), QStringList({"Daily", "Weekly"}));
        EXPECT_FALSE(d.GetDlgItemWidget(CSaveDlg::IDC_NAME_LIST)->isVisible());
        QWidget* ok = d.GetDlgItemWidget(IDOK);
        auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItemWidget(CSaveDlg::IDC_NAME));
        ASSERT_NE(edit, nullptr);
        EXPECT_FALSE(ok->isEnabled());
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Space);
        EXPECT_EQ(edit->text(), "") << "a leading blank is emptied at once";
        EXPECT_FALSE(ok->isEnabled());
        QTest::keyClicks(edit, "My  report ");
        EXPECT_EQ(edit->text(), "My  report ");
        EXPECT_TRUE(ok->isEnabled());
        QTest::keyClicks(edit, QString(40, 'x'));
        EXPECT_EQ(edit->text().size(), CSaveDlg::kMaxName);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, "Weekly ");
        QTest::mouseClick(qobject_cast<QPushButton*>(ok), Qt::LeftButton);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_strSaveName, "Weekly ") << "a stored name is accepted; the caller decides";
}
