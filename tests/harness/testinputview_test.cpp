// The test-input window in the full client, on both datastores: opened from
// View > Test Inputs, driven with keys and the mouse, checked against the
// datastore and on a screenshot; delete rules, associations (the
// spreadsheet identifier check), suspicion, find, rights and notices.
#include "harnessfixture.h"

#include "tests/common/screenshot.h"
#include "app/controls/controlbeep.h"
#include "assets/testinputdoc.h"
#include "assets/testinputview.h"
#include "platform/controls/testinputtree.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vextestinputs.h"
#include "platform/vexui/newtestcasedlg.h"
#include "platform/vexui/testcaseselectdlg.h"
#include "platform/win/doctemplate.h"
#include "platform/win/scriptedmessageboxes.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>

namespace ti = vex::testinputs;

namespace {

const QString kViewerPassword = QStringLiteral("Viewer-pass-1");
const QString kQuoteId = QStringLiteral("Sheet2!A4 \"draft\"");
const QString kModelId = QStringLiteral("Model::Checkout \"v2\"");

struct BeepCounter {
    BeepCounter() : old(controls::SetInfoBeepHandler([this] { ++count; })) {}
    ~BeepCounter() { controls::SetInfoBeepHandler(old); }
    int count = 0;
    std::function<void()> old;
};

class TestInputView : public BackendHarnessTest {
protected:
    static CTestInputView* View()
    {
        if (CDocTemplate* t = TestInputTemplate())
            for (CDocument* d : t->GetDocuments())
                if (auto* doc = dynamic_cast<CTestInputDoc*>(d))
                    return doc->FirstView();
        return nullptr;
    }

    // View > Test Inputs, chosen with the mouse.
    CTestInputView* Open()
    {
        ChooseFromMenu({"&View", "Test &Inputs"});
        if (!PumpUntil([] { return View() != nullptr; }))
            return nullptr;
        QApplication::processEvents();
        CTestInputView* view = View();
        view->GetTree()->expandAll();
        view->GetTree()->setFocus();
        return view;
    }

    // A click on a node, as the user makes it.
    static void Click(CVexTestInputTree* tree, QTreeWidgetItem* item)
    {
        ASSERT_NE(item, nullptr);
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        QApplication::processEvents();
        ASSERT_EQ(tree->currentItem(), item);
    }

    static QTreeWidgetItem* InputNode(CVexTestInputTree* tree, const QString& id)
    {
        return tree->FindNode(CVexTestInputTree::kInput, id);
    }

    // The enabled state of an item of a pop-up of the menu bar, with its
    // update rules run as when the user opens it.
    bool MenuItemEnabled(const QString& popup, const QString& item)
    {
        QAction* top = ActionNamed(Main()->menuBar()->actions(), popup);
        if (!top || !top->menu())
            return false;
        QMenu* menu = top->menu();
        QMetaObject::invokeMethod(menu, "aboutToShow");
        QAction* a = ActionNamed(menu->actions(), item);
        return a && a->isEnabled();
    }

    bool MenuItemChecked(const QString& popup, const QString& item)
    {
        QAction* top = ActionNamed(Main()->menuBar()->actions(), popup);
        if (!top || !top->menu())
            return false;
        QMetaObject::invokeMethod(top->menu(), "aboutToShow");
        QAction* a = ActionNamed(top->menu()->actions(), item);
        return a && a->isChecked();
    }

    // Answers the test-case selector by picking the nodes of keys.
    void PickInSelector(const QStringList& keys, bool* seen)
    {
        AnswerModal<CTestCaseSelectDlg>(
            [keys](CTestCaseSelectDlg* dlg) {
                for (const QString& k : keys)
                    EXPECT_TRUE(dlg->SelectKey(k)) << k.toStdString();
                QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
            },
            seen);
    }

    vex::IVexAssetPtr CaseNamed(const QString& name)
    {
        auto found = m_server->FindByName("Case", name);
        return found->Count() ? found->Item(1) : nullptr;
    }

    vex::IVexAssetPtr InputWithId(const QString& source, const QString& id)
    {
        return ti::InputById(ti::SourceByName(m_server, source), id);
    }

    // Focus goes to a window of its own, away from the program's; the
    // returned window keeps it until it is dropped.
    static std::unique_ptr<QLineEdit> FocusElsewhere()
    {
        auto elsewhere = std::make_unique<QLineEdit>();
        elsewhere->show();
        elsewhere->activateWindow();
        elsewhere->setFocus();
        QApplication::processEvents();
        return elsewhere;
    }

