#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform::ipc {

/// Largest frame body either side accepts unless told otherwise. Inventory snapshots, the largest replies, stay
/// well below a megabyte.
inline constexpr std::size_t kDefaultMaxFrameSize = 16 * 1024 * 1024;

/// Size of the big-endian length in front of every body.
inline constexpr std::size_t kFrameHeaderSize = 4;

/// A frame: the body's length as 4 bytes, big-endian, then the CBOR body, encoded in place in one buffer of at
/// least `capacity` bytes (a sender of similar frames passes the last one's size, so the buffer rarely grows).
/// Throws IPCError(encodingFailed) when the body exceeds `maxBodySize`.
std::vector<std::uint8_t> encodeFrame(const nlohmann::json& body, std::size_t maxBodySize = kDefaultMaxFrameSize,
                                      std::size_t capacity = 0);

/// Cuts a byte stream into frames and decodes their bodies.
///
/// A length of zero or above the limit is refused as soon as its 4 bytes have arrived, before any of the body is
/// buffered, so a huge length prefix costs nothing. After a failure the decoder stays failed: the stream has lost
/// its framing and the connection is to be closed.
class FrameDecoder {
public:
    explicit FrameDecoder(std::size_t maxBodySize = kDefaultMaxFrameSize);

    /// Adds received bytes. Throws IPCError(malformedFrame) when a length prefix is zero or too large.
    void append(std::span<const std::uint8_t> bytes);
    /// The next complete body, decoded; none while the frame is incomplete. Throws IPCError(malformedFrame) when
    /// the body is not one well-formed CBOR item.
    std::optional<nlohmann::json> next();

    /// Bytes received but not yet returned as frames.
    std::size_t bufferedBytes() const { return buffer_.size() - readOffset_; }
    bool failed() const { return failed_; }

private:
    std::optional<std::size_t> pendingBodySize();
    void fail(const char* why, std::size_t size);

    std::size_t maxBodySize_;
    std::vector<std::uint8_t> buffer_;
    std::size_t readOffset_ = 0;
    bool failed_ = false;
};

}  // namespace platform::ipc
