// The shipped program's commands as a user meets them: menus and toolbar
// buttons that would do nothing are disabled, and the commands that close
// test log windows (File > Close Test Log, the window's close button,
// Window > Close All) close them from real key and mouse events.
#include "apptestfixture.h"

#include "app/mainframe.h"
#include "app/testlogopener.h"
#include "platform/admin/vaserver.h"
#include "platform/defects/defectsession.h"
#include "platform/vex/vexadmin.h"
#include "logview/logdoc.h"
#include "platform/vex/vexserver.h"
#include "platform/win/cmdui.h"
#include "platform/win/doctemplate.h"
#include "platform/win/helpviewer.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/mdiframewnd.h"
#include "platform/win/menu.h"
#include "platform/win/multidoctemplate.h"
#include "platform/win/scriptedmessageboxes.h"
#include "platform/win/toolbar.h"
#include "platform/win/view.h"

#include "tests/common/executablescript.h"
#include "tests/common/screenshot.h"

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>
#include <QDialog>
#include <QListWidget>
#include <QTimer>
#include <QApplication>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// Receives the pages the desktop is asked to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void Open(const QUrl& url) { urls << url; }
};

struct ShippedCommands : AppFixture {
    CMainFrame* frame = nullptr;

    void SetUp() override
    {
        AppFixture::SetUp();
        app->m_argv = {"/user", "admin", "/password", "secret", "/project", projectPath};
        ASSERT_TRUE(app->InitInstance());
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
        QWidget* w = frame->GetWidget();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void TearDown() override
    {
        for (CDocTemplate* t : app->GetDocTemplates())
            t->CloseAllDocuments(FALSE);
        AppFixture::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    CLogDoc* OpenLog(const QString& name)
    {
        auto build = [&] {
            try {
                return app->m_spServer->AssetByName(vex::type::Build, "Build 1");
            } catch (const vex::_com_error&) {
                return app->m_spServer->CreateAsset(vex::type::Build, "Build 1");
            }
        }();
        vex::IVexAssetPtr folder;
        try {
            folder = build->ChildByName(vex::type::LogFolder, "Default");
        } catch (const vex::_com_error&) {
            folder = build->CreateChild(vex::type::LogFolder, "Default");
        }
        app->m_spServer->AsLog(folder->CreateChild(vex::type::Log, name))->OpenWriter()->Commit();
        return CTestLogOpener::OpenTestLogByName("Build 1", "Default", name);
    }
    size_t OpenLogs() const
    {
        for (CDocTemplate* t : app->GetDocTemplates())
            if (t->GetResourceId() == CMainFrame::IDR_LOGTYPE)
                return t->GetDocuments().size();
        return 0;
    }
    QMenuBar* MenuBar() const { return static_cast<QMainWindow*>(frame->GetWidget())->menuBar(); }
    // Shows every pop-up of the menu bar in turn, as opening them does, so
    // that their update rules have run.
    void ShowEveryPopup()
    {
        std::function<void(QMenu*)> show = [&](QMenu* m) {
            m->popup(QPoint(0, 0));
            m->hide();
            for (QAction* a : m->actions())
                if (a->menu())
                    show(a->menu());
        };
        for (QAction* a : MenuBar()->actions())
            if (a->menu())
                show(a->menu());
    }
    QAction* MenuItem(UINT id) const { return frame->GetMenuBar()->FindAction(id); }
    QAction* Button(UINT id) const
    {
        for (QToolBar* bar : frame->GetWidget()->findChildren<QToolBar*>())
            for (QAction* a : bar->actions())
                if (CMenu::CommandIdOf(a) == id)
                    return a;
        return nullptr;
    }
    // Opens a pop-up of the menu bar with the mouse and clicks its item id.
    void ClickMenuItem(const QString& popupTitle, UINT id)
    {
        QMenuBar* bar = MenuBar();
        QAction* popupAction = nullptr;
        for (QAction* a : bar->actions())
            if (a->text() == popupTitle)
                popupAction = a;
        ASSERT_NE(popupAction, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(popupAction).center());
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QAction* item = nullptr;
        for (QAction* a : popup->actions())
            if (CMenu::CommandIdOf(a) == id)
                item = a;
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(item).center());
    }
};

TEST_F(ShippedCommands, ToolbarButtonsWithoutAHandlerAreDisabled)
{
    app->OnIdle(0);
    // Find, Find Next, View VP, Open Script, Event Properties, Submit Defect
    // and Hide Summary need a log window; Stop (32784) a monitored run.
    for (UINT id : {35319u, 35360u, 35359u, 35358u, 35341u, 35352u, 35320u, 32784u}) {
        SCOPED_TRACE(id);
        QAction* button = Button(id);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isEnabled());
    }
    EXPECT_TRUE(Button(35365)->isEnabled()); // Open Test Log has its handler
    // Stop, abort and Stop Test Run have empty handlers; nothing here starts
    // the monitoring that would enable them.
    for (UINT id : {32784u, 32791u, 4393u}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(frame->HasCommandHandler(id));
        CCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(frame, FALSE);
        EXPECT_FALSE(ui.m_bEnabled);
    }
    // A click on a disabled button reaches nothing.
    QWidget* find = nullptr;
    for (QToolBar* bar : frame->GetWidget()->findChildren<QToolBar*>())
        if (bar->isVisible() && bar->actions().contains(Button(35319)))
            find = bar->widgetForAction(Button(35319));
    ASSERT_NE(find, nullptr);
    QTest::mouseClick(find, Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ShippedCommands, MenuItemsWhoseHandlerIsMissingAreDisabled)
{
    struct Case {
        UINT id;
        bool enabled;
    };
    const Case withoutLog[] = {
        {32806, true},  {35219, true},  // Save All, Tools > Manage > Log Filters
        {35403, true},  {57664, true},  // Extended Help, About
        {35365, true},  {57665, true},  {32810, true}, // Open Test Log, Exit and Close All are handled
        {35211, true},  {35218, true},                 // Tools > Manage > Builds, Log Event Property Types
    };
    ShowEveryPopup();
    for (const Case& c : withoutLog) {
        SCOPED_TRACE(c.id);
        QAction* item = MenuItem(c.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->isEnabled(), c.enabled);
    }

    // With a log window: its menu's Add to Source Control answers the log's
    // source-control query (a log not yet added may be), and Submit Defect
    // waits for its handler even in a project that names a defect database.
    CLogDoc* doc = OpenLog("Nightly");
    ASSERT_NE(doc, nullptr);
    doc->m_bDefectTracking = TRUE;
    ShowEveryPopup();
    app->OnIdle(0);
    for (UINT id : {35413u}) {
        SCOPED_TRACE(id);
        ASSERT_NE(MenuItem(id), nullptr);
        EXPECT_TRUE(MenuItem(id)->isEnabled());
    }
    ASSERT_NE(MenuItem(32806), nullptr);
    EXPECT_TRUE(MenuItem(32806)->isEnabled()) << "Save All saves the open log";
    // The log window's own Tools > Manage > Builds reaches the frame's manager.
    ASSERT_NE(MenuItem(35211), nullptr);
    EXPECT_TRUE(MenuItem(35211)->isEnabled());
    EXPECT_TRUE(MenuItem(35366)->isEnabled()); // Close Test Log
    EXPECT_FALSE(Button(35352)->isEnabled());
}

TEST_F(ShippedCommands, LogWindowClosesByMenuKeysMenuMouseAndItsCloseButton)
{
    for (const char* name : {"One", "Two", "Three"})
        ASSERT_NE(OpenLog(name), nullptr);
    ASSERT_EQ(OpenLogs(), 3u);

    // File > Close Test Log by keys: Alt+F, then C.
    QPointer<QWidget> first = frame->MDIGetActive()->GetWidget();
    QTest::keyClick(frame->GetWidget(), Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_C);
    EXPECT_TRUE(QTest::qWaitFor([&] { return OpenLogs() == 2; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }));

    // The same by mouse.
    ClickMenuItem("&File", 35366);
    EXPECT_TRUE(QTest::qWaitFor([&] { return OpenLogs() == 1; }));

    // The window's own close: its close event ends the document.
    QPointer<QMdiSubWindow> last = frame->MDIGetActive()->GetSubWindow();
    ASSERT_FALSE(last.isNull());
    last->close();
    EXPECT_EQ(OpenLogs(), 0u);
    EXPECT_FALSE(last.isNull()) << "deleted inside its own close event";
    EXPECT_TRUE(QTest::qWaitFor([&] { return last.isNull(); }));
    EXPECT_NE(app->m_pMainWnd, nullptr);
}

TEST_F(ShippedCommands, WindowCloseAllClosesEveryLogAndLeavesTheFrame)
{
    for (const char* name : {"One", "Two", "Three"})
        ASSERT_NE(OpenLog(name), nullptr);
    ClickMenuItem("&Window", 32810); // on the log window's menu
    EXPECT_TRUE(QTest::qWaitFor([&] { return OpenLogs() == 0; }));
    EXPECT_NE(app->m_pMainWnd, nullptr);
    EXPECT_EQ(frame->GetMenuBar(), &frame->GetDefaultMenu()) << "the frame's own menu is back";
}

// Close All asks each test log in turn; a cancelled question keeps that log
// and the ones after it. Test logs never ask, so documents that do stand in
// for them under the test log template's id.
class CAskingDoc : public CDocument {};

TEST_F(AppFixture, CloseAllStopsAtTheLogWhoseSaveQuestionIsCancelled)
{
    auto* main = new CMDIFrameWnd;
    ASSERT_TRUE(main->LoadFrame(1217));
    app->m_pMainWnd = main;
    auto* logs = new CMultiDocTemplate(CMainFrame::IDR_LOGTYPE, RUNTIME_CLASS(CAskingDoc), RUNTIME_CLASS(CMDIChildWnd),
                                       RUNTIME_CLASS(CView));
    auto* texts = new CMultiDocTemplate(1213, RUNTIME_CLASS(CAskingDoc), RUNTIME_CLASS(CMDIChildWnd),
                                        RUNTIME_CLASS(CView));
    app->GetDocManager()->AddDocTemplate(logs, TRUE);
    app->GetDocManager()->AddDocTemplate(texts, TRUE);
    std::vector<CDocument*> docs;
    for (const char* title : {"First", "Second", "Third"}) {
        docs.push_back(logs->OpenDocumentFile(QString()));
        ASSERT_NE(docs.back(), nullptr);
        docs.back()->SetTitle(title);
    }
    docs[1]->SetModifiedFlag(TRUE);
    ASSERT_NE(texts->OpenDocumentFile(QString()), nullptr);

    CScriptedMessageBoxes boxes;
    boxes.Expect("Save changes to Second?", IDCANCEL);
    main->SendMessage(WM_COMMAND, 32810, 0);
    EXPECT_TRUE(boxes.AllShown());
    ASSERT_EQ(logs->GetDocuments().size(), 2u);
    EXPECT_EQ(logs->GetDocuments()[0], docs[1]);
    EXPECT_EQ(logs->GetDocuments()[1], docs[2]);
    EXPECT_EQ(texts->GetDocuments().size(), 1u) << "text windows stay open";
    docs[1]->SetModifiedFlag(FALSE);
    texts->CloseAllDocuments(FALSE);
    logs->CloseAllDocuments(FALSE);
}


// Tools commands follow the tool availability that start-up read from the
// administration server; the manual tester is gray whatever it says.
TEST_F(ShippedCommands, ToolCommandsFollowTheToolAvailability)
{
    struct Case {
        const char* what;
        BOOL recorder, admin, defects, modeler;
    };
    // Without settings only our defect tracker is there: no recorder or
    // modeler stands in here, and the administration program is not in the
    // test's executables folder.
    const Case asRead = {"as start-up read them", FALSE, FALSE, TRUE, FALSE};
    EXPECT_EQ(app->m_bRecorderAvailable, asRead.recorder);
    EXPECT_EQ(app->m_bAdminToolAvailable, asRead.admin);
    EXPECT_EQ(app->m_bDefectToolAvailable, asRead.defects);
    EXPECT_EQ(app->m_bModelToolAvailable, asRead.modeler);
    const Case cases[] = {
        asRead,
        {"none", FALSE, FALSE, FALSE, FALSE},
        {"all", TRUE, TRUE, TRUE, TRUE},
        {"administrator and modeler", FALSE, TRUE, FALSE, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app->m_bRecorderAvailable = c.recorder;
        app->m_bAdminToolAvailable = c.admin;
        app->m_bDefectToolAvailable = c.defects;
        app->m_bModelToolAvailable = c.modeler;
        ShowEveryPopup();
        EXPECT_EQ(MenuItem(32793)->isEnabled(), bool(c.recorder));
        EXPECT_EQ(MenuItem(32796)->isEnabled(), bool(c.admin));
        EXPECT_EQ(MenuItem(35094)->isEnabled(), bool(c.defects));
        EXPECT_EQ(MenuItem(35553)->isEnabled(), bool(c.modeler));
        EXPECT_FALSE(MenuItem(35440)->isEnabled());
        app->OnIdle(0);
        EXPECT_EQ(Button(32796)->isEnabled(), bool(c.admin));
        EXPECT_EQ(Button(35094)->isEnabled(), bool(c.defects));
    }
}

// Tools > defect tracker starts it for the logged-in project; a start that
// finds no defect database says so with message 503, any other failure 504.
TEST_F(ShippedCommands, DefectTrackerStartFailuresShowTheirMessage)
{
    struct Case {
        long code;
        QString message; // empty: none
    };
    const Case cases[] = {
        {0, QString()},
        {13224, "\"Unable to start the Fennick Application.  You must create a master database first.\"\n"},
        {1, "\"Unable to start Fennick.\""},
        {5, "\"Unable to start Fennick.\""},
    };
    auto& starter = CMainFrame::DefectTrackerStarter();
    const auto saved = starter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        vex::IVexServerPtr given;
        int calls = 0;
        starter = [&](const vex::IVexServerPtr& server) {
            given = server;
            ++calls;
            return c.code;
        };
        CScriptedMessageBoxes boxes;
        if (!c.message.isEmpty())
            boxes.Expect(c.message);
        ClickMenuItem("&Tools", 35094);
        ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 1 && boxes.AllShown(); }));
        EXPECT_EQ(given, app->m_spServer);
    }
    starter = saved;
}

