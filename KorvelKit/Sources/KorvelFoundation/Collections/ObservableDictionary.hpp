#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"
#include "Platform/Core/Publishers/ObservableObject.hpp"
#include "Platform/Core/Publishers/Published.hpp"

namespace korvel {

/// A dictionary of observable objects with the change rules of ObservableArray: a write announces the change
/// before the new dictionary is stored and rebuilds one weak subscription per value, in iteration order.
template <class Key, class Value>
class ObservableDictionary : public platform::ObservableObject,
                             public std::enable_shared_from_this<ObservableDictionary<Key, Value>> {
public:
    using Items = std::unordered_map<Key, std::shared_ptr<Value>>;

    static std::shared_ptr<ObservableDictionary> make(Items items = {}) {
        std::shared_ptr<ObservableDictionary> dictionary(new ObservableDictionary(std::move(items)));
        dictionary->observe(dictionary->items());
        return dictionary;
    }

    const Items& items() const { return items_.get(); }
    void setItems(Items items) {
        items_.set(std::move(items));
        observe(items_.get());
    }
    template <class F>
    void modifyItems(F change) {
        Items copy = items_.get();
        change(copy);
        setItems(std::move(copy));
    }
    platform::Publisher<Items> itemsPublisher() const { return items_.publisher(); }
    std::size_t count() const { return items_.get().size(); }
    std::vector<std::shared_ptr<Value>> values() const {
        std::vector<std::shared_ptr<Value>> out;
        for (const auto& entry : items_.get()) out.push_back(entry.second);
        return out;
    }

    std::vector<platform::AnyCancellable> cancellables;

    bool operator==(const ObservableDictionary& other) const {
        if (count() != other.count()) return false;
        for (const auto& [key, value] : items()) {
            auto it = other.items().find(key);
            if (it == other.items().end()) return false;
            if (value != it->second && !(value && it->second && *value == *it->second)) return false;
        }
        return true;
    }

protected:
    explicit ObservableDictionary(Items items) : items_(std::move(items), &objectWillChange()) {}

    virtual void observe(const Items& items) {
        cancellables.clear();
        std::weak_ptr<ObservableDictionary> weak = this->weak_from_this();
        for (const auto& entry : items) {
            if (!entry.second) continue;
            cancellables.push_back(entry.second->objectWillChange().publisher().sink([weak](platform::Void) {
                if (auto self = weak.lock()) self->objectWillChange().send();
            }));
        }
    }

private:
    platform::Published<Items> items_;
};

/// An observable dictionary read back from its encoding: the bare object of its entries (text keys).
template <class Key, class Value>
class CodableObservableDictionary : public ObservableDictionary<Key, Value> {
public:
    using Items = typename ObservableDictionary<Key, Value>::Items;
    static_assert(std::is_convertible_v<Key, std::string> && std::is_constructible_v<Key, std::string>,
                  "encoded dictionaries have text keys");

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
                auto value = std::make_shared<Value>();
                from_json(encoded, *value);
                items.emplace(Key(key), std::move(value));
            } catch (const DecodingError& error) {
                throw error.prefixed(key);
            } catch (const JSON::exception& error) {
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
    json = JSON::object();
    for (const auto& [key, value] : dictionary.items()) {
        JSON encoded;
        to_json(encoded, *value);
        json[std::string(key)] = std::move(encoded);
    }
}

}  // namespace korvel
