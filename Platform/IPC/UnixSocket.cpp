/*
 * Opens Unix stream sockets for both ends of the IPC link. The listening side clears a dead socket
 * file, binds under a temporary name, renames the file into place and records its device and
 * inode. unlinkIfOwned later compares those two numbers with the file at the path before it
 * removes anything. Failed system calls are reported as misconfigured when listening and as
 * connectionInvalid when connecting.
 */
#include "Platform/IPC/UnixSocket.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "Platform/IPC/IPCError.hpp"

namespace platform::ipc::unix_socket {

namespace {

sockaddr_un addressOf(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The limit is >= and not > because the terminating null needs a byte too: where sun_path
    // holds 108 bytes, a path of 107 fits and one of 108 is refused.
    if (path.native().size() >= sizeof address.sun_path)
        throw IPCError(IPCErrorCode::misconfigured, "socket path is too long: " + path.string());
    std::memcpy(address.sun_path, path.c_str(), path.native().size() + 1);
    return address;
}

// True when something accepts connections at `path`.
bool answers(const std::filesystem::path& path) {
    const sockaddr_un address = addressOf(path);
    UniqueFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!probe) return false;
    int result;
    // A signal can interrupt connect before it has an answer, which says nothing about the server,
    // so the call is repeated.
    do {
        result = ::connect(probe.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// Returns normally once nothing stands in the way at the path, and throws when the file there must
// be kept. The type is checked before the probe, so a regular file is not connected to or removed.
void clearStaleSocket(const std::filesystem::path& path) {
    // lstat does not follow symbolic links, so a link at the path is reported as not being a
    // socket, even when it points to one.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return;
    if (!S_ISSOCK(info.st_mode))
        throw IPCError(IPCErrorCode::misconfigured, path.string() + " exists and is not a socket");
    if (answers(path))
        throw IPCError(IPCErrorCode::misconfigured, path.string() + " is already served by another process");
    // ENOENT means that someone else removed the file since the lstat, which is the result wanted
    // here.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw IPCError(IPCErrorCode::misconfigured,
                       "cannot remove the stale socket " + path.string() + ": " + std::strerror(errno));
}

}  // namespace

BoundSocket listen(const std::filesystem::path& path, mode_t mode) {
    addressOf(path);  // refuses a path too long for a socket address before anything is touched
    clearStaleSocket(path);
    // The socket is bound, given its mode and set listening under a temporary name, then renamed into place:
    // a client that finds the socket file can always connect to it.
    static std::atomic<unsigned> bindings{0};
    // The process id separates processes and the counter separates calls within one, as in
    // ".bind-4242-1". The name lies in the same folder as the final one because rename cannot
    // cross file systems.
    const std::filesystem::path pending =
        path.parent_path() / (".bind-" + std::to_string(::getpid()) + "-" + std::to_string(++bindings));
    const sockaddr_un address = addressOf(pending);
    UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket) throw IPCError(IPCErrorCode::misconfigured, std::string("cannot create a socket: ") + std::strerror(errno));
    ::unlink(pending.c_str());
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throw IPCError(IPCErrorCode::misconfigured, "cannot bind " + path.string() + ": " + std::strerror(errno));
    // Keeps errno before unlink can overwrite it, so the message names the real cause. It throws,
    // so no step after a failed one runs.
    const auto fail = [&](const std::string& what) {
        const int error = errno;
        ::unlink(pending.c_str());
        throw IPCError(IPCErrorCode::misconfigured, what + path.string() + ": " + std::strerror(error));
    };
    // The socket is created with the umask's mode, never wider than asked; set it exactly before listening.
    if (::chmod(pending.c_str(), mode) != 0) fail("cannot set the mode of ");
    if (::listen(socket.get(), SOMAXCONN) != 0) fail("cannot listen on ");
    // A rename keeps the inode, so the listening descriptor still belongs to the file under its
    // new name, and the numbers read next identify it.
    if (::rename(pending.c_str(), path.c_str()) != 0) fail("cannot move the socket into place at ");
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        throw IPCError(IPCErrorCode::misconfigured, "the socket " + path.string() + " vanished after binding");
    return BoundSocket{std::move(socket), info.st_dev, info.st_ino};
}

UniqueFd connect(const std::filesystem::path& path) {
    sockaddr_un address{};
    try {
        address = addressOf(path);
    } catch (const IPCError& error) {
        // addressOf reports a long path as misconfigured; a caller of connect gets
        // connectionInvalid for this as for its other failures.
        throw IPCError(IPCErrorCode::connectionInvalid, error.detail());
    }
    UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket)
        throw IPCError(IPCErrorCode::connectionInvalid, std::string("cannot create a socket: ") + std::strerror(errno));
    int result;
    do {
        result = ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    // Covers a missing file (ENOENT) as well as a socket file left without a listener
    // (ECONNREFUSED).
    if (result != 0)
        throw IPCError(IPCErrorCode::connectionInvalid, "cannot connect to " + path.string() + ": " + std::strerror(errno));
    return socket;
}

void unlinkIfOwned(const std::filesystem::path& path, const BoundSocket& socket) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return;
    // Inode numbers are unique within one device only, so both numbers have to match.
    if (S_ISSOCK(info.st_mode) && info.st_dev == socket.device && info.st_ino == socket.inode) ::unlink(path.c_str());
}

}  // namespace platform::ipc::unix_socket
