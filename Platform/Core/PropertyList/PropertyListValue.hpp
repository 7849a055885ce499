#pragma once

#include <chrono>
#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

/// One value of a property list. Texts, integers, reals, booleans, dates and data stay distinct kinds: an
/// integer never compares equal to a real or a boolean, and a date is not a number.
class PropertyListValue {
public:
    using Text = std::string;
    using Integer = std::int64_t;
    using Real = double;
    using Date = std::chrono::system_clock::time_point;
    using Data = std::vector<std::uint8_t>;
    using Array = std::vector<PropertyListValue>;
    using Dictionary = std::map<std::string, PropertyListValue>;
    using Storage = std::variant<Text, Integer, Real, bool, Date, Data, Array, Dictionary>;

    PropertyListValue() : storage_(Dictionary{}) {}
    PropertyListValue(Text text) : storage_(std::move(text)) {}
    PropertyListValue(const char* text) : storage_(Text(text)) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    PropertyListValue(T integer) : storage_(static_cast<Integer>(integer)) {}
    PropertyListValue(Real real) : storage_(real) {}
    PropertyListValue(bool boolean) : storage_(boolean) {}
    PropertyListValue(Date date) : storage_(date) {}
    PropertyListValue(Data data) : storage_(std::move(data)) {}
    PropertyListValue(Array array) : storage_(std::move(array)) {}
    PropertyListValue(Dictionary dictionary) : storage_(std::move(dictionary)) {}

    const Storage& storage() const { return storage_; }

    template <class T>
    bool is() const {
        return std::holds_alternative<T>(storage_);
    }
    /// The value when it is of kind T, else nullptr.
    template <class T>
    const T* get() const {
        return std::get_if<T>(&storage_);
    }

    bool operator==(const PropertyListValue&) const = default;

private:
    Storage storage_;
};

using PropertyListDictionary = PropertyListValue::Dictionary;

}  // namespace platform
