// The configuration window in the full client, on both datastores: opened
// from View > Configurations, edited with keys and the mouse, saved with its
// toolbar, checked against the datastore and on a screenshot; its context
// menu, questions, rights and change notices.
#include "harnessfixture.h"

#include "tests/common/screenshot.h"
#include "app/controls/vexconfiggrid.h"
#include "app/gridframe.h"
#include "assets/tconfigdoc.h"
#include "assets/tconfigwnd.h"
#include "platform/vex/comerror.h"
#include "platform/win/doctemplate.h"
#include "platform/win/menu.h"
#include "platform/win/scriptedmessageboxes.h"
#include "platform/vexui/configurationeditdlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QToolBar>

#include <map>

namespace {

const QString kTitle = QStringLiteral("Configurations  ");
const QString kViewerPassword = QStringLiteral("Viewer-pass-1");
const QString kDeleteConfiguration = QStringLiteral("Are you sure you want to delete this configuration asset?");
const QString kDeleteAttribute = QStringLiteral("Are you sure you want to delete this configuration attribute?");
const QString kChangedOutside =
    QStringLiteral("Configuration information has changed outside of this view, Would you like to refresh now?\n"
                   "(WARNING: Refreshing will undo any changes you have not already saved)");
const QString kRefreshWarning =
    QStringLiteral("Warning: Refreshing the Configuration Grid will cause all unsaved changes to be lost!");
const QString kSaveChanges = QStringLiteral("Configuration data has changed, would\nyou like to save changes?");

class ConfigView : public BackendHarnessTest {
protected:
    static std::vector<CTConfigWnd*> Views()
    {
        std::vector<CTConfigWnd*> out;
        if (CDocTemplate* t = ConfigTemplate())
            for (CDocument* d : t->GetDocuments())
                for (CView* v : d->GetViews())
                    if (auto* view = dynamic_cast<CTConfigWnd*>(v))
                        out.push_back(view);
        return out;
    }

    // View > Configurations, chosen with the mouse.
    CTConfigWnd* Open()
    {
        ChooseFromMenu({"&View", "&Configurations"});
        if (!PumpUntil([] { return !Views().empty(); }))
            return nullptr;
        QApplication::processEvents();
        return Views().front();
    }

    // View > Configurations again: the window closes.
    void CloseByMenu()
    {
        ChooseFromMenu({"&View", "&Configurations"});
        EXPECT_TRUE(PumpUntil([] { return Views().empty(); }));
    }

    static int RowOf(CVexConfigGrid* grid, const QString& configuration)
    {
        for (int r = 1; r < grid->rowCount(); ++r)
            if (grid->item(r, 0) && grid->item(r, 0)->text() == configuration)
                return r;
        return -1;
    }

    static QPoint CellCenter(CVexConfigGrid* grid, int row, int column)
    {
        grid->scrollTo(grid->model()->index(row, column));
        return grid->visualRect(grid->model()->index(row, column)).center();
    }

    static void ClickCell(CVexConfigGrid* grid, int row, int column)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(grid, row, column));
    }

    // F2 on the current cell, the text typed over what it held, Enter.
    static void TypeIntoCurrentCell(CVexConfigGrid* grid, const QString& text)
    {
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, grid) << "no cell editor opened";
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }

    // A right click on a cell: the context menu event a mouse sends.
    static void RightClickCell(CVexConfigGrid* grid, int row, int column)
    {
        const QPoint p = CellCenter(grid, row, column);
        QContextMenuEvent e(QContextMenuEvent::Mouse, p, grid->viewport()->mapToGlobal(p));
        QApplication::sendEvent(grid->viewport(), &e);
    }

    static void ClickToolButton(CTConfigWnd* view, UINT id)
    {
        auto* frame = dynamic_cast<CGridFrame*>(view->GetParentFrame());
        ASSERT_NE(frame, nullptr);
        QToolBar* bar = frame->GetToolBar();
        ASSERT_NE(bar, nullptr);
        for (QAction* a : bar->actions())
            if (a->data().toUInt() == id) {
                QTest::mouseClick(bar->widgetForAction(a), Qt::LeftButton);
                QApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no button " << id;
    }

    QString Stored(const QString& configuration, const QString& attribute)
    {
        auto c = m_server->AssetByName("Configuration", configuration);
        c->Refresh();
        return c->Property(attribute).toString();
    }

    void StartAsViewer(int configurationRights)
    {
        HarnessTest::StartAsViewer(kViewerPassword, "Configuration", configurationRights);
    }
};

