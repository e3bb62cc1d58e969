#pragma once
// The sending end of a component's channel. Blocking, with a time limit:
// for start-up checks, command-line tools and worker threads.

#include "platform/vxsys/pelkipcframe.h"

#include <QString>

#include <optional>

class CPelkIpcClient
{
public:
    // Sends frame to the channel at path and answers the receiver's result;
    // nullopt when nobody listens there or no answer came within timeoutMs.
    static std::optional<quint32> Send(const QString& path, const PelkIpcFrame& frame, int timeoutMs = 3000);

    // True when something accepts connections at path.
    static bool IsListening(const QString& path, int timeoutMs = 1000);

    // The same as Send, to the channel of a component of this user.
    static std::optional<quint32> SendToComponent(int componentId, const PelkIpcFrame& frame,
                                                  int timeoutMs = 3000);
};
