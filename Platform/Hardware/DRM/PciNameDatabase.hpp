#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// Vendor and device names from the PCI identifier list (pci.ids) when the system has one. Names found are
// kept, so the list is searched once per device model and not on every reading.
class PciNameDatabase {
public:
    // Looks in <root>/usr/share/misc/pci.ids, then <root>/usr/share/hwdata/pci.ids.
    explicit PciNameDatabase(std::filesystem::path root = "/");

    struct Names {
        std::optional<std::string> vendor;
        std::optional<std::string> device;

        bool operator==(const Names&) const = default;
    };

    Names lookUp(std::uint32_t vendorID, std::uint32_t deviceID);

private:
    std::filesystem::path root_;
    std::map<std::pair<std::uint32_t, std::uint32_t>, Names> cache_;
};

// One entry of a pci.ids list: a vendor, one of its devices, or a subsystem of that device.
struct PciListEntry {
    enum class Kind { vendor, device, subsystem };
    Kind kind = Kind::vendor;
    std::uint32_t vendorID = 0;
    std::uint32_t deviceID = 0;     // devices and subsystems
    std::uint32_t subvendorID = 0;  // subsystems
    std::uint32_t subdeviceID = 0;  // subsystems
    std::string_view name;          // a view into the list

    bool operator==(const PciListEntry&) const = default;
};

// Walks a pci.ids list in its order. Comment lines start with '#'; vendors start in column 0 ("1002  name"),
// their devices after one tab, subsystems after two ("1028 0001  name"). The device classes at the end of the
// list ("C 03  name") and their members are no vendors and are skipped, as is any line that does not parse (with
// what hangs under it). `visit` returns false to stop the walk.
void parsePciList(std::string_view list, const std::function<bool(const PciListEntry&)>& visit);

// Searches the text of a pci.ids list for a vendor and one of its devices.
PciNameDatabase::Names findPciNames(std::string_view list, std::uint32_t vendorID, std::uint32_t deviceID);

// A graphics processor's name built from what is known: the short vendor name ("AMD", "Intel"...) and the
// marketing name of the device (the bracketed part of the list's entry when it has one); without a list entry
// the vendor and the identifiers in hexadecimal.
std::string graphicsDeviceName(std::uint32_t vendorID, std::uint32_t deviceID, const PciNameDatabase::Names& names);

}  // namespace platform
