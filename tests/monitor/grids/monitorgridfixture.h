/*
 * Runs the testers view inside a real frame, document and template, with recorders at its outer
 * edges. SetUp installs the host, then loads the main frame and registers the template; a test
 * fills the run, and Open sets the key before the template creates the window. The template builds
 * the view from its runtime class, so key and dialog answer go in, and the new view comes out,
 * through static members. These outlive a test, which is why SetUp resets the key and the answer.
 */
#pragma once
// A main frame that records what monitor views post to it, a host that
// records the openers' calls, and a virtual testers window opened through
// its document template, over a run's records made in the test.

#include "monitor/monitorgridview.h"
#include "monitor/monitorstate.h"
#include "monitor/monitoruserview.h"
#include "monitor/monitorwindowhost.h"
#include "platform/win/cmdui.h"
#include "platform/win/document.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/mdiframewnd.h"
#include "platform/win/menu.h"
#include "platform/win/multidoctemplate.h"
#include "platform/win/winapi.h"
#include "platform/win/windowplacement.h"
#include "platform/win/winapp.h"
#include "tests/common/pumpuntil.h"
#include "tests/monitor/monitorfixture.h"

#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace monitorgrid {

// Application and monitor state are one object, so the records a test makes are the ones the views
// find through the application.
class CGridTestApp : public CWinApp, public CMonitorState
{
public:
    CGridTestApp() : CWinApp("MonitorGridTest") {}
};

struct PostedMenu {
    std::unique_ptr<CMenu> menu;
    UINT message = 0;
    LPARAM point = 0;
};

class CRecordingMainFrame : public CMDIFrameWnd
{
public:
    LRESULT OnTrackSubMenu(WPARAM w, LPARAM l) { return Keep(w, l, WM_USER + 28); }
    LRESULT OnTrackMenu(WPARAM w, LPARAM l) { return Keep(w, l, WM_USER + 29); }
    LRESULT OnTileCountdown(WPARAM, LPARAM)
    {
        ++tileCountdowns;
        return 0;
    }
    // Takes ownership of the menu whose pointer travels in the first parameter. The message number
    // is kept so a test can tell the two kinds of menu apart.
    LRESULT Keep(WPARAM w, LPARAM l, UINT message)
    {
        menus.push_back({std::unique_ptr<CMenu>(reinterpret_cast<CMenu*>(w)), message, l});
        return 0;
    }
    std::vector<PostedMenu> menus;
    int tileCountdowns = 0;
    DECLARE_MESSAGE_MAP()
};

class CRecordingHost : public CMonitorWindowHost
{
public:
    // Gives the same answer for any key; left empty, it stands for a window without a saved
    // placement.
    std::optional<QRect> LoadMonitorWindowPlacement(const QString& key) override { return placement; }
    void AddUnplacedMonitorWindow(CWnd* frame) override { unplaced.push_back(frame); }
    bool IsComputerView() override { return computerView; }
    // Reports success without opening a window, so tests check the request and not its result.
    BOOL OpenUserWindow(const QString& key, BOOL activate) override
    {
        openedUserWindows.push_back(key);
        return TRUE;
    }
    BOOL OpenScriptWindow() override
    {
        ++scriptWindows;
        return TRUE;
    }
    std::optional<QRect> placement;
    std::vector<CWnd*> unplaced;
    bool computerView = false;
    std::vector<QString> openedUserWindows;
    int scriptWindows = 0;
};

class CGridTestDoc : public CDocument, public CMonitorGridParamHolder
{
public:
    // The vector holds pointers, so the address returned here stays valid when later parameters
    // make the vector grow.
    CGXGridParam* KeepGridParam(std::unique_ptr<CGXGridParam> param) override
    {
        params.push_back(std::move(param));
        return params.back().get();
    }
    std::vector<std::unique_ptr<CGXGridParam>> params;
};

