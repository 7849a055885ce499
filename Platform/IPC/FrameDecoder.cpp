/*
 * Turns JSON values into length-prefixed CBOR frames and cuts a received byte stream back into
 * values. A receiver passes each read to append(), then calls next() until it returns nothing,
 * since one read can complete several frames. Both work on one buffer, where readOffset_ marks the
 * end of the consumed bytes, and both check lengths through pendingBodySize(). Once failed_ is
 * set, append() throws while next() just returns nothing.
 */
#include "Platform/IPC/FrameDecoder.hpp"

#include <algorithm>
#include <string>

#include "Platform/IPC/CborCodec.hpp"
#include "Platform/IPC/IPCError.hpp"

namespace platform::ipc {

std::vector<std::uint8_t> encodeFrame(const nlohmann::json& body, std::size_t maxBodySize, std::size_t capacity) {
    std::vector<std::uint8_t> frame;
    frame.reserve(std::max(capacity, kFrameHeaderSize + 64));
    // Leaves room for the length, which is known only once the body has been encoded behind it.
    frame.resize(kFrameHeaderSize);
    appendCbor(body, frame);
    const std::size_t size = frame.size() - kFrameHeaderSize;
    if (size > maxBodySize)
        throw IPCError(IPCErrorCode::encodingFailed, "a body of " + std::to_string(size) +
                                                         " bytes exceeds the frame limit of " +
                                                         std::to_string(maxBodySize) + " bytes");
    const auto length = static_cast<std::uint32_t>(size);
    // Most significant byte first: a body of 300 bytes gets the header 0, 0, 1, 44.
    frame[0] = static_cast<std::uint8_t>(length >> 24);
    frame[1] = static_cast<std::uint8_t>(length >> 16);
    frame[2] = static_cast<std::uint8_t>(length >> 8);
    frame[3] = static_cast<std::uint8_t>(length);
    return frame;
}

FrameDecoder::FrameDecoder(std::size_t maxBodySize) : maxBodySize_(maxBodySize) {}

// Does not return, so pendingBodySize() never hands out a refused length.
void FrameDecoder::fail(const char* why, std::size_t size) {
    failed_ = true;
    buffer_.clear();
    readOffset_ = 0;
    throw IPCError(IPCErrorCode::malformedFrame, std::string(why) + " (" + std::to_string(size) + " bytes, limit " +
                                                     std::to_string(maxBodySize_) + ")");
}

std::optional<std::size_t> FrameDecoder::pendingBodySize() {
    if (bufferedBytes() < kFrameHeaderSize) return std::nullopt;
    const std::uint8_t* header = buffer_.data() + readOffset_;
    const std::size_t size = (std::size_t{header[0]} << 24) | (std::size_t{header[1]} << 16) |
                             (std::size_t{header[2]} << 8) | std::size_t{header[3]};
    if (size == 0) fail("frame has an empty body", size);
    if (size > maxBodySize_) fail("frame is larger than the limit", size);
    return size;
}

void FrameDecoder::append(std::span<const std::uint8_t> bytes) {
    if (failed_) throw IPCError(IPCErrorCode::malformedFrame, "the stream lost its framing earlier");
    // Drop what was consumed before growing the buffer, so it never holds more than one frame plus one read.
    if (readOffset_ > 0 && readOffset_ * 2 >= buffer_.size()) {
        // Waiting until at least half the buffer is consumed means an erase never moves more bytes
        // than it drops: with 600 of 1000 consumed, 400 move.
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(readOffset_));
        readOffset_ = 0;
    }
    // Check the length as soon as it is complete, before taking the body in.
    const std::size_t headerMissing =
        bufferedBytes() < kFrameHeaderSize ? kFrameHeaderSize - bufferedBytes() : 0;
    if (headerMissing > 0 && bytes.size() >= headerMissing) {
        buffer_.insert(buffer_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(headerMissing));
        bytes = bytes.subspan(headerMissing);
        // Called only for its throw. The header of a later frame in the same read is checked when
        // next() reaches it.
        pendingBodySize();
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

std::optional<nlohmann::json> FrameDecoder::next() {
    if (failed_) return std::nullopt;
    const std::optional<std::size_t> size = pendingBodySize();
    if (!size || bufferedBytes() < kFrameHeaderSize + *size) return std::nullopt;
    // A view into buffer_, which must therefore stay unchanged until decodeCbor() has returned.
    const std::span<const std::uint8_t> body(buffer_.data() + readOffset_ + kFrameHeaderSize, *size);
    readOffset_ += kFrameHeaderSize + *size;
    try {
        nlohmann::json value = decodeCbor(body);
        if (readOffset_ == buffer_.size()) {
            buffer_.clear();
            readOffset_ = 0;
        }
        return value;
    } catch (const IPCError&) {
        failed_ = true;
        buffer_.clear();
        readOffset_ = 0;
        throw;
    }
}

}  // namespace platform::ipc
