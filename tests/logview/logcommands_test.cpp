// The commands that go through the datastore's dialogs: Open Test Log, Find
// and Find Next, event properties.
#include "logviewfixture.h"

#include "logview/logdetailview.h"
#include "logview/logwnd.h"
#include "platform/controls/assetbrowser.h"
#include "platform/controls/eventtree.h"
#include "platform/controls/resultsgrid.h"
#include "platform/vexui/assetselectdlg.h"
#include "platform/vexui/eventfinddlg.h"
#include "platform/vexui/eventpropertieswnd.h"
#include "platform/win/scriptedmessageboxes.h"
#include "tests/platform/vexui/modalscript.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace logtest;

namespace {

// Picks Builds > first build > first folder > first log in the selector.
void PickFirstLog(QDialog* d)
{
    // The cast doubles as a check that the command brought up the asset selector and not some
    // other dialog.
    auto* dlg = qobject_cast<CAssetSelectDlg*>(d);
    ASSERT_TRUE(dlg);
    EXPECT_EQ(d->windowTitle(), "Open Test Log");
    CAssetBrowser* tree = dlg->Tree();
    QModelIndex node = tree->Model()->index(0, 0);
    // Three steps down from the first top-level row: with the log of MakeLog("Build 1", "Default",
    // "L") the node goes from Builds to Build 1, then Default, then L. Fewer passes would leave a
    // folder selected instead of a log.
    for (int depth = 0; depth < 3; ++depth) {
        tree->View()->expand(node);
        node = tree->Model()->index(0, 0, node);
    }
    tree->View()->selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
    // A disabled button ignores the click and the dialog would stay open, so the state is checked
    // first.
    ASSERT_TRUE(dlg->OkButton()->isEnabled());
    QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
}

// Finds events whose name contains text.
std::function<void(QDialog*)> FindText(const QString& text)
{
    // Captures text by value: the lambda runs once the dialog is up, when the string passed to
    // FindText may already be gone.
    return [text](QDialog* d) {
        auto* dlg = qobject_cast<CEventFindDlg*>(d);
        ASSERT_TRUE(dlg);
        EXPECT_EQ(d->windowTitle(), "Search An Event");
        dlg->TextEdit()->setText(text);
        d->accept();
    };
}

} // namespace

// Runs the command three times, with cancel, a choice and the same choice again, and expects 0, 1
// and 1 open documents. Each ModalAnswer is set up before the command, since the command does not
// return until its dialog is closed.
TEST_F(LogViewTest, FileOpenTestLogOpensTheChosenLogOnceAndCancelOpensNothing)
{
    MakeLog("Build 1", "Default", "L", {{3, "Script"}});
    {
        ModalAnswer answer([](QDialog* d) { d->reject(); });
        CTestLogOpener::OnOpenTestLog(frame);
    }
    EXPECT_EQ(OpenDocuments(), 0u);
    {
        ModalAnswer answer(PickFirstLog);
        CTestLogOpener::OnOpenTestLog(frame);
    }
    ASSERT_EQ(OpenDocuments(), 1u);
    auto* doc = dynamic_cast<CLogDoc*>(tmpl->GetDocuments().front());
    EXPECT_EQ(FrameOf(doc)->GetWindowText(), "Test Log - L");
    {
        ModalAnswer answer(PickFirstLog);
        CTestLogOpener::OnOpenTestLog(frame);
    }
    EXPECT_EQ(OpenDocuments(), 1u) << "the open window is activated instead";
}

// In tree order the events are Script A, Check one, Other, Script B, Check two. Searching for
// "Check" must skip Other, cross into the next script for the second match, and then run out
// without moving the selection.
TEST_F(LogViewTest, FindSelectsMatchesInTreeOrderAndReportsTheEnd)
{
    MakeLog("Build 1", "Default", "L",
            {{3, "Script A", {}, {{20, "Check one"}, {20, "Other"}}}, {3, "Script B", {}, {{20, "Check two"}}}});
    CLogChildWnd* w = FrameOf(CTestLogOpener::OpenTestLogByName("Build 1", "Default", "L"));
    ASSERT_NE(w, nullptr);
    CLogDetailView* details = w->GetDetailView();
    CEventTree* tree = details->GetTree();
    EXPECT_FALSE(details->IsSearchActive());
    {
        ModalAnswer answer(FindText("Check"));
        details->OnFind();
    }
    EXPECT_TRUE(details->IsSearchActive());
    ASSERT_TRUE(tree->GetSelectedEvent());
    EXPECT_EQ(tree->GetSelectedEvent()->Name(), "Check one");
    details->OnFindNext();
    EXPECT_EQ(tree->GetSelectedEvent()->Name(), "Check two");

    // Created only here, so the script covers just the search that fails; the text has to be
    // registered before the call that shows the box.
    CScriptedMessageBoxes boxes;
    boxes.Expect("Cannot find the defined event");
    details->OnFindNext();
    EXPECT_EQ(tree->GetSelectedEvent()->Name(), "Check two");
}

