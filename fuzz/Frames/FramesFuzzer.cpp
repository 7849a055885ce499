// Feeds arbitrary bytes to what a peer's bytes reach first: the frame decoder, the bounded CBOR reader and the
// request and response envelopes. Any crash, hang or sanitizer report is a finding; IPCError is the expected
// answer to bad input.

#include <cstddef>
#include <cstdint>
#include <span>

#include "Platform/IPC/CborCodec.hpp"
#include "Platform/IPC/FrameDecoder.hpp"
#include "Platform/IPC/IPCError.hpp"
#include "Platform/IPC/WireMessage.hpp"

namespace {

using namespace platform::ipc;

void readEnvelopes(const nlohmann::json& value) {
    try {
        const WireRequest request = WireRequest::fromJson(value);
        (void)encodeFrame(request.toJson());
    } catch (const IPCError&) {
    }
    try {
        const WireResponse response = WireResponse::fromJson(value);
        (void)encodeFrame(response.toJson());
        if (response.type == WireResponseType::error) (void)response.error();
    } catch (const IPCError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> input(data, size);

    // The whole input as one body.
    try {
        readEnvelopes(decodeCbor(input.subspan(1)));
    } catch (const IPCError&) {
    }

    // The input as a stream, cut into reads of a size taken from the first byte, against a small limit so that
    // the limit checks are reached too.
    const std::size_t chunk = 1 + data[0] % 64;
    FrameDecoder decoder(4096);
    try {
        for (std::size_t offset = 1; offset < size; offset += chunk) {
            decoder.append(input.subspan(offset, std::min(chunk, size - offset)));
            while (std::optional<nlohmann::json> frame = decoder.next()) readEnvelopes(*frame);
        }
    } catch (const IPCError&) {
    }
    return 0;
}
