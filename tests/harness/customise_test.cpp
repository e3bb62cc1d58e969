// Tools > Customize (the custom properties of an asset type, shown and
// edited on its assets' properties) and Tools > Test Asset Builder, on
// either datastore.
#include "harnessfixture.h"

#include "assets/assetbrowserview.h"
#include "platform/controls/assetbrowser.h"
#include "assets/tcworkspacewnd.h"
#include "harness/assetcommands.h"
#include "platform/vexui/assetpropertiesdlg.h"
#include "platform/vexui/customizedlg.h"
#include "platform/vexui/testassetbuilderdlg.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/win/scriptedmessageboxes.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTreeView>

namespace {

// The rights test uses this for creating the account, restarting the program as that user and
// logging in a second session, so all three need the same value.
const QString kViewerPassword = QStringLiteral("Viewer-test-1");

// One row per entry of the Customize sub-menu. The item text, with its ampersand and dots, is the
// key for finding the menu action; type is the datastore's name and may differ from the words
// shown, as "Test &Plan..." opens the editor for TestPlan.
struct CustomizeItem {
    const char* item;
    const char* type;
    const char* title;
};
// The rights test loops over this table to open the editors, to grant rights and to check them. A
// row added here counts as permitted unless its type is also put into both Session/TestPlan/Script
// conditions there.
const CustomizeItem kItems[] = {
    {"&Build...", "Build", "Customize Build"},
    {"S&ession...", "Session", "Customize Session"},
    {"Test &Case...", "Case", "Customize Test Case"},
    {"Test &Plan...", "TestPlan", "Customize Test Plan"},
    {"S&uite...", "Suite", "Customize Suite"},
    {"Test &Script...", "Script", "Customize Test Script"},
};

// Helpers that drive the dialogs with real mouse and key events and read results back through the
// inherited m_server, so the tests compare what was stored and not only what the widgets show.
class Customise : public BackendHarnessTest {
protected:
    static void Click(QDialog* dlg, QDialogButtonBox::StandardButton which)
    {
        // Takes the first button box found in the dialog; the dialog must have one that contains
        // the requested standard button, as neither lookup is checked.
        QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(which), Qt::LeftButton);
    }

    // The Tools > Customize sub-menu, its items brought up to date.
    QMenu* CustomizeMenu()
    {
        QMenu* tools = ActionNamed(Main()->menuBar()->actions(), "&Tools")->menu();
        QAction* sub = ActionNamed(tools->actions(), "C&ustomize");
        // A missing or plain entry gives null, which the caller asserts on before using the menu.
        if (!sub || !sub->menu())
            return nullptr;
        // QMenu::popup emits aboutToShow and returns at once, where exec would block. Both levels
        // are shown and then hidden, inner one first, so that handlers of that signal have run
        // before the caller reads the enabled states.
        tools->popup(QPoint(0, 0));
        sub->menu()->popup(QPoint(0, 0));
        sub->menu()->hide();
        tools->hide();
        return sub->menu();
    }