    void BackToTheTree(CVexTestInputTree* tree, std::unique_ptr<QLineEdit>& elsewhere)
    {
        elsewhere.reset();
        Main()->activateWindow();
        tree->setFocus();
        QApplication::processEvents();
    }

    // Right-clicks a node and reads the context menu that shows (see
    // AnswerPopup); the item called choose is clicked, else it is closed.
    QStringList ContextMenuOf(CVexTestInputTree* tree, QTreeWidgetItem* item, const QString& choose = QString(),
                              std::map<QString, bool>* enabled = nullptr)
    {
        auto answer = AnswerPopup(choose);
        tree->scrollToItem(item);
        const QPoint p = tree->visualItemRect(item).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, p);
        QContextMenuEvent e(QContextMenuEvent::Mouse, p, tree->viewport()->mapToGlobal(p));
        QApplication::sendEvent(tree->viewport(), &e);
        QApplication::processEvents();
        EXPECT_TRUE(answer->seen) << "no context menu showed";
        if (enabled)
            *enabled = answer->enabled;
        return answer->items;
    }

    // Edit > Associate Test Case... on the selected test input, picking
    // keys in the selector; returns the message boxes shown.
    std::vector<CMessageBoxRequest> AssociateByMenu(const QStringList& keys, const QString& expected = QString())
    {
        CScriptedMessageBoxes boxes;
        if (!expected.isEmpty())
            boxes.Expect(expected);
        bool seen = false;
        PickInSelector(keys, &seen);
        ChooseFromMenu({"&Edit", "&Associate Test Case..."});
        EXPECT_TRUE(PumpUntil([&] { return seen && boxes.AllShown(); }));
        QApplication::processEvents();
        return boxes.Shown();
    }

    void SetMenuItems(const QString& source, int count)
    {
        QStringList texts;
        for (int i = 1; i <= count; ++i)
            texts << QStringLiteral("Adapter entry %1").arg(i);
        auto s = ti::SourceByName(m_server, source);
        s->SetProperty("MenuItems", texts);
        s->Commit();
    }
};

// What the window shows is what the datastore holds: every type, its
// sources, their test inputs in their folders and the test cases linked to
// each, drawn in the window's picture. An empty profile opens it with test
// cases shown, the other options off and the frame at 0, 0, 400 x 300.
TEST_P(TestInputView, ShowsTheDatastoresTestInputsAndClosesFromTheMenu)
{
    CTestInputView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_bShowTestCases, 1);
    EXPECT_EQ(view->m_bShowNeedsValidation, 0);
    EXPECT_EQ(view->m_bShowSuspect, 0);
    EXPECT_EQ(view->GetDocument()->GetTitle(), QStringLiteral("Test Inputs - Test Cases"));
    auto* sub = qobject_cast<QMdiSubWindow*>(view->GetParentFrame()->GetWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->geometry(), QRect(0, 0, 400, 300));
    EXPECT_TRUE(MenuItemChecked("&View", "Test &Inputs"));

    CVexTestInputTree* tree = view->GetTree();
    const auto types = m_server->Assets("TestInputType");
    const auto sources = m_server->Assets("TestInputSource");
    ASSERT_GE(types->Count(), 4);
    for (long i = 1; i <= types->Count(); ++i)
        EXPECT_NE(tree->FindNode("TestInputType", types->Item(i)->Key()), nullptr) << types->Item(i)->Name().toStdString();
    const auto links = ti::CaseLinksByInput(m_server);
    int caseNodes = 0;
    for (long i = 1; i <= sources->Count(); ++i) {
        const auto source = sources->Item(i);
        QTreeWidgetItem* sourceNode = tree->FindNode("TestInputSource", source->Key());
        ASSERT_NE(sourceNode, nullptr);
        // Under the node of its own type.
        EXPECT_EQ(sourceNode->parent()->text(0), ti::SourceTypeName(source));
        const auto inputs = source->Children("TestInput");
        for (long j = 1; j <= inputs->Count(); ++j) {
            const auto input = inputs->Item(j);
            QTreeWidgetItem* node = InputNode(tree, ti::InputId(input));
            ASSERT_NE(node, nullptr) << ti::InputId(input).toStdString();
            QTreeWidgetItem* up = node->parent();
            QStringList folders;
            for (; up && up != sourceNode; up = up->parent())
                folders.prepend(up->text(0));
            EXPECT_EQ(up, sourceNode);
            EXPECT_EQ(folders.join('/'), ti::InputFolder(input));
            EXPECT_EQ(node->childCount(), links.value(input->Key()).size()) << ti::InputId(input).toStdString();
            caseNodes += node->childCount();
        }
    }
    EXPECT_GT(caseNodes, 10);

    sub->resize(600, 700);
    QApplication::processEvents();
    const QImage shot = sub->grab().toImage();
    for (const QString& id : {QStringLiteral("REQ-001"), QStringLiteral("Sheet1!A2"), kModelId}) {
        QTreeWidgetItem* node = InputNode(tree, id);
        tree->scrollToItem(node);
        QApplication::processEvents();
        const QImage now = sub->grab().toImage();
        const QRect r(tree->viewport()->mapTo(sub, tree->visualItemRect(node).topLeft()), tree->visualItemRect(node).size());
        EXPECT_GT(InkPixels(now.copy(r.adjusted(20, 1, 0, -1))), 20) << id.toStdString();
    }
    EXPECT_FALSE(shot.isNull());

    // View > Test Inputs again closes it; the placement is kept.
    ChooseFromMenu({"&View", "Test &Inputs"});
    EXPECT_TRUE(PumpUntil([] { return View() == nullptr; }));
    EXPECT_FALSE(MenuItemChecked("&View", "Test &Inputs"));
    QSettings profile(m_dir.filePath("profile.ini"), QSettings::IniFormat);
    EXPECT_FALSE(profile.allKeys().filter("TestInput View").isEmpty());
}

