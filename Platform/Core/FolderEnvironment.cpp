/*
 * Gathers the home folder and variables that folder lookup starts from. current() reads the
 * process environment and falls back to the password database, while forUser() relies on the
 * database alone; both share one lookup that throws rather than return an unusable home.
 */
#include "Platform/Core/FolderEnvironment.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "Platform/Core/KnownFolders.hpp"

namespace platform {

namespace {

constexpr const char* kVariables[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                                      "TMPDIR"};

std::filesystem::path homeFromPasswordDatabase(uid_t uid) {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it has no fixed limit; 16384 is then the starting size.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    int error = 0;
    // ERANGE means the buffer was too small. It doubles until it reaches 1 MiB, which bounds the
    // retries.
    while ((error = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    // An unknown uid is not an error to getpwuid_r: it returns 0 and leaves found null.
    if (error != 0 || found == nullptr)
        throw KnownFoldersError(KnownFoldersErrorCode::unknownUser,
                                "No user with the id " + std::to_string(uid) + " in the password database");
    // pw_dir points into buffer, so the path must be copied before returning.
    std::filesystem::path home = found->pw_dir ? found->pw_dir : "";
    if (!home.is_absolute())
        throw KnownFoldersError(KnownFoldersErrorCode::noHomeFolder,
                                "The user with the id " + std::to_string(uid) + " has no absolute home folder");
    return home;
}

}  // namespace

FolderEnvironment FolderEnvironment::current() {
    FolderEnvironment environment;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        environment.home = home;
    } else {
        environment.home = homeFromPasswordDatabase(geteuid());
    }
    for (const char* name : kVariables) {
        // An unset variable gets no entry, while one set to an empty string is stored empty.
        if (const char* value = std::getenv(name)) environment.variables[name] = value;
    }
    return environment;
}

FolderEnvironment FolderEnvironment::forUser(uid_t uid, std::filesystem::path root) {
    FolderEnvironment environment;
    environment.root = std::move(root);
    environment.home = homeFromPasswordDatabase(uid);
    return environment;
}

}  // namespace platform
