/*
 * Turns a pci.ids list into nested JSON in one pass, with `vendor` and `device` remembering where
 * the next entry belongs.
 */
#include "Korvel/Resources/System/PCINameTable.hpp"

#include <array>
#include <cstdio>
#include <string>

#include "Platform/Hardware/DRM/PciNameDatabase.hpp"

namespace korvel {

namespace {

std::string hex4(std::uint32_t value) {
    std::array<char, 8> buffer{};
    // Pads to four digits and keeps the low 16 bits: 0x8 becomes "0008".
    std::snprintf(buffer.data(), buffer.size(), "%04x", value & 0xffffu);
    return buffer.data();
}

}  // namespace

nlohmann::json pciNameTable(std::string_view list) {
    nlohmann::json table = nlohmann::json::object();
    // Both point into `table`; its objects are std::map based, so later insertions leave them
    // valid.
    nlohmann::json* vendor = nullptr;
    nlohmann::json* device = nullptr;
    platform::parsePciList(list, [&](const platform::PciListEntry& entry) {
        using Kind = platform::PciListEntry::Kind;
        const auto name = nlohmann::json{{"name", std::string(entry.name)}};
        switch (entry.kind) {
            case Kind::vendor: {
                auto [slot, added] = table.emplace(hex4(entry.vendorID), name);
                if (added) (*slot)["devices"] = nlohmann::json::object();
                // A repeated vendor leads back to its first entry, which gains the later devices.
                // Clearing `device` keeps a subsystem from landing under the previous vendor's
                // device.
                vendor = &*slot;
                device = nullptr;
                break;
            }
            case Kind::device:
                device = vendor ? &*(*vendor)["devices"].emplace(hex4(entry.deviceID), name).first : nullptr;
                break;
            case Kind::subsystem:
                if (device) device->emplace(hex4(entry.subvendorID) + " " + hex4(entry.subdeviceID), name);
                break;
        }
        return true;
    });
    return table;
}

}  // namespace korvel
