/*
 * Describes the login session, displays and runtime folder of this process or of another one, and
 * decides whether two such descriptions belong together. For this process the values come from
 * getenv, for another from its environ file under the given proc root. Both ways treat empty
 * variables as unset and drop the screen number, so their results can be compared directly.
 */
#include "Platform/Core/ProcessSession.hpp"

#include <systemd/sd-login.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

namespace platform {

namespace {

// ":1.0" and ":1" name one display; the screen number does not make another session.
std::optional<std::string> displayName(std::optional<std::string> value) {
    if (!value || value->empty()) return std::nullopt;
    const auto colon = value->rfind(':');
    const auto dot = value->rfind('.');
    // The dot counts only after the last colon: ":1.0" becomes ":1", while "my.host:1" stays whole
    // because its dot belongs to the host.
    if (colon != std::string::npos && dot != std::string::npos && dot > colon) value->resize(dot);
    return value;
}

std::optional<std::string> nonEmpty(const char* value) {
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

std::optional<std::string> found(const std::map<std::string, std::string>& environment, const std::string& name) {
    const auto it = environment.find(name);
    if (it == environment.end() || it->second.empty()) return std::nullopt;
    return it->second;
}

}  // namespace

std::optional<std::string> ProcessSession::logindSessionOf(pid_t pid) {
    char* session = nullptr;
    // The library allocates the name and leaves freeing it to us, hence the copy before free().
    if (::sd_pid_get_session(pid, &session) < 0 || !session) return std::nullopt;
    std::string name(session);
    std::free(session);
    return name;
}

ProcessSession ProcessSession::current(const LoginSessionLookup& lookup) {
    ProcessSession session;
    // To sd_pid_get_session, pid 0 means the calling process. An empty lookup function gives no
    // session.
    session.loginSession = lookup ? lookup(0) : std::nullopt;
    session.display = displayName(nonEmpty(std::getenv("DISPLAY")));
    session.waylandDisplay = nonEmpty(std::getenv("WAYLAND_DISPLAY"));
    session.runtimeDirectory = nonEmpty(std::getenv("XDG_RUNTIME_DIR"));
    session.environmentKnown = true;
    return session;
}

ProcessSession ProcessSession::of(pid_t pid, const std::filesystem::path& procRoot, const LoginSessionLookup& lookup) {
    ProcessSession session;
    if (pid <= 0) return session;
    session.loginSession = lookup ? lookup(pid) : std::nullopt;
    std::ifstream in(procRoot / std::to_string(pid) / "environ", std::ios::binary);
    // The login session found above is kept, so contains() can still decide by it although the
    // environment stays unknown.
    if (!in) return session;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return session;
    std::map<std::string, std::string> environment;
    std::size_t start = 0;
    // Entries end with a NUL: in "A=1", NUL, "B=2" the first runs from 0 to 3 and the next starts
    // at 4. A last entry without a NUL runs to the end of the bytes.
    while (start < bytes.size()) {
        auto end = bytes.find('\0', start);
        if (end == std::string::npos) end = bytes.size();
        const std::string entry = bytes.substr(start, end - start);
        if (const auto equals = entry.find('='); equals != std::string::npos)
            environment.emplace(entry.substr(0, equals), entry.substr(equals + 1));  // the first one counts
        start = end + 1;
    }
    session.display = displayName(found(environment, "DISPLAY"));
    session.waylandDisplay = found(environment, "WAYLAND_DISPLAY");
    session.runtimeDirectory = found(environment, "XDG_RUNTIME_DIR");
    session.environmentKnown = true;
    return session;
}

bool ProcessSession::contains(const ProcessSession& other) const {
    // Two known sessions settle it either way; equal displays do not make up for different
    // sessions.
    if (loginSession && other.loginSession) return *loginSession == *other.loginSession;
    // Where one of the two is outside any logind session (a desktop that starts programs in scopes of the user's
    // service manager does that), the display and the runtime folder decide.
    if (!environmentKnown || !other.environmentKnown) return false;
    // The fields are public and may have been filled with a screen number, so it is dropped here
    // again.
    return displayName(display) == displayName(other.display) && waylandDisplay == other.waylandDisplay &&
           runtimeDirectory == other.runtimeDirectory;
}

}  // namespace platform