// Nodes that are not datastore objects beep and explain; the built-in
// types never enable Delete; a test case is deleted after the question.
TEST_P(TestInputView, DeleteRules)
{
    CTestInputView* view = Open();
    ASSERT_NE(view, nullptr);
    CVexTestInputTree* tree = view->GetTree();
    BeepCounter beeps;
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect("Cannot delete REQ-001.  It is not a datastore object.");
        boxes.Expect("Cannot delete Sheet1.  It is not a datastore object.");
        Click(tree, InputNode(tree, "REQ-001"));
        QTest::keyClick(tree, Qt::Key_Delete);
        Click(tree, tree->FindNode("TestInputFolder", ti::SourceByName(m_server, "Shop spreadsheet")->Key() + "/Sheet1"));
        QTest::keyClick(tree, Qt::Key_Delete);
        EXPECT_TRUE(PumpUntil([&] { return boxes.AllShown(); }));
    }
    EXPECT_EQ(beeps.count, 2);
    EXPECT_NE(InputWithId("Shop requirements", "REQ-001"), nullptr);

    for (const char* name : {"Veltran Marrowby", "Veltran Quintara", "Microsoft Excel"}) {
        Click(tree, tree->FindNode("TestInputType", m_server->AssetByName("TestInputType", name)->Key()));
        EXPECT_FALSE(MenuItemEnabled("&Edit", "&Delete")) << name;
    }
    Click(tree, tree->FindNode("TestInputType", m_server->AssetByName("TestInputType", "Requirements")->Key()));
    EXPECT_TRUE(MenuItemEnabled("&Edit", "&Delete"));

    // A test case under a test input: Delete asks, Yes deletes it.
    const auto victim = CaseNamed("Session times out");
    ASSERT_NE(victim, nullptr);
    QTreeWidgetItem* caseNode = tree->FindNode("Case", victim->Key());
    ASSERT_NE(caseNode, nullptr);
    Click(tree, caseNode);
    EXPECT_TRUE(MenuItemEnabled("&Edit", "&Delete"));
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect("Do you want to delete Session times out and all of its children?", IDYES);
        QTest::keyClick(tree, Qt::Key_Delete);
        EXPECT_TRUE(PumpUntil([&] { return boxes.AllShown(); }));
    }
    EXPECT_EQ(CaseNamed("Session times out"), nullptr);
    EXPECT_EQ(tree->FindNode("Case", victim->Key()), nullptr);
}