// Tools > administrator starts our administration program on the open
// project (it finds its own window when it runs already).
TEST_F(ShippedCommands, AdministratorStartsTheAdministrationProgramOnTheProject)
{
    QTemporaryDir home;
    const QString out = home.filePath("arguments");
    const QString program = home.filePath("casewright-adminui");
    ASSERT_TRUE(WriteExecutableScript(
        program,
        QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '%1.tmp' && mv '%1.tmp' '%1'\n").arg(out).toUtf8()));
    qputenv("VELT_VXHOME", QFile::encodeName(home.path()));
    app->m_bAdminToolAvailable = TRUE;
    ClickMenuItem("&Tools", 32796);
    const bool started = QTest::qWaitFor([&] { return QFile::exists(out); }, 10000);
    qunsetenv("VELT_VXHOME");
    ASSERT_TRUE(started);
    QFile arguments(out);
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(arguments.readAll()), "--project\n" + projectPath + "\n");
}

// The modeler is started through the administration server's tools object;
// when that cannot start it, the datastore error box says why.
TEST_F(ShippedCommands, ModelerThatCannotStartShowsTheDatastoreErrorBox)
{
    app->m_bModelToolAvailable = TRUE;
    CScriptedMessageBoxes boxes;
    boxes.ExpectContaining("The tool is not installed.");
    ClickMenuItem("&Tools", 35553);
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.AllShown(); }));
}

