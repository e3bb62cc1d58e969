// The test case distribution report form in the full client on the demo
// project: its defaults, the choices and what they offer, the chart-style
// commands, the validation messages, loading a stored definition and writing
// the form back property by property, and Run, whose chart shows the counts
// of the report run.
#include "harnessfixture.h"

#include "tests/common/screenshot.h"
#include "app/zandorapp.h"
#include "platform/vex/reportrun.h"
#include "platform/vex/reportruncodes.h"
#include "platform/vex/vextypes.h"
#include "platform/win/cmdui.h"
#include "platform/win/document.h"
#include "platform/win/doctemplate.h"
#include "platform/win/scriptedmessageboxes.h"
#include "tpreports/distreport.h"
#include "tpreports/reportformtemplates.h"
#include "tpreports/savedlg.h"
#include "tpreports/reporttcanaldoc.h"
#include "tpreports/reporttcanalmdichildwnd.h"
#include "tpreports/testplanreportasset.h"
#include "tpreports/vexreportbackend.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace ReportRunCodes;

namespace {

// Reads the entries by index, so comparing the result with an expected list checks their order as
// well as their texts. An empty combo box gives an empty list.
QStringList Items(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// The same for a list widget, rows from top to bottom whether they are selected or not. Selected
// rows are read separately with selectedItems().
QStringList Items(const QListWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

// I32 and I16 fix the integer width inside the variant. The definition keeps its codes as 32-bit
// values and its check boxes as 16-bit ones, and a plain literal would not say which is meant.
QVariant I32(qint32 v) { return QVariant::fromValue(v); }
QVariant I16(qint16 v) { return QVariant::fromValue(v); }

// Builds an array with one text per entry, as the value lists of a definition hold them. Filter
// lists put two values in each Add and so are built by hand where they are needed. An empty input
// gives an empty array.
CVexVariantArray TextList(const QStringList& values)
{
    CVexVariantArray a;
    for (const QString& v : values)
        a.Add(v);
    return a;
}

// Fixture that makes CDistReport the view of report form 1 and drives it as a user would. The
// helpers with ASSERT checks return void because GoogleTest requires it. A failed ASSERT leaves
// only the helper, and the test body goes on.
class DistReportTest : public HarnessTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, then the view class is registered. Both have to be done
        // before a test opens a form, because ViewOf only accepts a CDistReport.
        HarnessTest::SetUp();
        SetReportFormViewClass(1, RUNTIME_CLASS(CDistReport));
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even after a fatal failure in SetUp, so the application
        // pointer is tested before use.
        if (m_app) {
            m_app->m_bOpenDistReport = 0;
            // OpenStored drops the flag itself but leaves the key set, so the key is cleared here
            // and does not reach the next test.
            m_app->m_strDistReportKey.clear();
        }
        HarnessTest::TearDown();
        // CDistReport stays registered while the base fixture shuts down and is taken out only
        // afterwards.
        SetReportFormViewClass(1, nullptr);
    }

    // Returns a copy of the open documents of form 1, or an empty list when there is no template.
    // OpenNew can therefore compare sizes without a null check.
    static std::vector<CDocument*> Documents()
    {
        CDocTemplate* t = ReportFormTemplate(1);
        return t ? t->GetDocuments() : std::vector<CDocument*>{};
    }

    // Gives null for a null document and also for a first view of another class, so one ASSERT_NE
    // in the test covers both.
    static CDistReport* ViewOf(CDocument* doc) { return doc ? dynamic_cast<CDistReport*>(doc->GetFirstView()) : nullptr; }

    // Reports > New > Test Case Distribution, with the mouse.
    CDistReport* OpenNew()
    {
        // The count is taken before the menu command, because the new form is recognised by the
        // list growing by exactly one.
        const size_t before = Documents().size();
        ChooseFromMenu({"&Reports", "&New", "Test Case &Distribution..."});
        // The document may appear only after some events have run. If it never does, the helper
        // returns null and the test stops at its own assertion.
        if (!PumpUntil([&] { return Documents().size() == before + 1; }))
            return nullptr;
        QApplication::processEvents();
        // The new document is taken to be the last of the template's list. Events are run once
        // more first, so that work queued while opening is done before the test looks at the
        // controls.
        return ViewOf(Documents().back());
    }

    // A stored definition, as Reports > Open opens it once it was chosen.
    CDistReport* OpenStored(const QString& key)
    {
        // The request travels through two members of the application: the flag says that a stored
        // definition is wanted, the key says which. Both must be set before OpenReportForm.
        m_app->m_bOpenDistReport = 1;
        m_app->m_strDistReportKey = key;
        CDistReport* form = ViewOf(OpenReportForm(1));
        // Dropped as soon as the form is open, so that a form opened later in the same test is not
        // taken for a stored one.
        m_app->m_bOpenDistReport = 0;
        QApplication::processEvents();
        return form;
    }

    // Saves through the backend without any form, so a test can store codes that the form itself
    // would not write. The key comes back through the first argument of SaveReport.
    QString StoreDefinition(const QString& name, const CReportRunProperties& props)
    {
        CVexReportBackend backend(m_server);
        QString key;
        backend.SaveReport(key, KindDistribution, name, props);
        return key;
    }

    // Finds a control by its id and casts it. The result is null when the control is missing or is
    // not a T. Without a template argument it gives the plain widget, which is enough for enabled
    // state and focus.
    template <class T = QWidget>
    static T* Ctrl(CDistReport* form, int id)
    {
        return qobject_cast<T*>(form->GetDlgItemWidget(id));
    }

    // Picks an entry of a drop-down list with the arrow keys.
    static void Choose(CDistReport* form, int id, const QString& text)
    {
        auto* combo = Ctrl<QComboBox>(form, id);
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(combo->isEnabled());
        // Exact matching is needed because entries share their beginnings, as "Custom Field 1" and
        // "Custom Field 2" do.
        const int index = combo->findText(text, Qt::MatchExactly);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setFocus();
        // Each key moves one entry, so the form also passes through the entries in between. From
        // no choice (-1) to "Owner" (1) takes two Down keys, and from "Test Plan" (9) back to
        // "Owner" eight Up keys. The guard of 40 ends the loop if the selection stops moving, and
        // the check after it then fails.
        for (int guard = 0; combo->currentIndex() != index && guard < 40; ++guard)
            QTest::keyClick(combo, combo->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(combo->currentText(), text);
    }

    // Works for push buttons and check boxes alike through QAbstractButton. On a check box it
    // toggles, so the caller has to know the present state.
    static void Press(CDistReport* form, int id)
    {
        auto* b = Ctrl<QAbstractButton>(form, id);
        ASSERT_NE(b, nullptr);
        // A disabled widget ignores the click, which would show up only later as a missing effect.
        // The assertion reports the id at once.
        ASSERT_TRUE(b->isEnabled()) << id;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Selects the Show entries (Ctrl+click on each).
    static void SelectShow(CDistReport* form, const QStringList& texts)
    {
        auto* list = Ctrl<QListWidget>(form, CDistReport::IDC_SHOW_LIST);
        for (const QString& t : texts) {
            const auto found = list->findItems(t, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << t.toStdString();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              list->visualItemRect(found.first()).center());
        }
    }

    // Replaces the text of a line edit or a plain text edit with real key events, so the form
    // reacts after each character and a read-only control keeps its text. The focus is not moved
    // away afterwards.
    static void Type(CDistReport* form, int id, const QString& text)
    {
        QWidget* w = Ctrl(form, id);
        ASSERT_NE(w, nullptr);
        w->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->selectAll();
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            m->selectAll();
        // The first key replaces the selected text.
        QTest::keyClicks(w, text);
    }

    // The state of a chart-style command as the toolbar would show it.
    static std::pair<bool, bool> Command(CDistReport* form, UINT id)
    {
        // Sends the same update request through OnCmdMsg that a toolbar button would. The pair is
        // {enabled, checked}: {true, true} is the current style, and {true, false} is one that
        // could be chosen.
        CCmdUI ui;
        ui.m_nID = id;
        form->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return {ui.m_bEnabled != FALSE, ui.m_nCheck != 0};
    }

};

TEST_F(DistReportTest, ANewFormHasTheDefaults)
{
    CDistReport* form = OpenNew();
    ASSERT_NE(form, nullptr);
    // The space at the end belongs to the default title.
    EXPECT_EQ(Ctrl<QLineEdit>(form, CDistReport::IDC_TITLE)->text(), QStringLiteral("Test Case Distribution "));
    EXPECT_EQ(Ctrl<QLineEdit>(form, CDistReport::IDC_Y_AXIS)->text(), QStringLiteral("Number Of Test Cases"));
    EXPECT_EQ(Ctrl<QLineEdit>(form, CDistReport::IDC_X_AXIS)->text(), QString());
    EXPECT_TRUE(Ctrl<QCheckBox>(form, CDistReport::IDC_SHOW_ZERO)->isChecked());
    EXPECT_FALSE(Ctrl<QCheckBox>(form, CDistReport::IDC_SHOW_LIMIT)->isChecked());
    EXPECT_EQ(Ctrl<QLineEdit>(form, CDistReport::IDC_COUNT)->text(), QStringLiteral("1"));
    // The count already holds 1 but stays locked as long as the limit box is off.
    EXPECT_FALSE(Ctrl(form, CDistReport::IDC_COUNT)->isEnabled());
    EXPECT_EQ(Ctrl<QComboBox>(form, CDistReport::IDC_SORT_ORDER)->currentText(), QStringLiteral("<None>"));
    EXPECT_EQ(Items(Ctrl<QComboBox>(form, CDistReport::IDC_SORT_ORDER)),
              (QStringList{"<None>", "Alpha Ascending", "Alpha Descending", "Count Ascending", "Count Descending"}));
    EXPECT_EQ(Items(Ctrl<QComboBox>(form, CDistReport::IDC_COUNT_ORDER)), (QStringList{"Largest", "Smallest"}));
    EXPECT_EQ(Items(Ctrl<QComboBox>(form, CDistReport::IDC_DISTRIBUTE_OVER)),
              (QStringList{"Created By", "Owner", "Iteration", "Configuration", "Implementation Types",
                           "Custom Field 1", "Custom Field 2", "Custom Field 3", "Test Input", "Test Plan"}));
    // No field is chosen at first. That is why Run and the Values button are expected to be
    // disabled below.
    EXPECT_EQ(Ctrl<QComboBox>(form, CDistReport::IDC_DISTRIBUTE_OVER)->currentIndex(), -1);
    // Save follows the right; Save As waits for a stored definition.
    EXPECT_TRUE(Ctrl(form, CDistReport::IDC_SAVE)->isEnabled());
    // The casts give the list one element type, int, which is also what Ctrl takes.
    for (int id : {int(CDistReport::IDC_RUN), int(CDistReport::IDC_SAVE_AS),
                   int(CDistReport::IDC_DISTRIBUTE_VALUES), int(CDistReport::IDC_STACK_VALUES)})
        EXPECT_FALSE(Ctrl(form, id)->isEnabled()) << id;
    // Style 1 is the bar chart: the next test finds the bar command checked with this number.
    EXPECT_EQ(form->Style(), 1);
    EXPECT_EQ(form->ChartKind(), QStringLiteral("Graph"));
    EXPECT_FALSE(form->IsModified());
    EXPECT_TRUE(form->IsInitialised());

    // What the user sees: the window fits the form, every control is drawn.
    QWidget* window = form->GetWidget();
    // Waits until the Help button lies wholly inside the window. Before the window has its final
    // size, a picture of it could cut controls off and the checks below would fail for no good
    // reason.
    ASSERT_TRUE(PumpUntil([&] {
        return window->rect().contains(QRect(Ctrl(form, CDistReport::IDC_HELP)->mapTo(window, QPoint()),
                                             Ctrl(form, CDistReport::IDC_HELP)->size()));
    }));
    const QImage shot = window->grab().toImage();
    for (int id : {int(CDistReport::IDC_TITLE), int(CDistReport::IDC_Y_AXIS), int(CDistReport::IDC_SORT_ORDER),
                   int(CDistReport::IDC_SHOW_ZERO), int(CDistReport::IDC_SAVE)})
        EXPECT_TRUE(ShotShowsChild(shot, window, Ctrl(form, id))) << id;
}

// What each Distribute Over choice offers as Stack and Show, and the style
// and chart commands it leaves.
TEST_F(DistReportTest, TheFieldChoiceDecidesStackShowAndStyles)
{
    // Appended to the cases that offer all three custom fields. The "Custom Field 2" case writes
    // its list out, because a field is not offered as a stack for itself.
    const QStringList custom{"Custom Field 1", "Custom Field 2", "Custom Field 3"};
    // One row for each choice: the stack entries and Show entries it must offer, and the chart
    // style it must set. An empty list also means that the control is disabled, so in each row
    // exactly one of the two is in use.
    const struct {
        const char* over;
        QStringList stack;
        QStringList show;
        int style;
    } cases[] = {
        {"Owner",
         QStringList{"<None>", "Created By", "Iteration", "Configuration", "None/Manual/Automated Implementation Types",
                     "Implemented vs Not Implemented"} +
             custom,
         {}, 1},
        {"Implementation Types",
         QStringList{"<None>", "Created By", "Owner", "Iteration", "Configuration", "Implemented vs Not Implemented"} +
             custom,
         {}, 1},
        {"Custom Field 2",
         QStringList{"<None>", "Created By", "Owner", "Iteration", "Configuration",
                     "None/Manual/Automated Implementation Types", "Implemented vs Not Implemented", "Custom Field 1",
                     "Custom Field 3"},
         {}, 1},
        {"Test Plan",
         {},
         {"Number Of Test Cases Planned", "Number Of Test Cases Implemented", "Number of Test Cases Suspect",
          "Suspicion Status"},
         6},
        {"Test Input",
         {},
         {"Number Of Test Cases Planned", "Number Of Test Cases Implemented", "Percentage Of Test Cases Implemented",
          "Number of Test Cases Suspect", "Suspicion Status", "Number Of Test Inputs Planned",
          "Percentage  Of Test Inputs Planned"},
         6},
    };
    CDistReport* form = OpenNew();
    ASSERT_NE(form, nullptr);
    // The cases share one form, so each choice has to replace what the one before it left. "Test
    // Plan", for instance, must empty the stack list that "Custom Field 2" filled.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.over);
        Choose(form, CDistReport::IDC_DISTRIBUTE_OVER, QLatin1String(c.over));
        auto* stack = Ctrl<QComboBox>(form, CDistReport::IDC_STACK);
        auto* show = Ctrl<QListWidget>(form, CDistReport::IDC_SHOW_LIST);
        EXPECT_EQ(Items(stack), c.stack);
        EXPECT_EQ(Items(show), c.show);
        EXPECT_EQ(stack->isEnabled(), !c.stack.isEmpty());
        EXPECT_EQ(show->isEnabled(), !c.show.isEmpty());
        EXPECT_EQ(form->Style(), c.style);
        // The X axis label follows the chosen field as long as nothing else was typed into it.
        EXPECT_EQ(Ctrl<QLineEdit>(form, CDistReport::IDC_X_AXIS)->text(), QLatin1String(c.over));
        EXPECT_TRUE(Ctrl(form, CDistReport::IDC_RUN)->isEnabled());
        EXPECT_TRUE(Ctrl(form, CDistReport::IDC_DISTRIBUTE_VALUES)->isEnabled());
        // The stack's Values button waits for a stack field, and "<None>" or an empty list is not
        // one.
        EXPECT_FALSE(Ctrl(form, CDistReport::IDC_STACK_VALUES)->isEnabled());
        // Sort order is offered only for the fields without Show entries.
        EXPECT_EQ(Ctrl(form, CDistReport::IDC_SORT_ORDER)->isEnabled(), c.show.isEmpty());
        // Style 6 is the tree chart. With it the tree command is the only one enabled, and it is
        // checked. With the other fields it is neither, and the plain styles are open instead.
        const bool tree = c.style == 6;
        EXPECT_EQ(Command(form, CDistReport::ID_TREE_CHART), std::make_pair(tree, tree));
        for (UINT id : {CDistReport::ID_BAR_CHART, CDistReport::ID_LINE_CHART, CDistReport::ID_AREA_CHART,
                        CDistReport::ID_PIE_CHART, CDistReport::ID_HBAR_CHART})
            EXPECT_EQ(Command(form, id).first, !tree) << id;
        // The stacked styles stay closed for every case here, since none of them has a stack field
        // chosen yet.
        for (UINT id : {CDistReport::ID_STACK_CHART, CDistReport::ID_HSTACK_CHART})
            EXPECT_FALSE(Command(form, id).first) << id;
        EXPECT_TRUE(form->IsModified());
    }

    // A stack field: stack styles, then "<None>" brings the plain ones back.
    Choose(form, CDistReport::IDC_DISTRIBUTE_OVER, QStringLiteral("Owner"));
    // Going back from a tree field also brings the style back from tree (6) to bar (1).
    EXPECT_EQ(Command(form, CDistReport::ID_BAR_CHART), std::make_pair(true, true));
    Choose(form, CDistReport::IDC_STACK, QStringLiteral("Iteration"));
    // Choosing a stack field moves the style from 1 to 9, the vertical stack. The horizontal stack
    // command below makes it 10.
    EXPECT_EQ(form->Style(), 9);
    EXPECT_TRUE(Ctrl(form, CDistReport::IDC_STACK_VALUES)->isEnabled());
    EXPECT_EQ(Command(form, CDistReport::ID_STACK_CHART), std::make_pair(true, true));
    EXPECT_FALSE(Command(form, CDistReport::ID_BAR_CHART).first);
    form->OnCmdMsg(CDistReport::ID_HSTACK_CHART, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(form->Style(), 10);
    Choose(form, CDistReport::IDC_STACK, QStringLiteral("Implemented vs Not Implemented"));
    // This stack choice has no values to pick from, so its Values button is disabled although a
    // stack field is set.
    EXPECT_FALSE(Ctrl(form, CDistReport::IDC_STACK_VALUES)->isEnabled());
    Choose(form, CDistReport::IDC_STACK, QStringLiteral("<None>"));
    // Without a stack field style 10 is no longer possible, and the form falls back to the bar
    // chart.
    EXPECT_EQ(form->Style(), 1);
    EXPECT_FALSE(Command(form, CDistReport::ID_STACK_CHART).first);
    // The remaining plain styles and their numbers: 5 pie, 4 line, 3 area, 7 horizontal bar. After
    // each command the same command must report itself as enabled and checked.
    for (const auto& [id, style] : {std::pair{CDistReport::ID_PIE_CHART, 5}, {CDistReport::ID_LINE_CHART, 4},
                                    {CDistReport::ID_AREA_CHART, 3}, {CDistReport::ID_HBAR_CHART, 7}}) {
        form->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
        EXPECT_EQ(form->Style(), style);
        EXPECT_EQ(Command(form, id), std::make_pair(true, true));
    }
}

// The messages of the form, and what the user's input becomes.
TEST_F(DistReportTest, ValidationMessages)
{
    CDistReport* form = OpenNew();
    ASSERT_NE(form, nullptr);
    {
        // Run without a field: nothing runs, but the run is counted.
        CScriptedMessageBoxes boxes;
        // The expected text is registered before the click, because the box comes up while the
        // click is still being handled. The block ends the script before the next one starts.
        boxes.Expect(QStringLiteral("Please select a value for Distribute Over"));
        // The form keeps Run disabled until a field is chosen, so the button is enabled by hand to
        // reach this message.
        Ctrl(form, CDistReport::IDC_RUN)->setEnabled(true);
        Press(form, CDistReport::IDC_RUN);
        EXPECT_TRUE(boxes.AllShown());
        EXPECT_EQ(form->RunCount(), 1);
    }
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect(QStringLiteral("At least one Show value should be selected to generate the report\n"
                                    "Please select a Show value"));
        // "Test Plan" fills the Show list but selects nothing in it, which is the state the
        // message is about.
        Choose(form, CDistReport::IDC_DISTRIBUTE_OVER, QStringLiteral("Test Plan"));
        Press(form, CDistReport::IDC_RUN);
        EXPECT_TRUE(boxes.AllShown());
        EXPECT_EQ(form->RunCount(), 2);
        // After the message the focus goes to the Show list, where the user has to act. It may
        // arrive with a later event, hence the wait.
        EXPECT_TRUE(PumpUntil([&] { return Ctrl(form, CDistReport::IDC_SHOW_LIST)->hasFocus(); }));
    }
    Choose(form, CDistReport::IDC_DISTRIBUTE_OVER, QStringLiteral("Owner"));
    // Turns the limit on, which unlocks the count for the inputs below.
    Press(form, CDistReport::IDC_SHOW_LIMIT);
    EXPECT_TRUE(Ctrl(form, CDistReport::IDC_COUNT)->isEnabled());
    EXPECT_EQ(Ctrl<QComboBox>(form, CDistReport::IDC_COUNT_ORDER)->currentText(), QStringLiteral("Largest"));
    // The text to type, whether a message must come, and what the field must show afterwards. A
    // value out of range becomes the nearest limit: 0 turns into 1 and 12 into 10, while 7 stays
    // without a message.
    const struct {
        const char* typed;
        bool message;
        const char* shown;
    } counts[] = {{"0", true, "1"}, {"12", true, "10"}, {"7", false, "7"}};
    for (const auto& c : counts) {
        SCOPED_TRACE(c.typed);
        CScriptedMessageBoxes boxes;
        if (c.message)
            boxes.Expect(QStringLiteral("Please enter a number between 1 and 10"));
        // The keys arrive one at a time. For "12" the 1 is accepted, and the 2 then makes the
        // value too large, so the correction happens during typing and not when the field loses
        // the focus.
        Type(form, CDistReport::IDC_COUNT, QLatin1String(c.typed));
        EXPECT_EQ(Ctrl<QLineEdit>(form, CDistReport::IDC_COUNT)->text(), QLatin1String(c.shown));
        EXPECT_TRUE(boxes.AllShown());
    }
    // The spin stays inside 1..10.
    auto* count = Ctrl<QLineEdit>(form, CDistReport::IDC_COUNT);
    // Starts at the upper limit, so one step up would give 11 if the spin did not stop there.
    Type(form, CDistReport::IDC_COUNT, QStringLiteral("10"));
    QTest::keyClick(Ctrl(form, CDistReport::IDC_COUNT_SPIN), Qt::Key_Up);
    EXPECT_EQ(count->text(), QStringLiteral("10"));
    // The second press turns the limit off again, and the count is locked as it was at the start.
    Press(form, CDistReport::IDC_SHOW_LIMIT);
    EXPECT_FALSE(count->isEnabled());
}

// Each stored property shows in its control, and writing the form back
// gives the same properties with their types.
TEST_F(DistReportTest, LoadsAStoredDefinitionAndWritesItBack)
{
    // Collections count from 1, so this is the first iteration. Iterations are stored by key,
    // whereas owners are stored by user name, as in the list below.
    const QString iteration = m_server->Assets(QLatin1String(vex::type::Iteration))->Item(1)->Key();
    CReportRunProperties p;
    p.Set(kDistributeOver, I32(FieldOwner));
    p.SetList(kDistributeOverValues, TextList({"admin", "tester"}));
    p.Set(kStack, I32(StackIteration));
    p.SetList(kStackValues, TextList({iteration}));
    p.Set(kTitle, QStringLiteral("Owners"));
    p.Set(kXAxisLabel, QStringLiteral("Who"));
    p.Set(kYAxisLabel, QStringLiteral("How many"));
    // The sort code is the position in the list, counted from 0: 0 is "<None>", 3 is "Count
    // Ascending".
    p.Set(kSortInfo, I32(3));
    p.Set(kShowZeroCounts, I16(0));
    p.Set(kShowLimitCounts, I16(1));
    p.Set(kShowCountNumber, I32(4));
    // 0 would be "Largest", 1 is "Smallest".
    p.Set(kShowCountOrder, I32(1));
    p.Set(kDescription, QStringLiteral("line one\nline two"));
    // The horizontal stack, which fits the stack field set above.
    p.Set(kStyle, I32(10));
    // A single space stands for no query and shows as "<None>".
    p.Set(kTestCaseQuery, QStringLiteral(" "));
    CDistReport* form = OpenStored(StoreDefinition(QStringLiteral("Owners"), p));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Ctrl<QComboBox>(form, CDistReport::IDC_DISTRIBUTE_OVER)->currentText(), QStringLiteral("Owner"));
    EXPECT_EQ(Ctrl<QComboBox>(form, CDistReport::IDC_STACK)->currentText(), QStringLiteral("Iteration"));
    EXPECT_TRUE(Ctrl(form, CDistReport::IDC_STACK_VALUES)->isEnabled());
    EXPECT_EQ(Ctrl<QLineEdit>(form, CDistReport::IDC_TITLE)->text(), QStringLiteral("Owners"));
    EXPECT_EQ(Ctrl<QLineEdit>(form, CDistReport::IDC_X_AXIS)->text(), QStringLiteral("Who"));
    EXPECT_EQ(Ctrl<QLineEdit>(form, CDistReport::IDC_Y_AXIS)->text(), QStringLiteral("How many"));
    EXPECT_EQ(Ctrl<QComboBox>(form, CDistReport::IDC_SORT_ORDER)->currentText(), QStringLiteral("Count Ascending"));
    EXPECT_FALSE(Ctrl<QCheckBox>(form, CDistReport::IDC_SHOW_ZERO)->isChecked());
    EXPECT_TRUE(Ctrl<QCheckBox>(form, CDistReport::IDC_SHOW_LIMIT)->isChecked());
    EXPECT_EQ(Ctrl<QLineEdit>(form, CDistReport::IDC_COUNT)->text(), QStringLiteral("4"));
    EXPECT_EQ(Ctrl<QComboBox>(form, CDistReport::IDC_COUNT_ORDER)->currentText(), QStringLiteral("Smallest"));
    EXPECT_EQ(Ctrl<QPlainTextEdit>(form, CDistReport::IDC_DESCRIPTION)->toPlainText(),
              QStringLiteral("line one\nline two"));
    EXPECT_EQ(Ctrl<QComboBox>(form, CDistReport::IDC_QUERY)->currentText(), QStringLiteral("<None>"));
    EXPECT_EQ(form->Style(), 10);
    // Filling the controls from a definition must not count as a change by the user.
    EXPECT_FALSE(form->IsModified());
    // The chosen values have no control of their own on the form, so they are read from the form
    // by the name of the choice.
    EXPECT_EQ(form->ChosenListValues(QStringLiteral("Distribute Over")), (QStringList{"admin", "tester"}));
    EXPECT_EQ(form->ChosenListValues(QStringLiteral("Stack")), QStringList{iteration});

    // A fresh asset receives what the form writes, so nothing in it can be left over from loading.
    // It is then compared with the whole set that was stored.
    CTestPlanReportAsset written(std::make_shared<CVexReportBackend>(m_server), KindDistribution);
    form->SaveReportDefinition(written);
    EXPECT_EQ(written.Properties(), p);
}

// The codes that load under another entry, and the tree measures.
TEST_F(DistReportTest, StoredCodesLoadAsTheirEntriesAndSaveAsTheirCodes)
{
    // Each row gives the stored codes, what the form must show for them, and what it must write
    // back. The last three rows are tree fields: their stack code is written as StackMeasures, and
    // the stack values are the codes of the selected Show entries.
    const struct {
        const char* name;
        qint32 over;
        qint32 stack;
        QStringList stackValues;
        const char* overShown;
        const char* stackShown;
        QStringList showSelected;
        qint32 overSaved;
        qint32 stackSaved;
        QStringList stackValuesSaved;
    } cases[] = {
        {"code 4", 4, StackNone, {}, "Implementation Types", "<None>", {}, FieldImplementationType, StackNone, {}},
        {"stack 5", FieldOwner, StackAutomatedTypes, {}, "Owner", "None/Manual/Automated Implementation Types", {},
         FieldOwner, StackImplementationTypes, {}},
        {"plan measures", FieldTestPlan, StackMeasures, {"2", "13"}, "Test Plan", "", 
         {"Number Of Test Cases Implemented", "Suspicion Status"}, FieldTestPlan, StackMeasures, {"2", "13"}},
        {"input stack 0", FieldTestInput, StackNone, {}, "Test Input", "",
         {"Number Of Test Cases Planned", "Percentage  Of Test Inputs Planned"}, FieldTestInput, StackMeasures,
         {"0", "7"}},
        {"plan stack 11", FieldTestPlan, StackImplemented, {}, "Test Plan", "",
         {"Number Of Test Cases Planned", "Number Of Test Cases Implemented"}, FieldTestPlan, StackMeasures,
         {"0", "2"}},
    };
    // Every row is stored, opened, written into a fresh asset and closed again, so it does not
    // depend on the row before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CReportRunProperties p;
        p.Set(kDistributeOver, I32(c.over));
        p.SetList(kDistributeOverValues, TextList({"x"}));
        p.Set(kStack, I32(c.stack));
        p.SetList(kStackValues, TextList(c.stackValues));
        CDistReport* form = OpenStored(StoreDefinition(QString::fromLatin1(c.name), p));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(Ctrl<QComboBox>(form, CDistReport::IDC_DISTRIBUTE_OVER)->currentText(), QLatin1String(c.overShown));
        // For the tree fields the stack list is empty and the shown text is therefore empty too.
        EXPECT_EQ(Ctrl<QComboBox>(form, CDistReport::IDC_STACK)->currentText(), QLatin1String(c.stackShown));
        QStringList selected;
        for (QListWidgetItem* item : Ctrl<QListWidget>(form, CDistReport::IDC_SHOW_LIST)->selectedItems())
            selected << item->text();
        // A tree field stored with another stack code still loads with Show entries selected.
        // Stack code StackNone on "Test Input" selects the entries that are saved as "0" and "7".
        EXPECT_EQ(selected, c.showSelected);
        CTestPlanReportAsset written(std::make_shared<CVexReportBackend>(m_server), KindDistribution);
        form->SaveReportDefinition(written);
        EXPECT_EQ(written.Property(kDistributeOver), I32(c.overSaved));
        EXPECT_EQ(written.Property(kStack), I32(c.stackSaved));
        EXPECT_EQ(written.Properties().TextList(kStackValues), c.stackValuesSaved);
        // Closes the form before the next row opens its own, and then runs the events the closing
        // left behind.
        form->GetDocument()->OnCloseDocument();
        QApplication::processEvents();
    }
}