// What the window shows is what the datastore holds: a row per
// configuration, a pair of columns per attribute, each value in its cell,
// all of it drawn in the window's picture.
TEST_P(ConfigView, ShowsTheProjectsConfigurationsAsTheDatastoreHoldsThem)
{
    CTConfigWnd* view = Open();
    ASSERT_NE(view, nullptr);
    CVexConfigGrid* grid = view->GetGrid();
    EXPECT_EQ(view->GetDocument()->GetTitle(), kTitle);
    auto* sub = qobject_cast<QMdiSubWindow*>(view->GetParentFrame()->GetWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->geometry(), QRect(0, 0, 400, 300));
    sub->resize(700, 300);
    QApplication::processEvents();

    const auto configurations = m_server->AllAssets("Configuration");
    const auto attributes = m_server->AllAssets("ConfigurationAttribute");
    ASSERT_GE(configurations->Count(), 2);
    ASSERT_GE(attributes->Count(), 2);
    EXPECT_EQ(grid->ConfigurationCount(), configurations->Count());
    EXPECT_EQ(grid->AttributeCount(), attributes->Count());
    EXPECT_EQ(grid->columnCount(), 1 + 2 * attributes->Count());

    const QImage shot = sub->grab().toImage();
    auto cellInk = [&](int row, int column) {
        const QRect r(grid->viewport()->mapTo(sub, grid->visualRect(grid->model()->index(row, column)).topLeft()),
                      grid->visualRect(grid->model()->index(row, column)).size());
        return InkPixels(shot.copy(r.adjusted(2, 2, -2, -2)));
    };
    for (long a = 1; a <= attributes->Count(); ++a) {
        const QString name = attributes->Item(a)->Name();
        const long column = grid->FindAttribute(name);
        ASSERT_GE(column, 1) << name.toStdString();
        EXPECT_EQ(column % 2, 1);
        EXPECT_EQ(grid->item(0, int(column))->text(), name);
        EXPECT_GT(cellInk(0, int(column)), 0) << name.toStdString();
        for (long c = 1; c <= configurations->Count(); ++c) {
            const auto configuration = configurations->Item(c);
            const int row = RowOf(grid, configuration->Name());
            ASSERT_GE(row, 1) << configuration->Name().toStdString();
            EXPECT_EQ(grid->item(row, int(column))->text(), configuration->Property(name).toString());
            EXPECT_GT(cellInk(row, 0), 0) << configuration->Name().toStdString();
            if (!configuration->Property(name).toString().isEmpty()) {
                EXPECT_GT(cellInk(row, int(column)), 0) << configuration->Name().toStdString();
            }
        }
    }
}