// Help > Contents and Index opens the program's manual at its contents; the
// viewer goes back and forth between the pages read, and Escape closes it.
TEST_F(ShippedCommands, HelpContentsOpensTheManualWhichEscapeCloses)
{
    ShowEveryPopup();
    ClickMenuItem("&Help", 57667);
    ASSERT_TRUE(QTest::qWaitFor([] { return CHelpViewer::Window() && CHelpViewer::Window()->isVisible(); }));
    QWidget* viewer = CHelpViewer::Window();
    QTextBrowser* page = CHelpViewer::Browser();
    EXPECT_EQ(CHelpViewer::CurrentPage(), QUrl("qrc:/manual/index.html"));
    EXPECT_TRUE(page->toPlainText().contains("Logging on to a project"));
    EXPECT_EQ(viewer->windowTitle(), "Casewright Help - Contents");

    // What the window shows: the page's text drawn in the browser.
    const QImage shot = viewer->grab().toImage();
    EXPECT_TRUE(shot.save(QStringLiteral(CW_BINARY_DIR "/tests/app/helpviewer.png")));
    EXPECT_TRUE(ShotShowsChild(shot, viewer, page));

    page->setSource(QUrl("qrc:/manual/resultsgrid.html"));
    EXPECT_EQ(viewer->windowTitle(), "Casewright Help - The test case results grid");
    auto* back = viewer->findChild<QToolBar*>("HelpBar");
    ASSERT_NE(back, nullptr);
    QAction* backAction = viewer->findChild<QAction*>("HelpBack");
    ASSERT_TRUE(backAction->isEnabled());
    QTest::mouseClick(back->widgetForAction(backAction), Qt::LeftButton);
    EXPECT_EQ(CHelpViewer::CurrentPage(), QUrl("qrc:/manual/index.html"));

    viewer->activateWindow();
    QTest::keyClick(viewer, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([] { return CHelpViewer::Window() == nullptr; }));
}