    // The dialog's cells filled in as a user types them.
    static void TypeCell(QTableWidget* table, int row, int column, const QString& text)
    {
        // Works only for columns held as table items. The kind column holds a combo box as a cell
        // widget, so the tests set that one directly.
        table->setCurrentCell(row, column);
        table->editItem(table->item(row, column));
        // editItem opens the in-place editor and gives it the focus, which is how it is found
        // here. A failed assertion leaves only this helper; the calling code goes on.
        QWidget* editor = table->focusWidget();
        ASSERT_NE(editor, nullptr);
        // Select all first, so the typed text replaces what the cell held; Return then commits it
        // to the item and closes the editor before the next step.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }

    // Collections count from 1, so this is the first case in the store.
    vex::IVexAssetPtr AnyCase() const { return m_server->AllAssets("Case")->Item(1); }

    // The first test case folder of the demo's "Mobile app" plan.
    vex::IVexAssetPtr FirstFolder() const
    {
        // Null when the plan has no folder, so callers assert on the result before using it.
        const auto folders = m_server->AssetByName("TestPlan", "Mobile app")->Children("CaseF");
        return folders->Count() ? folders->Item(1) : nullptr;
    }

    // The names below the folder as the datastore holds them now.
    QStringList CasesUnder(const vex::IVexAssetPtr& folder) const
    {
        QStringList out;
        const auto all = folder->Children("Case");
        // One-based and inclusive of Count, unlike the Qt containers used elsewhere in these
        // tests.
        for (long i = 1; i <= all->Count(); ++i)
            out << all->Item(i)->Name();
        // Sorted so that comparisons don't depend on the order in which either datastore returns
        // children.
        out.sort();
        return out;
    }
};

// Each customise command opens the editor of its type with its caption; its
// item is enabled only with the customise right on the type, which the
// datastore also demands of the store.
TEST_P(Customise, EachCommandCustomisesItsTypeAndNeedsTheCustomiseRight)
{
    for (const CustomizeItem& c : kItems) {
        SCOPED_TRACE(c.item);
        bool seen = false;
        QString title, type;
        // Set up before the menu command is chosen, because that command opens a modal dialog and
        // the callback has to be waiting for it.
        AnswerModal<CCustomizeDlg>(
            [&](CCustomizeDlg* dlg) {
                title = dlg->windowTitle();
                // The type is recorded only if the dialog is editable and is empty otherwise, so
                // the later comparison with c.type fails for a read-only editor.
                type = dlg->IsEditable() ? QString::fromLatin1(c.type) : QString();
                dlg->reject();
            },
            &seen);
        ChooseFromMenu({"&Tools", "C&ustomize", c.item});
        ASSERT_TRUE(PumpUntil([&] { return seen; }, 10000));
        QTest::qWait(20);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(type, c.type);
    }

    // A user with the customise right on half of the types.
    {
        // The admin object lives in its own block, so it is gone before the program starts as the
        // viewer.
        vex::VexAdmin admin(m_project);
        admin.AddUser("viewer", kViewerPassword, false);
        // The wide grant covers all types, then three types get a narrower one. The expectations
        // below rest on the type's own grant replacing the wide one: Session keeps Change and
        // Delete but loses customise. If grants added up, all six items would be enabled.
        admin.Grant("viewer", "*", vex::right::All);
        for (const CustomizeItem& c : kItems)
            if (QByteArray(c.type) == "Session" || QByteArray(c.type) == "TestPlan" || QByteArray(c.type) == "Script")
                admin.Grant("viewer", c.type, vex::right::Change | vex::right::Delete);
    }
    // Comes after the grants, so the menu is judged with the viewer's final rights.
    StartAs("viewer", kViewerPassword);
    QMenu* menu = CustomizeMenu();
    ASSERT_NE(menu, nullptr);
    // A separate session under the same account calls the store directly, so a refusal here can't
    // come from the disabled menu item.
    auto viewer = vex::CreateVexServer();
    viewer->Login(false, m_project, "viewer", kViewerPassword, 1);
    for (const CustomizeItem& c : kItems) {
        SCOPED_TRACE(c.item);
        // Must name the same three types as the narrower grants above.
        const bool may = QByteArray(c.type) != "Session" && QByteArray(c.type) != "TestPlan" &&
                         QByteArray(c.type) != "Script";
        EXPECT_EQ(ActionNamed(menu->actions(), c.item)->isEnabled(), may);
        // The store itself refuses the user without the right.
        vex::PropertyDefinition d;
        d.name = "Owner";
        if (may) {
            EXPECT_NO_THROW(viewer->SetPropertyDefinitions(c.type, {d}));
        } else {
            // Caught by hand instead of with EXPECT_THROW so the error number can be checked too;
            // the ADD_FAILURE line is reached only if the store accepted the call.
            try {
                viewer->SetPropertyDefinitions(c.type, {d});
                ADD_FAILURE() << "stored without the right";
            } catch (const vex::_com_error& e) {
                EXPECT_EQ(e.Number(), vex::err::AccessDenied);
            }
        }
    }
    viewer->Logout();
}

// A property defined in the editor is stored, offered on every test case's
// properties with its default, and a value set there is stored on the case
// and read back; Cancel stores nothing.
TEST_P(Customise, ADefinedPropertyIsShownAndStoredOnTheAssetsProperties)
{
    bool seen = false;
    AnswerModal<CCustomizeDlg>(
        [this](CCustomizeDlg* dlg) {
            // No property is defined on the type yet, so the first Add makes row 0 and the second
            // makes row 1.
            QTest::mouseClick(dlg->AddButton(), Qt::LeftButton);
            TypeCell(dlg->Table(), 0, CCustomizeDlg::NameColumn, "Priority");
            auto* kind = qobject_cast<QComboBox*>(dlg->Table()->cellWidget(0, CCustomizeDlg::KindColumn));
            // The kind's enum value doubles as its index in the combo box, so the order of the two
            // must agree.
            kind->setCurrentIndex(vex::PropertyDefinition::Choice);
            // Semicolons separate the choices and the blanks around them are dropped: this text is
            // expected back as the three entries High, Medium and Low.
            TypeCell(dlg->Table(), 0, CCustomizeDlg::ChoicesColumn, "High; Medium; Low");
            TypeCell(dlg->Table(), 0, CCustomizeDlg::DefaultColumn, "Medium");
            QTest::mouseClick(dlg->AddButton(), Qt::LeftButton);
            TypeCell(dlg->Table(), 1, CCustomizeDlg::NameColumn, "Minutes");
            qobject_cast<QComboBox*>(dlg->Table()->cellWidget(1, CCustomizeDlg::KindColumn))
                ->setCurrentIndex(vex::PropertyDefinition::Number);
            Click(dlg, QDialogButtonBox::Ok);
        },
        &seen);
    ChooseFromMenu({"&Tools", "C&ustomize", "Test &Case..."});
    // The callback can have run while the dialog is still closing. Waiting until no modal widget
    // is left makes sure the OK has been carried out before the store is read.
    ASSERT_TRUE(PumpUntil([&] { return seen && !QApplication::activeModalWidget(); }, 10000));
    const QList<vex::PropertyDefinition> stored = m_server->PropertyDefinitions("Case");
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].name, "Priority");
    EXPECT_EQ(stored[0].kind, vex::PropertyDefinition::Choice);
    EXPECT_EQ(stored[0].choices, QStringList({"High", "Medium", "Low"}));
    EXPECT_EQ(stored[0].defaultValue, "Medium");
    EXPECT_EQ(stored[1].name, "Minutes");
    EXPECT_EQ(stored[1].kind, vex::PropertyDefinition::Number);
    // Definitions belong to one type; those made for Case must not turn up on Suite.
    EXPECT_TRUE(m_server->PropertyDefinitions("Suite").isEmpty());

    // Cancel after a change stores nothing.
    seen = false;
    AnswerModal<CCustomizeDlg>(
        [this](CCustomizeDlg* dlg) {
            EXPECT_EQ(dlg->Table()->rowCount(), 2);
            // Removing row 0 (Priority) leaves Minutes as the only row, so the added one lands at
            // row 1. The cancelled edit thus includes both a removal and an addition.
            dlg->Table()->setCurrentCell(0, 0);
            QTest::mouseClick(dlg->RemoveButton(), Qt::LeftButton);
            QTest::mouseClick(dlg->AddButton(), Qt::LeftButton);
            TypeCell(dlg->Table(), 1, CCustomizeDlg::NameColumn, "Owner");
            Click(dlg, QDialogButtonBox::Cancel);
        },
        &seen);
    ChooseFromMenu({"&Tools", "C&ustomize", "Test &Case..."});
    ASSERT_TRUE(PumpUntil([&] { return seen && !QApplication::activeModalWidget(); }, 10000));
    // Compares the whole list, so a change in order, kind, choices or default would show as well
    // as a changed count.
    EXPECT_EQ(m_server->PropertyDefinitions("Case"), stored);

    // The properties of a test case offer both, with the defaults; a typed
    // number and a chosen value are stored on it.
    const vex::IVexAssetPtr testCase = AnyCase();
    seen = false;
    AnswerModal<CAssetPropertiesDlg>(
        [this](CAssetPropertiesDlg* dlg) {
            // The cast also checks the editor's class: a choice is offered as a combo box and a
            // number as a line edit. A missing editor and one of the wrong class both end as null.
            auto* priority = qobject_cast<QComboBox*>(dlg->CustomEditor("Priority"));
            auto* minutes = qobject_cast<QLineEdit*>(dlg->CustomEditor("Minutes"));
            ASSERT_NE(priority, nullptr);
            ASSERT_NE(minutes, nullptr);
            EXPECT_EQ(priority->currentText(), "Medium");
            // Minutes was defined without a default, so its field starts empty and not at 0.
            EXPECT_EQ(minutes->text(), "");
            // Not also among the read-only values.
            for (int r = 0; r < dlg->Values()->rowCount(); ++r)
                EXPECT_NE(dlg->Values()->item(r, 0)->toolTip(), "Priority");
            priority->setCurrentIndex(priority->findText("High"));
            minutes->setFocus();
            QTest::keyClicks(minutes, "x15");   // the letter is not taken
            Click(dlg, QDialogButtonBox::Ok);
        },
        &seen);
    CVexAssetEditor::ShowProperties(Main(), QString(), testCase, m_server);
    // ShowProperties is called directly and returns after the dialog is answered, so no event
    // pumping is needed here, unlike after a menu command.
    ASSERT_TRUE(seen);
    // Fetched anew by key and refreshed, so the values come from the store and not from the object
    // handed to the dialog.
    auto again = m_server->AssetByKey(testCase->Key());
    again->Refresh();
    EXPECT_EQ(again->Property("Priority").toString(), "High");
    EXPECT_EQ(again->Property("Minutes").toString(), "15");

    // Shown again as stored; another case still shows the default only.
    seen = false;
    AnswerModal<CAssetPropertiesDlg>(
        [](CAssetPropertiesDlg* dlg) {
            EXPECT_EQ(CAssetPropertiesDlg::EditorText(dlg->CustomEditor("Priority")), "High");
            EXPECT_EQ(CAssetPropertiesDlg::EditorText(dlg->CustomEditor("Minutes")), "15");
            dlg->reject();
        },
        &seen);
    CVexAssetEditor::ShowProperties(Main(), QString(), again, m_server);
    ASSERT_TRUE(seen);
    // A second case that has had no values set; its dialog is confirmed with OK without touching a
    // field.
    const vex::IVexAssetPtr other = m_server->AllAssets("Case")->Item(2);
    seen = false;
    AnswerModal<CAssetPropertiesDlg>([](CAssetPropertiesDlg* dlg) { Click(dlg, QDialogButtonBox::Ok); }, &seen);
    CVexAssetEditor::ShowProperties(Main(), QString(), other, m_server);
    other->Refresh();
    // An invalid QVariant means no value at all, which is distinct from a stored empty text or a
    // stored "Medium".
    EXPECT_FALSE(other->Property("Priority").isValid()) << "an untouched default is not stored";
}

