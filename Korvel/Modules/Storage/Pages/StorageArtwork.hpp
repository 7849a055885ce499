#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <string>

#include "Platform/Core/Publishers/AnyCancellable.hpp"

class QWidget;

namespace korvel {
class CollectionEntitiesProvider;
class CollectionEntitiesViewController;
}

namespace korvel::storagepages {

/// A page's list controller, which builds the page's sections again when the appearance turns.
CollectionEntitiesViewController* pageController(std::shared_ptr<CollectionEntitiesProvider> provider);

/// The storage pages' artwork by name, drawn from our own symbols: the feature thumbnails ("benchmark-thumbnail",
/// "health-thumbnail", "statistic-thumbnail") on a gradient, the badge icons ("health-badge-icon",
/// "temp-badge-icon") and the status marks of the attribute rows ("bolt-icon-small", "checkmark-circle",
/// "warning-indicator", "error-indicator"). An unknown name is an empty image.
QImage thumbnail(const QString& name);
QImage badgeIcon(const QString& name, int side = 64);
QImage statusImage(const QString& name, int side = 32);

/// A detail page of a catalogue item: `build` makes it when the shared catalogue holds the item (it returns null
/// otherwise). Until then the page shows `notFound`, asks the store to load once, and builds the page as soon as
/// a published catalogue holds the item.
QWidget* destinationPage(std::function<QWidget*()> build, const std::string& notFound);
/// The same over another catalogue: `observe` calls its argument after each publication of the catalogue until
/// the handle it returns is dropped, and `load` asks for the catalogue once.
QWidget* destinationPage(std::function<QWidget*()> build, const std::string& notFound,
                         std::function<platform::AnyCancellable(std::function<void()>)> observe,
                         std::function<void()> load);

}  // namespace korvel::storagepages
