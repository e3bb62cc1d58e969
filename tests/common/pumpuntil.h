#pragma once
// Runs the event loop until a condition holds, for tests that wait on posted
// messages, timers or another process: a bounded wait, never a bare sleep.

#include <QApplication>
#include <QElapsedTimer>

#include <functional>

inline bool PumpUntil(const std::function<bool()>& done, int limitMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limitMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}
