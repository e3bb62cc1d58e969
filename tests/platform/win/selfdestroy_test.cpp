// Commands that destroy the window that sent them: the menu, button or close
// event that asked must have returned before its widget goes. Driven with
// real key and mouse events, as a user would.
#include "platform/win/dialog.h"
#include "platform/win/document.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/mdiframewnd.h"
#include "platform/win/multidoctemplate.h"
#include "platform/win/toolbar.h"
#include "platform/win/view.h"
#include "platform/win/winapi.h"
#include "platform/win/winapp.h"
#include "resources/resourcescript.h"
#include "tests/common/pumpuntil.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

constexpr UINT ID_CLOSE_FRAME = 40101; // a toolbar button that closes its own frame

class CSelfApp : public CWinApp {
public:
    CSelfApp() : CWinApp("Test") {}
};

class CSelfMainFrame : public CMDIFrameWnd {
public:
    // The close is asked for from inside the command handler, so while the button or shortcut that
    // sent the command is still emitting its signal.
    void OnCloseFrame() { SendMessage(WM_CLOSE); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSelfMainFrame, CMDIFrameWnd)
    ON_COMMAND(ID_CLOSE_FRAME, OnCloseFrame)
END_MESSAGE_MAP()

struct SelfDestroy : ::testing::Test {
    CSelfApp app;
    // No test deletes the frame: it ends with its window, and app.m_pMainWnd turning null tells
    // that this has happened. After that a test makes a new frame instead of using this pointer
    // again.
    CSelfMainFrame* main = new CSelfMainFrame;
    // Kept apart from the frame object, so that IsWindow can be asked about it once the frame is
    // gone.
    HWND hMain = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(main->LoadFrame(1217));
        app.m_pMainWnd = main;
        hMain = main->GetSafeHwnd();
        main->ShowWindow(SW_SHOWNORMAL);
        QWidget* w = main->GetWidget();
        w->activateWindow();
        // Shortcuts and menu mnemonics need an active window, so a test body starts only once this
        // one is active; a failed assertion here skips the body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void TearDown() override
    {
        // Null when the test has already closed its frame; then there is nothing left to destroy.
        if (app.m_pMainWnd)
            app.m_pMainWnd->DestroyWindow();
        // Widgets waiting in deleteLater go now, while app still exists: it is a member of the
        // fixture and is destroyed after TearDown.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The static_cast checks nothing, so this relies on the frame's widget being a QMainWindow.
    QMenuBar* MenuBar() const { return static_cast<QMainWindow*>(main->GetWidget())->menuBar(); }
    // value(0) gives null for an empty menu bar instead of reading outside the list.
    QAction* FilePopupAction() const { return MenuBar()->actions().value(0); }
    QMenu* OpenFileMenuByMouse()
    {
        QMenuBar* bar = MenuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(FilePopupAction()).center());
        PumpUntil([] { return QApplication::activePopupWidget() != nullptr; }, 2000);
        // Null when no popup opened in time or the popup is not a QMenu; the caller has to check.
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
};

// Exits twice, each time from a living frame. After the key or mouse call returns, the menu and
// the frame's widget must still exist; once events have run, both must be gone.
TEST_F(SelfDestroy, ExitFromTheMenuByKeyOrMouseEndsTheFrameAfterTheMenuReturns)
{
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "keys" : "mouse");
        // The round before destroyed its frame, so this one builds another, with the same steps as
        // SetUp.
        if (!app.m_pMainWnd) {
            main = new CSelfMainFrame;
            ASSERT_TRUE(main->LoadFrame(1217));
            app.m_pMainWnd = main;
            hMain = main->GetSafeHwnd();
            main->ShowWindow(SW_SHOWNORMAL);
            main->GetWidget()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(main->GetWidget()));
        }
        QMenu* file = nullptr;
        if (byKey) {
            QTest::keyClick(main->GetWidget(), Qt::Key_F, Qt::AltModifier);
            PumpUntil([] { return QApplication::activePopupWidget() != nullptr; }, 2000);
            file = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        } else {
            file = OpenFileMenuByMouse();
        }
        ASSERT_NE(file, nullptr) << "the File menu did not open";
        QAction* exit = nullptr;
        // Found by its command id, so the test does not depend on the item's text or its place in
        // the menu.
        for (QAction* a : file->actions())
            if (a->property("cwCommandId").toUInt() == ID_APP_EXIT)
                exit = a;
        ASSERT_NE(exit, nullptr);
        // A QPointer turns null when its object is deleted, so it can be asked safely at either
        // moment.
        QPointer<QMenu> menu = file;
        QPointer<QWidget> frameWidget = main->GetWidget();
        if (byKey)
            QTest::keyClick(file, Qt::Key_X); // E&xit
        else
            QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(exit).center());
        // Destroying the frame inside the menu's own key or mouse handler is
        // what corrupted the heap: everything is still there when it returns.
        EXPECT_FALSE(menu.isNull());
        EXPECT_FALSE(frameWidget.isNull());
        // The end of the frame may need further events, so the test pumps until the application
        // has dropped its main window, and only then asks about the handle.
        EXPECT_TRUE(PumpUntil([&] { return app.m_pMainWnd == nullptr; }));
        EXPECT_FALSE(IsWindow(hMain));
        // qWaitFor also runs deferred deletes, which plain event processing outside an event loop
        // can leave queued.
        EXPECT_TRUE(QTest::qWaitFor([&] { return menu.isNull() && frameWidget.isNull(); }));
    }
}