// A value typed into a cell marks the title, the toolbar's Save writes it
// and clears the mark, and the window opened again shows what was saved.
TEST_P(ConfigView, AnEditSavedFromTheToolbarReadsBackAfterReopening)
{
    CTConfigWnd* view = Open();
    ASSERT_NE(view, nullptr);
    CVexConfigGrid* grid = view->GetGrid();
    const int row = RowOf(grid, "Linux with Firefox");
    const int column = int(grid->FindAttribute("Browser"));
    ASSERT_GE(row, 1);
    ASSERT_GE(column, 1);
    ClickCell(grid, row, column);
    TypeIntoCurrentCell(grid, "Chromium 120");
    EXPECT_TRUE(grid->GetModified());
    EXPECT_EQ(view->GetDocument()->GetTitle(), kTitle + "*");
    EXPECT_EQ(Stored("Linux with Firefox", "Browser"), "Firefox");

    ClickToolButton(view, CGridFrame::ID_GRID_SAVE);
    EXPECT_TRUE(PumpUntil([&] { return !grid->GetModified(); }));
    EXPECT_EQ(view->GetDocument()->GetTitle(), kTitle);
    EXPECT_EQ(Stored("Linux with Firefox", "Browser"), "Chromium 120");
    EXPECT_EQ(Stored("Windows with Edge", "Browser"), "Edge");

    CloseByMenu();   // saved: no question
    view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetGrid()->Value("Linux with Firefox", "Browser"), "Chromium 120");
    EXPECT_EQ(view->GetGrid()->Value("Windows with Edge", "Operating system"), "Windows");
}

// A delete made in one window does not ask that window to refresh, but a
// second window showing the configurations is asked.
TEST_P(ConfigView, ADeleteAsksTheRefreshOnlyInTheOtherWindow)
{
    CTConfigWnd* first = Open();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(ConfigTemplate()->OpenDocumentFile(QString()));
    ASSERT_EQ(Views().size(), 2u);
    CTConfigWnd* second = Views()[1] == first ? Views()[0] : Views()[1];
    first->GetParentFrame()->ActivateFrame();
    QApplication::processEvents();

    CScriptedMessageBoxes boxes;
    boxes.Expect(kDeleteConfiguration, IDYES).Expect(kChangedOutside, IDNO);
    CVexConfigGrid* grid = first->GetGrid();
    const int row = RowOf(grid, "Windows with Edge");
    ASSERT_GE(row, 1);
    auto popup = AnswerPopup("D&elete Configuration");
    RightClickCell(grid, row, 0);
    EXPECT_TRUE(popup->seen);
    ASSERT_TRUE(PumpUntil([&] { return boxes.AllShown(); }, 5000)) << "the second window was not asked";
    QTest::qWait(600);   // and the first window is not asked later either
    EXPECT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(RowOf(grid, "Windows with Edge"), -1);
    EXPECT_GE(RowOf(second->GetGrid(), "Windows with Edge"), 1);   // answered No
    EXPECT_EQ(m_server->FindByName("Configuration", "Windows with Edge")->Count(), 0);
}

// The second column of an attribute's pair, reached with the arrow key,
// and Delete Configuration Attribute from the keyboard's context menu
// delete the attribute whose pair starts one column to the left.
TEST_P(ConfigView, DeletingFromAPairsSecondColumnDeletesItsAttribute)
{
    CTConfigWnd* view = Open();
    ASSERT_NE(view, nullptr);
    CVexConfigGrid* grid = view->GetGrid();
    const int column = int(grid->FindAttribute("Operating system"));
    ASSERT_GE(column, 1);
    ClickCell(grid, 1, column);
    QTest::keyClick(grid, Qt::Key_Right);
    long row = -1, at = -1;
    grid->GetSelectedCell(row, at);
    ASSERT_EQ(at, column + 1);

    CScriptedMessageBoxes boxes;
    boxes.Expect(kDeleteAttribute, IDYES);
    auto popup = AnswerPopup("&Delete Configuration Attribute");
    QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(), grid->mapToGlobal(QPoint()));
    QApplication::sendEvent(grid, &e);
    EXPECT_TRUE(popup->seen);
    EXPECT_TRUE(popup->enabled["P&roperties"] == false);   // a value cell has no properties
    ASSERT_TRUE(PumpUntil([&] { return boxes.AllShown(); }));
    EXPECT_TRUE(PumpUntil([&] { return grid->FindAttribute("Operating system") < 0; }));
    EXPECT_GE(grid->FindAttribute("Browser"), 1);
    EXPECT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(m_server->FindByName("ConfigurationAttribute", "Operating system")->Count(), 0);
    EXPECT_EQ(m_server->FindByName("ConfigurationAttribute", "Browser")->Count(), 1);
}

