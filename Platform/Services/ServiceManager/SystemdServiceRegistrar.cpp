#include "Platform/Services/ServiceManager/SystemdServiceRegistrar.hpp"

#include <systemd/sd-bus.h>

#include <array>
#include <cstring>
#include <memory>
#include <utility>

#include "Platform/Services/ServiceManager/ServiceManagerError.hpp"

namespace platform {

namespace {

constexpr const char* kDestination = "org.freedesktop.systemd1";
constexpr const char* kPath = "/org/freedesktop/systemd1";
constexpr const char* kManager = "org.freedesktop.systemd1.Manager";

struct BusRelease {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using Bus = std::unique_ptr<sd_bus, BusRelease>;

struct MessageRelease {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Message = std::unique_ptr<sd_bus_message, MessageRelease>;

// An sd_bus_error freed on every path.
struct BusError {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    ~BusError() { sd_bus_error_free(&error); }
    bool has(const char* name) const { return sd_bus_error_has_name(&error, name); }
    std::string text(int result) const {
        if (error.name) return std::string(error.name) + ": " + (error.message ? error.message : "");
        return std::strerror(-result);
    }
};

Bus openSystemBus(const std::string& unit) {
    sd_bus* raw = nullptr;
    const int result = sd_bus_open_system(&raw);
    if (result < 0)
        throw ServiceManagerError(ServiceManagerErrorCode::managerUnavailable,
                                  "The system bus cannot be reached for " + unit + ": " + std::strerror(-result));
    Bus bus(raw);
    // Lets polkit ask the user instead of refusing a caller that is not allowed by itself.
    sd_bus_set_allow_interactive_authorization(bus.get(), 1);
    return bus;
}

ServiceManagerErrorCode codeFor(const BusError& error, ServiceManagerErrorCode fallback) {
    if (error.has("org.freedesktop.DBus.Error.AccessDenied") ||
        error.has("org.freedesktop.DBus.Error.InteractiveAuthorizationRequired") ||
        error.has("org.freedesktop.DBus.Error.AuthFailed"))
        return ServiceManagerErrorCode::authorizationDenied;
    if (error.has("org.freedesktop.systemd1.NoSuchUnit") || error.has("org.freedesktop.DBus.Error.FileNotFound"))
        return ServiceManagerErrorCode::notFound;
    if (error.has("org.freedesktop.DBus.Error.ServiceUnknown") || error.has("org.freedesktop.DBus.Error.NoReply"))
        return ServiceManagerErrorCode::managerUnavailable;
    return fallback;
}

[[noreturn]] void fail(const char* step, const std::string& unit, const BusError& error, int result,
                       ServiceManagerErrorCode fallback) {
    throw ServiceManagerError(codeFor(error, fallback),
                              std::string(step) + " of " + unit + " failed: " + error.text(result));
}

void reload(sd_bus* bus, const std::string& unit) {
    BusError error;
    const int result = sd_bus_call_method(bus, kDestination, kPath, kManager, "Reload", &error.error, nullptr, "");
    if (result < 0) fail("Reloading systemd", unit, error, result, ServiceManagerErrorCode::operationFailed);
}

}  // namespace

SystemdServiceRegistrar::SystemdServiceRegistrar(std::string unitName) : unitName_(std::move(unitName)) {}

ServiceStatus serviceStatusForUnitFileState(std::string_view state) {
    static constexpr std::array<std::string_view, 7> kEnabled{"enabled", "enabled-runtime", "linked",
                                                              "linked-runtime", "alias", "static", "indirect"};
    for (std::string_view enabled : kEnabled)
        if (state == enabled) return ServiceStatus::enabled;
    if (state == "generated" || state == "transient") return ServiceStatus::enabled;
    if (state == "disabled") return ServiceStatus::requiresApproval;
    if (state == "masked" || state == "masked-runtime") return ServiceStatus::notRegistered;
    if (state.empty() || state == "bad") return ServiceStatus::notFound;
    return ServiceStatus::notRegistered;
}

ServiceStatus SystemdServiceRegistrar::status() {
    sd_bus* raw = nullptr;
    if (sd_bus_open_system(&raw) < 0) return ServiceStatus::notFound;
    Bus bus(raw);
    BusError error;
    sd_bus_message* rawReply = nullptr;
    const int result = sd_bus_call_method(bus.get(), kDestination, kPath, kManager, "GetUnitFileState",
                                          &error.error, &rawReply, "s", unitName_.c_str());
    Message reply(rawReply);
    if (result < 0) return ServiceStatus::notFound;
    const char* state = nullptr;
    if (sd_bus_message_read(reply.get(), "s", &state) < 0 || !state) return ServiceStatus::notFound;
    return serviceStatusForUnitFileState(state);
}

void SystemdServiceRegistrar::registerService() {
    Bus bus = openSystemBus(unitName_);
    {
        BusError error;
        // runtime = false (survives a reboot), force = true (replaces a stale link of an older install).
        const int result = sd_bus_call_method(bus.get(), kDestination, kPath, kManager, "EnableUnitFiles",
                                              &error.error, nullptr, "asbb", 1, unitName_.c_str(), 0, 1);
        if (result < 0) fail("Enabling", unitName_, error, result, ServiceManagerErrorCode::operationFailed);
    }
    reload(bus.get(), unitName_);
    BusError error;
    const int result = sd_bus_call_method(bus.get(), kDestination, kPath, kManager, "StartUnit", &error.error,
                                          nullptr, "ss", unitName_.c_str(), "replace");
    if (result < 0) fail("Starting", unitName_, error, result, ServiceManagerErrorCode::launchFailed);
}

void SystemdServiceRegistrar::unregisterService() {
    Bus bus = openSystemBus(unitName_);
    {
        BusError error;
        const int result = sd_bus_call_method(bus.get(), kDestination, kPath, kManager, "StopUnit", &error.error,
                                              nullptr, "ss", unitName_.c_str(), "replace");
        // A unit that is not loaded is stopped already.
        if (result < 0 && !error.has("org.freedesktop.systemd1.NoSuchUnit"))
            fail("Stopping", unitName_, error, result, ServiceManagerErrorCode::stopFailed);
    }
    {
        BusError error;
        const int result = sd_bus_call_method(bus.get(), kDestination, kPath, kManager, "DisableUnitFiles",
                                              &error.error, nullptr, "asb", 1, unitName_.c_str(), 0);
        if (result < 0) fail("Disabling", unitName_, error, result, ServiceManagerErrorCode::operationFailed);
    }
    reload(bus.get(), unitName_);
}

}  // namespace platform
