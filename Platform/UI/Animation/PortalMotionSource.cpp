#include "Platform/UI/Animation/PortalMotionSource.hpp"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace platform {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString gnomeGroup = QStringLiteral("org.gnome.desktop.interface");
const QString gnomeKey = QStringLiteral("enable-animations");
const QString kdeGroup = QStringLiteral("org.kde.kdeglobals.KDE");
const QString kdeKey = QStringLiteral("AnimationDurationFactor");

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

PortalMotionSource::PortalMotionSource() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return;
    // Never start the portal just to ask: only a portal that is already there is read.
    if (!bus.interface()->isServiceRegistered(portalService)) return;

    for (const auto& [group, key] : {std::pair{gnomeGroup, gnomeKey}, std::pair{kdeGroup, kdeKey}}) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
        call << group << key;
        // A short timeout: a stuck portal must not hold up the program's start.
        const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            apply(group, key, unwrap(reply.arguments().constFirst()));
    }
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(settingChanged(QString, QString, QDBusVariant)));
}

std::optional<bool> PortalMotionSource::meaning(const QString& group, const QString& key, const QVariant& value) {
    if (group == gnomeGroup && key == gnomeKey) {
        if (value.typeId() != QMetaType::Bool) return std::nullopt;
        return value.toBool();
    }
    if (group == kdeGroup && key == kdeKey) {
        // KDE keeps its settings as text; the factor scales every duration.
        bool ok = false;
        const double factor = value.toString().toDouble(&ok);
        if (!ok || !(factor >= 0)) return std::nullopt;
        return factor > 0;
    }
    return std::nullopt;
}

void PortalMotionSource::apply(const QString& group, const QString& key, const QVariant& value) {
    const auto answer = meaning(group, key, value);
    if (!answer) return;
    if (group == gnomeGroup) gnome_ = answer;
    else kde_ = answer;
}

void PortalMotionSource::settingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    if (!meaning(group, key, unwrap(value.variant()))) return;
    apply(group, key, unwrap(value.variant()));
    notifyChanged();
}

}  // namespace platform