// The context menu's items by cell: header row, header column, corner,
// value cell.
TEST_P(ConfigView, TheContextMenuGraysWhatTheCellCannotTake)
{
    CTConfigWnd* view = Open();
    ASSERT_NE(view, nullptr);
    CVexConfigGrid* grid = view->GetGrid();
    struct Case {
        int row, column;
        bool deleteConfiguration, deleteAttribute, properties;
    };
    const Case cases[] = {
        {0, 1, false, true, true},
        {1, 0, true, false, true},
        {0, 0, false, false, false},
        {1, 1, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        auto popup = AnswerPopup(QString());
        RightClickCell(grid, c.row, c.column);
        ASSERT_TRUE(popup->seen);
        EXPECT_TRUE(popup->enabled["Insert Confi&guration"]);
        EXPECT_TRUE(popup->enabled["Insert Configuration &Attribute"]);
        EXPECT_EQ(popup->enabled["D&elete Configuration"], c.deleteConfiguration);
        EXPECT_EQ(popup->enabled["&Delete Configuration Attribute"], c.deleteAttribute);
        EXPECT_EQ(popup->enabled["P&roperties"], c.properties);
    }
}

// Without the change right on configurations the grid is read only, the
// first four items of its menu and Cut, Copy and Paste are gray, typing
// changes nothing, and closing asks nothing.
TEST_P(ConfigView, WithoutTheChangeRightTheGridOnlyShows)
{
    StartAsViewer(vex::right::Delete);
    CTConfigWnd* view = Open();
    ASSERT_NE(view, nullptr);
    CVexConfigGrid* grid = view->GetGrid();
    EXPECT_TRUE(grid->IsReadOnly());
    EXPECT_FALSE(view->MayChange());

    auto popup = AnswerPopup(QString());
    RightClickCell(grid, 1, 1);
    ASSERT_TRUE(popup->seen);
    for (const char* item : {"Insert Confi&guration", "D&elete Configuration", "Insert Configuration &Attribute",
                             "&Delete Configuration Attribute"})
        EXPECT_FALSE(popup->enabled[item]) << item;

    m_app->OnIdle(0);
    for (UINT id : {57635u, 57634u, 57637u}) {
        QAction* item = m_frame->GetMenuBar()->FindAction(id);
        ASSERT_NE(item, nullptr) << id;
        for (QAction* top : Main()->menuBar()->actions())
            if (top->menu() && top->menu()->actions().contains(item)) {
                top->menu()->popup(QPoint(0, 0));
                top->menu()->hide();
            }
        EXPECT_FALSE(item->isEnabled()) << id;
    }

    const int row = RowOf(grid, "Linux with Firefox");
    const int column = int(grid->FindAttribute("Browser"));
    ClickCell(grid, row, column);
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), "Lynx");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(grid->item(row, column)->text(), "Firefox");
    EXPECT_FALSE(grid->GetModified());
    EXPECT_EQ(view->GetDocument()->GetTitle(), kTitle);
    CloseByMenu();   // any question would fail the test
}

// Reload asks only when there are unsaved changes, and Cancel keeps them;
// closing with changes asks to save, and Yes saves.
TEST_P(ConfigView, ReloadAndCloseAskOnlyAboutUnsavedChanges)
{
    CTConfigWnd* view = Open();
    ASSERT_NE(view, nullptr);
    CVexConfigGrid* grid = view->GetGrid();
    ClickToolButton(view, CGridFrame::ID_GRID_RELOAD);   // unchanged: no question

    const int row = RowOf(grid, "Windows with Edge");
    const int column = int(grid->FindAttribute("Operating system"));
    ClickCell(grid, row, column);
    TypeIntoCurrentCell(grid, "Windows 11");
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect(kRefreshWarning, IDCANCEL);
        ClickToolButton(view, CGridFrame::ID_GRID_RELOAD);
        EXPECT_TRUE(PumpUntil([&] { return boxes.AllShown(); }));
    }
    EXPECT_EQ(grid->item(row, column)->text(), "Windows 11");
    EXPECT_EQ(view->GetDocument()->GetTitle(), kTitle + "*");
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect(kSaveChanges, IDYES);
        CloseByMenu();
        EXPECT_TRUE(boxes.AllShown());
    }
    EXPECT_EQ(Stored("Windows with Edge", "Operating system"), "Windows 11");
}

