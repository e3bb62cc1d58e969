#pragma once
// The listening end of a component's channel: a local socket in the user's
// private runtime folder that takes one frame per connection from processes
// of the same user and answers it with a 32-bit result.

#include "platform/vxsys/pelkipcframe.h"

#include <QHash>
#include <QObject>

#include <functional>

class QLocalServer;
class QLocalSocket;

class CPelkIpcServer : public QObject
{
    Q_OBJECT
public:
    // Answers the result sent back for a frame.
    using FrameHandler = std::function<quint32(const PelkIpcFrame&)>;

    explicit CPelkIpcServer(QObject* parent = nullptr);
    ~CPelkIpcServer() override;

    // Listens at path, replacing whatever socket file is there: the caller
    // has made sure that it owns the path (see CPelkComponent::Register).
    bool Listen(const QString& path);
    void Close();
    bool IsListening() const;
    QString Path() const;

    void SetFrameHandler(FrameHandler handler) { m_handler = std::move(handler); }

    // Milliseconds a connection may take to deliver its frame.
    static constexpr int kFrameTimeoutMs = 5000;

signals:
    // A connection was dropped without being handled (other user, malformed
    // or incomplete frame). For diagnostics and tests.
    void FrameRefused(const QString& reason);

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);
    void Refuse(QLocalSocket* socket, const QString& reason);

    QLocalServer* m_server = nullptr;
    QHash<QLocalSocket*, QByteArray> m_pending;
    FrameHandler m_handler;
};
