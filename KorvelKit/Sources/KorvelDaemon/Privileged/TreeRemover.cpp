#include "KorvelDaemon/Privileged/TreeRemover.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

class Walk {
public:
    Walk(const TreeRemover::FolderHook& hook) : hook_(hook) {}

    // Empties the open folder `fd` (at `path`, on device `device`) and everything below it.
    void empty(int fd, const std::filesystem::path& path, dev_t device, int depth) {
        if (depth > kMaxDepth) fail(ELOOP);
        if (hook_) hook_(path);
        for (const std::string& name : entriesOf(fd)) {
            struct stat info {};
            if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno == ENOENT) continue;  // gone already
                fail(errno);
            }
            if (S_ISDIR(info.st_mode)) {
                removeFolder(fd, name, path / name, device, depth + 1);
            } else if (::unlinkat(fd, name.c_str(), 0) != 0 && errno != ENOENT) {
                fail(errno);
            }
        }
    }

    void removeFolder(int parent, const std::string& name, const std::filesystem::path& path, dev_t device,
                      int depth) {
        UniqueFd folder = openFolder(parent, name.c_str());
        const struct stat info = statOf(folder.get());
        if (info.st_dev != device) fail(EXDEV);  // a mount point: another file system
        empty(folder.get(), path, device, depth);
        folder.reset();
        if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) != 0) fail(errno);
    }

private:
    const TreeRemover::FolderHook& hook_;
};

}  // namespace

TreeRemover::TreeRemover(std::filesystem::path root, FolderHook afterOpeningFolder)
    : root_(std::move(root)), afterOpeningFolder_(std::move(afterOpeningFolder)) {}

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
    Walk walk(afterOpeningFolder_);
    if (S_ISDIR(info.st_mode)) {
        walk.removeFolder(parent.get(), name, target, statOf(parent.get()).st_dev, 0);
    } else if (::unlinkat(parent.get(), name.c_str(), 0) != 0) {
        fail(errno);
    }
}

}  // namespace korvel