TEST_F(LogViewTest, EventPropertiesOpenOneWindowThatFollowsTheSelection)
{
    // The test counts on event ids starting at 1 in the order MakeLog adds them: 1 is Script A, 2
    // is Script B.
    auto l = MakeLog("Build 1", "Default", "L", {{3, "Script A"}, {3, "Script B"}});
    CLogChildWnd* w = FrameOf(CTestLogOpener::OpenTestLogByName("Build 1", "Default", "L"));
    ASSERT_NE(w, nullptr);
    CLogDetailView* details = w->GetDetailView();
    CEventTree* tree = details->GetTree();
    {
        // Nothing selected yet.
        CScriptedMessageBoxes boxes;
        boxes.Expect("Unable to display event properties");
        details->OnEventProperties();
    }
    ASSERT_TRUE(tree->LocateEvent(l->EventById(1)));
    details->OnEventProperties();
    // Kept so that the second call can be compared by pointer: it has to reuse this very window.
    QWidget* window = details->GetPropertiesWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(tree->LocateEvent(l->EventById(2)));
    details->OnEventProperties();
    EXPECT_EQ(details->GetPropertiesWindow(), window) << "no second window";
    // Selecting another event shows it in the open window.
    ASSERT_TRUE(tree->LocateEvent(l->EventById(1)));
    auto* props = qobject_cast<CEventPropertiesWnd*>(window);
    ASSERT_NE(props, nullptr);
    // The window was last asked to show event 2, and OnEventProperties was not called again, so id
    // 1 can only come from the change of selection.
    EXPECT_EQ(props->Event()->Id(), 1);
}

TEST_F(LogViewTest, TestCasePropertiesShowTheCaseOrSayItWasDeleted)
{
    // A real case is needed for its key: the first result refers to it, the second to a key that
    // no case has.
    auto testCase = server->CreateAsset(vex::type::TestPlan, "Plan")
                        ->CreateChild(vex::type::CaseFolder, "Folder")
                        ->CreateChild(vex::type::Case, "Login works");
    auto log = MakeLog("Build 1", "Default", "L", {{3, "Script"}});
    auto w = log->OpenWriter();
    vex::CaseResultRecord r;
    r.name = "A known case";
    r.testCaseKey = testCase->Key();
    r.eventId = 1;
    w->AddCaseResult(r);
    // The same record is reused, so eventId 1 carries over to the second result. The Event Details
    // check at the end depends on that, as it runs with row 1 selected.
    r.name = "B deleted case";
    r.testCaseKey = "no-such-key";
    w->AddCaseResult(r);
    w->Commit();

    CLogChildWnd* f = FrameOf(CTestLogOpener::OpenTestLogByName("Build 1", "Default", "L"));
    ASSERT_NE(f, nullptr);
    CResultsGrid* grid = f->GetSummaryView()->GetGrid();
    // The names begin with A and B, so row 0 is the known case and row 1 the deleted one, by name
    // as well as by order of writing.
    grid->SelectRow(0);
    {
        ModalAnswer answer([](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), "Test Case Properties");
            d->reject();
        });
        f->GetSummaryView()->OnTestCaseProperties();
    }
    grid->SelectRow(1);
    CScriptedMessageBoxes boxes;
    boxes.Expect("Could not display properties for this Test Case.  The test case has been deleted from the datastore.");
    f->GetSummaryView()->OnTestCaseProperties();

    // Event Details goes to the result's event on the Details tab.
    f->GetSummaryView()->OnEventDetails();
    EXPECT_EQ(f->GetActiveTab(), CLogWnd::kDetailsTab);
    ASSERT_TRUE(f->GetDetailView()->GetTree()->GetSelectedEvent());
    EXPECT_EQ(f->GetDetailView()->GetTree()->GetSelectedEvent()->Id(), 1);
}
