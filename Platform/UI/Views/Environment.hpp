#pragma once

#include <any>
#include <functional>
#include <typeindex>

#include <QObject>
#include <QWidget>

#include "Platform/UI/Views/ViewStore.hpp"

namespace platform::environment {

// Environment values pass a value down a widget tree: a widget reads the value that the nearest ancestor (or
// the widget itself) set, or the key's default. A key is a type:
//
//     struct DismissActionKey {
//         using Value = std::function<void()>;
//         static Value defaultValue() { return {}; }
//     };
//
// Widgets read environment values while they paint or react; setting one repaints the subtree below and tells
// the observers there.

template <class Key>
typename Key::Value value(const QObject* object) {
    for (const QObject* o = object; o; o = o->parent()) {
        if (auto* store = detail::ViewStore::of(o, false)) {
            auto it = store->environment.find(std::type_index(typeid(Key)));
            if (it != store->environment.end()) return std::any_cast<typename Key::Value>(it->second);
        }
    }
    return Key::defaultValue();
}

namespace detail_ {
template <class Key>
void changed(QObject* object) {
    platform::detail::forEachInTree(object, [](QObject* o) {
        if (auto* widget = qobject_cast<QWidget*>(o)) widget->update();
        if (auto* store = platform::detail::ViewStore::of(o, false)) {
            auto it = store->environmentObservers.find(std::type_index(typeid(Key)));
            if (it == store->environmentObservers.end()) return;
            const auto observers = it->second;
            for (const auto& observer : observers) observer();
        }
    });
}
}  // namespace detail_

/// Sets the value for `object` and everything below it.
template <class Key>
void set(QObject* object, typename Key::Value value) {
    if (!object) return;
    detail::ViewStore::of(object, true)->environment[std::type_index(typeid(Key))] = std::move(value);
    detail_::changed<Key>(object);
}

/// Removes the value `object` set, so it sees its ancestors' again.
template <class Key>
void clear(QObject* object) {
    if (auto* store = detail::ViewStore::of(object, false)) {
        store->environment.erase(std::type_index(typeid(Key)));
        detail_::changed<Key>(object);
    }
}

/// Calls `observer` whenever the value `object` sees may have changed (set or cleared on it or an ancestor),
/// for as long as `object` exists.
template <class Key>
void observe(QObject* object, std::function<void()> observer) {
    if (!object || !observer) return;
    detail::ViewStore::of(object, true)->environmentObservers[std::type_index(typeid(Key))].push_back(std::move(observer));
}

}  // namespace platform::environment
