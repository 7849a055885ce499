#include "KorvelDaemon/Privileged/TreeRemover.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "Platform/Core/UniqueFd.hpp"

namespace korvel {

namespace {

using platform::UniqueFd;

// Deeper trees are not removed: every level holds a descriptor.
constexpr int kMaxDepth = 256;

[[noreturn]] void fail(int error) { throw TreeRemovalError(error, std::strerror(error)); }

// A folder to list (needs read permission), or with `pathOnly` one to pass through (needs search permission
// only, as a path lookup would). Either way a link is refused, never followed.
UniqueFd openFolder(int parent, const char* name, bool pathOnly = false) {
    const int fd = ::openat(parent, name, (pathOnly ? O_PATH : O_RDONLY) | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) fail(errno == ELOOP ? ENOTDIR : errno);
    return UniqueFd(fd);
}

struct stat statOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) fail(errno);
    return info;
}

// The mount id of the open folder; absent on kernels before 5.8, which do not give it.
std::optional<std::uint64_t> mountIDOf(int fd) {
    struct statx info {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &info) != 0) {
        if (errno == ENOSYS || errno == EINVAL) return std::nullopt;
        fail(errno);
    }
    if ((info.stx_mask & STATX_MNT_ID) == 0) return std::nullopt;
    return info.stx_mnt_id;
}

std::vector<std::string> entriesOf(int folder) {
    // fdopendir takes over the descriptor it is given, so it gets a copy of ours.
    const int copy = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) fail(errno);
    DIR* listing = ::fdopendir(copy);
    if (listing == nullptr) {
        const int error = errno;
        ::close(copy);
        fail(error);
    }
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
        errno = 0;
    }
    const int error = errno;
    ::closedir(listing);
    if (error != 0) fail(error);
    return names;
}

}  // namespace

TreeRemover::MountIdentity TreeRemover::mountIdentityOf(int fd) { return {statOf(fd).st_dev, mountIDOf(fd)}; }

bool TreeRemover::MountIdentity::isSameMount(const MountIdentity& other) const {
    if (device != other.device) return false;
    // Without mount ids only another file system can be told apart, not a bind mount of the same one.
    return !mountID || !other.mountID || *mountID == *other.mountID;
}

namespace {

using MountIdentity = TreeRemover::MountIdentity;

class Walk {
public:
    Walk(const TreeRemover::FolderHook& hook, const std::stop_token& stop) : hook_(hook), stop_(stop) {}

    // Between one entry and the next: a requested stop ends the removal there.
    void checkStop() const {
        if (stop_.stop_requested()) fail(ECANCELED);
    }

    // Empties the open folder `fd` (at `path`, in the mount `mount`) and everything below it.
    void empty(int fd, const std::filesystem::path& path, const MountIdentity& mount, int depth) {
        if (depth > kMaxDepth) fail(ELOOP);
        if (hook_) hook_(path);
        for (const std::string& name : entriesOf(fd)) {
            checkStop();
            struct stat info {};
            if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno == ENOENT) continue;  // gone already
                fail(errno);
            }
            if (S_ISDIR(info.st_mode)) {
                removeFolder(fd, name, path / name, mount, depth + 1);
            } else if (::unlinkat(fd, name.c_str(), 0) != 0 && errno != ENOENT) {
                fail(errno);
            }
        }
    }

    void removeFolder(int parent, const std::string& name, const std::filesystem::path& path,
                      const MountIdentity& mount, int depth) {
        UniqueFd folder = openFolder(parent, name.c_str());
        // A mount point, of another file system or of a part of this one bound here: never entered.
        if (!TreeRemover::mountIdentityOf(folder.get()).isSameMount(mount)) fail(EXDEV);
        empty(folder.get(), path, mount, depth);
        folder.reset();
        if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) != 0) fail(errno);
    }

private:
    const TreeRemover::FolderHook& hook_;
    const std::stop_token& stop_;
};

}  // namespace

TreeRemover::TreeRemover(std::filesystem::path root, FolderHook afterOpeningFolder, std::stop_token stop)
    : root_(std::move(root)), afterOpeningFolder_(std::move(afterOpeningFolder)), stop_(std::move(stop)) {}

void TreeRemover::remove(std::string_view path) const {
    const std::filesystem::path target(path);
    if (!target.is_absolute() || !target.has_filename()) fail(EINVAL);
    std::vector<std::string> parents;
    for (const auto& component : target.parent_path().relative_path()) {
        const std::string name = component.string();
        if (name.empty() || name == "." || name == "..") fail(EINVAL);
        parents.push_back(name);
    }
    const std::string name = target.filename().string();
    if (name == "." || name == "..") fail(EINVAL);

    // The root itself is trusted (it is "/" outside tests); everything below it is checked as it is opened.
    const int rootFd = ::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0) fail(errno);
    UniqueFd parent(rootFd);
    for (const std::string& component : parents) parent = openFolder(parent.get(), component.c_str(), true);

    struct stat info {};
    if (::fstatat(parent.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) fail(errno);
    Walk walk(afterOpeningFolder_, stop_);
    walk.checkStop();
    if (S_ISDIR(info.st_mode)) {
        walk.removeFolder(parent.get(), name, target, mountIdentityOf(parent.get()), 0);
    } else if (::unlinkat(parent.get(), name.c_str(), 0) != 0) {
        fail(errno);
    }
}

}  // namespace korvel
