/*
 * Sends one frame over a local socket and waits for a four-byte answer, opening a new connection
 * for each call.
 */
#include "platform/vxsys/pelkipcclient.h"

#include "platform/vxsys/pelksys.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QtEndian>

std::optional<quint32> CPelkIpcClient::Send(const QString& path, const PelkIpcFrame& frame, int timeoutMs)
{
    if (path.isEmpty())
        return std::nullopt;
    // One deadline covers connecting, writing and reading: if the first two use 1000 of 3000 ms,
    // 2000 remain for the answer.
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return std::nullopt;
    socket.write(frame.Encode());
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return std::nullopt;
    QByteArray answer;
    while (answer.size() < 4) {
        // The answer may come in pieces or be buffered already, so waiting is needed only when
        // nothing is available.
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(deadline.remainingTime())))
            break;
        answer += socket.readAll();
    }
    if (answer.size() < 4)
        return std::nullopt;
    // The bytes 01 00 00 00 read as 1 on any host.
    return qFromLittleEndian<quint32>(answer.constData());
}

bool CPelkIpcClient::IsListening(const QString& path, int timeoutMs)
{
    if (path.isEmpty())
        return false;
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool connected = probe.waitForConnected(timeoutMs);
    // Drops the connection at once; no frame was sent.
    probe.abort();
    return connected;
}

std::optional<quint32> CPelkIpcClient::SendToComponent(int componentId, const PelkIpcFrame& frame,
                                                       int timeoutMs)
{
    return Send(PelkComponentSocketPath(componentId), frame, timeoutMs);
}
