#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// The running operating system: version numbers and texts, host and computer name.
struct SystemOSInventory {
    std::int64_t majorVersion = 0;
    std::int64_t minorVersion = 0;
    std::int64_t patchVersion = 0;
    std::string versionString;
    std::optional<std::string> buildString;
    std::optional<std::string> hostName;
    std::optional<std::string> computerName;

    friend bool operator==(const SystemOSInventory&, const SystemOSInventory&) = default;
};

void to_json(JSON& json, const SystemOSInventory& value);
void from_json(const JSON& json, SystemOSInventory& value);

}  // namespace korvel