// Help asked from a window opens that window's topic; a context the manual
// does not name opens its contents; new-features help closes the open help
// first and shows what is new.
TEST_F(ShippedCommands, HelpOpensAtTheTopicAskedFor)
{
    ASSERT_NE(OpenLog("Nightly"), nullptr);
    frame->SendMessage(WM_COMMAND, ID_HELP);
    ASSERT_NE(CHelpViewer::Window(), nullptr);
    EXPECT_EQ(CHelpViewer::CurrentPage(), QUrl("qrc:/manual/openlog.html"));
    EXPECT_EQ(app->m_helpRequests.back().data, 0x30000u + CMainFrame::IDR_LOGTYPE);

    app->WinHelp(0x20000 + 4999, HELP_CONTEXT);
    EXPECT_EQ(CHelpViewer::CurrentPage(), QUrl("qrc:/manual/index.html"));

    QPointer<QWidget> before = CHelpViewer::Window();
    frame->SendMessage(WM_COMMAND, 35077);
    EXPECT_TRUE(before.isNull()) << "the open help window was closed";
    ASSERT_NE(CHelpViewer::Window(), nullptr);
    EXPECT_EQ(CHelpViewer::CurrentPage(), QUrl("qrc:/manual/newfeatures.html"));
    EXPECT_TRUE(CHelpViewer::Browser()->toPlainText().contains("What is new"));

    app->WinHelp(0, HELP_QUIT);
    EXPECT_EQ(CHelpViewer::Window(), nullptr);
}

