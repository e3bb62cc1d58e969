// The results distribution and trend forms in the full client on the demo
// project, in their documents and frames: their defaults, what they write
// into a definition and read back, and Run into the chart window with the
// counts of the datastore's report run.
#include "harnessfixture.h"

#include "app/zandorapp.h"
#include "platform/vex/reportruncodes.h"
#include "platform/win/document.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/cmdui.h"
#include "platform/win/doctemplate.h"
#include "platform/vex/vextypes.h"
#include "platform/win/scriptedmessageboxes.h"
#include "tests/common/pumpuntil.h"
#include "tests/common/screenshot.h"
#include "tpreports/builds.h"
#include "tpreports/casecustomfields.h"
#include "tpreports/listvalues.h"
#include "tpreports/openreport.h"
#include "tpreports/savedlg.h"
#include "tpreports/dateselectiondlg.h"
#include "tpreports/reporttcanaldoc.h"
#include "tpreports/reportformtemplates.h"
#include "tpreports/reporttcanalmdichildwnd.h"
#include "tpreports/resultdistribution.h"
#include "tpreports/testplanreportasset.h"
#include "tpreports/testplanreportdef.h"
#include "tpreports/testplanreportservices.h"
#include "tpreports/testtrend.h"
#include "tpreports/treevalues.h"
#include "tpreports/vexreportbackend.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace ReportRunCodes;

namespace {

// Chooses an entry of a drop-down list with the keyboard, as a user does.
void ChooseByKeys(QComboBox* combo, const QString& text)
{
    // Fails early with the missing text itself; otherwise the walk below would run to its bound
    // and end in a vaguer mismatch. A failed ASSERT leaves just this helper, so the calling test
    // goes on.
    ASSERT_NE(combo->findText(text), -1) << text.toStdString();
    combo->setFocus();
    // Home puts the current entry at the top, so the walk down reaches the text wherever the list
    // stood before.
    QTest::keyClick(combo, Qt::Key_Home);
    // The bound stops the loop when the text does not come up, for example because the list is
    // disabled and ignores keys. The comparison after the loop then reports it.
    for (int i = 0; i < combo->count() + 1 && combo->currentText() != text; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentText(), text);
}

// Selects rows by mouse the way an extended-selection list expects: the first click is plain and
// so drops the old selection, the later ones hold Ctrl and add to it. An empty list of texts
// clicks nothing and leaves the selection alone.
void ClickRows(QListWidget* list, const QStringList& texts)
{
    bool first = true;
    for (const QString& t : texts) {
        // The whole text must match, blanks and case included. If several rows carry the same
        // text, the first one is clicked.
        const auto found = list->findItems(t, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << t.toStdString();
        // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to
        // the list itself. The row has to be in view, as nothing here scrolls to it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, first ? Qt::KeyboardModifiers{} : Qt::ControlModifier,
                          list->visualItemRect(found.first()).center());
        first = false;
    }
}

// Clicks the middle of a widget after making sure that it can react. Qt drops mouse events for a
// disabled widget, so without the check a test would fail later, at whatever the click should have
// caused.
void Click(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isEnabled());
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

QStringList Texts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QStringList Texts(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Walks the rows from top to bottom, so the result is in row order whatever order the rows were
// clicked in. QListWidget::selectedItems does not promise an order and could not be compared with
// a fixed list.
QStringList Selected(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            out << list->item(i)->text();
    return out;
}

// Strips the entries down to their plain values, so that a stored list can be compared with an
// expected QVariantList in one step.
QVariantList Values(const CVexVariantArray& a)
{
    QVariantList out;
    for (const auto& e : a.Entries())
        out << e.value;
    return out;
}

// The visible chart windows, oldest first.
std::vector<CReportTCAnalMDIChildWnd*> ChartWindows()
{
    // allWidgets also lists windows that are hidden or wait for their deletion, hence the check
    // for visibility: a chart that was just closed does not count.
    std::vector<CReportTCAnalMDIChildWnd*> out;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* chart = qobject_cast<CReportTCAnalMDIChildWnd*>(w); chart && chart->isVisible())
            out.push_back(chart);
    return out;
}

// Looks a chart up by its full title, which spares a test from relying on the order of the
// windows. Windows without a document are passed over, and null means that no visible chart has
// the title.
const CReportTCAnalDoc* ChartTitled(const QString& title)
{
    for (CReportTCAnalMDIChildWnd* chart : ChartWindows())
        if (chart->Document() && chart->Document()->Title() == title)
            return chart->Document();
    return nullptr;
}

// Gives the tests a backend on the same server as the client and helpers that open forms as a user
// would. A test opens a form with NewForm, works its controls, and then either saves into an asset
// of its own or runs the report and looks at the chart windows. The log picker is state shared by
// the whole process, so SetUp and TearDown must set and clear it as a pair.
class ResultTrendForms : public HarnessTest {
protected:
    void SetUp() override
    {
        HarnessTest::SetUp();
        // Without a running client there is no server to build the backend on, so the backend
        // stays null and the picker unset.
        if (!m_app)
            return;
        // The backend shares the client's server, so a definition stored through it can be opened
        // in a form by its key.
        m_backend = std::make_shared<CVexReportBackend>(m_server);
        // Results are read from every log of the project.
        CTestPlanReportDef::SetLogPicker([](QWidget*, ITestPlanReportBackend& backend) -> std::optional<QStringList> {
            // Answers at once with the key of every log, so a run does not stop for a choice of
            // logs.
            QStringList keys;
            for (const auto& log : backend.Logs())
                keys << log.key;
            return keys;
        });
    }
    // Undoes SetUp from the outside in: charts, then forms, then the picker and the backend, and
    // the client and server of the base class last. The backend was built on that server and so
    // must go before it.
    void TearDown() override
    {
        // ChartWindows hands out a list of its own, so closing a window does not disturb the walk.
        for (CReportTCAnalMDIChildWnd* chart : ChartWindows())
            chart->CloseFrame();
        // Lets the work that the closed charts left in the event queue finish before the forms go.
        QApplication::processEvents();
        CloseForms();
        // The picker is static and would otherwise stay set for the tests that run after this one
        // in the same process.
        CTestPlanReportDef::SetLogPicker({});
        m_backend.reset();
        HarnessTest::TearDown();
    }

