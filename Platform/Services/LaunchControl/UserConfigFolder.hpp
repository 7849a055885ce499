#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "Platform/Core/FolderEnvironment.hpp"

namespace platform {

/// The configuration folder that a user's own launch items lie in (<folder>/autostart, <folder>/systemd/user),
/// one rule for the optimizer that lists them and the daemon that switches them: $XDG_CONFIG_HOME when it is an
/// absolute path, else <home>/.config.
///
/// The variable is the user's word alone (the daemon reads it from the calling process, whose environment the
/// caller chooses), so a folder it names is taken only when it is a folder of that user's own that nobody else can
/// change: with its links resolved, a directory owned by `owner` and writable neither by its group nor by others.
/// Otherwise `path` is empty and `refusal` says why, in words for the user.
struct UserConfigFolder {
    std::filesystem::path path;  // as the system sees it (not under the environment's root)
    std::string refusal;

    bool operator==(const UserConfigFolder&) const = default;
};

/// Files are looked at under `environment.root`.
UserConfigFolder userConfigFolder(const FolderEnvironment& environment, uid_t owner);

}  // namespace platform
