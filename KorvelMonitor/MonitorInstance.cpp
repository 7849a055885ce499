/*
 * Holds a D-Bus name so that one process at a time is the primary one. claim either takes the name
 * and exports this object, or calls Show on the process that owns it, where onShow_ then runs.
 */
#include "MonitorInstance.hpp"

#include <QDBusMessage>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Platform/UI/Session/InstanceName.hpp"

namespace korvel {

MonitorInstance::MonitorInstance(std::string serviceName, std::optional<std::string> display,
                                 std::function<void()> onShow, QDBusConnection bus)
    : serviceName_(platform::session::instancename::busName(serviceName, display)), onShow_(std::move(onShow)),
      bus_(std::move(bus)) {}

MonitorInstance::~MonitorInstance() {
    // Only an instance that took the name gives it back; the others have nothing registered.
    if (!registered_) return;
    bus_.unregisterObject(objectPath);
    bus_.unregisterService(QString::fromStdString(serviceName_));
}

MonitorInstance::Outcome MonitorInstance::claim() {
    // Without a bus the name can be neither taken nor asked for, so the caller is told and
    // decides.
    if (!bus_.isConnected()) return Outcome::noBus;
    const QString name = QString::fromStdString(serviceName_);
    if (bus_.registerService(name)) {
        bus_.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots);
        registered_ = true;
        return Outcome::primary;
    }
    // The name is owned: only the owner's object answers at our path, so asking it to show itself is all a second
    // start does.
    QDBusMessage call =
        QDBusMessage::createMethodCall(name, objectPath, QStringLiteral("org.brenlow.KorvelMonitor.Application"),
                                       QStringLiteral("Show"));
    // Blocks for at most 3 seconds. A failed call is only logged: the name still has another
    // owner, so the outcome stays the same.
    const QDBusMessage reply = bus_.call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ErrorMessage)
        brenlow::AppLogger::warningWithCategory(
            "Asking the running KorvelMonitor to show itself failed: " + reply.errorMessage().toStdString(), "monitor");
    return Outcome::showedOther;
}

void MonitorInstance::Show() {
    brenlow::AppLogger::infoWithCategory("Another start asked KorvelMonitor to show itself.", "monitor");
    if (onShow_) onShow_();
}

}  // namespace korvel
