// The one message-box service. Every box of the program goes through
// AfxMessageBox; by default it shows a QMessageBox, and tests install a
// scripted answerer (CScriptedMessageBoxes) instead.
#pragma once

#include "platform/win/wintypes.h"

#include <QString>
#include <functional>

struct CMessageBoxRequest {
    QString text;
    QString caption;   // the application's name unless given
    UINT nType = MB_OK; // buttons | icon | default button
    UINT nIDHelp = 0;
    UINT nIDPrompt = 0; // the string id when the text came from the table

    UINT Buttons() const { return nType & MB_TYPEMASK; }
    UINT Icon() const { return nType & MB_ICONMASK; }
};

using MessageBoxHandler = std::function<int(const CMessageBoxRequest&)>;

class CMessageBoxService {
public:
    // Installs a handler and returns the one it replaces; an empty handler
    // restores the interactive one.
    static MessageBoxHandler SetHandler(MessageBoxHandler handler);
    static int Show(const CMessageBoxRequest& request);
    // The interactive implementation (a QMessageBox), for handlers that
    // want to fall back to it.
    static int ShowInteractive(const CMessageBoxRequest& request);
};

// Answers IDOK, IDCANCEL, IDYES, IDNO, ...
int AfxMessageBox(const QString& text, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = UINT(-1));
// A box with a caption of its own.
int AfxMessageBoxCaptioned(const QString& text, const QString& caption, UINT nType = MB_OK);
