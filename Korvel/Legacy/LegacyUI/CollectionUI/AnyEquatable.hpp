#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

namespace korvel {

namespace detail {
template <class T>
concept StdHashable = requires(const T& value) {
    { std::hash<T>{}(value) } -> std::convertible_to<std::size_t>;
};
template <class T>
concept HasHashValue = requires(const T& value) {
    { value.hashValue() } -> std::convertible_to<std::size_t>;
};
std::size_t hashText(const std::string& text);
std::size_t hashText(const QString& text);
bool equalText(const std::string& a, const std::string& b);
bool equalText(const QString& a, const QString& b);
/// The text in canonical composition (unchanged when it is ASCII): the key under which identities are kept.
std::string canonicalText(const std::string& text);
}  // namespace detail

/// The ordinary hash of a payload type: texts after canonical composition (so that equal texts hash alike),
/// images by size (equal images have equal sizes), colours by their value, records by `hashValue()` or
/// std::hash. A type with neither hashes to one constant, which keeps "equal values, equal hashes" true.
template <class T>
std::size_t payloadHash(const T& value) {
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, QString>) {
        return detail::hashText(value);
    } else if constexpr (std::is_same_v<T, QImage>) {
        return std::hash<long long>{}((static_cast<long long>(value.width()) << 32) ^ value.height());
    } else if constexpr (std::is_same_v<T, QColor>) {
        return std::hash<unsigned>{}(value.rgba());  // equal colours have equal components
    } else if constexpr (std::is_same_v<T, QByteArray>) {
        return std::hash<std::string_view>{}(std::string_view(value.constData(), value.size()));
    } else if constexpr (detail::HasHashValue<T>) {
        return value.hashValue();
    } else if constexpr (detail::StdHashable<T>) {
        return std::hash<T>{}(value);
    } else {
        return 0x9e3779b9u;
    }
}

/// Equality of a payload type with the type's own rule; texts compare by canonical equivalence.
template <class T>
bool payloadEqual(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, QString>) {
        return detail::equalText(a, b);
    } else {
        return a == b;
    }
}

/// A payload of a type the list framework does not know, with its equality and hash. The value is copied in
/// and shared read-only between copies of the box. Equality needs the same concrete C++ type (an int never
/// equals an unsigned 64-bit value, a double never a float): what the left operand is decides.
class AnyEquatable {
public:
    template <class T>
        requires(!std::is_same_v<std::decay_t<T>, AnyEquatable> && std::equality_comparable<std::decay_t<T>>)
    AnyEquatable(T&& value)  // NOLINT: implicit on purpose, payloads are written as plain values
        : holder_(std::make_shared<Holder<std::decay_t<T>>>(std::forward<T>(value))) {}

    /// True when `other` holds a value of this one's type that is equal to it.
    bool isEqual(const AnyEquatable& other) const { return holder_->isEqual(*other.holder_); }
    std::size_t hashValue() const { return holder_->hash(); }
    std::type_index type() const { return holder_->type(); }

    /// The value when it is a T, else null.
    template <class T>
    const T* get() const {
        if (holder_->type() != std::type_index(typeid(T))) return nullptr;
        return &static_cast<const Holder<T>*>(holder_.get())->value;
    }

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
        virtual bool isEqual(const HolderBase& other) const = 0;
        virtual std::size_t hash() const = 0;
        virtual std::type_index type() const = 0;
    };
    template <class T>
    struct Holder final : HolderBase {
        template <class U>
        explicit Holder(U&& v) : value(std::forward<U>(v)) {}
        bool isEqual(const HolderBase& other) const override {
            if (other.type() != type()) return false;
            return payloadEqual(value, static_cast<const Holder<T>&>(other).value);
        }
        std::size_t hash() const override { return payloadHash(value); }
        std::type_index type() const override { return std::type_index(typeid(T)); }
        T value;
    };

    std::shared_ptr<const HolderBase> holder_;
};

/// Two optional payloads: both absent, or the left present and equal (by its own type's rule) to the right.
bool anyEquatableEqual(const std::optional<AnyEquatable>& left, const std::optional<AnyEquatable>& right);

/// The hash of an optional payload: a marker for absent, the value's hash when present.
std::size_t anyEquatableHash(const std::optional<AnyEquatable>& value);

/// Combines a hash into a running one.
inline void hashCombine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace korvel
