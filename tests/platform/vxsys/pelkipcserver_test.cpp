/*
 * Drives the server over real AF_UNIX sockets, as a client that may be another user or send broken
 * bytes. Each server test listens on a path in its own temporary folder, sends bytes, and then
 * runs the Qt event loop so that the server, which lives on the test's thread, can take them. A
 * rejected connection shows up as a FrameRefused signal with the handler's counter still at 0, an
 * accepted one as the handler's return value coming back to the client.
 */
#include "platform/vxsys/pelkipcserver.h"

#include "platform/vxsys/pelkipcclient.h"
#include "platform/vxsys/pelkpeercred.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <csignal>
#include <sys/wait.h>
#include <atomic>
#include <thread>
#include <unistd.h>

namespace {

// Returns a connected descriptor that the caller closes, or -1. Going below CPelkIpcClient lets a
// test send bytes that are no proper frame.
int ConnectRaw(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // The copy stops one byte short of the array, so the last byte keeps the zero from the
    // initialiser and the path stays terminated.
    std::strncpy(address.sun_path, native.constData(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The payload is 1044 zero bytes, the size that CPelkRequestBlock packs to. Code 204 comes back as
// 205 from the handler that adds one.
PelkIpcFrame RequestFrame()
{
    PelkIpcFrame frame;
    frame.kind = PelkIpcFrame::Request;
    frame.code = 204;
    frame.payload = QByteArray(1044, '\0');
    return frame;
}

} // namespace

TEST(PelkPeerCred, ReportsTheConnectingUser)
{
    // Both ends of the pair belong to this process, so the peer's uid must be our own effective
    // uid.
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    EXPECT_EQ(PelkPeerUid(fds[0]), ::geteuid());
    EXPECT_TRUE(PelkPeerIsSameUser(fds[0]));
    ::close(fds[0]);
    ::close(fds[1]);
    // A descriptor that cannot be queried gives no uid, and having no uid must count as a
    // different user.
    EXPECT_FALSE(PelkPeerUid(-1).has_value());
    EXPECT_FALSE(PelkPeerIsSameUser(-1));
}

// The uid check must hold on its own, even where the socket file's
// permissions were widened: a process of another user is dropped before its
// frame is read. Needs root to run that process as another user.
TEST(PelkIpcServer, RefusesAPeerOfAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    QTemporaryDir dir;
    // The other process falls under the "other" permissions and needs search permission on the
    // folder to reach the socket at all. Without it, connect would fail and the uid check would
    // never run.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner | QFileDevice::ExeOther |
                                                      QFileDevice::ReadOther));
    const QString path = dir.filePath("open.sock");
    CPelkIpcServer server;
    int handled = 0;
    server.SetFrameHandler([&](const PelkIpcFrame&) { return quint32(++handled); });
    ASSERT_TRUE(server.Listen(path));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions(0x7777)));
    QSignalSpy refused(&server, &CPelkIpcServer::FrameRefused);

    // Both arrays are built before the fork, because allocating memory in the child is not
    // async-signal-safe.
    const QByteArray frame = RequestFrame().Encode();
    const QByteArray native = QFile::encodeName(path);
    const pid_t child = ::fork();
    // The group is changed first, since after setuid the child would lack the right to change it.
    // Exit codes tell the parent what happened: 3 for no change of user, 4 for no connection, 1
    // for an answer received, 0 for none.
    if (child == 0) {
        // Only async-signal-safe calls after fork.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ::_exit(4);
        // The server may have dropped the connection already: no SIGPIPE.
        (void)!::send(fd, frame.constData(), size_t(frame.size()), MSG_NOSIGNAL);
        char answer[4];
        // Blocks until the server answers or closes. A reset connection gives -1 and a plain close
        // gives 0, and both count as no answer.
        const ssize_t got = ::read(fd, answer, sizeof answer);
        ::_exit(got <= 0 ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    bool exited = false;
    // The wait must keep the event loop running for the server, so the child is polled with
    // WNOHANG. Once it is reaped, waitpid must not be asked again, hence the flag. Code 3 ends the
    // wait early, as no refusal will follow.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (!exited && ::waitpid(child, &status, WNOHANG) == child)
                exited = true;
            return exited && (refused.count() > 0 || WEXITSTATUS(status) == 3);
        },
        20000));
    if (!exited) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the other user's process did not end";
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "this system does not let root take another uid";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user's process must get no answer";
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(refused.at(0).at(0).toString(), "peer is another user");
}

// Frames that can never be valid are dropped without reaching the handler;
// a sound one is answered with the handler's result.
TEST(PelkIpcServer, HandlesOnlyWellFormedFrames)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("c.sock");
    CPelkIpcServer server;
    int handled = 0;
    server.SetFrameHandler([&](const PelkIpcFrame& frame) {
        ++handled;
        return frame.code + 1;
    });
    ASSERT_TRUE(server.Listen(path));

    QByteArray oversized = RequestFrame().Encode();
    oversized[12] = char(0xFF); // payload length 0x...FF beyond the limit
    oversized[13] = char(0xFF);
    oversized[14] = char(0xFF);
    QByteArray trailing = RequestFrame().Encode() + "x";
    const struct {
        const char* name;
        QByteArray bytes;
    } bad[] = {
        {"wrong magic", QByteArray("XXXXxxxxxxxxxxxx")},
        {"length over the limit", oversized},
        {"bytes after the frame", trailing},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        // A new spy for each case, so that a refusal from an earlier case cannot satisfy this one.
        QSignalSpy refused(&server, &CPelkIpcServer::FrameRefused);
        const int fd = ConnectRaw(path);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, c.bytes.constData(), size_t(c.bytes.size()), MSG_NOSIGNAL), c.bytes.size());
        // The server gets to see the bytes once this wait runs the event loop, so the signal
        // cannot slip by before it.
        EXPECT_TRUE(refused.wait(10000));
        ::close(fd);
    }
    EXPECT_EQ(handled, 0);

    // A client on another thread, as the channel's users are, while this
    // thread serves.
    std::optional<quint32> answer;
    std::atomic<bool> done = false;
    std::thread client([&] {
        answer = CPelkIpcClient::Send(path, RequestFrame(), 10000);
        done = true;
    });
    // Joining straight away would stop the event loop that has to answer the client. The limit of
    // 20 seconds is longer than the client's own 10, so a client that times out still sets done.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 20000));
    client.join();
    EXPECT_EQ(handled, 1);
    // Read after the join, which is what makes the plain optional visible to this thread.
    EXPECT_EQ(answer, 205u);
}
