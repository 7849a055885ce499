#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Coding/UUID.hpp"

// Re-keying and flattening of dictionaries, set intersection and one-line conversions. The map helpers work for
// std::map and std::unordered_map alike (Map is the result's type).
namespace korvel {

/// The same values under new keys; when two keys map to one new key the later entry in iteration order wins.
template <class Map, class F>
auto mapKeys(const Map& map, F transform) {
    using NewKey = std::decay_t<std::invoke_result_t<F&, const typename Map::key_type&>>;
    std::unordered_map<NewKey, typename Map::mapped_type> out;
    for (const auto& [key, value] : map) out.insert_or_assign(transform(key), value);
    return out;
}

/// As mapKeys; a collision stores combine(stored, new).
template <class Map, class F, class Combine>
auto mapKeys(const Map& map, F transform, Combine combine) {
    using NewKey = std::decay_t<std::invoke_result_t<F&, const typename Map::key_type&>>;
    std::unordered_map<NewKey, typename Map::mapped_type> out;
    for (const auto& [key, value] : map) {
        auto newKey = transform(key);
        if (auto it = out.find(newKey); it != out.end()) it->second = combine(it->second, value);
        else out.emplace(std::move(newKey), value);
    }
    return out;
}

/// As mapKeys, leaving out the entries whose transform gives no key.
template <class Map, class F>
auto compactMapKeys(const Map& map, F transform) {
    using NewKey = typename std::decay_t<std::invoke_result_t<F&, const typename Map::key_type&>>::value_type;
    std::unordered_map<NewKey, typename Map::mapped_type> out;
    for (const auto& [key, value] : map)
        if (auto newKey = transform(key)) out.insert_or_assign(std::move(*newKey), value);
    return out;
}

/// One object made of every value of `object` that is itself an object, merged in iteration order (a key seen
/// again takes the later value); other values are skipped. Anything but an object gives an empty object.
JSON mergedDictionaryValues(const JSON& object);

/// True when the two share at least one element.
template <class Set, class Sequence>
bool intersects(const Set& set, const Sequence& other) {
    for (const auto& element : other)
        if (set.find(element) != set.end()) return true;
    return false;
}

inline double percentFromFraction(double value) { return value * 100; }
inline double fractionFromPercent(double value) { return value / 100; }
inline float floatValue(double value) { return static_cast<float>(value); }
/// A fresh random identifier.
inline UUID newIdentifier() { return UUID::random(); }

}  // namespace korvel
