#include "Korvel/Modules/Clean/Scanner/DeletionOffer.hpp"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace korvel {

namespace fs = std::filesystem;

namespace {

// Whether `inner` lies strictly below `folder`.
bool holds(const std::string& folder, const std::string& inner) {
    if (folder == "/") return inner.size() > 1 && inner.front() == '/';
    return inner.size() > folder.size() && inner.compare(0, folder.size(), folder) == 0 && inner[folder.size()] == '/';
}

// The path with its folders' links resolved, the last component as it is; empty when the folders do not resolve.
std::string resolvedFolders(const std::string& path) {
    const fs::path written = fs::path(path).lexically_normal();
    if (!written.is_absolute() || !written.has_filename()) return {};
    std::error_code error;
    const fs::path folder = fs::canonical(written.parent_path(), error);
    if (error) return {};
    return (folder / written.filename()).string();
}

}  // namespace

DeletionOffer::DeletionOffer(const fs::path& home, bool administrator) : administrator_(administrator) {
    std::error_code error;
    const fs::path real = fs::canonical(home, error);
    if (error || real == "/") return;
    home_ = real.string();
    for (const char* name : {".ssh", ".gnupg", ".pki", ".local/share/keyrings"}) {
        for (const fs::path& base : {home.lexically_normal(), real}) {
            const std::string written = (base / name).string();
            secrets_.push_back(written);
            const fs::path resolved = fs::weakly_canonical(written, error);
            if (!error) secrets_.push_back(resolved.string());
        }
    }
}

bool DeletionOffer::isDeletableInHome(const std::string& path) const {
    if (home_.empty()) return false;
    const std::string real = resolvedFolders(path);
    if (real.empty() || !holds(home_, real)) return false;
    const std::string written = fs::path(path).lexically_normal().string();
    for (const std::string& secret : secrets_)
        for (const std::string* candidate : {&real, &written})
            if (*candidate == secret || holds(secret, *candidate) || holds(*candidate, secret)) return false;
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
    if (resolvedFolders(written) != written) return false;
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
