// Command routing view -> document -> child frame -> main frame -> app, and
// update handlers that serve menus and toolbars from one message map.
#include "platform/win/cmdui.h"
#include "platform/win/document.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/mdiframewnd.h"
#include "platform/win/multidoctemplate.h"
#include "platform/win/toolbar.h"
#include "platform/win/view.h"
#include "platform/win/winapp.h"
#include "tests/common/pumpuntil.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string g_trace;

constexpr UINT ID_ALL = 40001;   // handled by everyone: the view wins
constexpr UINT ID_DOC = 40002;   // document and later
constexpr UINT ID_FRAME = 40003; // main frame and app
constexpr UINT ID_APP = 40004;   // application only
constexpr UINT ID_NONE = 40005;  // nobody
constexpr UINT ID_OFF = 40006;   // handler exists, update disables it

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp("Test") {}
    void OnAll() { g_trace += "app;"; }
    void OnApp() { g_trace += "app;"; }
    void OnFrameCmd() { g_trace += "app;"; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(ID_ALL, OnAll)
    ON_COMMAND(ID_APP, OnApp)
    ON_COMMAND(ID_FRAME, OnFrameCmd)
END_MESSAGE_MAP()

class CTestDoc : public CDocument {
public:
    void OnAll() { g_trace += "doc;"; }
    void OnDoc() { g_trace += "doc;"; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
    ON_COMMAND(ID_ALL, OnAll)
    ON_COMMAND(ID_DOC, OnDoc)
END_MESSAGE_MAP()

class CTestView : public CView {
public:
    void OnAll() { g_trace += "view;"; }
    void OnOff() { g_trace += "off;"; }
    void OnUpdateOff(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnUpdateAll(CCmdUI* ui)
    {
        ui->SetCheck(1);
        ui->SetText("Checked by view");
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestView, CView)
    ON_COMMAND(ID_ALL, OnAll)
    ON_COMMAND(ID_OFF, OnOff)
    ON_UPDATE_COMMAND_UI(ID_OFF, OnUpdateOff)
    ON_UPDATE_COMMAND_UI(ID_ALL, OnUpdateAll)
END_MESSAGE_MAP()

class CTestMainFrame : public CMDIFrameWnd {
public:
    void OnAll() { g_trace += "main;"; }
    void OnFrameCmd() { g_trace += "main;"; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestMainFrame, CMDIFrameWnd)
    ON_COMMAND(ID_ALL, OnAll)
    ON_COMMAND(ID_FRAME, OnFrameCmd)
END_MESSAGE_MAP()

struct RoutingFixture : ::testing::Test {
    CTestApp app;
    CTestMainFrame* main = new CTestMainFrame;
    CMultiDocTemplate* tmpl =
        new CMultiDocTemplate(1213, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CTestView));

    void SetUp() override
    {
        g_trace.clear();
        ASSERT_TRUE(main->LoadFrame(1217));
        app.m_pMainWnd = main;
        app.GetDocManager()->AddDocTemplate(tmpl);
    }
    void TearDown() override
    {
        if (app.m_pMainWnd)
            app.m_pMainWnd->DestroyWindow();
    }
    std::string Route(UINT id)
    {
        g_trace.clear();
        main->SendMessage(WM_COMMAND, id, 0);
        return g_trace;
    }
};

TEST_F(RoutingFixture, FirstTargetInRoutingOrderHandlesTheCommand)
{
    // Without a child window the main frame and then the app answer.
    EXPECT_EQ(Route(ID_ALL), "main;");
    EXPECT_EQ(Route(ID_APP), "app;");
    EXPECT_EQ(Route(ID_DOC), "");

    CDocument* doc = tmpl->OpenDocumentFile(QString());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(Route(ID_ALL), "view;");
    EXPECT_EQ(Route(ID_DOC), "doc;");
    EXPECT_EQ(Route(ID_FRAME), "main;"); // the frame before the app
    EXPECT_EQ(Route(ID_APP), "app;");
    EXPECT_EQ(Route(ID_NONE), "");
}

TEST_F(RoutingFixture, DisabledCommandIsNotCarriedOut)
{
    ASSERT_NE(tmpl->OpenDocumentFile(QString()), nullptr);
    EXPECT_EQ(Route(ID_OFF), "");
}

TEST_F(RoutingFixture, UpdateHandlersServeMenusAndToolbarsAlike)
{
    ASSERT_NE(tmpl->OpenDocumentFile(QString()), nullptr);
    CToolBar bar;
    ASSERT_TRUE(bar.Create(main, 59392, "Standard"));
    bar.SetButtons({ID_ALL, 0, ID_OFF, ID_NONE});
    // A button that nobody handles is grayed whatever the frame's menu rule:
    // without automatic disabling only update handlers disable menu items.
    for (BOOL autoEnable : {FALSE, TRUE}) {
        SCOPED_TRACE(autoEnable);
        main->m_bAutoMenuEnable = autoEnable;
        main->OnIdleUpdateCmdUI();
        EXPECT_TRUE(bar.GetButtonAction(ID_ALL)->isChecked());
        EXPECT_FALSE(bar.GetButtonAction(ID_OFF)->isEnabled());
        EXPECT_FALSE(bar.GetButtonAction(ID_NONE)->isEnabled());
    }
    main->m_bAutoMenuEnable = FALSE;
    QMenu unhandled;
    unhandled.addAction(CMenu::MakeItem(&unhandled, ID_NONE, "z", 0));
    main->SendMessage(WM_INITMENUPOPUP, WPARAM(&unhandled), 0);
    EXPECT_TRUE(unhandled.actions()[0]->isEnabled());

    // The same handlers for a pop-up menu, run before it shows.
    QMenu popup;
    popup.addAction(CMenu::MakeItem(&popup, ID_ALL, "x", 0));
    popup.addAction(CMenu::MakeItem(&popup, ID_OFF, "y", 0));
    main->SendMessage(WM_INITMENUPOPUP, WPARAM(&popup), 0);
    EXPECT_EQ(popup.actions()[0]->text(), "Checked by view");
    EXPECT_FALSE(popup.actions()[1]->isEnabled());
    // Pressing a toolbar button routes like a menu item.
    // It arrives once the button's own signal has returned.
    g_trace.clear();
    bar.GetButtonAction(ID_ALL)->trigger();
    EXPECT_EQ(g_trace, "");
    EXPECT_TRUE(PumpUntil([] { return g_trace == "view;"; }));
}

TEST_F(RoutingFixture, ChildMenuReplacesTheFrameMenuWhileActive)
{
    auto* bar = static_cast<QMainWindow*>(main->GetWidget())->menuBar();
    ASSERT_EQ(bar->actions().size(), 5); // File View Tools Window Help of menu 1217
    CDocument* doc = tmpl->OpenDocumentFile(QString());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(bar->actions().size(), 5); // File Reports Tools Window Help of menu 1213
    EXPECT_EQ(main->FindAccelerator(QKeySequence("Ctrl+F")), 35319u);
    doc->OnCloseDocument();
    EXPECT_EQ(bar->actions().size(), 5);
    EXPECT_EQ(tmpl->GetDocuments().size(), 0u);
}

TEST_F(RoutingFixture, MenuItemSendsItsCommandToTheOwningFrame)
{
    CMenu* file = main->GetDefaultMenu().GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetMenuItemID(0), 35365u);
    EXPECT_EQ(file->GetMenuItemID(2), 0u); // separator
    // Exit (57665) is the application's: it closes the main window.
    QAction* exit = main->GetDefaultMenu().FindAction(ID_APP_EXIT);
    ASSERT_NE(exit, nullptr);
    exit->trigger();
    EXPECT_NE(app.m_pMainWnd, nullptr) << "the frame outlives the menu's signal";
    EXPECT_TRUE(PumpUntil([&] { return app.m_pMainWnd == nullptr; }));
}

} // namespace