// Run writes the form into its own definition without saving it and shows
// the chart of the report run's counts: the demo's plan report, a bar of the
// planned test cases of every plan.
TEST_F(DistReportTest, RunShowsTheCountsOfTheReportRun)
{
    auto backend = std::make_shared<CVexReportBackend>(m_server);
    QString key;
    // The demo definition is known by its name only, so its key is looked up among the stored
    // distribution reports.
    for (const auto& [k, name] : backend->ReportsOfKind(KindDistribution))
        if (name == QStringLiteral("Test cases per plan"))
            key = k;
    ASSERT_FALSE(key.isEmpty());
    CDistReport* form = OpenStored(key);
    ASSERT_NE(form, nullptr);
    // An opened definition keeps its stored style 1, although choosing a tree field by hand sets
    // 6. The tree command must be checked all the same, so its state cannot depend on the style
    // number alone.
    EXPECT_EQ(form->Style(), 1);
    EXPECT_EQ(Command(form, CDistReport::ID_TREE_CHART), std::make_pair(true, true));
    Type(form, CDistReport::IDC_TITLE, QStringLiteral("Planned now"));
    // Looks the chart windows up again at each call, so the size before the run can be compared
    // with the size after it.
    const auto charts = [this] { return Main()->findChildren<CReportTCAnalMDIChildWnd*>(); };
    const qsizetype before = charts().size();
    Press(form, CDistReport::IDC_RUN);
    ASSERT_TRUE(PumpUntil([&] { return charts().size() == before + 1; }));
    EXPECT_EQ(form->RunCount(), 1);

    // The form's own definition holds the run's choices; the stored one is
    // unchanged.
    const CReportRunProperties& props = form->ReportAsset()->Properties();
    EXPECT_EQ(props.Text(kTitle), QStringLiteral("Planned now"));
    EXPECT_EQ(props.Int(kStack), StackMeasures);
    EXPECT_EQ(props.TextList(kStackValues), QStringList{"0"});
    int kind = 0;
    QString name;
    CReportRunProperties stored;
    // Reads the definition from the server again. The old title there proves that the run did not
    // save the new one.
    backend->LoadReport(key, kind, name, stored);
    EXPECT_EQ(stored.Text(kTitle), QStringLiteral("Test cases per plan"));

    // Runs the same report directly on the backend. The chart has to show these numbers, whatever
    // the demo project holds.
    const VexReportResult expected = backend->RunReport(KindDistribution, props, std::nullopt, {});
    ASSERT_FALSE(expected.series.empty());
    const CReportChartData& chart = charts().last()->Document()->m_data;
    ASSERT_FALSE(chart.data.empty());
    // One label for each node of the first series: no plan is missing and none is added.
    ASSERT_EQ(chart.pointLabels.size(), qsizetype(expected.series.front().size()));
    int total = 0;
    for (const VexReportNode& node : expected.series.front()) {
        // Bars are matched by name and not by position, so the check does not depend on the order
        // in which the chart lists the plans.
        const qsizetype at = chart.pointLabels.indexOf(node.name);
        ASSERT_GE(at, 0) << node.name.toStdString();
        EXPECT_EQ(chart.data[0][size_t(at)], double(node.value)) << node.name.toStdString();
        total += node.value;
    }
    // If every count were zero, the comparison above would pass without proving much.
    EXPECT_GT(total, 0);
    EXPECT_EQ(chart.header, QStringLiteral("Planned now"));
}

