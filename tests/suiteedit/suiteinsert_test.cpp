// Insert and Run Properties in the suite window through the harness: each
// kind inserted with its defaults and through its dialog, edited, saved and
// read back the same; the dialogs' refusals keep them open with what was
// typed; Cancel changes nothing.
#include "tests/suiteedit/suiteeditorfixture.h"

#include "platform/win/winapi.h"
#include "suiteedit/dlginsdelay.h"
#include "suiteedit/dlginserttestcase.h"
#include "suiteedit/dlginserttransactor.h"
#include "suiteedit/dlginsexe.h"
#include "suiteedit/dlginsproc.h"
#include "suiteedit/dlginsscenario.h"
#include "suiteedit/dlginsselector.h"
#include "suiteedit/dlginssuite.h"
#include "suiteedit/dlginssyncnew.h"
#include "suiteedit/dlginsuser.h"
#include "suiteedit/scriptsources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimeEdit>

namespace
{
const QString kEventInUse = QStringLiteral(
    "This event is already used by another item in this suite. Please specify a unique event.");

template <class W = QWidget> W* Ctrl(QDialog* dlg, int id)
{
    return dlg->findChild<W*>(QString::number(id));
}

// Replaces the text of an edit (or of an editable combo box) by typing.
void Type(QDialog* dlg, int id, const QString& text)
{
    QLineEdit* edit = Ctrl<QLineEdit>(dlg, id);
    if (!edit)
        if (auto* combo = Ctrl<QComboBox>(dlg, id))
            edit = combo->lineEdit();
    ASSERT_NE(edit, nullptr) << "no edit " << id;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

QString Text(QDialog* dlg, int id)
{
    if (auto* edit = Ctrl<QLineEdit>(dlg, id))
        return edit->text();
    if (auto* combo = Ctrl<QComboBox>(dlg, id))
        return combo->currentText();
    return {};
}

void Click(QDialog* dlg, int id)
{
    auto* b = Ctrl<QAbstractButton>(dlg, id);
    ASSERT_NE(b, nullptr) << "no button " << id;
    ASSERT_TRUE(b->isEnabled()) << "button " << id << " is disabled";
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

bool Checked(QDialog* dlg, int id)
{
    auto* b = Ctrl<QAbstractButton>(dlg, id);
    return b && b->isChecked();
}

// The last item of the kind outside the Scenarios branch.
TreeItem LastOfKind(const CItemTree& tree, int kind)
{
    TreeItem found = nullptr;
    for (TreeItem i = tree.GetRootItem(); i; i = tree.GetNextItemPreOrder(i))
        if (tree.GetItemImage(i) == kind && !IsRoot(tree, i) && !IsUnderScenariosRoot(tree, i))
            found = i;
    return found;
}

bool Shown(QDialog* dlg, int id)
{
    QWidget* w = Ctrl(dlg, id);
    return w && w->isVisibleTo(dlg);
}
} // namespace

class SuiteInsertTest : public SuiteEditorTest
{
  protected:
    void SetUp() override
    {
        SuiteEditorTest::SetUp();
        if (HasFatalFailure())
            return;
        m_doc = OpenThroughMenu(QStringLiteral("Load"), kEveryKind);
        ASSERT_NE(m_doc, nullptr);
        m_view = ViewOf(m_doc);
    }

    void SetPrompt(int prompt)
    {
        m_app->WriteProfileInt(QStringLiteral("SchedOpts"), QStringLiteral("InsertPrompt"), prompt);
    }

    CItemTree& Tree() { return m_view->Tree(); }
    CSuite& Suite() { return m_doc->GetSuite(); }

    // Chooses a command of the suite window's menu while answer handles the
    // dialog it shows; fails when no dialog came.
    void ChooseWithDialog(const QString& menu, const QString& item, std::function<void(QDialog*)> answer)
    {
        bool seen = false;
        AnswerModal<QDialog>(answer, &seen);
        Choose(menu, item);
        EXPECT_TRUE(PumpUntil([&] { return seen && !QApplication::activeModalWidget(); }))
            << item.toStdString() << " showed no dialog";
    }

    void RunProperties(TreeItem item, std::function<void(QDialog*)> answer)
    {
        ClickItem(m_view, item);
        ChooseWithDialog(QStringLiteral("&Edit"), QStringLiteral("Run Propert&ies..."), std::move(answer));
    }

    // The suite as a text, for comparing what was saved with what is read
    // back. A scenario definition keeps no iterations or weight in the file.
    std::string Dump()
    {
        static const QRegularExpression definition(QStringLiteral("(scenario\\{1 [^}]*) -?\\d+ -?\\d+\\}"));
        return DumpSuite(Suite()).replace(definition, QStringLiteral("\\1 - -}")).toStdString();
    }

    // Saves, closes and opens the suite again; the dump of what was saved.
    std::string SaveAndReopen()
    {
        Choose(QStringLiteral("&File"), QStringLiteral("&Save"));
        EXPECT_TRUE(PumpUntil([&] { return !m_doc->IsModified(); }));
        const std::string saved = Dump();
        CloseWindow(m_doc);
        m_doc = OpenThroughMenu(QStringLiteral("Load - browse and buy"), kEveryKind);
        m_view = ViewOf(m_doc);
        return saved;
    }

    CSchedDoc* m_doc = nullptr;
    CScheduleView* m_view = nullptr;
};

// Without the prompt each kind goes in with its defaults, at the place the
// insertion rules give, and the saved suite reads back the same.
TEST_F(SuiteInsertTest, EveryKindInsertedWithItsDefaultsReadsBackEqual)
{
    CScriptedMessageBoxes boxes;
    SetPrompt(0);
    struct Case {
        const char* command;
        const char* target;
        int kind;
        const char* name;
    };
    const Case cases[] = {
        {"&User Group", "Browsers", KindUserGroup, "User Group1"},
        {"&Scenario", "Buyers", KindScenario, "Scenario2"},
        {"&Delay", "Log in", KindDelay, "Delay 5 secs"},
        {"Se&lector", "Log in", KindSelectorSequential, "Sequential"},
        {"Synchronization &Point", "Log in", KindSyncPoint, "Synchronization3"},
        {"T&ransactor", "Buyers", KindTransactor, "Transactor4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const TreeItem target = FindItem(Tree(), QString::fromLatin1(c.target));
        ASSERT_NE(target, nullptr);
        ClickItem(m_view, target);
        const int before = Tree().GetCount();
        Choose(QStringLiteral("&Insert"), QString::fromLatin1(c.command));
        ASSERT_TRUE(PumpUntil([&] { return Tree().GetCount() > before; }));
        const TreeItem added = Tree().GetSelectedItem();
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(Tree().GetItemImage(added), c.kind);
        EXPECT_EQ(GetSuiteItemName(Tree(), added), QString::fromLatin1(c.name));
    }
    // The places: a group after the selected group, the rest inside the group
    // or after the selected item.
    const TreeItem group = FindItem(Tree(), QStringLiteral("User Group1"), KindUserGroup);
    EXPECT_EQ(Tree().GetPrevSibling(group), FindItem(Tree(), QStringLiteral("Browsers")));
    auto* groupRecord = dynamic_cast<GroupItemData*>(Tree().GetItemData(group));
    ASSERT_NE(groupRecord, nullptr);
    EXPECT_EQ(groupRecord->fixedUsers, 1);
    EXPECT_EQ(groupRecord->percentage, -1);
    EXPECT_EQ(groupRecord->resources.GetSize(), 0)
        << "a user group inserted without its dialog has no computer";
    const TreeItem buyers = FindItem(Tree(), QStringLiteral("Buyers"));
    EXPECT_EQ(Tree().GetParent(FindItem(Tree(), QStringLiteral("Transactor4"))), buyers);
    EXPECT_NE(FindScenarioByName(Tree(), QStringLiteral("Scenario2")), nullptr)
        << "a placed scenario inserted without its dialog has its definition";
    auto* delay =
        dynamic_cast<DelayItemData*>(Tree().GetItemData(FindItem(Tree(), QStringLiteral("Delay 5 secs"))));
    ASSERT_NE(delay, nullptr);
    EXPECT_EQ(delay->seconds, 5);
    ASSERT_NE(Suite().FindSyncPoint(QStringLiteral("Synchronization3")), nullptr);
    const CTransactor* t = Suite().FindTransactor(QStringLiteral("Transactor4"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->scenarioName, QStringLiteral("Scenario4"));
    EXPECT_TRUE(t->coordinated);
    EXPECT_EQ(t->range, 20);
    EXPECT_EQ(m_doc->GetTitle(), kEveryKind + QLatin1Char('*'));

    const std::string saved = SaveAndReopen();
    ASSERT_NE(m_doc, nullptr);
    EXPECT_EQ(Dump(), saved);
    EXPECT_TRUE(boxes.AllShown());
}

// A delay made longer through its dialog: the new delay starts with 5
// seconds and the first type; a time of day always shows the time edit.
TEST_F(SuiteInsertTest, DelayDialogDefaultsTimeOfDayAndEdit)
{
    CScriptedMessageBoxes boxes;
    ClickItem(m_view, FindItem(Tree(), QStringLiteral("Log in")));
    ChooseWithDialog(QStringLiteral("&Insert"), QStringLiteral("&Delay"), [&](QDialog* dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Run Properties of Delay"));
        EXPECT_TRUE(Checked(dlg, CDlgInsDelay::IDC_SECONDS_TYPE));
        EXPECT_EQ(Text(dlg, CDlgInsDelay::IDC_DELAY), QStringLiteral("5"));
        EXPECT_TRUE(Shown(dlg, CDlgInsDelay::IDC_DELAY));
        EXPECT_FALSE(Shown(dlg, CDlgInsDelay::IDC_TIME));
        EXPECT_FALSE(Shown(dlg, CDlgInsDelay::IDC_WEIGHT)) << "no weight outside a random selector";
        Click(dlg, CDlgInsDelay::IDC_TIME_OF_DAY);
        EXPECT_TRUE(Shown(dlg, CDlgInsDelay::IDC_TIME)) << "a time of day shows the time edit";
        EXPECT_FALSE(Shown(dlg, CDlgInsDelay::IDC_DELAY));
        Click(dlg, CDlgInsDelay::IDC_SECONDS_TYPE);
        Type(dlg, CDlgInsDelay::IDC_DELAY, QStringLiteral("90"));
        Type(dlg, CItemPropertiesDialog::IDC_EVENT, QStringLiteral("waited"));
        Click(dlg, IDOK);
    });
    const TreeItem delay = FindItem(Tree(), QStringLiteral("Delay 90 secs"), KindDelay);
    ASSERT_NE(delay, nullptr);
    EXPECT_EQ(Tree().GetPrevSibling(delay), FindItem(Tree(), QStringLiteral("Log in")));
    EXPECT_TRUE(Suite().eventNames.contains(QStringLiteral("waited")));

    // Run Properties: until a time of day, 14:30:00.
    RunProperties(delay, [&](QDialog* dlg) {
        EXPECT_EQ(Text(dlg, CItemPropertiesDialog::IDC_EVENT), QStringLiteral("waited"));
        Click(dlg, CDlgInsDelay::IDC_TIME_OF_DAY);
        auto* time = Ctrl<QTimeEdit>(dlg, CDlgInsDelay::IDC_TIME);
        ASSERT_NE(time, nullptr);
        time->setTime(QTime(14, 30, 0));
        Type(dlg, CItemPropertiesDialog::IDC_EVENT, QStringLiteral("afternoon"));
        Click(dlg, IDOK);
    });
    auto* record = dynamic_cast<DelayItemData*>(Tree().GetItemData(delay));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->delayKind, 2);
    EXPECT_EQ(record->seconds, 14 * 3600 + 30 * 60);
    EXPECT_TRUE(Suite().eventNames.contains(QStringLiteral("afternoon")));
    EXPECT_FALSE(Suite().eventNames.contains(QStringLiteral("waited"))) << "the old event is released";
    EXPECT_TRUE(Tree().GetItemText(delay).startsWith(QStringLiteral("Delay until time ")))
        << Tree().GetItemText(delay).toStdString();

    const std::string saved = SaveAndReopen();
    EXPECT_EQ(Dump(), saved);
    EXPECT_TRUE(boxes.AllShown());
}

// In HH:MM:SS mode a delay of a day or more opens as 23:59:59, and the time
// typed is stored as seconds.
TEST_F(SuiteInsertTest, DelayInHoursMinutesAndSeconds)
{
    CScriptedMessageBoxes boxes;
    m_app->WriteProfileInt(QStringLiteral("SchedOpts"), QStringLiteral("Delay Format"), 1);
    auto* record = dynamic_cast<DelayItemData*>(Tree().GetItemData(LastOfKind(Tree(), KindDelay)));
    ASSERT_NE(record, nullptr);
    record->seconds = 90000;
    RunProperties(LastOfKind(Tree(), KindDelay), [&](QDialog* dlg) {
        EXPECT_TRUE(Shown(dlg, CDlgInsDelay::IDC_TIME));
        EXPECT_FALSE(Shown(dlg, CDlgInsDelay::IDC_DELAY));
        auto* time = Ctrl<QTimeEdit>(dlg, CDlgInsDelay::IDC_TIME);
        ASSERT_NE(time, nullptr);
        EXPECT_EQ(time->time(), QTime(23, 59, 59));
        time->setTime(QTime(0, 1, 30));
        Click(dlg, IDOK);
    });
    EXPECT_EQ(record->seconds, 90);
    EXPECT_EQ(record->delayKind, 0);
    EXPECT_TRUE(boxes.AllShown());
}

// Every item dialog refuses an event another item uses (exact case), keeps
// itself open with the rest of what was typed, and takes the item's own
// event or the same name in another case.
TEST_F(SuiteInsertTest, EachDialogRefusesAnotherItemsEventAndKeepsWhatWasTyped)
{
    struct Case {
        const char* item;
        int kind;
        int numberId; // a number typed beside the event, kept through the refusal
        const char* ownEvent;
    };
    const Case cases[] = {
        {"", KindDelay, CDlgInsDelay::IDC_DELAY, ""},
        {"Random with replacement", KindSelectorRandom, CDlgInsSelector::IDC_NUMBER, "browsed"},
        {"Checkout", KindScenario, CDlgInsScenario::IDC_ITERATIONS, ""},
        {"Orders", KindTransactor, CDlgInsertTransactor::IDC_RATE, "ordered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CScriptedMessageBoxes boxes;
        boxes.Expect(kEventInUse);
        TreeItem item = nullptr;
        for (TreeItem i = Tree().GetRootItem(); i; i = Tree().GetNextItemPreOrder(i))
            if (Tree().GetItemImage(i) == c.kind &&
                (!*c.item || GetSuiteItemName(Tree(), i) == QLatin1String(c.item)) &&
                Tree().GetParent(i) != ScenariosRoot(Tree()) && !IsRoot(Tree(), i))
                item = i;
        ASSERT_NE(item, nullptr);
        const QString before = DumpSuite(Suite());
        RunProperties(item, [&](QDialog* dlg) {
            EXPECT_EQ(Text(dlg, CItemPropertiesDialog::IDC_EVENT), QString::fromLatin1(c.ownEvent));
            Type(dlg, c.numberId, QStringLiteral("7"));
            Type(dlg, CItemPropertiesDialog::IDC_EVENT, QStringLiteral("paid"));
            Click(dlg, IDOK);
            EXPECT_TRUE(dlg->isVisible()) << "the refusal keeps the dialog open";
            EXPECT_EQ(Text(dlg, c.numberId), QStringLiteral("7")) << "and what was typed";
            Type(dlg, CItemPropertiesDialog::IDC_EVENT, QStringLiteral("Paid"));
            Click(dlg, IDOK);
        });
        EXPECT_TRUE(boxes.AllShown());
        EXPECT_NE(DumpSuite(Suite()), before);
        EXPECT_EQ(ItemEventName(Tree().GetItemData(item)), QStringLiteral("Paid")) << "events differ by case";
        EXPECT_TRUE(Suite().eventNames.contains(QStringLiteral("paid")));
        if (*c.ownEvent) {
            EXPECT_FALSE(Suite().eventNames.contains(QString::fromLatin1(c.ownEvent)));
        }
        // Keeping the item's own event is allowed; Cancel changes nothing.
        RunProperties(item, [&](QDialog* dlg) { Click(dlg, IDOK); });
        const QString kept = DumpSuite(Suite());
        RunProperties(item, [&](QDialog* dlg) {
            Type(dlg, c.numberId, QStringLiteral("9"));
            Type(dlg, CItemPropertiesDialog::IDC_EVENT, QStringLiteral("other"));
            Click(dlg, IDCANCEL);
        });
        EXPECT_EQ(DumpSuite(Suite()), kept) << "Cancel changes nothing";
        // The next kind starts without "Paid" in the list.
        Suite().RenameEvent(QStringLiteral("Paid"), QString());
        if (auto* d = dynamic_cast<DelayItemData*>(Tree().GetItemData(item)))
            d->event.clear();
        else if (auto* s = dynamic_cast<SelectorItemData*>(Tree().GetItemData(item)))
            s->event.clear();
        else if (auto* sc = dynamic_cast<ScenarioItemData*>(Tree().GetItemData(item)))
            sc->event.clear();
        else if (auto* t = dynamic_cast<TransactorItemData*>(Tree().GetItemData(item)))
            t->event.clear();
    }
}

// The selector's types: parallel comes back as 7 with the coverage box set
// and 6 with it clear, never 1; balancing for frequency gives kind 8.
TEST_F(SuiteInsertTest, SelectorTypesAndKinds)
{
    CScriptedMessageBoxes boxes;
    struct Case {
        int radio;
        bool clearCoverage;
        int type;
        int kind;
        const char* name;
    };
    const Case cases[] = {
        {CDlgInsSelector::IDC_PARALLEL, false, 7, KindSelectorParallel, "Parallel"},
        {CDlgInsSelector::IDC_PARALLEL, true, 6, KindSelectorParallel, "Parallel"},
        {CDlgInsSelector::IDC_BALANCE_FREQUENCY, false, 5, KindSelectorBalancing,
         "Dynamic load balancing for frequency"},
        {CDlgInsSelector::IDC_RANDOM_WITHOUT, false, 3, KindSelectorRandom, "Random without replacement"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ClickItem(m_view, FindItem(Tree(), QStringLiteral("Log in")));
        ChooseWithDialog(QStringLiteral("&Insert"), QStringLiteral("Se&lector"), [&](QDialog* dlg) {
            EXPECT_TRUE(Checked(dlg, CDlgInsSelector::IDC_SEQUENTIAL));
            EXPECT_FALSE(Shown(dlg, CDlgInsSelector::IDC_COVERAGE));
            Click(dlg, c.radio);
            if (c.radio == CDlgInsSelector::IDC_PARALLEL) {
                EXPECT_TRUE(Shown(dlg, CDlgInsSelector::IDC_COVERAGE));
                EXPECT_FALSE(Shown(dlg, CDlgInsSelector::IDC_NUMBER));
                EXPECT_TRUE(Checked(dlg, CDlgInsSelector::IDC_COVERAGE)) << "Parallel starts with coverage";
                if (c.clearCoverage)
                    Click(dlg, CDlgInsSelector::IDC_COVERAGE);
            } else {
                EXPECT_EQ(Ctrl<QLabel>(dlg, CDlgInsSelector::IDC_NUMBER_LABEL)->text(),
                          QStringLiteral("N&umber to select"));
                Type(dlg, CDlgInsSelector::IDC_NUMBER, QStringLiteral("2"));
            }
            Click(dlg, IDOK);
        });
        const TreeItem added = Tree().GetSelectedItem();
        auto* record = dynamic_cast<SelectorItemData*>(Tree().GetItemData(added));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->type, c.type);
        EXPECT_EQ(Tree().GetItemImage(added), c.kind);
        EXPECT_EQ(GetSuiteItemName(Tree(), added), QString::fromLatin1(c.name));
    }
    // A parallel selector stored without coverage opens with the box clear;
    // after the user cleared it, another type and Parallel again keep it clear.
    TreeItem parallel6 = nullptr;
    for (TreeItem i = Tree().GetRootItem(); i; i = Tree().GetNextItemPreOrder(i))
        if (auto* s = dynamic_cast<SelectorItemData*>(Tree().GetItemData(i)); s && s->type == 6)
            parallel6 = i;
    ASSERT_NE(parallel6, nullptr);
    RunProperties(parallel6, [&](QDialog* dlg) {
        EXPECT_TRUE(Checked(dlg, CDlgInsSelector::IDC_PARALLEL));
        EXPECT_FALSE(Checked(dlg, CDlgInsSelector::IDC_COVERAGE));
        Click(dlg, CDlgInsSelector::IDC_SEQUENTIAL);
        Click(dlg, CDlgInsSelector::IDC_PARALLEL);
        EXPECT_FALSE(Checked(dlg, CDlgInsSelector::IDC_COVERAGE));
        Click(dlg, CDlgInsSelector::IDC_RANDOM_WITH);
        Type(dlg, CDlgInsSelector::IDC_NUMBER, QStringLiteral("0"));
        boxes.Expect(QStringLiteral("Please enter an integer between 1 and 32767."));
        Click(dlg, IDOK);
        EXPECT_TRUE(dlg->isVisible()) << "a number of 0 is refused";
        Type(dlg, CDlgInsSelector::IDC_NUMBER, QStringLiteral("4"));
        Click(dlg, IDOK);
    });
    auto* edited = dynamic_cast<SelectorItemData*>(Tree().GetItemData(parallel6));
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->type, 2);
    EXPECT_EQ(edited->count, 4);
    EXPECT_EQ(Tree().GetItemImage(parallel6), KindSelectorRandom) << "the kind follows the type";
    const std::string saved = SaveAndReopen();
    EXPECT_EQ(Dump(), saved);
    EXPECT_TRUE(boxes.AllShown());
}

// The restrictions a selector's children put on its types.
TEST_F(SuiteInsertTest, SelectorChildrenRestrictItsTypes)
{
    CScriptedMessageBoxes boxes;
    // The random selector holds no sync point or transactor: nothing is
    // restricted. A sequential selector with a sync point restricts all.
    RunProperties(FindItem(Tree(), QStringLiteral("Random with replacement")), [&](QDialog* dlg) {
        for (int id : {CDlgInsSelector::IDC_PARALLEL, CDlgInsSelector::IDC_RANDOM_WITH,
                       CDlgInsSelector::IDC_BALANCE_TIME})
            EXPECT_TRUE(Ctrl(dlg, id)->isEnabled()) << id;
        Click(dlg, IDCANCEL);
    });
    SetPrompt(0);
    ClickItem(m_view, FindItem(Tree(), QStringLiteral("Log in")));
    Choose(QStringLiteral("&Insert"), QStringLiteral("Se&lector"));
    const TreeItem selector = Tree().GetSelectedItem();
    ASSERT_EQ(Tree().GetItemImage(selector), KindSelectorSequential);
    Choose(QStringLiteral("&Insert"), QStringLiteral("Synchronization &Point"));
    ASSERT_EQ(Tree().GetParent(Tree().GetSelectedItem()), selector)
        << "an empty selector takes it as a child";
    SetPrompt(1);
    RunProperties(selector, [&](QDialog* dlg) {
        for (int id : {CDlgInsSelector::IDC_PARALLEL, CDlgInsSelector::IDC_RANDOM_WITH,
                       CDlgInsSelector::IDC_RANDOM_WITHOUT, CDlgInsSelector::IDC_BALANCE_TIME,
                       CDlgInsSelector::IDC_BALANCE_FREQUENCY})
            EXPECT_FALSE(Ctrl(dlg, id)->isEnabled()) << id;
        EXPECT_TRUE(Ctrl(dlg, CDlgInsSelector::IDC_SEQUENTIAL)->isEnabled());
        Click(dlg, IDCANCEL);
    });
    EXPECT_TRUE(boxes.AllShown());
}

// Scenario definitions and placed scenarios: names in any case find their
// definition, an existing definition name is refused on insert, a new name
// offers to create the definition.
TEST_F(SuiteInsertTest, ScenarioDefinitionsAndPlacedScenarios)
{
    CScriptedMessageBoxes boxes;
    // A definition under the Scenarios root: "checkout" exists in another case.
    ClickItem(m_view, ScenariosRoot(Tree()));
    QString proposed;
    boxes.Expect(QStringLiteral("This scenario already exists, please specify a unique name."));
    ChooseWithDialog(QStringLiteral("&Insert"), QStringLiteral("&Scenario"), [&](QDialog* dlg) {
        proposed = Text(dlg, CDlgInsReuse::IDC_NAME);
        Type(dlg, CDlgInsReuse::IDC_NAME, QStringLiteral("checkout"));
        Click(dlg, IDOK);
        EXPECT_TRUE(dlg->isVisible());
        Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(proposed, QStringLiteral("Scenario1"));
    // Cancel gave the number back: the next insert proposes it again.
    ChooseWithDialog(QStringLiteral("&Insert"), QStringLiteral("&Scenario"), [&](QDialog* dlg) {
        EXPECT_EQ(Text(dlg, CDlgInsReuse::IDC_NAME), proposed);
        Click(dlg, IDOK);
    });
    const TreeItem def = FindScenarioByName(Tree(), proposed);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(Tree().GetParent(def), ScenariosRoot(Tree()));
    EXPECT_EQ(Tree().GetPrevSibling(def), nullptr) << "the first child of the Scenarios root";

    // A placed scenario in a group naming a new definition: No keeps the
    // dialog open, Yes creates the definition.
    ClickItem(m_view, FindItem(Tree(), QStringLiteral("Buyers")));
    boxes.Expect(QStringLiteral("This scenario does not exist. Do you want to create it?"), IDNO);
    boxes.Expect(QStringLiteral("This scenario does not exist. Do you want to create it?"), IDYES);
    ChooseWithDialog(QStringLiteral("&Insert"), QStringLiteral("&Scenario"), [&](QDialog* dlg) {
        auto* combo = Ctrl<QComboBox>(dlg, CDlgInsScenario::IDC_NAME);
        ASSERT_NE(combo, nullptr);
        EXPECT_GE(combo->findText(QStringLiteral("Checkout")), 0) << "the definitions are offered";
        Type(dlg, CDlgInsScenario::IDC_NAME, QStringLiteral("Returns"));
        Type(dlg, CDlgInsScenario::IDC_ITERATIONS, QStringLiteral("3"));
        Click(dlg, IDOK);
        EXPECT_TRUE(dlg->isVisible()) << "No keeps the dialog open";
        EXPECT_EQ(FindScenarioByName(Tree(), QStringLiteral("Returns")), nullptr);
        Click(dlg, IDOK);
    });
    EXPECT_NE(FindScenarioByName(Tree(), QStringLiteral("Returns")), nullptr);
    const TreeItem placed = Tree().GetSelectedItem();
    auto* record = dynamic_cast<ScenarioItemData*>(Tree().GetItemData(placed));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->isDefinition, 0);
    EXPECT_EQ(record->name, QStringLiteral("Returns"));
    EXPECT_EQ(record->iterations, 3);
    EXPECT_EQ(Tree().GetParent(placed), FindItem(Tree(), QStringLiteral("Buyers")));

    // Renaming a definition to another definition's name is refused and
    // changes nothing; a new name reaches every placed scenario.
    const QString before = DumpSuite(Suite());
    boxes.Expect(QStringLiteral("This scenario already exists, please specify a unique name."));
    RunProperties(FindScenarioByName(Tree(), QStringLiteral("Returns")), [&](QDialog* dlg) {
        Type(dlg, CDlgInsReuse::IDC_NAME, QStringLiteral("CHECKOUT"));
        Click(dlg, IDOK);
    });
    EXPECT_EQ(DumpSuite(Suite()), before);
    RunProperties(FindScenarioByName(Tree(), QStringLiteral("Returns")), [&](QDialog* dlg) {
        Type(dlg, CDlgInsReuse::IDC_NAME, QStringLiteral("Refunds"));
        Click(dlg, IDOK);
    });
    EXPECT_EQ(record->name, QStringLiteral("Refunds"));
    EXPECT_EQ(GetSuiteItemName(Tree(), placed), QStringLiteral("Refunds"));

    const std::string saved = SaveAndReopen();
    EXPECT_EQ(Dump(), saved);
    EXPECT_TRUE(boxes.AllShown());
}

// A transactor inside a random selector can only be independent; choosing
// the coordinated type enables the total rate again; the range follows the
// uniform distribution; its scenario is created when it is new.
TEST_F(SuiteInsertTest, TransactorTypesRatesAndItsScenario)
{
    CScriptedMessageBoxes boxes;
    ClickItem(m_view, FindItem(Tree(), QStringLiteral("Buyers")));
    boxes.Expect(QStringLiteral("Please enter an integer between 1 and 65535."));
    boxes.Expect(QStringLiteral("This scenario does not exist. Do you want to create it?"), IDYES);
    ChooseWithDialog(QStringLiteral("&Insert"), QStringLiteral("T&ransactor"), [&](QDialog* dlg) {
        EXPECT_EQ(Text(dlg, CDlgInsertTransactor::IDC_NAME), QStringLiteral("Transactor1"));
        EXPECT_EQ(Text(dlg, CDlgInsertTransactor::IDC_SCENARIO), QStringLiteral("Scenario1"));
        EXPECT_TRUE(Checked(dlg, CDlgInsertTransactor::IDC_COORDINATED));
        EXPECT_TRUE(Checked(dlg, CDlgInsertTransactor::IDC_TOTAL_RATE));
        auto* distribution = Ctrl<QComboBox>(dlg, CDlgInsertTransactor::IDC_DISTRIBUTION);
        EXPECT_EQ(distribution->currentText(), QStringLiteral("Negative Exponential"));
        EXPECT_FALSE(Ctrl(dlg, CDlgInsertTransactor::IDC_RANGE)->isEnabled());
        distribution->setCurrentIndex(CDlgInsertTransactor::kDistributionUniform);
        EXPECT_TRUE(Ctrl(dlg, CDlgInsertTransactor::IDC_RANGE)->isEnabled()) << "uniform enables the range";
        Click(dlg, CDlgInsertTransactor::IDC_INDEPENDENT);
        EXPECT_TRUE(Checked(dlg, CDlgInsertTransactor::IDC_USER_RATE));
        EXPECT_FALSE(Ctrl(dlg, CDlgInsertTransactor::IDC_TOTAL_RATE)->isEnabled());
        Click(dlg, CDlgInsertTransactor::IDC_COORDINATED);
        EXPECT_TRUE(Ctrl(dlg, CDlgInsertTransactor::IDC_TOTAL_RATE)->isEnabled());
        EXPECT_TRUE(Checked(dlg, CDlgInsertTransactor::IDC_USER_RATE)) << "the rate type stays";
        distribution->setCurrentIndex(0);
        EXPECT_FALSE(Ctrl(dlg, CDlgInsertTransactor::IDC_RANGE)->isEnabled());
        Type(dlg, CDlgInsertTransactor::IDC_RATE, QStringLiteral("0"));
        Click(dlg, IDOK);
        EXPECT_TRUE(dlg->isVisible()) << "a rate of 0 is refused";
        Type(dlg, CDlgInsertTransactor::IDC_RATE, QStringLiteral("12"));
        Type(dlg, CDlgInsertTransactor::IDC_ITERATIONS, QStringLiteral("30"));
        Click(dlg, IDOK);
    });
    const TreeItem added = FindItem(Tree(), QStringLiteral("Transactor1"), KindTransactor);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(Tree().GetItemText(added), QStringLiteral("Transactor1"))
        << "without numbers the caption is the name";
    auto* record = dynamic_cast<TransactorItemData*>(Tree().GetItemData(added));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->stopMode, 2);
    EXPECT_EQ(record->iterations, 30);
    const CTransactor* t = Suite().FindTransactor(QStringLiteral("Transactor1"));
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->coordinated);
    EXPECT_EQ(t->rateKind, 1) << "user rate";
    EXPECT_EQ(t->rate, 12);
    EXPECT_EQ(t->distribution, 1);
    EXPECT_EQ(t->refCount, 1);
    EXPECT_NE(FindScenarioByName(Tree(), QStringLiteral("Scenario1")), nullptr);

    // Renamed through Run Properties: the list follows the new name.
    RunProperties(added, [&](QDialog* dlg) {
        EXPECT_EQ(Text(dlg, CDlgInsertTransactor::IDC_RATE), QStringLiteral("12"));
        Type(dlg, CDlgInsertTransactor::IDC_NAME, QStringLiteral("Refunds"));
        Type(dlg, CDlgInsertTransactor::IDC_SCENARIO, QStringLiteral("checkout"));
        Click(dlg, IDOK);
    });
    EXPECT_EQ(Suite().FindTransactor(QStringLiteral("Transactor1")), nullptr);
    ASSERT_NE(Suite().FindTransactor(QStringLiteral("Refunds")), nullptr);
    EXPECT_EQ(Suite().FindTransactor(QStringLiteral("Refunds"))->rate, 12);
    EXPECT_EQ(Suite().FindTransactor(QStringLiteral("Refunds"))->scenarioName, QStringLiteral("Checkout"))
        << "a scenario typed in another case is named as it is spelt";

    // Inside a random selector only the independent type is offered.
    m_app->WriteProfileInt(QStringLiteral("SchedOpts"), QStringLiteral("InsertPrompt"), 1);
    ClickItem(m_view, FindItem(Tree(), QStringLiteral("Random with replacement")));
    Tree().Expand(FindItem(Tree(), QStringLiteral("Random with replacement")));
    ChooseWithDialog(QStringLiteral("&Insert"), QStringLiteral("T&ransactor"), [&](QDialog* dlg) {
        EXPECT_FALSE(Ctrl(dlg, CDlgInsertTransactor::IDC_COORDINATED)->isEnabled());
        EXPECT_TRUE(Checked(dlg, CDlgInsertTransactor::IDC_INDEPENDENT));
        EXPECT_TRUE(Checked(dlg, CDlgInsertTransactor::IDC_USER_RATE));
        EXPECT_TRUE(Shown(dlg, CItemPropertiesDialog::IDC_WEIGHT)) << "a random selector shows the weight";
        Click(dlg, IDCANCEL);
    });
    const std::string saved = SaveAndReopen();
    EXPECT_EQ(Dump(), saved);
    EXPECT_TRUE(boxes.AllShown());
}

// Run Properties of a root and of a kind without a dialog.
TEST_F(SuiteInsertTest, RunPropertiesOfARootSaysSo)
{
    CScriptedMessageBoxes boxes;
    boxes.Expect(QStringLiteral("You cannot edit the properties for top level items."));
    boxes.Expect(QStringLiteral("You cannot edit the properties for top level items."));
    ClickItem(m_view, FirstRoot(Tree()));
    EXPECT_FALSE(m_view->IsCommandEnabled(CScheduleView::ID_EDIT_RUN_PROPERTIES)) << "the menu keeps it off";
    m_view->OnEditRunProperties();
    ClickItem(m_view, ScenariosRoot(Tree()));
    m_view->OnEditRunProperties();
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_TRUE(boxes.AllShown());
}

// ---------------------------------------------------------------- test scripts

namespace
{
QPushButton* Button(QDialog* dlg, int id)
{
    return Ctrl<QPushButton>(dlg, id);
}

void ChooseSource(QDialog* dlg, const QString& name)
{
    auto* source = Ctrl<QComboBox>(dlg, CTestScriptDialog::IDC_SOURCE);
    ASSERT_NE(source, nullptr);
    const int at = source->findText(name);
    ASSERT_GE(at, 0) << name.toStdString();
    source->setCurrentIndex(at);
}

QListWidget* ScriptList(QDialog* dlg)
{
    return Ctrl<QListWidget>(dlg, CTestScriptDialog::IDC_LIST);
}
} // namespace

// Insert > Test Script from a datastore source: Select All, an event for
// several scripts asks 5058 (No keeps the dialog, Yes drops the event), and
// the scripts go in one after another in the list's order.
TEST_F(SuiteInsertTest, SeveralTestScriptsInsertedInOrderWithoutASharedEvent)
{
    CScriptedMessageBoxes boxes;
    const QString shared = QStringLiteral("You cannot apply the same event name to multiple test scripts. Do "
                                          "you want to discard the event name and continue?");
    boxes.Expect(shared, IDNO).Expect(shared, IDYES);
    const TreeItem login = FindItem(Tree(), QStringLiteral("Log in"));
    ClickItem(m_view, login);
    QStringList listed;
    ChooseWithDialog(QStringLiteral("&Insert"), QStringLiteral("&Test Script..."), [&](QDialog* dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Run Properties of Test Script"));
        EXPECT_FALSE(Button(dlg, IDOK)->isEnabled()) << "nothing is chosen yet";
        ChooseSource(dlg, QStringLiteral("VU"));
        EXPECT_TRUE(Shown(dlg, CTestScriptDialog::IDC_BROWSE)) << "a file source browses";
        EXPECT_FALSE(Shown(dlg, CTestScriptDialog::IDC_LIST));
        EXPECT_TRUE(Ctrl<QLineEdit>(dlg, CTestScriptDialog::IDC_NAME)->isReadOnly());
        ChooseSource(dlg, QStringLiteral("GUI"));
        EXPECT_TRUE(Shown(dlg, CTestScriptDialog::IDC_LIST)) << "a datastore source lists its scripts";
        EXPECT_FALSE(Shown(dlg, CTestScriptDialog::IDC_BROWSE));
        QListWidget* list = ScriptList(dlg);
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        EXPECT_EQ(listed, (QStringList{"Checkout", "Login", "Logout", "Search catalogue"}))
            << "the query's GUI scripts";
        Click(dlg, CTestScriptDialog::IDC_SELECT_ALL);
        EXPECT_EQ(Text(dlg, CTestScriptDialog::IDC_NAME), QStringLiteral("Multiple Test Scripts..."));
        EXPECT_TRUE(PumpUntil([&] { return Button(dlg, IDOK)->isEnabled(); })) << "OK follows the selection";
        EXPECT_TRUE(PumpUntil([&] { return !Button(dlg, CTestScriptDialog::IDC_PROPERTIES)->isEnabled(); }));
        Type(dlg, CItemPropertiesDialog::IDC_EVENT, QStringLiteral("scripted"));
        Type(dlg, CTestScriptDialog::IDC_ITERATIONS, QStringLiteral("3"));
        Click(dlg, IDOK);
        EXPECT_TRUE(dlg->isVisible()) << "No keeps the dialog with its choices";
        EXPECT_EQ(list->selectedItems().size(), 4);
        Click(dlg, IDOK);
    });
    EXPECT_TRUE(boxes.AllShown());
    // In list order after "Log in", none with the event.
    TreeItem i = Tree().GetNextSibling(login);
    for (const QString& name : listed) {
        ASSERT_NE(i, nullptr);
        auto* record = dynamic_cast<ScriptItemData*>(Tree().GetItemData(i));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->location, name);
        EXPECT_EQ(record->source, QStringLiteral("GUI"));
        EXPECT_EQ(record->iterations, 3);
        EXPECT_TRUE(record->event.isEmpty());
        EXPECT_EQ(GetSuiteItemName(Tree(), i), name);
        i = Tree().GetNextSibling(i);
    }
    EXPECT_FALSE(Suite().eventNames.contains(QStringLiteral("scripted")));
    EXPECT_EQ(m_app->GetProfileString(QStringLiteral("General"), QStringLiteral("Last script source"), {}),
              QStringLiteral("GUI"));

    // The next insert opens on the source used last; with the name emptied
    // again OK is off.
    ClickItem(m_view, login);
    ChooseWithDialog(QStringLiteral("&Insert"), QStringLiteral("&Test Script..."), [&](QDialog* dlg) {
        EXPECT_EQ(Ctrl<QComboBox>(dlg, CTestScriptDialog::IDC_SOURCE)->currentText(), QStringLiteral("GUI"));
        EXPECT_TRUE(Shown(dlg, CTestScriptDialog::IDC_LIST));
        Type(dlg, CTestScriptDialog::IDC_NAME, QStringLiteral("x"));
        EXPECT_TRUE(PumpUntil([&] { return Button(dlg, IDOK)->isEnabled(); }));
        Type(dlg, CTestScriptDialog::IDC_NAME, QString());
        EXPECT_TRUE(PumpUntil([&] { return !Button(dlg, IDOK)->isEnabled(); }));
        Click(dlg, IDCANCEL);
    });
    const std::string saved = SaveAndReopen();
    EXPECT_EQ(Dump(), saved);
}

// A typed name that no datastore script has asks 5350: Yes makes the script
// and inserts it; the event of a single script is kept.
TEST_F(SuiteInsertTest, ATypedNewScriptIsCreatedAndInsertedWithItsEvent)
{
    CScriptedMessageBoxes boxes;
    boxes.Expect(
        QStringLiteral(
            "The script does not exist in the test datastore.  Do you want to create this script now?"),
        IDNO);
    boxes.Expect(
        QStringLiteral(
            "The script does not exist in the test datastore.  Do you want to create this script now?"),
        IDYES);
    ClickItem(m_view, FindItem(Tree(), QStringLiteral("Log in")));
    ChooseWithDialog(QStringLiteral("&Insert"), QStringLiteral("&Test Script..."), [&](QDialog* dlg) {
        ChooseSource(dlg, QStringLiteral("GUI"));
        Type(dlg, CTestScriptDialog::IDC_NAME, QStringLiteral("Refund order"));
        Type(dlg, CItemPropertiesDialog::IDC_EVENT, QStringLiteral("refunded"));
        EXPECT_TRUE(PumpUntil([&] { return Button(dlg, IDOK)->isEnabled(); }));
        Click(dlg, IDOK);
        EXPECT_TRUE(dlg->isVisible()) << "No keeps the dialog open";
        Click(dlg, IDOK);
    });
    EXPECT_TRUE(boxes.AllShown());
    const auto made = m_server->FindByName(QStringLiteral("Script"), QStringLiteral("Refund order"));
    ASSERT_TRUE(made && made->Count() == 1) << "Yes made the script";
    EXPECT_EQ(made->Item(1)->Property(QStringLiteral("Type")).toString(), QStringLiteral("GUI"));
    const TreeItem added = Tree().GetSelectedItem();
    auto* record = dynamic_cast<ScriptItemData*>(Tree().GetItemData(added));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->location, QStringLiteral("Refund order"));
    EXPECT_EQ(record->event, QStringLiteral("refunded"));
    EXPECT_TRUE(Suite().eventNames.contains(QStringLiteral("refunded")));
}

