#pragma once

#include <QImage>
#include <QString>

namespace korvel::storagepages {

/// The storage pages' artwork by name, drawn from our own symbols: the feature thumbnails ("benchmark-thumbnail",
/// "health-thumbnail", "statistic-thumbnail") on a gradient, the badge icons ("health-badge-icon",
/// "temp-badge-icon") and the status marks of the attribute rows ("bolt-icon-small", "checkmark-circle",
/// "warning-indicator", "error-indicator"). An unknown name is an empty image.
QImage thumbnail(const QString& name);
QImage badgeIcon(const QString& name, int side = 64);
QImage statusImage(const QString& name, int side = 32);

}  // namespace korvel::storagepages
