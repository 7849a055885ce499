#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace brenlow {

/// Checks Ed25519 signatures made with the update key: of the feed's bytes and of each package. Signatures are
/// the base64 text of their 64 bytes (surrounding white space is ignored, as a ".sig" file ends in a newline).
class UpdateSignatureVerifier {
public:
    /// None unless `publicKey` is base64 of exactly 32 bytes.
    static std::optional<UpdateSignatureVerifier> fromBase64(std::string_view publicKey);

    /// True only for a well-formed signature that the key made over exactly these bytes.
    bool verify(std::span<const std::uint8_t> message, std::string_view signature) const;
    bool verify(std::string_view message, std::string_view signature) const;

private:
    explicit UpdateSignatureVerifier(const std::array<std::uint8_t, 32>& key) : key_(key) {}
    std::array<std::uint8_t, 32> key_;
};

}  // namespace brenlow
