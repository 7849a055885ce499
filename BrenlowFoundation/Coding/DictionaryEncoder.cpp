/*
 * Holds the recursive walks behind the encoder and decoder templates. The encoder's walk returns a
 * converted copy, while the decoder's walk only inspects its input and throws at the first value
 * that JSON cannot hold.
 */
#include "BrenlowFoundation/Coding/DictionaryEncoder.hpp"

#include <cmath>

#include "BrenlowFoundation/Coding/Base64.hpp"

namespace brenlow {

JSON DictionaryEncoder::asJSONText(const JSON& value) {
    if (value.is_binary()) {
        const auto& bytes = value.get_binary();
        // A plain base64 text, not a marker as in CodableDictionary, so the result no longer shows
        // that it was bytes.
        return base64Encoded(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    if (value.is_object()) {
        JSON out = JSON::object();
        for (const auto& [key, inner] : value.items()) out[key] = asJSONText(inner);
        return out;
    }
    if (value.is_array()) {
        JSON out = JSON::array();
        for (const auto& inner : value) out.push_back(asJSONText(inner));
        return out;
    }
    if (value.is_number_float() && !std::isfinite(value.get<double>()))
        throw CodingError(CodingError::Code::invalidValue, "Unable to encode a number that is not finite");
    return value;
}

void DictionaryDecoder::check(const JSON& value) {
    if (value.is_binary()) throw CodingError(CodingError::Code::invalidValue, "Byte buffers are not JSON values");
    if (value.is_number_float() && !std::isfinite(value.get<double>()))
        throw CodingError(CodingError::Code::invalidValue, "Invalid number in JSON: not finite");
    // Iterating over an object visits its values, so one loop serves objects and arrays at any
    // depth.
    if (value.is_structured())
        for (const auto& inner : value) check(inner);
}

}  // namespace brenlow