// Values ... of a tree field opens Tree Values over the definition's
// filters: Cancel leaves the filters the definition had, OK keeps the chosen
// sources and the new filter; with no source chosen the definition gets
// every source.
TEST_F(DistReportTest, TreeValuesEditTheSourcesAndFiltersOfTheDefinition)
{
    // Finds the key of a test input source by its name, since definitions refer to sources by key.
    auto key = [this](const char* name) {
        return m_server->AssetByName(QLatin1String(vex::type::TestInputSource), QLatin1String(name))->Key();
    };
    const QString sheet = key("Shop spreadsheet");
    const QString model = key("Shop model");
    CReportRunProperties p;
    p.Set(kDistributeOver, I32(FieldTestInput));
    CVexVariantArray filters;
    // A filter entry is a pair: the filter text, then the key of the source it belongs to. Only
    // the spreadsheet has one at first.
    filters.Add(QStringLiteral("Name contains Login"), sheet);
    p.SetList(kInputSourceFilter, filters);
    p.Set(kStack, I32(StackMeasures));
    p.SetList(kStackValues, TextList({"0"}));
    const QString definition = StoreDefinition(QStringLiteral("Inputs"), p);
    CDistReport* form = OpenStored(definition);
    ASSERT_NE(form, nullptr);
    // Replaces the filter editor with a function that returns a fixed text, so the Filter button
    // gives its answer without opening a further dialog.
    CTreeValues::SetFilterEditor([](QWidget*, const vex::IVexAssetPtr&, const QString&) {
        return QStringLiteral("Folder = Flows");
    });
    // Opens Tree Values, adds "Shop model", gives it the filter and closes the dialog with the
    // given button. The answer is set up before Press, because the click does not return until the
    // modal dialog is closed.
    const auto pick = [&](int button) {
        bool seen = false;
        AnswerModal<QDialog>(
            [&](QDialog* w) {
                // The dialog's widgets carry their control id, written as a decimal number, as
                // object name.
                auto* available = w->findChild<QTreeWidget*>(QString::number(CTreeValues::IDC_AVAILABLE));
                auto* selected = w->findChild<QTreeWidget*>(QString::number(CTreeValues::IDC_SELECTED));
                QTreeWidgetItem* item = available->findItems(QStringLiteral("Shop model"), Qt::MatchExactly).value(0);
                if (!item) {
                    ADD_FAILURE() << "Shop model is not offered";
                    // The dialog has to be closed even when the check fails, or the click that
                    // opened it would never return.
                    w->reject();
                    return;
                }
                QTest::mouseClick(available->viewport(), Qt::LeftButton, {}, available->visualItemRect(item).center());
                QTest::mouseClick(w->findChild<QPushButton*>(QString::number(CTreeValues::IDC_ADD)), Qt::LeftButton);
                // On the second call this also shows that the choice cancelled in the first one
                // was not kept.
                ASSERT_EQ(selected->topLevelItemCount(), 1);
                QTest::mouseClick(w->findChild<QPushButton*>(QString::number(CTreeValues::IDC_FILTER)),
                                  Qt::LeftButton);
                QTest::mouseClick(w->findChild<QPushButton*>(QString::number(button)), Qt::LeftButton);
            },
            &seen);
        Press(form, CDistReport::IDC_DISTRIBUTE_VALUES);
        EXPECT_TRUE(seen);
    };

    pick(CTreeValues::IDC_CANCEL);
    // The dialog had a new source and filter when it was cancelled, yet the definition must still
    // hold only the spreadsheet's filter.
    EXPECT_EQ(form->ReportAsset()->ListProperty(kInputSourceFilter), filters);
    EXPECT_FALSE(form->IsModified());
    pick(CTreeValues::IDC_OK);
    EXPECT_TRUE(form->IsModified());
    // The new pair is appended. The spreadsheet's filter stays in the definition although the
    // spreadsheet is not among the chosen sources.
    CVexVariantArray both = filters;
    both.Add(QStringLiteral("Folder = Flows"), model);
    EXPECT_EQ(form->ReportAsset()->ListProperty(kInputSourceFilter), both);
    CTestPlanReportAsset written(std::make_shared<CVexReportBackend>(m_server), KindDistribution);
    form->SaveReportDefinition(written);
    // Only the chosen source is written as a value, while the filter list keeps both pairs.
    EXPECT_EQ(written.Properties().TextList(kDistributeOverValues), QStringList{model});
    EXPECT_EQ(written.ListProperty(kInputSourceFilter), both);
    // The editor is set on the class and not on one dialog, so it would otherwise stay in force
    // for later tests.
    CTreeValues::SetFilterEditor({});

    // The OK above changed only the first form's definition. The stored one still has no chosen
    // source, which is the case tested next.
    form = OpenStored(definition);
    ASSERT_NE(form, nullptr);
    {
        // Nothing chosen: every source.
        CTestPlanReportAsset allSources(std::make_shared<CVexReportBackend>(m_server), KindDistribution);
        form->SaveReportDefinition(allSources);
        QStringList all;
        const auto sources = m_server->Assets(QLatin1String(vex::type::TestInputSource));
        for (long i = 1; i <= sources->Count(); ++i)
            all << sources->Item(i)->Key();
        // With nothing chosen the form writes the keys of all sources in the server's order. The
        // filters are again the single stored pair.
        EXPECT_EQ(allSources.Properties().TextList(kDistributeOverValues), all);
        EXPECT_EQ(allSources.ListProperty(kInputSourceFilter), filters);
    }

}

