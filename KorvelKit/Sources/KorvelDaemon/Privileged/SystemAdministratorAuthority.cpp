/*
 * Decides whether the process behind a request counts as an administrator. A daemon not running as
 * root and a root peer are accepted outright; otherwise polkit is asked over the system bus, and
 * its yes or no is final. The sudo and wheel groups count only when polkit gives no answer. Each
 * question opens its own bus connection and blocks the calling thread until the reply or the
 * timeout.
 */
#include <grp.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelDaemon/Privileged/AdministratorAuthority.hpp"

namespace korvel {

namespace {

// Long enough for a user to type a password into the desktop's authentication dialog.
constexpr std::uint64_t kInteractiveTimeoutMicroseconds = 120ull * 1000 * 1000;
constexpr std::uint64_t kTimeoutMicroseconds = 10ull * 1000 * 1000;
constexpr std::uint32_t kAllowUserInteraction = 1;

struct BusRelease {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct MessageRelease {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Bus = std::unique_ptr<sd_bus, BusRelease>;
using Message = std::unique_ptr<sd_bus_message, MessageRelease>;

// Field 22 of /proc/PID/stat, which polkit pairs with the pid so that a reused pid is not mistaken.
std::uint64_t processStartTime(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::stringstream text;
    text << file.rdbuf();
    const std::string line = text.str();
    // The name in field 2 may itself hold spaces and parentheses, so the last ')' ends it: "42 (a)
    // b) S 1" leaves "S 1", whose first word is field 3.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    // Fields from 3 on follow the name; the start time is the 20th of them.
    for (int index = 3; index <= 22 && fields >> field; ++index)
        if (index == 22) return std::strtoull(field.c_str(), nullptr, 10);
    return 0;
}

// Polkit's answer: authorized or not; none when polkit cannot be asked or cannot judge.
std::optional<bool> askPolkit(const platform::ipc::PeerIdentity& peer, bool allowInteraction) {
    sd_bus* raw = nullptr;
    if (sd_bus_open_system(&raw) < 0) return std::nullopt;
    Bus bus(raw);
    sd_bus_message* rawCall = nullptr;
    if (sd_bus_message_new_method_call(bus.get(), &rawCall, "org.freedesktop.PolicyKit1",
                                       "/org/freedesktop/PolicyKit1/Authority", "org.freedesktop.PolicyKit1.Authority",
                                       "CheckAuthorization") < 0)
        return std::nullopt;
    Message call(rawCall);
    const std::uint32_t pid = static_cast<std::uint32_t>(peer.pid);
    const std::uint64_t start = processStartTime(peer.pid);
    const std::int32_t uid = static_cast<std::int32_t>(peer.uid);
    // The subject is a kind with a dictionary of three entries, followed by the action. The values
    // are variadic, so each must have exactly the width its type letter names: u and i take 32
    // bits, t takes 64.
    int result = sd_bus_message_append(call.get(), "(sa{sv})s", "unix-process", 3, "pid", "u", pid, "start-time", "t",
                                       start, "uid", "i", uid, SystemAdministratorAuthority::actionID);
    // An empty dictionary of details: a count of 0 with no entries after it.
    if (result >= 0) result = sd_bus_message_append(call.get(), "a{ss}", 0);
    if (result >= 0)
        result = sd_bus_message_append(call.get(), "us", allowInteraction ? kAllowUserInteraction : 0u, "");
    if (result < 0) return std::nullopt;

    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* rawReply = nullptr;
    // Waits up to 120 seconds when a dialog may appear, otherwise 10; running out of time counts
    // as no answer, like any other failed call.
    result = sd_bus_call(bus.get(), call.get(), allowInteraction ? kInteractiveTimeoutMicroseconds : kTimeoutMicroseconds,
                         &error, &rawReply);
    Message reply(rawReply);
    if (result < 0) {
        // Not running, or the action is not installed: polkit cannot judge, the groups decide.
        brenlow::AppLogger::notice(std::string("Polkit could not judge the request: ") +
                                   (error.message ? error.message : "no answer"));
        sd_bus_error_free(&error);
        return std::nullopt;
    }
    // An int, not a bool, because sd-bus stores a "b" value as an int. Only the first member of
    // the reply is read, so "not authorized, but a challenge could help" is a plain no.
    int authorized = 0;
    if (sd_bus_message_enter_container(reply.get(), 'r', "bba{ss}") < 0 ||
        sd_bus_message_read(reply.get(), "b", &authorized) < 0)
        return std::nullopt;
    return authorized != 0;
}

std::optional<gid_t> groupID(const char* name) {
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group* found = nullptr;
    // An unknown group is reported as success with a null result, so both are tested. The entry's
    // strings point into the buffer; only the number leaves this function.
    if (::getgrnam_r(name, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return std::nullopt;
    return found->gr_gid;
}

}  // namespace

bool SystemAdministratorAuthority::isInAdministratorGroup(const CallerAccount& account) {
    for (const char* name : {"sudo", "wheel"}) {
        const std::optional<gid_t> gid = groupID(name);
        if (gid && std::find(account.groups.begin(), account.groups.end(), *gid) != account.groups.end()) return true;
    }
    return false;
}

bool SystemAdministratorAuthority::isAdministrator(const platform::ipc::PeerIdentity& peer,
                                                   const std::optional<CallerAccount>& account,
                                                   bool allowInteraction) {
    if (::geteuid() != 0) return true;
    if (peer.uid == 0) return true;
    // Tests whether there is an answer, not what it says: a refusal returns false here and never
    // reaches the groups.
    if (const std::optional<bool> answer = askPolkit(peer, allowInteraction)) return *answer;
    // Without a known account there are no groups to look in, and the answer is no.
    return account && isInAdministratorGroup(*account);
}

}  // namespace korvel
