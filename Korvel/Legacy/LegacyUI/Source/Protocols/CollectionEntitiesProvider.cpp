/*
 * Links listed entities to their page: selecting a cell calls didSelect(), which hands the entity
 * to the owner's callback. The rest are defaults for the empty view, the detail page and the hash.
 */
#include "Korvel/Legacy/LegacyUI/Source/Protocols/CollectionEntitiesProvider.hpp"

#include <QWidget>

namespace korvel {

CellModelPtr CollectionEntitiesProvider::cellModel(const CollectionListable& entity,
                                                   std::function<void()> willDisplayHandler) {
    std::shared_ptr<const CollectionListable> copy = entity.clone();
    // The closure may outlive both the caller's entity and the page, so it owns a copy of the
    // first and does not keep the second alive.
    std::weak_ptr<CollectionEntitiesProvider> weak = weak_from_this();
    auto select = [weak, copy] {
        if (auto self = weak.lock()) self->didSelect(*copy);
    };
    return entity.cellModel(select, {}, std::move(willDisplayHandler));
}

void CollectionEntitiesProvider::didSelect(const CollectionListable& entity) {
    if (callbacks.didSelectEntity) callbacks.didSelectEntity(entity);
}

QWidget* CollectionEntitiesProvider::emptyView() { return new QWidget; }

std::unique_ptr<QWidget> CollectionEntitiesProvider::showDetail(const CollectionListable& entity) const {
    if (auto* detail = dynamic_cast<const DetailViewable*>(&entity)) return detail->detailViewController();
    return nullptr;
}

std::size_t CollectionEntitiesProvider::hash() const {
    // Built from the identifier alone to agree with operator==; equal pages must hash alike.
    std::size_t seed = identifier ? 1 : 0;
    if (identifier) hashCombine(seed, std::hash<std::string>{}(*identifier));
    return seed;
}

}  // namespace korvel
