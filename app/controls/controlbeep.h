#pragma once
// The information beep (the system's asterisk sound) that the entry
// controls sound when they refuse a character. Tests install a counter.
#include <functional>

namespace controls {

void InfoBeep();
// Replaces the beep; an empty function restores the real one. Returns the
// previous handler.
std::function<void()> SetInfoBeepHandler(std::function<void()> handler);

} // namespace controls
