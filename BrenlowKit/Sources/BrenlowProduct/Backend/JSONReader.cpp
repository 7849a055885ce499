/*
 * Reads typed values out of a JSON object by key and reports what does not fit as a DecodingError
 * that names the place in the document. The keyed readers first look the key up through required
 * or optional, then pass the value and its path to a static check such as string or integer, which
 * can also be used directly on array elements.
 */
#include "BrenlowProduct/Backend/JSONReader.hpp"

#include <limits>

namespace brenlow {

namespace {

[[noreturn]] void mismatch(const std::string& path, const char* expected) {
    throw DecodingError(DecodingErrorCode::typeMismatch, path,
                        "Expected " + std::string(expected) + " at " + (path.empty() ? "the top level" : path));
}

}  // namespace

JSONReader::JSONReader(const nlohmann::json& json, std::string path) : json_(json), path_(std::move(path)) {
    // Tested once here, so the lookups by key can take an object for granted.
    if (!json_.is_object()) mismatch(path_, "an object");
}

nlohmann::json JSONReader::parse(std::string_view text) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error&) {
        throw DecodingError(DecodingErrorCode::dataCorrupted, {}, "The given data was not valid JSON.");
    }
}

std::string JSONReader::pathOf(std::string_view key) const {
    // A reader at "topics.3" asked for "status" gives "topics.3.status"; at the top level the key
    // stands alone.
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

std::string JSONReader::elementPath(const std::string& path, std::size_t index) {
    return path.empty() ? std::to_string(index) : path + "." + std::to_string(index);
}

const nlohmann::json& JSONReader::required(std::string_view key) const {
    const auto found = json_.find(key);
    if (found == json_.end())
        throw DecodingError(DecodingErrorCode::keyNotFound, pathOf(key), "No value for the key " + pathOf(key));
    // Tested before any type check, so a null is reported as a missing value and not as a wrong
    // type. The reference returned points into json_ and must not outlive it.
    if (found->is_null())
        throw DecodingError(DecodingErrorCode::valueNotFound, pathOf(key), "A null value for the key " + pathOf(key));
    return *found;
}

const nlohmann::json* JSONReader::optional(std::string_view key) const {
    const auto found = json_.find(key);
    // Absent and null count the same here. A value of the wrong type is still returned, and the
    // typed reader then throws instead of giving nullopt.
    if (found == json_.end() || found->is_null()) return nullptr;
    return &*found;
}

std::string JSONReader::string(const nlohmann::json& value, const std::string& path) {
    if (!value.is_string()) mismatch(path, "a string");
    return value.get<std::string>();
}

std::int64_t JSONReader::integer(const nlohmann::json& value, const std::string& path) {
    // The library stores non-negative whole numbers as unsigned, so they are range-checked before
    // the cast: 9223372036854775807 passes, one more is a mismatch and does not wrap to a negative
    // number.
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            mismatch(path, "a 64-bit integer");
        return static_cast<std::int64_t>(value.get<std::uint64_t>());
    }
    // A number written as 1.0 is stored as floating point and is refused, not rounded.
    if (!value.is_number_integer()) mismatch(path, "an integer");
    return value.get<std::int64_t>();
}

bool JSONReader::boolean(const nlohmann::json& value, const std::string& path) {
    if (!value.is_boolean()) mismatch(path, "a Boolean");
    return value.get<bool>();
}

const nlohmann::json& JSONReader::array(const nlohmann::json& value, const std::string& path) {
    if (!value.is_array()) mismatch(path, "an array");
    return value;
}

std::string JSONReader::requiredString(std::string_view key) const { return string(required(key), pathOf(key)); }

std::optional<std::string> JSONReader::optionalString(std::string_view key) const {
    if (const auto* value = optional(key)) return string(*value, pathOf(key));
    return std::nullopt;
}

std::int64_t JSONReader::requiredInteger(std::string_view key) const { return integer(required(key), pathOf(key)); }

std::optional<std::int64_t> JSONReader::optionalInteger(std::string_view key) const {
    if (const auto* value = optional(key)) return integer(*value, pathOf(key));
    return std::nullopt;
}

bool JSONReader::requiredBool(std::string_view key) const { return boolean(required(key), pathOf(key)); }

}  // namespace brenlow
