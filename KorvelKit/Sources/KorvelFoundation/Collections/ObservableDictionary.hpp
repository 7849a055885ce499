/*
 * Holds shared objects by key and compares, builds, decodes and encodes them as a whole. Objects
 * come into being through make, which stores the entries first and passes them to observe once a
 * shared_ptr owns the dictionary. The codable subclass adds decode, which reads a JSON object into
 * a plain map and then hands it to its own make, so a decoded dictionary is observed like any
 * other. The free to_json writes the same shape back, an object with one member per entry.
 */
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Collections/ObservableCollection.hpp"

namespace korvel {

/// A dictionary of observable objects, with the change rules of ObservableCollection.
template <class Key, class Value>
class ObservableDictionary : public ObservableCollection<std::unordered_map<Key, std::shared_ptr<Value>>> {
public:
    using Items = std::unordered_map<Key, std::shared_ptr<Value>>;

    static std::shared_ptr<ObservableDictionary> make(Items items = {}) {
        // Plain new, because std::make_shared could not reach the protected constructor.
        std::shared_ptr<ObservableDictionary> dictionary(new ObservableDictionary(std::move(items)));
        dictionary->observe(dictionary->items());
        return dictionary;
    }

    // A snapshot in the map's unspecified order. The pointers are copied, the objects are not, so
    // a change made through one of them shows in the dictionary too.
    std::vector<std::shared_ptr<Value>> values() const {
        std::vector<std::shared_ptr<Value>> out;
        for (const auto& entry : this->items()) out.push_back(entry.second);
        return out;
    }

    bool operator==(const ObservableDictionary& other) const {
        if (this->count() != other.count()) return false;
        // With equal counts and unique keys, finding each key of this side in the other proves
        // that the key sets match. {a, b} against {a, c} passes the count test and fails at b.
        for (const auto& [key, value] : this->items()) {
            auto it = other.items().find(key);
            if (it == other.items().end()) return false;
            // The same object, or null on both sides, is equal without a comparison of contents;
            // null against an object is unequal. Different objects are compared by value.
            if (value != it->second && !(value && it->second && *value == *it->second)) return false;
        }
        return true;
    }

protected:
    explicit ObservableDictionary(Items items) : ObservableCollection<Items>(std::move(items)) {}
};

/// An observable dictionary read back from its encoding: the bare object of its entries (text keys).
template <class Key, class Value>
class CodableObservableDictionary : public ObservableDictionary<Key, Value> {
public:
    using Items = typename ObservableDictionary<Key, Value>::Items;
    // Both directions are needed: to_json turns a key into text, decode builds a key from text.
    static_assert(std::is_convertible_v<Key, std::string> && std::is_constructible_v<Key, std::string>,
                  "encoded dictionaries have text keys");

    // Hides the base class's make, which would build a plain ObservableDictionary.
    static std::shared_ptr<CodableObservableDictionary> make(Items items = {}) {
        std::shared_ptr<CodableObservableDictionary> dictionary(new CodableObservableDictionary(std::move(items)));
        dictionary->observe(dictionary->items());
        return dictionary;
    }
    static std::shared_ptr<CodableObservableDictionary> decode(const JSON& json) {
        if (!json.is_object()) throw DecodingError(DecodingError::Code::typeMismatch, "", "Expected a dictionary");
        Items items;
        for (const auto& [key, encoded] : json.items()) {
            try {
                // The value is default-constructed and then filled in, so Value needs a default
                // constructor.
                auto value = std::make_shared<Value>();
                from_json(encoded, *value);
                // If two member names build equal keys, emplace keeps the entry that came first.
                items.emplace(Key(key), std::move(value));
            } catch (const DecodingError& error) {
                // Each level adds its own key on the way out, so the error names the entry that
                // failed. One bad entry fails the whole decode.
                throw error.prefixed(key);
            } catch (const JSON::exception& error) {
                // An error of the JSON library itself becomes a DecodingError here, so callers
                // have one type to catch for bad entries.
                throw DecodingError(DecodingError::Code::typeMismatch, key, error.what());
            }
        }
        return make(std::move(items));
    }

protected:
    using ObservableDictionary<Key, Value>::ObservableDictionary;
};

/// The bare object of the entries.
template <class Key, class Value>
void to_json(JSON& json, const ObservableDictionary<Key, Value>& dictionary) {
    // Set before the loop so that an empty dictionary encodes as an empty object; a null would be
    // refused by decode.
    json = JSON::object();
    for (const auto& [key, value] : dictionary.items()) {
        JSON encoded;
        to_json(encoded, *value);
        json[std::string(key)] = std::move(encoded);
    }
}

}  // namespace korvel
