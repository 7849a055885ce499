// Feeds arbitrary bytes to the decoders of the two statistics messages, as CBOR (the daemon sockets) and as
// JSON text. The first byte picks the message and the form. Whatever decodes must encode and decode back to
// an equal value; anything else must end in a DecodingError.
//
//   build/fuzz/fuzz/StatsDecodingFuzzer -max_total_time=60 fuzz/StatsDecoding/corpus

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "KorvelFoundation/Coding/WireFormat.hpp"
#include "KorvelFoundation/Stats/StatsSubscriptionRequest.hpp"
#include "KorvelFoundation/Stats/StatsUpdateBatch.hpp"

namespace {

template <class Message>
void decodeAndRoundTrip(std::span<const std::uint8_t> bytes, bool cbor) {
    try {
        const auto message = cbor ? korvel::wire::decodeCBOR<Message>(bytes)
                                  : korvel::wire::decodeJSONText<Message>(std::string_view(
                                        reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        if (korvel::wire::decodeCBOR<Message>(korvel::wire::encodeCBOR(message)) != message) std::abort();
        if (korvel::wire::decodeJSONText<Message>(korvel::wire::encodeJSONText(message)) != message)
            std::abort();
    } catch (const korvel::DecodingError&) {
        // Refused as a whole: what the decoders promise for bad input.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t selector = data[0];
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    const bool cbor = (selector & 1) == 0;
    if ((selector & 2) == 0) {
        decodeAndRoundTrip<korvel::StatsUpdateBatch>(bytes, cbor);
    } else {
        decodeAndRoundTrip<korvel::StatsSubscriptionRequest>(bytes, cbor);
    }
    return 0;
}
