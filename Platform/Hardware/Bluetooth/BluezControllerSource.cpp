/*
 * Asks BlueZ over the system D-Bus for all its objects in one call and turns the reply into a
 * BluetoothControllerState. The reply is first copied into nested maps, from which the first
 * adapter and then the devices that name it are picked. Each query opens its own connection and
 * closes it on return, so nothing is kept between calls but the timeout. Any bus or parsing
 * failure gives an absent result, the same as having no adapter.
 */
#include "Platform/Hardware/Bluetooth/BluezControllerSource.hpp"

#include <systemd/sd-bus.h>

#include <map>
#include <memory>
#include <string>
#include <variant>

namespace platform {

namespace {

// Flushes and closes the connection as well as dropping the reference, since each query opens its
// own.
struct BusDeleter {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct MessageDeleter {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using BusPointer = std::unique_ptr<sd_bus, BusDeleter>;
using MessagePointer = std::unique_ptr<sd_bus_message, MessageDeleter>;

// Frees whatever sd_bus_call stores in the error on every return path. Copying is disabled because
// two holders would free the same strings.
class ErrorHolder {
public:
    ErrorHolder() = default;
    ErrorHolder(const ErrorHolder&) = delete;
    ErrorHolder& operator=(const ErrorHolder&) = delete;
    ~ErrorHolder() { sd_bus_error_free(&error_); }
    sd_bus_error* get() { return &error_; }

private:
    sd_bus_error error_ = SD_BUS_ERROR_NULL;
};

// The text and Boolean properties of one interface; others are skipped.
using Property = std::variant<std::string, bool>;
using Properties = std::map<std::string, Property>;
// Object path -> interface -> properties.
using ManagedObjects = std::map<std::string, std::map<std::string, Properties>>;

// Reads one a{sv} dictionary and leaves the cursor just after it. On false the cursor may be stuck
// inside a container, so the caller has to drop the whole reply.
bool readProperties(sd_bus_message* reply, Properties& properties) {
    if (sd_bus_message_enter_container(reply, 'a', "{sv}") < 0) return false;
    int entered;
    while ((entered = sd_bus_message_enter_container(reply, 'e', "sv")) > 0) {
        const char* name = nullptr;
        if (sd_bus_message_read(reply, "s", &name) < 0) return false;
        char type = 0;
        const char* contents = nullptr;
        // For a variant, contents is the signature of the value inside; it must be known before
        // reading, because the read call has to name the exact type.
        if (sd_bus_message_peek_type(reply, &type, &contents) < 0 || type != 'v' || !contents) return false;
        const std::string signature = contents;
        // Object paths are kept as text too, which is what lets a device's "Adapter" property be
        // compared with an adapter's path later.
        if (signature == "s" || signature == "o") {
            const char* text = nullptr;
            if (sd_bus_message_read(reply, "v", signature.c_str(), &text) < 0) return false;
            // The text belongs to the message, so it is copied to outlive it.
            properties[name] = std::string(text ? text : "");
        } else if (signature == "b") {
            // sd-bus writes a D-Bus Boolean into an int; passing a bool here would overwrite
            // neighbouring memory.
            int flag = 0;
            if (sd_bus_message_read(reply, "v", "b", &flag) < 0) return false;
            properties[name] = flag != 0;
        } else if (sd_bus_message_skip(reply, "v") < 0) {
            return false;
        }
        if (sd_bus_message_exit_container(reply) < 0) return false;
    }
    // Entering returns 0 at the end of the array and a negative value on error, so only 0 counts
    // as a complete read.
    return entered >= 0 && sd_bus_message_exit_container(reply) >= 0;
}

// Walks objects, then interfaces, then properties. Every container entered must be left again
// before the next one on the same level can be entered, and one failure discards everything read
// so far.
std::optional<ManagedObjects> readManagedObjects(sd_bus_message* reply) {
    ManagedObjects objects;
    if (sd_bus_message_enter_container(reply, 'a', "{oa{sa{sv}}}") < 0) return std::nullopt;
    int object;
    while ((object = sd_bus_message_enter_container(reply, 'e', "oa{sa{sv}}")) > 0) {
        const char* path = nullptr;
        if (sd_bus_message_read(reply, "o", &path) < 0) return std::nullopt;
        auto& interfaces = objects[path];
        if (sd_bus_message_enter_container(reply, 'a', "{sa{sv}}") < 0) return std::nullopt;
        int interface;
        while ((interface = sd_bus_message_enter_container(reply, 'e', "sa{sv}")) > 0) {
            const char* name = nullptr;
            if (sd_bus_message_read(reply, "s", &name) < 0) return std::nullopt;
            // Indexing creates the interface's entry even if it has no properties, so later
            // lookups by interface name still find it.
            if (!readProperties(reply, interfaces[name])) return std::nullopt;
            if (sd_bus_message_exit_container(reply) < 0) return std::nullopt;
        }
        // Two exits follow the inner loop: this one leaves the interface array, the next the
        // object's own entry.
        if (interface < 0 || sd_bus_message_exit_container(reply) < 0) return std::nullopt;
        if (sd_bus_message_exit_container(reply) < 0) return std::nullopt;
    }
    if (object < 0 || sd_bus_message_exit_container(reply) < 0) return std::nullopt;
    return objects;
}

// A missing property, one of another type and an empty string all come back absent, which is what
// makes the fallback from "Alias" to "Name" work.
std::optional<std::string> text(const Properties& properties, const char* name) {
    const auto found = properties.find(name);
    if (found == properties.end()) return std::nullopt;
    const auto* value = std::get_if<std::string>(&found->second);
    if (!value || value->empty()) return std::nullopt;
    return *value;
}

// A missing property or one that isn't Boolean reads as false.
bool flag(const Properties& properties, const char* name) {
    const auto found = properties.find(name);
    if (found == properties.end()) return false;
    const auto* value = std::get_if<bool>(&found->second);
    return value && *value;
}

}  // namespace

BluezControllerSource::BluezControllerSource(std::chrono::milliseconds timeout) : timeout_(timeout) {}

std::optional<BluetoothControllerState> BluezControllerSource::defaultController() {
    sd_bus* rawBus = nullptr;
    if (sd_bus_open_system(&rawBus) < 0) return std::nullopt;
    // Owned from here on, so every early return closes the connection. Declared first, it is
    // destroyed last, after the messages and the error.
    BusPointer bus(rawBus);

    sd_bus_message* rawCall = nullptr;
    if (sd_bus_message_new_method_call(bus.get(), &rawCall, "org.bluez", "/", "org.freedesktop.DBus.ObjectManager",
                                       "GetManagedObjects") < 0)
        return std::nullopt;
    MessagePointer call(rawCall);
    ErrorHolder error;
    sd_bus_message* rawReply = nullptr;
    // sd-bus counts in microseconds: a timeout of 5 ms becomes 5000.
    const auto timeout = static_cast<std::uint64_t>(std::chrono::microseconds(timeout_).count());
    if (sd_bus_call(bus.get(), call.get(), timeout, error.get(), &rawReply) < 0) return std::nullopt;
    MessagePointer reply(rawReply);

    const auto objects = readManagedObjects(reply.get());
    if (!objects) return std::nullopt;

    // The object paths sort hci0 before hci1: the first adapter is the default one.
    const std::string* adapterPath = nullptr;
    // Both pointers refer into objects, which must stay alive and unchanged until the state is
    // built.
    const Properties* adapter = nullptr;
    for (const auto& [path, interfaces] : *objects) {
        const auto found = interfaces.find("org.bluez.Adapter1");
        if (found == interfaces.end()) continue;
        adapterPath = &path;
        adapter = &found->second;
        break;
    }
    if (!adapter) return std::nullopt;

    BluetoothControllerState state;
    state.isPoweredOn = flag(*adapter, "Powered");
    state.name = text(*adapter, "Alias");
    if (!state.name) state.name = text(*adapter, "Name");
    state.address = text(*adapter, "Address");
    for (const auto& [path, interfaces] : *objects) {
        const auto found = interfaces.find("org.bluez.Device1");
        if (found == interfaces.end()) continue;
        const Properties& device = found->second;
        // Devices of other adapters are skipped, and so is a device without an "Adapter" property,
        // since an absent value never equals a path.
        if (text(device, "Adapter") != std::optional<std::string>(*adapterPath)) continue;
        BluetoothDeviceState entry;
        entry.name = text(device, "Alias");
        if (!entry.name) entry.name = text(device, "Name");
        entry.address = text(device, "Address");
        entry.isPaired = flag(device, "Paired");
        entry.isConnected = flag(device, "Connected");
        state.devices.push_back(std::move(entry));
    }
    return state;
}

}  // namespace platform
