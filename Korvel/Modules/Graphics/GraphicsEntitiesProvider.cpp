/*
 * Turns the hardware and display catalogue snapshots into two sections of cards, and redraws the
 * page when a catalogue or the daemon's status changes. startUpdating subscribes to the three
 * sources and asks both stores to load; what they report ends in redraw, while sections reads the
 * stores' current snapshots afresh at each call, so no card data is kept here. Pressing a card
 * leads to dependencies_.push, one main-queue turn later. The callbacks hold weak pointers to the
 * provider, so it has to be owned by a shared_ptr before startUpdating, sections or didSelect is
 * called.
 */
#include "Korvel/Modules/Graphics/GraphicsEntitiesProvider.hpp"


#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionHeaderFooterViewModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewCellModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/EntityPages.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/SectionLayouts.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/CardItems.hpp"
#include "Korvel/Legacy/LegacyUI/Views/StateViews.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/Modules/Graphics/DisplayEntitiesProvider.hpp"
#include "Korvel/Modules/Graphics/GPUEntitiesProvider.hpp"
#include "Korvel/New/Stores/CatalogStore.hpp"
#include "Platform/Core/DispatchQueue.hpp"

namespace korvel {

namespace L = LocalizedString;
using items::CardViewItem;

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

std::shared_ptr<CollectionHeaderFooterViewModel> standardHeader(std::string_view section,
                                                                const std::string& title) {
    return CollectionHeaderFooterViewModel::make(CollectionHeaderFooterViewModel::Style::standardHeader,
                                                 section, title, true);
}

// At the estimated bounds of 780 by 700 the two ratios give a card of 280 by 220 points; the
// minimum width is that same 280, while the minimum height is far lower.
CardLayout cardLayout() {
    CardLayout layout;
    layout.itemWidthToWidthRatio = 280.0 / 780.0;
    layout.itemHeightToHeightRatio = 220.0 / 700.0;
    layout.minItemWidth = 280;
    // The card item lays its picture beside its texts, as on the storage page: a 220-point card would stand
    // mostly empty.
    layout.minItemHeight = 96;
    layout.maxScaling = 1.2;
    layout.estimatedDefaultBounds = {780, 700};
    layout.interItemspacing = 20;
    layout.contentInsets = {0, 40, 20, 40};
    return layout;
}

}  // namespace

GraphicsEntitiesProvider::GraphicsEntitiesProvider() : GraphicsEntitiesProvider(Dependencies{}) {}

// Fills in whatever the caller left empty. From here on both store pointers are set, push can be
// called and daemon holds a publisher, which is why the other methods use them without a check.
GraphicsEntitiesProvider::GraphicsEntitiesProvider(Dependencies dependencies) : dependencies_(std::move(dependencies)) {
    if (!dependencies_.hardware) dependencies_.hardware = &HardwareCatalogStore::shared();
    if (!dependencies_.displays) dependencies_.displays = &DisplayCatalogStore::shared();
    if (!dependencies_.push) dependencies_.push = [](SubRoute route) { Router::shared().push(std::move(route)); };
    if (!dependencies_.daemon) dependencies_.daemon = pages::daemonStatus();
    title = L::graphicsTitle();
    identifier = "graphics";
    navigationBarStyle = NavigationBarStyle::collapsingHeader;
}

// Without a controller this does nothing, so a late callback may call it freely.
void GraphicsEntitiesProvider::redraw() {
    if (collectionViewController) collectionViewController->updateViewsForCurrentState(false);
}

// weak_from_this yields the base class's pointer type, hence the static casts back to this class
// in the callbacks. The casts hold because the pointer came from this very object.
void GraphicsEntitiesProvider::startUpdating() {
    std::weak_ptr<CollectionEntitiesProvider> weak = weak_from_this();
    auto later = [weak] {
        // Published values reach subscribers inside the store's write: draw on the next turn.
        platform::DispatchQueue::main().async([weak] {
            // The provider is locked only when the queued block runs, so one destroyed in the
            // meantime is skipped and the queue does not prolong its life.
            if (auto self = std::static_pointer_cast<GraphicsEntitiesProvider>(weak.lock())) self->redraw();
        });
    };
    // A catalogue that the shell refreshes (after wake, say) shows at once.
    gpuSubscriber_ = dependencies_.hardware->snapshot.publisher().sink([later](const HardwareCatalogSnapshot&) { later(); });
    displaySubscriber_ =
        dependencies_.displays->snapshot.publisher().sink([later](const DisplayCatalogSnapshot&) { later(); });
    // The status is copied into the block and compared on the main queue, where daemonStatus_ is
    // also written. A repeated status draws nothing; since the field starts as loading, a first
    // report of loading is dropped too.
    daemonSubscriber_ = dependencies_.daemon->sink([weak](DaemonStatus status) {
        platform::DispatchQueue::main().async([weak, status] {
            auto self = std::static_pointer_cast<GraphicsEntitiesProvider>(weak.lock());
            if (!self || self->daemonStatus_ == status) return;
            self->daemonStatus_ = status;
            self->redraw();
        });
    });
    // The count sits behind a shared_ptr because each store gets its own copy of done. The first
    // call takes it from 2 to 1 and returns; the second reaches 0, sets loaded_ and redraws.
    auto remaining = std::make_shared<int>(2);
    auto done = [weak, remaining] {
        if (--*remaining > 0) return;
        if (auto self = std::static_pointer_cast<GraphicsEntitiesProvider>(weak.lock())) {
            self->loaded_ = true;
            self->redraw();
        }
    };
    // The loads come after the subscriptions, so a snapshot published while loading already has a
    // subscriber.
    dependencies_.hardware->loadIfNeeded(done);
    dependencies_.displays->loadIfNeeded(done);
}

