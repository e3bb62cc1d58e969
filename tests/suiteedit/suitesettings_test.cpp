// The suite-wide settings of the suite window, through its Suite menu: the
// runtime and termination settings of the run-options block, the settings
// grid of the user-group options with its virtual-user variable sheet, and
// the computer settings. Each dialog changes only its own fields, and what
// it stored reads back after a save.
#include "tests/suiteedit/itemdialogfixture.h"

#include "tests/common/pumpuntil.h"
#include "tests/common/screenshot.h"

#include "app/scheduledocumentopener.h"
#include "platform/vex/vextypes.h"
#include "platform/win/doctemplate.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/scriptedmessageboxes.h"
#include "suite/itemrecords.h"
#include "suite/suitetree.h"
#include "suiteedit/dlgeditcomputers.h"
#include "suiteedit/dlgeditruntime.h"
#include "suiteedit/dlgedittermination.h"
#include "suiteedit/dlgedituserdata.h"
#include "suiteedit/gridedituserdata.h"
#include "suiteedit/vuenvironmentvariablesheet.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace
{
using R = CDlgEditRunTime;
using T = CDlgEditTermination;
using G = CGridEditUserData;

const QString kRuntime = QStringLiteral("Runtime Settings");
const QString kTermination = QStringLiteral("Termination Settings");
const QString kSettings = QStringLiteral("Settings");
const QString kComputers = QStringLiteral("Computer Settings");
const QString kSheet = QStringLiteral("Harlin Environment Variables");

bool Checked(QWidget* dlg, int id)
{
    auto* b = dlg->findChild<QAbstractButton*>(QString::number(id));
    return b && b->isChecked();
}

bool Enabled(QWidget* dlg, int id)
{
    auto* w = dlg->findChild<QWidget*>(QString::number(id));
    return w && w->isEnabled();
}

QString Text(QWidget* dlg, int id)
{
    if (auto* e = dlg->findChild<QLineEdit*>(QString::number(id)))
        return e->text();
    if (auto* c = dlg->findChild<QComboBox*>(QString::number(id)))
        return c->currentText();
    return {};
}

// The row of the grid whose name column reads name, or -1.
int RowNamed(QTableWidget* grid, const QString& name)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, G::COL_NAME) && grid->item(r, G::COL_NAME)->text() == name)
            return r;
    return -1;
}

QString Cell(QTableWidget* grid, int row, int column)
{
    if (auto* c = qobject_cast<QComboBox*>(grid->cellWidget(row, column)))
        return c->currentText();
    return grid->item(row, column) ? grid->item(row, column)->text() : QString();
}

QPoint CellCenter(QTableWidget* grid, int row, int column)
{
    return grid->visualRect(grid->model()->index(row, column)).center();
}

void ClickCell(QTableWidget* grid, int row, int column)
{
    grid->scrollTo(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(grid, row, column));
}

void DoubleClickCell(QTableWidget* grid, int row, int column)
{
    grid->scrollTo(grid->model()->index(row, column));
    // A click, then the second press as the window system delivers it.
    const QPoint at = CellCenter(grid, row, column);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// The editor open in a cell of the grid.
QLineEdit* CellEditor(QTableWidget* grid)
{
    for (auto* e : grid->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    return nullptr;
}

// Enter in a cell editor: the grid ends the editing (or refuses to) once
// the posted end of editing has run.
void PressEnter(QTableWidget* grid, QLineEdit* editor)
{
    QTest::keyClick(editor, Qt::Key_Return);
    PumpUntil([&] { return CellEditor(grid) == nullptr; }, 300);
}

// Opens the editor of a cell: a click on a cell already selected opens it
// after the double-click time; F2 opens any other.
QLineEdit* OpenCellEditor(QTableWidget* grid, int row, int column)
{
    ClickCell(grid, row, column);
    if (!PumpUntil([&] { return CellEditor(grid) != nullptr; }, QApplication::doubleClickInterval() + 300))
        QTest::keyClick(grid, Qt::Key_F2);
    return CellEditor(grid);
}

// Opens a cell's editor, types over it and presses Enter.
void TypeIntoCell(QTableWidget* grid, int row, int column, const QString& text)
{
    QLineEdit* editor = OpenCellEditor(grid, row, column);
    ASSERT_NE(editor, nullptr) << "no cell editor";
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    PressEnter(grid, editor);
}

void ClickTab(QDialog* sheet, const QString& caption)
{
    auto* tabs = sheet->findChild<QTabWidget*>(QStringLiteral("12320"));
    ASSERT_NE(tabs, nullptr);
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == caption) {
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
            ASSERT_EQ(tabs->currentIndex(), i);
            return;
        }
    FAIL() << "no page " << caption.toStdString();
}

// The control of the page showing in the sheet.
template <class W> W* PageCtrl(QDialog* sheet, int id)
{
    auto* tabs = sheet->findChild<QTabWidget*>(QStringLiteral("12320"));
    W* w = tabs ? tabs->currentWidget()->findChild<W*>(QString::number(id)) : nullptr;
    EXPECT_NE(w, nullptr) << "no control " << id << " on the page";
    return w;
}

void TypeOnPage(QDialog* sheet, int id, const QString& text)
{
    auto* tabs = sheet->findChild<QTabWidget*>(QStringLiteral("12320"));
    ASSERT_NE(tabs, nullptr);
    QWidget* w = tabs->currentWidget()->findChild<QWidget*>(QString::number(id));
    auto* e = qobject_cast<QLineEdit*>(w);
    if (auto* c = qobject_cast<QComboBox*>(w))
        e = c->lineEdit();
    ASSERT_NE(e, nullptr);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
}

void ClickOnPage(QDialog* sheet, int id)
{
    auto* b = PageCtrl<QAbstractButton>(sheet, id);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled());
    // On the box itself: a check box takes clicks on its mark and text only.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

void ClickSheetButton(QDialog* sheet, const QString& text)
{
    for (auto* b : sheet->findChildren<QPushButton*>())
        if (b->text() == text) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
    ADD_FAILURE() << "the sheet has no " << text.toStdString();
}

void ClickSheetOk(QDialog* sheet)
{
    ClickSheetButton(sheet, QStringLiteral("OK"));
}

// A check-list cell: opens its list and clicks one item. The list runs
// its own event loop, so the item is clicked from a timer.
void ToggleCheckListItem(QToolButton* cell, const QString& itemText)
{
    QMenu* menu = cell->menu();
    ASSERT_NE(menu, nullptr);
    bool clicked = false;
    auto* poll = new QTimer(menu);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(poll, &QTimer::timeout, menu, [=, &clicked] {
        if (menu->isVisible()) {
            poll->stop();
            for (QAction* a : menu->actions())
                if (a->text() == itemText) {
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                    clicked = true;
                }
            if (menu->isVisible())
                menu->close();
        } else if (started->elapsed() > 5000) {
            poll->stop();
        }
    });
    poll->start(20);
    QTest::mouseClick(cell, Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return !poll->isActive(); }));
    delete poll;
    EXPECT_TRUE(clicked) << "no item " << itemText.toStdString();
}

