#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace brenlow {

/// The name of a type without its namespaces or enclosing classes ("Page" for brenlow::Settings::Page); template
/// arguments are kept as the compiler spells them.
std::string unqualifiedTypeName(const std::type_info& type);

/// How a route prints itself in log lines. A route type gives its text through a free function
/// `describeRoute(const T&)` found by argument-dependent lookup, a `description()` member or `operator<<`;
/// otherwise the text is the type's name (with the number of an enumeration's case).
template <class T>
std::string routeDescription(const T& value) {
    if constexpr (requires { { describeRoute(value) } -> std::convertible_to<std::string>; }) {
        return describeRoute(value);
    } else if constexpr (requires { { value.description() } -> std::convertible_to<std::string>; }) {
        return value.description();
    } else if constexpr (requires(std::ostream& out) { out << value; }) {
        std::ostringstream out;
        out << value;
        return out.str();
    } else if constexpr (std::is_enum_v<T>) {
        return unqualifiedTypeName(typeid(T)) + "(" +
               std::to_string(static_cast<long long>(static_cast<std::underlying_type_t<T>>(value))) + ")";
    } else {
        return unqualifiedTypeName(typeid(T));
    }
}

/// Any hashable, comparable value carried as a route: equality and hash are those of the wrapped value, and two
/// values of different types are never equal. The exact type of the wrapped value is what routers key on.
class AnyRoute {
public:
    template <class T>
        requires(!std::is_same_v<std::decay_t<T>, AnyRoute>)
    AnyRoute(T value)  // NOLINT: implicit, as a route is passed wherever a route value is
        : box_(std::make_shared<Box<std::decay_t<T>>>(std::move(value))) {}

    std::type_index type() const { return box_->type(); }
    const std::type_info& typeInfo() const { return box_->typeInfo(); }
    /// The wrapped value when its type is exactly T, else null.
    template <class T>
    const T* as() const {
        if (box_->typeInfo() != typeid(T)) return nullptr;
        return &static_cast<const Box<T>&>(*box_).value;
    }
    std::size_t hash() const { return box_->hash(); }
    std::string description() const { return box_->description(); }

    bool operator==(const AnyRoute& other) const {
        return box_->typeInfo() == other.box_->typeInfo() && box_->equals(*other.box_);
    }

private:
    struct Base {
        virtual ~Base() = default;
        virtual std::type_index type() const = 0;
        virtual const std::type_info& typeInfo() const = 0;
        virtual bool equals(const Base& other) const = 0;  // other has the same type
        virtual std::size_t hash() const = 0;
        virtual std::string description() const = 0;
    };
    template <class T>
    struct Box final : Base {
        explicit Box(T v) : value(std::move(v)) {}
        std::type_index type() const override { return typeid(T); }
        const std::type_info& typeInfo() const override { return typeid(T); }
        bool equals(const Base& other) const override { return value == static_cast<const Box&>(other).value; }
        std::size_t hash() const override { return std::hash<T>{}(value); }
        std::string description() const override { return routeDescription(value); }
        T value;
    };

    std::shared_ptr<const Base> box_;
};

inline std::ostream& operator<<(std::ostream& out, const AnyRoute& route) { return out << route.description(); }

}  // namespace brenlow

template <>
struct std::hash<brenlow::AnyRoute> {
    std::size_t operator()(const brenlow::AnyRoute& route) const { return route.hash(); }
};
