#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionHeaderFooterViewModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewCellModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewSectionLayout.hpp"

namespace korvel {

/// One section of a collection page: an identity, its cell models in display order, the layout that arranges
/// them and an optional header and footer. Identity is the identifier alone; the items, layout, header and
/// footer never take part.
class CollectionViewSection {
public:
    CollectionViewSection(std::string identifier, std::vector<CellModelPtr> items,
                          std::shared_ptr<const CollectionViewSectionLayout> sectionLayout,
                          std::shared_ptr<CollectionHeaderFooterViewModel> header = nullptr,
                          std::shared_ptr<CollectionHeaderFooterViewModel> footer = nullptr)
        : identifier(std::move(identifier)), items(std::move(items)), sectionLayout(std::move(sectionLayout)),
          header(std::move(header)), footer(std::move(footer)) {}

    std::string identifier;
    std::vector<CellModelPtr> items;
    std::shared_ptr<const CollectionViewSectionLayout> sectionLayout;
    std::shared_ptr<CollectionHeaderFooterViewModel> header;
    std::shared_ptr<CollectionHeaderFooterViewModel> footer;

    bool operator==(const CollectionViewSection& other) const { return detail::equalText(identifier, other.identifier); }
    std::size_t hash() const { return detail::hashText(identifier); }
};

using SectionPtr = std::shared_ptr<CollectionViewSection>;

/// Convenience for pages: a section held by a shared pointer.
template <class Layout>
SectionPtr makeSection(std::string identifier, std::vector<CellModelPtr> items, Layout layout,
                       std::shared_ptr<CollectionHeaderFooterViewModel> header = nullptr,
                       std::shared_ptr<CollectionHeaderFooterViewModel> footer = nullptr) {
    return std::make_shared<CollectionViewSection>(std::move(identifier), std::move(items),
                                                   std::make_shared<const Layout>(std::move(layout)), std::move(header),
                                                   std::move(footer));
}

}  // namespace korvel
