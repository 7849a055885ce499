#pragma once

// Keyed coding of the records that the three programs exchange and store.
//
// One to_json/from_json pair per record serves JSON files, user defaults and the CBOR frames of the daemon
// sockets. The rules:
//   * the key of a field is the field's name;
//   * required keys: missing, null or the wrong type fails the whole decode;
//   * optional keys: an absent value writes no key; a missing key or null reads as no value; a present but
//     malformed value still fails;
//   * defaulted keys: a missing key or null takes the default;
//   * keys a record does not know are ignored;
//   * enumerations travel as their raw value and decode strictly (KORVEL_RAW_VALUE_CODING);
//   * integers reject non-integral numbers (0.5) and values outside the field's type; a float with an
//     integral value (2.0) is accepted, since CBOR and JSON writers may spell a whole number that way;
//   * doubles accept integers, and reject NaN and infinities, which JSON cannot carry;
//   * Date is one double of seconds since 2001-01-01 00:00:00 UTC; UUID is its 36-character text;
//     identifier wrappers are {"rawValue": uuid} (UUIDIdentifier.hpp);
//   * std::vector and std::set are arrays; std::map keyed by an enumeration is a flat array alternating key
//     and value (the later of two equal keys wins); std::map keyed by std::string is an object.
//
// Writing a record:
//     void to_json(JSON& json, const Volume& v) {
//         KeyedEncoder encoder(json);
//         encoder.required("totalBytes", v.totalBytes);
//         encoder.optional("name", v.name);
//     }
//     void from_json(const JSON& json, Volume& v) {
//         KeyedDecoder decoder(json);
//         decoder.required("totalBytes", v.totalBytes);
//         decoder.optional("name", v.name);
//         decoder.defaulted("purgeableBytes", v.purgeableBytes, std::uint64_t{0});
//     }
// Always go through these helpers (or coding::decodeValue / encodeValue) rather than json.get<T>(): the
// library's own conversions truncate 0.5 to 0 and write maps keyed by enumerations as arrays of pairs.

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "KorvelFoundation/Coding/Date.hpp"
#include "KorvelFoundation/Coding/DecodingError.hpp"
#include "KorvelFoundation/Coding/RawValueTable.hpp"
#include "KorvelFoundation/Coding/UUID.hpp"

