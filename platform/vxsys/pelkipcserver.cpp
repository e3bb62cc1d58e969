/*
 * Accepts local connections, collects each one's bytes until they form a frame, runs the handler
 * and writes back its result. A socket is in m_pending exactly as long as its frame is awaited;
 * the read, timeout and disconnect paths all rely on that to tell whether there is still something
 * to do. A connection ends either answered in OnReadyRead or dropped through Refuse.
 */
#include "platform/vxsys/pelkipcserver.h"

#include "platform/vxsys/pelkpeercred.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcVxsysIpc, "vxsys.ipc")

CPelkIpcServer::CPelkIpcServer(QObject* parent) : QObject(parent) {}

CPelkIpcServer::~CPelkIpcServer()
{
    Close();
}

bool CPelkIpcServer::Listen(const QString& path)
{
    Close();
    if (path.isEmpty())
        return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left behind by a process that died would make listen() fail.
    QLocalServer::removeServer(path);
    if (!m_server->listen(path)) {
        qCWarning(lcVxsysIpc) << "cannot listen at" << path << m_server->errorString();
        delete m_server;
        m_server = nullptr;
        return false;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    connect(m_server, &QLocalServer::newConnection, this, &CPelkIpcServer::OnNewConnection);
    return true;
}

void CPelkIpcServer::Close()
{
    if (!m_server)
        return;
    // Read first, because close() clears the name that is needed to remove the file.
    const QString path = m_server->fullServerName();
    m_server->close();
    delete m_server; // its sockets are its children
    m_server = nullptr;
    // The keys point to sockets that were just deleted.
    m_pending.clear();
    QFile::remove(path);
}

bool CPelkIpcServer::IsListening() const
{
    return m_server && m_server->isListening();
}

QString CPelkIpcServer::Path() const
{
    return m_server ? m_server->fullServerName() : QString();
}

void CPelkIpcServer::OnNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!PelkPeerIsSameUser(int(socket->socketDescriptor()))) {
            Refuse(socket, QStringLiteral("peer is another user"));
            continue;
        }
        m_pending.insert(socket, QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            m_pending.remove(socket);
            socket->deleteLater();
        });
        // The socket is the timer's context, so the timer dies with it. An answered socket may
        // still be closing when the timer fires; it has left m_pending by then and is not refused.
        QTimer::singleShot(kFrameTimeoutMs, socket, [this, socket] {
            if (m_pending.contains(socket))
                Refuse(socket, QStringLiteral("frame not complete in time"));
        });
        // Bytes that arrived before readyRead was connected may raise no further signal.
        if (socket->bytesAvailable() > 0)
            OnReadyRead(socket);
    }
}

void CPelkIpcServer::OnReadyRead(QLocalSocket* socket)
{
    // Bytes that follow an answered or refused frame find no entry and are ignored.
    auto it = m_pending.find(socket);
    if (it == m_pending.end())
        return;
    it->append(socket->readAll());
    bool needMore = false;
    const std::optional<PelkIpcFrame> frame = PelkIpcFrame::Decode(*it, &needMore);
    if (!frame) {
        if (!needMore)
            Refuse(socket, QStringLiteral("malformed frame"));
        return;
    }
    // Erased before the handler runs: a handler that spins the event loop could let other
    // connections change the hash and invalidate the iterator. The frame has its own copy of the
    // payload.
    m_pending.erase(it);
    const quint32 result = m_handler ? m_handler(*frame) : 0;
    // The handler may have closed this server (and with it the socket).
    if (!m_server)
        return;
    socket->write(PelkIpcFrame::EncodeResult(result));
    socket->flush();
    // Closes only after the pending result is written; the disconnected signal then deletes the
    // socket.
    socket->disconnectFromServer();
}

void CPelkIpcServer::Refuse(QLocalSocket* socket, const QString& reason)
{
    qCWarning(lcVxsysIpc) << "connection refused:" << reason;
    // abort() can emit disconnected, whose handler also removes the entry and calls deleteLater();
    // doing either twice has no further effect.
    m_pending.remove(socket);
    socket->abort();
    socket->deleteLater();
    emit FrameRefused(reason);
}
