#include "KorvelFoundation/Coding/UUID.hpp"

#include <nlohmann/json.hpp>
#include <random>

#include "KorvelFoundation/Coding/DecodingError.hpp"

namespace korvel {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isHyphenPosition(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

}  // namespace

UUID UUID::random() {
    // random_device reads the kernel's entropy source on Linux; one per call keeps this thread-safe.
    std::random_device device;
    Bytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const std::uint32_t word = device();
        for (std::size_t k = 0; k < 4; ++k) {
            bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
        }
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return UUID(bytes);
}

std::optional<UUID> UUID::fromString(std::string_view text) {
    if (text.size() != 36) {
        return std::nullopt;
    }
    Bytes bytes{};
    std::size_t byte = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0 || isHyphenPosition(i + 1)) return std::nullopt;
        bytes[byte++] = static_cast<std::uint8_t>(high * 16 + low);
        i += 2;
    }
    return UUID(bytes);
}

std::string UUID::uuidString() const {
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += kHexDigits[bytes_[i] >> 4];
        text += kHexDigits[bytes_[i] & 0x0F];
    }
    return text;
}

void to_json(nlohmann::json& json, const UUID& uuid) { json = uuid.uuidString(); }

void from_json(const nlohmann::json& json, UUID& uuid) {
    if (!json.is_string()) {
        throw DecodingError(DecodingError::Code::typeMismatch, "",
                            std::string("Expected a UUID text but found ") + json.type_name() + " instead.");
    }
    const auto parsed = UUID::fromString(json.get_ref<const std::string&>());
    if (!parsed) {
        throw DecodingError(DecodingError::Code::dataCorrupted, "",
                            "Attempted to decode UUID from invalid UUID string.");
    }
    uuid = *parsed;
}

}  // namespace korvel

std::size_t std::hash<korvel::UUID>::operator()(const korvel::UUID& uuid) const noexcept {
    // FNV-1a over the 16 bytes: cheap, and random UUIDs spread well anyway.
    std::uint64_t hash = 1469598103934665603ULL;
    for (const auto byte : uuid.bytes()) {
        hash = (hash ^ byte) * 1099511628211ULL;
    }
    return static_cast<std::size_t>(hash);
}