    // A new form from Reports > New, or with a key the stored definition
    // as Reports > Open opens it once the user chose it.
    template <typename Form>
    Form* NewForm(const QString& key = QString())
    {
        // The form's type alone picks the kind, the menu entry and the members of the application
        // used below. A type other than CTestTrend is taken for the results distribution.
        constexpr bool trend = std::is_same_v<Form, CTestTrend>;
        const int kind = trend ? KindTrend : KindResultsDistribution;
        CDocTemplate* tmpl = ReportFormTemplate(kind);
        EXPECT_NE(tmpl, nullptr) << "the full client has the form's window";
        if (!tmpl)
            return nullptr;
        // Forms may be open already, so the new one is recognised by the number of documents
        // growing past this count.
        const size_t before = tmpl->GetDocuments().size();
        if (key.isEmpty()) {
            ChooseFromMenu({"&Reports", "&New", trend ? "Test Case &Trend..." : "Test Case &Results Distribution..."});
            // The outcome of the wait is not looked at here: if no document comes, the form stays
            // null and the check further down reports it.
            PumpUntil([&] { return tmpl->GetDocuments().size() > before; });
        } else {
            // References to the application's members let both kinds share the steps that follow.
            BYTE& flag = trend ? m_app->m_bOpenTrendReport : m_app->m_bOpenResDistReport;
            QString& slot = trend ? m_app->m_strTrendReportKey : m_app->m_strResDistReportKey;
            // OpenReportForm is told just the kind, so the flag, the key and the name have to be
            // in the application before the call. The flag goes back to 0 right after it, so that
            // the next form opened through the menu starts as a new one.
            flag = 1;
            slot = key;
            m_app->m_strOpenReportName = QStringLiteral("Stored");
            OpenReportForm(kind);
            flag = 0;
        }
        // The newest document is the last in the template's list, and among its views the one of
        // the wanted type is the form.
        Form* form = nullptr;
        // Counting again keeps an older form from being returned when nothing new was opened, and
        // back() from being called on an empty list.
        if (tmpl->GetDocuments().size() > before)
            for (CView* v : tmpl->GetDocuments().back()->GetViews())
                if (auto* f = dynamic_cast<Form*>(v))
                    form = f;
        EXPECT_NE(form, nullptr);
        if (form) {
            // The window is shown and made active first, because setFocus in the helpers takes
            // hold only in an active window.
            QApplication::processEvents();
            form->GetWidget()->window()->activateWindow();
        }
        return form;
    }
    // Closes the forms of both kinds, whichever a test opened. Tests also call it between two
    // cases, after which pointers to the closed forms must not be used.
    void CloseForms()
    {
        for (int kind : {KindTrend, KindResultsDistribution})
            if (CDocTemplate* t = ReportFormTemplate(kind))
                t->CloseAllDocuments(TRUE);
        QApplication::processEvents();
    }
    // Clicks the form's Save and answers the Save As dialog with name.
    void SaveThroughDialog(QWidget* saveButton, const QString& name)
    {
        // Raised once the dialog was answered, so that a Save which opens no dialog is told apart
        // from one that was answered.
        bool seen = false;
        // The answer has to be in place before the click: a modal dialog runs its own event loop,
        // and the click may not return until the dialog is closed.
        AnswerModal<QDialog>(
            [name](QDialog* w) {
                // CSaveDlg wraps the Qt dialog instead of deriving from it. The wrapper is
                // therefore looked up from the widget, and its controls are fetched by their ids.
                auto* dlg = dynamic_cast<CSaveDlg*>(CWnd::FromWidget(w));
                ASSERT_NE(dlg, nullptr) << "not the Save As dialog: " << w->windowTitle().toStdString();
                auto* edit = qobject_cast<QLineEdit*>(dlg->GetDlgItemWidget(CSaveDlg::IDC_NAME));
                edit->setFocus();
                QTest::keyClicks(edit, name);
                QTest::mouseClick(qobject_cast<QPushButton*>(dlg->GetDlgItemWidget(IDOK)), Qt::LeftButton);
            },
            &seen);
        Click(saveButton);
        // Waits up to 20 seconds, as the answer may come only once events are processed.
        EXPECT_TRUE(PumpUntil([&] { return seen; }, 20000)) << "no Save As dialog";
    }

    // Reports > Open of a kind, choosing the stored definition called name.
    template <typename Form>
    Form* OpenThroughMenu(const QString& name)
    {
        constexpr bool trend = std::is_same_v<Form, CTestTrend>;
        CDocTemplate* tmpl = ReportFormTemplate(trend ? KindTrend : KindResultsDistribution);
        if (!tmpl)
            return nullptr;
        bool seen = false;
        // Prepared before the menu is used, for the same reason as in SaveThroughDialog: the
        // dialog is modal and something must close it.
        AnswerModal<COpenReport>(
            [name](COpenReport* dlg) {
                QListWidget* list = dlg->ReportList();
                const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
                // A missing name must still close the dialog. Left open, it would keep the menu
                // command waiting and the test would hang instead of failing.
                if (found.isEmpty()) {
                    ADD_FAILURE() << "no report " << name.toStdString();
                    dlg->reject();
                    return;
                }
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
                QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
            },
            &seen);
        const size_t before = tmpl->GetDocuments().size();
        ChooseFromMenu({"&Reports", "&Open", trend ? "Test Case &Trend..." : "Test Case &Results Distribution..."});
        // Both conditions are needed: the dialog answered with a report, and exactly one document
        // more than before. After a rejected dialog the count stays the same and the wait ends in
        // null.
        if (!PumpUntil([&] { return seen && tmpl->GetDocuments().size() == before + 1; }, 20000))
            return nullptr;
        // The template's newest document is the opened one. Null also comes back if none of its
        // views is of the wanted type, so callers check the result before using it.
        for (CView* v : tmpl->GetDocuments().back()->GetViews())
            if (auto* f = dynamic_cast<Form*>(v))
                return f;
        return nullptr;
    }

    // Stores the properties of an asset under a name without going through a form. The key goes in
    // empty and is filled in by SaveReport; NewForm takes it to open the definition.
    QString StoreAs(int kind, const QString& name, const CTestPlanReportAsset& from)
    {
        QString key;
        m_backend->SaveReport(key, kind, name, from.Properties());
        return key;
    }

    // Shared, because the assets that the tests create take the same pointer. It is null outside
    // SetUp and TearDown and when the client did not start.
    std::shared_ptr<CVexReportBackend> m_backend;
};

// ---- results distribution

TEST_F(ResultTrendForms, ResultDistributionNewFormShowsItsDefaults)
{
    auto* form = NewForm<CResultDistribution>();
    // The blank at the end belongs to the default title and shows again in the titles made from
    // it.
    EXPECT_EQ(static_cast<QLineEdit*>(form->Control(CResultDistribution::IDC_TITLE))->text(),
              "Test Case Result Distribution ");
    EXPECT_EQ(static_cast<QLineEdit*>(form->Control(CResultDistribution::IDC_YLABEL))->text(), "Number Of Test Cases");
    EXPECT_EQ(form->CountEdit()->text(), "1");
    EXPECT_TRUE(static_cast<QCheckBox*>(form->Control(CResultDistribution::IDC_SHOW_ZERO))->isChecked());
    EXPECT_EQ(form->SortOrderList()->currentText(), "<None>");
    // No order is chosen while the limit is off; ticking the limit box brings up "Largest", as the
    // limit test shows.
    EXPECT_EQ(form->CountOrderList()->currentIndex(), -1);
    // Run and Values wait for a field to distribute over, the count for the limit box.
    EXPECT_FALSE(form->Control(CResultDistribution::IDC_RUN)->isEnabled());
    EXPECT_FALSE(form->Control(CResultDistribution::IDC_VALUES)->isEnabled());
    EXPECT_FALSE(form->Control(CResultDistribution::IDC_COUNT)->isEnabled());
    // The custom fields under the project's names for them.
    EXPECT_EQ(Texts(form->DistributeOverList()),
              (QStringList{"Created By", "Owner", "Iteration", "Configuration", "Implementation Types",
                           CaseCustomField(m_server, 1).displayName, CaseCustomField(m_server, 2).displayName,
                           CaseCustomField(m_server, 3).displayName, "Test Input", "Test Plan"}));
}

TEST_F(ResultTrendForms, ResultDistributionShowListFollowsTheField)
{
    // A field with the number of measures it offers, the first and last of them, and the style it
    // sets. Style 6 belongs to the two planning trees and style 1 to the other fields; the test of
    // the chart styles finds ID_TREE and ID_BAR checked in these states.
    struct Case {
        QString field;
        int measures;
        QString first, last;
        int style;
    };
    // Custom fields are listed under names the project can change, so the name comes from the
    // server and is not written out here.
    const Case cases[] = {
        {"Test Plan", 11, "Number Of Test Cases Implemented", "Number Of Test Cases Unevaluated", 6},
        {"Test Input", 15, "Number Of Test Cases Planned", "Number Of Test Cases Unevaluated", 6},
        {"Owner", 8, "Number Of Test Cases Implemented", "Number Of Test Cases Unevaluated", 1},
        {CaseCustomField(m_server, 2).displayName, 8, "Number Of Test Cases Implemented",
         "Number Of Test Cases Unevaluated", 1},
    };
    // One form runs through all the cases, so each change must also replace what the field before
    // it left. Going from "Test Input" to "Owner", for instance, the list shrinks from 15 measures
    // to 8 and the style goes back from 6 to 1.
    auto* form = NewForm<CResultDistribution>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        ChooseByKeys(form->DistributeOverList(), c.field);
        const QStringList shown = Texts(form->ShowList());
        EXPECT_EQ(shown.size(), c.measures);
        // value() gives an empty string for a position that is not there, so an empty list fails
        // the comparison instead of crashing the test.
        EXPECT_EQ(shown.value(0), c.first);
        EXPECT_EQ(shown.value(shown.size() - 1), c.last);
        EXPECT_EQ(static_cast<QLineEdit*>(form->Control(CResultDistribution::IDC_XLABEL))->text(), c.field);
        EXPECT_EQ(form->m_nStyle, c.style);
        EXPECT_TRUE(form->Control(CResultDistribution::IDC_RUN)->isEnabled());
        // Sorting and limits are for charts only.
        EXPECT_EQ(form->SortOrderList()->isEnabled(), c.style != 6);
    }
    EXPECT_TRUE(form->IsModified());
}

