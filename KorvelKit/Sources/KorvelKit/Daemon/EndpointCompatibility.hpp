#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>

namespace korvel {

class DaemonClient;
class StatsClient;

/// The result of pinging one of the daemon's endpoints: not reachable now (worth waiting for), answering but not
/// to be trusted or used (only a reinstall helps), or answering with this build's interface version.
struct EndpointCompatibility {
    struct Unavailable {
        std::string reason;
        bool operator==(const Unavailable&) const = default;
    };
    struct Insecure {
        std::string reason;
        bool operator==(const Insecure&) const = default;
    };
    struct Compatible {
        bool operator==(const Compatible&) const = default;
    };

    std::variant<Unavailable, Insecure, Compatible> value;

    static EndpointCompatibility unavailable(std::string reason) { return {Unavailable{std::move(reason)}}; }
    static EndpointCompatibility insecure(std::string reason) { return {Insecure{std::move(reason)}}; }
    static EndpointCompatibility compatible() { return {Compatible{}}; }

    bool isUnavailable() const { return std::holds_alternative<Unavailable>(value); }
    bool isInsecure() const { return std::holds_alternative<Insecure>(value); }
    bool isCompatible() const { return std::holds_alternative<Compatible>(value); }
    /// "unavailable(<reason>)", "insecure(<reason>)" or "compatible".
    std::string description() const;

    bool operator==(const EndpointCompatibility&) const = default;

    /// The verdict on a ping that answered (the version it carried, none when unparseable) or failed (`error`).
    static EndpointCompatibility fromVersion(const std::string& name, std::optional<std::int64_t> version);
    static EndpointCompatibility fromError(const std::string& name, const std::exception_ptr& error);

    /// Pings the privileged service through `client` (none: unavailable). Never throws.
    static EndpointCompatibility checkPrivileged(const std::string& name, const DaemonClient* client,
                                                 std::stop_token stop = {});
    /// Pings the statistics service through `client` (none: unavailable). Never throws.
    static EndpointCompatibility checkStats(const std::string& name, const StatsClient* client,
                                            std::stop_token stop = {});
};

}  // namespace korvel
