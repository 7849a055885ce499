#pragma once

#include <functional>
#include <memory>
#include <string>

#include "KorvelKit/Daemon/DaemonStatus.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"
#include "Platform/Core/Publishers/Publisher.hpp"

class QWidget;

namespace korvel {
class CollectionEntitiesProvider;
class CollectionEntitiesViewController;
}  // namespace korvel

/// How the pages of the list engine are made: a provider's page, and a detail page that waits for its catalogue.
namespace korvel::pages {

/// A new list page showing `provider` (the one way a page of the list engine is made).
CollectionEntitiesViewController* pageController(std::shared_ptr<CollectionEntitiesProvider> provider);

/// A detail page of a catalogue item: `build` makes it when the catalogue holds the item (it returns null
/// otherwise). Until then the page shows `notFound`, asks for the catalogue once (`load`), and builds the page as
/// soon as a published catalogue holds the item: `observe` calls its argument after each publication until the
/// handle it returns is dropped.
QWidget* destinationPage(std::function<QWidget*()> build, const std::string& notFound,
                         std::function<platform::AnyCancellable(std::function<void()>)> observe,
                         std::function<void()> load);

/// Whether the daemon is known not to answer now (not set up, refused, waiting for approval, not running): a page
/// whose catalogue has not come shows its empty state then rather than nothing. False while the first check runs
/// and once connected.
bool daemonAway(DaemonStatus status);
/// The program's daemon status as it changes (on the thread that changes it); where the program has no daemon
/// manager, `loading` and no change.
platform::Publisher<DaemonStatus> daemonStatus();

}  // namespace korvel::pages