// The state of a chart-style command as the frame's toolbar asks for it.
std::pair<bool, bool> Command(CView* form, int id)
{
    // Sends the same update message that a toolbar sends in MFC: the form's handler writes the
    // state into the CCmdUI and runs no command. The pair returned is enabled first, checked
    // second.
    CCmdUI ui;
    ui.m_nID = UINT(id);
    form->OnCmdMsg(UINT(id), CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return {ui.m_bEnabled != FALSE, ui.m_nCheck != 0};
}

TEST_F(ResultTrendForms, ResultDistributionChartStylesFollowTheMeasures)
{
    auto* form = NewForm<CResultDistribution>();
    ChooseByKeys(form->DistributeOverList(), "Owner");
    using F = CResultDistribution;
    // The styles that draw a single set of values. They are on with no measure selected and go off
    // together as soon as two are.
    const int bars[] = {F::ID_BAR, F::ID_HBAR, F::ID_AREA, F::ID_LINE, F::ID_PIE};
    for (int id : bars)
        EXPECT_TRUE(Command(form, id).first) << id;
    EXPECT_TRUE(Command(form, F::ID_BAR).second);
    EXPECT_FALSE(Command(form, F::ID_STACK).first);
    EXPECT_FALSE(Command(form, F::ID_TREE).first);
    // Two measures cannot share a plain bar, so the form moves from style 1 to the stacked style 9
    // by itself, without a command.
    ClickRows(form->ShowList(), {"Number Of Test Cases Passed", "Number Of Test Cases Failed"});
    EXPECT_EQ(form->m_nStyle, 9);
    for (int id : bars)
        EXPECT_FALSE(Command(form, id).first) << id;
    EXPECT_EQ(Command(form, F::ID_STACK), std::make_pair(true, true));
    EXPECT_EQ(Command(form, F::ID_HSTACK), std::make_pair(true, false));
    // CN_COMMAND runs the command's handler as a click on its toolbar button would; there is no
    // state to fill in, hence the null pointers. The style goes from 9 to 10.
    form->OnCmdMsg(F::ID_HSTACK, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(form->m_nStyle, 10);
    EXPECT_EQ(Command(form, F::ID_HSTACK), std::make_pair(true, true));
    EXPECT_EQ(Command(form, F::ID_STACK), std::make_pair(true, false));
    // Over a planning tree only the tree button is on.
    ChooseByKeys(form->DistributeOverList(), "Test Plan");
    EXPECT_EQ(Command(form, F::ID_TREE), std::make_pair(true, true));
    EXPECT_FALSE(Command(form, F::ID_BAR).first);
    EXPECT_FALSE(Command(form, F::ID_STACK).first);
}

TEST_F(ResultTrendForms, TrendStackCommandsSetTheStyle)
{
    auto* form = NewForm<CTestTrend>();
    // The stack is checked from the start and both commands are enabled although no dimension has
    // been chosen yet, unlike the styles of the distribution form, which depend on field and
    // measures.
    EXPECT_EQ(Command(form, CTestTrend::ID_STACK_CHART), std::make_pair(true, true));
    form->OnCmdMsg(CTestTrend::ID_STACK_CHART2, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(Command(form, CTestTrend::ID_STACK_CHART2), std::make_pair(true, true));
    EXPECT_EQ(Command(form, CTestTrend::ID_STACK_CHART), std::make_pair(true, false));
    EXPECT_TRUE(form->IsModified());
}

TEST_F(ResultTrendForms, ResultDistributionLimitEditPutsBackANumberBetweenOneAndTen)
{
    auto* form = NewForm<CResultDistribution>();
    ChooseByKeys(form->DistributeOverList(), "Owner");
    // Ticking the box does two things at once: it enables the count and chooses the order
    // "Largest".
    Click(form->Control(CResultDistribution::IDC_SHOW_LIMIT));
    EXPECT_TRUE(form->CountEdit()->isEnabled());
    EXPECT_EQ(form->CountOrderList()->currentText(), "Largest");
    // Typed over the selected number; an empty edit counts as 0.
    struct Case {
        const char* name;
        bool clear;
        QString typed;
        QString after;
        bool message;
    };
    // The cases share one form and build on each other. Cleared, the edit counts as 0 and goes
    // back to 1. For "11" the first key gives 1, which is in range and passes quietly; the second
    // makes 11, which brings the message and 10. The 7 then replaces that 10 with no message.
    const Case cases[] = {{"cleared", true, "", "1", true},
                          {"above ten", false, "11", "10", true},
                          {"in range", false, "7", "7", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new script for each case keeps the messages of one case from counting for another.
        // AllShown at the end fails if the expected message did not come.
        CScriptedMessageBoxes boxes;
        if (c.message)
            boxes.Expect("Please enter a number between 1 and 10");
        form->CountEdit()->setFocus();
        // Typing replaces the selected number. Without the selection the keys would join the
        // digits left by the case before.
        form->CountEdit()->selectAll();
        // The text to type is empty in this case and keyClicks would do nothing, so Backspace
        // deletes the selection.
        if (c.clear)
            QTest::keyClick(form->CountEdit(), Qt::Key_Backspace);
        QTest::keyClicks(form->CountEdit(), c.typed);
        EXPECT_EQ(form->CountEdit()->text(), c.after);
        EXPECT_TRUE(boxes.AllShown());
    }
}

TEST_F(ResultTrendForms, ResultDistributionWritesItsChoicesAndReadsThemBack)
{
    auto* form = NewForm<CResultDistribution>();
    ChooseByKeys(form->DistributeOverList(), "Configuration");
    // Puts the values straight into the form's list through the reference, in place of choosing
    // them in a picker window.
    form->DistributeOverValues() = {"Windows", "Linux"};
    ClickRows(form->ShowList(), {"Number Of Test Cases Passed", "Number Of Test Cases Failed"});
    ChooseByKeys(form->SortOrderList(), "Count Descending");
    Click(form->Control(CResultDistribution::IDC_SHOW_LIMIT));
    // The edit holds 1, so a 3 typed next to it would make 13 or 31, both past the limit of 10.
    form->CountEdit()->selectAll();
    QTest::keyClicks(form->CountEdit(), "3");
    auto* title = static_cast<QLineEdit*>(form->Control(CResultDistribution::IDC_TITLE));
    title->selectAll();
    QTest::keyClicks(title, "Results by configuration");
    // This asset belongs to the test, not to the form. SaveReportDefinition only fills it; it
    // reaches the datastore with StoreAs further down.
    CTestPlanReportAsset asset(m_backend, KindResultsDistribution);
    form->SaveReportDefinition(asset);
    const CReportRunProperties& p = asset.Properties();
    EXPECT_EQ(p.Get(kDistributeOver), QVariant::fromValue<qint32>(FieldConfiguration));
    EXPECT_EQ(p.TextList(kDistributeOverValues), (QStringList{"Windows", "Linux"}));
    EXPECT_EQ(p.IntList(kShowValues), (std::vector<qint32>{ResPassed, ResFailed}));
    // Sort order and count order are stored as numbers: 4 for "Count Descending", and below it 0
    // for the "Largest" that came with the limit box.
    EXPECT_EQ(p.Get(kSortInfo), QVariant::fromValue<qint32>(4));
    EXPECT_EQ(p.Get(kShowLimitCounts), QVariant::fromValue<qint16>(1));
    EXPECT_EQ(p.Get(kShowCountNumber), QVariant::fromValue<qint32>(3));
    EXPECT_EQ(p.Get(kShowCountOrder), QVariant::fromValue<qint32>(0));
    EXPECT_EQ(p.Get(kStyle), QVariant::fromValue<qint32>(9));
    // Without a test case query a single blank is written, not an empty string.
    EXPECT_EQ(p.Get(kTestCaseQuery), QVariant(QStringLiteral(" ")));

    const QString key = StoreAs(KindResultsDistribution, "Results by configuration", asset);
    // The first form is still open, so the second must get its choices from the stored definition,
    // not from controls that happen to be set.
    auto* again = NewForm<CResultDistribution>(key);
    EXPECT_EQ(again->DistributeOverList()->currentText(), "Configuration");
    EXPECT_EQ(again->DistributeOverValues(), (QStringList{"Windows", "Linux"}));
    EXPECT_EQ(Selected(again->ShowList()), (QStringList{"Number Of Test Cases Passed", "Number Of Test Cases Failed"}));
    EXPECT_EQ(again->SortOrderList()->currentText(), "Count Descending");
    EXPECT_EQ(again->CountEdit()->text(), "3");
    EXPECT_TRUE(again->CountEdit()->isEnabled());
    EXPECT_EQ(static_cast<QLineEdit*>(again->Control(CResultDistribution::IDC_TITLE))->text(),
              "Results by configuration");
    // Filling the controls from a definition must not count as a change by the user.
    EXPECT_FALSE(again->IsModified());
}

TEST_F(ResultTrendForms, ResultDistributionLoadsStoredCodes)
{
    struct Case {
        const char* name;
        QVariant over;
        QVariantList show;
        QString field;
        QStringList selected;
    };
    // A field code is first of all a position in the list, counted from 0: 4 is "Implementation
    // Types", 8 "Test Input", 9 "Test Plan". Code 10 leads to "Implementation Types" as well, and
    // 11 to no selection. Measure 0 over a planning tree stands for a default set, which is four
    // rows for "Test Input" and one for "Test Plan".
    const Case cases[] = {
        {"code 4 selects position 4", QVariant::fromValue<qint32>(4), {}, "Implementation Types", {}},
        {"code 10 is Implementation Types", QVariant::fromValue<qint32>(10), {}, "Implementation Types", {}},
        {"a code past the list selects nothing", QVariant::fromValue<qint32>(11), {}, "", {}},
        {"no measure", QVariant::fromValue<qint32>(1), {QVariant::fromValue<qint32>(14)}, "Owner", {}},
        {"measure 0 over Test Input picks the default set",
         QVariant::fromValue<qint32>(8),
         {QVariant::fromValue<qint32>(0)},
         "Test Input",
         {"Number Of Test Cases Planned", "Number Of Test Cases Executed", "Percentage Of Test Cases Executed",
          "Number With Results"}},
        {"measure 0 over Test Plan", QVariant::fromValue<qint32>(9), {QVariant::fromValue<qint32>(0)}, "Test Plan",
         {"Number With Results"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestPlanReportAsset stored(m_backend, KindResultsDistribution);
        stored.SetProperty(kDistributeOver, c.over);
        // Cases without measures still store the list, but an empty one.
        CVexVariantArray show;
        for (const QVariant& v : c.show)
            show.Add(v);
        stored.SetListProperty(kShowValues, show);
        auto* form = NewForm<CResultDistribution>(StoreAs(KindResultsDistribution, c.name, stored));
        EXPECT_EQ(form->DistributeOverList()->currentText(), c.field);
        // Run depends on the field alone, so it is on even in the cases where no measure is
        // selected.
        EXPECT_EQ(form->Control(CResultDistribution::IDC_RUN)->isEnabled(), !c.field.isEmpty());
        EXPECT_EQ(Selected(form->ShowList()), c.selected);
        // Keeps one form open at a time, so that the next case starts with none from the case
        // before.
        CloseForms();
    }
}

TEST_F(ResultTrendForms, ResultDistributionSavedWithoutMeasureOrTreeValuesTakesEverySource)
{
    auto* form = NewForm<CResultDistribution>();
    ChooseByKeys(form->DistributeOverList(), "Test Plan");
    CTestPlanReportAsset asset(m_backend, KindResultsDistribution);
    form->SaveReportDefinition(asset);
    // With no row selected the list is not left empty: it holds the one code for no measure.
    EXPECT_EQ(asset.Properties().IntList(kShowValues), std::vector<qint32>{ResNoMeasure});
    EXPECT_EQ(asset.Properties().Get(kDistributeOver), QVariant::fromValue<qint32>(FieldTestPlan));
    // Nothing was picked, so the keys of all the project's test plans are written out.
    EXPECT_EQ(asset.Properties().TextList(kDistributeOverValues), m_backend->AssetKeys(vex::type::TestPlan));
}

// A custom field is stored by its code, and the picker works on the
// field's own name; an untouched picker of an ordinary field collects every
// value (for Owner every user of the project).
TEST_F(ResultTrendForms, ResultDistributionSavesFieldCodesAndEveryValueOfAnUntouchedField)
{
    auto* form = NewForm<CResultDistribution>();
    ChooseByKeys(form->DistributeOverList(), CaseCustomField(m_server, 2).displayName);
    CTestPlanReportAsset custom(m_backend, KindResultsDistribution);
    form->SaveReportDefinition(custom);
    EXPECT_EQ(custom.Properties().Get(kDistributeOver), QVariant::fromValue<qint32>(FieldCustom2));
    EXPECT_EQ(form->ListPicker().m_strFieldName, "Custom2");

    ChooseByKeys(form->DistributeOverList(), "Owner");
    CTestPlanReportAsset owners(m_backend, KindResultsDistribution);
    // The same form goes on with another field, so the values saved for the custom field must not
    // turn up here.
    form->SaveReportDefinition(owners);
    QStringList saved = owners.Properties().TextList(kDistributeOverValues);
    QStringList users = vex::VexAdmin(m_project).Users();
    // The order of the users is not what is tested, so both lists are sorted before they are
    // compared.
    saved.sort();
    users.sort();
    // Two empty lists would be equal and prove nothing.
    EXPECT_FALSE(users.isEmpty());
    EXPECT_EQ(saved, users);
}

TEST_F(ResultTrendForms, ResultDistributionRunRefusesWhatCannotRun)
{
    auto* form = NewForm<CResultDistribution>();
    {
        // The block ends this script before the next begins, so each message is matched with its
        // own attempt to run.
        CScriptedMessageBoxes boxes;
        boxes.Expect("Please select a value for Distribute Over");
        // Called directly because the button is disabled as long as no field is chosen, and Click
        // would refuse it.
        form->OnRun();
        EXPECT_EQ(boxes.Shown().at(0).Icon(), MB_ICONINFORMATION);
    }
    ChooseByKeys(form->DistributeOverList(), "Test Input");
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect("At least one Show value should be selected to generate the report\nPlease select a Show value");
        Click(form->Control(CResultDistribution::IDC_RUN));
    }
    // Neither refusal may leave a chart window behind.
    EXPECT_TRUE(ChartWindows().empty());
}

TEST_F(ResultTrendForms, ResultDistributionRunShowsTheCountsOfTheReportRun)
{
    auto* form = NewForm<CResultDistribution>();
    ChooseByKeys(form->DistributeOverList(), CaseCustomField(m_server, 1).displayName);
    // Collects the distinct priorities that the test cases really have, in the order they are
    // first met. Cases without a priority are left out, as an empty text is not a category to
    // choose.
    QStringList priorities;
    const auto cases = m_server->AllAssets(vex::type::Case);
    // Count and Item number from 1, so the loop includes Count.
    for (long i = 1; i <= cases->Count(); ++i) {
        const QString priority = cases->Item(i)->Property(QStringLiteral("Custom1")).toString();
        if (!priority.isEmpty() && !priorities.contains(priority))
            priorities << priority;
    }
    ASSERT_FALSE(priorities.isEmpty());
    form->DistributeOverValues() = priorities;
    ClickRows(form->ShowList(), {"Number Of Test Cases Passed", "Number Of Test Cases Failed"});
    Click(form->Control(CResultDistribution::IDC_RUN));
    ASSERT_TRUE(PumpUntil([] { return ChartWindows().size() == 1; }, 20000)) << "no chart window";
    // The second run of the same form shows that the number in the title goes up and that the
    // first chart stays open.
    Click(form->Control(CResultDistribution::IDC_RUN));
    ASSERT_TRUE(PumpUntil([] { return ChartWindows().size() == 2; }, 20000)) << "no second chart window";
    // Numbered by the form's run count.
    const CReportTCAnalDoc* second = ChartTitled("Test Case Result Distribution - Untitled2");
    // The chart's title is the form's title followed by "- Untitled" and the number of the run.
    // The default title already ends in a blank, which gives the single blank before the dash.
    ASSERT_NE(second, nullptr);
    const CReportChartData& d = second->m_data;
    // The category's total first, then one set per measure.
    EXPECT_EQ(d.setLabels.mid(1), (QStringList{"Number Of Test Cases Passed", "Number Of Test Cases Failed"}));

    // The same definition counted by the datastore's report run.
    QStringList logs;
    // The same logs that the fixture's picker hands to the form; with others the two counts could
    // not be compared.
    for (const auto& log : m_backend->Logs())
        logs << log.key;
    const VexReportResult result =
        m_backend->RunReport(KindResultsDistribution, form->ReportAsset()->Properties(), logs, {});
    // Every category stacks its measures' counts of the run on the rest of
    // its test cases.
    ASSERT_EQ(result.series.size(), 1u);
    // Sums up the counts of all categories, to show at the end that there was something to
    // compare.
    double measured = 0;
    for (const VexReportNode& node : result.series[0]) {
        SCOPED_TRACE(node.name.toStdString());
        // Categories are matched by name, so their order in the chart may differ from the order in
        // the run. indexOf gives -1 for a missing name, which the check below catches before it is
        // used as an index.
        const int at = int(d.pointLabels.indexOf(node.name));
        ASSERT_GE(at, 0);
        // One set for the rest of the category and one per measure; this also keeps the index j +
        // 1 below within range.
        ASSERT_EQ(node.children.size() + 1, d.data.size());
        // Set 0 holds what the measures leave over. With 10 test cases, 4 passed and 2 failed, the
        // sets are 4, 4 and 2, and the stack comes to 10, the node's own value.
        double stacked = d.data[0][size_t(at)];
        for (size_t j = 0; j < node.children.size(); ++j) {
            EXPECT_EQ(d.data[j + 1][size_t(at)], node.children[j].value);
            measured += node.children[j].value;
            stacked += d.data[j + 1][size_t(at)];
        }
        EXPECT_EQ(stacked, node.value);
    }
    // If all counts were zero, every comparison above would pass without showing anything.
    EXPECT_GT(measured, 0) << "the demo has results for its priorities";
    EXPECT_TRUE(form->ReportAsset()->Key().isEmpty()) << "a run stores nothing";
}

// ---- trend

TEST_F(ResultTrendForms, TrendNewFormDefaultsAndThePercentBaseSwitchesTheYAxis)
{
    auto* form = NewForm<CTestTrend>();
    // Kept in a variable because the label is read again after each change of the percent base.
    auto* y = static_cast<QLineEdit*>(form->Control(CTestTrend::IDC_YLABEL));
    EXPECT_EQ(static_cast<QLineEdit*>(form->Control(CTestTrend::IDC_TITLE))->text(), "Test Case Results Trend  ");
    EXPECT_EQ(y->text(), "Number Of Test Cases");
    EXPECT_FALSE(form->Control(CTestTrend::IDC_RUN)->isEnabled());
    EXPECT_FALSE(form->Control(CTestTrend::IDC_PERIOD)->isEnabled());
    // What can be shown on depends on the first choice, so the list stays empty until Trend Over
    // is set.
    EXPECT_EQ(form->TrendOnList()->count(), 0);
    EXPECT_EQ(form->m_nStyle, 9);

    // Choosing the dimension enables Run and Period together and names the x axis.
    ChooseByKeys(form->TrendOverList(), "Date");
    EXPECT_TRUE(form->Control(CTestTrend::IDC_RUN)->isEnabled());
    EXPECT_TRUE(form->Control(CTestTrend::IDC_PERIOD)->isEnabled());
    EXPECT_EQ(static_cast<QLineEdit*>(form->Control(CTestTrend::IDC_XLABEL))->text(), "Date");
    ChooseByKeys(form->TrendOnList(), "Test Case");
    EXPECT_EQ(Texts(form->ShowList()), (QStringList{"Planned", "Implemented"}));
    EXPECT_EQ(Texts(form->PercentOfList()),
              (QStringList{"<None>", "Total Test Cases Planned", "Total Test Cases Planned On That Date"}));
    // A percent base changes the unit of the y axis, so its label changes with it and goes back
    // with "<None>".
    ChooseByKeys(form->PercentOfList(), "Total Test Cases Planned");
    EXPECT_EQ(y->text(), "% Of Test Cases");
    ChooseByKeys(form->PercentOfList(), "<None>");
    EXPECT_EQ(y->text(), "Number Of Test Cases");
}

TEST_F(ResultTrendForms, TrendShowAndPercentListsOfEveryPair)
{
    struct Case {
        int over, on;
        int measures;
        QString first;
        QStringList percent;
    };
    // The pair of date and test case is covered with the form in the test before. The lists come
    // from static functions, so no form is needed here.
    const Case cases[] = {
        {TrendBuild, TrendOnTestInput, 4, "Satisfied", {"<None>", "Total Test Inputs"}},
        {TrendBuild, TrendOnTestCase, 7, "Executed", {"<None>", "Total Test Cases Planned"}},
        {TrendIteration, TrendOnTestInput, 6, "Test Cases Planned", {"<None>", "Total Test Inputs"}},
        {TrendIteration, TrendOnTestCase, 9, "Test Cases Planned",
         {"<None>", "Total Test Cases Planned", "Total Test Cases In The Iteration"}},
        {TrendDate, TrendOnTestInput, 2, "Test Cases Planned", {"<None>", "Total Test Inputs"}},
    };
    for (const Case& c : cases) {
        // Puts both codes into one number for the failure message, Trend Over in the tens and
        // Trend On in the units.
        SCOPED_TRACE(c.over * 10 + c.on);
        EXPECT_EQ(CTestTrend::ShowTexts(c.over, c.on).size(), c.measures);
        EXPECT_EQ(CTestTrend::ShowTexts(c.over, c.on).value(0), c.first);
        EXPECT_EQ(CTestTrend::PercentOfTexts(c.over, c.on), c.percent);
    }
    // The leading blank is part of the row's text. Choosing this row by its text needs it as well,
    // since ClickRows matches exactly.
    EXPECT_EQ(CTestTrend::ShowTexts(TrendBuild, TrendOnTestCase).at(3), " Warnings");
}

TEST_F(ResultTrendForms, TrendSavedWithoutDimensionWritesTheEmptySeries)
{
    auto* form = NewForm<CTestTrend>();
    CTestPlanReportAsset asset(m_backend, KindTrend);
    form->SaveTrendReportDefinition(asset);
    const CReportRunProperties& p = asset.Properties();
    // With no dimension chosen a single blank takes the place of the number. The list of values is
    // still written, but empty, so HasList and IsEmpty are both true.
    EXPECT_EQ(p.Get(kTrendOver), QVariant(QStringLiteral(" ")));
    EXPECT_TRUE(p.HasList(kTrendOverValues));
    EXPECT_TRUE(p.GetList(kTrendOverValues).IsEmpty());
    EXPECT_EQ(p.Get(kTrendOverDateStart).toDateTime(), CReportRunProperties::DateZero());
    EXPECT_EQ(p.Get(kTrendOverInterval), QVariant::fromValue<qint32>(-1));
    EXPECT_EQ(p.Get(kTrendOverCount), QVariant::fromValue<qint32>(0));
    // Trend On is left out altogether, while the interval and the percent base are written as -1
    // for no choice.
    EXPECT_FALSE(p.HasValue(kTrendOn));
    EXPECT_EQ(p.Get(kShowAsPercentOn), QVariant::fromValue<qint32>(-1));
    EXPECT_EQ(p.Get(kShowCumulative), QVariant::fromValue<qint16>(0));
}

TEST_F(ResultTrendForms, TrendSavedWithNoMeasureSelectsEveryRow)
{
    auto* form = NewForm<CTestTrend>();
    ChooseByKeys(form->TrendOverList(), "Iteration");
    ChooseByKeys(form->TrendOnList(), "Test Input");
    // Makes sure that the selection found after saving comes from the save and was not there
    // before.
    ASSERT_TRUE(form->ShowList()->selectedItems().isEmpty());
    CTestPlanReportAsset asset(m_backend, KindTrend);
    form->SaveTrendReportDefinition(asset);
    // Measures are stored as row positions counted from 0, so six rows give 0 to 5.
    EXPECT_EQ(asset.Properties().IntList(kShowValues), (std::vector<qint32>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Selected(form->ShowList()).size(), 6) << "the rows are selected where the user sees them";
    // No iteration chosen: every iteration of the project.
    EXPECT_EQ(asset.Properties().TextList(kTrendOverValues), m_backend->AssetKeys(vex::type::Iteration));
    EXPECT_EQ(asset.Properties().Get(kTrendOn), QVariant::fromValue<qint32>(TrendOnTestInput));
}

// The dates of a date trend are those of the report run's one date rule.
TEST_F(ResultTrendForms, TrendDateSeriesFollowsThePeriod)
{
    // A period as the dialog holds it, and the dates that a save must derive from it.
    struct Case {
        const char* name;
        QDateTime start;
        int interval, count;
        std::vector<QDateTime> dates;
    };
    const auto at = [](int y, int m, int d, int h = 0, int min = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, min));
    };
    // Interval 0 is the start alone, 1 a week, 2 a month, 3 a quarter and 4 a year. February
    // counts 28 days even in the leap year 2008, and the shortened day stays: 31 January leads to
    // 28 February and then to 28 March, not back to the 31st. Weekly steps keep the time of day,
    // while monthly ones drop it after the first date.
    const Case cases[] = {
        {"monthly from 31 January carries the clamped day", at(2008, 1, 31), 2, 4,
         {at(2008, 1, 31), at(2008, 2, 28), at(2008, 3, 28), at(2008, 4, 28)}},
        {"yearly from 29 February", at(2008, 2, 29), 4, 3, {at(2008, 2, 29), at(2009, 2, 28), at(2010, 2, 28)}},
        {"quarterly from 30 November", at(2007, 11, 30), 3, 2, {at(2007, 11, 30), at(2008, 2, 28)}},
        {"weekly keeps the time of day", at(2008, 1, 31, 10, 30), 1, 3,
         {at(2008, 1, 31, 10, 30), at(2008, 2, 7, 10, 30), at(2008, 2, 14, 10, 30)}},
        {"monthly drops the time after the first", at(2008, 1, 31, 10, 30), 2, 2,
         {at(2008, 1, 31, 10, 30), at(2008, 2, 28)}},
        {"one interval is the start alone", at(2008, 5, 1), 0, 1, {at(2008, 5, 1)}},
    };
    auto* form = NewForm<CTestTrend>();
    ChooseByKeys(form->TrendOverList(), "Date");
    ChooseByKeys(form->TrendOnList(), "Test Case");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dialog's members are set without showing it, as the save reads the period from them.
        form->PeriodDialog().m_startDate = c.start;
        form->PeriodDialog().m_nInterval = c.interval;
        form->PeriodDialog().m_nCount = c.count;
        // A new asset for each case, so that no dates of the case before can remain in it.
        CTestPlanReportAsset asset(m_backend, KindTrend);
        form->SaveTrendReportDefinition(asset);
        // The stored values are full date-times, so the comparison covers the time of day as well.
        QVariantList want;
        for (const QDateTime& d : c.dates)
            want << d;
        EXPECT_EQ(Values(asset.ListProperty(kTrendOverValues)), want);
        EXPECT_EQ(asset.Properties().Get(kTrendOverInterval), QVariant::fromValue<qint32>(c.interval));
        EXPECT_EQ(asset.Properties().Get(kTrendOverCount), QVariant::fromValue<qint32>(c.count));
    }
}

TEST_F(ResultTrendForms, TrendWritesItsChoicesAndReadsThemBack)
{
    auto* form = NewForm<CTestTrend>();
    ChooseByKeys(form->TrendOverList(), "Build");
    ChooseByKeys(form->TrendOnList(), "Test Case");
    const auto builds = m_server->Assets(vex::type::Build);
    ASSERT_GE(builds->Count(), 2);
    // The second build comes before the first on purpose: the definition must keep the order of
    // the choice and not that of the server.
    const QStringList chosen{builds->Item(2)->Key(), builds->Item(1)->Key()};
    form->BuildsPicker().m_arrChosenKeys = chosen;
    ClickRows(form->ShowList(), {"Passed", "Failed"});
    ChooseByKeys(form->PercentOfList(), "Total Test Cases Planned");
    Click(form->Control(CTestTrend::IDC_CUMULATIVE));
    // Chooses the second stacked style, which is stored below as 10; a new trend starts with 9.
    form->OnStackChart2();
    CTestPlanReportAsset asset(m_backend, KindTrend);
    form->SaveTrendReportDefinition(asset);
    const CReportRunProperties& p = asset.Properties();
    EXPECT_EQ(p.Get(kTrendOver), QVariant::fromValue<qint32>(TrendBuild));
    EXPECT_EQ(p.TextList(kTrendOverValues), chosen);
    EXPECT_EQ(p.Get(kTrendOn), QVariant::fromValue<qint32>(TrendOnTestCase));
    // Row positions again: "Executed" is row 0 of this list, so "Passed" and "Failed" are 1 and 2.
    // The percent base works the same way, with "<None>" at 0 and the planned total at 1.
    EXPECT_EQ(p.IntList(kShowValues), (std::vector<qint32>{1, 2}));
    EXPECT_EQ(p.Get(kShowAsPercentOn), QVariant::fromValue<qint32>(1));
    EXPECT_EQ(p.Get(kShowCumulative), QVariant::fromValue<qint16>(1));
    EXPECT_EQ(p.Get(kStyle), QVariant::fromValue<qint32>(10));

    // Opened in a second form next to the first, so what it shows can come only from the stored
    // definition.
    auto* again = NewForm<CTestTrend>(StoreAs(KindTrend, "Build trend", asset));
    EXPECT_EQ(again->TrendOverList()->currentText(), "Build");
    EXPECT_EQ(again->TrendOnList()->currentText(), "Test Case");
    EXPECT_EQ(again->BuildsPicker().m_arrChosenKeys, chosen);
    EXPECT_EQ(Selected(again->ShowList()), (QStringList{"Passed", "Failed"}));
    EXPECT_EQ(again->PercentOfList()->currentText(), "Total Test Cases Planned");
    EXPECT_TRUE(static_cast<QCheckBox*>(again->Control(CTestTrend::IDC_CUMULATIVE))->isChecked());
    EXPECT_TRUE(again->IsStyleChecked(CTestTrend::ID_STACK_CHART2));
    EXPECT_TRUE(again->Control(CTestTrend::IDC_PERIOD)->isEnabled());
    EXPECT_FALSE(again->IsModified());
}

TEST_F(ResultTrendForms, TrendDatePresetsReachThePeriodDialog)
{
    // Start, interval and count are stored but no list of dates, so the dialog must be filled from
    // these three alone.
    CTestPlanReportAsset stored(m_backend, KindTrend);
    stored.SetProperty(kTrendOver, QVariant::fromValue<qint32>(TrendDate));
    stored.SetProperty(kTrendOverDateStart, QDateTime(QDate(2025, 3, 1), QTime(0, 0)));
    stored.SetProperty(kTrendOverInterval, QVariant::fromValue<qint32>(2));
    stored.SetProperty(kTrendOverCount, QVariant::fromValue<qint32>(3));
    stored.SetProperty(kTrendOn, QVariant::fromValue<qint32>(TrendOnTestInput));
    auto* form = NewForm<CTestTrend>(StoreAs(KindTrend, "Monthly", stored));
    bool seen = false;
    // The check is queued before the click, because the click does not return while the dialog is
    // open. The timer fires inside the dialog's own event loop and ends it with OK. The local
    // variables it refers to are still alive then.
    QTimer::singleShot(0, [&] {
        auto* dlg = &form->PeriodDialog();
        EXPECT_TRUE(PumpUntil([&] { return dlg->isVisible(); }));
        // Interval 2 is shown as "Month(s)".
        EXPECT_EQ(dlg->IntervalList()->currentText(), "Month(s)");
        EXPECT_EQ(dlg->CountEdit()->text(), "3");
        EXPECT_EQ(dlg->StartDate()->date(), QDate(2025, 3, 1));
        seen = true;
        QTest::mouseClick(dlg->Button(CDateSelectionDlg::IDC_OK), Qt::LeftButton);
    });
    Click(form->Control(CTestTrend::IDC_PERIOD));
    EXPECT_TRUE(seen);
    // Nothing was changed in the dialog; OK alone is enough to mark the form.
    EXPECT_TRUE(form->IsModified()) << "OK in the Period dialog marks the form";
}

TEST_F(ResultTrendForms, TrendRunChecksInOrderAndAGoneBuildIsDropped)
{
    auto* form = NewForm<CTestTrend>();
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect("Please specify a Trend Over selection");
        // Called directly, since Run is disabled until Trend Over is chosen. From then on it is
        // enabled, and the checks for Trend On and for the measures are made when it is clicked.
        form->RunTrendReport();
    }
    ChooseByKeys(form->TrendOverList(), "Build");
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect("Please specify a Trend On selection");
        Click(form->Control(CTestTrend::IDC_RUN));
    }
    ChooseByKeys(form->TrendOnList(), "Test Case");
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect("Please specify which items to Show in the report");
        Click(form->Control(CTestTrend::IDC_RUN));
        EXPECT_EQ(boxes.Shown().at(0).Icon(), MB_ICONINFORMATION);
    }
    ClickRows(form->ShowList(), {"Passed"});
    // A build deleted since it was chosen leaves no values: nothing to run.
    auto gone = m_server->CreateAsset(vex::type::Build, QStringLiteral("Short-lived"));
    // The key is valid when it is chosen, and the build is deleted only afterwards, so the form
    // finds out during the run.
    form->BuildsPicker().m_arrChosenKeys = {gone->Key()};
    m_server->DeleteAsset(gone->Key());
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect("No data generated");
        Click(form->Control(CTestTrend::IDC_RUN));
    }
    // The run takes the missing build out of the picker, which leaves it with no choice at all.
    EXPECT_TRUE(form->BuildsPicker().m_arrChosenKeys.isEmpty());
    // Runs that were refused do not count, so the number in the title of the first real chart is
    // not used up.
    EXPECT_EQ(form->m_nRunCount, 0);
    EXPECT_TRUE(ChartWindows().empty());
}

