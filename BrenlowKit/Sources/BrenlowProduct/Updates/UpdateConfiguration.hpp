#pragma once

#include <string>

namespace brenlow {

/// Where updates come from and who signs them. Both come from the build (KORVEL_UPDATE_FEED_URL,
/// KORVEL_UPDATE_PUBLIC_KEY) and are empty by default: then nothing is ever fetched.
struct UpdateConfiguration {
    /// The feed's address: https, or http to a loopback host (a test's server). Its signature is read from the
    /// same address with ".sig" added to the path.
    std::string feedUrl;
    /// The Ed25519 public key that signs the feed and every package it lists, as base64 of its 32 bytes.
    std::string publicKey;

    /// The build's settings.
    static UpdateConfiguration build();

    /// A usable feed address and a well-formed key: only then does the framework look for updates.
    bool isEnabled() const;
    /// https to any host, or http to 127.0.0.1, ::1 or localhost.
    static bool isAcceptableAddress(const std::string& url);

    bool operator==(const UpdateConfiguration&) const = default;
};

}  // namespace brenlow
