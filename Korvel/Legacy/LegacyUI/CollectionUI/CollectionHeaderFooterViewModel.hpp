#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Korvel/Legacy/LegacyUI/CollectionUI/AnyEquatable.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/FatalError.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/ReusableView.hpp"

class QWidget;

namespace korvel {

class CollectionView;

/// The header or footer of a section: which supplementary view class shows it, how that class is registered,
/// the payload, and a configurator run with the view and the section index. Identity is the identifier alone.
class CollectionHeaderFooterViewModel {
public:
    enum class Style { standardHeader, smallHeader, smallFooter };
    using Registrator = std::function<void(CollectionView&)>;
    using Configurator = std::function<void(QWidget&, int section)>;

    CollectionHeaderFooterViewModel(std::string identifier, std::string viewReuseIdentifier, Registrator registrator,
                                    std::optional<AnyEquatable> data, Configurator configurator)
        : identifier(std::move(identifier)), viewReuseIdentifier(std::move(viewReuseIdentifier)),
          viewReuseRegistrator(std::move(registrator)), data(std::move(data)), configurator(std::move(configurator)) {}

    /// A model for the view class V of `kind`: the view is set up from the model, then the page configurator
    /// runs (it may override what the set-up wrote).
    template <class V>
    static std::shared_ptr<CollectionHeaderFooterViewModel> make(ReusableViewKind kind, std::string identifier,
                                                                 typename V::Model model,
                                                                 std::function<void(V&, int)> page = {});

    /// One of the three standard views for the section named `section`, named after it ("<section>:header",
    /// "<section>:footer"), so that a rebuild from the same data gives the same header. Headers show their
    /// separator in every section but the first when `showsSeparator`; the footer ignores the flag.
    static std::shared_ptr<CollectionHeaderFooterViewModel> make(Style style, std::string_view section,
                                                                 std::optional<std::string> title,
                                                                 bool showsSeparator);

    const std::string identifier;
    const std::string viewReuseIdentifier;
    Registrator viewReuseRegistrator;
    const std::optional<AnyEquatable> data;
    const Configurator configurator;

    bool operator==(const CollectionHeaderFooterViewModel& other) const { return identifier == other.identifier; }
    std::size_t hash() const { return std::hash<std::string>{}(identifier); }

private:
    static void registerSupplementary(CollectionView& view, ReusableViewKind kind, std::string_view reuseIdentifier,
                                      ViewFactory factory);
};

template <class V>
std::shared_ptr<CollectionHeaderFooterViewModel> CollectionHeaderFooterViewModel::make(ReusableViewKind kind,
                                                                                     std::string identifier,
                                                                                     typename V::Model model,
                                                                                     std::function<void(V&, int)> page) {
    static_assert(Reusable<V> && DataSetupable<V>);
    auto registrator = [kind](CollectionView& view) { registerSupplementary(view, kind, V::reuseIdentifier, viewFactory<V>()); };
    Configurator configurator = [model, page = std::move(page)](QWidget& view, int section) {
        auto* typed = dynamic_cast<V*>(&view);
        if (!typed) fatalError("Wrong view type for model");
        typed->setup(model);
        if (page) page(*typed, section);
    };
    return std::make_shared<CollectionHeaderFooterViewModel>(std::move(identifier), std::string(V::reuseIdentifier),
                                                             std::move(registrator), AnyEquatable(model),
                                                             std::move(configurator));
}

}  // namespace korvel
