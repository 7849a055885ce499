#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Collections/ObservableCollection.hpp"
#include "Platform/Core/Clock.hpp"

namespace korvel {

/// An array of observable objects, with the change rules of ObservableCollection.
template <class Element>
class ObservableArray : public ObservableCollection<std::vector<std::shared_ptr<Element>>> {
public:
    using Items = std::vector<std::shared_ptr<Element>>;

    static std::shared_ptr<ObservableArray> make(Items items = {}) {
        std::shared_ptr<ObservableArray> array(new ObservableArray(std::move(items)));
        array->observe(array->items());
        return array;
    }

    /// Equal when the elements are equal in order.
    bool operator==(const ObservableArray& other) const {
        const auto& a = this->items();
        const auto& b = other.items();
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i] && !(a[i] && b[i] && *a[i] == *b[i])) return false;
        return true;
    }

protected:
    explicit ObservableArray(Items items) : ObservableCollection<Items>(std::move(items)) {}
};

/// An observable array that also records when it last announced a change (seconds since 2001-01-01, 0 before
/// the first change), on its clock (the system clock unless a test gives one).
template <class Element>
class TimestampedObservableArray : public ObservableArray<Element> {
public:
    using Items = typename ObservableArray<Element>::Items;

    static std::shared_ptr<TimestampedObservableArray> make(Items items = {},
                                                            std::shared_ptr<platform::Clock> clock = nullptr) {
        std::shared_ptr<TimestampedObservableArray> array(
            new TimestampedObservableArray(std::move(items), clock ? std::move(clock) : platform::Clock::system()));
        array->observe(array->items());
        return array;
    }

    double changeTimestamp = 0;

protected:
    TimestampedObservableArray(Items items, std::shared_ptr<platform::Clock> clock)
        : ObservableArray<Element>(std::move(items)), clock_(std::move(clock)) {}

    void observe(const Items& items) override {
        ObservableArray<Element>::observe(items);
        auto weak = std::weak_ptr<TimestampedObservableArray>(
            std::static_pointer_cast<TimestampedObservableArray>(this->shared_from_this()));
        this->cancellables.push_back(this->objectWillChange().publisher().sink([weak](platform::Void) {
            if (auto self = weak.lock()) self->changeTimestamp = self->clock_->referenceSeconds();
        }));
    }

private:
    std::shared_ptr<platform::Clock> clock_;
};

/// An observable array that is read back from its encoding: the bare array of its elements. A value that is not
/// an array, or an element that does not decode, fails with the decoder's error and makes no object.
template <class Element>
class CodableObservableArray : public ObservableArray<Element> {
public:
    using Items = typename ObservableArray<Element>::Items;

    static std::shared_ptr<CodableObservableArray> make(Items items = {}) {
        std::shared_ptr<CodableObservableArray> array(new CodableObservableArray(std::move(items)));
        array->observe(array->items());
        return array;
    }
    static std::shared_ptr<CodableObservableArray> decode(const JSON& json) {
        if (!json.is_array()) throw DecodingError(DecodingError::Code::typeMismatch, "", "Expected an array");
        Items items;
        for (std::size_t i = 0; i < json.size(); ++i) {
            try {
                auto element = std::make_shared<Element>();
                from_json(json[i], *element);
                items.push_back(std::move(element));
            } catch (const DecodingError& error) {
                throw error.prefixed("[" + std::to_string(i) + "]");
            } catch (const JSON::exception& error) {
                throw DecodingError(DecodingError::Code::typeMismatch, "[" + std::to_string(i) + "]", error.what());
            }
        }
        return make(std::move(items));
    }

protected:
    using ObservableArray<Element>::ObservableArray;
};

/// The bare array of the elements.
template <class Element>
void to_json(JSON& json, const ObservableArray<Element>& array) {
    json = JSON::array();
    for (const auto& element : array.items()) {
        JSON encoded;
        to_json(encoded, *element);
        json.push_back(std::move(encoded));
    }
}

}  // namespace korvel
