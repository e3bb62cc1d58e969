/*
 * Turns the message-box calls into a request and finds who answers it. Show fills in a missing
 * caption, then tries the installed handler, then the test programs' failure path, and only then
 * puts up a QMessageBox. The handler is shared by all threads and guarded by one mutex.
 */
#include "platform/win/messagebox.h"

#include "platform/win/wnd.h"

#include "platform/win/scriptedmessageboxes.h"
#include "platform/win/stringtable.h"
#include "platform/win/waitcursor.h"
#include "platform/win/winapp.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <mutex>

// Defined by the test programs' main: when present, no box may ever wait
// for a person (see CScriptedMessageBoxes).
extern "C" void cw_test_failure_hook(const char* what) __attribute__((weak));

namespace {
std::mutex g_mutex;
// A local static, so it is constructed on first use, even when a handler is installed during
// static initialization.
MessageBoxHandler& Handler()
{
    static MessageBoxHandler h;
    return h;
}
} // namespace

MessageBoxHandler CMessageBoxService::SetHandler(MessageBoxHandler handler)
{
    std::lock_guard lock(g_mutex);
    MessageBoxHandler old = std::move(Handler());
    Handler() = std::move(handler);
    return old;
}

int CMessageBoxService::Show(const CMessageBoxRequest& request)
{
    CMessageBoxRequest r = request;
    if (r.caption.isEmpty())
        r.caption = AfxGetAppName();
    MessageBoxHandler h;
    {
        std::lock_guard lock(g_mutex);
        // Copied under the lock but called outside it: the handler may show another box or call
        // SetHandler, and this mutex cannot be locked twice by one thread.
        h = Handler();
    }
    if (h)
        return h(r);
    // The weak symbol has a null address unless a test program defines it.
    if (cw_test_failure_hook)
        return CScriptedMessageBoxes::FailOnAnyBox(r);
    return ShowInteractive(r);
}

int CMessageBoxService::ShowInteractive(const CMessageBoxRequest& r)
{
    QMessageBox box(CWnd::GetActiveWindowWidget());
    box.setWindowTitle(r.caption);
    box.setText(r.text);
    switch (r.Icon()) {
    case MB_ICONHAND:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONASTERISK:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    struct B {
        int id;
        QMessageBox::StandardButton b;
    };
    std::vector<B> buttons;
    switch (r.Buttons()) {
    case MB_OKCANCEL:
        buttons = {{IDOK, QMessageBox::Ok}, {IDCANCEL, QMessageBox::Cancel}};
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{IDABORT, QMessageBox::Abort}, {IDRETRY, QMessageBox::Retry}, {IDIGNORE, QMessageBox::Ignore}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}, {IDCANCEL, QMessageBox::Cancel}};
        break;
    case MB_YESNO:
        buttons = {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}};
        break;
    case MB_RETRYCANCEL:
        buttons = {{IDRETRY, QMessageBox::Retry}, {IDCANCEL, QMessageBox::Cancel}};
        break;
    default:
        buttons = {{IDOK, QMessageBox::Ok}};
        break;
    }
    for (const B& b : buttons)
        box.addButton(b.b);
    // The default-button bits give an index: MB_DEFBUTTON2 is 0x100, shifted to 1, which picks No
    // in a Yes/No box. An index past the last button falls back to the first.
    const size_t def = (r.nType & MB_DEFMASK) >> 8;
    box.setDefaultButton(buttons[def < buttons.size() ? def : 0].b);
    // A box over a wait cursor shows the arrow, then the wait cursor again.
    const bool waiting = CWaitCursor::Depth() > 0 && QApplication::overrideCursor();
    // The flag is kept from before the box, so that push and pop of the override cursor match even
    // if the wait state changes while it is open.
    if (waiting)
        QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    box.exec();
    if (waiting)
        QApplication::restoreOverrideCursor();
    // With no button clicked this is NoButton, which matches no entry below.
    const auto clicked = box.standardButton(box.clickedButton());
    for (const B& b : buttons)
        if (b.b == clicked)
            return b.id;
    // Closed without a button: Cancel where there is one, else the only button.
    for (const B& b : buttons)
        if (b.id == IDCANCEL)
            return IDCANCEL;
    // A Yes/No or Abort/Retry/Ignore box can thus answer IDCANCEL, though it has no such button.
    return buttons.size() == 1 ? buttons[0].id : IDCANCEL;
}

int AfxMessageBox(const QString& text, UINT nType, UINT nIDHelp)
{
    CMessageBoxRequest r;
    r.text = text;
    r.nType = nType;
    r.nIDHelp = nIDHelp;
    return CMessageBoxService::Show(r);
}

int AfxMessageBoxCaptioned(const QString& text, const QString& caption, UINT nType)
{
    CMessageBoxRequest r;
    r.text = text;
    r.caption = caption;
    r.nType = nType;
    return CMessageBoxService::Show(r);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CMessageBoxRequest r;
    r.text = AfxLoadString(nIDPrompt);
    r.nType = nType;
    // UINT(-1) stands for no help id given, and the prompt's id serves instead; an explicit 0
    // stays 0.
    r.nIDHelp = nIDHelp == UINT(-1) ? nIDPrompt : nIDHelp;
    r.nIDPrompt = nIDPrompt;
    return CMessageBoxService::Show(r);
}
