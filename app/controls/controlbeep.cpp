/*
 * Sounds the refusal beep through a replaceable handler kept in one function-local static, or
 * through QApplication while that handler is empty.
 */
#include "app/controls/controlbeep.h"

#include <QApplication>

namespace controls {

namespace {
std::function<void()>& handler()
{
    static std::function<void()> h;
    return h;
}
} // namespace

void InfoBeep()
{
    if (handler())
        handler()();
    else
        QApplication::beep();
}

std::function<void()> SetInfoBeepHandler(std::function<void()> h)
{
    return std::exchange(handler(), std::move(h));
}

} // namespace controls
