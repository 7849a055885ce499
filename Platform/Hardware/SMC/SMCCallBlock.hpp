#pragma once

#include <array>
#include <cstdint>

namespace platform {

// The controller's 80-byte parameter block, as it crosses the user-client boundary: multi-byte integers in
// little-endian order at fixed offsets, gaps included. The same layout serves as input and output.
using SMCBlockBytes = std::array<std::uint8_t, 80>;

// Command bytes the daemon sends.
enum class SMCCommand : std::uint8_t { readBytes = 5, keyByIndex = 8, keyInfo = 9 };

// The controller's typed view of the block. encode() and decode() are the only places that know the offsets.
struct SMCCallBlock {
    struct Version {
        std::uint8_t major = 0;
        std::uint8_t minor = 0;
        std::uint8_t build = 0;
        std::uint8_t reserved = 0;
        std::uint16_t release = 0;
        friend bool operator==(const Version&, const Version&) = default;
    };
    struct LimitData {
        std::uint16_t version = 0;
        std::uint16_t length = 0;
        std::uint32_t cpuLimit = 0;
        std::uint32_t gpuLimit = 0;
        std::uint32_t memoryLimit = 0;
        friend bool operator==(const LimitData&, const LimitData&) = default;
    };
    struct KeyInfo {
        std::uint32_t dataSize = 0;
        std::uint32_t dataType = 0;
        std::uint8_t attributes = 0;
        friend bool operator==(const KeyInfo&, const KeyInfo&) = default;
    };

    static constexpr std::size_t kByteCount = 80;
    static constexpr std::size_t kValueBytes = 32;

    std::uint32_t key = 0;                    // offset 0
    Version version;                          // offsets 4-9
    LimitData limitData;                      // offsets 12-27
    KeyInfo keyInfo;                          // offsets 28-36
    std::uint8_t result = 0;                  // offset 40
    std::uint8_t status = 0;                  // offset 41
    std::uint8_t command = 0;                 // offset 42
    std::uint32_t index = 0;                  // offset 44
    std::array<std::uint8_t, kValueBytes> bytes{};  // offsets 48-79

    SMCBlockBytes encode() const;
    static SMCCallBlock decode(const SMCBlockBytes& raw);

    friend bool operator==(const SMCCallBlock&, const SMCCallBlock&) = default;
};

}  // namespace platform
