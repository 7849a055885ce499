#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace korvel {

// A 128-bit UUID. Its text form is the canonical 8-4-4-4-12 hexadecimal one; we write lower case and read
// either case, because peers and files written elsewhere use upper case.
class UUID {
  public:
    using Bytes = std::array<std::uint8_t, 16>;

    constexpr UUID() = default;  // the nil UUID
    constexpr explicit UUID(const Bytes& bytes) : bytes_(bytes) {}

    // A fresh random (version 4) UUID.
    static UUID random();

    // Exactly 36 characters with hyphens at 8, 13, 18 and 23; anything else gives no value.
    static std::optional<UUID> fromString(std::string_view text);

    std::string uuidString() const;
    const Bytes& bytes() const { return bytes_; }

    friend bool operator==(const UUID&, const UUID&) = default;
    friend auto operator<=>(const UUID&, const UUID&) = default;

  private:
    Bytes bytes_{};
};

// Encoded as its 36-character text; any other value fails with dataCorrupted.
void to_json(nlohmann::json& json, const UUID& uuid);
void from_json(const nlohmann::json& json, UUID& uuid);

}  // namespace korvel

template <>
struct std::hash<korvel::UUID> {
    std::size_t operator()(const korvel::UUID& uuid) const noexcept;
};
