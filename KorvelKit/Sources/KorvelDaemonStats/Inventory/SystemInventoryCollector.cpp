/*
 * Assembles the system inventory from one section method per topic, each reading its own sources
 * below the configured root or through the injected kernel and Bluetooth sources. collect() calls
 * them in turn and stamps the result. The static helpers turn raw readings into text and numbers
 * without touching the machine, so they depend on their arguments alone. The only state kept
 * between calls is the sources, including the host facts handed over at construction.
 */
#include "KorvelDaemonStats/Inventory/SystemInventoryCollector.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "KorvelDaemonStats/Inventory/HostSystem.hpp"
#include "Platform/Hardware/Bluetooth/BluezControllerSource.hpp"
#include "Platform/Hardware/DMI/MachineIdentity.hpp"
#include "Platform/Hardware/Proc/ProcFile.hpp"

namespace korvel {

namespace {

constexpr const char* kT2ControllerName = "Apple T2 Controller";

std::optional<std::string> nonEmpty(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return text;
}

// Pads to four upper-case digits: 0x5ac becomes "0x05AC". The longest result is six characters and
// the terminator, which fits the buffer.
std::string hexIdentifier(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

// What firmware writes where the maker left a field unfilled.
bool isPlaceholder(const std::string& text) {
    // Compared with the whole field in lower case, so entries must be lower case here. "None" is
    // discarded, while "None-2" is kept.
    static const char* const placeholders[] = {
        "to be filled by o.e.m.", "to be filled by oem", "system product name", "system version",
        "system manufacturer", "default string", "not applicable", "not specified", "not available", "none",
        "n/a", "type1productconfigid", "invalid", "unknown", "0123456789", "x.x", "0", "1.0"};
    std::string lower;
    // The cast to unsigned char matters: std::tolower is undefined for the negative values a plain
    // char can hold for non-ASCII bytes.
    for (const char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::find(std::begin(placeholders), std::end(placeholders), lower) != std::end(placeholders);
}

// Trims blanks and tabs before the placeholder test, so " Default string " counts as nothing too.
// A field that is absent, empty or all blanks gives none.
std::optional<std::string> named(const std::optional<std::string>& field) {
    if (!field) return std::nullopt;
    const auto first = field->find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    // The second search cannot fail, since a non-blank character was found above. For "  X1 "
    // first is 2, the last is 3 and the length is 2.
    std::string text = field->substr(first, field->find_last_not_of(" \t") - first + 1);
    if (isPlaceholder(text)) return std::nullopt;
    return text;
}

bool startsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    // The length is checked first because std::equal is given no end for text and would read past
    // a shorter one.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

std::optional<std::string> SystemInventoryCollector::modelName(const platform::MachineIdentity& identity) {
    const auto vendor = named(identity.systemVendor);
    auto product = named(identity.productName);
    const auto version = named(identity.productVersion);
    // This comes before the board fallback, so the board name is used only when neither field gave
    // a product. Without a usable version the product name stays.
    if (vendor && startsWithIgnoringCase(*vendor, "lenovo") && version) product = version;
    if (!product) product = named(identity.boardName);
    if (!product) return std::nullopt;
    // Avoids naming the maker twice: vendor "Acme" with product "ACME One" gives "ACME One", and
    // with product "One" gives "Acme One".
    if (!vendor || startsWithIgnoringCase(*product, *vendor)) return product;
    return *vendor + " " + *product;
}

// The host facts are copied into the sources here. The null clock is replaced by the constructor
// this delegates to.
SystemInventoryCollector::SystemInventoryCollector()
    : SystemInventoryCollector(Sources{"/", HostSystem::facts(), platform::readKernelIdentity,
                                       std::make_shared<platform::BluezControllerSource>(), nullptr}) {}

SystemInventoryCollector::SystemInventoryCollector(Sources sources) : sources_(std::move(sources)) {
    if (!sources_.clock) sources_.clock = platform::Clock::system();
}

SystemInventorySnapshot SystemInventoryCollector::collect() {
    SystemInventorySnapshot snapshot;
    snapshot.machine = machineInventory();
    snapshot.cpu = cpuInventory();
    snapshot.memory = SystemMemoryInventory{sources_.hostFacts.physicalMemory};
    snapshot.operatingSystem = operatingSystemInventory();
    snapshot.bluetooth = bluetoothInventory();
    snapshot.usb = SystemUSBInventory{usbInventory()};
    // Stamped last, so the time marks the end of the collection and no section was read after it.
    // It is wall-clock time, unlike the ages the snapshot cache measures.
    snapshot.generatedAt = Date::fromTimePoint(sources_.clock->now());
    return snapshot;
}

SystemMachineInventory SystemInventoryCollector::machineInventory() {
    const auto identity = platform::readMachineIdentity(sources_.root);
    SystemMachineInventory machine;
    machine.modelIdentifier = nonEmpty(sources_.hostFacts.model);
    machine.modelName = modelName(identity);
    machine.serialNumber = identity.productSerial;
    machine.mlbSerialNumber = identity.boardSerial;
    machine.hardwareUUID = identity.productUUID;
    machine.platformUUID = identity.productUUID;
    // The firmware's own version, not a kernel file name.
    machine.bootROMVersion = identity.firmwareVersion;
    // The USB devices are read here separately from usbInventory(), so each section can be
    // collected by itself. A device without a product string never equals the name below.
    const auto devices = platform::UsbDeviceReader(sources_.root).devices();
    machine.hasT2Controller = std::any_of(devices.begin(), devices.end(), [](const platform::UsbDevice& device) {
        return device.product == std::optional<std::string>(kT2ControllerName);
    });
    return machine;
}

SystemCPUInventory SystemInventoryCollector::cpuInventory() {
    const auto& facts = sources_.hostFacts;
    SystemCPUInventory cpu;
    cpu.name = nonEmpty(facts.cpuBrandString);
    cpu.architecture = nonEmpty(facts.architectureText());
    cpu.isAppleSilicon = facts.isAppleSilicon;
    cpu.logicalCores = facts.logicalCPUCount;
    cpu.physicalCores = facts.physicalCPUCount;
    // Speed and cache sizes are read again on each call, unlike the other processor figures, which
    // come from the stored host facts.
    const auto figures = platform::HostFactsReader(sources_.root, facts.machine).speedAndCaches();
    cpu.frequencyHz = figures.frequencyHz;
    cpu.l2CacheBytes = figures.l2CacheBytes;
    cpu.l3CacheBytes = figures.l3CacheBytes;
    // 0 means the family could not be read, so it is left absent instead of being reported as a
    // number.
    if (facts.cpuFamily != 0) cpu.family = facts.cpuFamily;
    // Per-core records come from the Apple registry's processor nodes, which Linux does not have: the list
    // stays empty, and with it both core-kind counts are absent.
    for (const auto& level : facts.performanceLevels)
        cpu.performanceLevels.push_back({level.name, level.physicalCores, level.logicalCores});
    return cpu;
}

// Each missing part has its own fallback. "Example 12" with release "6.1.0" gives "Example 12
// (Kernel 6.1.0)"; without a release it gives "Example 12"; with neither a distribution name nor a
// sysname it gives "Kernel 6.1.0".
std::string SystemInventoryCollector::versionString(const std::map<std::string, std::string>& osRelease,
                                                    const platform::KernelIdentity& kernel) {
    std::string name;
    // The order is the preference, and an empty value counts as missing, so an empty PRETTY_NAME
    // falls through to NAME.
    for (const char* key : {"PRETTY_NAME", "NAME"}) {
        const auto found = osRelease.find(key);
        if (found != osRelease.end() && !found->second.empty()) {
            name = found->second;
            break;
        }
    }
    if (name.empty()) name = kernel.sysname;
    if (kernel.release.empty()) return name;
    if (name.empty()) return "Kernel " + kernel.release;
    return name + " (Kernel " + kernel.release + ")";
}

// For "Example 12 (Kernel 6.1.0-18)" the last piece is "6.1.0-18)" and the result "6.1.0-18", so
// this relies on versionString() putting the release last. Marks inside the piece stay. Without a
// release the same steps give "12".
std::optional<std::string> SystemInventoryCollector::buildString(const std::string& versionString) {
    const auto blank = versionString.rfind(' ');
    std::string piece = blank == std::string::npos ? versionString : versionString.substr(blank + 1);
    // Punctuation marks only: symbols such as "+" (a kernel built from a changed tree) or "~" belong to the text.
    auto punctuation = [](unsigned char c) {
        // The range test comes first so that bytes of multi-byte UTF-8 characters are never taken
        // for punctuation, whatever the locale says.
        return c < 0x80 && std::ispunct(c) && std::string_view("$+<=>^`|~").find(static_cast<char>(c)) == std::string_view::npos;
    };
    while (!piece.empty() && punctuation(piece.back())) piece.pop_back();
    std::size_t first = 0;
    while (first < piece.size() && punctuation(piece[first])) ++first;
    return piece.substr(first);
}

std::array<std::int64_t, 3> SystemInventoryCollector::versionNumbers(const std::string& versionID) {
    std::array<std::int64_t, 3> numbers{0, 0, 0};
    std::string_view rest = versionID;
    // "22.04" is cut into "22" and "04", and the missing third part leaves 0. The loop stops at
    // the first part that is not a number, so "12.x.3" gives 12, 0, 0 and later parts never move
    // up a place. A fourth part is ignored.
    for (auto& number : numbers) {
        if (rest.empty()) break;
        const auto dot = rest.find('.');
        const auto value = platform::parseUnsigned(rest.substr(0, dot));
        // Checked before the cast, as a larger value would not fit the signed result.
        if (!value || *value > static_cast<std::uint64_t>(INT64_MAX)) break;
        number = static_cast<std::int64_t>(*value);
        if (dot == std::string_view::npos) break;
        rest = rest.substr(dot + 1);
    }
    return numbers;
}

SystemOSInventory SystemInventoryCollector::operatingSystemInventory() {
    const auto osRelease = platform::readOsRelease(sources_.root);
    // Read once, so the version text and the host name come from the same reading.
    const auto kernel = sources_.kernelIdentity ? sources_.kernelIdentity() : platform::KernelIdentity{};
    SystemOSInventory os;
    const auto versionID = osRelease.find("VERSION_ID");
    // A system without a VERSION_ID passes empty text and gets 0 for all three numbers.
    const auto numbers = versionNumbers(versionID == osRelease.end() ? std::string{} : versionID->second);
    os.majorVersion = numbers[0];
    os.minorVersion = numbers[1];
    os.patchVersion = numbers[2];
    os.versionString = versionString(osRelease, kernel);
    os.buildString = buildString(os.versionString);
    os.hostName = nonEmpty(kernel.nodename);
    os.computerName = platform::readPrettyHostName(sources_.root);
    return os;
}

SystemBluetoothInventory SystemInventoryCollector::bluetoothInventory(
    const std::optional<platform::BluetoothControllerState>& state) {
    SystemBluetoothInventory bluetooth;
    // Without a controller the inventory keeps its defaults. One that is present but switched off
    // still counts as available.
    if (!state) return bluetooth;
    bluetooth.isAvailable = true;
    bluetooth.isPoweredOn = state->isPoweredOn;
    bluetooth.name = state->name && !state->name->empty() ? state->name : std::nullopt;
    bluetooth.address = state->address && !state->address->empty() ? state->address : std::nullopt;
    for (const auto& device : state->devices) {
        // Both are required: a paired device that is out of reach is left out, and so is a
        // connected one that was never paired.
        if (!device.isPaired || !device.isConnected) continue;
        if (auto text = device.nameOrAddress()) bluetooth.connectedDevices.push_back(std::move(*text));
    }
    // Plain code-point order (UTF-8 byte order is the same), case-sensitive, no locale.
    std::sort(bluetooth.connectedDevices.begin(), bluetooth.connectedDevices.end());
    return bluetooth;
}

SystemBluetoothInventory SystemInventoryCollector::bluetoothInventory() {
    return bluetoothInventory(sources_.bluetooth ? sources_.bluetooth->defaultController() : std::nullopt);
}

SystemUSBDeviceInventory SystemInventoryCollector::usbDeviceInventory(const platform::UsbDevice& device) {
    SystemUSBDeviceInventory item;
    // The name is filled in even when the device reports none, while the other missing fields stay
    // absent.
    item.name = device.product.value_or("Unknown Device");
    item.vendor = device.manufacturer;
    if (device.productID) item.productID = hexIdentifier(*device.productID);
    if (device.vendorID) item.vendorID = hexIdentifier(*device.vendorID);
    item.serialNumber = device.serial;
    item.speed = device.speed;
    item.location = device.kernelName;
    return item;
}

std::vector<SystemUSBDeviceInventory> SystemInventoryCollector::usbInventory() {
    std::vector<SystemUSBDeviceInventory> devices;
    for (const auto& device : platform::UsbDeviceReader(sources_.root).devices()) {
        // A root hub is the host controller's own port array, not a device anybody plugged in.
        if (device.isRootHub) continue;
        devices.push_back(usbDeviceInventory(device));
    }
    return devices;
}

}  // namespace korvel
