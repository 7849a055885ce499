/*
 * Makes one start the owner of a bus name and turns a later start into a call to that owner. The
 * name is built from service and display at construction; claim() then tries to register it and,
 * on success, exports this object at objectPath. If the name is taken, claim() sends "Activate" to
 * the owner, where Activate() runs the stored callback. The destructor takes back what a
 * successful claim() registered, guided by registered_.
 */
#include "Korvel/General/SingleInstance.hpp"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Platform/UI/Session/InstanceName.hpp"

namespace korvel {

std::optional<std::string> SingleInstance::displayOf(const std::string& platformName, const char* x11Display,
                                                     const char* waylandDisplay) {
    return platform::session::instancename::displayOf(platformName, x11Display, waylandDisplay);
}

std::optional<std::string> SingleInstance::currentDisplay() { return platform::session::instancename::currentDisplay(); }

std::string SingleInstance::busName(const std::string& serviceName, const std::optional<std::string>& display) {
    return platform::session::instancename::busName(serviceName, display);
}

// busName() gets the parameter and its result is stored, so serviceName_ already carries the
// display part and must not be passed through busName() again.
SingleInstance::SingleInstance(std::string serviceName, std::optional<std::string> display,
                               std::function<void()> onActivate, QDBusConnection bus)
    : serviceName_(busName(serviceName, display)), onActivate_(std::move(onActivate)), bus_(std::move(bus)) {}

SingleInstance::~SingleInstance() {
    // Without a successful claim the name may belong to another process, so there is nothing to
    // release.
    if (!registered_) return;
    bus_.unregisterObject(objectPath);
    bus_.unregisterService(QString::fromStdString(serviceName_));
}

SingleInstance::Outcome SingleInstance::claim() {
    if (!bus_.isConnected()) return Outcome::noBus;
    const QString name = QString::fromStdString(serviceName_);
    if (bus_.registerService(name)) {
        // The bus keeps a plain pointer to this object, which is why the destructor must
        // unregister it.
        bus_.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots);
        registered_ = true;
        return Outcome::primary;
    }
    // Someone owns the name: only the owner's own object answers at our path, so asking it to show its window is
    // all a second start does.
    QDBusMessage call = QDBusMessage::createMethodCall(name, objectPath, "org.brenlow.Korvel.Application", "Activate");
    // Blocks the calling thread for up to 3000 ms; a timeout also comes back as an error message.
    const QDBusMessage reply = bus_.call(call, QDBus::Block, 3000);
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
