#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace brenlow {

/// A value that a view reads and writes without owning it: a getter and a setter onto someone else's storage.
/// Derived bindings hold a copy of their base and read or write it at the moment they are used.
template <class T>
class Binding {
public:
    using Value = T;

    Binding(std::function<T()> get, std::function<void(const T&)> set) : get_(std::move(get)), set_(std::move(set)) {}
    /// A binding to a value it keeps itself (previews and tests).
    static Binding constant(T value) {
        auto storage = std::make_shared<T>(std::move(value));
        return Binding([storage] { return *storage; }, [storage](const T& v) { *storage = v; });
    }

    T get() const { return get_(); }
    void set(const T& value) const { set_(value); }

    /// forward(base) when read; writes backward(new value) into the base.
    template <class U>
    Binding<U> map(std::function<U(const T&)> forward, std::function<T(const U&)> backward) const {
        auto base = *this;
        return Binding<U>([base, forward] { return forward(base.get()); },
                          [base, backward](const U& value) { base.set(backward(value)); });
    }

    /// Reads and writes nothing of the base: reads it, and hands writes to `callback` and then `completion`.
    Binding onSet(std::function<void(const T&)> callback, std::function<void()> completion = {}) const {
        auto base = *this;
        return Binding([base] { return base.get(); },
                       [callback, completion](const T& value) {
                           if (callback) callback(value);
                           if (completion) completion();
                       });
    }

    /// Reads the base; writes go through `write` (a setter on some root object) and then `completion`. Without
    /// a setter, writes are ignored altogether.
    Binding writeThrough(std::function<void(const T&)> write, std::function<void()> completion = {}) const {
        auto base = *this;
        return Binding([base] { return base.get(); },
                       [write, completion](const T& value) {
                           if (!write) return;
                           write(value);
                           if (completion) completion();
                       });
    }

private:
    std::function<T()> get_;
    std::function<void(const T&)> set_;
};

/// An optional collection read as the collection (empty when absent); writing an empty one stores none.
template <class C>
Binding<C> orEmpty(const Binding<std::optional<C>>& base) {
    return base.template map<C>([](const std::optional<C>& v) { return v.value_or(C{}); },
                                [](const C& v) { return v.empty() ? std::optional<C>() : std::optional<C>(v); });
}

/// A collection read as none when empty; writing none stores an empty collection.
template <class C>
Binding<std::optional<C>> nilIfEmpty(const Binding<C>& base) {
    return base.template map<std::optional<C>>(
        [](const C& v) { return v.empty() ? std::optional<C>() : std::optional<C>(v); },
        [](const std::optional<C>& v) { return v.value_or(C{}); });
}

inline Binding<bool> negated(const Binding<bool>& base) {
    return base.map<bool>([](const bool& v) { return !v; }, [](const bool& v) { return !v; });
}

inline Binding<double> asDouble(const Binding<float>& base) {
    return base.map<double>([](const float& v) { return static_cast<double>(v); },
                            [](const double& v) { return static_cast<float>(v); });
}

/// The entry for `key` of a dictionary of any values, read as a T (`fallback` when missing or of another type);
/// writing stores the value under the key and writes the whole dictionary back.
template <class T>
Binding<T> value(const Binding<std::map<std::string, std::any>>& base, std::string key, T fallback) {
    return Binding<T>(
        [base, key, fallback] {
            const auto dictionary = base.get();
            auto it = dictionary.find(key);
            if (it == dictionary.end()) return fallback;
            if (const T* value = std::any_cast<T>(&it->second)) return *value;
            return fallback;
        },
        [base, key](const T& value) {
            auto dictionary = base.get();
            dictionary[key] = value;
            base.set(dictionary);
        });
}

}  // namespace brenlow