// A spreadsheet row whose identifier holds a quote cannot be linked to the
// chosen test cases (59517), while the chosen configured test case and
// the chosen folder's test cases still link; the same characters in a model's identifier are data and link; a
// link that exists already changes nothing and shows nothing.
TEST_P(TestInputView, AssociateChecksSpreadsheetIdentifiersOnly)
{
    CTestInputView* view = Open();
    ASSERT_NE(view, nullptr);
    CVexTestInputTree* tree = view->GetTree();
    const auto tc = CaseNamed("Search finds nothing");
    const auto cc = CaseNamed("Log out")->Children("CCase")->Item(1);
    const auto row = InputWithId("Shop spreadsheet", kQuoteId);
    ASSERT_NE(row, nullptr);
    const auto folder = m_server->FindByName("CaseF", "Checkout")->Item(1);

    Click(tree, InputNode(tree, kQuoteId));
    ASSERT_TRUE(MenuItemEnabled("&Edit", "&Associate Test Case..."));
    AssociateByMenu({tc->Key(), cc->Key(), folder->Key()},
                    "Cannot associate the Test Input  to a Test Case because the ID  \" " + kQuoteId +
                        " \" contains invalid characters.");
    EXPECT_FALSE(ti::IsLinked(tc, row->Key()));
    EXPECT_TRUE(ti::IsLinked(cc, row->Key()));
    // The folder's test cases link too: only the chosen test cases are checked.
    const auto inFolder = folder->Children("Case");
    ASSERT_GE(inFolder->Count(), 1);
    for (long i = 1; i <= inFolder->Count(); ++i)
        EXPECT_TRUE(ti::IsLinked(inFolder->Item(i), row->Key())) << inFolder->Item(i)->Name().toStdString();
    QTreeWidgetItem* rowNode = InputNode(tree, kQuoteId);
    ASSERT_EQ(rowNode->childCount(), 1 + inFolder->Count());
    EXPECT_EQ(rowNode->child(0)->text(0), cc->Name());

    // The model source takes the same characters.
    const auto flow = InputWithId("Shop model", kModelId);
    Click(tree, InputNode(tree, kModelId));
    const int before = InputNode(tree, kModelId)->childCount();
    EXPECT_TRUE(AssociateByMenu({tc->Key()}).empty());
    EXPECT_TRUE(ti::IsLinked(tc, flow->Key()));
    EXPECT_EQ(InputNode(tree, kModelId)->childCount(), before + 1);

    // Again: the link exists, nothing changes.
    Click(tree, InputNode(tree, kModelId));
    EXPECT_TRUE(AssociateByMenu({tc->Key()}).empty());
    EXPECT_EQ(tc->Links("TestInputs")->Count(), 2);
    EXPECT_EQ(InputNode(tree, kModelId)->childCount(), before + 1);
}