// Changes made by another client: a new configuration adds its row and a
// new attribute its columns, a changed attribute updates its column without
// a question, a rename leaves the window as it is.
TEST_P(ConfigView, ChangesFromAnotherClientReachTheGrid)
{
    CTConfigWnd* view = Open();
    ASSERT_NE(view, nullptr);
    CVexConfigGrid* grid = view->GetGrid();

    auto mac = m_server->NewAsset("Configuration");
    mac->SetProperty("Browser", QStringLiteral("Safari"));
    mac->Create("Mac with Safari");
    EXPECT_TRUE(PumpUntil([&] { return RowOf(grid, "Mac with Safari") >= 1; }, 5000));
    EXPECT_EQ(grid->Value("Mac with Safari", "Browser"), "Safari");

    m_server->CreateAsset("ConfigurationAttribute", "Locale");
    EXPECT_TRUE(PumpUntil([&] { return grid->FindAttribute("Locale") >= 1; }, 5000));

    auto browser = m_server->AssetByName("ConfigurationAttribute", "Locale");
    browser->SetProperty("Values", QStringList{"de", "en"});
    browser->Commit();
    QTest::qWait(600);   // any question would fail the test

    m_server->AssetByName("Configuration", "Mac with Safari")->Rename("Mac");
    QTest::qWait(600);
    EXPECT_GE(RowOf(grid, "Mac with Safari"), 1);
    EXPECT_EQ(RowOf(grid, "Mac"), -1);
}

// A save the datastore refuses says so, and the typed value and the
// modified mark stay.
TEST_P(ConfigView, ASaveTheDatastoreRefusesSaysSoAndKeepsTheEdit)
{
    StartAsViewer(vex::right::All);
    CTConfigWnd* view = Open();
    ASSERT_NE(view, nullptr);
    CVexConfigGrid* grid = view->GetGrid();
    const int row = RowOf(grid, "Linux with Firefox");
    const int column = int(grid->FindAttribute("Browser"));
    ClickCell(grid, row, column);
    TypeIntoCurrentCell(grid, "Chromium");
    vex::VexAdmin(m_project).Grant("viewer", "Configuration", 0);

    CScriptedMessageBoxes boxes;
    boxes.ExpectContaining(QString(), IDOK);
    ClickToolButton(view, CGridFrame::ID_GRID_SAVE);
    EXPECT_TRUE(PumpUntil([&] { return boxes.AllShown(); }));
    EXPECT_EQ(grid->item(row, column)->text(), "Chromium");
    EXPECT_TRUE(grid->GetModified());
    EXPECT_EQ(view->GetDocument()->GetTitle(), kTitle + "*");
    EXPECT_EQ(Stored("Linux with Firefox", "Browser"), "Firefox");
    // Closing asks nothing now (no change right): the edit goes with the window.
}

