/*
 * Holds the cell model's non-template bodies: the header only forward-declares CollectionView, so
 * its templates reach the view's members through these functions.
 */
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewCellModel.hpp"

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionView.hpp"

namespace korvel {

bool CollectionViewCellModel::operator==(const CollectionViewCellModel& other) const {
    return detail::equalText(identifier, other.identifier);
}

// Must hash the same text operator== compares: equal identifiers with different hashes would break
// unordered containers.
std::size_t CollectionViewCellModel::hash() const { return detail::hashText(identifier); }

void CollectionViewCellModel::registerItemClass(CollectionView& view, std::string_view reuseIdentifier,
                                                ViewFactory factory) {
    view.registerItem(std::string(reuseIdentifier), std::move(factory));
}

CollectionViewItem* CollectionViewCellModel::itemAt(CollectionView& view, const IndexPath& path) {
    return view.item(path);
}

}  // namespace korvel
