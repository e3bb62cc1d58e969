// New suites through the test harness: Suite > New Suite, the choice
// dialog and the Performance Testing Wizard driven with mouse and keys, the
// suite it builds saved and opened again; a copy of an existing suite that
// leaves the original alone; the other tools' requests 201 and 203.
#include "tests/suiteedit/suiteeditorfixture.h"

#include "app/intertoolhandler.h"
#include "tests/suite/suitefixtures.h"
#include "platform/win/propertysheet.h"
#include "suite/groupresource.h"
#include "suite/suitefilereader.h"
#include "suiteedit/newsessiondialog.h"
#include "suiteedit/newsuite.h"
#include "suiteedit/newsuitewizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTreeWidget>

namespace
{
// Drives the ways to a new suite from the menu or a request down to the finished window. The tests
// queue an answer with AnswerModal, start the action, then pump events until the dialogs are gone,
// and look at the document that Untitled or a title finds. The static helpers give real clicks and
// read tree lists back as plain strings.
class NewSuiteTest : public SuiteEditorTest
{
  protected:
    // Gives null when the active modal dialog is no property sheet, or when there is none, so
    // callers check it before use.
    CPropertySheet* ActiveSheet() const { return dynamic_cast<CPropertySheet*>(CDialog::ActiveModal()); }
    static void ClickWidget(QWidget* w)
    {
        ASSERT_NE(w, nullptr);
        // Qt drops a click on a disabled widget without a word, so this reports the cause here and
        // not as a puzzling failure further on. The ASSERT leaves the helper alone; the calling
        // test goes on.
        ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    }
    static void ClickRow(QTreeWidget* list, const QString& text)
    {
        // Exactly one match is required: with none, front() would have nothing to give, and with
        // two the click could land on the wrong row.
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
    }
    static QStringList Column(QTreeWidget* list, int column)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(column);
        return out;
    }
    // The untitled suite window that a path opened.
    CSchedDoc* Untitled() const
    {
        // A new suite's title ends in a star and its document is not yet named; both are needed,
        // as the star alone does not tell a new suite from a named one. Null when there is no such
        // window, which lets the tests use the call as a waiting condition.
        for (CSchedDoc* d : Docs())
            if (d->GetTitle().endsWith(QLatin1Char('*')) && !d->m_bNamed)
                return d;
        return nullptr;
    }
};