// The testers view with the key the test gives it, a scripted filter
// dialog and a count of its frame fits.
class CTestUserView : public CMonitorUserView
{
public:
    // The only way for Open to get at the view, since the template creates it.
    CTestUserView() { s_last = this; }
    QString FrameViewKey() const override { return s_key; }
    BOOL AskFilterValue(const QStringList& values, QString& value, bool& include) override
    {
        // Stored before the answer is looked at, so a test can see what was offered even when the
        // dialog is cancelled.
        offered = values;
        // No scripted answer means that the user cancels.
        if (!s_answer)
            return FALSE;
        value = *s_answer;
        include = s_include;
        return TRUE;
    }
    // Counts the call and still does the real fitting.
    void FitFrameToGrid() override
    {
        ++fits;
        CMonitorUserView::FitFrameToGrid();
    }
    using CMonitorUserView::FitColumns;
    void MarkModifiedForTest(BOOL modified) { MarkModified(modified); }
    using CMonitorGridView::IsDocModified;

    QStringList offered;
    int fits = 0;
    // Has to be set before the template creates the view, which asks for its key through
    // FrameViewKey.
    static inline QString s_key = QStringLiteral("Full");
    static inline std::optional<QString> s_answer;
    static inline bool s_include = true;
    static inline CTestUserView* s_last = nullptr;
};

struct UserGridFixture : ::testing::Test {
    CGridTestApp app;
    CRecordingMainFrame* main = new CRecordingMainFrame;
    CMultiDocTemplate* tmpl = new CMultiDocTemplate(1213, RUNTIME_CLASS(CGridTestDoc), RUNTIME_CLASS(CMDIChildWnd),
                                                    RUNTIME_CLASS(CTestUserView));
    CRecordingHost host;
    // Declared after the application because it is built on it.
    MonitorRun run{app};

    void SetUp() override
    {
        CMonitorWindowHost::Install(&host);
        CTestUserView::s_key = QStringLiteral("Full");
        CTestUserView::s_answer.reset();
        ASSERT_TRUE(main->LoadFrame(1217));
        app.m_pMainWnd = main;
        app.GetDocManager()->AddDocTemplate(tmpl);
        main->GetWidget()->resize(1200, 800);
        main->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The main window is still unset when SetUp failed to load the frame.
        if (app.m_pMainWnd)
            app.m_pMainWnd->DestroyWindow();
        CMonitorWindowHost::Install(nullptr);
    }

    // Opens a testers window with that key, as the template opens one.
    CTestUserView* Open(const QString& key)
    {
        CTestUserView::s_key = key;
        // Cleared first, so that a window without a view yields null and not the view of an
        // earlier call.
        CTestUserView::s_last = nullptr;
        if (!tmpl->OpenDocumentFile(QString()))
            return nullptr;
        CTestUserView* view = CTestUserView::s_last;
        if (view)
            PumpUntil([&] { return view->GetWidget()->isVisible(); });
        return view;
    }
    static void SetStatus(CMonitorUserData* tester, const std::function<void(CMonitorUserStatusFields&)>& change)
    {
        tester->GetStatus()->Write(change);
    }
    // A user's click on a cell where the grid shows it.
    static void Click(CMonitorUserView* view, ROWCOL row, ROWCOL col, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers mods = {})
    {
        const QRect r = view->CellRect(row, col);
        // A third into the cell but at most 20 pixels: a width of 120 gives 20, a width of 30
        // gives 10.
        const QPoint p(r.left() + std::min(r.width() / 3, 20), r.center().y());
        // Header rows are drawn by a widget of their own, so the click must go to the widget that
        // shows the row, with the point mapped from the view into it.
        QWidget* target = row < view->GetHeaderRowCount() ? view->GetHeaderWidget() : view->GetTable()->viewport();
        QTest::mouseClick(target, button, mods, target->mapFrom(view->GetWidget(), p));
    }
    // Sends a command update to the target, as a menu does before it is shown, and reads back the
    // result.
    static BOOL IsEnabled(CCmdTarget* target, UINT id)
    {
        CCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(target, TRUE);
        return ui.m_bEnabled;
    }
};

} // namespace monitorgrid