namespace korvel {

using JSON = nlohmann::json;

namespace coding {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsSet : std::false_type {};
template <class T, class C, class A>
struct IsSet<std::set<T, C, A>> : std::true_type {};
template <class T, class H, class E, class A>
struct IsSet<std::unordered_set<T, H, E, A>> : std::true_type {};

template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};

template <class T>
struct IsStringKeyedMap : std::false_type {};
template <class V, class C, class A>
struct IsStringKeyedMap<std::map<std::string, V, C, A>> : std::true_type {};
template <class V, class H, class E, class A>
struct IsStringKeyedMap<std::unordered_map<std::string, V, H, E, A>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
concept Integer = std::integral<T> && !std::same_as<T, bool>;

[[noreturn]] inline void throwTypeMismatch(std::string_view expected, const JSON& found) {
    throw DecodingError(
        DecodingError::Code::typeMismatch, "",
        "Expected " + std::string(expected) + " but found " + found.type_name() + " instead.");
}

template <Integer T>
T decodeInteger(const JSON& json) {
    constexpr auto min = std::numeric_limits<T>::min();
    constexpr auto max = std::numeric_limits<T>::max();
    const auto outOfRange = [&](const std::string& number) -> DecodingError {
        return DecodingError(DecodingError::Code::dataCorrupted, "",
                             "The number " + number + " does not fit in the integer field (" +
                                 std::to_string(min) + " to " + std::to_string(max) + ").");
    };
    if (json.is_number_unsigned()) {
        const auto value = json.get<std::uint64_t>();
        if (value > static_cast<std::make_unsigned_t<T>>(max)) throw outOfRange(std::to_string(value));
        return static_cast<T>(value);
    }
    if (json.is_number_integer()) {
        const auto value = json.get<std::int64_t>();
        if constexpr (std::is_unsigned_v<T>) {
            if (value < 0 || static_cast<std::uint64_t>(value) > max) throw outOfRange(std::to_string(value));
        } else {
            if (value < min || value > max) throw outOfRange(std::to_string(value));
        }
        return static_cast<T>(value);
    }
    if (json.is_number_float()) {
        const double value = json.get<double>();
        if (!std::isfinite(value) || std::trunc(value) != value) {
            throw DecodingError(DecodingError::Code::dataCorrupted, "",
                                "The number " + json.dump() + " is not an integer.");
        }
        // Both bounds are exact in a double: min is 0 or -2^k, and the exclusive upper bound is 2^digits.
        const double lower = static_cast<double>(min);
        const double upperExclusive = std::ldexp(1.0, std::numeric_limits<T>::digits);
        if (value < lower || value >= upperExclusive) throw outOfRange(json.dump());
        return static_cast<T>(value);
    }
    throwTypeMismatch("an integer", json);
}

template <std::floating_point T>
T decodeFloatingPoint(const JSON& json) {
    if (!json.is_number()) throwTypeMismatch("a number", json);
    const double value = json.get<double>();
    if (!std::isfinite(value)) {
        throw DecodingError(DecodingError::Code::dataCorrupted, "", "A number must be finite.");
    }
    if constexpr (!std::same_as<T, double>) {
        if (std::fabs(value) > static_cast<double>(std::numeric_limits<T>::max())) {
            throw DecodingError(DecodingError::Code::dataCorrupted, "",
                                "The number " + json.dump() + " does not fit in the field.");
        }
    }
    return static_cast<T>(value);
}

template <class T>
T decodeValue(const JSON& json);

template <class T>
JSON encodeValue(const T& value);

template <class T>
T decodeElement(const JSON& json, std::size_t index) {
    try {
        return decodeValue<T>(json);
    } catch (const DecodingError& error) {
        throw error.prefixed("[" + std::to_string(index) + "]");
    }
}

// Decodes one value by the rules above. Records and enumerations go to their own from_json (found by
// argument-dependent lookup); errors the JSON library throws inside one become typeMismatch.
template <class T>
T decodeValue(const JSON& json) {
    static_assert(!IsOptional<T>::value, "optional values belong to a key: use KeyedDecoder::optional");
    if constexpr (std::same_as<T, JSON>) {
        return json;
    } else if constexpr (std::same_as<T, bool>) {
        if (!json.is_boolean()) throwTypeMismatch("a truth value", json);
        return json.get<bool>();
    } else if constexpr (Integer<T>) {
        return decodeInteger<T>(json);
    } else if constexpr (std::floating_point<T>) {
        return decodeFloatingPoint<T>(json);
    } else if constexpr (std::same_as<T, std::string>) {
        if (!json.is_string()) throwTypeMismatch("a text", json);
        return json.get<std::string>();
    } else if constexpr (IsVector<T>::value) {
        if (!json.is_array()) throwTypeMismatch("an array", json);
        T result;
        result.reserve(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            result.push_back(decodeElement<typename T::value_type>(json[i], i));
        }
        return result;
    } else if constexpr (IsSet<T>::value) {
        if (!json.is_array()) throwTypeMismatch("an array", json);
        T result;
        for (std::size_t i = 0; i < json.size(); ++i) {
            result.insert(decodeElement<typename T::value_type>(json[i], i));
        }
        return result;
    } else if constexpr (IsStringKeyedMap<T>::value) {
        if (!json.is_object()) throwTypeMismatch("a keyed record", json);
        T result;
        for (const auto& [key, value] : json.items()) {
            try {
                result.insert_or_assign(key, decodeValue<typename T::mapped_type>(value));
            } catch (const DecodingError& error) {
                throw error.prefixed(key);
            }
        }
        return result;
    } else if constexpr (IsMap<T>::value) {
        static_assert(std::is_enum_v<typename T::key_type>, "maps are keyed by a text or an enumeration");
        if (!json.is_array()) throwTypeMismatch("an array alternating keys and values", json);
        if (json.size() % 2 != 0) {
            throw DecodingError(DecodingError::Code::dataCorrupted, "",
                                "Expected an array alternating keys and values, but it has an odd number of "
                                "elements.");
        }
        T result;
        for (std::size_t i = 0; i < json.size(); i += 2) {
            auto key = decodeElement<typename T::key_type>(json[i], i);
            result.insert_or_assign(std::move(key),
                                    decodeElement<typename T::mapped_type>(json[i + 1], i + 1));
        }
        return result;
    } else {
        static_assert(std::is_default_constructible_v<T>, "decoded records must be default-constructible");
        T value{};
        try {
            from_json(json, value);
        } catch (const JSON::exception& error) {
            throw DecodingError(DecodingError::Code::typeMismatch, "", error.what());
        }
        return value;
    }
}

// Encodes one value by the rules above; records and enumerations go to their own to_json.
template <class T>
JSON encodeValue(const T& value) {
    static_assert(!IsOptional<T>::value, "optional values belong to a key: use KeyedEncoder::optional");
    if constexpr (std::same_as<T, JSON>) {
        return value;
    } else if constexpr (std::is_arithmetic_v<T> || std::same_as<T, std::string>) {
        return JSON(value);
    } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
        JSON array = JSON::array();
        for (const auto& element : value) array.push_back(encodeValue(element));
        return array;
    } else if constexpr (IsStringKeyedMap<T>::value) {
        JSON object = JSON::object();
        for (const auto& [key, element] : value) object[key] = encodeValue(element);
        return object;
    } else if constexpr (IsMap<T>::value) {
        static_assert(std::is_enum_v<typename T::key_type>, "maps are keyed by a text or an enumeration");
        JSON array = JSON::array();
        for (const auto& [key, element] : value) {
            array.push_back(encodeValue(key));
            array.push_back(encodeValue(element));
        }
        return array;
    } else {
        JSON json;
        to_json(json, value);
        return json;
    }
}

