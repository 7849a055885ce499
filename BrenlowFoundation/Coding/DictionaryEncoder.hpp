#pragma once

#include <nlohmann/json.hpp>

#include "BrenlowFoundation/Coding/CodableDictionary.hpp"
#include "BrenlowFoundation/Coding/CodingError.hpp"

namespace brenlow {

/// Turns an encodable value into a text-keyed dictionary of JSON values, as the value's JSON encoding would
/// read back: byte buffers become base64 texts, dates are the numbers their encoding writes, and a number that
/// is not finite is an error.
class DictionaryEncoder {
public:
    template <class T>
    JSON encode(const T& value) const {
        JSON encoded = value;
        JSON plain = asJSONText(encoded);
        if (!plain.is_object())
            throw CodingError(CodingError::Code::typeMismatch, "Expected the value to encode as a JSON object");
        return plain;
    }

private:
    static JSON asJSONText(const JSON& value);
};

/// Turns a text-keyed dictionary of JSON values into a value, through the value's JSON decoding. The dictionary
/// holds only JSON values (no byte buffers).
class DictionaryDecoder {
public:
    template <class T>
    T decode(const JSON& dictionary) const {
        check(dictionary);
        return dictionary.get<T>();
    }

private:
    static void check(const JSON& value);
};

}  // namespace brenlow