// Mark and Clear Suspect stay disabled until Show Suspect is on; then they
// store the suspicion in the datastore and tell the count.
TEST_P(TestInputView, SuspicionIsMarkedAndClearedInTheDatastore)
{
    CTestInputView* view = Open();
    ASSERT_NE(view, nullptr);
    CVexTestInputTree* tree = view->GetTree();
    const auto tc = CaseNamed("Search by product name");
    const auto input = InputWithId("Shop requirements", "REQ-003");
    QTreeWidgetItem* node = tree->FindNode("Case", tc->Key());
    ASSERT_NE(node, nullptr);
    Click(tree, node);
    EXPECT_FALSE(MenuItemEnabled("&View", "&Mark Suspect"));

    ChooseFromMenu({"&View", "Show &Suspect"});
    EXPECT_TRUE(PumpUntil([&] { return view->m_bShowSuspect == 1; }));
    EXPECT_EQ(view->GetDocument()->GetTitle(), QStringLiteral("Test Inputs - Suspect Test Cases"));
    QSettings profile(m_dir.filePath("profile.ini"), QSettings::IniFormat);
    node = tree->FindNode("Case", tc->Key());
    Click(tree, node);
    ASSERT_TRUE(MenuItemEnabled("&View", "&Mark Suspect"));
    EXPECT_FALSE(MenuItemEnabled("&View", "Clear S&uspect"));
    QTest::keyClick(tree, Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(PumpUntil([&] {
        tc->Refresh();
        return ti::IsSuspect(tc, input->Key());
    }));
    EXPECT_EQ(tc->Property("Suspect").toInt(), 1);
    EXPECT_EQ(m_frame->GetStatusBar().GetPaneText(2), QStringLiteral("1 Test Case(s) Marked."));
    EXPECT_TRUE(tree->currentItem()->text(0).endsWith("(Suspect)"));

    // Clearing on the source asks first and clears everything below it.
    Click(tree, tree->FindNode("TestInputSource", input->Parent()->Key()));
    {
        CScriptedMessageBoxes boxes;
        boxes.ExpectContaining("Are you sure you want to clear all suspect links", IDYES);
        QTest::keyClick(tree, Qt::Key_K, Qt::ControlModifier);
        EXPECT_TRUE(PumpUntil([&] { return boxes.AllShown(); }));
    }
    EXPECT_TRUE(PumpUntil([&] {
        tc->Refresh();
        return !ti::IsSuspect(tc, input->Key());
    }));
    EXPECT_EQ(tc->Property("Suspect").toInt(), 0);
    EXPECT_EQ(m_frame->GetStatusBar().GetPaneText(2), QStringLiteral("1 Test Case(s) Cleared."));

    // Show Test Cases off: the option greys Show Suspect and the commands.
    ChooseFromMenu({"&View", "Show &Test Cases"});
    EXPECT_TRUE(PumpUntil([&] { return view->m_bShowTestCases == 0; }));
    EXPECT_EQ(view->GetDocument()->GetTitle(), QStringLiteral("Test Inputs"));
    EXPECT_EQ(tree->FindNode("Case", tc->Key()), nullptr);
    Click(tree, InputNode(tree, "REQ-003"));
    EXPECT_FALSE(MenuItemEnabled("&View", "Show &Suspect"));
    EXPECT_FALSE(MenuItemEnabled("&View", "&Mark Suspect"));

    // Show Needs Validation marks the test inputs that need it, and only
    // those; the title stays.
    ChooseFromMenu({"&View", "Show &Needs Validation"});
    EXPECT_TRUE(PumpUntil([&] { return view->m_bShowNeedsValidation == 1; }));
    EXPECT_TRUE(MenuItemChecked("&View", "Show &Needs Validation"));
    EXPECT_EQ(InputNode(tree, "Sheet1!A3")->text(0), QStringLiteral("Sheet1!A3 - Payment page (Needs Validation)"));
    EXPECT_EQ(InputNode(tree, "Sheet1!A2")->text(0), QStringLiteral("Sheet1!A2 - Login form"));
    EXPECT_EQ(view->GetDocument()->GetTitle(), QStringLiteral("Test Inputs"));
    profile.sync();
    EXPECT_EQ(profile.value("TestInput View/ShowNeedsValidation").toInt(), 1);
}

// Find: a second Find... only brings the one dialog forward; a match is
// selected, a miss beeps and says so.
TEST_P(TestInputView, FindSelectsTheNextMatch)
{
    CTestInputView* view = Open();
    ASSERT_NE(view, nullptr);
    CVexTestInputTree* tree = view->GetTree();
    Click(tree, tree->topLevelItem(0));
    QTest::keyClick(tree, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(PumpUntil([] { return CTestInputView::FindDialog() != nullptr; }));
    QDialog* dialog = CTestInputView::FindDialog();
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_F, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(CTestInputView::FindDialog(), dialog);

    auto* what = dialog->findChild<QLineEdit*>("FindWhat");
    ASSERT_NE(what, nullptr);
    QTest::keyClicks(what, "Refund");
    QTest::keyClick(what, Qt::Key_Return);
    EXPECT_TRUE(PumpUntil([&] { return tree->currentItem() && tree->currentItem()->text(0).contains("Refund"); }));
    EXPECT_EQ(CVexTestInputTree::TypeOf(tree->currentItem()), QStringLiteral("TestInput"));

    BeepCounter beeps;
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect("The string \"no such text\" was not found.");
        what->selectAll();
        QTest::keyClicks(what, "no such text");
        QTest::keyClick(what, Qt::Key_Return);
        EXPECT_TRUE(PumpUntil([&] { return boxes.AllShown(); }));
    }
    EXPECT_EQ(beeps.count, 1);
    dialog->close();
    EXPECT_TRUE(PumpUntil([] { return CTestInputView::FindDialog() == nullptr; }));
}

// Without the change right on test cases nothing links: the window greys
// the commands, and the datastore itself refuses the change.
TEST_P(TestInputView, RightsOnTestCasesAreCheckedInTheWindowAndTheDatastore)
{
    StartAsViewer(kViewerPassword, "Case", 0);
    CTestInputView* view = Open();
    ASSERT_NE(view, nullptr);
    CVexTestInputTree* tree = view->GetTree();
    Click(tree, InputNode(tree, "REQ-002"));
    EXPECT_FALSE(MenuItemEnabled("&Edit", "&Associate Test Case..."));
    EXPECT_FALSE(MenuItemEnabled("&Edit", "&Insert Test Case..."));
    const auto tc = CaseNamed("Log out");
    QTreeWidgetItem* node = tree->FindNode("Case", tc->Key());
    ASSERT_NE(node, nullptr);
    Click(tree, node);
    EXPECT_FALSE(MenuItemEnabled("&Edit", "Re&move"));
    EXPECT_FALSE(MenuItemEnabled("&Edit", "&Delete"));

    // The viewer's own session, as the tree would use it.
    auto project = m_app->m_spServer;
    const auto own = project->AssetByKey("Case", tc->Key());
    const auto input = ti::InputById(ti::SourceByName(project, "Shop requirements"), "REQ-002");
    try {
        ti::SetSuspect(own, input->Key(), true);
        ADD_FAILURE() << "the datastore let a user without the right mark a test case";
    } catch (const vex::_com_error& e) {
        EXPECT_EQ(e.Number(), vex::err::AccessDenied);
    }
    try {
        own->AddLink("TestInputs", input);
        ADD_FAILURE() << "the datastore let a user without the right link a test case";
    } catch (const vex::_com_error& e) {
        EXPECT_EQ(e.Number(), vex::err::AccessDenied);
    }
}

// A notice that arrives while focus is elsewhere only marks the change as
// pending; with focus in the tree it refreshes it.
TEST_P(TestInputView, ChangeNoticesRefreshOnlyWithFocus)
{
    CTestInputView* view = Open();
    ASSERT_NE(view, nullptr);
    CVexTestInputTree* tree = view->GetTree();
    auto elsewhere = FocusElsewhere();
    auto source = m_server->CreateAsset("TestInputSource", "Late source");
    source->SetProperty("Type", "Requirements");
    source->Commit();
    EXPECT_TRUE(PumpUntil([&] { return view->m_bSourceChangePending == 1; }));
    EXPECT_EQ(tree->FindNode("TestInputSource", source->Key()), nullptr);

    BackToTheTree(tree, elsewhere);
    auto other = m_server->CreateAsset("TestInputSource", "Later source");
    EXPECT_TRUE(PumpUntil([&] { return tree->FindNode("TestInputSource", other->Key()) != nullptr; }));
    EXPECT_NE(tree->FindNode("TestInputSource", source->Key()), nullptr);
}

// The source adapter's extra entries go before the menu's last separator in
// their order, after a separator of their own unless there are 26 or more;
// choosing one runs it.
TEST_P(TestInputView, ExtraMenuEntriesOfTheSourceAdapter)
{
    SetMenuItems("Shop requirements", 2);
    SetMenuItems("Shop model", 26);
    CTestInputView* view = Open();
    ASSERT_NE(view, nullptr);
    CVexTestInputTree* tree = view->GetTree();
    QTreeWidgetItem* reqs = tree->FindNode("TestInputSource", ti::SourceByName(m_server, "Shop requirements")->Key());
    const QStringList two = ContextMenuOf(tree, reqs, "Adapter entry 2");
    ASSERT_GE(two.size(), 5);
    EXPECT_EQ(two.mid(two.size() - 5), QStringList({"-", "Adapter entry 1", "Adapter entry 2", "-", "&Properties..."}));
    EXPECT_EQ(two.count("-"), 7);
    EXPECT_TRUE(PumpUntil([&] { return tree->LastCustomEntry() == 1; }));

    QTreeWidgetItem* model = tree->FindNode("TestInputSource", ti::SourceByName(m_server, "Shop model")->Key());
    const QStringList many = ContextMenuOf(tree, model);
    EXPECT_EQ(many.count("-"), 6);
    EXPECT_EQ(many.filter("Adapter entry").size(), 26);
    EXPECT_EQ(many[many.size() - 3], QStringLiteral("Adapter entry 26"));

    // A test input of the source carries them too; a folder does not.
    const QStringList input = ContextMenuOf(tree, InputNode(tree, "REQ-001"));
    EXPECT_EQ(input.filter("Adapter entry").size(), 2);
    std::map<QString, bool> enabled;
    ContextMenuOf(tree, InputNode(tree, "REQ-001"), QString(), &enabled);
    EXPECT_TRUE(enabled.at("&Associate Test Case..."));
    EXPECT_FALSE(enabled.at("&Mark Suspect"));
}

// Set Filter on a source shows only its matching test inputs and is kept in
// the profile; Clear Filter shows them all again.
TEST_P(TestInputView, FilterOfASource)
{
    CTestInputView* view = Open();
    ASSERT_NE(view, nullptr);
    CVexTestInputTree* tree = view->GetTree();
    const QString key = ti::SourceByName(m_server, "Shop requirements")->Key();
    bool seen = false;
    AnswerModal<QInputDialog>(
        [](QInputDialog* dlg) {
            auto* edit = dlg->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            QTest::keyClicks(edit, "req-00");
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, "07");
            QTest::keyClick(edit, Qt::Key_Return);
        },
        &seen);
    ContextMenuOf(tree, tree->FindNode("TestInputSource", key), "Set &Filter...");
    ASSERT_TRUE(PumpUntil([&] { return seen && tree->FilterOf(key) == QStringLiteral("req-007"); }));
    EXPECT_NE(InputNode(tree, "REQ-007"), nullptr);
    EXPECT_EQ(InputNode(tree, "REQ-001"), nullptr);
    QSettings profile(m_dir.filePath("profile.ini"), QSettings::IniFormat);
    EXPECT_TRUE(profile.value("TestInput View/Filters").toString().contains("req-007"));

    Click(tree, tree->FindNode("TestInputSource", key));
    ChooseFromMenu({"&View", "C&lear Filter"});
    EXPECT_TRUE(PumpUntil([&] { return InputNode(tree, "REQ-001") != nullptr; }));
    EXPECT_TRUE(tree->FilterOf(key).isEmpty());
}

