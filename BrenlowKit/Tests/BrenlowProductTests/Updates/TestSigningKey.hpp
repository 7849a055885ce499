/*
 * Makes a fresh Ed25519 pair with OpenSSL and hands out its public half and signatures as base64
 * text, the form in which the signature tests pass them to the verifier. The private half stays
 * inside the object, so a signature and the key that checks it must come from the same instance.
 */
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <openssl/evp.h>

#include "BrenlowFoundation/Coding/Base64.hpp"

namespace brenlow::testing {

/// An Ed25519 key pair made for one test, standing in for the release key.
class TestSigningKey {
public:
    TestSigningKey() {
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY* key = nullptr;
        // `context` is tested first, and key generation must be initialised before it can run; the
        // first failure stops the chain.
        if (!context || EVP_PKEY_keygen_init(context) != 1 || EVP_PKEY_keygen(context, &key) != 1)
            throw std::runtime_error("no Ed25519 key");
        EVP_PKEY_CTX_free(context);
        key_.reset(key);
    }

    /// The public key as the configuration takes it.
    std::string publicKey() const {
        // A raw Ed25519 public key is 32 bytes; `length` goes in as the room available.
        std::vector<std::uint8_t> bytes(32);
        size_t length = bytes.size();
        EVP_PKEY_get_raw_public_key(key_.get(), bytes.data(), &length);
        return base64Encoded(bytes);
    }

    /// The base64 signature of `message`.
    std::string sign(std::string_view message) const {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        // The digest is null because Ed25519 does its own hashing; OpenSSL refuses a named one
        // here.
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_.get());
        std::vector<std::uint8_t> signature(64);
        size_t length = signature.size();
        // Signed in one call, as Ed25519 has no update and final steps.
        EVP_DigestSign(context.get(), signature.data(), &length,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size());
        return base64Encoded(signature);
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_{nullptr, &EVP_PKEY_free};
};

}  // namespace brenlow::testing
