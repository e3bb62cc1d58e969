/*
 * Asks the kernel for the peer's credentials (SO_PEERCRED) and compares its user id with this
 * process's effective one; a failed query counts as another user.
 */
#include "platform/vxsys/pelkpeercred.h"

#include <sys/socket.h>
#include <unistd.h>

std::optional<uid_t> PelkPeerUid(int fd)
{
    struct ucred cred {};
    socklen_t length = sizeof cred;
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof cred)
        return std::nullopt;
    return cred.uid;
}

bool PelkPeerIsSameUser(int fd)
{
    const std::optional<uid_t> uid = PelkPeerUid(fd);
    return uid && *uid == ::geteuid();
}
