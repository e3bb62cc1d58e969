// Tools > Options in the shipped program: opened from a text window's menu,
// driven by mouse and keys, and what OK and Cancel leave in the profile.
#include "tests/app/apptestfixture.h"

#include "app/doctemplates.h"
#include "app/mainframe.h"
#include "app/zandorapp.h"
#include "app/toolsoptsheet.h"
#include "launch/launchoptions.h"
#include "monitor/backgroundupdateschedulerthread.h"
#include "monitor/monitorproppage.h"
#include "monitor/monitorstatewizdlg.h"
#include "monitor/schedulerclock.h"
#include "ltanalysis/dlgreportselect.h"
#include "ltanalysis/pageanaoptions.h"
#include "suiteedit/toolsoptscheduler.h"
#include "suite/compileroptions.h"
#include "app/controls/customspin.h"
#include <QDir>
#include <QPushButton>
#include <QToolButton>
#include "platform/win/menu.h"
#include "platform/win/multidocdelayloadtemplate.h"
#include "platform/win/propertysheet.h"
#include "platform/win/scriptedmessageboxes.h"
#include "platform/vex/vextypes.h"

#include "tests/common/screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Starts the application as a logged-in user, opens a text window for its menu and drives the
// options sheet through WithOptions. The helpers fetch controls by page index and id, and read the
// profile back. The fixtures for single pages further down derive from this one.
struct ToolsOptions : AppFixture {
    CMainFrame* frame = nullptr;