template <class E, class Raw, std::size_t N>
void encodeRawValue(JSON& json, const RawValueTable<E, Raw, N>& table, E value) {
    json = table.rawValue(value);
}

template <class E, class Raw, std::size_t N>
E decodeRawValue(const JSON& json, const RawValueTable<E, Raw, N>& table, std::string_view typeName) {
    std::optional<E> value;
    if constexpr (std::same_as<Raw, std::string_view>) {
        if (!json.is_string()) throwTypeMismatch("a text", json);
        value = table.fromRawValue(json.get_ref<const std::string&>());
    } else {
        const auto raw = decodeInteger<Raw>(json);
        value = table.fromRawValue(raw);
    }
    if (!value) {
        throw DecodingError(
            DecodingError::Code::dataCorrupted, "",
            "Cannot initialize " + std::string(typeName) + " from invalid raw value " + json.dump() + ".");
    }
    return *value;
}

}  // namespace coding

// Reads the keys of one keyed record. Construction fails with typeMismatch unless the value is an object.
class KeyedDecoder {
  public:
    explicit KeyedDecoder(const JSON& json) : json_(json) {
        if (!json_.is_object()) coding::throwTypeMismatch("a keyed record", json_);
    }

    bool contains(std::string_view key) const { return present(key) != nullptr; }

    template <class T>
    T required(std::string_view key) const {
        const auto found = json_.find(key);
        if (found == json_.end()) {
            throw DecodingError(DecodingError::Code::keyNotFound, std::string(key),
                                "No value associated with key \"" + std::string(key) + "\".");
        }
        if (found->is_null()) {
            throw DecodingError(
                DecodingError::Code::valueNotFound, std::string(key),
                "Expected a value for key \"" + std::string(key) + "\" but found null instead.");
        }
        return decodeAt<T>(key, *found);
    }

    template <class T>
    std::optional<T> optional(std::string_view key) const {
        const JSON* value = present(key);
        if (value == nullptr) return std::nullopt;
        return decodeAt<T>(key, *value);
    }

    template <class T>
    T defaulted(std::string_view key, T fallback) const {
        const JSON* value = present(key);
        if (value == nullptr) return fallback;
        return decodeAt<T>(key, *value);
    }

    // Out-parameter forms, so a from_json reads like its field list.
    template <class T>
    void required(std::string_view key, T& field) const {
        field = required<T>(key);
    }
    template <class T>
    void optional(std::string_view key, std::optional<T>& field) const {
        field = optional<T>(key);
    }
    template <class T, class U>
    void defaulted(std::string_view key, T& field, U&& fallback) const {
        field = defaulted<T>(key, T(std::forward<U>(fallback)));
    }

    const JSON& json() const { return json_; }

  private:
    const JSON* present(std::string_view key) const {
        const auto found = json_.find(key);
        if (found == json_.end() || found->is_null()) return nullptr;
        return &*found;
    }

    template <class T>
    static T decodeAt(std::string_view key, const JSON& value) {
        try {
            return coding::decodeValue<T>(value);
        } catch (const DecodingError& error) {
            throw error.prefixed(key);
        }
    }

    const JSON& json_;
};

// Writes the keys of one keyed record, in call order (the object itself keeps keys sorted).
class KeyedEncoder {
  public:
    explicit KeyedEncoder(JSON& json) : json_(json) { json_ = JSON::object(); }

    template <class T>
    void required(std::string_view key, const T& value) {
        json_[std::string(key)] = coding::encodeValue(value);
    }

    // No key at all when there is no value (never an explicit null).
    template <class T>
    void optional(std::string_view key, const std::optional<T>& value) {
        if (value) json_[std::string(key)] = coding::encodeValue(*value);
    }

  private:
    JSON& json_;
};

}  // namespace korvel

// Declares the strict raw-value coding of an enumeration next to it (in its own namespace):
//     KORVEL_RAW_VALUE_CODING(DaemonService, kDaemonServiceRawValues)
// Encoding writes the raw value; decoding accepts exactly the raw values of the table. It also makes
// rawValue(e), fromRawValue<E>(raw) and allCases<E>() (RawValueTable.hpp) work for the type.
#define KORVEL_RAW_VALUE_CODING(Type, table)                          \
    constexpr const auto& rawValueTable(Type) { return table; }       \
    inline void to_json(::korvel::JSON& json, Type value) {           \
        ::korvel::coding::encodeRawValue(json, table, value);         \
    }                                                                 \
    inline void from_json(const ::korvel::JSON& json, Type& value) {  \
        value = ::korvel::coding::decodeRawValue(json, table, #Type); \
    }
