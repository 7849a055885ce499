/*
 * Builds the three standard header and footer models by choosing a view class, an identifier and a
 * separator rule for each style, and leaves the rest to the `make` template.
 */
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionHeaderFooterViewModel.hpp"

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionView.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/SupplementaryViews.hpp"

namespace korvel {

// Lives here because the template in the header sees CollectionView as a forward declaration.
void CollectionHeaderFooterViewModel::registerSupplementary(CollectionView& view, ReusableViewKind kind,
                                                            std::string_view reuseIdentifier, ViewFactory factory) {
    view.registerSupplementary(kind, std::string(reuseIdentifier), std::move(factory));
}

std::shared_ptr<CollectionHeaderFooterViewModel> CollectionHeaderFooterViewModel::make(
    Style style, std::string_view section, std::optional<std::string> title, bool showsSeparator) {
    // Section "recent" gives "recent:footer" for the footer and "recent:header" for both header
    // styles, so switching between those two keeps the model's identity.
    std::string identifier = std::string(section) + (style == Style::smallFooter ? ":footer" : ":header");
    switch (style) {
        case Style::standardHeader:
            return make<CollectionHeaderView>(ReusableViewKind::header, std::move(identifier), {std::move(title)},
                                              [showsSeparator](CollectionHeaderView& v, int section) {
                                                  // The index arrives when the view is configured, so
                                                  // the separator follows the section's position then,
                                                  // not at creation; index 0 gets none.
                                                  v.setSeparatorVisible(showsSeparator && section != 0);
                                              });
        case Style::smallHeader:
            return make<SmallHeaderView>(ReusableViewKind::header, std::move(identifier), {std::move(title)},
                                         [showsSeparator](SmallHeaderView& v, int section) {
                                             v.setSeparatorVisible(showsSeparator && section != 0);
                                         });
        case Style::smallFooter:
            return make<SmallFooterView>(ReusableViewKind::footer, std::move(identifier), {std::move(title)});
    }
    // Reached only by a value outside the enumerators.
    return nullptr;
}

}  // namespace korvel
