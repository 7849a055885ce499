/*
 * Turns the outcome of one endpoint ping into a verdict with a readable reason. Both check
 * functions work alike: a missing client is unavailable at once, a reply goes through fromVersion,
 * and whatever the ping throws goes through fromError. No state is kept between checks, so each
 * result describes just that one ping.
 */
#include "KorvelKit/Daemon/EndpointCompatibility.hpp"

#include "KorvelKit/Daemon/DaemonClient.hpp"
#include "KorvelKit/Daemon/StatsClient.hpp"
#include "KorvelKit/Daemon/StatsClientFailure.hpp"
#include "KorvelXPC/Routes/Routes.hpp"
#include "Platform/IPC/IPCError.hpp"

namespace korvel {

using platform::ipc::IPCError;
using platform::ipc::IPCErrorCode;

std::string EndpointCompatibility::description() const {
    if (const auto* unavailable = std::get_if<Unavailable>(&value)) return "unavailable(" + unavailable->reason + ")";
    if (const auto* insecure = std::get_if<Insecure>(&value)) return "insecure(" + insecure->reason + ")";
    return "compatible";
}

EndpointCompatibility EndpointCompatibility::fromVersion(const std::string& name,
                                                         std::optional<std::int64_t> version) {
    if (!version) return insecure(name + " returned an unparseable API version");
    // Only an exact match passes, so a newer daemon is refused just like an older one: with 3
    // expected, a reply of 4 gives "API version 4 != expected 3".
    if (*version == Routes::apiVersion) return compatible();
    return insecure(name + " API version " + std::to_string(*version) + " != expected " +
                    std::to_string(Routes::apiVersion));
}

EndpointCompatibility EndpointCompatibility::fromError(const std::string& name, const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const IPCError& ipc) {
        // A route error or a failed requirement means that something did answer, so waiting would
        // not help. The remaining codes, a cancelled call among them, count as unavailable.
        switch (ipc.code()) {
        case IPCErrorCode::routeNotRegistered:
        case IPCErrorCode::routeMismatch: return insecure(name + " route mismatch: " + ipc.what());
        case IPCErrorCode::insecure: return insecure(name + " XPC rejected security requirements");
        default: return unavailable(name + " XPC " + ipc.what());
        }
    } catch (const std::exception& other) {
        return unavailable(name + " " + unqualifiedErrorTypeName(other) + ": " + other.what());
    } catch (...) {
        return unavailable(name + " unknown error");
    }
}

EndpointCompatibility EndpointCompatibility::checkPrivileged(const std::string& name, const DaemonClient* client,
                                                             std::stop_token stop) {
    if (!client) return unavailable(name + " client is not installed");
    try {
        return fromVersion(name, client->apiVersion(std::move(stop)));
    } catch (...) {
        // The exception pointer keeps the error's dynamic type, which fromError needs to tell an
        // IPCError from the rest.
        return fromError(name, std::current_exception());
    }
}

EndpointCompatibility EndpointCompatibility::checkStats(const std::string& name, const StatsClient* client,
                                                        std::stop_token stop) {
    if (!client) return unavailable(name + " client is not installed");
    try {
        return fromVersion(name, client->apiVersion(std::move(stop)));
    } catch (...) {
        return fromError(name, std::current_exception());
    }
}

}  // namespace korvel