// The fields of the run-options block as 32-bit words (the last words hold
// the two 16-bit criteria), for naming the words that changed.
std::vector<int> ChangedWords(const SuiteRunOptions& a, const SuiteRunOptions& b)
{
    std::vector<int> changed;
    const auto* pa = reinterpret_cast<const unsigned char*>(&a);
    const auto* pb = reinterpret_cast<const unsigned char*>(&b);
    for (int offset = 0; offset < int(sizeof a); offset += 4)
        if (std::memcmp(pa + offset, pb + offset, 4) != 0)
            changed.push_back(offset);
    return changed;
}
} // namespace

class SuiteSettingsTest : public ItemDialogTest
{
  protected:
    void SetUp() override
    {
        ItemDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        Main()->resize(1100, 800);
    }

    // Suite > item, while answer handles the dialog titled title.
    void ChooseSuiteCommand(const QString& item, const QString& title, std::function<void(QDialog*)> answer)
    {
        bool seen = false;
        OnDialog(title, std::move(answer), &seen);
        ChooseFromMenu({QStringLiteral("&Suite"), item});
        EXPECT_TRUE(PumpUntil([&] { return seen && !QApplication::activeModalWidget(); }, 15000))
            << item.toStdString() << " showed no dialog";
    }

    // Saves, closes and opens the suite again.
    void SaveAndReopen()
    {
        ChooseFromMenu({QStringLiteral("&File"), QStringLiteral("&Save")});
        ASSERT_TRUE(PumpUntil([&] { return !m_doc->IsModified(); })) << "the suite was not saved";
        CloseSuiteWindow();
        OpenSuite(kEveryKind);
    }

    void CloseSuiteWindow()
    {
        auto* child = dynamic_cast<CMDIChildWnd*>(m_view->GetParentFrame());
        ASSERT_NE(child, nullptr);
        child->GetSubWindow()->close();
        ASSERT_TRUE(PumpUntil([] {
            CDocTemplate* t = CScheduleDocumentOpener::GetScheduleTemplate();
            return !t || t->GetDocuments().empty();
        })) << "the suite window did not close";
    }

    GroupItemData* GroupRecord(const QString& name)
    {
        const CItemTree& tree = m_view->Tree();
        const TreeItem root = FirstRoot(tree);
        for (TreeItem g = tree.GetChild(root); g; g = tree.GetNextSibling(g))
            if (GetSuiteItemName(tree, g) == name)
                return dynamic_cast<GroupItemData*>(tree.GetItemData(g));
        return nullptr;
    }

    QStringList ComputerKeys() const
    {
        QStringList keys;
        const auto all = m_server->Assets(QString::fromLatin1(vex::type::Computer));
        for (long i = 1; i <= all->Count(); ++i)
            keys << all->Item(i)->Name();
        return keys;
    }
};

