/*
 * Carries a loosely typed dictionary through JSON text, which has no byte buffers of its own. On
 * the way out, buffers become base64 markers, the result is dumped as text, and to_json wraps that
 * text in base64 once more. Reading undoes these steps in reverse order. Both replacing functions
 * rebuild the value recursively and leave their input unchanged.
 */
#include "BrenlowFoundation/Coding/CodableDictionary.hpp"

#include <cmath>
#include <stdexcept>

#include "BrenlowFoundation/Coding/Base64.hpp"
#include "BrenlowFoundation/Coding/CodingError.hpp"

namespace brenlow {

CodableDictionary::CodableDictionary(std::initializer_list<std::pair<std::string, JSON>> entries) {
    for (const auto& [key, value] : entries) {
        // Checked before storing, because operator[] would silently overwrite the earlier value.
        if (dict.contains(key)) throw std::logic_error("Duplicate values for key: '" + key + "'");
        dict[key] = value;
    }
}

CodableDictionary::CodableDictionary(JSON object) : dict(std::move(object)) {
    // Tests dict, not the parameter, which has already been moved from.
    if (!dict.is_object()) throw CodingError(CodingError::Code::typeMismatch, "Expected a JSON object");
}

JSON CodableDictionary::replacingDataWithMarkers(const JSON& value) {
    if (value.is_binary()) {
        const auto& bytes = value.get_binary();
        // A braced list of pairs that each start with a text becomes a JSON object, not an array
        // of arrays.
        return JSON{{"type", "data"}, {"base64", base64Encoded(std::vector<std::uint8_t>(bytes.begin(), bytes.end()))}};
    }
    if (value.is_object()) {
        JSON out = JSON::object();
        for (const auto& [key, inner] : value.items()) out[key] = replacingDataWithMarkers(inner);
        return out;
    }
    if (value.is_array()) {
        JSON out = JSON::array();
        for (const auto& inner : value) out.push_back(replacingDataWithMarkers(inner));
        return out;
    }
    // The library's dump would write such a number as null, so the value would be lost without an
    // error.
    if (value.is_number_float() && !std::isfinite(value.get<double>()))
        throw CodingError(CodingError::Code::invalidValue, "Invalid number in JSON: not finite");
    return value;
}

JSON CodableDictionary::replacingMarkersWithData(const JSON& value) {
    if (value.is_object()) {
        const auto type = value.find("type");
        const auto base64 = value.find("base64");
        // The size test comes with the type tests so that only an exact marker converts: {"type":
        // "data", "base64": "TQ=="} becomes the one byte 0x4D. With a third key the object is
        // walked like any other, and markers nested inside it still convert.
        if (value.size() == 2 && type != value.end() && type->is_string() && *type == "data" &&
            base64 != value.end() && base64->is_string()) {
            if (auto bytes = base64Decoded(base64->get_ref<const std::string&>())) return JSON::binary(*bytes);
            return value;  // not base64: the marker stays as it was
        }
        JSON out = JSON::object();
        for (const auto& [key, inner] : value.items()) out[key] = replacingMarkersWithData(inner);
        return out;
    }
    if (value.is_array()) {
        JSON out = JSON::array();
        for (const auto& inner : value) out.push_back(replacingMarkersWithData(inner));
        return out;
    }
    return value;
}

std::string CodableDictionary::jsonText() const { return replacingDataWithMarkers(dict).dump(); }

CodableDictionary CodableDictionary::fromJSONText(const std::string& text) {
    JSON parsed;
    try {
        parsed = JSON::parse(text);
    } catch (const JSON::parse_error& error) {
        // Hands malformed text to callers as a CodingError, keeping the parser's message.
        throw CodingError(CodingError::Code::dataCorrupted, error.what());
    }
    // Checked here so that a top-level array or number counts as corrupt data; the constructor
    // would report typeMismatch instead.
    if (!parsed.is_object()) throw CodingError(CodingError::Code::dataCorrupted, "Expected top-level JSON object");
    return CodableDictionary(replacingMarkersWithData(parsed));
}

void to_json(JSON& json, const CodableDictionary& dictionary) {
    const std::string text = dictionary.jsonText();
    json = base64Encoded(std::vector<std::uint8_t>(text.begin(), text.end()));
}

void from_json(const JSON& json, CodableDictionary& dictionary) {
    if (!json.is_string()) throw CodingError(CodingError::Code::typeMismatch, "Expected a base64 text of data");
    const auto bytes = base64Decoded(json.get_ref<const std::string&>());
    if (!bytes) throw CodingError(CodingError::Code::dataCorrupted, "Expected a base64 text of data");
    // Assigned only after every step has succeeded, so a failed decoding leaves the dictionary as
    // it was.
    dictionary = CodableDictionary::fromJSONText(std::string(bytes->begin(), bytes->end()));
}

}  // namespace brenlow
