#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace brenlow {

using JSON = nlohmann::json;

/// A dictionary from text keys to loosely typed values (texts, numbers, booleans, null, byte buffers as JSON
/// binary values, and arrays and objects of them). It encodes as one byte buffer holding its JSON text, in which
/// byte buffers are carried as markers {"type": "data", "base64": ...}; in JSON that byte buffer is the base64
/// text of the JSON text.
///
/// Only a marker with exactly its two keys turns back into bytes, so a dictionary of the caller's own that
/// happens to hold "type": "data" and a "base64" text keeps its other entries.
struct CodableDictionary {
    JSON dict = JSON::object();

    CodableDictionary() = default;
    /// Throws std::logic_error "Duplicate values for key: '<key>'" for a repeated key.
    CodableDictionary(std::initializer_list<std::pair<std::string, JSON>> entries);
    explicit CodableDictionary(JSON object);

    /// The dictionary with every byte buffer, at any depth, replaced by its marker. Throws CodingError for a
    /// number that is not finite (JSON cannot carry it).
    static JSON replacingDataWithMarkers(const JSON& value);
    /// The dictionary with every well-formed marker replaced by its bytes.
    static JSON replacingMarkersWithData(const JSON& value);

    /// The UTF-8 JSON text of the encoded form (before it is wrapped as a byte buffer).
    std::string jsonText() const;
    /// Reads the JSON text; throws CodingError "Expected top-level JSON object" unless it is an object.
    static CodableDictionary fromJSONText(const std::string& text);

    bool operator==(const CodableDictionary&) const = default;
};

/// One base64 text of the JSON text; decoding throws CodingError for anything else.
void to_json(JSON& json, const CodableDictionary& dictionary);
void from_json(const JSON& json, CodableDictionary& dictionary);

}  // namespace brenlow
