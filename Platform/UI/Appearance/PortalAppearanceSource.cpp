/*
 * Turns the portal's loosely typed settings into the two cached answers that the getters return.
 * The constructor fills them with blocking reads and then subscribes; later changes arrive in the
 * slot and go through the same conversion, so startup values and updates are interpreted alike.
 */
#include "Platform/UI/Appearance/PortalAppearanceSource.hpp"

#include "Platform/UI/Appearance/PortalSettings.hpp"

namespace platform {

namespace {
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
}  // namespace

PortalAppearanceSource::PortalAppearanceSource() {
    portalsettings::readAndFollow(
        {{appearanceGroup, QStringLiteral("color-scheme")}, {appearanceGroup, QStringLiteral("contrast")}},
        [this](const QString&, const QString& key, const QVariant& value) { apply(key, value); }, this,
        SLOT(settingChanged(QString, QString, QDBusVariant)));
}

std::optional<ColorSchemePreference> PortalAppearanceSource::schemeFromPortalValue(unsigned value) {
    switch (value) {
    case 0: return ColorSchemePreference::noPreference;
    case 1: return ColorSchemePreference::dark;
    case 2: return ColorSchemePreference::light;
    default: return std::nullopt;
    }
}

void PortalAppearanceSource::apply(const QString& key, const QVariant& value) {
    bool ok = false;
    const unsigned number = value.toUInt(&ok);
    if (!ok) return;
    // An undefined scheme number, say 3, clears a stored preference, whereas a value that does not
    // convert to a number leaves the old one standing.
    if (key == QLatin1String("color-scheme")) scheme_ = schemeFromPortalValue(number);
    else if (key == QLatin1String("contrast")) highContrast_ = number == 1;
}

void PortalAppearanceSource::settingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    // The subscription does not filter by namespace, so changes of other groups arrive here too.
    if (group != appearanceGroup) return;
    apply(key, portalsettings::unwrap(value.variant()));
    notifyChanged();
}

}  // namespace platform