TEST_F(SelfDestroy, ToolbarButtonAndAcceleratorThatCloseTheirFrame)
{
    for (const bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "button" : "accelerator");
        if (!app.m_pMainWnd) {
            main = new CSelfMainFrame;
            ASSERT_TRUE(main->LoadFrame(1217));
            app.m_pMainWnd = main;
            main->ShowWindow(SW_SHOWNORMAL);
            main->GetWidget()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(main->GetWidget()));
        }
        // A QObject pointer, since one round watches the button's widget and the other a
        // QShortcut.
        QPointer<QObject> sender;
        CToolBar bar; // a control bar, as a frame's member, outlives the frame's window
        if (byButton) {
            ASSERT_TRUE(bar.Create(main, 59392, "Standard"));
            bar.SetButtons({ID_CLOSE_FRAME});
            // Brings the button's state up to date now instead of at idle time; a click on a
            // disabled button would do nothing.
            main->OnIdleUpdateCmdUI();
            QAction* button = bar.GetButtonAction(ID_CLOSE_FRAME);
            ASSERT_TRUE(button->isEnabled());
            // An action has no area of its own to click, so the click goes to the widget that the
            // toolbar made for it.
            QWidget* buttonWidget = bar.GetToolBar()->widgetForAction(button);
            ASSERT_NE(buttonWidget, nullptr);
            sender = buttonWidget;
            QTest::mouseClick(buttonWidget, Qt::LeftButton);
        } else {
            CAcceleratorDef table{1217, {{"Ctrl+K", ID_CLOSE_FRAME}}};
            main->SetAccelerators(&table);
            sender = main->GetWidget()->findChild<QShortcut*>();
            ASSERT_FALSE(sender.isNull());
            QTest::keyClick(main->GetWidget(), Qt::Key_K, Qt::ControlModifier);
        }
        EXPECT_FALSE(sender.isNull()) << "deleted inside its own signal";
        EXPECT_TRUE(PumpUntil([&] { return app.m_pMainWnd == nullptr; }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return sender.isNull(); }));
    }
}

// A modeless dialog that ends itself on OK or Cancel and deletes its object,
// as the program's modeless dialogs do.
class CModelessDialog : public CDialog {
public:
    // Counts the living dialogs, so the test can tell that the object deleted itself without
    // touching it.
    static int s_alive;
    CModelessDialog() : CDialog(0) { ++s_alive; }
    ~CModelessDialog() override { --s_alive; }

protected:
    BOOL OnInitDialog() override
    {
        // The dialog's widget is the parent and so owns the button; AddControl ties it to the id
        // under which GetDlgItemWidget finds it.
        AddControl(IDOK, new QPushButton("OK", GetWidget()));
        AddControl(IDCANCEL, new QPushButton("Cancel", GetWidget()));
        return CDialog::OnInitDialog();
    }
    // No DoModal call waits for a result here, so the window is destroyed directly and the base
    // class is not called.
    void OnOK() override { DestroyWindow(); }
    void OnCancel() override { DestroyWindow(); }
    // Requires an object made with new, and nothing may touch the dialog after this call.
    void PostNcDestroy() override { delete this; }
};
int CModelessDialog::s_alive = 0;

