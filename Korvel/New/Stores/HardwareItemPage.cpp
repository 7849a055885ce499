/*
 * Ties a lazily built detail page to the shared hardware catalogue by giving destinationPage one
 * closure that reports each published snapshot and another that asks the store to load.
 */
#include "Korvel/New/Stores/HardwareItemPage.hpp"

#include "Korvel/Legacy/LegacyUI/CollectionUI/EntityPages.hpp"
#include "Korvel/New/Stores/CatalogStore.hpp"

namespace korvel::pages {

QWidget* hardwareItemPage(std::function<QWidget*()> build, const std::string& notFound) {
    auto& store = HardwareCatalogStore::shared();
    return destinationPage(
        std::move(build), notFound,
        [&store](std::function<void()> changed) {
            return store.snapshot.publisher().sink([changed](const HardwareCatalogSnapshot&) { changed(); });
        },
        [&store] { store.loadIfNeeded(); });
}

}  // namespace korvel::pages
