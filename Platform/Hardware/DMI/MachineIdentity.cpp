/*
 * Collects the machine's identity from small files below a given root. readMachineIdentity asks
 * the DMI folder first and turns to the device tree for the model and the serial number when DMI
 * gave none. DMI values are read as text, device-tree properties as raw bytes, since one property
 * can hold several NUL-separated strings for deviceTreeStrings to take apart.
 */
#include "Platform/Hardware/DMI/MachineIdentity.hpp"

#include "Platform/Hardware/Host/SysfsAttribute.hpp"

namespace platform {

namespace {

constexpr const char* kDmiFolder = "sys/class/dmi/id/";

std::optional<std::string> dmi(const std::filesystem::path& root, const char* name) {
    return readSysfsText(root, std::string(kDmiFolder) + name);
}

// The device tree appears in two places; the firmware folder is the kernel's own, /proc/device-tree a link.
std::optional<std::string> deviceTreeProperty(const std::filesystem::path& root, const std::string& name) {
    // The first base that yields the property wins; the second is tried only after a failed read.
    for (const char* base : {"sys/firmware/devicetree/base/", "proc/device-tree/"}) {
        if (auto bytes = readSysfsBytes(root, base + name)) return bytes;
    }
    return std::nullopt;
}

std::optional<std::string> deviceTreeText(const std::filesystem::path& root, const std::string& name) {
    const auto bytes = deviceTreeProperty(root, name);
    if (!bytes) return std::nullopt;
    const auto strings = deviceTreeStrings(*bytes);
    if (strings.empty()) return std::nullopt;
    return strings.front();
}

}  // namespace

std::vector<std::string> deviceTreeStrings(const std::string& bytes) {
    std::vector<std::string> strings;
    std::size_t start = 0;
    // "ab\0cd\0" has size 6: the rounds start at 0, 3 and 6. The last finds an empty piece, which
    // is dropped, and moves start to 7, which ends the loop. A last string without a NUL is still
    // taken, up to the end of the bytes.
    while (start <= bytes.size()) {
        auto end = bytes.find('\0', start);
        if (end == std::string::npos) end = bytes.size();
        std::string piece = trimmedText(std::string_view(bytes).substr(start, end - start));
        if (!piece.empty()) strings.push_back(std::move(piece));
        start = end + 1;
    }
    return strings;
}

MachineIdentity readMachineIdentity(const std::filesystem::path& root) {
    MachineIdentity identity;
    identity.systemVendor = dmi(root, "sys_vendor");
    identity.productName = dmi(root, "product_name");
    identity.productVersion = dmi(root, "product_version");
    identity.productSerial = dmi(root, "product_serial");
    identity.boardName = dmi(root, "board_name");
    identity.boardSerial = dmi(root, "board_serial");
    identity.productUUID = dmi(root, "product_uuid");
    identity.firmwareVendor = dmi(root, "bios_vendor");
    identity.firmwareVersion = dmi(root, "bios_version");
    identity.firmwareDate = dmi(root, "bios_date");

    if (!identity.productName) identity.productName = deviceTreeText(root, "model");
    if (!identity.productSerial) identity.productSerial = deviceTreeText(root, "serial-number");
    // Read whether or not DMI answered; without the property the list stays empty.
    if (const auto compatible = deviceTreeProperty(root, "compatible"))
        identity.deviceTreeCompatible = deviceTreeStrings(*compatible);
    return identity;
}

}  // namespace platform