TEST_F(SelfDestroy, ModelessDialogEndsItselfFromItsOwnButtonOrEscape)
{
    enum How { ClickOk, ClickCancel, PressEscape };
    for (How how : {ClickOk, ClickCancel, PressEscape}) {
        SCOPED_TRACE(int(how));
        auto* dlg = new CModelessDialog;
        ASSERT_TRUE(dlg->Create(0, main));
        // Handle and widgets are fetched before the click or key, because dlg points to a deleted
        // object afterwards.
        const HWND h = dlg->GetSafeHwnd();
        QPointer<QWidget> widget = dlg->GetWidget();
        QPointer<QWidget> button = dlg->GetDlgItemWidget(how == ClickOk ? IDOK : IDCANCEL);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
        if (how == PressEscape)
            QTest::keyClick(widget, Qt::Key_Escape);
        else
            QTest::mouseClick(button, Qt::LeftButton);
        // The handle and the dialog object are gone as soon as the event call returns; only the Qt
        // widgets live on until later events.
        EXPECT_FALSE(IsWindow(h));
        EXPECT_EQ(CModelessDialog::s_alive, 0);
        // The button's release handler was still running: it is deleted later.
        EXPECT_FALSE(button.isNull());
        EXPECT_FALSE(widget->isVisible());
        EXPECT_TRUE(QTest::qWaitFor([&] { return widget.isNull(); }));
    }
}

TEST_F(SelfDestroy, ModalDialogAnsweredByButtonsAndKeys)
{
    struct Case {
        const char* name;
        int expected;
        std::function<void(CDialog*)> answer;
    };
    const Case cases[] = {
        {"OK clicked", IDOK, [](CDialog* d) { QTest::mouseClick(d->GetDlgItemWidget(IDOK), Qt::LeftButton); }},
        {"Cancel clicked", IDCANCEL,
         [](CDialog* d) { QTest::mouseClick(d->GetDlgItemWidget(IDCANCEL), Qt::LeftButton); }},
        {"Escape", IDCANCEL, [](CDialog* d) { QTest::keyClick(d->GetWidget(), Qt::Key_Escape); }},
        {"title bar close", IDCANCEL, [](CDialog* d) { d->GetWidget()->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDialog dlg(0, main);
        bool answered = false;
        // DoModal blocks, so the answer is queued first and runs in the dialog's own event loop.
        // The locals it captures by reference are still alive then.
        QTimer::singleShot(0, [&] {
            CDialog* d = CDialog::ActiveModal();
            if (!d) {
                ADD_FAILURE() << "no modal dialog";
                return;
            }
            // Adds the two buttons if the dialog came without them, so that the cases that click
            // have something to hit.
            if (!d->GetDlgItemWidget(IDOK)) {
                d->AddControl(IDOK, new QPushButton("OK", d->GetWidget()));
                d->AddControl(IDCANCEL, new QPushButton("Cancel", d->GetWidget()));
                d->GetWidget()->show();
            }
            answered = true;
            c.answer(d);
        });
        EXPECT_EQ(dlg.DoModal(), c.expected);
        // Without this, a DoModal that returned the expected value by itself would pass
        // unanswered.
        EXPECT_TRUE(answered);
        // The object on the stack outlives its window: after DoModal it must no longer hold a
        // handle.
        EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
    }
}

// A document window's close event ends the document, which destroys the
// window whose close event is still being handled.

TEST_F(SelfDestroy, ClosingAChildWindowEndsItsDocumentAfterTheCloseEvent)
{
    auto* tmpl =
        new CMultiDocTemplate(1213, RUNTIME_CLASS(CDocument), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CView));
    app.GetDocManager()->AddDocTemplate(tmpl);
    // Two documents, so that closing one window also shows that the other document stays.
    ASSERT_NE(tmpl->OpenDocumentFile(QString()), nullptr);
    ASSERT_NE(tmpl->OpenDocumentFile(QString()), nullptr);
    auto* mdi = static_cast<CMDIFrameWnd*>(main);
    auto children = mdi->GetChildFrames();
    ASSERT_EQ(children.size(), 2u);
    QPointer<QMdiSubWindow> sub = children.front()->GetSubWindow();
    sub->close();
    // The document and its frame leave their lists during the close itself; only the QMdiSubWindow
    // waits for later events.
    EXPECT_EQ(tmpl->GetDocuments().size(), 1u);
    EXPECT_EQ(mdi->GetChildFrames().size(), 1u);
    EXPECT_FALSE(sub.isNull()) << "deleted inside its own close event";
    EXPECT_TRUE(QTest::qWaitFor([&] { return sub.isNull(); }));
    // The main window's close ends the remaining one with it.
    main->GetWidget()->close();
    EXPECT_TRUE(PumpUntil([&] { return app.m_pMainWnd == nullptr; }));
    EXPECT_EQ(tmpl->GetDocuments().size(), 0u);
}

} // namespace