// Remove unlinks the selected test case in the datastore; Rename renames a
// source where the user typed it; the Edit menu follows the selected node.
TEST_P(TestInputView, RemoveRenameAndTheEditMenuOfTheSelection)
{
    CTestInputView* view = Open();
    ASSERT_NE(view, nullptr);
    CVexTestInputTree* tree = view->GetTree();
    const auto tc = CaseNamed("Search finds nothing");
    const auto input = InputWithId("Shop requirements", "REQ-003");
    QTreeWidgetItem* node = nullptr;
    QTreeWidgetItem* req = InputNode(tree, "REQ-003");
    for (int i = 0; i < req->childCount(); ++i)
        if (CVexTestInputTree::KeyOf(req->child(i)) == tc->Key())
            node = req->child(i);
    Click(tree, node);
    EXPECT_EQ(ActionNamed(ActionNamed(Main()->menuBar()->actions(), "&Edit")->menu()->actions(), "Set &Filter..."), nullptr);
    ChooseFromMenu({"&Edit", "Re&move"});
    EXPECT_TRUE(PumpUntil([&] {
        tc->Refresh();
        return !ti::IsLinked(tc, input->Key());
    }));
    // The other test cases of the requirement ("Search by product name",
    // "Browse the shop") stay under it.
    EXPECT_EQ(InputNode(tree, "REQ-003")->childCount(), 2);

    QTreeWidgetItem* source = tree->FindNode("TestInputSource", input->Parent()->Key());
    Click(tree, source);
    QMenu* edit = ActionNamed(Main()->menuBar()->actions(), "&Edit")->menu();
    EXPECT_NE(ActionNamed(edit->actions(), "Set &Filter..."), nullptr);
    ChooseFromMenu({"&Edit", "Re&name"});
    QLineEdit* editor = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) != nullptr; }));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "Shop needs");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(PumpUntil([&] { return ti::SourceByName(m_server, "Shop needs") != nullptr; }));
    EXPECT_EQ(tree->FindNode("TestInputSource", input->Parent()->Key())->text(0), QStringLiteral("Shop needs"));
}

