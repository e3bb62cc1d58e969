#pragma once
// The GUI recorder's registration (component 1), through which the client
// asks the recorder to open a script at a line and similar commands.

#include <QString>

class CPelkDravikComponent
{
public:
    enum : int { Id = 1 };

    // Brings the recorder to the top (starting it when start is set and it
    // is installed); see CPelkComponent::BringWindowToTop.
    bool BringWindowToTop(bool start);

    // Sends the recorder command as an inter-tool request: fields 1 to 3 the
    // texts, field 4 the line as decimal text. Answers false when no recorder
    // runs or it refused the command.
    bool ScriptCommand(int command, const QString& text1, const QString& text2, const QString& text3, int line);
};