// Edit > Copy, Paste and Cut move values between cells; Save stores them.
TEST_P(ConfigView, TheEditMenusClipboardCommandsMoveValues)
{
    CTConfigWnd* view = Open();
    ASSERT_NE(view, nullptr);
    CVexConfigGrid* grid = view->GetGrid();
    const int linux = RowOf(grid, "Linux with Firefox");
    const int windows = RowOf(grid, "Windows with Edge");
    const int browser = int(grid->FindAttribute("Browser"));
    const int system = int(grid->FindAttribute("Operating system"));

    ClickCell(grid, linux, browser);
    ChooseFromMenu({"&Edit", "&Copy"});
    QApplication::processEvents();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Firefox");
    ClickCell(grid, windows, browser);
    ChooseFromMenu({"&Edit", "&Paste"});
    EXPECT_TRUE(PumpUntil([&] { return grid->Value("Windows with Edge", "Browser") == "Firefox"; }));
    EXPECT_EQ(view->GetDocument()->GetTitle(), kTitle + "*");

    ClickCell(grid, windows, system);
    ChooseFromMenu({"&Edit", "C&ut"});
    EXPECT_TRUE(PumpUntil([&] { return grid->Value("Windows with Edge", "Operating system").isEmpty(); }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Windows");

    ClickToolButton(view, CGridFrame::ID_GRID_SAVE);
    EXPECT_EQ(Stored("Windows with Edge", "Browser"), "Firefox");
    EXPECT_EQ(Stored("Windows with Edge", "Operating system"), "");
    EXPECT_EQ(Stored("Linux with Firefox", "Browser"), "Firefox");
    QGuiApplication::clipboard()->clear();
}

// Insert Configuration opens the configuration editor with a value box per
// attribute; OK creates it and its row arrives with the change notice.
// Properties on its name edits it; the change asks this window to refresh,
// and Yes shows the stored values.
TEST_P(ConfigView, TheEditorInsertsAndEditsAConfiguration)
{
    CTConfigWnd* view = Open();
    ASSERT_NE(view, nullptr);
    CVexConfigGrid* grid = view->GetGrid();

    bool seen = false;
    AnswerModal<CConfigurationEditDlg>(
        [](CConfigurationEditDlg* dlg) {
            EXPECT_TRUE(dlg->IsEditable());
            ASSERT_EQ(dlg->ValueCombos().size(), 2);
            QTest::keyClicks(dlg->NameEdit(), "Linux with Chromium");
            for (QComboBox* combo : dlg->ValueCombos()) {
                const int at = combo->findText("Chromium") >= 0 ? combo->findText("Chromium") : combo->findText("Linux");
                combo->setCurrentIndex(at);
            }
            QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        },
        &seen);
    auto popup = AnswerPopup("Insert Confi&guration");
    RightClickCell(grid, 1, 1);
    ASSERT_TRUE(PumpUntil([&] { return seen; }));
    ASSERT_TRUE(PumpUntil([&] { return RowOf(grid, "Linux with Chromium") >= 1; }));
    EXPECT_EQ(grid->Value("Linux with Chromium", "Browser"), "Chromium");
    EXPECT_EQ(grid->Value("Linux with Chromium", "Operating system"), "Linux");

    seen = false;
    AnswerModal<CConfigurationEditDlg>(
        [](CConfigurationEditDlg* dlg) {
            EXPECT_EQ(dlg->NameEdit()->text(), "Linux with Chromium");
            for (QComboBox* combo : dlg->ValueCombos())
                if (combo->currentText() == "Chromium")
                    combo->setCurrentText("Firefox");
            QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        },
        &seen);
    CScriptedMessageBoxes boxes;
    boxes.Expect(kChangedOutside, IDYES);
    popup = AnswerPopup("P&roperties");
    RightClickCell(grid, RowOf(grid, "Linux with Chromium"), 0);
    ASSERT_TRUE(PumpUntil([&] { return seen && boxes.AllShown(); }));
    EXPECT_TRUE(PumpUntil([&] { return grid->Value("Linux with Chromium", "Browser") == "Firefox"; }));
    EXPECT_EQ(Stored("Linux with Chromium", "Browser"), "Firefox");
}

INSTANTIATE_TEST_SUITE_P(Backends, ConfigView, ::testing::Values(vextest::Kind::Sqlite, vextest::Kind::Postgres),
                         ConfigView::BackendName);

} // namespace
