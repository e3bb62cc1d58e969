/*
 * Sends a prompt to the installed handler, or to a modal message box when there is none.
 */
#include "platform/controls/controlprompt.h"

#include "platform/vex/comerror.h"

#include <QApplication>

namespace {
ControlPromptHandler& Handler()
{
    // Built on first use, so a handler can be installed even while other statics are being
    // initialised.
    static ControlPromptHandler handler;
    return handler;
}
} // namespace

ControlPromptHandler SetControlPromptHandler(ControlPromptHandler handler)
{
    ControlPromptHandler old = std::move(Handler());
    Handler() = std::move(handler);
    return old;
}

QMessageBox::StandardButton ShowControlPrompt(const ControlPrompt& prompt)
{
    if (Handler())
        return Handler()(prompt);
    // exec blocks until the user answers and returns the pressed standard button as an int.
    QMessageBox box(prompt.icon, QApplication::applicationName(), prompt.text, prompt.buttons,
                    prompt.parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString ErrorText(const vex::_com_error& error)
{
    return error.Description().isEmpty() ? QString::fromLatin1(error.what()) : error.Description();
}