// A new suite's runtime settings as the dialog shows them, groups of 10,
// and the block after OK: field 28 holds the size, field 60 holds 15,
// nothing else moved; the saved suite reads back the same.
TEST_F(SuiteSettingsTest, RuntimeShowsTheDefaultsAndStoresTheStartSizeOnly)
{
    CSuite& suite = Suite();
    suite.runOptions.always15 = 0;
    const SuiteRunOptions before = suite.runOptions;
    ChooseSuiteCommand(QStringLiteral("Edit &Runtime..."), kRuntime, [](QDialog* dlg) {
        EXPECT_TRUE(Checked(dlg, R::IDC_ALL_AT_ONCE));
        EXPECT_EQ(Text(dlg, R::IDC_START_SIZE), QStringLiteral("1"));
        EXPECT_FALSE(Enabled(dlg, R::IDC_START_SIZE));
        EXPECT_FALSE(Enabled(dlg, R::IDC_START_SIZE_LABEL));
        EXPECT_FALSE(Enabled(dlg, R::IDC_START_SIZE_SPIN));
        EXPECT_TRUE(Checked(dlg, R::IDC_SEQUENTIAL));
        EXPECT_FALSE(Enabled(dlg, R::IDC_DEFINE));
        EXPECT_EQ(Text(dlg, R::IDC_SEED), QStringLiteral("1"));
        EXPECT_EQ(Text(dlg, R::IDC_INIT_TIME), QStringLiteral("60000"));
        EXPECT_EQ(Text(dlg, R::IDC_DURATION), QStringLiteral("0"));
        for (int id : {int(R::IDC_FIXED_FIRST), int(R::IDC_PASS_COMPLETION), int(R::IDC_PASS_ITEMS),
                       int(R::IDC_PASS_SCRIPTS), int(R::IDC_TC_PASSED)})
            EXPECT_TRUE(Checked(dlg, id)) << id;
        EXPECT_FALSE(Checked(dlg, R::IDC_TC_EXECUTED));

        // What the dialog shows is drawn in its picture.
        const QImage shot = dlg->grab().toImage();
        for (int id : {int(R::IDC_SEED), int(R::IDC_INIT_TIME), int(R::IDC_PASS_COMPLETION), int(R::IDC_CUSTOM)})
            EXPECT_TRUE(ShotShowsChild(shot, dlg, Ctrl<QWidget>(dlg, id))) << id;

        Click(dlg, R::IDC_IN_GROUPS);
        EXPECT_TRUE(Enabled(dlg, R::IDC_START_SIZE));
        Type(dlg, R::IDC_START_SIZE, QStringLiteral("10"));
        Click(dlg, IDOK);
    });
    SuiteRunOptions expected = before;
    expected.startGroupSize = 10;
    expected.always15 = 15;
    EXPECT_EQ(ChangedWords(before, suite.runOptions), (std::vector<int>{28, 60}));
    EXPECT_TRUE(suite.runOptions == expected);
    EXPECT_TRUE(m_doc->IsModified());

    SaveAndReopen();
    EXPECT_EQ(Suite().runOptions.startGroupSize, 10);
    // Back to all at once: 0 whatever the size shows; OK writes 15 again.
    Suite().runOptions.always15 = 0;
    ChooseSuiteCommand(QStringLiteral("Edit &Runtime..."), kRuntime, [](QDialog* dlg) {
        EXPECT_TRUE(Checked(dlg, R::IDC_IN_GROUPS));
        EXPECT_EQ(Text(dlg, R::IDC_START_SIZE), QStringLiteral("10"));
        Click(dlg, R::IDC_ALL_AT_ONCE);
        Click(dlg, IDOK);
    });
    EXPECT_EQ(Suite().runOptions.startGroupSize, 0);
    EXPECT_EQ(Suite().runOptions.always15, 15);
}

// Refused values keep the dialog open on the field; Custom needs a defined
// order; Cancel changes nothing.
TEST_F(SuiteSettingsTest, RuntimeRefusesSeedZeroAShortInitializationAndAnUndefinedCustomOrder)
{
    CScriptedMessageBoxes boxes;
    boxes.Expect(QStringLiteral("Please enter an integer between 1 and 65535."), IDOK);
    boxes.Expect(QStringLiteral("Please enter an integer between 3 and 65535."), IDOK);
    boxes.Expect(QStringLiteral("If Custom Execution Order is selected, a custom execution order must be defined."),
                 IDOK);
    const SuiteRunOptions before = Suite().runOptions;
    ChooseSuiteCommand(QStringLiteral("Edit &Runtime..."), kRuntime, [&](QDialog* dlg) {
        Type(dlg, R::IDC_SEED, QStringLiteral("0"));
        Click(dlg, IDOK);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(dlg->focusWidget(), Ctrl<QWidget>(dlg, R::IDC_SEED));
        Type(dlg, R::IDC_SEED, QStringLiteral("7"));
        Type(dlg, R::IDC_INIT_TIME, QStringLiteral("2"));
        Click(dlg, IDOK);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(dlg->focusWidget(), Ctrl<QWidget>(dlg, R::IDC_INIT_TIME));
        Type(dlg, R::IDC_INIT_TIME, QStringLiteral("3"));
        Click(dlg, R::IDC_CUSTOM);
        EXPECT_FALSE(Enabled(dlg, R::IDC_FIXED_FIRST));
        EXPECT_TRUE(Enabled(dlg, R::IDC_DEFINE));
        Click(dlg, IDOK);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(dlg->focusWidget(), Ctrl<QWidget>(dlg, R::IDC_DEFINE));
        Click(dlg, R::IDC_BALANCED);
        EXPECT_TRUE(Enabled(dlg, R::IDC_FIXED_FIRST));
        EXPECT_FALSE(Enabled(dlg, R::IDC_DEFINE));
        Click(dlg, IDCANCEL);
    });
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_TRUE(Suite().runOptions == before);
    EXPECT_FALSE(m_doc->IsModified());
}

// With a defined order Custom is kept, and the order stays the suite's; a
// suite of scalable groups only has nothing to define.
TEST_F(SuiteSettingsTest, RuntimeKeepsADefinedCustomOrderAndRefusesToDefineOneForScalableGroups)
{
    Suite().customOrder = QStringList{QStringLiteral("Browsers[2]"), QStringLiteral("Buyers")};
    ChooseSuiteCommand(QStringLiteral("Edit &Runtime..."), kRuntime, [](QDialog* dlg) {
        Click(dlg, R::IDC_CUSTOM);
        Type(dlg, R::IDC_SEED, QStringLiteral("65535"));
        Type(dlg, R::IDC_DURATION, QStringLiteral("2147483647"));
        Click(dlg, IDOK);
    });
    EXPECT_EQ(Suite().runOptions.executionOrder, 2);
    EXPECT_EQ(Suite().runOptions.seed, 65535);
    EXPECT_EQ(Suite().runOptions.duration, 2147483647);
    EXPECT_EQ(Suite().customOrder, (QStringList{QStringLiteral("Browsers[2]"), QStringLiteral("Buyers")}));

    SaveAndReopen();
    EXPECT_EQ(Suite().runOptions.executionOrder, 2);
    EXPECT_EQ(Suite().customOrder, (QStringList{QStringLiteral("Browsers[2]"), QStringLiteral("Buyers")}));

    for (const char* name : {"Browsers", "Buyers"}) {
        GroupItemData* g = GroupRecord(QString::fromLatin1(name));
        ASSERT_NE(g, nullptr);
        g->percentage = 50000;
    }
    CScriptedMessageBoxes boxes;
    boxes.Expect(QStringLiteral("All user groups in this suite are scalable.\nOnly fixed user groups can be included "
                                "in the Custom Execution Order list."),
                 IDOK);
    ChooseSuiteCommand(QStringLiteral("Edit &Runtime..."), kRuntime, [](QDialog* dlg) {
        EXPECT_TRUE(Checked(dlg, R::IDC_CUSTOM));
        EXPECT_FALSE(Enabled(dlg, R::IDC_FIXED_FIRST));
        Click(dlg, R::IDC_DEFINE);
        EXPECT_TRUE(dlg->isVisible());
        Click(dlg, IDCANCEL);
    });
    EXPECT_TRUE(boxes.AllShown());
}

