#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "Platform/Hardware/SMC/SMCCallBlock.hpp"
#include "Platform/Hardware/SMC/SMCTransport.hpp"

namespace korvel {

// The daemon's client of the system management controller: one 80-byte parameter block per request over a
// transport, and the decoder that turns the controller's typed bytes into numbers. Each collector owns one
// reader; its lock keeps the requests of that reader from overlapping. Nothing here throws: a request that
// cannot be made or is refused gives nothing.
class SMCReader final {
public:
    // One controller key as discovery reports it.
    struct Channel {
        std::string key;   // four characters
        std::string type;  // four characters ("sp78", "flt ")
        std::int64_t size = 0;

        friend bool operator==(const Channel&, const Channel&) = default;
    };

    struct KeyInfo {
        std::string type;
        std::int64_t size = 0;

        friend bool operator==(const KeyInfo&, const KeyInfo&) = default;
    };

    using ValueBytes = std::array<std::uint8_t, platform::SMCCallBlock::kValueBytes>;

    // Tries to open the connection once; a reader exists even when the controller cannot be opened.
    explicit SMCReader(std::unique_ptr<platform::SMCTransport> transport);
    ~SMCReader();
    SMCReader(const SMCReader&) = delete;
    SMCReader& operator=(const SMCReader&) = delete;

    // True when the connection is (now) open. callSMC calls it under the lock.
    bool openConnection();
    std::optional<platform::SMCCallBlock> callSMC(const platform::SMCCallBlock& input);

    std::optional<KeyInfo> readKeyInfo(std::string_view key);
    std::optional<ValueBytes> readBytes(std::string_view key, std::int64_t size);
    std::optional<std::string> keyAtIndex(std::int64_t index);
    std::optional<double> readValue(std::string_view key);
    // The value of a key whose info is known.
    std::optional<double> readValue(std::string_view key, const KeyInfo& info);
    // A number of the connection now open (one is opened first when none is), different for each new
    // connection; 0 when none can be opened. What keys the controller has is known anew with each connection.
    std::uint64_t connection();

    static std::optional<double> decodeValue(std::span<const std::uint8_t> bytes, std::string_view type,
                                             std::int64_t size);
    static std::uint32_t fourCharCode(std::string_view text);
    static std::string fourCharString(std::uint32_t code);

private:
    std::unique_ptr<platform::SMCTransport> transport_;
    bool connected_ = false;
    std::uint64_t connections_ = 0;
    std::mutex lock_;
};

}  // namespace korvel
