#pragma once
// The analysis layer has no windows: the few messages its readers and writers
// must show go through a handler that the application installs (the
// program's message-box service). Without a handler they are dropped.
#include <functional>
#include <string>

enum class UserMessageIcon { None, Information, Exclamation, Error };

using UserMessageHandler =
    std::function<void(const std::string& text, const std::string& caption, UserMessageIcon icon)>;

void SetUserMessageHandler(UserMessageHandler handler);
void ShowUserMessage(const std::string& text, const std::string& caption, UserMessageIcon icon);
