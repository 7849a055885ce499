/*
 * Collects what sysfs tells about one graphics card. Attributes in the card's device folder fill
 * the revision, removable and video BIOS fields, the DRM folder is scanned for outputs, and a
 * well-formed PCI address adds the bus and audio facts; whatever cannot be read keeps its default.
 */
#include "Platform/Hardware/Displays/GraphicsCardDetails.hpp"

#include <system_error>

#include "Platform/Hardware/Host/SysfsAttribute.hpp"

namespace platform {

namespace fs = std::filesystem;

GraphicsCardDetails readGraphicsCardDetails(const fs::path& root, const std::string& cardName,
                                            const std::optional<std::string>& pciSlot) {
    GraphicsCardDetails details;
    const std::string device = "sys/class/drm/" + cardName + "/device/";
    if (const auto text = readSysfsText(root, device + "revision")) {
        if (const auto value = parseHexadecimal(*text); value && *value <= 0xFF)
            details.revision = static_cast<std::uint8_t>(*value);
    }
    details.isRemovable = readSysfsText(root, device + "removable") == std::optional<std::string>("removable");
    details.vbiosVersion = readSysfsText(root, device + "vbios_version");

    std::error_code error;
    // The hyphen keeps card1 from claiming the outputs of card10.
    const std::string prefix = cardName + "-";
    for (fs::directory_iterator it(root / "sys/class/drm", error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename().string().rfind(prefix, 0) == 0) {
            details.hasOutputs = true;
            break;
        }
    }

    // "0000:00:02.0": domain, bus, device and function.
    if (pciSlot && pciSlot->size() >= 12 && (*pciSlot)[4] == ':' && (*pciSlot)[7] == ':' && (*pciSlot)[10] == '.') {
        details.isPCI = true;
        details.isOnRootBus = pciSlot->substr(5, 2) == "00";
        // 0000:03:00.0 becomes 0000:03:00.1; a card that is itself function 1 is not taken for its
        // own audio device.
        const std::string audioSlot = pciSlot->substr(0, 11) + "1";
        if (audioSlot != *pciSlot) {
            if (const auto text = readSysfsText(root, "sys/bus/pci/devices/" + audioSlot + "/class")) {
                // The attribute holds three bytes, so 0x040300 loses its interface byte and leaves
                // 0x0403.
                if (const auto value = parseHexadecimal(*text)) details.hasAudioFunction = (*value >> 8) == 0x0403;
            }
        }
    }
    return details;
}

}  // namespace platform