// Blocks already queued still run if the provider is alive. loaded_ and daemonStatus_ keep their
// values, so a later startUpdating goes on from what was known.
void GraphicsEntitiesProvider::stopUpdating() {
    gpuSubscriber_.cancel();
    displaySubscriber_.cancel();
    daemonSubscriber_.cancel();
}

// A section without cards is a null pointer and is left out. With neither section the result is
// none, not an empty list.
std::optional<std::vector<SectionPtr>> GraphicsEntitiesProvider::sections() {
    std::vector<SectionPtr> result;
    if (auto gpus = gpuSection()) result.push_back(std::move(gpus));
    if (auto displays = displaySection()) result.push_back(std::move(displays));
    if (result.empty()) return std::nullopt;
    return result;
}

// A blank widget stands in while loading is unfinished and the daemon is not known to be away;
// either condition ending brings the explanation. Both paths return a new widget without a parent.
QWidget* GraphicsEntitiesProvider::emptyView() {
    // While the catalogues may still come, nothing is known to be missing yet.
    if (!loaded_ && !pages::daemonAway(daemonStatus_)) return new QWidget;
    auto* view = new EmptyStateView;
    view->setup(EmptyStateView::Model::make(q(L::graphicsEmptyTitle()), q(L::graphicsEmptyDescription())));
    return view;
}

// Each handler captures the identifier by value, because the snapshot it was read from may have
// been replaced by the time the card is pressed.
SectionPtr GraphicsEntitiesProvider::gpuSection() {
    std::vector<CellModelPtr> cells;
    std::weak_ptr<CollectionEntitiesProvider> weak = weak_from_this();
    for (const auto& gpu : dependencies_.hardware->snapshot.get().gpus) {
        CardViewItem::Model model{q(gpu.name), q(gpupresentation::placementText(gpu)), gpupresentation::icon(gpu, 120),
                                  std::nullopt};
        cells.push_back(CollectionViewCellModel::make<CardViewItem>(
            {.identifier = "gpu:" + gpu.identifier,
             .data = std::move(model),
             .selectionHandler = [weak, id = gpu.identifier](CollectionView&, const IndexPath&, CardViewItem&) {
                 // After the selection has been handled: the route change replaces this page.
                 platform::DispatchQueue::main().async([weak, id] {
                     if (auto self = std::static_pointer_cast<GraphicsEntitiesProvider>(weak.lock()))
                         self->dependencies_.push({SubRoute::Kind::gpuEntities, id});
                 });
             },
             .title = q(gpu.name)}));
    }
    if (cells.empty()) return nullptr;
    return makeSection("gpu", std::move(cells), cardLayout(),
                       standardHeader("gpu", L::graphicsProcessingUnits()));
}

// These cards get no selection handler here, unlike the processors' cards; didSelect recognises
// their entries by type.
SectionPtr GraphicsEntitiesProvider::displaySection() {
    std::vector<CellModelPtr> cells;
    for (const auto& display : dependencies_.displays->snapshot.get().displays) cells.push_back(cellModel(DisplayListEntry(display)));
    if (cells.empty()) return nullptr;
    return makeSection("display", std::move(cells), cardLayout(),
                       standardHeader("display", L::graphicsDisplays()));
}

// An entity that is no display entry goes to the base class. The identifier is copied out before
// queuing, since the reference is only sure to be valid during this call.
void GraphicsEntitiesProvider::didSelect(const CollectionListable& entity) {
    auto* display = dynamic_cast<const DisplayListEntry*>(&entity);
    if (!display) return CollectionEntitiesProvider::didSelect(entity);
    std::weak_ptr<CollectionEntitiesProvider> weak = weak_from_this();
    platform::DispatchQueue::main().async([weak, id = display->display().identifier] {
        if (auto self = std::static_pointer_cast<GraphicsEntitiesProvider>(weak.lock()))
            self->dependencies_.push({SubRoute::Kind::displayEntities, id});
    });
}

// The provider is made with make_shared, which its weak_from_this calls depend on, and with
// default dependencies, so it uses the shared stores and router.
QWidget* makeGraphicsPage() {
    auto* controller = pages::pageController(std::make_shared<GraphicsEntitiesProvider>());
    controller->setAccessibleName(QString::fromStdString(L::graphicsTitle()));
    return controller;
}

}  // namespace korvel