// Termination: a use-maximum box disables its count and stores 0; the
// scripts-complete count takes more than its spin reaches; only the
// termination fields move, and they read back after a save.
TEST_F(SuiteSettingsTest, TerminationStoresZeroForUseMaximumAndOnlyItsFields)
{
    CSuite& suite = Suite();
    suite.runOptions.totalComplete = 12;
    suite.runOptions.normalComplete = 0;
    const SuiteRunOptions before = suite.runOptions;
    CScriptedMessageBoxes boxes;
    boxes.Expect(QStringLiteral("Please enter an integer between 30 and 65535."), IDOK);
    ChooseSuiteCommand(QStringLiteral("Edit T&ermination..."), kTermination, [](QDialog* dlg) {
        EXPECT_TRUE(Checked(dlg, T::IDC_NEXT_COMMAND));
        EXPECT_EQ(Text(dlg, T::IDC_TOTAL), QStringLiteral("12"));
        EXPECT_FALSE(Checked(dlg, T::IDC_TOTAL_MAX));
        EXPECT_TRUE(Enabled(dlg, T::IDC_TOTAL));
        // A count of 0 is "use maximum", showing 1.
        EXPECT_TRUE(Checked(dlg, T::IDC_NORMAL_MAX));
        EXPECT_EQ(Text(dlg, T::IDC_NORMAL), QStringLiteral("1"));
        for (int id : {int(T::IDC_NORMAL), int(T::IDC_NORMAL_LABEL), int(T::IDC_NORMAL_SPIN)})
            EXPECT_FALSE(Enabled(dlg, id)) << id;

        const QImage shot = dlg->grab().toImage();
        for (int id : {int(T::IDC_TOTAL), int(T::IDC_CLEANUP), int(T::IDC_TOTAL_MAX), int(T::IDC_TEST_SCRIPT)})
            EXPECT_TRUE(ShotShowsChild(shot, dlg, Ctrl<QWidget>(dlg, id))) << id;

        Click(dlg, T::IDC_TOTAL_MAX);
        EXPECT_FALSE(Enabled(dlg, T::IDC_TOTAL));
        EXPECT_FALSE(Enabled(dlg, T::IDC_TOTAL_LABEL));
        Click(dlg, T::IDC_NORMAL_MAX);
        EXPECT_TRUE(Enabled(dlg, T::IDC_NORMAL));
        Type(dlg, T::IDC_NORMAL, QStringLiteral("5"));
        Type(dlg, T::IDC_SCRIPTS, QStringLiteral("70000"));
        Click(dlg, T::IDC_TEST_SCRIPT);
        Type(dlg, T::IDC_CLEANUP, QStringLiteral("29"));
        Click(dlg, IDOK);
        EXPECT_TRUE(dlg->isVisible());
        Type(dlg, T::IDC_CLEANUP, QStringLiteral("45"));
        Click(dlg, IDOK);
    });
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_EQ(ChangedWords(before, suite.runOptions), (std::vector<int>{76, 80, 84, 88, 96}));
    EXPECT_EQ(suite.runOptions.totalComplete, 0);
    EXPECT_EQ(suite.runOptions.normalComplete, 5);
    EXPECT_EQ(suite.runOptions.scriptsComplete, 70000);
    EXPECT_EQ(suite.runOptions.termination, 1);
    EXPECT_EQ(suite.runOptions.cleanupTime, 45);

    SaveAndReopen();
    const SuiteRunOptions& back = Suite().runOptions;
    EXPECT_EQ(back.totalComplete, 0);
    EXPECT_EQ(back.normalComplete, 5);
    EXPECT_EQ(back.scriptsComplete, 70000);
    EXPECT_EQ(back.termination, 1);
    EXPECT_EQ(back.cleanupTime, 45);
}