    void SetUp() override
    {
        AppFixture::SetUp();
        // Set before InitInstance, which reads the user, password and project from the command
        // line during start-up.
        app->m_argv = {"/user", "admin", "/password", "secret", "/project", projectPath};
        ASSERT_TRUE(app->InitInstance());
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
        QWidget* w = frame->GetWidget();
        w->activateWindow();
        // The tests send real mouse and key events and check the focus, both of which need an
        // active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        // A text window brings its own menu, which carries Tools > Options.
        const QString text = dir.filePath("notes.txt");
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("some text\n");
        // Closed before the template opens it, so the text has reached the disk.
        f.close();
        ASSERT_NE(g_pTextTemplate, nullptr);
        ASSERT_NE(g_pTextTemplate->OpenDocumentFile(text), nullptr);
    }
    void TearDown() override
    {
        // The documents are closed while the application still exists; AppFixture::TearDown comes
        // after. FALSE says that the session is not ending.
        for (CDocTemplate* t : app->GetDocTemplates())
            t->CloseAllDocuments(FALSE);
        AppFixture::TearDown();
        // Widgets released with deleteLater go only when an event loop handles it. No loop runs
        // any more at this point, so the deletions are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QMenuBar* MenuBar() const { return static_cast<QMainWindow*>(frame->GetWidget())->menuBar(); }

    // Opens Tools > Options with the mouse and runs `inside` on the sheet
    // while it is up; `inside` ends it.
    void WithOptions(const std::function<void(CPropertySheet&)>& inside)
    {
        bool ran = false;
        // The sheet runs a modal loop of its own, so the test can't simply carry on after the
        // click. A timer started before the click fires inside that loop instead, and starts
        // itself again every 20 ms until the active modal dialog is a property sheet.
        std::function<void()> poll = [&] {
            auto* sheet = dynamic_cast<CPropertySheet*>(CDialog::ActiveModal());
            if (!sheet) {
                QTimer::singleShot(20, poll);
                return;
            }
            ran = true;
            inside(*sheet);
        };
        QTimer::singleShot(20, poll);
        QMenuBar* bar = MenuBar();
        QAction* tools = nullptr;
        // The menu title is found by its caption, the command below by its id.
        for (QAction* a : bar->actions())
            if (a->text() == "&Tools")
                tools = a;
        ASSERT_NE(tools, nullptr) << "the text window's menu has Tools";
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(tools).center());
        // The popup opens through events, so its presence has to be waited for before its actions
        // are read.
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 30000));
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QAction* item = nullptr;
        for (QAction* a : popup->actions())
            if (CMenu::CommandIdOf(a) == 32798)
                item = a;
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(item).center());
        // Generous: a loaded machine builds seven pages slowly.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ran && !CDialog::ActiveModal(); }, 60000));
    }

    // Shows a page by clicking its tab.
    static void ShowTab(CPropertySheet& sheet, int index)
    {
        QTabBar* tabs = sheet.GetTabControl()->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        // The active index is compared because a click on a tab may fail to switch pages.
        ASSERT_EQ(sheet.GetActiveIndex(), index);
    }
    template <class W>
    static W* Control(CPropertySheet& sheet, int index, int id)
    {
        CPropertyPage* page = sheet.GetPage(index);
        // A page's controls exist only once the page has been created, so show its tab before
        // asking for them. A null result means a page not yet created, an unknown id or a control
        // of another class; most callers check it through Click or an assertion.
        return page && page->IsCreated() ? qobject_cast<W*>(page->GetDlgItemWidget(id)) : nullptr;
    }
    static void Click(QAbstractButton* b)
    {
        ASSERT_NE(b, nullptr);
        // A check box or radio button reacts on its mark and label only, and the middle of a wide
        // one can lie beside the label. Six pixels from the left edge, at half height, falls on
        // the mark; a push button takes the click there too.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    static void ClickButton(CPropertySheet& sheet, int id)
    {
        Click(qobject_cast<QAbstractButton*>(sheet.GetDlgItemWidget(id)));
    }

    QByteArray ProfileText() const
    {
        QFile f(dir.filePath("profile.ini"));
        // A profile that can't be opened reads as empty, so comparing the text before and after
        // also works when nothing has been written yet.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // -12345 stands for "no such value": the tests compare with it to show that a key was not
    // written.
    int Value(const char* section, const char* key) { return app->GetProfileInt(section, key, -12345); }
};

// Tab positions in the full sheet, in the order the next test checks. The Run Suite dialog's sheet
// has fewer pages and needs indexes of its own.
constexpr int kCreateSuite = 0, kMonitor = 1, kRun = 3, kLogExtraction = 5;

TEST_F(ToolsOptions, TextWindowMenuShowsTheSevenPagesInOrderAndCancelWritesNothing)
{
    // The whole file is kept, so a change to any key would show, not just to those edited below.
    const QByteArray before = ProfileText();
    WithOptions([&](CPropertySheet& sheet) {
        EXPECT_EQ(sheet.GetDialog()->windowTitle(), "Options");
        QStringList tabs;
        for (int i = 0; i < sheet.GetTabControl()->count(); ++i)
            tabs << sheet.GetTabControl()->tabText(i);
        EXPECT_EQ(tabs, QStringList({"Create Suite", "Monitor", "Reports", "Run", "VU Compilation",
                                     "Log Extraction Properties", "View Options"}));
        EXPECT_EQ(sheet.GetDlgItemWidget(int(ID_APPLY_NOW)), nullptr) << "no Apply button";
        EXPECT_NE(sheet.GetDlgItemWidget(IDHELP), nullptr) << "a Help button";
        // Edit on several pages, then leave with Escape.
        Click(Control<QCheckBox>(sheet, kCreateSuite, 1095));
        Click(Control<QRadioButton>(sheet, kCreateSuite, 107));
        ShowTab(sheet, kRun);
        Click(Control<QRadioButton>(sheet, kRun, 1053));
        ShowTab(sheet, kLogExtraction);
        Click(Control<QCheckBox>(sheet, kLogExtraction, 6518));
        ShowTab(sheet, 6);
        // The key goes to the tab bar while the seventh page is up, so Escape must end the sheet
        // from wherever the focus is.
        QTest::keyClick(sheet.GetTabControl()->tabBar(), Qt::Key_Escape);
    });
    EXPECT_EQ(ProfileText(), before) << "Cancel changes no profile value";
    // Never was clicked on the Run page, which would have made the state 3 had the sheet been left
    // with OK.
    EXPECT_EQ(frame->GetLogViewerState(), 1);
}

// OK stores what the user changed and nothing else.
TEST_F(ToolsOptions, OkWritesExactlyWhatChanged)
{
    // Each case makes one edit and lists the keys it may write. Every other key in the list below
    // must stay absent, so a page that also stores its untouched defaults fails the test.
    struct Case {
        const char* what;
        std::function<void(CPropertySheet&)> edit;
        std::vector<std::tuple<const char*, const char*, int>> stored;   // everything written
    } cases[] = {
        {"horizontal lines", [](CPropertySheet& s) { Click(Control<QCheckBox>(s, kCreateSuite, 1095)); },
         {{"SchedOpts", "Horz Lines", 1}}},
        {"clock time 00:01:30",
         [](CPropertySheet& s) {
             Click(Control<QRadioButton>(s, kCreateSuite, 107));
             // Found by its class rather than by an id, as the page has one time edit.
             auto* time = s.GetPage(kCreateSuite)->GetWidget()->findChild<QTimeEdit*>();
             ASSERT_NE(time, nullptr);
             ASSERT_TRUE(time->isVisible());
             EXPECT_EQ(time->time(), QTime(0, 0, 5)) << "the 5 seconds as a clock time";
             // One minute and 30 seconds are stored as 90 under Default Delay, while Delay Format
             // 1 records that the clock form was chosen.
             time->setTime(QTime(0, 1, 30));
         },
         {{"SchedOpts", "Default Delay", 90}, {"SchedOpts", "Delay Format", 1}}},
        {"run page Never",
         [](CPropertySheet& s) {
             ShowTab(s, kRun);
             // The third choice, Never, is stored as 3.
             Click(Control<QRadioButton>(s, kRun, 1053));
         },
         {{"ZeroClickReports", "PerusaState", 3}}},
        {"log extraction: no warning on clearing logs",
         [](CPropertySheet& s) {
             ShowTab(s, kLogExtraction);
             auto* clearing = Control<QCheckBox>(s, kLogExtraction, 6518);
             ASSERT_NE(clearing, nullptr);
             // The box and the stored value are opposites: checked means warn, while
             // NoWarnOnDelete is 1 when it is unchecked.
             EXPECT_TRUE(clearing->isChecked()) << "a fresh profile warns";
             EXPECT_TRUE(Control<QRadioButton>(s, kLogExtraction, 6516)->isChecked()) << "Always Prompt User";
             Click(clearing);
         },
         {{"LogExtractionOptions", "NoWarnOnDelete", 1}}},
    };
    const char* const keys[][2] = {
        {"SchedOpts", "NewType"}, {"SchedOpts", "InsertPrompt"}, {"SchedOpts", "Horz Lines"},
        {"SchedOpts", "Vert Lines"}, {"SchedOpts", "Tree Lines"}, {"SchedOpts", "Show Numeric Values"},
        {"SchedOpts", "Show Insert Toolbar"}, {"SchedOpts", "Verify Schedule"}, {"SchedOpts", "Default Delay"},
        {"SchedOpts", "Delay Format"}, {"ViewOptions", "Show Test Case States"},
        {"ZeroClickReports", "PerusaState"}, {"LogExtractionOptions", "AlwaysOverwrite"},
        {"LogExtractionOptions", "AlwaysExtract"}, {"LogExtractionOptions", "NoWarnOnMany"},
        {"LogExtractionOptions", "NoWarnOnUnSuccesful"}, {"LogExtractionOptions", "NoWarnOnDelete"},
        {"LogExtractionOptions", "NoWarnOnSucces"}, {"General", "update_rate"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts with none of the keys stored, so what is found afterwards was written
        // by its own OK.
        for (const auto& k : keys)
            app->GetProfile().Delete(k[0], k[1]);
        WithOptions([&](CPropertySheet& sheet) {
            c.edit(sheet);
            ClickButton(sheet, IDOK);
        });
        for (const auto& k : keys) {
            // Absent unless the case lists the key. For the clock time case that means 90 for
            // Default Delay, 1 for Delay Format and -12345 for all the other keys.
            int expected = -12345;
            for (const auto& [section, key, value] : c.stored)
                if (QString(section) == k[0] && QString(key) == k[1])
                    expected = value;
            EXPECT_EQ(Value(k[0], k[1]), expected) << k[0] << "/" << k[1];
        }
    }
    // The third case set the state to 3. The fourth deleted PerusaState from the profile and did
    // not touch the Run page, yet the frame still holds 3, so the frame keeps its own copy.
    EXPECT_EQ(frame->GetLogViewerState(), 3) << "the Run page sets the frame's state at once";
}

TEST_F(ToolsOptions, RefusedValueKeepsTheSheetOpenWithAMessage)
{
    CScriptedMessageBoxes boxes;
    // The second argument is the button the scripted box answers with.
    boxes.Expect("Please enter an integer between 2 and 86400.", IDOK);
    WithOptions([&](CPropertySheet& sheet) {
        // A valid edit on another page, to see later that the refused OK did not lose it.
        Click(Control<QCheckBox>(sheet, kCreateSuite, 1095));
        ShowTab(sheet, kMonitor);
        auto* rate = Control<QLineEdit>(sheet, kMonitor, 1070);
        ASSERT_NE(rate, nullptr);
        rate->setText("1");
        ClickButton(sheet, IDOK);
        EXPECT_TRUE(boxes.AllShown());
        // The refusal must leave the same sheet running, so that the rate can be corrected in
        // place.
        EXPECT_EQ(CDialog::ActiveModal(), &sheet) << "still open";
        EXPECT_EQ(sheet.GetActiveIndex(), kMonitor);
        // 5 lies within the range, so this second OK closes the sheet and stores both pages.
        rate->setText("5");
        ClickButton(sheet, IDOK);
    });
    EXPECT_EQ(Value("General", "update_rate"), 5);
    EXPECT_EQ(Value("SchedOpts", "Horz Lines"), 1);
}

TEST_F(ToolsOptions, LogExtractionPageStoresTheServersChoiceOfPropertyTypes)
{
    const vex::IVexServerPtr server = app->m_spServer;
    for (const char* name : {"Tester", "Virtual tester", "Computer", "Line"})
        server->CreateAsset("LogEventPropertyType", name);
    // "Missing" names no property type among those created; it must neither appear in the list nor
    // survive the next OK.
    server->SetExtractedPropertyTypes({"Line", "Missing"});
    WithOptions([&](CPropertySheet& sheet) {
        ShowTab(sheet, kLogExtraction);
        auto* list = Control<QListWidget>(sheet, kLogExtraction, 10046);
        ASSERT_NE(list, nullptr);
        QStringList shown, checked;
        // Reads the rows with their check marks, since the list shows every type offered and the
        // marks say which ones are chosen.
        for (int i = 0; i < list->count(); ++i) {
            shown << list->item(i)->text();
            if (list->item(i)->checkState() == Qt::Checked)
                checked << list->item(i)->text();
        }
        EXPECT_EQ(shown, QStringList({"Computer", "Line", "Tester"})) << "sorted, without the Virtual type";
        EXPECT_EQ(checked, QStringList({"Line"}));
        ClickButton(sheet, 10041);   // Deselect All
        // After Deselect All, rows 0 and 2 are Computer and Tester.
        list->item(0)->setCheckState(Qt::Checked);
        list->item(2)->setCheckState(Qt::Checked);
        ClickButton(sheet, IDOK);
    });
    // Line was unchecked and Missing had no row, so both have left the server's choice.
    EXPECT_EQ(server->ExtractedPropertyTypes(), QStringList({"Computer", "Tester"}));
}

// Answers the next modal dialog of type D with inside (which ends it).
template <class D>
void PollForDialog(std::shared_ptr<std::function<void(D&)>> inside)
{
    // Each try is a new timer holding the shared pointer by value, so the function lives on after
    // the caller has returned. A modal dialog of another class, such as the options sheet while
    // its child dialog is still to come, is passed over and the next try follows 10 ms later.
    QTimer::singleShot(10, [inside] {
        if (auto* d = dynamic_cast<D*>(CDialog::ActiveModal()))
            (*inside)(*d);
        else
            PollForDialog<D>(inside);
    });
}
// Call this before the click that opens the dialog: the click returns only when the modal dialog
// has ended, so a call after it would come too late.
template <class D>
void AnswerNextDialog(std::function<void(D&)> inside)
{
    PollForDialog<D>(std::make_shared<std::function<void(D&)>>(std::move(inside)));
}

constexpr int kReports = 2;

QStringList ListLines(QListWidget* list)
{
    QStringList lines;
    // A null list gives no lines, so the comparison in the test fails instead of the program
    // crashing.
    for (int i = 0; list && i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

TEST_F(ToolsOptions, ReportsPageEditsTheReportSettingsAndKeepsThem)
{
    const vex::IVexServerPtr server = app->m_spServer;
    // The key is kept because the profile stores a report by name and by key, and both are
    // compared at the end.
    const QString nightlyKey = server->CreateAsset("LTPerformanceReport", "Nightly")->Key();
    EXPECT_EQ(Value("ZeroClickReports", "Number"), 2) << "a first start stores the two defaults";
    CScriptedMessageBoxes boxes;
    // Restore Defaults asks first; the script answers Yes.
    boxes.Expect("This will reset the default reports for all projects. Are you sure you want to continue?", IDYES);
    WithOptions([&](CPropertySheet& sheet) {
        ShowTab(sheet, kReports);
        auto* list = Control<QListWidget>(sheet, kReports, CPageAnaOptions::IDC_ZERO_CLICK);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(ListLines(list), QStringList({"Performance         \tDefault Performance Report",
                                                "Command Status      \tDefault Command Status Report"}));
        // The slots' ids follow each other, so + 1 is the second slot. The profile counts from 1
        // and calls it ReportBarName2, the frame's options count from 0 and keep it in
        // m_buttons[1].
        auto* slot2 = Control<QLineEdit>(sheet, kReports, CPageAnaOptions::IDC_SLOT_NAME + 1);
        ASSERT_NE(slot2, nullptr);
        EXPECT_EQ(slot2->text(), "Default Performance Report");
        // No line is selected yet, so there is nothing to delete.
        EXPECT_FALSE(Control<QPushButton>(sheet, kReports, CPageAnaOptions::IDC_DELETE)->isEnabled());

        // Add... picks a Performance report; Change... of slot 2 too.
        AnswerNextDialog<CDlgReportSelect>([](CDlgReportSelect& d) {
            auto* kinds = qobject_cast<QComboBox*>(d.GetDlgItemWidget(CDlgReportSelect::IDC_KIND));
            EXPECT_TRUE(kinds->isEnabled());
            // The arrow key reaches the combo box through the focus and steps from its first kind
            // to Performance.
            kinds->setFocus();
            QTest::keyClick(kinds, Qt::Key_Down);
            EXPECT_EQ(kinds->currentText(), "Performance");
            QTest::mouseClick(d.GetDlgItemWidget(IDOK), Qt::LeftButton, {}, QPoint(6, 6));
        });
        Click(Control<QPushButton>(sheet, kReports, CPageAnaOptions::IDC_ADD));
        EXPECT_EQ(list->count(), 3);
        EXPECT_EQ(list->item(2)->text(), "Performance         \tNightly");
        // Changing a slot may swap the report but not its kind, so here the combo box is locked
        // where Add left it open.
        AnswerNextDialog<CDlgReportSelect>([](CDlgReportSelect& d) {
            auto* kinds = qobject_cast<QComboBox*>(d.GetDlgItemWidget(CDlgReportSelect::IDC_KIND));
            EXPECT_FALSE(kinds->isEnabled()) << "the slot's kind only";
            EXPECT_EQ(kinds->currentText(), "Performance");
            QTest::mouseClick(d.GetDlgItemWidget(IDOK), Qt::LeftButton, {}, QPoint(6, 6));
        });
        Click(Control<QPushButton>(sheet, kReports, CPageAnaOptions::IDC_SLOT_CHANGE + 1));
        EXPECT_EQ(slot2->text(), "Nightly");

        // Delete the first line.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        // The list held the two defaults and then Nightly. Without its first line Nightly becomes
        // the second, which is why ZeroClickName2 and ZeroClickUID2 name it below.
        Click(Control<QPushButton>(sheet, kReports, CPageAnaOptions::IDC_DELETE));
        EXPECT_EQ(list->count(), 2);
        // Deleting the line also clears the selection, so the button is disabled again.
        EXPECT_FALSE(Control<QPushButton>(sheet, kReports, CPageAnaOptions::IDC_DELETE)->isEnabled());

        Click(Control<QCheckBox>(sheet, kReports, CPageAnaOptions::IDC_NO_SAVE_ON_CLOSE));
        // Restore Defaults acts on the reports in the datastore. The lines and slots edited above
        // stay as they are, as the profile shows after OK.
        Click(Control<QPushButton>(sheet, kReports, CPageAnaOptions::IDC_RESTORE_DEFAULTS));
        EXPECT_TRUE(boxes.AllShown());

        const QImage shot = sheet.GetDialog()->grab().toImage();
        shot.save(QString(CW_BINARY_DIR) + "/tests/app/tools-options-reports.png");
        CPropertyPage* page = sheet.GetPage(kReports);
        // The + 5 takes the sixth Change button, so the row of slots is looked at near its end and
        // not just at its start.
        for (int id : {CPageAnaOptions::IDC_ZERO_CLICK, CPageAnaOptions::IDC_RESTORE_DEFAULTS,
                       CPageAnaOptions::IDC_SLOT_NAME + 1, CPageAnaOptions::IDC_SLOT_CHANGE + 5})
            EXPECT_TRUE(ShotShowsChild(shot, sheet.GetDialog(), page->GetDlgItemWidget(id))) << id;
        // The chooser's window goes on the next turn of the event loop;
        // until then its OK would answer to the id too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ClickButton(sheet, IDOK);
    });
    EXPECT_EQ(Value("ZeroClickReports", "Number"), 2);
    EXPECT_EQ(app->GetProfileString("ZeroClickReports", "ZeroClickName2", ""), "Nightly");
    EXPECT_EQ(app->GetProfileString("ZeroClickReports", "ZeroClickUID2", ""), nightlyKey);
    EXPECT_EQ(app->GetProfileString("ReportBarButtons", "ReportBarName2", ""), "Nightly");
    EXPECT_EQ(app->GetProfileString("ReportBarButtons", "ReportBarUID2", ""), nightlyKey);
    // The first slot was not edited, and OK still stores it under its default name.
    EXPECT_EQ(app->GetProfileString("ReportBarButtons", "ReportBarName1", ""), "Default Command Data Report");
    EXPECT_EQ(Value("ReportOutputOptions", "DisableSaveOnClose"), 1);
    EXPECT_EQ(Value("ZeroClickReports", "AutoReportBarDisplay"), 1);
    EXPECT_EQ(frame->m_reportOptions.m_buttons[1].m_strName, "Nightly") << "the frame's options follow";
    // Checked for all seven types, since Restore Defaults has to write a default for each kind and
    // not just for those on the page's list.
    for (const char* type : {"LTAnalogReport", "LTPerformanceReport", "LTResponseReport", "LTStatusReport",
                             "LTTraceReport", "LTUsageReport", "LTCompareReport"})
        EXPECT_GE(server->Assets(type)->Count(), 1) << type << ": Restore Defaults wrote its default";

    // Opened again, the page shows what was stored; Reset Report Bar puts
    // the default names back, and Cancel keeps the stored ones.
    const QByteArray before = ProfileText();
    WithOptions([&](CPropertySheet& sheet) {
        ShowTab(sheet, kReports);
        EXPECT_TRUE(Control<QCheckBox>(sheet, kReports, CPageAnaOptions::IDC_NO_SAVE_ON_CLOSE)->isChecked());
        EXPECT_EQ(Control<QListWidget>(sheet, kReports, CPageAnaOptions::IDC_ZERO_CLICK)->count(), 2);
        auto* slot2 = Control<QLineEdit>(sheet, kReports, CPageAnaOptions::IDC_SLOT_NAME + 1);
        EXPECT_EQ(slot2->text(), "Nightly");
        // The reset changes the names shown in the slots; it reaches the profile and the frame
        // only through OK, and this visit ends with Cancel.
        Click(Control<QPushButton>(sheet, kReports, CPageAnaOptions::IDC_RESET_BAR));
        EXPECT_EQ(slot2->text(), "Default Performance Report");
        ClickButton(sheet, IDCANCEL);
    });
    EXPECT_EQ(ProfileText(), before) << "Cancel writes nothing";
    EXPECT_EQ(frame->m_reportOptions.m_buttons[1].m_strName, "Nightly");
}

TEST_F(ToolsOptions, ScreenshotShowsTheSheetAndItsPage)
{
    WithOptions([&](CPropertySheet& sheet) {
        ShowTab(sheet, kLogExtraction);
        // The dialog is grabbed rather than the page, so the picture also takes in the tab bar and
        // the OK button, which lie outside the page.
        QWidget* root = sheet.GetDialog();
        const QImage shot = root->grab().toImage();
        shot.save(QString(CW_BINARY_DIR) + "/tests/app/tools-options.png");
        CPropertyPage* page = sheet.GetPage(kLogExtraction);
        for (int id : {6513, 6516, 6518, 10040})
            EXPECT_TRUE(ShotShowsChild(shot, root, page->GetDlgItemWidget(id))) << id;
        EXPECT_TRUE(ShotShowsChild(shot, root, sheet.GetTabControl()->tabBar()));
        EXPECT_TRUE(ShotShowsChild(shot, root, sheet.GetDlgItemWidget(IDOK)));
        ClickButton(sheet, IDCANCEL);
    });
}

} // namespace

namespace {

// The Create Suite page's delay as a clock time and back.
TEST(CreateSuiteDelay, SecondsAsClockTime)
{
    // The way back equals the start up to 86399 seconds, which is 23 * 3600 + 59 * 60 + 59, the
    // last second a time of day can hold. 90000 is cut to that value and does not come back.
    const struct {
        int seconds;
        QTime shown;
        int back;
    } cases[] = {
        {0, QTime(0, 0, 0), 0},
        {65, QTime(0, 1, 5), 65},
        {90, QTime(0, 1, 30), 90},
        {86399, QTime(23, 59, 59), 86399},
        {90000, QTime(23, 59, 59), 86399},   // a day or more shows the last second of the day
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CToolsOptScheduler::DelayToTime(c.seconds), c.shown) << c.seconds;
        EXPECT_EQ(CToolsOptScheduler::TimeToDelay(c.shown), c.back) << c.seconds;
    }
}

} // namespace

namespace {

constexpr int kVuCompilation = 4;

// The VU Compilation page: the stored lists, the libraries of the server's
// folder, moving libraries and adding defines with mouse and keys, and what
// the shipped program keeps of them.
struct VuCompilationPage : ToolsOptions {
    QString libs;
    void SetUp() override
    {
        // The base SetUp comes first because the lines below need the running application and its
        // project. The sheet is opened later by the test, so these values are in place when the
        // page reads them.
        ToolsOptions::SetUp();
        libs = dir.filePath("extern");
        // A folder whose name ends in .dll, to show that the page looks for files and not just for
        // a matching name.
        ASSERT_TRUE(QDir().mkpath(libs + "/folder.dll"));
        // LIBA differs from the stored "liba" in case alone, and notes.txt has the wrong ending.
        for (const char* f : {"LIBA.dll", "zeta.dll", "beta.dll", "notes.txt"}) {
            QFile file(libs + "/" + f);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        vex::VexAdmin(projectPath).SetProjectValue("ExternCPath", libs);
        // The two lists treat empty pieces differently. The defines keep the one between the line
        // feeds and show three lines, while the line feed at the end of the libraries adds no
        // empty entry.
        app->WriteProfileString("CompilerOptions", "Defines", "a\n\nb");
        app->WriteProfileString("CompilerOptions", "Libraries", "liba\ngone\n");
    }
    static QStringList Texts(QListWidget* l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    static void ClickRow(QListWidget* l, int row, Qt::KeyboardModifiers mods = {})
    {
        // The rectangle is in the viewport's coordinates, so the click must go to the viewport and
        // not to the list itself.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, mods, l->visualItemRect(l->item(row)).center());
    }
};

TEST_F(VuCompilationPage, ShowsStoredListsMovesLibrariesAddsDefinesAndKeepsThem)
{
    WithOptions([&](CPropertySheet& sheet) {
        ShowTab(sheet, kVuCompilation);
        auto* defines = Control<QListWidget>(sheet, kVuCompilation, 1120);
        auto* selected = Control<QListWidget>(sheet, kVuCompilation, 6008);
        auto* available = Control<QListWidget>(sheet, kVuCompilation, 6009);
        ASSERT_TRUE(defines && selected && available);
        EXPECT_EQ(Texts(defines), QStringList({"a", "", "b"})) << "the empty piece between two line feeds";
        EXPECT_EQ(Texts(selected), QStringList({"gone", "liba"})) << "a missing library stays chosen";
        EXPECT_EQ(Texts(available), QStringList({"beta", "zeta"}))
            << "LIBA matches a chosen library in another case; folders and other files are not listed";
        auto* add = Control<QPushButton>(sheet, kVuCompilation, 6010);
        auto* remove = Control<QPushButton>(sheet, kVuCompilation, 6012);
        auto* removeDefine = Control<QPushButton>(sheet, kVuCompilation, 1122);
        // With nothing selected there is nothing to move or remove. The >> button works on the
        // whole list and is enabled from the start, as long as some library is available.
        EXPECT_FALSE(add->isEnabled());
        EXPECT_FALSE(remove->isEnabled());
        EXPECT_FALSE(removeDefine->isEnabled());
        EXPECT_TRUE(Control<QPushButton>(sheet, kVuCompilation, 6011)->isEnabled());

        // zeta by double click, then beta by selection and "&>".
        ClickRow(available, 1);
        // Row 1 is zeta; once it has moved, beta is alone at row 0.
        QTest::mouseDClick(available->viewport(), Qt::LeftButton, {},
                           available->visualItemRect(available->item(1)).center());
        EXPECT_EQ(Texts(available), QStringList({"beta"}));
        ClickRow(available, 0);
        EXPECT_TRUE(add->isEnabled());
        Click(add);
        // The list is shown sorted, but the page also remembers the order of choosing, which is
        // what gets stored.
        EXPECT_EQ(Texts(selected), QStringList({"beta", "gone", "liba", "zeta"}));
        EXPECT_FALSE(Control<QPushButton>(sheet, kVuCompilation, 6011)->isEnabled()) << ">> with nothing left";
        // "gone" back to the available ones.
        ClickRow(selected, 1);
        // Row 1 of beta, gone, liba and zeta is "gone".
        Click(remove);
        EXPECT_EQ(Texts(available), QStringList({"gone"}));

        // A define typed in the Add Define dialog, and one that differs only
        // in case, which is ignored.
        auto addDefine = [&](const QString& typed, bool expectOk) {
            // Set by the timer's function, so a dialog that never came up can't pass unnoticed.
            bool seen = false;
            // Started before the button is clicked, since that click returns only when the dialog
            // has closed. For the same reason the function can use the locals around it by
            // reference.
            QTimer::singleShot(20, [&] {
                auto* dlg = dynamic_cast<CAddDefineDlg*>(CDialog::ActiveModal());
                ASSERT_NE(dlg, nullptr);
                seen = true;
                auto* edit = qobject_cast<QLineEdit*>(dlg->GetDlgItemWidget(1126));
                auto* ok = qobject_cast<QPushButton*>(dlg->GetDlgItemWidget(IDOK));
                EXPECT_FALSE(ok->isEnabled()) << "nothing typed yet";
                QTest::keyClicks(edit, typed);
                // Blanks alone count as nothing typed and keep OK disabled, so that dialog has to
                // be left with Escape.
                EXPECT_EQ(ok->isEnabled(), expectOk) << typed.toStdString();
                if (expectOk)
                    QTest::mouseClick(ok, Qt::LeftButton);
                else
                    QTest::keyClick(edit, Qt::Key_Escape);
            });
            Click(Control<QPushButton>(sheet, kVuCompilation, 1121));
            EXPECT_TRUE(seen);
            // The closed dialog's window goes once the loop is back.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        // Of the three calls only the second adds a line: the first can't be confirmed, and "A"
        // repeats the stored "a". The blanks around DEBUG are kept as typed.
        addDefine("   ", false);
        addDefine("  DEBUG ", true);
        addDefine("A", true);
        EXPECT_EQ(Texts(defines), QStringList({"a", "", "b", "  DEBUG "}));
        // Row 2 is "b"; the empty line at row 1 stays.
        ClickRow(defines, 2);
        EXPECT_TRUE(removeDefine->isEnabled());
        Click(removeDefine);
        EXPECT_EQ(Texts(defines), QStringList({"a", "", "  DEBUG "}));
        ClickButton(sheet, IDOK);
    });
    // Joined with single line feeds, the empty define appears as two in a row, which is how the
    // page finds it again.
    EXPECT_EQ(app->GetProfileString("CompilerOptions", "Defines", "?"), "a\n\n  DEBUG ");
    // The stored order began with liba and gone. The double click added zeta, the button added
    // beta, and removing gone left liba, zeta and beta.
    EXPECT_EQ(app->GetProfileString("CompilerOptions", "Libraries", "?"), "liba\nzeta\nbeta")
        << "in the order the libraries were chosen";
    // Opened again, the page shows what was kept.
    WithOptions([&](CPropertySheet& sheet) {
        ShowTab(sheet, kVuCompilation);
        // The stored order is not the shown order: liba, zeta and beta come back sorted.
        EXPECT_EQ(Texts(Control<QListWidget>(sheet, kVuCompilation, 6008)),
                  QStringList({"beta", "liba", "zeta"}));
        EXPECT_EQ(Texts(Control<QListWidget>(sheet, kVuCompilation, 6009)), QStringList())
            << "no gone.dll in the folder";
        QWidget* root = sheet.GetDialog();
        const QImage shot = root->grab().toImage();
        shot.save(QString(CW_BINARY_DIR) + "/tests/app/vu-compilation.png");
        CPropertyPage* page = sheet.GetPage(kVuCompilation);
        for (int id : {1120, 6008, 6013, 1121})
            EXPECT_TRUE(ShotShowsChild(shot, root, page->GetDlgItemWidget(id))) << id;
        ClickButton(sheet, IDCANCEL);
    });
}

// The Create Suite page: the stored way of creating suites, the delay as
// clock time and back, and the spin beside the seconds.
TEST_F(ToolsOptions, CreateSuitePageShowsStoredWayAndConvertsTheDelay)
{
    // Written after start-up and before the sheet opens, so the page must take both values from
    // the profile when it is made.
    app->WriteProfileInt("SchedOpts", "NewType", 4);
    app->WriteProfileInt("SchedOpts", "Default Delay", 65);
    WithOptions([&](CPropertySheet& sheet) {
        EXPECT_TRUE(Control<QRadioButton>(sheet, kCreateSuite, 101)->isChecked()) << "Existing suite";
        auto* seconds = Control<QLineEdit>(sheet, kCreateSuite, 1012);
        auto* spin = Control<CCustomSpin>(sheet, kCreateSuite, 1024);
        ASSERT_NE(spin, nullptr);
        EXPECT_TRUE(spin->isVisible());
        EXPECT_EQ(seconds->text(), "65");
        // One step up and one down, so the delay is back at 65 for the conversion below.
        QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
        EXPECT_EQ(seconds->text(), "66");
        QTest::mouseClick(spin->DownButton(), Qt::LeftButton);
        Click(Control<QRadioButton>(sheet, kCreateSuite, 107));
        // 65 seconds are one minute and five seconds. The clock edit takes the place of the
        // seconds edit and its spin, which are hidden meanwhile.
        auto* time = sheet.GetPage(kCreateSuite)->GetWidget()->findChild<QTimeEdit*>();
        EXPECT_EQ(time->time(), QTime(0, 1, 5));
        EXPECT_FALSE(spin->isVisible());
        EXPECT_FALSE(seconds->isVisible());
        // Going back to seconds must give 65 again, so the two forms convert without loss.
        Click(Control<QRadioButton>(sheet, kCreateSuite, 106));
        EXPECT_EQ(seconds->text(), "65");
        const QImage shot = sheet.GetDialog()->grab().toImage();
        shot.save(QString(CW_BINARY_DIR) + "/tests/app/create-suite.png");
        for (int id : {104, 101, 1093, 1012, 1024, 106, 107})
            EXPECT_TRUE(ShotShowsChild(shot, sheet.GetDialog(), sheet.GetPage(kCreateSuite)->GetDlgItemWidget(id)))
                << id;
        Click(Control<QRadioButton>(sheet, kCreateSuite, 104));
        ClickButton(sheet, IDOK);
    });
    // The stored way of creating suites was 4 and is now 0, from the click on button 104. The
    // delay comes through the changes of form as it was.
    EXPECT_EQ(Value("SchedOpts", "NewType"), 0) << "Prompt user";
    EXPECT_EQ(Value("SchedOpts", "Default Delay"), 65);
}

} // namespace

namespace {

// The Run page: what a run's log folder and log are named after, when the
// test log opens by itself and which implementation runs first.
struct RunPage : ToolsOptions {
    static CLaunchOptions* Page(CPropertySheet& sheet) { return dynamic_cast<CLaunchOptions*>(sheet.GetPage(kRun)); }
    static QLineEdit* Edit(CPropertySheet& sheet, int id) { return Control<QLineEdit>(sheet, kRun, id); }
    // Looked up as the common base class, so the same helper serves the page's check boxes and
    // radio buttons.
    static QAbstractButton* Button(CPropertySheet& sheet, int id) { return Control<QAbstractButton>(sheet, kRun, id); }
    static void Type(QLineEdit* edit, const QString& text)
    {
        ASSERT_NE(edit, nullptr);
        // The click gives the edit the focus. The text then arrives as key strokes, which pass
        // through the edit's own filter and length limit, where setText would go round a
        // validator.
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClicks(edit, text);
    }
};

// A blank folder name with "User-specified name", or a blank prefix with
// "Include prefix in name", keeps the sheet open with message 466 and the
// focus in the edit at fault; nothing is stored.
TEST_F(RunPage, BlankFolderNameOrPrefixIsRefusedWithTheFocusOnIt)
{
    using L = CLaunchOptions;
    const struct {
        const char* what;
        int choice;    // the button that asks for the text
        int edit;      // the edit with the text, focused when refused
        QString typed;
    } cases[] = {
        {"user-specified folder, nothing typed", L::IDC_USER_FOLDER, L::IDC_FOLDER_NAME, ""},
        {"user-specified folder, only blanks", L::IDC_USER_FOLDER, L::IDC_FOLDER_NAME, "   "},
        {"prefix, nothing typed", L::IDC_INCLUDE_PREFIX, L::IDC_PREFIX, ""},
        {"prefix, only blanks", L::IDC_INCLUDE_PREFIX, L::IDC_PREFIX, "  "},
    };
    // Taken once before all four cases, so a value stored by any of them would show at the end.
    const QByteArray before = ProfileText();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CScriptedMessageBoxes boxes;
        WithOptions([&](CPropertySheet& sheet) {
            ShowTab(sheet, kRun);
            // The choice must come first: the edit is disabled until the button that asks for its
            // text is chosen.
            Click(Button(sheet, c.choice));
            QLineEdit* edit = Edit(sheet, c.edit);
            ASSERT_NE(edit, nullptr);
            EXPECT_TRUE(edit->isEnabled());
            if (!c.typed.isEmpty())
                Type(edit, c.typed);
            // Focus elsewhere first, so that the refusal is what moves it.
            QWidget* never = Button(sheet, L::IDC_OPEN_NEVER);
            never->setFocus();
            boxes.Expect("You must enter data in this field.", IDOK);
            ClickButton(sheet, IDOK);
            EXPECT_TRUE(boxes.AllShown());
            EXPECT_EQ(CDialog::ActiveModal(), &sheet) << "still open";
            // The radio button held the focus just before OK, so finding it in the edit shows that
            // the refusal moved it there.
            EXPECT_EQ(sheet.GetDialog()->focusWidget(), edit);
            // The refused sheet is still open, and WithOptions returns only when it has closed.
            ClickButton(sheet, IDCANCEL);
        });
    }
    EXPECT_EQ(ProfileText(), before) << "nothing was stored";
}

// "Always" checks the page's data at once (the other two choices do not).
TEST_F(RunPage, ChoosingAlwaysChecksThePage)
{
    CScriptedMessageBoxes boxes;
    WithOptions([&](CPropertySheet& sheet) {
        ShowTab(sheet, kRun);
        // Asking for a folder name and typing none makes the page's data invalid, so any check of
        // the page has to raise the message.
        Click(Button(sheet, CLaunchOptions::IDC_USER_FOLDER));
        Click(Button(sheet, CLaunchOptions::IDC_OPEN_NEVER));
        Click(Button(sheet, CLaunchOptions::IDC_OPEN_ON_ERROR));
        // Never and On Error were clicked with the same invalid data and raised nothing.
        EXPECT_TRUE(boxes.Shown().empty());
        boxes.Expect("You must enter data in this field.", IDOK);
        Click(Button(sheet, CLaunchOptions::IDC_OPEN_ALWAYS));
        EXPECT_TRUE(boxes.AllShown());
        EXPECT_EQ(sheet.GetDialog()->focusWidget(), Edit(sheet, CLaunchOptions::IDC_FOLDER_NAME));
        ClickButton(sheet, IDCANCEL);
    });
}

// The defaults, the edits' enabling, the asset-name rule and the 40
// characters of the folder name; OK stores every value, the log-viewer
// state in the frame at once, and the page shows them again.
TEST_F(RunPage, StoresEverySettingAndShowsItAgain)
{
    using L = CLaunchOptions;
    // "Nightly" has 7 characters, and 33 more make the limit of 40.
    const QString folder = QStringLiteral("Nightly") + QString(33, QChar('x'));
    WithOptions([&](CPropertySheet& sheet) {
        ShowTab(sheet, kRun);
        ASSERT_NE(Page(sheet), nullptr);
        // What a fresh profile gives. The changes below are counted from this state, since a click
        // on a check box turns it over.
        EXPECT_TRUE(Button(sheet, L::IDC_LAST_FOLDER)->isChecked());
        EXPECT_TRUE(Button(sheet, L::IDC_NUM_USERS)->isChecked());
        EXPECT_TRUE(Button(sheet, L::IDC_AUTO_NAME)->isChecked());
        EXPECT_FALSE(Button(sheet, L::IDC_INCLUDE_PREFIX)->isChecked());
        EXPECT_TRUE(Button(sheet, L::IDC_ADD_SUITE_NAME)->isChecked());
        EXPECT_TRUE(Button(sheet, L::IDC_OPEN_ALWAYS)->isChecked());
        EXPECT_TRUE(Button(sheet, L::IDC_AUTO_IMPLEMENTATION)->isChecked());
        QLineEdit* name = Edit(sheet, L::IDC_FOLDER_NAME);
        QLineEdit* prefix = Edit(sheet, L::IDC_PREFIX);
        ASSERT_TRUE(name && prefix);
        EXPECT_FALSE(name->isEnabled());
        EXPECT_FALSE(prefix->isEnabled());

        Click(Button(sheet, L::IDC_USER_FOLDER));
        EXPECT_TRUE(name->isEnabled());
        // Switched to another choice and back, to show that the edit follows the radio button both
        // ways.
        Click(Button(sheet, L::IDC_SUITE_FOLDER));
        EXPECT_FALSE(name->isEnabled());
        Click(Button(sheet, L::IDC_USER_FOLDER));
        // Without the slash and the colon 47 characters are left, of which the edit takes 40:
        // "Nightly" and 33 of the x.
        Type(name, QStringLiteral("Nig/ht:ly") + QString(40, QChar('x')));
        EXPECT_EQ(name->text(), folder) << "no asset-name separators, at most 40 characters";

        Click(Button(sheet, L::IDC_INCLUDE_PREFIX));
        EXPECT_TRUE(prefix->isEnabled());
        // The asterisk is refused like the separators in the folder name, but the blanks at both
        // ends are kept.
        Type(prefix, QStringLiteral(" p*re "));
        EXPECT_EQ(prefix->text(), " pre ");
        // Both boxes were checked, so a click on each clears it and 0 is stored.
        Click(Button(sheet, L::IDC_NUM_USERS));
        Click(Button(sheet, L::IDC_ADD_SUITE_NAME));
        Click(Button(sheet, L::IDC_OPEN_NEVER));
        Click(Button(sheet, L::IDC_MANUAL_IMPLEMENTATION));
        ClickButton(sheet, IDOK);
    });
    // Method 2 is the user-specified folder. AutoName was not touched and is still stored as 1.
    EXPECT_EQ(Value("RunSchedOpts", "FolderNameMethod"), 2);
    EXPECT_EQ(app->GetProfileString("RunSchedOpts", "UserFolderName", "?"), folder);
    EXPECT_EQ(Value("RunSchedOpts", "IncludeNumUsers"), 0);
    EXPECT_EQ(Value("RunSchedOpts", "AutoName"), 1);
    EXPECT_EQ(Value("RunSchedOpts", "IncludePrefix"), 1);
    EXPECT_EQ(app->GetProfileString("RunSchedOpts", "PrefixName", "?"), " pre ") << "kept as typed";
    EXPECT_EQ(Value("RunSchedOpts", "AddSuiteName"), 0);
    EXPECT_EQ(Value("RunSchedOpts", "ExecuteAutoImplementation"), 0);
    EXPECT_EQ(Value("ZeroClickReports", "PerusaState"), 3);
    // Read from the frame without a restart, so OK has updated the running program as well as the
    // profile.
    EXPECT_EQ(frame->GetLogViewerState(), CMainFrame::kAutoOpenNever);
    EXPECT_EQ(frame->m_reportOptions.m_nPerusaState, 3);

    WithOptions([&](CPropertySheet& sheet) {
        ShowTab(sheet, kRun);
        EXPECT_TRUE(Button(sheet, L::IDC_USER_FOLDER)->isChecked());
        EXPECT_TRUE(Edit(sheet, L::IDC_FOLDER_NAME)->isEnabled());
        EXPECT_EQ(Edit(sheet, L::IDC_FOLDER_NAME)->text(), folder);
        EXPECT_FALSE(Button(sheet, L::IDC_NUM_USERS)->isChecked());
        EXPECT_TRUE(Button(sheet, L::IDC_INCLUDE_PREFIX)->isChecked());
        EXPECT_TRUE(Edit(sheet, L::IDC_PREFIX)->isEnabled());
        EXPECT_EQ(Edit(sheet, L::IDC_PREFIX)->text(), " pre ");
        EXPECT_FALSE(Button(sheet, L::IDC_ADD_SUITE_NAME)->isChecked());
        EXPECT_TRUE(Button(sheet, L::IDC_OPEN_NEVER)->isChecked());
        EXPECT_TRUE(Button(sheet, L::IDC_MANUAL_IMPLEMENTATION)->isChecked());

        QWidget* root = sheet.GetDialog();
        const QImage shot = root->grab().toImage();
        shot.save(QString(CW_BINARY_DIR) + "/tests/app/run-options.png");
        for (int id : {int(L::IDC_LAST_FOLDER), int(L::IDC_FOLDER_NAME), int(L::IDC_PREFIX), int(L::IDC_ADD_SUITE_NAME),
                       int(L::IDC_OPEN_NEVER), int(L::IDC_MANUAL_IMPLEMENTATION), int(L::IDC_AUTO_IMPLEMENTATION)})
            EXPECT_TRUE(ShotShowsChild(shot, root, Page(sheet)->GetDlgItemWidget(id))) << id;

        // Clearing the box disables the edit at once, but the sheet is left with Cancel, so the
        // stored 1 must remain.
        Click(Button(sheet, L::IDC_INCLUDE_PREFIX));
        EXPECT_FALSE(Edit(sheet, L::IDC_PREFIX)->isEnabled());
        ClickButton(sheet, IDCANCEL);
    });
    EXPECT_EQ(Value("RunSchedOpts", "IncludePrefix"), 1) << "Cancel stores nothing";
}

// The automatic-open choice is the frame's state, whatever the profile says.
TEST_F(RunPage, ShowsTheFramesLogViewerStateNotTheProfiles)
{
    // The frame and the profile are made to disagree, so the button shown tells which of them the
    // page reads.
    frame->m_reportOptions.m_nPerusaState = 2;
    app->WriteProfileInt("ZeroClickReports", "PerusaState", 3);
    WithOptions([&](CPropertySheet& sheet) {
        ShowTab(sheet, kRun);
        EXPECT_TRUE(Button(sheet, CLaunchOptions::IDC_OPEN_ON_ERROR)->isChecked());
        EXPECT_FALSE(Button(sheet, CLaunchOptions::IDC_OPEN_NEVER)->isChecked());
        ClickButton(sheet, IDOK);
    });
    // OK stores what the page showed, so the frame's 2 replaces the 3 in the profile.
    EXPECT_EQ(Value("ZeroClickReports", "PerusaState"), 2);
    EXPECT_EQ(frame->GetLogViewerState(), 2);
}

// The Monitor page: the application's view mask and update rate.
struct MonitorPage : ToolsOptions {
    static CMonitorPropPage* Page(CPropertySheet& sheet)
    {
        return dynamic_cast<CMonitorPropPage*>(sheet.GetPage(kMonitor));
    }
    static QLineEdit* Rate(CPropertySheet& sheet)
    {
        return Control<QLineEdit>(sheet, kMonitor, CMonitorPropPage::IDC_UPDATE_RATE);
    }
    // The mask the page's check boxes show.
    static quint32 ShownMask(CPropertySheet& sheet)
    {
        quint32 mask = 0;
        // Goes by the page's own table of boxes and bits, so a bit without a box can't turn up in
        // the result.
        for (const auto& box : CMonitorPropPage::MaskBoxes())
            if (auto* b = Control<QCheckBox>(sheet, kMonitor, box.id); b && b->isChecked())
                mask |= box.bit;
        return mask;
    }
    void SetRate(CPropertySheet& sheet, const QString& text)
    {
        QLineEdit* rate = Rate(sheet);
        ASSERT_NE(rate, nullptr);
        // Edited by mouse and keys so that the edit's own handling takes part. An empty text
        // leaves the edit blank, which one of the refused cases needs.
        QTest::mouseClick(rate, Qt::LeftButton);
        rate->selectAll();
        QTest::keyClick(rate, Qt::Key_Delete);
        QTest::keyClicks(rate, text);
    }
};

// Opening shows the application's mask, not the profile's; applying keeps
// the resource-monitoring bit the Run Suite dialog chose, drops the other
// bits no box carries, and stores the mask in the application and the
// profile.
TEST_F(MonitorPage, ShowsTheApplicationsMaskAndApplyingKeepsResourceMonitoring)
{
    using S = CMonitorState;
    // A bit that none of the page's boxes carries; it must be gone after OK.
    constexpr quint32 kNoBox = 0x800;
    app->SetMonitorViewMask(S::ViewTestersFull | S::ViewTransactors | S::ViewResourceMonitoring | kNoBox);
    // Differs from the application's mask, so showing suite groups on opening would mean the page
    // had read the profile.
    app->WriteProfileInt("View", "default", int(S::ViewSuiteGroups));
    WithOptions([&](CPropertySheet& sheet) {
        ShowTab(sheet, kMonitor);
        ASSERT_NE(Page(sheet), nullptr);
        // Four bits were set but two show: resource monitoring and kNoBox have no box here.
        EXPECT_EQ(ShownMask(sheet), S::ViewTestersFull | S::ViewTransactors);
        Click(Control<QCheckBox>(sheet, kMonitor, 1091));   // Full off
        Click(Control<QCheckBox>(sheet, kMonitor, 1089));   // Suite groups on
        Click(Control<QCheckBox>(sheet, kMonitor, 1090));   // Minimize non-monitor views on
        // Transactors stayed on, Full went off, and the two boxes clicked on add their bits.
        EXPECT_EQ(ShownMask(sheet), S::ViewTransactors | S::ViewSuiteGroups | S::ViewOptionsPageBit);

        QWidget* root = sheet.GetDialog();
        const QImage shot = root->grab().toImage();
        shot.save(QString(CW_BINARY_DIR) + "/tests/app/monitor-options.png");
        for (int id : {1091, 1026, 1089, 6025, 1090, 1073, int(CMonitorPropPage::IDC_UPDATE_RATE),
                       int(CMonitorPropPage::IDC_UPDATE_SPIN)})
            EXPECT_TRUE(ShotShowsChild(shot, root, Page(sheet)->GetDlgItemWidget(id))) << id;
        ClickButton(sheet, IDOK);
    });
    // What the boxes showed plus the resource-monitoring bit that was already set; kNoBox has been
    // dropped.
    const quint32 expected = S::ViewTransactors | S::ViewSuiteGroups | S::ViewOptionsPageBit | S::ViewResourceMonitoring;
    EXPECT_EQ(app->GetMonitorViewMask(), expected);
    EXPECT_EQ(quint32(Value("View", "default")), expected);

    // Applied again without the resource bit, the page does not add it.
    app->SetMonitorViewMask(S::ViewTransactors);
    WithOptions([&](CPropertySheet& sheet) {
        ShowTab(sheet, kMonitor);
        EXPECT_EQ(ShownMask(sheet), S::ViewTransactors);
        // OK without an edit: the mask is stored just as it was shown, with no extra bit.
        ClickButton(sheet, IDOK);
    });
    EXPECT_EQ(app->GetMonitorViewMask(), S::ViewTransactors);
    EXPECT_EQ(quint32(Value("View", "default")), S::ViewTransactors);
}

// The update rate: outside 2..86400 (or no number) the sheet stays open with
// the range message; 86400 is stored in the application and the profile and
// wakes the schedulers; the same rate again writes no rate and wakes
// nothing. The spin steps the edit.
TEST_F(MonitorPage, UpdateRateWithinItsRangeIsStoredAndWakesTheSchedulersOnlyWhenChanged)
{
    // The monitor scheduler under a clock of the test's own: it wakes only
    // when told to. The clock outlives the application's scheduler.
    static CFakeSchedulerClock clock;
    ASSERT_EQ(app->m_monitorUpdate.GetWorker(), nullptr);
    // The clock goes in before Start, so the worker uses it from its first wait; the assertion
    // above makes sure that no worker is running yet.
    app->m_monitorUpdate.SetClock(&clock);
    app->m_monitorUpdate.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* w = app->m_monitorUpdate.GetWorker();
        // The rate is in seconds and the wait in milliseconds, so the rate of 2 shows as 2000.
        // Seeing it also means that the worker has reached its wait and the wakes can be counted
        // from here.
        return w && w->WaitingTimeout() == 2000;
    }, 30000));
    CBackgroundUpdateSchedulerThread* worker = app->m_monitorUpdate.GetWorker();
    // With the key deleted, finding it later proves that an OK has written it.
    app->GetProfile().Delete("General", "update_rate");

    // The values just outside the range, 1 and 86401, are tried along with 0. An empty edit holds
    // no number at all and gets a message of its own.
    const struct {
        const char* typed;
        const char* message;
    } refused[] = {
        {"1", "Please enter an integer between 2 and 86400."},
        {"0", "Please enter an integer between 2 and 86400."},
        {"86401", "Please enter an integer between 2 and 86400."},
        {"", "Please enter an integer."},
    };
    CScriptedMessageBoxes boxes;
    WithOptions([&](CPropertySheet& sheet) {
        ShowTab(sheet, kMonitor);
        EXPECT_EQ(Rate(sheet)->text(), "2") << "the application's rate";
        auto* spin = Control<CCustomSpin>(sheet, kMonitor, CMonitorPropPage::IDC_UPDATE_SPIN);
        ASSERT_NE(spin, nullptr);
        QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
        EXPECT_EQ(Rate(sheet)->text(), "3");
        QTest::mouseClick(spin->DownButton(), Qt::LeftButton);
        // The first click down goes from 3 to 2; the second must not go on to 1.
        QTest::mouseClick(spin->DownButton(), Qt::LeftButton);
        EXPECT_EQ(Rate(sheet)->text(), "2") << "not below the range";
        for (const auto& r : refused) {
            SCOPED_TRACE(r.typed);
            SetRate(sheet, r.typed);
            boxes.Expect(r.message, IDOK);
            ClickButton(sheet, IDOK);
            EXPECT_TRUE(boxes.AllShown());
            EXPECT_EQ(CDialog::ActiveModal(), &sheet) << "still open";
            // The focus is back in the edit, so the next rate can be typed without clicking there.
            EXPECT_EQ(sheet.GetDialog()->focusWidget(), Rate(sheet));
        }
        // A valid rate ends the sheet after the refusals, and it is the one already in use.
        SetRate(sheet, "2");
        ClickButton(sheet, IDOK);
    });
    EXPECT_EQ(Value("General", "update_rate"), -12345) << "the same rate writes none";
    // A wake that should not come can't be waited for, so the worker gets 200 ms in which a wrong
    // one would show.
    QTest::qWait(200);
    EXPECT_EQ(worker->WaitingTimeout(), 2000);
    const quint64 wakes = worker->WakeCount();

    WithOptions([&](CPropertySheet& sheet) {
        ShowTab(sheet, kMonitor);
        SetRate(sheet, "86400");
        ClickButton(sheet, IDOK);
    });
    EXPECT_EQ(app->GetMonitorUpdateRate(), 86400u);
    EXPECT_EQ(Value("General", "update_rate"), 86400);
    // 86400 seconds are 86400000 milliseconds. The wake count must have grown as well, because the
    // clock does not move by itself and the worker would otherwise stay in its old wait of 2000.
    EXPECT_TRUE(QTest::qWaitFor([&] { return worker->WakeCount() > wakes && worker->WaitingTimeout() == 86400000; },
                                30000))
        << "woken, the scheduler waits the new interval";

    // Reopened, the page shows the stored rate; applying it again wakes
    // nothing and writes no rate.
    app->GetProfile().Delete("General", "update_rate");
    // Read after the worker has settled into the new wait, so the wake caused by the change is
    // already counted.
    const quint64 after = worker->WakeCount();
    WithOptions([&](CPropertySheet& sheet) {
        ShowTab(sheet, kMonitor);
        EXPECT_EQ(Rate(sheet)->text(), "86400");
        ClickButton(sheet, IDOK);
    });
    QTest::qWait(200);
    EXPECT_EQ(worker->WakeCount(), after);
    EXPECT_EQ(Value("General", "update_rate"), -12345);
    // The worker started by this test is stopped here, before the fixture takes the application
    // down.
    app->StopMonitorSchedulers();
}

// In the shipped program no monitor window can be open: "Configure..."
// stores the groupings and opens nothing.
TEST_F(MonitorPage, ConfigureInTheShippedProgramStoresTheGroupingsAndOpensNothing)
{
    // Without this template the application can't make a monitor window, which is the condition
    // the test is about.
    ASSERT_EQ(app->m_pMonitorHistogramTemplate, nullptr);
    // The text window from SetUp is among these, so the count is compared with itself later and
    // not with 0.
    const size_t children = frame->GetWidget()->findChildren<QMdiSubWindow*>().size();
    bool seenGroupings = false;
    WithOptions([&](CPropertySheet& sheet) {
        ShowTab(sheet, kMonitor);
        // Waiting before Configure... is clicked, because that click returns only after the
        // groupings dialog has ended.
        AnswerNextDialog<CMonitorStateWizDlg>([&](CMonitorStateWizDlg& dlg) {
            seenGroupings = true;
            QTest::mouseClick(dlg.GetDlgItemWidget(IDOK), Qt::LeftButton);
        });
        Click(Control<QPushButton>(sheet, kMonitor, CMonitorPropPage::IDC_CONFIGURE));
        EXPECT_TRUE(seenGroupings);
        // The sheet is the active modal dialog again, so the groupings dialog has closed and left
        // it running.
        EXPECT_EQ(CDialog::ActiveModal(), &sheet);
        // Removes the closed dialog's window now, so its controls no longer answer to their ids
        // when the sheet's button is looked up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The groupings dialog was confirmed with its own OK and has stored its values, so
        // cancelling the sheet does not take them back.
        ClickButton(sheet, IDCANCEL);
    });
    EXPECT_TRUE(seenGroupings);
    EXPECT_FALSE(app->GetProfileString("Monitor", "classnames", "").isEmpty()) << "the groupings were stored";
    EXPECT_EQ(frame->GetWidget()->findChildren<QMdiSubWindow*>().size(), children) << "no window opened";
}

// The Run Suite dialog's Options: Monitor, Reports, Run and VU Compilation
// without Apply; Cancel stores nothing, OK stores what the pages hold.
TEST_F(ToolsOptions, RunSuiteOptionsSheetShowsItsFourPages)
{
    // Runs the sheet; inside answers it while it is up and ends it.
    auto runSheet = [this](const std::function<void(CPropertySheet&)>& inside) {
        bool ran = false;
        // RunSuiteOptionsSheet returns only when the sheet has closed, so the answer must be
        // waiting before the call. The locals captured by reference are still alive then.
        AnswerNextDialog<CPropertySheet>([&](CPropertySheet& sheet) {
            ran = true;
            inside(sheet);
        });
        const int result = RunSuiteOptionsSheet(frame);
        EXPECT_TRUE(ran);
        return result;
    };
    // This sheet has no Create Suite page, so Monitor moves to 0 and Run to 2; the constants for
    // the full sheet would hit the wrong tabs.
    constexpr int kSheetMonitor = 0, kSheetRun = 2;
    const QByteArray before = ProfileText();
    QStringList tabs;
    // The result is the id of the button that closed the sheet, which is how the caller tells
    // Cancel from OK.
    EXPECT_EQ(runSheet([&](CPropertySheet& sheet) {
                  EXPECT_EQ(sheet.GetDialog()->windowTitle(), "Options");
                  for (int i = 0; i < sheet.GetTabControl()->count(); ++i)
                      tabs << sheet.GetTabControl()->tabText(i);
                  EXPECT_EQ(sheet.GetDlgItemWidget(int(ID_APPLY_NOW)), nullptr) << "no Apply button";
                  EXPECT_NE(sheet.GetDlgItemWidget(IDHELP), nullptr) << "a Help button";
                  ShowTab(sheet, kSheetRun);
                  Click(Control<QRadioButton>(sheet, kSheetRun, CLaunchOptions::IDC_OPEN_NEVER));
                  ClickButton(sheet, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(tabs, QStringList({"Monitor", "Reports", "Run", "VU Compilation"}));
    EXPECT_EQ(ProfileText(), before) << "Cancel stores nothing";
    EXPECT_EQ(frame->GetLogViewerState(), 1);

    EXPECT_EQ(runSheet([&](CPropertySheet& sheet) {
                  ShowTab(sheet, kSheetRun);
                  Click(Control<QRadioButton>(sheet, kSheetRun, CLaunchOptions::IDC_OPEN_NEVER));
                  // Changes pages before OK, so that both the Run page and the Monitor page hold
                  // an edit when the sheet stores them.
                  ShowTab(sheet, kSheetMonitor);
                  Click(Control<QCheckBox>(sheet, kSheetMonitor, 1088));   // Shared variables
                  ClickButton(sheet, IDOK);
              }),
              IDOK);
    EXPECT_EQ(frame->GetLogViewerState(), CMainFrame::kAutoOpenNever) << "the main window's state";
    EXPECT_EQ(Value("ZeroClickReports", "PerusaState"), 3);
    // Shared variables was the one box clicked, so the equality also shows that no other view was
    // on.
    EXPECT_EQ(app->GetMonitorViewMask(), quint32(CMonitorState::ViewSharedVariables));
}

} // namespace
