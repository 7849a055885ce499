/*
 * Turns a base64 public key into 32 raw bytes and checks Ed25519 signatures against it with
 * OpenSSL. The key is decoded and measured once, in fromBase64; verify builds a fresh OpenSSL key
 * from the stored bytes on each call, so no OpenSSL object outlives it. Bad base64, a wrong length
 * and an OpenSSL failure give the same empty or false result as a refusal.
 */
#include "BrenlowProduct/Updates/UpdateSignature.hpp"

#include <memory>
#include <string>

#include <openssl/evp.h>

#include "BrenlowFoundation/Coding/Base64.hpp"

namespace brenlow {

namespace {

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view trimmed(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<UpdateSignatureVerifier> UpdateSignatureVerifier::fromBase64(std::string_view publicKey) {
    const auto bytes = base64Decoded(trimmed(publicKey));
    if (!bytes || bytes->size() != 32) return std::nullopt;
    std::array<std::uint8_t, 32> key{};
    std::copy(bytes->begin(), bytes->end(), key.begin());
    return UpdateSignatureVerifier(key);
}

bool UpdateSignatureVerifier::verify(std::span<const std::uint8_t> message, std::string_view signature) const {
    const auto bytes = base64Decoded(trimmed(signature));
    if (!bytes || bytes->size() != 64) return false;
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key_.data(), key_.size()), &EVP_PKEY_free);
    if (!key) return false;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The digest argument stays null because OpenSSL refuses a separate digest for Ed25519. Both
    // calls are compared with 1 since errors may be negative, which would pass as true.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // Ed25519 signs the whole message in one pass (no separate digest).
    return EVP_DigestVerify(context.get(), bytes->data(), bytes->size(), message.data(), message.size()) == 1;
}

bool UpdateSignatureVerifier::verify(std::string_view message, std::string_view signature) const {
    return verify(std::span(reinterpret_cast<const std::uint8_t*>(message.data()), message.size()), signature);
}

}  // namespace brenlow
