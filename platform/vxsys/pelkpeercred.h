#pragma once
// Who is on the other end of a local socket.

#include <optional>
#include <sys/types.h>

// The user id of the process connected to socket descriptor fd, as the
// kernel recorded it when the connection was made; nullopt when unknown.
std::optional<uid_t> PelkPeerUid(int fd);

// The channel's rule: only the user who runs this process may send to it.
bool PelkPeerIsSameUser(int fd);
