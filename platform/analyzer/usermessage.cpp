/*
 * Keeps one message handler behind a mutex and passes messages on to it.
 */
#include "platform/analyzer/usermessage.h"

#include <mutex>

namespace {
std::mutex g_mutex;
UserMessageHandler g_handler;
} // namespace

void SetUserMessageHandler(UserMessageHandler handler)
{
    std::lock_guard lock(g_mutex);
    g_handler = std::move(handler);
}

void ShowUserMessage(const std::string& text, const std::string& caption, UserMessageIcon icon)
{
    // Called through a copy after unlocking, so a handler may use these functions itself without
    // deadlock.
    UserMessageHandler handler;
    {
        std::lock_guard lock(g_mutex);
        handler = g_handler;
    }
    if (handler)
        handler(text, caption, icon);
}
