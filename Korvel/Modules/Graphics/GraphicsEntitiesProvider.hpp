#pragma once

#include <functional>
#include <optional>

#include "Korvel/Legacy/LegacyUI/Source/Protocols/CollectionEntitiesProvider.hpp"
#include "Korvel/New/Router.hpp"
#include "KorvelKit/Daemon/DaemonStatus.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"
#include "Platform/Core/Publishers/Publisher.hpp"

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
        std::optional<platform::Publisher<DaemonStatus>> daemon;    // none: the program's (pages::daemonStatus)
    };

    GraphicsEntitiesProvider();
    explicit GraphicsEntitiesProvider(Dependencies dependencies);

    void startUpdating() override;
    void stopUpdating() override;
    std::optional<std::vector<SectionPtr>> sections() override;
    /// Without processors and displays, once both catalogues have loaded or while the daemon is known not to
    /// answer (its catalogues would not come): what is missing and why. Nothing while they may still come.
    QWidget* emptyView() override;
    /// A display opens its page over this one.
    void didSelect(const CollectionListable& entity) override;

    SectionPtr gpuSection();
    SectionPtr displaySection();

private:
    void redraw();

    Dependencies dependencies_;
    platform::AnyCancellable gpuSubscriber_, displaySubscriber_, daemonSubscriber_;
    bool loaded_ = false;
    DaemonStatus daemonStatus_ = DaemonStatus::loading;
};

/// The Graphics page in its list controller (what the page factory builds for the graphics route).
QWidget* makeGraphicsPage();

}  // namespace korvel