// Help > on the Web opens the page the settings name.
TEST_F(ShippedCommands, WebCommandOpensTheConfiguredPage)
{
    QTemporaryDir settings;
    const QString ini = settings.filePath("vxsys.ini");
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Web]\nUrl=https://casewright.invalid/start\n");
    }
    qputenv("CASEWRIGHT_VXSYS_INI", QFile::encodeName(ini));
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "Open");
    ClickMenuItem("&Help", 33031);
    const bool opened = QTest::qWaitFor([&] { return !catcher.urls.isEmpty(); });
    QDesktopServices::unsetUrlHandler("https");
    qunsetenv("CASEWRIGHT_VXSYS_INI");
    ASSERT_TRUE(opened);
    EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl("https://casewright.invalid/start")});
}


// Tools > defect tracker, the whole road: our defect tracker program starts,
// logged on as the user to the project's defect database with the token it
// got on its standard input, and lists the project's defects.
TEST_F(ShippedCommands, DefectTrackerStartsOurProgramLoggedOnToTheProjectsDefects)
{
    const QString program = QStringLiteral(CW_BINARY_DIR "/app/casewright-defects");
    if (!QFile::exists(program))
        GTEST_SKIP() << "not built";
    QTemporaryDir scratch;
    qputenv("CASEWRIGHT_ADMIN_INI", QFile::encodeName(scratch.filePath("admin.ini")));
    const QString full = QFileInfo(projectPath).absoluteFilePath();
    ASSERT_TRUE(CVAServer().SetDefectDatabase(full, "Proj_Defects"));
    {
        vex::VexAdmin admin(full);
        defects::CreateProjectDefectDatabase(admin.Project(), admin.Db(), "Proj_Defects");
    }
    auto session = defects::DefectSession::Logon(app->m_spServer);
    auto record = session->BuildEntity(session->DefaultEntityDefName());
    ASSERT_EQ(record->SetFieldValue(defects::names::Headline, "Totals are off by one"), QString());
    ASSERT_EQ(record->Commit(), QString());

    const QString report = scratch.filePath("report");
    qputenv("CASEWRIGHT_DEFECTS", QFile::encodeName(program));
    qputenv("CASEWRIGHT_DEFECTS_REPORT", QFile::encodeName(report));
    ClickMenuItem("&Tools", 35094);
    const bool written = QTest::qWaitFor([&] { return QFile::exists(report); }, 20000);
    for (const char* v : {"CASEWRIGHT_DEFECTS", "CASEWRIGHT_DEFECTS_REPORT", "CASEWRIGHT_ADMIN_INI"})
        qunsetenv(v);
    ASSERT_TRUE(written);
    QFile shown(report);
    ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(shown.readAll()),
              "Defect database Proj_Defects, user admin: 1 record(s)\n" + record->GetDisplayName() + "\n");
}

} // namespace

