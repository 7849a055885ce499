#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace platform::ipc {

/// Where the endpoints live: one Unix socket per endpoint name, "<folder>/<name>.sock".
///
/// - system: /run/korvel, the root daemon's folder. Folder 0755 and sockets 0666, since every local user's
///   programs may connect; who is served is decided by the peer check on each connection.
/// - user: $XDG_RUNTIME_DIR/korvel, the daemon run as the user itself. Folder 0700 and sockets 0600: only the
///   user's own processes can reach them.
class SocketDirectory {
public:
    enum class Scope { system, user };

    static SocketDirectory system();
    /// Throws IPCError(misconfigured) when XDG_RUNTIME_DIR is unset, empty or not an absolute path.
    static SocketDirectory user();
    /// Another folder with the modes of `scope` (tests).
    SocketDirectory(std::filesystem::path folder, Scope scope);
    /// A folder inside the one an environment variable names, which prepare()'s errors then name.
    SocketDirectory(std::filesystem::path folder, Scope scope, std::string parentVariable);

    const std::filesystem::path& folder() const { return folder_; }
    Scope scope() const { return scope_; }
    mode_t folderMode() const;
    mode_t socketMode() const;

    /// "<folder>/<name>.sock". Throws IPCError(misconfigured) for a name that is not a plain endpoint name
    /// (letters, digits, ".", "-", "_"; not "." or ".."; at most 64 characters) or a path too long for a socket.
    std::filesystem::path socketPath(std::string_view endpointName) const;

    /// Makes the folder ready for serving: creates it with its mode when missing; otherwise requires a real
    /// folder (not a symbolic link) owned by this process's user and sets its mode. Throws
    /// IPCError(misconfigured) when that is not possible.
    void prepare() const;

private:
    std::filesystem::path folder_;
    Scope scope_;
    std::string parentVariable_;  // empty: the folder's parent comes from nobody's setting
};

}  // namespace platform::ipc