TEST_F(ResultTrendForms, TrendRunDrawsAPointPerChosenBuild)
{
    auto* form = NewForm<CTestTrend>();
    ChooseByKeys(form->TrendOverList(), "Build");
    ChooseByKeys(form->TrendOnList(), "Test Case");
    ClickRows(form->ShowList(), {"Passed", "Failed"});
    // No build was picked, and the run then takes all the builds of the project.
    Click(form->Control(CTestTrend::IDC_RUN));
    ASSERT_TRUE(PumpUntil([] { return ChartWindows().size() == 1; }, 20000)) << "no chart window";
    const CReportChartData& d = ChartWindows().front()->Document()->m_data;
    // The points carry the names of the builds, not their keys, in the order in which the server
    // lists them.
    QStringList builds;
    const auto all = m_server->Assets(vex::type::Build);
    for (long i = 1; i <= all->Count(); ++i)
        builds << all->Item(i)->Name();
    EXPECT_EQ(d.pointLabels, builds);
    EXPECT_EQ(d.setLabels, (QStringList{"Passed", "Failed"}));
    // The default title ends in two blanks, and both are still there before the dash.
    EXPECT_EQ(d.title, "Test Case Results Trend  - Untitled1");
    // The distribution form differs here: after a run it does have an asset, but one with an empty
    // key.
    EXPECT_EQ(form->ReportAsset(), nullptr) << "a run leaves the form without a stored definition";
}

