#include "Korvel/Modules/Clean/Scanner/DeletionOffer.hpp"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "Platform/Hardware/Storage/MountTable.hpp"

namespace korvel {

namespace fs = std::filesystem;
using Reason = PrivilegedFileDeleteRequest::Reason;

namespace {

// Whether `inner` lies strictly below `folder`.
bool holds(const std::string& folder, const std::string& inner) {
    if (folder == "/") return inner.size() > 1 && inner.front() == '/';
    return inner.size() > folder.size() && inner.compare(0, folder.size(), folder) == 0 && inner[folder.size()] == '/';
}

// The daemon judges for the user it serves: this user, with `home` as the home.
CallerAccount callerWithHome(const fs::path& home) {
    CallerAccount caller;
    caller.uid = ::geteuid();
    caller.gid = ::getegid();
    caller.home = home;
    return caller;
}

}  // namespace

DeletionOffer::DeletionOffer(const fs::path& home, bool administrator, const fs::path& mountTableRoot)
    : guard_("/", callerWithHome(home)), administrator_(administrator) {
    for (const platform::MountEntry& mount : platform::readMountTable(mountTableRoot))
        mountPoints_.push_back(mount.mountPoint);
}

bool DeletionOffer::meetsAnotherMount(const std::string& path) const {
    return std::any_of(mountPoints_.begin(), mountPoints_.end(),
                       [&](const std::string& mount) { return mount == path || holds(path, mount); });
}

bool DeletionOffer::isDeletableInHome(const std::string& path) const {
    // The reasons agree inside the home: what lies there is judged alike for a clean-up and an uninstall.
    const DeletionGuard::Judgement judgement = guard_.judge(path, Reason::userConfirmedCleanup);
    if (!judgement.verdict || judgement.verdict->scope != DeletionGuard::Scope::callerHome) return false;
    const std::string& real = judgement.verdict->path;
    if (meetsAnotherMount(real)) return false;
    // The daemon removes home items as the user: the user must be able to remove the entry from its folder.
    const std::string folder = fs::path(real).parent_path().string();
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return false;
    struct stat folderInfo {}, entryInfo {};
    if (::stat(folder.c_str(), &folderInfo) != 0 || ::lstat(real.c_str(), &entryInfo) != 0) return false;
    // A sticky folder (a shared one) lets only the owner of the entry or of the folder remove it.
    if ((folderInfo.st_mode & S_ISVTX) && ::geteuid() != 0 && entryInfo.st_uid != ::geteuid() &&
        folderInfo.st_uid != ::geteuid())
        return false;
    return true;
}

bool DeletionOffer::isDeletableSystemPath(const std::string& path, const std::vector<fs::path>& places) const {
    if (!administrator_) return false;
    const std::string written = fs::path(path).lexically_normal().string();
    // Never through a link in its folders: the guard judges the resolved path.
    if (guard_.normaliser().normalise(written) != written) return false;
    if (!DeletionGuard::isPermittedPath(written) || guard_.protectedFolderHolding(written) ||
        guard_.containedProtectedFolder(written) || meetsAnotherMount(written))
        return false;
    return std::any_of(places.begin(), places.end(), [&](const fs::path& place) {
        return !place.empty() && holds(place.lexically_normal().string(), written);
    });
}

bool DeletionOffer::callerIsAdministrator() {
    if (::geteuid() == 0) return true;
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(0, ::getgroups(0, nullptr))));
    const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
    groups.resize(static_cast<std::size_t>(std::max(0, count)));
    groups.push_back(::getegid());
    for (const char* name : {"sudo", "wheel"}) {
        std::vector<char> buffer(16384);
        struct group entry {};
        struct group* found = nullptr;
        if (::getgrnam_r(name, &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            std::find(groups.begin(), groups.end(), found->gr_gid) != groups.end())
            return true;
    }
    return false;
}

}  // namespace korvel