// A user without the change right on distribution reports reads an opened
// definition: every choice is locked, the texts are read-only, Run works.
TEST_F(DistReportTest, WithoutTheRightAnOpenedDefinitionIsOnlyRead)
{
    CReportRunProperties p;
    p.Set(kDistributeOver, I32(FieldOwner));
    p.SetList(kDistributeOverValues, TextList({"admin"}));
    p.Set(kStack, I32(StackNone));
    p.Set(kTitle, QStringLiteral("Owners"));
    // Stored before the change of user, because the user of the next line has no right to change
    // such a report.
    const QString key = StoreDefinition(QStringLiteral("Owners"), p);
    StartAsViewer(QStringLiteral("Viewer-pass-1"), QStringLiteral("TCDistReport"), 0);
    CDistReport* form = OpenStored(key);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->RightToChange());
    for (int id : {int(CDistReport::IDC_SAVE_AS), int(CDistReport::IDC_SAVE), int(CDistReport::IDC_QUERY),
                   int(CDistReport::IDC_COUNT_SPIN), int(CDistReport::IDC_DISTRIBUTE_VALUES),
                   int(CDistReport::IDC_STACK_VALUES), int(CDistReport::IDC_COUNT_ORDER),
                   int(CDistReport::IDC_SORT_ORDER), int(CDistReport::IDC_STACK), int(CDistReport::IDC_DISTRIBUTE_OVER),
                   int(CDistReport::IDC_NEW_QUERY), int(CDistReport::IDC_EDIT_QUERY), int(CDistReport::IDC_SHOW_ZERO),
                   int(CDistReport::IDC_SHOW_LIMIT), int(CDistReport::IDC_SHOW_LIST)})
        EXPECT_FALSE(Ctrl(form, id)->isEnabled()) << id;
    // These stay enabled but read-only, so their text can still be selected and copied.
    for (int id : {int(CDistReport::IDC_TITLE), int(CDistReport::IDC_X_AXIS), int(CDistReport::IDC_Y_AXIS),
                   int(CDistReport::IDC_COUNT)})
        EXPECT_TRUE(Ctrl<QLineEdit>(form, id)->isReadOnly()) << id;
    EXPECT_TRUE(Ctrl<QPlainTextEdit>(form, CDistReport::IDC_DESCRIPTION)->isReadOnly());
    EXPECT_TRUE(Ctrl(form, CDistReport::IDC_RUN)->isEnabled());
    // Real key events are sent to the title, and the old text must survive them.
    Type(form, CDistReport::IDC_TITLE, QStringLiteral("Mine"));
    EXPECT_EQ(Ctrl<QLineEdit>(form, CDistReport::IDC_TITLE)->text(), QStringLiteral("Owners"));
}