// ---- what the forms show

// Each form shows its controls with their texts: nothing is clipped away or
// covered when the form has the size its frame gives it.
TEST_F(ResultTrendForms, FormsShowTheirControlsAndTexts)
{
    auto* dist = NewForm<CResultDistribution>();
    ChooseByKeys(dist->DistributeOverList(), "Owner");
    ClickRows(dist->ShowList(), {"Number Of Test Cases Passed"});
    // Lets pending layout and paint work finish, so that the picture shows the form in its final
    // state.
    QApplication::processEvents();
    QImage shot = dist->GetWidget()->grab().toImage();
    // The picture is kept only if the variable names a folder; the checks work on the image in
    // memory.
    if (const QString keep = qEnvironmentVariable("CW_FORM_SHOTS"); !keep.isEmpty())
        shot.save(keep + "/resultdistribution.png");
    for (int id : {CResultDistribution::IDC_DISTRIBUTE_OVER, CResultDistribution::IDC_SHOW,
                   CResultDistribution::IDC_TITLE, CResultDistribution::IDC_YLABEL, CResultDistribution::IDC_SORT_ORDER,
                   CResultDistribution::IDC_SHOW_ZERO, CResultDistribution::IDC_SHOW_LIMIT,
                   CResultDistribution::IDC_RUN, CResultDistribution::IDC_VALUES})
        EXPECT_TRUE(ShotShowsChild(shot, dist->GetWidget(), dist->Control(id))) << id;
    // The trend form is then looked at with no distribution form open. The pointer dist is not
    // valid from here on.
    CloseForms();

    auto* trend = NewForm<CTestTrend>();
    ChooseByKeys(trend->TrendOverList(), "Iteration");
    ChooseByKeys(trend->TrendOnList(), "Test Case");
    ClickRows(trend->ShowList(), {"Passed"});
    QApplication::processEvents();
    shot = trend->GetWidget()->grab().toImage();
    if (const QString keep = qEnvironmentVariable("CW_FORM_SHOTS"); !keep.isEmpty())
        shot.save(keep + "/testtrend.png");
    for (int id : {CTestTrend::IDC_TREND_OVER, CTestTrend::IDC_PERIOD, CTestTrend::IDC_TREND_ON, CTestTrend::IDC_SHOW,
                   CTestTrend::IDC_PERCENT_OF, CTestTrend::IDC_CUMULATIVE, CTestTrend::IDC_TITLE,
                   CTestTrend::IDC_XLABEL, CTestTrend::IDC_RUN, CTestTrend::IDC_SAVE})
        EXPECT_TRUE(ShotShowsChild(shot, trend->GetWidget(), trend->Control(id))) << id;
    // The last measure of the longest list is in view or reachable.
    EXPECT_EQ(trend->ShowList()->count(), 9);
}

