#pragma once

#include <array>
#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class QWidget;

namespace korvel {

/// The kinds of reusable views: items, and the supplementary views of a section.
enum class ReusableViewKind { cell, header, footer, separator };

namespace reusableviewkind {
inline constexpr std::array<std::pair<ReusableViewKind, std::string_view>, 4> rawValues{{
    {ReusableViewKind::cell, "cell"},
    {ReusableViewKind::header, "header"},
    {ReusableViewKind::footer, "footer"},
    {ReusableViewKind::separator, "separator"},
}};
inline constexpr std::array<ReusableViewKind, 4> allCases{ReusableViewKind::cell, ReusableViewKind::header,
                                                          ReusableViewKind::footer, ReusableViewKind::separator};
constexpr std::string_view rawValue(ReusableViewKind kind) {
    for (const auto& [k, text] : rawValues)
        if (k == kind) return text;
    return {};
}
/// Exact match only: "Header" or "" give none.
constexpr std::optional<ReusableViewKind> fromRawValue(std::string_view text) {
    for (const auto& [k, raw] : rawValues)
        if (raw == text) return k;
    return std::nullopt;
}
}  // namespace reusableviewkind

/// A view class that the engine makes by reuse: it names itself with `reuseIdentifier` (its type name, which
/// is also the name of its interface description) and is built by its default constructor.
template <class T>
concept Reusable = requires {
    { T::reuseIdentifier } -> std::convertible_to<std::string_view>;
} && std::default_initializable<T>;

/// A view or item set up from a value model: `Model` (equatable), `setup(model)`.
template <class T>
concept DataSetupable = requires(T& view, const typename T::Model& model) {
    typename T::Model;
    view.setup(model);
} && std::equality_comparable<typename T::Model>;

/// A class that knows its height for a model and a width (none: no height of its own). Named heightFor so that
/// it does not hide QWidget::height() in item classes.
template <class T>
concept HasModelHeight = requires(const typename T::Model& model, double width) {
    { T::heightFor(model, width) } -> std::convertible_to<std::optional<double>>;
};

/// A class with a fixed class-level height.
template <class T>
concept StaticHeightType = requires {
    { T::staticHeight() } -> std::convertible_to<double>;
};

/// The height rule shared by cells and plain views: the class's height for the model, else its static
/// height; none when it has neither.
template <class T>
std::optional<double> classHeight(const typename T::Model* model, double width) {
    if constexpr (HasModelHeight<T>) {
        if (model) {
            if (auto h = T::heightFor(*model, width)) return *h;
        }
    }
    if constexpr (StaticHeightType<T>) return static_cast<double>(T::staticHeight());
    return std::nullopt;
}

/// Makes a new view for a reuse identifier (what a registered interface file stands for here).
using ViewFactory = std::function<QWidget*()>;

template <Reusable T>
ViewFactory viewFactory() {
    return [] { return static_cast<QWidget*>(new T()); };
}

}  // namespace korvel
