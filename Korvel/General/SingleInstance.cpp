#include "Korvel/General/SingleInstance.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include "BrenlowFoundation/Logging/AppLogger.hpp"

namespace korvel {

SingleInstance::SingleInstance(std::string serviceName, std::function<void()> onActivate)
    : serviceName_(std::move(serviceName)), onActivate_(std::move(onActivate)) {}

SingleInstance::~SingleInstance() {
    if (!registered_) return;
    auto bus = QDBusConnection::sessionBus();
    bus.unregisterObject(objectPath);
    bus.unregisterService(QString::fromStdString(serviceName_));
}

SingleInstance::Outcome SingleInstance::claim() {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return Outcome::noBus;
    const QString name = QString::fromStdString(serviceName_);
    if (bus.registerService(name)) {
        bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots);
        registered_ = true;
        return Outcome::primary;
    }
    // Someone owns the name: only the owner's own object answers at our path, so asking it to show its window is
    // all a second start does.
    QDBusMessage call = QDBusMessage::createMethodCall(name, objectPath, "org.brenlow.Korvel.Application", "Activate");
    const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        brenlow::AppLogger::warningWithCategory("Activating the running instance failed: " +
                                                    reply.errorMessage().toStdString(), "lifecycle");
    }
    return Outcome::activatedOther;
}

void SingleInstance::Activate() {
    brenlow::AppLogger::infoWithCategory("Activation requested by another start", "lifecycle");
    if (onActivate_) onActivate_();
}

}  // namespace korvel
