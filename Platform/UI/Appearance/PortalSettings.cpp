/*
 * Reads settings over D-Bus and subscribes to their changes, in a blocking and an asynchronous
 * form that share the addresses and the unwrapping. Both send one Read per setting and pass on
 * only replies that carry a value; errors and timeouts are dropped silently, so the caller keeps
 * whatever it had. The change signal is connected once for all settings and brings the slot the
 * raw variant, which the receiver has to filter and unwrap itself.
 */
#include "Platform/UI/Appearance/PortalSettings.hpp"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace platform::portalsettings {

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
constexpr int readTimeoutMilliseconds = 500;
}  // namespace

// Peels up to three QDBusVariant layers, then one more if what remains is a still undecoded
// QDBusArgument holding a variant. A uint wrapped twice comes out after two rounds; a value
// without a wrapper passes through unchanged.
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

void readAndFollow(const std::vector<Setting>& settings,
                   const std::function<void(const QString& group, const QString& key, const QVariant& value)>& apply,
                   QObject* receiver, const char* slot) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return;
    if (!bus.interface()->isServiceRegistered(portalService)) return;
    for (const auto& [group, key] : settings) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
        call << group << key;
        // The limit holds per read, so two settings on a stuck portal can block for about 1000 ms
        // together.
        const QDBusMessage reply = bus.call(call, QDBus::Block, readTimeoutMilliseconds);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            apply(group, key, unwrap(reply.arguments().constFirst()));
    }
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), receiver, slot);
}

void readLaterAndFollow(const QDBusConnection& bus, const std::vector<Setting>& settings,
                        std::function<void(const QString& group, const QString& key, const QVariant& value)> apply,
                        QObject* receiver, const char* slot) {
    if (!bus.isConnected()) return;
    for (const auto& [group, key] : settings) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
        call.setAutoStartService(false);  // an absent portal is answered for at once by the bus
        call << group << key;
        // With the receiver as parent, the watcher dies with it, and a late reply no longer
        // reaches `apply`.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, readTimeoutMilliseconds), receiver);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, receiver,
                         [watcher, apply, group, key] {
                             watcher->deleteLater();
                             const QDBusMessage reply = watcher->reply();
                             if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                                 apply(group, key, unwrap(reply.arguments().constFirst()));
                         });
    }
    // QDBusConnection::connect is not const, so it is called on a copy; copies refer to the same
    // connection.
    QDBusConnection(bus).connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"),
                                 receiver, slot);
}

}  // namespace platform::portalsettings
