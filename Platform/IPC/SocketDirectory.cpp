/*
 * Works out where an endpoint's socket lives and makes the folder that holds it ready. A directory
 * has either system or user scope, and the scope alone decides the modes of folder and sockets.
 * Computing a path touches no file, so prepare() has to succeed separately before the folder can
 * be relied on. Every failure detected here is thrown as an IPCError with the code misconfigured.
 */
#include "Platform/IPC/SocketDirectory.hpp"

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/IPC/IPCError.hpp"

namespace platform::ipc {

namespace {

constexpr std::size_t kMaxEndpointNameLength = 64;

[[noreturn]] void misconfigured(const std::string& what) {
    throw IPCError(IPCErrorCode::misconfigured, what);
}

// No slash passes, so a name always stays a single component inside the folder. Bytes outside
// ASCII are refused too, and the empty name fails before the loop.
bool isEndpointName(std::string_view name) {
    if (name.empty() || name.size() > kMaxEndpointNameLength || name == "." || name == "..") return false;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '-' || c == '_';
        if (!plain) return false;
    }
    return true;
}

}  // namespace

SocketDirectory SocketDirectory::system() {
    return SocketDirectory("/run/korvel", Scope::system);
}

// An unset variable and an empty one are treated alike. A relative path is refused because its
// meaning would change with the working directory.
SocketDirectory SocketDirectory::user() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') misconfigured("XDG_RUNTIME_DIR is not set");
    const std::filesystem::path folder(runtime);
    if (!folder.is_absolute()) misconfigured("XDG_RUNTIME_DIR is not an absolute path: " + folder.string());
    return SocketDirectory(folder / "korvel", Scope::user, "XDG_RUNTIME_DIR");
}

SocketDirectory::SocketDirectory(std::filesystem::path folder, Scope scope)
    : folder_(std::move(folder)), scope_(scope) {}

// A non-empty parentVariable only makes the errors of prepare() more specific.
SocketDirectory::SocketDirectory(std::filesystem::path folder, Scope scope, std::string parentVariable)
    : folder_(std::move(folder)), scope_(scope), parentVariable_(std::move(parentVariable)) {}

mode_t SocketDirectory::folderMode() const {
    return scope_ == Scope::system ? 0755 : 0700;
}

mode_t SocketDirectory::socketMode() const {
    return scope_ == Scope::system ? 0666 : 0600;
}

// The length test uses >= to leave room for the terminating null in sun_path. With the system
// folder, a 64-character name gives 12 + 64 + 5 = 81 bytes.
std::filesystem::path SocketDirectory::socketPath(std::string_view endpointName) const {
    if (!isEndpointName(endpointName)) misconfigured("not an endpoint name: \"" + std::string(endpointName) + "\"");
    std::filesystem::path path = folder_ / (std::string(endpointName) + ".sock");
    if (path.native().size() >= sizeof(sockaddr_un{}.sun_path))
        misconfigured("socket path is too long: " + path.string());
    return path;
}

void SocketDirectory::prepare() const {
    if (::mkdir(folder_.c_str(), folderMode()) == 0) {
        // mkdir applies the umask; set the mode exactly.
        if (::chmod(folder_.c_str(), folderMode()) != 0)
            misconfigured("cannot set the mode of " + folder_.string() + ": " + std::strerror(errno));
        return;
    }
    if (errno != EEXIST) {
        // Saved because the stat below may overwrite errno, and the last message needs the reason
        // mkdir failed.
        const int error = errno;
        // The parent comes from the environment (a runtime folder that is gone, as often after su): say so.
        struct stat parent {};
        if (!parentVariable_.empty() && ::stat(folder_.parent_path().c_str(), &parent) != 0)
            misconfigured("cannot create " + folder_.string() + ": " + parentVariable_ + " names " +
                          folder_.parent_path().string() + ", which does not exist (" + std::strerror(errno) +
                          "); set " + parentVariable_ + " to a folder of yours");
        if (!parentVariable_.empty() && !S_ISDIR(parent.st_mode))
            misconfigured("cannot create " + folder_.string() + ": " + parentVariable_ + " names " +
                          folder_.parent_path().string() + ", which is not a folder");
        misconfigured("cannot create " + folder_.string() + ": " + std::strerror(error));
    }
    // An existing folder is accepted only after these checks. lstat doesn't follow a symbolic
    // link, so a link to a folder is refused as well.
    struct stat info {};
    if (::lstat(folder_.c_str(), &info) != 0)
        misconfigured("cannot examine " + folder_.string() + ": " + std::strerror(errno));
    if (!S_ISDIR(info.st_mode)) misconfigured(folder_.string() + " is not a folder");
    // A folder prepared by someone else could let them replace our sockets.
    if (info.st_uid != ::geteuid())
        misconfigured(folder_.string() + " belongs to user " + std::to_string(info.st_uid));
    // The mask drops the file type but keeps the set-id and sticky bits, so 02755 counts as
    // different from 0755 and is reset.
    if ((info.st_mode & 07777) != folderMode() && ::chmod(folder_.c_str(), folderMode()) != 0)
        misconfigured("cannot set the mode of " + folder_.string() + ": " + std::strerror(errno));
}

}  // namespace platform::ipc