// Insert Test Case makes a test case in the folder chosen and links it; for
// a spreadsheet row whose identifier holds a quote it stays unlinked.
TEST_P(TestInputView, InsertTestCaseLinksTheNewCase)
{
    CTestInputView* view = Open();
    ASSERT_NE(view, nullptr);
    CVexTestInputTree* tree = view->GetTree();
    const auto answer = [](const QString& name) {
        return [name](CNewTestCaseDlg* dlg) {
            dlg->FolderCombo()->setCurrentIndex(0);
            QTest::keyClicks(dlg->NameEdit(), name);
            QTest::keyClick(dlg->NameEdit(), Qt::Key_Return);
        };
    };
    Click(tree, InputNode(tree, "REQ-008"));
    bool seen = false;
    AnswerModal<CNewTestCaseDlg>(answer("Show prices with tax"), &seen);
    ChooseFromMenu({"&Edit", "&Insert Test Case..."});
    ASSERT_TRUE(PumpUntil([&] { return seen && CaseNamed("Show prices with tax") != nullptr; }));
    const auto made = CaseNamed("Show prices with tax");
    EXPECT_TRUE(ti::IsLinked(made, InputWithId("Shop requirements", "REQ-008")->Key()));
    EXPECT_TRUE(PumpUntil([&] { return InputNode(tree, "REQ-008")->childCount() == 1; }));

    Click(tree, InputNode(tree, kQuoteId));
    seen = false;
    {
        CScriptedMessageBoxes boxes;
        boxes.ExpectContaining("contains invalid characters.");
        AnswerModal<CNewTestCaseDlg>(answer("Refund a draft"), &seen);
        ChooseFromMenu({"&Edit", "&Insert Test Case..."});
        EXPECT_TRUE(PumpUntil([&] { return seen && boxes.AllShown(); }));
    }
    ASSERT_NE(CaseNamed("Refund a draft"), nullptr);
    EXPECT_EQ(CaseNamed("Refund a draft")->Links("TestInputs")->Count(), 0);
}

