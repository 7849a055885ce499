#include "Platform/Services/LaunchControl/UserConfigFolder.hpp"

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace platform {

UserConfigFolder userConfigFolder(const FolderEnvironment& environment, uid_t owner) {
    const auto variable = environment.variables.find("XDG_CONFIG_HOME");
    const fs::path named = variable == environment.variables.end() ? fs::path() : fs::path(variable->second);
    if (!named.is_absolute()) return {(environment.home / ".config").lexically_normal(), {}};

    fs::path path = named.lexically_normal();
    if (!path.has_filename() && path != path.root_path()) path = path.parent_path();  // "/srv/conf/" is "/srv/conf"
    const std::string shown = "The configuration folder " + path.string();
    std::error_code error;
    const fs::path onDisk = fs::canonical(environment.root / path.relative_path(), error);
    struct stat info {};
    if (error || ::stat(onDisk.c_str(), &info) != 0) return {{}, shown + " does not exist"};
    if (!S_ISDIR(info.st_mode)) return {{}, shown + " is not a folder"};
    if (info.st_uid != owner) return {{}, shown + " belongs to another user"};
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return {{}, shown + " can be changed by other users"};
    return {path, {}};
}

}  // namespace platform
