/*
 * Checks both directions of the framing: encodeFrame must write a four-byte big-endian length
 * followed by CBOR, and FrameDecoder must give back whole frames however the bytes are cut. The
 * tests feed append() and drain next(), which returns nothing while a frame is incomplete. Limits
 * and bad bodies are expected to put the decoder in a lasting failed state. header and concat
 * build frames by hand, so that a length or body encodeFrame would not produce can be sent too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/IPC/CborCodec.hpp"
#include "Platform/IPC/FrameDecoder.hpp"
#include "Platform/IPC/IPCError.hpp"

namespace platform::ipc {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Json = nlohmann::json;

// Most significant byte first; each cast keeps the low eight bits. A size of 300 gives 0, 0, 1,
// 44.
Bytes header(std::uint32_t size) {
    return {static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
            static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)};
}

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Returns the code of the IPCError thrown. With no throw the test is marked failed and other is
// returned; an exception of another type passes through to the test framework.
IPCErrorCode failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const IPCError& error) {
        return error.code();
    }
    ADD_FAILURE() << "no IPCError";
    return IPCErrorCode::other;
}

TEST(FrameDecoderTests, FrameIsBigEndianLengthThenCbor) {
    const Json body = {{"id", 7}, {"route", {"stats", "subscribe"}}};
    const Bytes frame = encodeFrame(body);
    const Bytes cbor = Json::to_cbor(body);
    // The length counts the body alone, without its own four bytes.
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 4), header(static_cast<std::uint32_t>(cbor.size())));
    EXPECT_EQ(Bytes(frame.begin() + 4, frame.end()), cbor);
}

TEST(FrameDecoderTests, FrameBytesDoNotDependOnTheCapacityGiven) {
    const Json body = {{"body", {{"names", {"a", std::string(500, 'n')}}, {"load", 0.25}}}, {"id", 12}};
    const Bytes cbor = Json::to_cbor(body);
    const Bytes expected = concat(header(static_cast<std::uint32_t>(cbor.size())), cbor);
    // Two capacities too small for the frame, one that lacks just the four length bytes, an exact
    // fit, and one far too large. The capacity is only a reservation, so the bytes must be the
    // same for each.
    const std::size_t capacities[] = {0, 5, cbor.size(), cbor.size() + 4, std::size_t{1} << 16};
    for (const std::size_t capacity : capacities) {
        SCOPED_TRACE("capacity " + std::to_string(capacity));
        const Bytes frame = encodeFrame(body, kDefaultMaxFrameSize, capacity);
        EXPECT_EQ(frame, expected);
        EXPECT_GE(frame.capacity(), capacity);
    }
}

TEST(FrameDecoderTests, FramesSplitAndJoinedAnyWayComeOutWhole) {
    const Json first = {{"text", std::string(300, 'x')}};
    const Json second = Json::array({1, 2.5, nullptr, true});
    const Bytes stream = concat(encodeFrame(first), encodeFrame(second));

    // Chunks of 1 and 3 cut the length prefix itself; the full stream size delivers both frames in
    // one append, so next() has to be called until it runs dry.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{5}, stream.size()}) {
        SCOPED_TRACE("chunk " + std::to_string(chunk));
        FrameDecoder decoder;
        std::vector<Json> decoded;
        for (std::size_t offset = 0; offset < stream.size(); offset += chunk) {
            // The last chunk is shorter when the stream is not a multiple of the chunk size.
            const std::size_t length = std::min(chunk, stream.size() - offset);
            decoder.append(std::span<const std::uint8_t>(stream.data() + offset, length));
            while (auto frame = decoder.next()) decoded.push_back(*frame);
        }
        EXPECT_EQ(decoded, (std::vector<Json>{first, second}));
        EXPECT_EQ(decoder.bufferedBytes(), 0u);
    }
}

TEST(FrameDecoderTests, LengthAboveTheLimitIsRefusedFromTheHeaderAlone) {
    FrameDecoder decoder(1024);
    // 100 MB announced: refused before a byte of body arrives.
    EXPECT_EQ(failureOf([&] { decoder.append(header(100 * 1024 * 1024)); }), IPCErrorCode::malformedFrame);
    EXPECT_TRUE(decoder.failed());
    EXPECT_EQ(decoder.bufferedBytes(), 0u);
    // Failure lasts: even a valid frame is refused afterwards, since the start of the next frame
    // can no longer be found.
    EXPECT_EQ(failureOf([&] { decoder.append(encodeFrame(Json(1))); }), IPCErrorCode::malformedFrame);
}

TEST(FrameDecoderTests, LimitIsInclusive) {
    const Json atLimit = std::string(1000, 'a');
    // The limit applies to the body, not to the prefix: 1000 letters take a three-byte head, so a
    // limit of 1003 accepts them and 1002 does not.
    const std::size_t size = Json::to_cbor(atLimit).size();

    FrameDecoder exact(size);
    exact.append(encodeFrame(atLimit));
    EXPECT_EQ(exact.next(), atLimit);

    FrameDecoder smaller(size - 1);
    EXPECT_EQ(failureOf([&] { smaller.append(encodeFrame(atLimit)); }), IPCErrorCode::malformedFrame);
    // The sender's check uses the same limit but reports encodingFailed, since nothing malformed
    // was received.
    EXPECT_EQ(failureOf([&] { encodeFrame(atLimit, size - 1); }), IPCErrorCode::encodingFailed);
}

TEST(FrameDecoderTests, BadBodiesFailTheStream) {
    // One level more than allowed, around the integer 0; deepestAllowed below stops exactly at the
    // limit.
    Bytes deep(kMaxCborNesting + 1, 0x81);  // arrays of one element, nested
    deep.push_back(0x00);
    Bytes deepestAllowed(kMaxCborNesting, 0x81);
    deepestAllowed.push_back(0x00);

    const struct {
        const char* name;
        Bytes body;
    } cases[] = {
        {"empty body", {}},
        {"break code outside anything", {0xff}},
        {"truncated text", {0x65, 'a', 'b'}},
        {"two items in one frame", {0x01, 0x02}},
        {"tagged item", {0xc1, 0x00}},
        {"nested too deep", deep},
        {"map with a missing value", {0xa1, 0x61, 'k'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameDecoder decoder;
        EXPECT_EQ(failureOf([&] {
                      // The prefix states the true body length, so only the body can be at fault.
                      // Both calls are inside the action because the row does not fix which of
                      // them reports it.
                      decoder.append(concat(header(static_cast<std::uint32_t>(c.body.size())), c.body));
                      decoder.next();
                  }),
                  IPCErrorCode::malformedFrame);
        EXPECT_TRUE(decoder.failed());
        // Once failed, next() returns nothing and does not throw again.
        EXPECT_EQ(decoder.next(), std::nullopt);
    }

    FrameDecoder decoder;
    decoder.append(concat(header(static_cast<std::uint32_t>(deepestAllowed.size())), deepestAllowed));
    EXPECT_TRUE(decoder.next().has_value());
}

TEST(FrameDecoderTests, IncompleteFrameWaits) {
    const Bytes frame = encodeFrame(Json("hello"));
    FrameDecoder decoder;
    // All but the last byte: missing data means waiting, not failure.
    decoder.append(std::span<const std::uint8_t>(frame.data(), frame.size() - 1));
    EXPECT_EQ(decoder.next(), std::nullopt);
    EXPECT_FALSE(decoder.failed());
    decoder.append(std::span<const std::uint8_t>(frame.data() + frame.size() - 1, 1));
    EXPECT_EQ(decoder.next(), Json("hello"));
}

}  // namespace
}  // namespace platform::ipc