// A test case deleted by another session is taken out of the tree when its
// node is selected.
TEST_P(TestInputView, SelectingADeletedTestCaseRemovesItsNode)
{
    CTestInputView* view = Open();
    ASSERT_NE(view, nullptr);
    CVexTestInputTree* tree = view->GetTree();
    const auto tc = CaseNamed("Cancel an order");
    QTreeWidgetItem* node = tree->FindNode("Case", tc->Key());
    ASSERT_NE(node, nullptr);
    auto elsewhere = FocusElsewhere();
    m_server->DeleteAsset(tc->Key());
    EXPECT_TRUE(PumpUntil([&] { return view->m_bTestCaseChangePending == 1; }));
    BackToTheTree(tree, elsewhere);
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect("Selected Test Case has been deleted.  Removing from Test Input.");
        QTreeWidgetItem* gone = tree->FindNode("Case", tc->Key());
        ASSERT_NE(gone, nullptr);
        tree->scrollToItem(gone);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(gone).center());
        EXPECT_TRUE(PumpUntil([&] { return boxes.AllShown(); }));
    }
    EXPECT_EQ(tree->FindNode("Case", tc->Key()), nullptr);
}

// With Show Test Cases off the link is made and no node is added; a
// cancelled selector changes nothing; Properties of a test input shows it.
TEST_P(TestInputView, AssociateWithTestCasesHiddenCancelAndProperties)
{
    CTestInputView* view = Open();
    ASSERT_NE(view, nullptr);
    CVexTestInputTree* tree = view->GetTree();
    ChooseFromMenu({"&View", "Show &Test Cases"});
    ASSERT_TRUE(PumpUntil([&] { return view->m_bShowTestCases == 0; }));
    const auto tc = CaseNamed("Pay by invoice");
    const auto input = InputWithId("Shop requirements", "REQ-002");
    Click(tree, InputNode(tree, "REQ-002"));
    EXPECT_TRUE(AssociateByMenu({tc->Key()}).empty());
    EXPECT_TRUE(ti::IsLinked(tc, input->Key()));
    EXPECT_EQ(InputNode(tree, "REQ-002")->childCount(), 0);

    const long links = tc->Links("TestInputs")->Count();
    Click(tree, InputNode(tree, "REQ-004"));
    bool seen = false;
    AnswerModal<CTestCaseSelectDlg>([](CTestCaseSelectDlg* dlg) { dlg->reject(); }, &seen);
    ChooseFromMenu({"&Edit", "&Associate Test Case..."});
    EXPECT_TRUE(PumpUntil([&] { return seen; }));
    QApplication::processEvents();
    EXPECT_EQ(tc->Links("TestInputs")->Count(), links);

    seen = false;
    QString shown;
    AnswerModal<QDialog>(
        [&shown](QDialog* dlg) {
            for (QLineEdit* e : dlg->findChildren<QLineEdit*>())
                shown += e->text() + u'|';
            dlg->reject();
        },
        &seen);
    ChooseFromMenu({"&View", "&Properties..."});
    EXPECT_TRUE(PumpUntil([&] { return seen; }));
    EXPECT_TRUE(shown.contains("REQ-004")) << shown.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, TestInputView, ::testing::Values(vextest::Kind::Sqlite, vextest::Kind::Postgres),
                         BackendHarnessTest::BackendName);

} // namespace
