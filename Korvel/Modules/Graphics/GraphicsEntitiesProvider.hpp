#pragma once

#include <functional>

#include "Korvel/Legacy/LegacyUI/Source/Protocols/CollectionEntitiesProvider.hpp"
#include "Korvel/New/Router.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"

class QWidget;

namespace korvel {

template <class Snapshot>
class CatalogStore;
struct DisplayCatalogSnapshot;
struct HardwareCatalogSnapshot;

/// The Graphics page: a card per graphics processor (opening its page), then a card per display (opening the
/// display page), from the shared hardware and display catalogues, in catalogue order. GUI thread only.
class GraphicsEntitiesProvider final : public CollectionEntitiesProvider {
public:
    struct Dependencies {
        CatalogStore<HardwareCatalogSnapshot>* hardware = nullptr;  // none: the shared store
        CatalogStore<DisplayCatalogSnapshot>* displays = nullptr;   // none: the shared store
        std::function<void(SubRoute)> push;                         // none: the shared router
    };

    GraphicsEntitiesProvider();
    explicit GraphicsEntitiesProvider(Dependencies dependencies);

    void startUpdating() override;
    void stopUpdating() override;
    std::optional<std::vector<SectionPtr>> sections() override;
    /// Once both catalogues have loaded without processors and displays: what is missing and why.
    QWidget* emptyView() override;
    /// A display opens its page over this one.
    void didSelect(const CollectionListable& entity) override;

    SectionPtr gpuSection();
    SectionPtr displaySection();

private:
    void redraw();

    Dependencies dependencies_;
    platform::AnyCancellable gpuSubscriber_, displaySubscriber_;
    bool loaded_ = false;
};

/// The Graphics page in its list controller (what the page factory builds for the graphics route).
QWidget* makeGraphicsPage();

}  // namespace korvel