// Tools > Manage > Builds and Log Event Property Types, chosen with the
// mouse through Tools and Manage, open the manager of their type with the
// manager's own caption, listing the project's assets of that type.
TEST_F(ShippedCommands, ToolsManageOpensTheManagerOfEachTypeWithItsOwnCaption)
{
    app->m_spServer->CreateAsset(vex::type::Build, "Build 7");
    app->m_spServer->CreateAsset("LogEventPropertyType", "Severity");
    struct Case {
        UINT id;
        const char* title;
        const char* listed;
    };
    const Case cases[] = {
        {35211, "Manage Build", "Build 7"},
        {35218, "Manage Log Event Property Type", "Severity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QString title;
        QStringList listed;
        bool seen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dlg || seen)
                return;
            seen = true;
            title = dlg->windowTitle();
            if (auto* list = dlg->findChild<QListWidget*>())
                for (int i = 0; i < list->count(); ++i)
                    listed << list->item(i)->text();
            dlg->reject();
        });
        poll.start(20);
        // Tools, then Manage, then the item, each by a click.
        QMenuBar* bar = MenuBar();
        QAction* tools = nullptr;
        for (QAction* a : bar->actions())
            if (a->text() == "&Tools")
                tools = a;
        ASSERT_NE(tools, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(tools).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return tools->menu()->isVisible(); }));
        QAction* manage = nullptr;
        for (QAction* a : tools->menu()->actions())
            if (a->text() == "&Manage")
                manage = a;
        ASSERT_NE(manage, nullptr);
        QTest::mouseClick(tools->menu(), Qt::LeftButton, {}, tools->menu()->actionGeometry(manage).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return manage->menu()->isVisible(); }));
        QAction* item = MenuItem(c.id);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        QTest::mouseClick(manage->menu(), Qt::LeftButton, {}, manage->menu()->actionGeometry(item).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen; }, 10000));
        QTest::qWait(20);
        EXPECT_EQ(title, c.title);
        EXPECT_TRUE(listed.contains(c.listed)) << listed.join(", ").toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// Documents that count their saves and ask before closing when modified:
// they stand in for test logs (under the test log template's id) and for
// text windows (under the text file template's id).
class CCountingDoc : public CDocument {
public:
    int saves = 0;
    BOOL OnSaveDocument(const QString&) override
    {
        ++saves;
        return TRUE;
    }
};