// The settings grid of a new suite: the "All" row with its values, a row
// per group showing "-", a fixed group expanding into its testers.
TEST_F(SuiteSettingsTest, SettingsGridShowsTheSuiteWideRowTheGroupsAndTheirTesters)
{
    ChooseSuiteCommand(QStringLiteral("Edit Se&ttings..."), kSettings, [](QDialog* dlg) {
        auto* grid = Ctrl<CGridEditUserData>(dlg, CDlgEditUserData::IDC_GRID);
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->rowCount(), 3);
        EXPECT_EQ(Cell(grid, 0, G::COL_MARK), QStringLiteral("-"));
        EXPECT_EQ(Cell(grid, 0, G::COL_NAME), QStringLiteral("All"));
        EXPECT_EQ(Cell(grid, 0, G::COL_SEED_FLAGS), QStringLiteral("Unique and not reseeded"));
        EXPECT_EQ(Cell(grid, 0, G::COL_SEED), QStringLiteral("1"));
        EXPECT_EQ(Cell(grid, 0, G::COL_START_SCRIPTS), QStringLiteral("0"));
        EXPECT_EQ(Cell(grid, 0, G::COL_SCRIPT_LIMIT), QStringLiteral("60000"));
        EXPECT_EQ(Cell(grid, 0, G::COL_VU), QStringLiteral("Log data control: 255"));
        EXPECT_EQ(Cell(grid, 0, G::COL_ENV), QString());
        EXPECT_EQ(qobject_cast<QComboBox*>(grid->cellWidget(0, G::COL_SEED_FLAGS))->findText(QStringLiteral("-")), -1);
        const int browsers = RowNamed(grid, QStringLiteral("Browsers"));
        ASSERT_EQ(browsers, 1);
        EXPECT_EQ(Cell(grid, browsers, G::COL_MARK), QStringLiteral("+"));
        for (int c : {G::COL_ENV, G::COL_VU, G::COL_START_SCRIPTS, G::COL_SCRIPT_LIMIT, G::COL_SEED,
                      G::COL_SEED_FLAGS})
            EXPECT_EQ(Cell(grid, browsers, c), QStringLiteral("-")) << c;

        const QImage shot = dlg->grab().toImage();
        EXPECT_TRUE(ShotShowsChild(shot, dlg, grid));
        EXPECT_TRUE(ShotShowsChild(shot, dlg, grid->horizontalHeader()));
        EXPECT_GT(InkPixels(grid->viewport()->grab(grid->visualRect(grid->model()->index(0, G::COL_VU))).toImage()),
                  20);

        DoubleClickCell(grid, browsers, G::COL_MARK);
        ASSERT_EQ(grid->rowCount(), 8);
        EXPECT_EQ(Cell(grid, browsers, G::COL_MARK), QStringLiteral("-"));
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(Cell(grid, browsers + i, G::COL_NAME), QStringLiteral("Browsers[%1]").arg(i));
        EXPECT_EQ(Cell(grid, 7, G::COL_NAME), QStringLiteral("Buyers"));
        DoubleClickCell(grid, browsers, G::COL_MARK);
        EXPECT_EQ(grid->rowCount(), 3);
        DoubleClickCell(grid, 0, G::COL_MARK);
        EXPECT_EQ(grid->rowCount(), 1);
        EXPECT_EQ(Cell(grid, 0, G::COL_MARK), QStringLiteral("+"));
        Click(dlg, IDCANCEL);
    });
    EXPECT_FALSE(m_doc->IsModified());
}

// Typing a seed on a group row makes the group's option; a double click
// takes it back to "-" and drops the option again. A seed of 0 or a blank
// start-scripts cell is refused. What OK stored reads back after a save.
TEST_F(SuiteSettingsTest, SettingsGridMakesAndDropsGroupOptionsAndRefusesSeedZero)
{
    CScriptedMessageBoxes boxes;
    boxes.Expect(QStringLiteral("Please enter an integer between 1 and 65535"), IDOK);
    boxes.Expect(QStringLiteral("This field cannot be blank."), IDOK);
    ChooseSuiteCommand(QStringLiteral("Edit Se&ttings..."), kSettings, [&](QDialog* dlg) {
        auto* grid = Ctrl<CGridEditUserData>(dlg, CDlgEditUserData::IDC_GRID);
        ASSERT_NE(grid, nullptr);
        const int buyers = RowNamed(grid, QStringLiteral("Buyers"));
        TypeIntoCell(grid, buyers, G::COL_SEED, QStringLiteral("5"));
        EXPECT_EQ(Cell(grid, buyers, G::COL_SEED), QStringLiteral("5"));
        const CUserOption* o = FindUserOption(grid->Options(), QStringLiteral("Buyers"), 0);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->seed, 5);
        EXPECT_EQ(o->startScripts, CUserOption::kUnsetRead);
        EXPECT_EQ(o->seedFlags, CUserOption::kSeedFlagsUnset);
        DoubleClickCell(grid, buyers, G::COL_SEED);
        EXPECT_EQ(Cell(grid, buyers, G::COL_SEED), QStringLiteral("-"));
        EXPECT_EQ(FindUserOption(grid->Options(), QStringLiteral("Buyers"), 0), nullptr);

        // A refused seed stays in editing until it is valid.
        TypeIntoCell(grid, buyers, G::COL_SEED, QStringLiteral("0"));
        EXPECT_TRUE(grid->IsEditing());
        QLineEdit* editor = CellEditor(grid);
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, QStringLiteral("9"));
        PressEnter(grid, editor);
        EXPECT_FALSE(grid->IsEditing());
        EXPECT_EQ(Cell(grid, buyers, G::COL_SEED), QStringLiteral("9"));

        // A blank cell keeps OK from closing the dialog.
        const int browsers = RowNamed(grid, QStringLiteral("Browsers"));
        DoubleClickCell(grid, browsers, G::COL_MARK);
        const int tester = RowNamed(grid, QStringLiteral("Browsers[2]"));
        ASSERT_GT(tester, 0);
        TypeIntoCell(grid, tester, G::COL_START_SCRIPTS, QStringLiteral("3"));
        editor = OpenCellEditor(grid, 0, G::COL_SCRIPT_LIMIT);
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        Click(dlg, IDOK);
        EXPECT_TRUE(dlg->isVisible());
        QTest::keyClicks(editor, QStringLiteral("500"));
        auto* flags = qobject_cast<QComboBox*>(grid->cellWidget(tester, G::COL_SEED_FLAGS));
        ASSERT_NE(flags, nullptr);
        PressEnter(grid, editor);
        flags->setFocus();
        QTest::keyClick(flags, Qt::Key_Home);
        QTest::keyClick(flags, Qt::Key_Down);
        Click(dlg, IDOK);
    });
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_TRUE(m_doc->IsModified());

    SaveAndReopen();
    const CUserOptionList& options = Suite().userOptions;
    ASSERT_EQ(options.GetCount(), 3);
    const CUserOption* all = FindUserOption(options, QStringLiteral("All"), 0);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->scriptLimit, 500);
    const CUserOption* buyers = FindUserOption(options, QStringLiteral("Buyers"), 0);
    ASSERT_NE(buyers, nullptr);
    EXPECT_EQ(buyers->seed, 9);
    const CUserOption* tester = FindUserOption(options, QStringLiteral("Browsers"), 2);
    ASSERT_NE(tester, nullptr);
    EXPECT_EQ(tester->startScripts, 3);
    EXPECT_EQ(tester->seedFlags, 2);
    EXPECT_FALSE(CUserOption::IsSet(tester->seed));
}

