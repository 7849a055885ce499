#include "Platform/UI/Appearance/PortalAppearanceSource.hpp"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace platform {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");

// Read answers a variant that older portals wrap once more.
QVariant unwrap(QVariant value) {
    for (int i = 0; i < 3 && value.canConvert<QDBusVariant>(); ++i) value = value.value<QDBusVariant>().variant();
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        if (argument.currentType() == QDBusArgument::VariantType) {
            QDBusVariant inner;
            argument >> inner;
            return inner.variant();
        }
    }
    return value;
}

}  // namespace

PortalAppearanceSource::PortalAppearanceSource() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return;
    // Never start the portal just to ask: only a portal that is already there is read.
    if (!bus.interface()->isServiceRegistered(portalService)) return;

    for (const QString& key : {QStringLiteral("color-scheme"), QStringLiteral("contrast")}) {
        QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                           QStringLiteral("Read"));
        call << appearanceGroup << key;
        // A short timeout: a stuck portal must not hold up the program's start.
        const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            apply(key, unwrap(reply.arguments().constFirst()));
    }
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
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
    if (key == QLatin1String("color-scheme")) scheme_ = schemeFromPortalValue(number);
    else if (key == QLatin1String("contrast")) highContrast_ = number == 1;
}

void PortalAppearanceSource::settingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    if (group != appearanceGroup) return;
    apply(key, unwrap(value.variant()));
    notifyChanged();
}

}  // namespace platform