// Goes through the whole wizard, checks the suite in memory, then saves, closes and reopens it and
// runs the same checks on what came back from the file.
TEST_F(NewSuiteTest, WizardWithTwoComputersAndOneScriptBuildsTheGroupAndKeepsItWhenSaved)
{
    CScriptedMessageBoxes boxes;
    bool chose = false, wizardSeen = false;
    bool wizardDone = false;
    QImage computersShot, scriptsShot;
    // Kept in its own function because it runs from an answer nested in another answer. It works
    // on the test's locals by reference, which stay alive because the test waits for wizardDone.
    std::function<void()> runWizard = [&] {
        CPropertySheet* sheet = ActiveSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->GetDialog()->windowTitle(), QStringLiteral("Performance Test Wizard"));
        // The cast checks as well that the wizard starts on the computers page.
        auto* page = dynamic_cast<CPageNewComputer*>(sheet->GetActivePage());
        ASSERT_NE(page, nullptr);
        auto* name = qobject_cast<QLineEdit*>(page->GetDlgItemWidget(CPageNewComputer::IDC_NAME));
        auto* weight = qobject_cast<QLineEdit*>(page->GetDlgItemWidget(CPageNewComputer::IDC_WEIGHT));
        // The field already holds "Local computer" when the page opens, so the first Add needs no
        // typing.
        EXPECT_EQ(name->text(), QStringLiteral("Local computer"));
        EXPECT_FALSE(sheet->GetDlgItemWidget(ID_WIZBACK)->isEnabled());
        EXPECT_TRUE(Column(page->Available(), 0).contains(QStringLiteral("perf-agent-01")));
        // Local computer with weight 1 by Add to List.
        ClickWidget(page->GetDlgItemWidget(CPageNewComputer::IDC_ADD));
        // perf-agent-01 with weight 3, picked in the list.
        ClickRow(page->Available(), QStringLiteral("perf-agent-01"));
        EXPECT_EQ(name->text(), QStringLiteral("perf-agent-01"));
        // Without selecting first, the 3 would be added to the digits already in the field.
        weight->selectAll();
        QTest::keyClicks(weight, QStringLiteral("3"));
        ClickWidget(page->GetDlgItemWidget(CPageNewComputer::IDC_ADD));
        // The same computer again, in another case, is refused.
        boxes.Expect(QStringLiteral("A computer can be added to the list only once."));
        // Nothing is selected first, so this also relies on Add having left the field ready for a
        // new name. Were the old text still there, the two names would run together, no duplicate
        // would be found and the scripted box would stay unshown.
        QTest::keyClicks(name, QStringLiteral("PERF-AGENT-01"));
        ClickWidget(page->GetDlgItemWidget(CPageNewComputer::IDC_ADD));
        // The refused duplicate must leave both columns as they were: two names, with weights 1
        // and 3 beside them.
        EXPECT_EQ(Column(page->Chosen(), 0), QStringList({QStringLiteral("Local computer"), QStringLiteral("perf-agent-01")}));
        EXPECT_EQ(Column(page->Chosen(), 1), QStringList({QStringLiteral("1"), QStringLiteral("3")}));
        computersShot = sheet->GetDialog()->grab().toImage();
        // The picture is kept in the build folder for a person to look at, and the same image is
        // checked on the next line.
        computersShot.save(QString(CW_BINARY_DIR) + "/tests/suiteedit/wizard-computers.png");
        EXPECT_TRUE(ShotShowsChild(computersShot, sheet->GetDialog(), page->Chosen()));
        ClickWidget(sheet->GetDlgItemWidget(ID_WIZNEXT));

        auto* scripts = dynamic_cast<CPageNewScript*>(sheet->GetActivePage());
        ASSERT_NE(scripts, nullptr);
        EXPECT_TRUE(sheet->GetDlgItemWidget(ID_WIZFINISH)->isVisible());
        QListWidget* list = scripts->GetQueryList()->GetList();
        // The query's rows may arrive while events are processed, so the test waits for the
        // script's row before it takes front() of the result.
        ASSERT_TRUE(PumpUntil([&] { return !list->findItems(QStringLiteral("Browse and buy"), Qt::MatchExactly).isEmpty(); }));
        const auto item = list->findItems(QStringLiteral("Browse and buy"), Qt::MatchExactly).front();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        ClickWidget(scripts->GetDlgItemWidget(CPageNewScript::IDC_ADD));
        EXPECT_EQ(Column(scripts->Chosen(), 0), QStringList{QStringLiteral("Browse and buy")});
        scriptsShot = sheet->GetDialog()->grab().toImage();
        scriptsShot.save(QString(CW_BINARY_DIR) + "/tests/suiteedit/wizard-scripts.png");
        EXPECT_TRUE(ShotShowsChild(scriptsShot, sheet->GetDialog(), scripts->Chosen()));
        ClickWidget(sheet->GetDlgItemWidget(ID_WIZFINISH));
        // Reached only when no ASSERT above has returned early. A failed step leaves it false, so
        // the wait in the test fails too instead of going on to look for a suite.
        wizardDone = true;
    };
    // Queued before the menu is used, since the choice dialog blocks. Its answer in turn queues
    // the answer for the wizard.
    AnswerModal<QDialog>(
        [&](QDialog* dlg) {
            // The choice: Performance Testing Wizard is the default way.
            auto* wizard = dlg->findChild<QRadioButton*>(QStringLiteral("102"));
            ASSERT_NE(wizard, nullptr);
            EXPECT_TRUE(wizard->isChecked());
            // The click ends the choice dialog, but the wizard can open only after this answer has
            // returned, so its own answer may still be queued after the click.
            QTest::mouseClick(dlg->findChild<QPushButton*>(QString::number(IDOK)), Qt::LeftButton);
            // The wizard follows the choice.
            AnswerModal<QDialog>([&](QDialog*) { runWizard(); }, &wizardSeen);
        },
        &chose);
    ChooseFromMenu({QStringLiteral("&Suite"), QStringLiteral("Ne&w Suite...")});
    // Finish is clicked before wizardDone is set, and the sheet may still be closing then. Waiting
    // for the last modal widget to go as well keeps the checks from starting too early.
    ASSERT_TRUE(PumpUntil([&] { return wizardDone && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(boxes.AllShown());

    CSchedDoc* doc = Untitled();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->GetTitle().startsWith(QStringLiteral("Suite "))) << doc->GetTitle().toStdString();
    // Shared by the freshly built suite and the reopened one, so that anything lost on the way
    // through the file fails the same expectation that passed in memory.
    auto check = [&](CSchedDoc* d) {
        const CItemTree& tree = d->GetSuite().Tree();
        EXPECT_EQ(d->GetSuite().GetMode(), CSuite::ModeUserGroups);
        EXPECT_EQ(d->GetSuite().runOptions.promptForComputers, 0);
        const TreeItem group = FindGroupByName(tree, QStringLiteral("VU User Group1"));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(tree.CountChildren(FirstRoot(tree)), 1);
        auto* g = static_cast<GroupItemData*>(tree.GetItemData(group));
        EXPECT_EQ(g->fixedUsers, 1);
        EXPECT_EQ(g->percentage, -1) << "a fixed group";
        ASSERT_EQ(g->resources.GetSize(), 2);
        // Counts follow the weights typed in the wizard, and the order is that of adding: the
        // local computer with 1, then the agent with 3.
        EXPECT_EQ(g->resources.ElementAt(0)->count, 1);
        EXPECT_EQ(g->resources.ElementAt(1)->count, 3);
        // A project computer is stored under its asset key, not its display name, so the expected
        // value is looked up on the server.
        EXPECT_EQ(g->resources.ElementAt(1)->GetName(),
                  m_server->AssetByName(QStringLiteral("Computer"), QStringLiteral("perf-agent-01"))->Key());
        EXPECT_EQ(g->resources.ElementAt(0)->GetName(), CGroupResource::kMaster) << "the local computer";
        ASSERT_EQ(tree.CountChildren(group), 1);
        auto* s = static_cast<ScriptItemData*>(tree.GetItemData(tree.GetChild(group)));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->location, QStringLiteral("Browse and buy"));
        EXPECT_EQ(s->source, QStringLiteral("VU"));
        EXPECT_EQ(s->iterations, 1);
        EXPECT_EQ(s->weight, 1);
        EXPECT_EQ(tree.CountChildren(ScenariosRoot(tree)), 0);
    };
    check(doc);
    // Saved under a name, closed and opened again: the same suite.
    bool saved = false;
    AnswerModal<QDialog>(
        [&](QDialog* dlg) {
            auto* edit = dlg->findChild<QLineEdit*>(QString::number(CDlgSaveSched::IDC_NAME));
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("Wizard load"));
            QTest::mouseClick(dlg->findChild<QPushButton*>(QString::number(IDOK)), Qt::LeftButton);
        },
        &saved);
    Choose(QStringLiteral("&File"), QStringLiteral("&Save"));
    // The flag tells that the save dialog came up, and the cleared modified state that the save
    // went through. Both are needed before the window may be closed without a question.
    ASSERT_TRUE(PumpUntil([&] { return saved && !doc->IsModified(); }));
    // Taken after the save and before the window closes, as the document is not to be used after
    // that.
    const QString dump = DumpSuite(doc->GetSuite());
    CloseWindow(doc);
    CSchedDoc* again = OpenThroughMenu(QStringLiteral("Wizard l"), QStringLiteral("Wizard load"));
    ASSERT_NE(again, nullptr);
    check(again);
    // The text dumps are compared whole, which also covers items that check does not look at.
    EXPECT_EQ(DumpSuite(again->GetSuite()), dump);
}

