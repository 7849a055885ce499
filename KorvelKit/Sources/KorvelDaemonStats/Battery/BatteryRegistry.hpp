#pragma once

#include <optional>
#include <string>

#include "KorvelDaemonStats/GPU/RegistryValue.hpp"

namespace korvel {

// Where the battery collector finds the machine's built-in battery and reads its properties. A handle names
// one battery entry; it stays valid until a read through it fails. Used from the engine's queue only.
class BatteryRegistry {
public:
    using Handle = std::string;

    virtual ~BatteryRegistry() = default;
    // The built-in battery, if the machine has one.
    virtual std::optional<Handle> findBuiltInBattery() = 0;
    // The entry's properties; absent when they cannot be read (the battery is gone).
    virtual std::optional<RegistryDictionary> properties(const Handle& battery) = 0;
};

}  // namespace korvel
