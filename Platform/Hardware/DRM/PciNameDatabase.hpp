#pragma once

#include <cstdint>
#include <filesystem>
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

// Searches the text of a pci.ids list. Comment lines start with '#'; vendors start in column 0, their devices
// after one tab, subsystems after two.
PciNameDatabase::Names findPciNames(std::string_view list, std::uint32_t vendorID, std::uint32_t deviceID);

// A graphics processor's name built from what is known: the short vendor name ("AMD", "Intel"...) and the
// marketing name of the device (the bracketed part of the list's entry when it has one); without a list entry
// the vendor and the identifiers in hexadecimal.
std::string graphicsDeviceName(std::uint32_t vendorID, std::uint32_t deviceID, const PciNameDatabase::Names& names);

}  // namespace platform