// Window > Close All by keys with three logs, the second modified and its
// question cancelled: the first closes, the second and third stay, and so
// does the text window. File > Save All by mouse then saves the logs that
// are left and not the text window.
TEST_F(ShippedCommands, CloseAllByKeysStopsAtTheCancelledLogAndSaveAllSkipsTextWindows)
{
    auto* logs = new CMultiDocTemplate(CMainFrame::IDR_LOGTYPE, RUNTIME_CLASS(CCountingDoc),
                                       RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CView));
    auto* texts = new CMultiDocTemplate(1213, RUNTIME_CLASS(CCountingDoc), RUNTIME_CLASS(CMDIChildWnd),
                                        RUNTIME_CLASS(CView));
    app->GetDocManager()->AddDocTemplate(logs, TRUE);
    app->GetDocManager()->AddDocTemplate(texts, TRUE);
    std::vector<CCountingDoc*> docs;
    for (const char* title : {"First", "Second", "Third"}) {
        docs.push_back(static_cast<CCountingDoc*>(logs->OpenDocumentFile(QString())));
        ASSERT_NE(docs.back(), nullptr);
        docs.back()->SetTitle(title);
    }
    docs[1]->SetModifiedFlag(TRUE);
    auto* text = static_cast<CCountingDoc*>(texts->OpenDocumentFile(QString()));
    ASSERT_NE(text, nullptr);
    app->OnIdle(0);

    {
        CScriptedMessageBoxes boxes;
        boxes.Expect("Save changes to Second?", IDCANCEL);
        // Alt+W opens Window, A is Close All.
        QTest::keyClick(frame->GetWidget(), Qt::Key_W, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_A);
        ASSERT_TRUE(QTest::qWaitFor([&] { return logs->GetDocuments().size() == 2; }));
        EXPECT_TRUE(boxes.AllShown());
    }
    EXPECT_EQ(logs->GetDocuments()[0], docs[1]);
    EXPECT_EQ(logs->GetDocuments()[1], docs[2]);
    EXPECT_EQ(texts->GetDocuments().size(), 1u) << "text windows stay open";

    ClickMenuItem("&File", 32806);
    EXPECT_TRUE(QTest::qWaitFor([&] { return docs[2]->saves == 1; }));
    EXPECT_EQ(docs[1]->saves, 1);
    EXPECT_EQ(text->saves, 0) << "text windows are not saved";

    docs[1]->SetModifiedFlag(FALSE);
    texts->CloseAllDocuments(FALSE);
    logs->CloseAllDocuments(FALSE);
}

// Help > About by mouse: the caption, the installed version and an enabled
// "More...", all drawn; "More..." shows the suite's About.
TEST_F(ShippedCommands, AboutShowsCaptionVersionAndMore)
{
    QString caption, version;
    bool moreEnabled = false, drawn = false, seen = false;
    QTimer poll;
    CScriptedMessageBoxes boxes;
    boxes.ExpectContaining("VeltranTest");
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dlg || seen)
            return;
        seen = true;
        caption = dlg->windowTitle();
        CWnd* wnd = CWnd::FromWidget(dlg);
        QWidget* versionLine = wnd ? wnd->GetDlgItemWidget(35547) : nullptr;
        QWidget* more = wnd ? wnd->GetDlgItemWidget(123) : nullptr;
        if (versionLine && more) {
            version = wnd->GetDlgItemText(35547);
            moreEnabled = more->isEnabled();
            const QImage shot = dlg->grab().toImage();
            drawn = ShotShowsChild(shot, dlg, versionLine) && ShotShowsChild(shot, dlg, more);
            QTest::mouseClick(more, Qt::LeftButton);
        }
        dlg->reject();
    });
    poll.start(20);
    ClickMenuItem("&Help", 57664);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen; }, 10000));
    QTest::qWait(20);
    EXPECT_EQ(caption, "About Orvane Veltran Casewright (Perusa Edition)");
    EXPECT_EQ(version, QStringLiteral(CW_PROJECT_VERSION));
    EXPECT_TRUE(moreEnabled);
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The listing reports' Run without a print engine says so and does nothing
// else; a load-test New notes its kind and opens nothing.
TEST_F(ShippedCommands, ListingRunWithoutEngineAndLoadTestNew)
{
    app->m_bCrystalEngineBound = 0;
    {
        CScriptedMessageBoxes boxes;
        boxes.ExpectContaining("Function not available.");
        frame->SendMessage(WM_COMMAND, 35204, 0);
        EXPECT_TRUE(boxes.AllShown());
        EXPECT_EQ(boxes.Shown().at(0).Icon(), UINT(MB_ICONEXCLAMATION));
    }
    app->m_strPendingReportName = "old";
    frame->SendMessage(WM_COMMAND, 35035, 0);
    EXPECT_EQ(app->m_nPendingReportKind, 2);
    EXPECT_TRUE(app->m_strPendingReportName.isEmpty());
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
}

#include "commands_test.moc"