// ---- saving and opening through the windows

// The same on each datastore: the definitions are stored, locked and read
// back through the project's own backend.
class ResultTrendFormsStored : public ResultTrendForms, public ::testing::WithParamInterface<vextest::Kind> {
protected:
    void SetUp() override
    {
        // Skipping returns before the base class has started anything, so m_app stays null.
        if (GetParam() == vextest::Kind::Postgres && vextest::pgBase().isEmpty())
            GTEST_SKIP() << "CASEWRIGHT_PG_TEST is not set";
        ResultTrendForms::SetUp();
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp skipped the test, and in that case there is no
        // client to take down.
        if (m_app)
            ResultTrendForms::TearDown();
    }
    // Gives the harness a new project on the datastore of the test's parameter in place of its
    // usual one, and sets the password of admin to the harness's own.
    QString CreateProject() override
    {
        m_store = std::make_unique<vextest::TestProject>(GetParam());
        vex::VexAdmin(m_store->path).SetPassword(QStringLiteral("admin"), kPassword);
        return m_store->path;
    }
    // Holds the project for as long as the test object lives. Members are destroyed after
    // TearDown, so the client has gone before its project does.
    std::unique_ptr<vextest::TestProject> m_store;
};


TEST_P(ResultTrendFormsStored, ResultDistributionSavedUnderANameReopensWithItsChoices)
{
    auto* form = NewForm<CResultDistribution>();
    // The other steps use the pointer, so the test ends here if no form came.
    ASSERT_NE(form, nullptr);
    ChooseByKeys(form->DistributeOverList(), "Iteration");
    ClickRows(form->ShowList(), {"Number Of Test Cases Passed"});
    ChooseByKeys(form->SortOrderList(), "Alpha Descending");
    EXPECT_TRUE(form->IsModified());
    SaveThroughDialog(form->Control(CResultDistribution::IDC_SAVE), "Iteration passes");
    // A successful save takes back the mark that the choices above set.
    EXPECT_FALSE(form->IsModified());
    // The document's title joins the form's title and the report's name with " - ". The default
    // title ends in a blank of its own, which makes two before the dash.
    EXPECT_EQ(form->GetDocument()->GetTitle(), "Test Case Result Distribution  - Iteration passes");
    Click(form->Control(CResultDistribution::IDC_CLOSE));
    // Closing may finish only after more events, so the test waits until the template has no
    // document left. The form opened next is then the only one.
    ASSERT_TRUE(PumpUntil([] { return ReportFormTemplate(KindResultsDistribution)->GetDocuments().empty(); }))
        << "Close leaves a saved form open";

    // Goes through the menu and its dialog, so the name under which the report was saved is tested
    // too, which NewForm with a key would pass by.
    auto* again = OpenThroughMenu<CResultDistribution>("Iteration passes");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->DistributeOverList()->currentText(), "Iteration");
    EXPECT_EQ(Selected(again->ShowList()), QStringList{"Number Of Test Cases Passed"});
    EXPECT_EQ(again->SortOrderList()->currentText(), "Alpha Descending");
    // Every iteration of the project, as no value was picked.
    EXPECT_EQ(again->DistributeOverValues(), m_backend->AssetKeys(vex::type::Iteration));
    EXPECT_TRUE(again->Control(CResultDistribution::IDC_SAVE_AS)->isEnabled());
    EXPECT_FALSE(again->IsModified());
}

