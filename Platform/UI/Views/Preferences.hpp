#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <typeindex>

#include <QObject>

#include "Platform/UI/Views/ViewStore.hpp"

namespace platform::preferences {

// Preferences pass measurements up a widget tree: any widget contributes a value under a key, and an ancestor
// that asked for the key gets the contributions below it (itself included), combined in tree order, whenever
// the combined value changes. A key is a type:
//
//     struct SizePreferenceKey {
//         using Value = QSizeF;
//         static Value defaultValue() { return {}; }
//         static void reduce(Value& value, const Value& next) { value = next; }
//     };
//
// Value must be comparable with ==, so that handlers run only on a change.

/// The contributions below `ancestor` (itself included), folded from the default value in depth-first order.
template <class Key>
typename Key::Value collect(QObject* ancestor) {
    auto value = Key::defaultValue();
    detail::forEachInTree(ancestor, [&](QObject* o) {
        if (auto* store = detail::ViewStore::of(o, false)) {
            auto it = store->contributions.find(std::type_index(typeid(Key)));
            if (it != store->contributions.end())
                Key::reduce(value, std::any_cast<const typename Key::Value&>(it->second));
        }
    });
    return value;
}

namespace detail_ {
template <class Key>
void recomputeAbove(QObject* contributor) {
    for (QObject* o = contributor; o; o = o->parent()) {
        if (auto* store = platform::detail::ViewStore::of(o, false)) {
            auto it = store->preferenceHandlers.find(std::type_index(typeid(Key)));
            if (it == store->preferenceHandlers.end()) continue;
            const auto handlers = it->second;
            for (const auto& handler : handlers) handler.recompute();
        }
    }
}
}  // namespace detail_

/// Contributes `value` from `contributor` (replacing its earlier contribution).
template <class Key>
void publish(QObject* contributor, typename Key::Value value) {
    if (!contributor) return;
    detail::ViewStore::of(contributor, true)->contributions[std::type_index(typeid(Key))] = std::move(value);
    detail_::recomputeAbove<Key>(contributor);
}

/// Withdraws the contribution of `contributor`.
template <class Key>
void withdraw(QObject* contributor) {
    if (auto* store = detail::ViewStore::of(contributor, false)) {
        if (store->contributions.erase(std::type_index(typeid(Key))) > 0) detail_::recomputeAbove<Key>(contributor);
    }
}

/// Calls `handler` with the combined value below `ancestor` each time it changes (starting from the default:
/// nothing is reported while the value stays the default).
template <class Key>
void onChange(QObject* ancestor, std::function<void(const typename Key::Value&)> handler) {
    if (!ancestor || !handler) return;
    auto last = std::make_shared<typename Key::Value>(Key::defaultValue());
    QObject* owner = ancestor;
    detail::ViewStore::of(ancestor, true)->preferenceHandlers[std::type_index(typeid(Key))].push_back(
        {[owner, last, handler = std::move(handler)] {
            auto value = collect<Key>(owner);
            if (value == *last) return;
            *last = value;
            handler(value);
        }});
}

}  // namespace platform::preferences
