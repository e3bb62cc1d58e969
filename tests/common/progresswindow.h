/*
 * Turns each progress message the window receives into one line of text, appended in arrival
 * order; other messages go on to CWnd.
 */
#pragma once
// A window that keeps the progress lines sent to it ("<code> <text>").
#include "launch/launchinfoblock.h"
#include "platform/win/wnd.h"

#include <QStringList>
#include <QWidget>

#include <cstdint>

class ProgressWindow : public CWnd
{
public:
    ProgressWindow() { Attach(new QWidget); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kProgressLineMessage) {
            // lParam is read as a UTF-8 string; when null the text is empty, so code 5 is kept as
            // "5 ", trailing space included.
            lines << QStringLiteral("%1 %2").arg(int(wParam)).arg(
                         lParam ? QString::fromUtf8(reinterpret_cast<const char*>(lParam)) : QString());
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    quint32 Handle() const { return quint32(reinterpret_cast<std::uintptr_t>(m_hWnd)); }
    QStringList lines;
};
