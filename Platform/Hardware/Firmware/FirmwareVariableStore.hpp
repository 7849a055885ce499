#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

/// The typed value of one firmware variable: a text, a flag or bytes.
using FirmwareValue = std::variant<std::string, bool, std::vector<std::uint8_t>>;

/// Named firmware settings. read() never throws: a variable that cannot be read is absent. set() and remove()
/// answer whether the change was made, and throw FirmwareError(unavailable) when this system cannot make such a
/// change at all (so a caller never mistakes "cannot" for "did not need to").
class FirmwareVariableStore {
public:
    virtual ~FirmwareVariableStore() = default;
    virtual std::optional<FirmwareValue> read(const std::string& name) const = 0;
    virtual bool set(const std::string& name, const FirmwareValue& value) = 0;
    virtual bool remove(const std::string& name) = 0;
};

}  // namespace platform