// Definitions the datastore refuses keep the editor open and say why.
TEST_P(Customise, TheStoreRefusesBadDefinitions)
{
    struct Case {
        const char* what;
        QList<vex::PropertyDefinition> definitions;
    };
    auto named = [](const QString& name) {
        vex::PropertyDefinition d;
        d.name = name;
        return d;
    };
    // One broken rule per row. "Owner" with "owner" shows that names are compared without regard
    // to case, "Own\ter" contains a tab, and the last name is exactly one character over the
    // limit.
    const Case cases[] = {
        {"empty name", {named("")}},
        {"twice", {named("Owner"), named("owner")}},
        {"an asset's own property", {named("Description")}},
        {"control character", {named("Own\ter")}},
        {"too long", {named(QString(vex::kMaxNameLength + 1, 'x'))}},
    };
    // One good definition is stored first, so that a refused call can be seen to leave the earlier
    // list alone. With an empty list to start from, a call that wiped it would go unnoticed.
    m_server->SetPropertyDefinitions("Case", {named("Kept")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(m_server->SetPropertyDefinitions("Case", c.definitions), vex::_com_error);
        ASSERT_EQ(m_server->PropertyDefinitions("Case").size(), 1);
    }
    EXPECT_THROW(m_server->SetPropertyDefinitions("NoSuchType", {named("Owner")}), vex::_com_error);

    bool seen = false;
    AnswerModal<CCustomizeDlg>(
        [this](CCustomizeDlg* dlg) {
            QTest::mouseClick(dlg->AddButton(), Qt::LeftButton);
            // Row 0 already shows "Kept", so the new row is 1 and its name clashes with the first
            // by case alone.
            TypeCell(dlg->Table(), 1, CCustomizeDlg::NameColumn, "kept");
            Click(dlg, QDialogButtonBox::Ok);
            EXPECT_TRUE(dlg->isVisible());
            EXPECT_TRUE(dlg->ErrorLabel()->isVisible());
            EXPECT_TRUE(dlg->ErrorLabel()->text().contains("twice")) << dlg->ErrorLabel()->text().toStdString();
            // The refused OK leaves the editor open, so the callback has to close it; otherwise
            // the wait below would run out with the modal dialog still up.
            dlg->reject();
        },
        &seen);
    ChooseFromMenu({"&Tools", "C&ustomize", "Test &Case..."});
    ASSERT_TRUE(PumpUntil([&] { return seen && !QApplication::activeModalWidget(); }, 10000));
    EXPECT_EQ(m_server->PropertyDefinitions("Case").size(), 1);
}

// The builder makes a test case for each name in the chosen folder, and
// the test plans browser is refreshed.
TEST_P(Customise, TheBuilderCreatesTheNamedTestCasesAndRefreshesTheBrowser)
{
    const vex::IVexAssetPtr folder = FirstFolder();
    ASSERT_NE(folder, nullptr);
    const QStringList before = CasesUnder(folder);
    CAssetBrowserView* browser = m_frame->GetWorkspace()->GetBrowser(TCWorkspaceWnd::TestPlans);
    ASSERT_NE(browser, nullptr);
    QTabWidget* tabs = m_frame->GetWorkspace()->GetTabWindow();
    // The tab is brought to the front and pending events are run before the plan is added, so a
    // list filled at this point can't already hold it.
    tabs->setCurrentIndex(1);
    QApplication::processEvents();
    // A plan made behind the program's back shows once the browser refreshes.
    m_server->CreateAsset("TestPlan", "Kiosk");

    bool seen = false;
    AnswerModal<CTestAssetBuilderDlg>(
        [&](CTestAssetBuilderDlg* dlg) {
            ASSERT_TRUE(dlg->SelectDestination(folder->Key()));
            dlg->Names()->setFocus();
            // Four lines are typed but three names are expected: the blank line is skipped, as is
            // the empty one left by the last Return, and "  Sign out  " is trimmed to "Sign out".
            for (const char* line : {"Sign in", "", "  Sign out  ", "Reset password"}) {
                QTest::keyClicks(dlg->Names(), line);
                QTest::keyClick(dlg->Names(), Qt::Key_Return);
            }
            Click(dlg, QDialogButtonBox::Ok);
        },
        &seen);
    ChooseFromMenu({"&Tools", "Test &Asset Builder..."});
    ASSERT_TRUE(PumpUntil([&] { return seen && !QApplication::activeModalWidget(); }, 10000));
    QStringList expected = before + QStringList({"Sign in", "Sign out", "Reset password"});
    // CasesUnder returns sorted names, so the combined list must be sorted again before the two
    // are compared.
    expected.sort();
    EXPECT_EQ(CasesUnder(folder), expected);
    // The browser's test plans folder lists the plan made meanwhile.
    QAbstractItemModel* model = browser->GetControl()->View()->model();
    const QModelIndex plans = model->index(0, 0);
    browser->GetControl()->View()->expand(plans);
    // The rows are polled while events run, so the check also holds if the refresh or the expanded
    // folder's children arrive a little later.
    EXPECT_TRUE(PumpUntil([&] {
        for (int r = 0; r < model->rowCount(plans); ++r)
            if (model->index(r, 0, plans).data().toString() == "Kiosk")
                return true;
        return false;
    }));
}

// A name the datastore refuses is told with the datastore error box; nothing
// of the build is stored, and the builder keeps what was typed.
TEST_P(Customise, ARefusedNameSaysSoAndBuildsNothing)
{
    const vex::IVexAssetPtr folder = FirstFolder();
    ASSERT_NE(folder, nullptr);
    const QStringList before = CasesUnder(folder);
    // The first table row below takes its clashing name from before.first(), which needs a
    // non-empty list.
    ASSERT_FALSE(before.isEmpty());
    // Counted over the whole store, so a case created outside the chosen folder would be noticed
    // too.
    const long all = m_server->AllAssets("Case")->Count();
    struct Case {
        const char* what;
        QString names;
    };
    // Each text starts with the acceptable "Fresh one". A build that stored names one by one would
    // leave it behind, so the unchanged folder and total show that a build is stored whole or not
    // at all.
    const Case cases[] = {
        {"a name the folder holds", "Fresh one\n" + before.first()},
        {"twice", "Fresh one\nFresh one"},
        {"too long", "Fresh one\n" + QString(vex::kMaxNameLength + 1, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CScriptedMessageBoxes boxes;
        // Scripted before the builder opens, because the error box comes up inside the click on OK
        // and needs its answer ready. AllShown below then confirms that it appeared.
        boxes.ExpectContaining(QString(), IDOK);
        bool seen = false;
        QString kept;
        AnswerModal<CTestAssetBuilderDlg>(
            [&](CTestAssetBuilderDlg* dlg) {
                ASSERT_TRUE(dlg->SelectDestination(folder->Key()));
                dlg->Names()->setPlainText(c.names);
                Click(dlg, QDialogButtonBox::Ok);
                // Read before the dialog is rejected. If the builder had closed on the error, kept
                // would be empty and the comparison with c.names would fail.
                kept = dlg->isVisible() ? dlg->Names()->toPlainText() : QString();
                dlg->reject();
            },
            &seen);
        ChooseFromMenu({"&Tools", "Test &Asset Builder..."});
        ASSERT_TRUE(PumpUntil([&] { return seen && !QApplication::activeModalWidget(); }, 10000));
        EXPECT_TRUE(boxes.AllShown());
        EXPECT_EQ(kept, c.names);
        EXPECT_EQ(CasesUnder(folder), before);
        EXPECT_EQ(m_server->AllAssets("Case")->Count(), all);
    }
}

// Runs every test of the fixture once on SQLite and once on Postgres, with BackendName supplying
// the suffix that tells the two apart in the results.
INSTANTIATE_TEST_SUITE_P(Backends, Customise, ::testing::Values(vextest::Kind::Sqlite, vextest::Kind::Postgres),
                         BackendHarnessTest::BackendName);

} // namespace