// The variable sheet of a group row works in inheritance mode: "Use default
// values" stands for "-", "05" is refused in Timeout, and only the value the
// user gave becomes the group's override.
TEST_F(SuiteSettingsTest, VariableSheetOfAGroupRowStoresOnlyTheValueGiven)
{
    CScriptedMessageBoxes boxes;
    boxes.Expect(QStringLiteral("The value of 'Timeout value' is out of range.  Please select a value between 0 and "
                                "2000000000"),
                 IDOK);
    ChooseSuiteCommand(QStringLiteral("Edit Se&ttings..."), kSettings, [&](QDialog* dlg) {
        auto* grid = Ctrl<CGridEditUserData>(dlg, CDlgEditUserData::IDC_GRID);
        ASSERT_NE(grid, nullptr);
        const int buyers = RowNamed(grid, QStringLiteral("Buyers"));
        bool sheetSeen = false;
        OnDialog(
            kSheet,
            [&](QDialog* sheet) {
                // Logging is the first page; its defaults stand for "-".
                EXPECT_TRUE(PageCtrl<QCheckBox>(sheet, 8211)->isChecked());
                EXPECT_TRUE(PageCtrl<QCheckBox>(sheet, 8211)->isEnabled());
                EXPECT_FALSE(PageCtrl<QCheckBox>(sheet, 8213)->isEnabled());
                EXPECT_TRUE(PageCtrl<QCheckBox>(sheet, 8213)->isChecked());
                const QImage shot = sheet->grab().toImage();
                EXPECT_TRUE(ShotShowsChild(shot, sheet, PageCtrl<QCheckBox>(sheet, 8211)));
                EXPECT_TRUE(ShotShowsChild(shot, sheet, PageCtrl<QCheckBox>(sheet, 8225)));

                ClickTab(sheet, QStringLiteral("VU Response Timeout"));
                EXPECT_EQ(PageCtrl<QComboBox>(sheet, 8112)->currentText(), QStringLiteral("-"));
                EXPECT_EQ(PageCtrl<QComboBox>(sheet, 8112)->itemText(0), QStringLiteral("-"));
                EXPECT_EQ(PageCtrl<QLineEdit>(sheet, 8115)->text(), QStringLiteral("-"));
                TypeOnPage(sheet, 8115, QStringLiteral("05"));
                ClickSheetOk(sheet);
                EXPECT_TRUE(sheet->isVisible());
                EXPECT_EQ(sheet->focusWidget(), PageCtrl<QLineEdit>(sheet, 8115));
                TypeOnPage(sheet, 8115, QStringLiteral("5000"));
                ClickSheetOk(sheet);
            },
            &sheetSeen);
        QTest::mouseClick(grid->cellWidget(buyers, G::COL_VU_BUTTON), Qt::LeftButton);
        ASSERT_TRUE(PumpUntil([&] { return sheetSeen && QApplication::activeModalWidget() == dlg; }));
        EXPECT_EQ(Cell(grid, buyers, G::COL_VU), QStringLiteral("Timeout value: 5000"));
        Click(dlg, IDOK);
    });
    EXPECT_TRUE(boxes.AllShown());
    const CUserOption* o = FindUserOption(Suite().userOptions, QStringLiteral("Buyers"), 0);
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->vuVars.GetCount(), 1);
    EXPECT_EQ(o->vuVars.At(0)->id, 8);
    EXPECT_EQ(o->vuVars.At(0)->value, 5000);
}

// The sheet on its own, in default mode and in inheritance mode.
class VariableSheetTest : public SuiteSettingsTest
{
  protected:
    // Shows the sheet on list; answer drives it. True on OK.
    bool RunSheet(CVUEnvironmentVarList& list, bool inherit, std::function<void(QDialog*)> answer)
    {
        CVUEnvironmentVariableSheet sheet(CVUEnvironmentVariableSheet::IDS_CAPTION, m_view, 0);
        sheet.SetVariables(list);
        sheet.m_bInheritance = inherit ? 1 : 0;
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        bool seen = false;
        OnDialog(kSheet, std::move(answer), &seen);
        const bool ok = sheet.DoModal() == IDOK;
        EXPECT_TRUE(seen);
        if (ok)
            sheet.GetVariables(list);
        return ok;
    }

    static QString Dump(const CVUEnvironmentVarList& list)
    {
        QStringList out;
        for (int i = 0; i < list.GetCount(); ++i)
            out << QStringLiteral("%1=%2/%3").arg(list.At(i)->id).arg(list.At(i)->value).arg(list.At(i)->choice);
        return out.join(QLatin1Char(' '));
    }
};

