#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace korvel {

struct RegistryValue;

// A property map of a hardware entry: text keys, values of any kind.
using RegistryDictionary = std::map<std::string, RegistryValue, std::less<>>;
using RegistryList = std::vector<RegistryValue>;
using RegistryData = std::vector<std::uint8_t>;

// One property value as a hardware entry publishes it: a number of one of the kinds below, a flag, text,
// bytes, a map or a list.
struct RegistryValue {
    using Storage = std::variant<bool, std::int64_t, std::uint64_t, double, float, std::string, RegistryData,
                                 RegistryDictionary, RegistryList>;
    Storage storage;

    RegistryValue() : storage(false) {}
    template <typename T>
        requires(!std::is_same_v<std::remove_cvref_t<T>, RegistryValue> && std::is_constructible_v<Storage, T &&>)
    RegistryValue(T&& value) : storage(std::forward<T>(value)) {}  // NOLINT: values are written as literals
    RegistryValue(int value) : storage(static_cast<std::int64_t>(value)) {}
    RegistryValue(const char* text) : storage(std::string(text)) {}

    template <typename T>
    const T* get() const { return std::get_if<T>(&storage); }
    bool isNumber() const;

    friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

// The value under a key; nullptr when the key is missing.
const RegistryValue* registryValue(const RegistryDictionary& dictionary, std::string_view key);
// The map under a key when the value is a map; nullptr otherwise.
const RegistryDictionary* registryDictionary(const RegistryDictionary& dictionary, std::string_view key);

}  // namespace korvel