TEST_P(ResultTrendFormsStored, TrendSavedUnderANameReopensWithItsPeriod)
{
    auto* form = NewForm<CTestTrend>();
    ASSERT_NE(form, nullptr);
    // The pointer is null, and so is the starting point for the check after the save.
    EXPECT_EQ(form->ReportAsset(), nullptr) << "a new trend has no definition before its first save";
    ChooseByKeys(form->TrendOverList(), "Date");
    ChooseByKeys(form->TrendOnList(), "Test Input");
    ClickRows(form->ShowList(), {"Test Cases Planned"});
    // The Period dialog through its button: monthly, three intervals.
    bool seen = false;
    // Set up before the Period button is clicked, as the modal dialog needs someone to answer it.
    AnswerModal<CDateSelectionDlg>(
        [](CDateSelectionDlg* dlg) {
            dlg->IntervalList()->setFocus();
            // Two steps down lead to the monthly interval, which is read back as 2 at the end.
            QTest::keyClick(dlg->IntervalList(), Qt::Key_Down);
            QTest::keyClick(dlg->IntervalList(), Qt::Key_Down);
            dlg->CountEdit()->setFocus();
            dlg->CountEdit()->selectAll();
            QTest::keyClicks(dlg->CountEdit(), "3");
            dlg->StartDate()->setDate(QDate(2024, 1, 31));
            QTest::mouseClick(dlg->Button(CDateSelectionDlg::IDC_OK), Qt::LeftButton);
        },
        &seen);
    Click(form->Control(CTestTrend::IDC_PERIOD));
    // Waits for the dialog to be gone as well as answered, so that Save does not meet a window
    // still open.
    ASSERT_TRUE(PumpUntil([&] { return seen && !form->PeriodDialog().isVisible(); }));
    SaveThroughDialog(form->Control(CTestTrend::IDC_SAVE), "Monthly plan");
    ASSERT_NE(form->ReportAsset(), nullptr);
    // Two blanks from the default title and one from the " - " in front of the name make three.
    EXPECT_EQ(form->GetDocument()->GetTitle(), "Test Case Results Trend   - Monthly plan");
    // The stored dates follow the period.
    CTestPlanReportAsset stored(m_backend, KindTrend);
    // Reads the definition again from the datastore by its key, so the dates checked are the
    // stored ones and not those in the form's memory.
    stored.LoadByKey(form->ReportAsset()->Key());
    QVariantList dates;
    // Held in a variable because the loop walks a part of it. Calling Entries() on the temporary
    // inside the loop header could leave the loop with a destroyed list.
    const CVexVariantArray values = stored.ListProperty(kTrendOverValues);
    for (const auto& e : values.Entries())
        dates << e.value.toDateTime().date();
    // 2024 is a leap year, yet the step from 31 January gives 28 February, and March keeps the 28:
    // the same rule as in the test of the date series.
    EXPECT_EQ(dates, (QVariantList{QDate(2024, 1, 31), QDate(2024, 2, 28), QDate(2024, 3, 28)}));
    Click(form->Control(CTestTrend::IDC_CLOSE));
    ASSERT_TRUE(PumpUntil([] { return ReportFormTemplate(KindTrend)->GetDocuments().empty(); }));

    auto* again = OpenThroughMenu<CTestTrend>("Monthly plan");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->TrendOverList()->currentText(), "Date");
    EXPECT_EQ(again->TrendOnList()->currentText(), "Test Input");
    EXPECT_EQ(Selected(again->ShowList()), QStringList{"Test Cases Planned"});
    // The period comes back in the form's dialog object without the dialog being opened.
    EXPECT_EQ(again->PeriodDialog().m_nInterval, 2);
    EXPECT_EQ(again->PeriodDialog().m_nCount, 3);
    EXPECT_EQ(again->PeriodDialog().m_startDate.date(), QDate(2024, 1, 31));
}

// Runs both tests once per datastore, with the datastore's name in the name of the test.
INSTANTIATE_TEST_SUITE_P(Backends, ResultTrendFormsStored,
                         ::testing::Values(vextest::Kind::Sqlite, vextest::Kind::Postgres),
                         BackendHarnessTest::BackendName);

} // namespace
