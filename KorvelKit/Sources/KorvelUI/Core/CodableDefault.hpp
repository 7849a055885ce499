#pragma once

#include <string>
#include <string_view>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// An optional setting of a stored record: a document without the key (or with null) reads the provider's
// default, and the key is written only when the value differs from it, so documents written before a setting
// existed read as they always did. A present value that does not decode fails the record.
//
// A provider names the value type and its default:
//     struct True { using Value = bool; static Value defaultValue() { return true; } };
// Records keep the plain value under the field's own name and code it through the static operations.
template <class Provider>
struct CodableDefault {
    using Value = typename Provider::Value;

    Value wrappedValue = Provider::defaultValue();

    static void encode(JSON& object, std::string_view key, const Value& value) {
        if (value == Provider::defaultValue()) return;
        object[std::string(key)] = coding::encodeValue(value);
    }
    static Value decode(const KeyedDecoder& decoder, std::string_view key) {
        return decoder.defaulted<Value>(key, Provider::defaultValue());
    }

    friend bool operator==(const CodableDefault&, const CodableDefault&) = default;
};

struct True {
    using Value = bool;
    static Value defaultValue() { return true; }
};

struct False {
    using Value = bool;
    static Value defaultValue() { return false; }
};

// The first case of an enumeration with a raw-value table.
template <class Enumeration>
struct FirstCase {
    using Value = Enumeration;
    static Value defaultValue() { return allCases<Enumeration>().front(); }
};

}  // namespace korvel
