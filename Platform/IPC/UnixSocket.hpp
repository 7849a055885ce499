#pragma once

#include <sys/types.h>

#include <filesystem>

#include "Platform/Core/UniqueFd.hpp"

namespace platform::ipc {

/// The few socket operations both sides share.
namespace unix_socket {

/// A listening socket and the file it is bound to.
struct BoundSocket {
    UniqueFd fd;
    dev_t device = 0;
    ino_t inode = 0;
};

/// A listening stream socket bound at `path` with `mode` (non-blocking, close-on-exec). A stale socket left by
/// an ended process is replaced; a socket that still answers, or anything that is not a socket, is left alone
/// and reported. Throws IPCError(misconfigured).
BoundSocket listen(const std::filesystem::path& path, mode_t mode);

/// A blocking stream socket connected to `path`. Throws IPCError(connectionInvalid) when nobody listens there.
UniqueFd connect(const std::filesystem::path& path);

/// Removes the socket file at `path` if it is still the one `socket` created (not one a later server put there).
void unlinkIfOwned(const std::filesystem::path& path, const BoundSocket& socket);

}  // namespace unix_socket

}  // namespace platform::ipc