TEST_F(VariableSheetTest, DefaultModeAddsOnlyTheLogDataControlAndDropsValuesEqualToTheDefault)
{
    CVUEnvironmentVarList list;
    ASSERT_TRUE(RunSheet(list, false, [](QDialog* sheet) {
        auto* tabs = sheet->findChild<QTabWidget*>(QStringLiteral("12320"));
        ASSERT_NE(tabs, nullptr);
        const QStringList order = {"Logging",         "Think Time", "Harlin",       "VU Client / Server",
                                   "VU Connect",      "VU HTTP",    "VU Reporting", "VU Response Timeout"};
        for (int i = 0; i < tabs->count(); ++i)
            EXPECT_EQ(tabs->tabText(i), order.value(i));
        EXPECT_FALSE(PageCtrl<QCheckBox>(sheet, 8211)->isEnabled());
        EXPECT_FALSE(PageCtrl<QCheckBox>(sheet, 8211)->isChecked());
        ClickSheetOk(sheet);
    }));
    EXPECT_EQ(Dump(list), QStringLiteral("66=255/0"));

    // 120000 is the default of Timeout: the override goes; the choice shown
    // for the timeout action is the default's.
    list.Set(CVUEnvironmentVar(8, 5));
    CScriptedMessageBoxes boxes;
    boxes.Expect(QStringLiteral("The value of 'Scale timeout by' is out of range.  Please select a value between 1 "
                                "and 2000000000"),
                 IDOK);
    ASSERT_TRUE(RunSheet(list, false, [](QDialog* sheet) {
        ClickTab(sheet, QStringLiteral("VU Response Timeout"));
        EXPECT_EQ(PageCtrl<QLineEdit>(sheet, 8115)->text(), QStringLiteral("5"));
        EXPECT_EQ(PageCtrl<QComboBox>(sheet, 8112)->currentText(), QStringLiteral("Ignore"));
        EXPECT_EQ(PageCtrl<QComboBox>(sheet, 8112)->findText(QStringLiteral("-")), -1);
        TypeOnPage(sheet, 8113, QStringLiteral("0"));
        ClickSheetOk(sheet);
        EXPECT_TRUE(sheet->isVisible());
        TypeOnPage(sheet, 8113, QStringLiteral("100"));
        TypeOnPage(sheet, 8115, QStringLiteral("120000"));
        ClickSheetOk(sheet);
    }));
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_EQ(Dump(list), QStringLiteral("66=255/0"));
}

TEST_F(VariableSheetTest, HttpRedirectsStandForBothBitsAndInheritanceKeepsExplicitDefaults)
{
    CVUEnvironmentVarList list;
    list.Set(CVUEnvironmentVar(39, 4));
    list.Set(CVUEnvironmentVar(43, 0, 1));
    ASSERT_TRUE(RunSheet(list, true, [](QDialog* sheet) {
        ClickTab(sheet, QStringLiteral("VU HTTP"));
        EXPECT_FALSE(PageCtrl<QCheckBox>(sheet, 8132)->isChecked());
        EXPECT_TRUE(PageCtrl<QCheckBox>(sheet, 8131)->isChecked());
        EXPECT_FALSE(PageCtrl<QCheckBox>(sheet, 8129)->isChecked());
        EXPECT_EQ(PageCtrl<QComboBox>(sheet, CHttpVUVarPage::IDC_LINE_SPEED)->currentText(), QStringLiteral("-"));
        const QImage shot = sheet->grab().toImage();
        EXPECT_TRUE(ShotShowsChild(shot, sheet, PageCtrl<QCheckBox>(sheet, 8131)));
        // A typed line speed that no item has.
        TypeOnPage(sheet, CHttpVUVarPage::IDC_LINE_SPEED, QStringLiteral("1200"));
        ClickTab(sheet, QStringLiteral("VU Response Timeout"));
        // "-" removes the action's override; the default text stays explicit
        // for the timeout.
        auto* action = PageCtrl<QComboBox>(sheet, 8112);
        EXPECT_EQ(action->currentText(), QStringLiteral("Fatal"));
        action->setFocus();
        QTest::keyClick(action, Qt::Key_Home);
        EXPECT_EQ(action->currentText(), QStringLiteral("-"));
        TypeOnPage(sheet, 8115, QStringLiteral("120000"));
        ClickSheetOk(sheet);
    }));
    EXPECT_EQ(Dump(list), QStringLiteral("39=12/0 62=1200/0 8=120000/0"));

    // Only "Allow redirects" on a fresh group: 12; Restore defaults goes
    // back to "-".
    CVUEnvironmentVarList fresh;
    ASSERT_TRUE(RunSheet(fresh, true, [](QDialog* sheet) {
        ClickTab(sheet, QStringLiteral("VU HTTP"));
        EXPECT_TRUE(PageCtrl<QCheckBox>(sheet, 8132)->isChecked());
        EXPECT_FALSE(PageCtrl<QCheckBox>(sheet, 8131)->isEnabled());
        ClickOnPage(sheet, 8132);
        EXPECT_TRUE(PageCtrl<QCheckBox>(sheet, 8131)->isEnabled());
        ClickOnPage(sheet, 8131);
        ClickTab(sheet, QStringLiteral("Harlin"));
        ClickOnPage(sheet, 8234);
        ClickOnPage(sheet, 8238);
        ClickOnPage(sheet, CVUVarPage::ID_RESTORE_DEFAULTS);
        EXPECT_TRUE(PageCtrl<QCheckBox>(sheet, 8234)->isChecked());
        EXPECT_FALSE(PageCtrl<QCheckBox>(sheet, 8238)->isChecked());
        ClickSheetOk(sheet);
    }));
    EXPECT_EQ(Dump(fresh), QStringLiteral("39=12/0"));

    // Cancel leaves the caller's list as it was.
    CVUEnvironmentVarList kept = fresh;
    EXPECT_FALSE(RunSheet(kept, true, [](QDialog* sheet) {
        ClickTab(sheet, QStringLiteral("VU HTTP"));
        ClickOnPage(sheet, 8132);
        ClickSheetButton(sheet, QStringLiteral("Cancel"));
    }));
    EXPECT_TRUE(kept == fresh);
}

