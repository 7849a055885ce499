/*
 * Signs text with throwaway keys and checks what the verifier accepts. The verifier is built from
 * a key's base64 public half, and construction gives no value when that text is unusable; a bad
 * signature gives false instead of an exception.
 */
#include "BrenlowProduct/Updates/UpdateSignature.hpp"

#include <gtest/gtest.h>

#include "TestSigningKey.hpp"

namespace brenlow {
namespace {

using testing::TestSigningKey;

TEST(UpdateSignature, AcceptsOnlyTheKeysSignatureOverTheSameBytes) {
    const TestSigningKey key;
    const TestSigningKey stranger;
    const auto verifier = UpdateSignatureVerifier::fromBase64(key.publicKey());
    ASSERT_TRUE(verifier.has_value());
    const std::string feed = R"({"items": []})";
    const std::string signature = key.sign(feed);

    EXPECT_TRUE(verifier->verify(feed, signature));
    EXPECT_TRUE(verifier->verify(feed, signature + "\n")) << "a .sig file ends in a newline";
    EXPECT_FALSE(verifier->verify(feed + " ", signature)) << "one byte more";
    // The same JSON in meaning, but the signature covers bytes, so one added space is enough to
    // fail.
    EXPECT_FALSE(verifier->verify(R"({"items": [ ]})", signature));
    EXPECT_FALSE(verifier->verify(feed, stranger.sign(feed))) << "signed with another key";
    std::string flipped = signature;
    // Picks a character that differs from the present one, so the text always changes while
    // staying valid base64 of the same length.
    flipped[3] = flipped[3] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(verifier->verify(feed, flipped));
}

TEST(UpdateSignature, MalformedSignaturesAndKeysAreRefused) {
    const TestSigningKey key;
    const auto verifier = UpdateSignatureVerifier::fromBase64(key.publicKey());
    ASSERT_TRUE(verifier.has_value());
    // Of the last one, 44 base64 characters decode to 33 bytes, short of the 64 an Ed25519
    // signature has.
    for (const std::string& signature : std::vector<std::string>{"", "not base64!", "AAAA", key.sign("x").substr(0, 44)})
        EXPECT_FALSE(verifier->verify("x", signature)) << signature;

    // The last case starts with a good key: 32 bytes encode to 44 characters ending in padding,
    // and more data follows that padding.
    for (const std::string& publicKey : std::vector<std::string>{"", "AAAA", "not a key", key.publicKey() + "AAAA"})
        EXPECT_FALSE(UpdateSignatureVerifier::fromBase64(publicKey).has_value()) << publicKey;
}

}  // namespace
}  // namespace brenlow
