#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "BrenlowProduct/Backend/DecodingError.hpp"

namespace brenlow {

/// Reads the fields of one JSON object by the records' rules: keys it is not asked for are ignored, an optional
/// field that is absent or null is none, and a required field that is absent, null or of the wrong type throws
/// DecodingError (keyNotFound, valueNotFound, typeMismatch). Integers are whole JSON numbers within 64 bits.
class JSONReader {
public:
    /// Throws typeMismatch when `json` is not an object.
    JSONReader(const nlohmann::json& json, std::string path = {});

    /// Parses a whole document; text that is not JSON throws dataCorrupted.
    static nlohmann::json parse(std::string_view text);

    const nlohmann::json& required(std::string_view key) const;
    /// Null for an absent or null field.
    const nlohmann::json* optional(std::string_view key) const;

    std::string requiredString(std::string_view key) const;
    std::optional<std::string> optionalString(std::string_view key) const;
    std::int64_t requiredInteger(std::string_view key) const;
    std::optional<std::int64_t> optionalInteger(std::string_view key) const;
    bool requiredBool(std::string_view key) const;

    /// The path of a field of this object, for errors.
    std::string pathOf(std::string_view key) const;
    const std::string& path() const { return path_; }

    static std::string string(const nlohmann::json& value, const std::string& path);
    static std::int64_t integer(const nlohmann::json& value, const std::string& path);
    static bool boolean(const nlohmann::json& value, const std::string& path);
    /// Throws typeMismatch unless `value` is an array.
    static const nlohmann::json& array(const nlohmann::json& value, const std::string& path);
    static std::string elementPath(const std::string& path, std::size_t index);

private:
    const nlohmann::json& json_;
    std::string path_;
};

}  // namespace brenlow