// Copies "Smoke" through the choice dialog, then asks for another new suite to see that the choice
// was remembered. The original's file is compared byte for byte after each step.
TEST_F(NewSuiteTest, ChoiceRememberedAndCopyOfAnExistingSuiteLeavesTheOriginalAlone)
{
    const auto original = m_server->AssetByName(QStringLiteral("Suite"), QStringLiteral("Smoke"));
    const QString path = original->Property(QStringLiteral("FilePath")).toString();
    // The original's file, as the editor writes it, before the copy.
    CSchedDoc* first = OpenThroughMenu(QStringLiteral("Smo"), QStringLiteral("Smoke"));
    ASSERT_NE(first, nullptr);
    CloseWindow(first);
    const QByteArray before = FileBytes(path);
    // An empty result here would let the later comparisons pass with nothing read at all.
    ASSERT_FALSE(before.isEmpty());

    bool chose = false, picked = false;
    AnswerModal<QDialog>(
        [&](QDialog* dlg) {
            // Two buttons are clicked in turn: one picks the existing suite as the source, the
            // other is the box that makes the choice last. The click lands six pixels from the
            // left edge, where the mark is drawn, because the middle of a wide button may lie
            // outside its label.
            for (const char* id : {"101", "104"}) {
                auto* b = dlg->findChild<QAbstractButton*>(QLatin1String(id));
                ASSERT_NE(b, nullptr);
                QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
            }
            QTest::mouseClick(dlg->findChild<QPushButton*>(QString::number(IDOK)), Qt::LeftButton);
            AnswerModal<QDialog>(
                [&](QDialog* pick) {
                    // A wrong dialog is reported and also closed; returning with it open would
                    // leave the test waiting on it.
                    if (pick->windowTitle() != QStringLiteral("New from Existing Suite")) {
                        ADD_FAILURE() << pick->windowTitle().toStdString();
                        pick->reject();
                        return;
                    }
                    auto* edit = pick->findChild<QLineEdit*>(QString::number(CDlgOpnSched::IDC_NAME));
                    edit->selectAll();
                    QTest::keyClicks(edit, QStringLiteral("Smoke"));
                    QTest::mouseClick(pick->findChild<QPushButton*>(QString::number(IDOK)), Qt::LeftButton);
                },
                &picked);
        },
        &chose);
    ChooseFromMenu({QStringLiteral("&Suite"), QStringLiteral("Ne&w Suite...")});
    // All three conditions are needed: the picker was answered, no dialog is left, and the copy's
    // window exists, which comes last.
    const bool copied = PumpUntil([&] { return picked && !QApplication::activeModalWidget() && Untitled(); });
    ASSERT_TRUE(copied);
    // The default of -1 differs from any remembered choice the test writes or expects, so a
    // setting that was not stored cannot pass.
    EXPECT_EQ(m_app->GetProfileInt(QStringLiteral("SchedOpts"), QStringLiteral("NewType"), -1), 4)
        << "Existing suite with the box checked";
    CSchedDoc* copy = Untitled();
    EXPECT_TRUE(copy->GetTitle().startsWith(QStringLiteral("Suite ")));
    // With no path of its own, the copy does not point at the original's file.
    EXPECT_TRUE(copy->GetSuite().filePath.isEmpty());
    EXPECT_FALSE(copy->GetSuite().FileState().IsReadOnly());
    EXPECT_TRUE(OtherSessionCanLock(QStringLiteral("Smoke"))) << "the copy gives the original's lock back";
    EXPECT_GT(copy->GetSuite().Tree().GetCount(), 2) << "the copy holds the suite's items";
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(original->Name(), QStringLiteral("Smoke"));

    // The next New Suite (here another tool's request 203, as a suite
    // window's menu has no Suite menu) goes straight to the suite dialog.
    bool direct = false;
    // The first dialog to appear must already be the suite picker. Were the choice dialog shown
    // again, the title check would fail.
    AnswerModal<QDialog>(
        [&](QDialog* pick) {
            EXPECT_EQ(pick->windowTitle(), QStringLiteral("New from Existing Suite"));
            pick->reject();
        },
        &direct);
    NewSuiteRequestHandlers().newSuite();
    ASSERT_TRUE(PumpUntil([&] { return direct && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(FileBytes(path), before);
}

// New Suite from an existing session: the name completes from the list,
// OK needs a listed session and a group name, blank and unknown names are
// refused, and OK builds the group around the session's scripts.
TEST_F(NewSuiteTest, SessionPickedByTypeAheadBuildsItsGroupAndScenario)
{
    // Made before the dialog opens so that it is in the dialog's list, and deleted later while it
    // is chosen.
    const auto old = m_server->CreateAsset(QStringLiteral("Session"), QStringLiteral("Old session"));
    CScriptedMessageBoxes boxes;
    bool chose = false, picked = false;
    AnswerModal<QDialog>(
        [&](QDialog* dlg) {
            auto* b = dlg->findChild<QAbstractButton*>(QStringLiteral("1027"));
            ASSERT_NE(b, nullptr);
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
            QTest::mouseClick(dlg->findChild<QPushButton*>(QString::number(IDOK)), Qt::LeftButton);
            AnswerModal<QDialog>(
                [&](QDialog* pick) {
                    // The widget alone is not enough: the group field and the query list are
                    // reached through the dialog object, so a failed cast is treated like a wrong
                    // title and closed.
                    auto* self = dynamic_cast<CDlgNewSession*>(CDialog::ActiveModal());
                    if (!self || pick->windowTitle() != QStringLiteral("New from Existing Session")) {
                        ADD_FAILURE() << pick->windowTitle().toStdString();
                        pick->reject();
                        return;
                    }
                    auto* name = pick->findChild<QLineEdit*>(QString::number(CDlgNewSession::IDC_SESSION));
                    auto* group = self->GetGroupEdit();
                    auto* ok = pick->findChild<QPushButton*>(QString::number(IDOK));
                    ASSERT_NE(name, nullptr);
                    EXPECT_EQ(group->text(), QStringLiteral("User Group1"));
                    QListWidget* list = self->GetQueryList()->GetList();
                    // The type-ahead works from the list, so nothing may be typed before the list
                    // has rows.
                    ASSERT_TRUE(PumpUntil([&] { return list->count() > 0; }));
                    EXPECT_FALSE(ok->isEnabled()) << "no session chosen yet";

                    // Blanks only are refused even with a session selected.
                    QTest::keyClicks(name, QStringLiteral("Sho"));
                    // The three typed letters stay and the nine added ones are selected, so that
                    // further typing replaces them.
                    EXPECT_EQ(name->text(), QStringLiteral("Shop session")) << "completed from the list";
                    EXPECT_EQ(name->selectedText(), QStringLiteral("p session"));
                    EXPECT_TRUE(ok->isEnabled());
                    QTest::keyClick(name, Qt::Key_Backspace);
                    EXPECT_EQ(name->text(), QStringLiteral("Sho")) << "Backspace does not complete again";
                    name->selectAll();
                    QTest::keyClicks(name, QStringLiteral("Shop session"));
                    group->selectAll();
                    // Empty and blank are handled at different points: an empty group name
                    // disables OK, while two spaces enable it and are refused when it is clicked.
                    QTest::keyClick(group, Qt::Key_Delete);
                    EXPECT_FALSE(ok->isEnabled()) << "a user group needs a name";
                    QTest::keyClicks(group, QStringLiteral("  "));
                    boxes.Expect(QStringLiteral("You must enter data in this field."));
                    QTest::mouseClick(ok, Qt::LeftButton);
                    EXPECT_TRUE(pick->isVisible());
                    // After the refusal the focus is in the field at fault, which is where the
                    // user has to type next.
                    EXPECT_TRUE(group->hasFocus());
                    group->selectAll();
                    QTest::keyClicks(group, QStringLiteral("Shoppers"));

                    // A name no session has cannot be chosen; a session
                    // deleted while it is chosen is refused on OK.
                    name->selectAll();
                    // The typed text passes through the listed name "Shop session" on its way. The
                    // last two characters take it off the list, and OK has to follow the final
                    // text.
                    QTest::keyClicks(name, QStringLiteral("Shop session 2"));
                    EXPECT_FALSE(ok->isEnabled());
                    name->selectAll();
                    QTest::keyClicks(name, QStringLiteral("Old session"));
                    ASSERT_TRUE(ok->isEnabled());
                    // The dialog's list was filled before this, so the name still looks valid
                    // there and OK can still be clicked. The refusal shows that OK asks the
                    // project again and does not rely on the list.
                    m_server->DeleteAsset(old->Key());
                    boxes.Expect(QStringLiteral("No session by this name is registered with this project.\n"
                                                "Please select an existing session."));
                    QTest::mouseClick(ok, Qt::LeftButton);
                    EXPECT_TRUE(pick->isVisible());
                    EXPECT_TRUE(name->hasFocus());
                    name->selectAll();
                    QTest::keyClicks(name, QStringLiteral("Shop session"));
                    ASSERT_TRUE(ok->isEnabled());
                    QTest::mouseClick(ok, Qt::LeftButton);
                },
                &picked);
        },
        &chose);
    ChooseFromMenu({QStringLiteral("&Suite"), QStringLiteral("Ne&w Suite...")});
    ASSERT_TRUE(PumpUntil([&] { return picked && !QApplication::activeModalWidget() && Untitled(); }));
    EXPECT_TRUE(boxes.AllShown());
    // The dialog remembers the query it was using. The default "-" is no query's name, so it would
    // show up here if nothing had been stored.
    EXPECT_EQ(m_app->GetProfileString(QStringLiteral("General"), QStringLiteral("Last Session Query"), QStringLiteral("-")),
              QStringLiteral("All Sessions"));
    const CItemTree& tree = Untitled()->GetSuite().Tree();
    const TreeItem group = FindGroupByName(tree, QStringLiteral("Shoppers"));
    ASSERT_NE(group, nullptr);
    TreeItem def = nullptr;
    // Walks the scenarios' children by hand because the definition is looked for by its text. Null
    // after the loop means that the session produced none.
    for (TreeItem c = tree.GetChild(ScenariosRoot(tree)); c; c = tree.GetNextSibling(c))
        if (tree.GetItemText(c) == QStringLiteral("Shop session"))
            def = c;
    ASSERT_NE(def, nullptr) << "the session's scenario definition";
    QStringList scripts;
    for (TreeItem child = tree.GetChild(def); child; child = tree.GetNextSibling(child)) {
        auto* data = static_cast<ScriptItemData*>(tree.GetItemData(child));
        scripts << data->location;
        EXPECT_EQ(data->source, QStringLiteral("VU"));
    }
    // The lists are compared in order, so the login has to come before the purchase as well as
    // both being there.
    EXPECT_EQ(scripts, QStringList({QStringLiteral("Recorded login"), QStringLiteral("Recorded purchase")}));
}

// Calls the requests other tools send, without a menu. The suite made for the script is named and
// saved at once, unlike the untitled ones of the other tests.
TEST_F(NewSuiteTest, RequestForASuiteAroundAScriptSavesItAndASecondRequestActivatesIt)
{
    const auto& handlers = NewSuiteRequestHandlers();
    // The handlers are callable objects that may be empty, so this is checked before the first
    // call.
    ASSERT_TRUE(handlers.fromTestScript) << "the full client takes the requests";
    handlers.fromTestScript(QStringLiteral("Login"));
    ASSERT_TRUE(PumpUntil([&] { return DocNamed(QStringLiteral("Login")) != nullptr; }));
    CSchedDoc* doc = DocNamed(QStringLiteral("Login"));
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("Login"));
    EXPECT_EQ(doc->m_bNamed, 1);
    const auto asset = m_server->AssetByName(QStringLiteral("Suite"), QStringLiteral("Login"));
    const QString path = asset->Property(QStringLiteral("FilePath")).toString();
    ASSERT_TRUE(QFile::exists(path)) << "the suite is saved";
    // A separate suite object reads the file, so the checks below are about what is on disk and
    // not what the open window holds.
    CSuite read;
    read.SetFilePath(path);
    ASSERT_EQ(read.Load(), 1);
    const TreeItem group = FindGroupByName(read.Tree(), QStringLiteral("User Group1"));
    ASSERT_NE(group, nullptr);
    auto* g = static_cast<GroupItemData*>(read.Tree().GetItemData(group));
    EXPECT_EQ(g->percentage, 100000);
    // A group made for a script has a percentage as well as one fixed user, whereas the wizard's
    // group carries -1 for the percentage.
    EXPECT_EQ(g->fixedUsers, 1);
    ASSERT_EQ(g->resources.GetSize(), 1);
    EXPECT_EQ(g->resources.ElementAt(0)->GetName(), QStringLiteral("Master"));
    EXPECT_EQ(read.Tree().CountChildren(group), 1);
    EXPECT_EQ(read.runOptions.promptForComputers, 0);
    // Asked again while the window is open: it is only activated.
    handlers.fromTestScript(QStringLiteral("Login"));
    // That no second window comes is nothing a condition can wait for, so events run for a fixed
    // time before the windows are counted.
    PumpFor(100);
    EXPECT_EQ(Docs().size(), 1u);
    // An unknown script says so.
    CScriptedMessageBoxes boxes;
    boxes.Expect(QStringLiteral("The file could not be found."));
    handlers.fromTestScript(QStringLiteral("No such script"));
    // Checked with no pumping in between: the message has to come up within the request itself.
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_EQ(Docs().size(), 1u);
    // Request 203 runs File > New Suite's dispatch: a blank suite here.
    m_app->WriteProfileInt(QStringLiteral("SchedOpts"), QStringLiteral("NewType"), 5);
    // With this choice stored, the request makes its suite without a dialog, so no answer is
    // queued here.
    handlers.newSuite();
    ASSERT_TRUE(PumpUntil([&] { return Untitled() != nullptr; }));
    EXPECT_EQ(Untitled()->GetSuite().GetMode(), CSuite::ModeUserGroups);
}
} // namespace

namespace
{
// The run monitor's reading shown in a tree list: a version-12 suite with a
// nested suite shows the nested suite's items under it, and the test case
// its own.
TEST_F(NewSuiteTest, MonitorTreeOfAVersion12SuiteShowsTheNestedContents)
{
    // The blank suite just supplies a window with a live view; its contents are replaced by the
    // file loaded below.
    CSchedDoc* doc = CNewSuitePaths::NewBlankPerformanceSuite(QStringLiteral("Run view"), true);
    ASSERT_NE(doc, nullptr);
    CScheduleView* view = ViewOf(doc);
    const QString path = m_dir.filePath(QStringLiteral("run.ds"));
    ASSERT_TRUE(durable::WriteFile(path, MakeNestedSuiteFixture(12)));
    CSuite& suite = doc->GetSuite();
    // Points the open suite at the fixture file in the test's temporary folder before the
    // monitor's load reads it.
    suite.FileState().SetFileName(path);
    ASSERT_EQ(suite.FileState().LoadForMonitor(), 1);
    const CItemTree& tree = suite.Tree();
    const TreeItem nested = FindItem(tree, QStringLiteral("Checkout suite"), KindNestedSuite);
    ASSERT_NE(nested, nullptr);
    ASSERT_EQ(tree.CountChildren(nested), 3);
    // The model's count is checked first and the widget's after it, so a failure tells whether the
    // loading or the display lost the items.
    QTreeWidgetItem* nestedRow = view->WidgetItem(nested);
    ASSERT_NE(nestedRow, nullptr);
    EXPECT_EQ(nestedRow->childCount(), 3) << "the tree list shows the nested suite's items";
    CSuiteTreeWidget* list = view->GetTreeCtrl();
    // An item under a collapsed parent has no rectangle on screen. Everything is expanded, the row
    // scrolled into view and events pumped before the picture is taken.
    list->expandAll();
    QTreeWidgetItem* pay = view->WidgetItem(tree.GetChild(nested));
    ASSERT_NE(pay, nullptr);
    list->scrollToItem(pay);
    PumpFor(50);
    const QImage shot = list->grab().toImage();
    shot.save(QString(CW_BINARY_DIR) + "/tests/suiteedit/monitor-tree.png");
    const QRect row = list->visualItemRect(pay);
    ASSERT_FALSE(row.isEmpty());
    // The row of the nested suite's first item has text drawn on it.
    const QRect inShot = row.translated(list->viewport()->mapTo(list, QPoint(0, 0)));
    // Samples every second pixel along the middle of the row. A blank row gives its background and
    // perhaps one more colour, while the smoothed edges of drawn text give several, so more than
    // two means that something is written there.
    std::set<QRgb> colours;
    for (int x = inShot.left(); x < inShot.right(); x += 2)
        colours.insert(shot.pixel(x, inShot.center().y()));
    EXPECT_GT(colours.size(), 2u);
    const TreeItem tc = FindItem(tree, QStringLiteral("Pay"));
    ASSERT_NE(tc, nullptr);
    EXPECT_EQ(view->WidgetItem(tc)->childCount(), 1) << "the test case shows its delay";
}
} // namespace

namespace
{
// Next at once on the computers page: the name field still holds "Local
// computer", so the wizard asks; No with an empty list refuses, Yes adds it
// and goes on; Back keeps the list; Finish with no script refuses.
TEST_F(NewSuiteTest, WizardAsksAboutUnaddedTextAndRefusesEmptyLists)
{
    CScriptedMessageBoxes boxes;
    const QString unadded = QStringLiteral("You have text in the \"Name or IP Address\" field that has not been "
                                           "added to the list. Would you like this computer added to the Computer List?");
    // The boxes are listed in the order they must appear: the first Next asks, gets No and then
    // reports the empty list; the second Next asks again and gets Yes; the last message belongs to
    // Finish.
    boxes.Expect(unadded, IDNO);
    boxes.Expect(QStringLiteral("You must specify at least one computer to use in your suite."));
    boxes.Expect(unadded, IDYES);
    boxes.Expect(QStringLiteral("You must specify at least one test script to use in your suite."));
    bool seen = false;
    AnswerModal<QDialog>(
        [&](QDialog*) {
            CPropertySheet* sheet = ActiveSheet();
            ASSERT_NE(sheet, nullptr);
            auto* computers = dynamic_cast<CPageNewComputer*>(sheet->GetActivePage());
            ASSERT_NE(computers, nullptr);
            ClickWidget(sheet->GetDlgItemWidget(ID_WIZNEXT));
            // The page index is the evidence of moving on: 0 is the computers page and 1 the
            // scripts page.
            EXPECT_EQ(sheet->GetActiveIndex(), 0) << "No with an empty list stays";
            ClickWidget(sheet->GetDlgItemWidget(ID_WIZNEXT));
            EXPECT_EQ(sheet->GetActiveIndex(), 1);
            EXPECT_EQ(Column(computers->Chosen(), 0), QStringList{QStringLiteral("Local computer")});
            EXPECT_FALSE(sheet->GetDlgItemWidget(ID_WIZFINISH)->isEnabled()) << "no script yet";
            ClickWidget(sheet->GetDlgItemWidget(ID_WIZBACK));
            EXPECT_EQ(sheet->GetActiveIndex(), 0);
            EXPECT_EQ(Column(computers->Chosen(), 0), QStringList{QStringLiteral("Local computer")}) << "kept";
            // No question is scripted for this third Next, as the computer is in the list by now
            // and nothing is left unadded.
            ClickWidget(sheet->GetDlgItemWidget(ID_WIZNEXT));
            EXPECT_EQ(sheet->GetActiveIndex(), 1);
            // Finish with no script refuses and stays.
            auto* scripts = dynamic_cast<CPageNewScript*>(sheet->GetActivePage());
            ASSERT_NE(scripts, nullptr);
            // The Finish button is disabled without a script, so a click could not get this far.
            // The page's handler is called directly to reach its own check, and false keeps the
            // wizard open.
            EXPECT_FALSE(scripts->OnWizardFinish());
            QTest::mouseClick(sheet->GetDialog()->findChild<QPushButton*>(QString::number(IDCANCEL)), Qt::LeftButton);
        },
        &seen);
    // The wizard blocks until it is closed, so it is started from a timer. It then runs inside the
    // pumping on the next line, with its answer already queued.
    QTimer::singleShot(0, [] { CNewSuitePaths::RunPerformanceWizard(); });
    ASSERT_TRUE(PumpUntil([&] { return seen && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(boxes.AllShown());
    // Although a computer had been added to the list, leaving by Cancel must not open a suite
    // window.
    EXPECT_EQ(Untitled(), nullptr) << "cancel builds nothing";
}
} // namespace