// A new definition saved with the Save button and opened again: every
// choice is there, read back property by property from the stored asset;
// with no owner picked the definition holds every user, and Run with no
// configuration picked counts over every configuration.
TEST_F(DistReportTest, SaveAndReopenKeepTheChoices)
{
    CDistReport* form = OpenNew();
    ASSERT_NE(form, nullptr);
    Choose(form, CDistReport::IDC_DISTRIBUTE_OVER, QStringLiteral("Owner"));
    Choose(form, CDistReport::IDC_STACK, QStringLiteral("Implemented vs Not Implemented"));
    Type(form, CDistReport::IDC_TITLE, QStringLiteral("Who owns what"));
    Type(form, CDistReport::IDC_DESCRIPTION, QStringLiteral("Owners of the shop's cases"));
    Choose(form, CDistReport::IDC_SORT_ORDER, QStringLiteral("Count Descending"));
    // This box is on by default, so the press turns it off and 0 is expected in the store. The
    // next press turns the limit on, which has to happen before the count can be typed.
    Press(form, CDistReport::IDC_SHOW_ZERO);
    Press(form, CDistReport::IDC_SHOW_LIMIT);
    Type(form, CDistReport::IDC_COUNT, QStringLiteral("3"));
    Choose(form, CDistReport::IDC_COUNT_ORDER, QStringLiteral("Smallest"));
    // Sets style 7, which must come back both from the store and in the reopened form.
    form->OnCmdMsg(CDistReport::ID_HBAR_CHART, CN_COMMAND, nullptr, nullptr);
    EXPECT_TRUE(form->IsModified());
    bool seen = false;
    // The answer to the save dialog is prepared before the Save button is pressed: it types the
    // name and confirms with OK.
    AnswerModal<QDialog>(
        [](QDialog* w) {
            auto* dlg = dynamic_cast<CSaveDlg*>(CWnd::FromWidget(w));
            ASSERT_NE(dlg, nullptr);
            auto* edit = qobject_cast<QLineEdit*>(dlg->GetDlgItemWidget(CSaveDlg::IDC_NAME));
            edit->setFocus();
            QTest::keyClicks(edit, QStringLiteral("Owners"));
            QTest::mouseClick(qobject_cast<QPushButton*>(dlg->GetDlgItemWidget(IDOK)), Qt::LeftButton);
        },
        &seen);
    Press(form, CDistReport::IDC_SAVE);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(form->IsModified());
    EXPECT_EQ(form->GetDocument()->GetTitle(), QStringLiteral("Test Case Distribution  - Owners"));
    // The form's own asset has a key once it is saved. The rest of the test finds the definition
    // by it.
    const QString key = form->ReportAsset()->Key();
    ASSERT_FALSE(key.isEmpty());

    // Reads the definition through a backend of its own, so the values come from the server and
    // not from the form.
    CVexReportBackend backend(m_server);
    int kind = 0;
    QString name;
    CReportRunProperties stored;
    backend.LoadReport(key, kind, name, stored);
    // Includes controls that were never touched: the X axis label taken from the field, the
    // default Y axis label and the space for no query. Sort code 4 is "Count Descending", count
    // order 1 is "Smallest".
    const struct {
        const char* property;
        QVariant value;
    } expected[] = {
        {kDistributeOver, I32(FieldOwner)},   {kStack, I32(StackImplementedVsNot)},
        {kTitle, QStringLiteral("Who owns what")}, {kXAxisLabel, QStringLiteral("Owner")},
        {kYAxisLabel, QStringLiteral("Number Of Test Cases")}, {kSortInfo, I32(4)},
        {kShowZeroCounts, I16(0)},            {kShowLimitCounts, I16(1)},
        {kShowCountNumber, I32(3)},           {kShowCountOrder, I32(1)},
        {kDescription, QStringLiteral("Owners of the shop's cases")}, {kStyle, I32(7)},
        {kTestCaseQuery, QStringLiteral(" ")},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.property);
        EXPECT_EQ(stored.Get(QLatin1String(e.property)), e.value);
        // Compared on its own because two number variants of different width can be equal: a
        // 16-bit 1 equals a 32-bit 1.
        EXPECT_EQ(stored.Get(QLatin1String(e.property)).typeId(), e.value.typeId());
    }
    EXPECT_EQ(stored.TextList(kDistributeOverValues), m_server->UserNames());
    // The chosen stack has no values to pick, so its list is stored empty and is not filled up as
    // the owners are.
    EXPECT_TRUE(stored.TextList(kStackValues).isEmpty());

    // The form is closed first, so that what the next one shows can only come from the stored
    // definition.
    form->GetDocument()->OnCloseDocument();
    QApplication::processEvents();
    form = OpenStored(key);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Ctrl<QComboBox>(form, CDistReport::IDC_DISTRIBUTE_OVER)->currentText(), QStringLiteral("Owner"));
    EXPECT_EQ(Ctrl<QComboBox>(form, CDistReport::IDC_STACK)->currentText(),
              QStringLiteral("Implemented vs Not Implemented"));
    EXPECT_EQ(Ctrl<QLineEdit>(form, CDistReport::IDC_TITLE)->text(), QStringLiteral("Who owns what"));
    EXPECT_EQ(Ctrl<QComboBox>(form, CDistReport::IDC_SORT_ORDER)->currentText(), QStringLiteral("Count Descending"));
    EXPECT_FALSE(Ctrl<QCheckBox>(form, CDistReport::IDC_SHOW_ZERO)->isChecked());
    EXPECT_EQ(Ctrl<QLineEdit>(form, CDistReport::IDC_COUNT)->text(), QStringLiteral("3"));
    EXPECT_EQ(Ctrl<QComboBox>(form, CDistReport::IDC_COUNT_ORDER)->currentText(), QStringLiteral("Smallest"));
    EXPECT_EQ(form->Style(), 7);
    EXPECT_EQ(form->ChosenListValues(QStringLiteral("Distribute Over")), m_server->UserNames());

    // Configuration with nothing picked: the run's definition holds every
    // configuration of the project.
    Choose(form, CDistReport::IDC_DISTRIBUTE_OVER, QStringLiteral("Configuration"));
    const auto charts = [this] { return Main()->findChildren<CReportTCAnalMDIChildWnd*>(); };
    const qsizetype before = charts().size();
    Press(form, CDistReport::IDC_RUN);
    ASSERT_TRUE(PumpUntil([&] { return charts().size() == before + 1; }));
    QStringList configurations;
    const auto all = m_server->Assets(QLatin1String(vex::type::Configuration));
    for (long i = 1; i <= all->Count(); ++i)
        configurations << all->Item(i)->Key();
    // Run writes into the form's own definition, so the filled-up list can be read there without
    // saving.
    EXPECT_EQ(form->ReportAsset()->Properties().TextList(kDistributeOverValues), configurations);
    // Two empty lists would also be equal, so the project must really have configurations.
    EXPECT_FALSE(configurations.isEmpty());
}

} // namespace
