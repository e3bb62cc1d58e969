#pragma once
// The one way the hosted controls put a question or a failure to the user.
// The program routes it to its message-box service; tests install a scripted
// answerer, so no control ever waits for a person behind a test's back.
#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

struct ControlPrompt
{
    QWidget* parent = nullptr;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::Icon icon = QMessageBox::Information;
};

// Answers a prompt with the button pressed.
using ControlPromptHandler = std::function<QMessageBox::StandardButton(const ControlPrompt&)>;

// Installs the handler (an empty one restores the plain message box) and
// returns the previous one.
ControlPromptHandler SetControlPromptHandler(ControlPromptHandler handler);
QMessageBox::StandardButton ShowControlPrompt(const ControlPrompt& prompt);

namespace vex {
class _com_error;
}
// The text to show for a datastore failure: its description, else its code.
QString ErrorText(const vex::_com_error& error);
