#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Hardware/SMC/SMCTransport.hpp"

namespace platform {

struct SMCKeyInfo {
    std::string type;  // four characters, padded with blanks ("flt ", "sp78")
    std::uint32_t size = 0;

    friend bool operator==(const SMCKeyInfo&, const SMCKeyInfo&) = default;
};

// A transport that answers the three commands from a table of keys: the Linux backends know their keys by
// name, so this is where the parameter block is taken apart and filled in. "#KEY" (the key count) is answered
// here for every store.
class SMCKeyStore : public SMCTransport {
public:
    // The controller's "no such key" result byte.
    static constexpr std::uint8_t kKeyNotFound = 0x84;
    // The controller's "bad command" result byte.
    static constexpr std::uint8_t kBadCommand = 0x82;

    SMCReturn callStructMethod(std::uint32_t selector, const SMCBlockBytes& input, SMCBlockBytes& output) override;

    // Key codes as the block carries them: the first character in the most significant byte.
    static std::string keyText(std::uint32_t code);
    static std::uint32_t keyCode(const std::string& text);

protected:
    virtual bool isOpen() const = 0;
    virtual std::uint32_t keyCount() = 0;
    virtual std::optional<std::string> keyAt(std::uint32_t index) = 0;
    virtual std::optional<SMCKeyInfo> keyInfo(const std::string& key) = 0;
    // The key's value bytes as the controller holds them; absent when the key is unknown or unreadable now.
    virtual std::optional<std::vector<std::uint8_t>> readKey(const std::string& key) = 0;
};

}  // namespace platform