// Run Properties of a script item: edited and read back; a script that is
// gone from the datastore shows "X (deleted)" with OK off; an unregistered
// source says so and opens nothing.
TEST_F(SuiteInsertTest, ScriptRunPropertiesAndAScriptThatNoLongerResolves)
{
    CScriptedMessageBoxes boxes;
    SetPrompt(0);
    ClickItem(m_view, FindItem(Tree(), QStringLiteral("Log in")));
    ChooseWithDialog(QStringLiteral("&Insert"), QStringLiteral("&Test Script..."), [&](QDialog* dlg) {
        ChooseSource(dlg, QStringLiteral("GUI"));
        QListWidget* list = ScriptList(dlg);
        const auto found = list->findItems(QStringLiteral("Logout"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
        EXPECT_EQ(Text(dlg, CTestScriptDialog::IDC_NAME), QStringLiteral("Logout"));
        EXPECT_TRUE(PumpUntil([&] { return Button(dlg, CTestScriptDialog::IDC_PROPERTIES)->isEnabled(); }));
        Click(dlg, IDOK);
    });
    const TreeItem logout = FindItem(Tree(), QStringLiteral("Logout"));
    ASSERT_NE(logout, nullptr) << "Insert > Test Script shows its dialog even without the prompt";

    RunProperties(logout, [&](QDialog* dlg) {
        EXPECT_EQ(Text(dlg, CTestScriptDialog::IDC_NAME), QStringLiteral("Logout"));
        EXPECT_TRUE(PumpUntil([&] { return Button(dlg, IDOK)->isEnabled(); }));
        Type(dlg, CTestScriptDialog::IDC_ITERATIONS, QStringLiteral("4"));
        Type(dlg, CTestScriptDialog::IDC_DELAY, QStringLiteral("15"));
        Type(dlg, CItemPropertiesDialog::IDC_EVENT, QStringLiteral("paid"));
        boxes.Expect(kEventInUse);
        Click(dlg, IDOK);
        EXPECT_TRUE(dlg->isVisible());
        Type(dlg, CItemPropertiesDialog::IDC_EVENT, QStringLiteral("logged-out"));
        Click(dlg, CTestScriptDialog::IDC_PRECONDITION);
        Click(dlg, IDOK);
    });
    auto* record = dynamic_cast<ScriptItemData*>(Tree().GetItemData(logout));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->iterations, 4);
    EXPECT_EQ(record->delay, 15);
    EXPECT_EQ(record->flags, 1);
    EXPECT_EQ(record->event, QStringLiteral("logged-out"));
    const std::string saved = SaveAndReopen();
    EXPECT_EQ(Dump(), saved);

    // A script whose file is gone: its type keeps scripts as files with an
    // extension, and there is no "Logout.rec" in the data folder.
    const auto gui = m_app->m_spServer->FindByName(QStringLiteral("TestScriptType"), QStringLiteral("GUI"));
    ASSERT_TRUE(gui && gui->Count() == 1);
    const auto guiType = gui->Item(1);
    guiType->SetProperty(QStringLiteral("Extension"), QStringLiteral("rec"));
    guiType->Commit();
    auto* gone =
        dynamic_cast<ScriptItemData*>(Tree().GetItemData(FindItem(Tree(), QStringLiteral("Logout"))));
    ASSERT_NE(gone, nullptr);
    EXPECT_FALSE(scriptsources::Resolves(m_app->m_spServer, *gone));
    const std::string before = Dump();
    RunProperties(FindItem(Tree(), QStringLiteral("Logout")), [&](QDialog* dlg) {
        EXPECT_EQ(Text(dlg, CTestScriptDialog::IDC_NAME), QStringLiteral("Logout (deleted)"));
        PumpFor(250);
        EXPECT_FALSE(Button(dlg, IDOK)->isEnabled()) << "OK is not offered";
        Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(Dump(), before);

    // A source that is no longer registered: 5343, and nothing changes.
    gone->source = QStringLiteral("Unregistered");
    boxes.Expect(QStringLiteral(
        "The source for this test script is no longer available.  Add the source or delete the "
        "test script from the suite."));
    ClickItem(m_view, FindItem(Tree(), QStringLiteral("Logout")));
    m_view->OnEditRunProperties();
    EXPECT_EQ(gone->source, QStringLiteral("Unregistered"));
    EXPECT_TRUE(boxes.AllShown());
}

// Without the prompt Insert > Suite and Insert > Test Case do nothing. With
// it, a cancelled user group gives its number back, and so does a group
// the user names otherwise; the group gets the local computer.
TEST_F(SuiteInsertTest, UserGroupNumbersAndTheKindsThatNeedTheirDialog)
{
    CScriptedMessageBoxes boxes;
    SetPrompt(0);
    ClickItem(m_view, FindItem(Tree(), QStringLiteral("Log in")));
    const std::string before = Dump();
    Choose(QStringLiteral("&Insert"), QStringLiteral("Su&ite..."));
    Choose(QStringLiteral("&Insert"), QStringLiteral("Test C&ase..."));
    EXPECT_EQ(Dump(), before);
    EXPECT_FALSE(m_doc->IsModified());

    SetPrompt(1);
    ClickItem(m_view, FindItem(Tree(), QStringLiteral("Buyers")));
    QStringList proposed;
    auto propose = [&](const QString& rename, int button) {
        ChooseWithDialog(QStringLiteral("&Insert"), QStringLiteral("&User Group"), [&](QDialog* dlg) {
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Run Properties of User Group"));
            proposed << Text(dlg, CDlgInsUser::IDC_NAME);
            if (!rename.isEmpty())
                Type(dlg, CDlgInsUser::IDC_NAME, rename);
            Click(dlg, button);
        });
    };
    propose({}, IDCANCEL);
    propose(QStringLiteral("Shoppers"), IDOK);
    propose({}, IDOK);
    EXPECT_EQ(proposed, (QStringList{"User Group1", "User Group1", "User Group1"}));
    const TreeItem shoppers = FindItem(Tree(), QStringLiteral("Shoppers"), KindUserGroup);
    ASSERT_NE(shoppers, nullptr);
    auto* record = dynamic_cast<GroupItemData*>(Tree().GetItemData(shoppers));
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->resources.GetSize(), 1);
    EXPECT_TRUE(record->resources.ElementAt(0)->IsMaster())
        << "a group from the dialog runs on the local computer";
    EXPECT_EQ(Tree().GetPrevSibling(shoppers), FindItem(Tree(), QStringLiteral("Buyers")));
    EXPECT_NE(FindItem(Tree(), QStringLiteral("User Group1"), KindUserGroup), nullptr);

    // Run Properties: another group's name is refused, nothing changes.
    boxes.Expect(QStringLiteral("A user group already exists by this name."));
    const std::string kept = Dump();
    RunProperties(shoppers, [&](QDialog* dlg) {
        Type(dlg, CDlgInsUser::IDC_NAME, QStringLiteral("Buyers"));
        Click(dlg, IDOK);
    });
    EXPECT_EQ(Dump(), kept);
    const std::string saved = SaveAndReopen();
    EXPECT_EQ(Dump(), saved);
    EXPECT_TRUE(boxes.AllShown());
}

// Two sync-point items of one name share one listed sync point: its use
// count follows, and a new name through Run Properties moves one use.
TEST_F(SuiteInsertTest, SyncPointItemsShareTheListedSyncPoint)
{
    CScriptedMessageBoxes boxes;
    ClickItem(m_view, FindItem(Tree(), QStringLiteral("Log in")));
    ChooseWithDialog(QStringLiteral("&Insert"), QStringLiteral("Synchronization &Point"), [&](QDialog* dlg) {
        EXPECT_EQ(Text(dlg, CDlgInsSyncNew::IDC_NAME), QStringLiteral("Synchronization1"));
        Type(dlg, CDlgInsSyncNew::IDC_NAME, QStringLiteral("All logged in"));
        EXPECT_TRUE(PumpUntil([&] { return Ctrl(dlg, IDOK)->isEnabled(); }));
        Click(dlg, IDOK);
    });
    const TreeItem second = Tree().GetSelectedItem();
    ASSERT_EQ(Tree().GetItemImage(second), KindSyncPoint);
    ASSERT_NE(Suite().FindSyncPoint(QStringLiteral("All logged in")), nullptr);
    EXPECT_EQ(Suite().FindSyncPoint(QStringLiteral("All logged in"))->refCount, 2);

    RunProperties(second, [&](QDialog* dlg) {
        EXPECT_EQ(Text(dlg, CDlgInsSyncNew::IDC_NAME), QStringLiteral("All logged in"));
        Type(dlg, CDlgInsSyncNew::IDC_NAME, QStringLiteral("Half logged in"));
        EXPECT_TRUE(PumpUntil([&] { return Ctrl(dlg, IDOK)->isEnabled(); }));
        Click(dlg, IDOK);
    });
    EXPECT_EQ(Suite().FindSyncPoint(QStringLiteral("All logged in"))->refCount, 1);
    ASSERT_NE(Suite().FindSyncPoint(QStringLiteral("Half logged in")), nullptr);
    EXPECT_EQ(Suite().FindSyncPoint(QStringLiteral("Half logged in"))->refCount, 1);
    EXPECT_EQ(GetSuiteItemName(Tree(), second), QStringLiteral("Half logged in"));
    const std::string saved = SaveAndReopen();
    EXPECT_EQ(Dump(), saved);
    EXPECT_TRUE(boxes.AllShown());
}

// The executable has no menu entry: its command inserts through its
// dialog, and the program's path is kept as a folder and a file name.
TEST_F(SuiteInsertTest, ExecutableInsertedAndEditedThroughItsDialog)
{
    CScriptedMessageBoxes boxes;
    SetPrompt(0);
    ClickItem(m_view, FindItem(Tree(), QStringLiteral("Log in")));
    bool seen = false;
    AnswerModal<QDialog>(
        [&](QDialog* dlg) {
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Run Properties of Executable"));
            Type(dlg, CDlgInsExe::IDC_EXECUTABLE, QStringLiteral("tools\\collect.sh"));
            Type(dlg, CItemPropertiesDialog::IDC_EVENT, QStringLiteral("collected"));
            Click(dlg, IDOK);
        },
        &seen);
    ::SendMessage(m_view->GetSafeHwnd(), WM_COMMAND, WPARAM(CScheduleView::ID_INSERT_EXECUTABLE), 0);
    ASSERT_TRUE(PumpUntil([&] { return seen && !QApplication::activeModalWidget(); }));
    const TreeItem exe = FindItem(Tree(), QStringLiteral("collect.sh"), KindExecutable);
    ASSERT_NE(exe, nullptr) << "the dialog shows even without the prompt";
    auto* record = dynamic_cast<ExecutableItemData*>(Tree().GetItemData(exe));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->folder, QStringLiteral("tools"));
    EXPECT_EQ(record->event, QStringLiteral("collected"));
    EXPECT_TRUE(Suite().eventNames.contains(QStringLiteral("collected")));

    RunProperties(exe, [&](QDialog* dlg) {
        EXPECT_EQ(Text(dlg, CDlgInsExe::IDC_EXECUTABLE), QStringLiteral("tools\\collect.sh"));
        Click(dlg, CDlgInsExe::IDC_WAIT);
        Click(dlg, IDOK);
    });
    EXPECT_EQ(record->wait, 1);
    const std::string saved = SaveAndReopen();
    EXPECT_EQ(Dump(), saved);
    EXPECT_TRUE(boxes.AllShown());
}

// The nested suite and the test case of the demo suite through Run
// Properties: Cancel changes nothing; the values edited come back from the
// file.
TEST_F(SuiteInsertTest, NestedSuiteAndTestCaseEditedThroughTheirDialogs)
{
    CScriptedMessageBoxes boxes;
    const TreeItem smoke = LastOfKind(Tree(), KindNestedSuite);
    ASSERT_NE(smoke, nullptr);
    const std::string before = Dump();
    RunProperties(smoke, [&](QDialog* dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Run Properties of Suite"));
        EXPECT_EQ(Text(dlg, CDlgInsSuite::IDC_NAME), QStringLiteral("Smoke"));
        Type(dlg, CDlgInsSuite::IDC_ITERATIONS, QStringLiteral("6"));
        Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(Dump(), before) << "Cancel changes nothing";

    TreeItem testCase = nullptr;
    for (TreeItem i = Tree().GetRootItem(); i; i = Tree().GetNextItemPreOrder(i))
        if (IsTestCaseKind(Tree().GetItemImage(i)))
            testCase = i;
    ASSERT_NE(testCase, nullptr);
    RunProperties(testCase, [&](QDialog* dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Run Properties of Test Case"));
        Type(dlg, CItemPropertiesDialog::IDC_EVENT, QStringLiteral("ordered"));
        boxes.Expect(kEventInUse);
        EXPECT_TRUE(PumpUntil([&] { return Ctrl(dlg, IDOK)->isEnabled(); }));
        Click(dlg, IDOK);
        EXPECT_TRUE(dlg->isVisible());
        Type(dlg, CItemPropertiesDialog::IDC_EVENT, QStringLiteral("case-done"));
        Click(dlg, IDOK);
    });
    auto* tc = dynamic_cast<TestCaseItemData*>(Tree().GetItemData(testCase));
    ASSERT_NE(tc, nullptr);
    EXPECT_EQ(tc->event, QStringLiteral("case-done"));
    EXPECT_TRUE(Suite().eventNames.contains(QStringLiteral("case-done")));
    const TestCaseItemData edited = *tc;
    SaveAndReopen();
    testCase = nullptr;
    for (TreeItem i = Tree().GetRootItem(); i; i = Tree().GetNextItemPreOrder(i))
        if (IsTestCaseKind(Tree().GetItemImage(i)))
            testCase = i;
    auto* back = testCase ? dynamic_cast<TestCaseItemData*>(Tree().GetItemData(testCase)) : nullptr;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back, edited) << "the record reads back equal";
    EXPECT_TRUE(boxes.AllShown());
}