// Computer settings: the grid shows each entry; a check list's summary
// follows its ticks; OK stores the rows, Cancel nothing; a save keeps them.
TEST_F(SuiteSettingsTest, ComputerSettingsStoreTheRowsIntoTheEntries)
{
    // Edit Computers waits for the suite to have computers.
    EXPECT_FALSE(m_view->IsCommandEnabled(CScheduleView::ID_SUITE_EDIT_COMPUTERS));
    const QStringList keys = ComputerKeys();
    ASSERT_GE(keys.size(), 2);
    CSuite& suite = Suite();
    suite.AddComputer(keys[0]);
    suite.AddComputer(keys[1]);
    ASSERT_EQ(suite.computers.size(), 2u);
    EXPECT_TRUE(m_view->IsCommandEnabled(CScheduleView::ID_SUITE_EDIT_COMPUTERS));
    // The rows find their entries by display name.
    for (int i = 0; i < 2; ++i)
        if (suite.computers[size_t(i)]->displayName.isEmpty())
            suite.computers[size_t(i)]->displayName = keys[i];
    suite.computers[0]->returnMask = 15;
    suite.computers[0]->removeMask = 0;
    suite.computers[1]->returnMask = 8;
    const QString first = suite.computers[0]->displayName;

    // Cancel after edits changes nothing.
    ChooseSuiteCommand(QStringLiteral("Edit &Computers..."), kComputers, [](QDialog* dlg) {
        auto* grid = Ctrl<CGridEditComputers>(dlg, CDlgEditComputers::IDC_GRID);
        ASSERT_NE(grid, nullptr);
        ToggleCheckListItem(grid->CheckList(0, CGridEditComputers::COL_RETURN), QStringLiteral("Output"));
        Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(suite.computers[0]->returnMask, 15);
    EXPECT_FALSE(m_doc->IsModified());

    ChooseSuiteCommand(QStringLiteral("Edit &Computers..."), kComputers, [&](QDialog* dlg) {
        auto* grid = Ctrl<CGridEditComputers>(dlg, CDlgEditComputers::IDC_GRID);
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(grid->item(0, CGridEditComputers::COL_COMPUTER)->text(), first);
        QToolButton* returns = grid->CheckList(0, CGridEditComputers::COL_RETURN);
        EXPECT_EQ(returns->text(), QStringLiteral("Multiple"));
        EXPECT_EQ(grid->CheckList(0, CGridEditComputers::COL_REMOVE)->text(), QStringLiteral("None"));
        EXPECT_EQ(grid->CheckList(1, CGridEditComputers::COL_RETURN)->text(), QStringLiteral("Log"));
        EXPECT_EQ(grid->CellValue(0, CGridEditComputers::COL_UPDATE), QStringLiteral("1"));

        const QImage shot = dlg->grab().toImage();
        EXPECT_TRUE(ShotShowsChild(shot, dlg, grid->horizontalHeader()));
        EXPECT_TRUE(ShotShowsChild(shot, dlg, returns));

        for (const char* item : {"Output", "Result", "Log"})
            ToggleCheckListItem(returns, QString::fromLatin1(item));
        EXPECT_EQ(returns->text(), QStringLiteral("Error"));
        ToggleCheckListItem(grid->CheckList(0, CGridEditComputers::COL_REMOVE), QStringLiteral("Result"));
        ClickCell(grid, 0, CGridEditComputers::COL_UPDATE);
        QTest::keyClick(grid, Qt::Key_Space);
        EXPECT_EQ(grid->CellValue(0, CGridEditComputers::COL_UPDATE), QStringLiteral("0"));
        TypeIntoCell(grid, 1, CGridEditComputers::COL_DIRECTORY, QStringLiteral("/srv/run"));
        Click(dlg, IDOK);
    });
    EXPECT_TRUE(m_doc->IsModified());
    ASSERT_EQ(suite.computers.size(), 2u);
    EXPECT_EQ(suite.computers[0]->returnMask, 4);
    EXPECT_EQ(suite.computers[0]->removeMask, 2);
    EXPECT_EQ(suite.computers[0]->update, 0);
    EXPECT_EQ(suite.computers[1]->localDir, QStringLiteral("/srv/run"));
    EXPECT_EQ(suite.computers[1]->returnMask, 8);

    const QString second = suite.computers[1]->displayName;
    SaveAndReopen();
    const CComputer* one = Suite().FindComputerByDisplayName(first);
    const CComputer* two = Suite().FindComputerByDisplayName(second);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(one->returnMask, 4);
    EXPECT_EQ(one->removeMask, 2);
    EXPECT_EQ(one->update, 0);
    EXPECT_EQ(two->localDir, QStringLiteral("/srv/run"));
}


// A suite another session holds is shown, not changed: each dialog says
// "(Read Only)" and keeps OK disabled.
TEST_F(SuiteSettingsTest, ASuiteHeldElsewhereShowsItsSettingsWithOkDisabled)
{
    const auto asset = SuiteAssetNamed(m_server, kEveryKind);
    CloseSuiteWindow();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VEX_HELPER_PASSWORD"), kPassword);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("helper-config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString runtime = m_dir.filePath(QStringLiteral("helper-runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    QProcess holder;
    holder.setProcessEnvironment(env);
    holder.start(QStringLiteral(VEX_TEST_HELPER), {QStringLiteral("lock"), m_project, QStringLiteral("admin"), asset->Key()});
    ASSERT_TRUE(holder.waitForReadyRead(20000)) << holder.readAllStandardError().toStdString();
    ASSERT_TRUE(holder.readAllStandardOutput().contains("locked"));
    OpenSuite(kEveryKind);
    ASSERT_TRUE(m_doc->IsReadOnly());
    const struct {
        const char* item;
        const char* title;
    } cases[] = {{"Edit &Runtime...", "Runtime Settings (Read Only)"},
                 {"Edit T&ermination...", "Termination Settings (Read Only)"},
                 {"Edit Se&ttings...", "Settings (Read Only)"}};
    for (const auto& c : cases)
        ChooseSuiteCommand(QString::fromLatin1(c.item), QString::fromLatin1(c.title), [&](QDialog* dlg) {
            EXPECT_EQ(dlg->windowTitle(), QString::fromLatin1(c.title));
            EXPECT_FALSE(Enabled(dlg, IDOK));
            Click(dlg, IDCANCEL);
        });
    EXPECT_FALSE(m_doc->IsModified());
    holder.kill();
    holder.waitForFinished(10000);
}
