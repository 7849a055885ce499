#include "KorvelDaemon/Privileged/DeletionGuard.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "KorvelDaemon/Legacy/LegacyInstall.hpp"
#include "Platform/Core/KnownFolders.hpp"

namespace korvel {

namespace {

using Reason = PrivilegedFileDeleteRequest::Reason;

// A path equal to one of these is refused.
constexpr std::array<std::string_view, 28> kProtectedRootPaths{
    "/bin",       "/boot",     "/dev",      "/etc",      "/home",    "/media",     "/mnt",
    "/opt",       "/proc",     "/root",     "/run",      "/sbin",    "/snap",      "/srv",
    "/sys",       "/tmp",      "/usr",      "/var",      "/var/cache", "/var/lib", "/var/log",
    "/var/log/journal", "/var/mail", "/var/opt", "/var/run", "/var/spool", "/var/tmp", "/lost+found",
};

// A path that begins with one of these is refused. Every folder whose name begins with "lib" directly below
// "/" (lib, lib32, lib64, libx32...) is protected as well.
constexpr std::array<std::string_view, 14> kProtectedPathPrefixes{
    "/bin/", "/boot/", "/dev/",     "/etc/",     "/proc/",      "/root/", "/run/",
    "/sbin/", "/snap/", "/sys/", "/usr/", "/var/lib/", "/var/run/", "/var/spool/",
};

// Below the caller's home: the folders of keys and secrets (the keyrings come from the well-known folders).
constexpr std::array<std::string_view, 3> kProtectedHomeFolders{"/.gnupg", "/.pki", "/.ssh"};

// The system locations of the reasons (see the table in the header).
constexpr std::string_view kSystemLogs = "/var/log/";
constexpr std::string_view kOptionalSoftware = "/opt/";
constexpr std::string_view kOptionalSoftwareData = "/var/opt/";
constexpr std::string_view kPackageCache = "/var/cache/apt/archives/";

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// "/lib", "/lib64", "/libx32/..." and any other folder directly below "/" whose name begins with "lib".
bool isLibraryFolder(std::string_view path) { return startsWith(path, "/lib"); }

// The part after the last dot of the last component; empty when it has none.
std::string_view extensionOf(std::string_view path) {
    const std::string_view name = path.substr(path.rfind('/') + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

// The rules every path must pass, also those of the fixed legacy list.
bool isWellFormed(std::string_view path) {
    return startsWith(path, "/") && path != "/" && path.size() >= 2 && path.find("/../") == std::string_view::npos &&
           !endsWith(path, "/..") &&
           std::find(kProtectedRootPaths.begin(), kProtectedRootPaths.end(), path) == kProtectedRootPaths.end();
}

}  // namespace

DeletionGuard::DeletionGuard(std::filesystem::path root, std::optional<CallerAccount> caller)
    : normaliser_(std::move(root)) {
    if (!caller) return;
    home_ = normaliser_.resolveFully(caller->home.string());
    // "/" as a home would put the whole system inside it.
    if (!home_ || *home_ == "/") {
        home_.reset();
        return;
    }
    for (std::string_view folder : kProtectedHomeFolders) protectedHomeFolders_.push_back(*home_ + std::string(folder));
    platform::FolderEnvironment environment;
    environment.home = *home_;
    const std::string keyrings = (platform::KnownFolders(environment).applicationSupport() / "keyrings").string();
    protectedHomeFolders_.push_back(keyrings);
    // A protected folder may be a link (~/.ssh to ~/dotfiles/ssh, kept in a repository of dotfiles): its real
    // folder is protected too, by its text and by what it is on disk.
    const std::size_t written = protectedHomeFolders_.size();
    for (std::size_t i = 0; i < written; ++i) {
        const std::optional<std::string> real = normaliser_.resolveFully(protectedHomeFolders_[i]);
        if (!real) continue;
        if (*real != protectedHomeFolders_[i] &&
            std::find(protectedHomeFolders_.begin(), protectedHomeFolders_.end(), *real) == protectedHomeFolders_.end())
            protectedHomeFolders_.push_back(*real);
        struct stat info {};
        if (::stat(normaliser_.onDisk(*real).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
        ProtectedIdentity identity{*real, info.st_dev, info.st_ino, {}};
        for (std::filesystem::path holder = std::filesystem::path(*real).parent_path();; holder = holder.parent_path()) {
            struct stat held {};
            if (::stat(normaliser_.onDisk(holder.string()).c_str(), &held) == 0)
                identity.holders.emplace_back(held.st_dev, held.st_ino);
            if (holder == holder.parent_path()) break;
        }
        protectedIdentities_.push_back(std::move(identity));
    }
}

const DeletionGuard::ProtectedIdentity* DeletionGuard::protectedIdentityHolding(std::string_view path) const {
    if (protectedIdentities_.empty()) return nullptr;
    // The path and each folder above it; the last component as it is (a link is judged as the link).
    for (std::filesystem::path at(path); !at.empty(); at = at.parent_path()) {
        struct stat info {};
        if (::lstat(normaliser_.onDisk(at.string()).c_str(), &info) == 0)
            for (const ProtectedIdentity& identity : protectedIdentities_)
                if (identity.device == info.st_dev && identity.inode == info.st_ino) return &identity;
        if (at == at.parent_path()) break;
    }
    return nullptr;
}

const DeletionGuard::ProtectedIdentity* DeletionGuard::protectedIdentityBelow(std::string_view path) const {
    struct stat info {};
    if (protectedIdentities_.empty() || ::lstat(normaliser_.onDisk(path).c_str(), &info) != 0) return nullptr;
    for (const ProtectedIdentity& identity : protectedIdentities_)
        for (const auto& [device, inode] : identity.holders)
            if (device == info.st_dev && inode == info.st_ino) return &identity;
    return nullptr;
}

bool DeletionGuard::isPermittedPath(std::string_view path) {
    if (!isWellFormed(path) || isLibraryFolder(path)) return false;
    return std::none_of(kProtectedPathPrefixes.begin(), kProtectedPathPrefixes.end(),
                        [&](std::string_view prefix) { return startsWith(path, prefix); });
}

bool DeletionGuard::isInsideUserHome(std::string_view path, std::string_view home,
                                     const std::vector<std::string>& protectedFolders) {
    if (!startsWith(path, std::string(home) + "/")) return false;
    for (const std::string& folder : protectedFolders)
        if (path == folder || startsWith(path, folder + "/")) return false;
    return true;
}

bool DeletionGuard::isInsideCallerHome(std::string_view path) const {
    return home_ && isInsideUserHome(path, *home_, protectedHomeFolders_) && !protectedIdentityHolding(path);
}

bool DeletionGuard::isPackageCacheFile(std::string_view path) const {
    if (!startsWith(path, kPackageCache)) return false;
    const std::string_view name = path.substr(kPackageCache.size());
    if (name.empty() || name.find('/') != std::string_view::npos || extensionOf(path) != "deb") return false;
    // Only a downloaded package itself: not a link (that may point anywhere), not a folder named like one.
    struct stat info {};
    return ::lstat(normaliser_.onDisk(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DeletionGuard::isApplicationUninstallPath(std::string_view path) const {
    if (isInsideCallerHome(path)) return true;
    if (startsWith(path, kOptionalSoftware)) {
        const std::string_view rest = path.substr(kOptionalSoftware.size());
        if (!rest.empty() && rest.find('/') == std::string_view::npos) return true;  // an install folder
        if (extensionOf(path) == "AppImage") return true;
    }
    return startsWith(path, kOptionalSoftwareData) || startsWith(path, kSystemLogs);
}

std::optional<std::string> DeletionGuard::protectedFolderHolding(std::string_view path) const {
    for (const std::string& folder : protectedHomeFolders_)
        if (path == folder || startsWith(path, folder + "/")) return folder;
    if (const ProtectedIdentity* identity = protectedIdentityHolding(path)) return identity->folder;
    return std::nullopt;
}

std::optional<std::string> DeletionGuard::containedProtectedFolder(std::string_view path) const {
    const std::string below = std::string(path) + "/";
    for (const std::string& folder : protectedHomeFolders_)
        if (startsWith(folder, below)) return folder;
    if (const ProtectedIdentity* identity = protectedIdentityBelow(path)) return identity->folder;
    for (std::string_view folder : kProtectedRootPaths)
        if (startsWith(folder, below)) return std::string(folder);
    return std::nullopt;
}

std::optional<DeletionGuard::Verdict> DeletionGuard::validatedDeletionPath(std::string_view path, Reason reason) const {
    return judge(path, reason).verdict;
}

DeletionGuard::Judgement DeletionGuard::judge(std::string_view path, Reason reason) const {
    const Judgement outside{std::nullopt, "outside allowlist", Refusal::outsideAllowedPlaces};
    const std::optional<std::string> normalised = normaliser_.normalise(path);
    if (!normalised) return outside;
    const std::string& p = *normalised;
    const Scope scope = isInsideCallerHome(p) ? Scope::callerHome : Scope::system;

    if (reason == Reason::legacyMigration) {
        // A fixed list of paths of our own, some of them in folders that are otherwise the system's.
        const std::vector<std::string> legacy = LegacyInstall::migrationPaths();
        if (isWellFormed(p) && std::find(legacy.begin(), legacy.end(), p) != legacy.end())
            return {Verdict{p, Scope::system}, {}};
        return outside;
    }
    if (!isPermittedPath(p)) return outside;
    // A protected folder and everything in it, wherever its real folder lies (~/.ssh may lead to /var/log/keys).
    if (const auto folder = protectedFolderHolding(p))
        return {std::nullopt, "inside the protected folder " + *folder, Refusal::protectedFolder};
    bool allowed = false;
    switch (reason) {
        case Reason::userConfirmedCleanup:
            allowed = scope == Scope::callerHome || startsWith(p, kSystemLogs) || isPackageCacheFile(p);
            break;
        case Reason::applicationUninstall:
            allowed = isApplicationUninstallPath(p);
            break;
        case Reason::legacyMigration:
            break;
    }
    if (!allowed) return outside;
    // Removing the item would take the protected folder with it.
    if (const auto folder = containedProtectedFolder(p))
        return {std::nullopt, "containing the protected folder " + *folder, Refusal::protectedFolder};
    return {Verdict{p, scope}, {}};
}

}  // namespace korvel
