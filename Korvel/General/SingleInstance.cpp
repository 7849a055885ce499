#include "Korvel/General/SingleInstance.hpp"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include <QCryptographicHash>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QGuiApplication>

#include "BrenlowFoundation/Logging/AppLogger.hpp"

namespace korvel {

namespace {

bool busNameCharacter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::optional<std::string> SingleInstance::displayOf(const std::string& platformName, const char* x11Display,
                                                     const char* waylandDisplay) {
    if (platformName == "xcb") {
        // ":1.0" and ":1" are one display: the screen number does not make another session.
        std::string display = x11Display ? x11Display : "";
        const auto colon = display.rfind(':');
        const auto dot = display.rfind('.');
        if (colon != std::string::npos && dot != std::string::npos && dot > colon) display.resize(dot);
        if (display.empty()) return std::nullopt;  // the plugin does not start without one
        return "x11:" + display;
    }
    if (platformName.starts_with("wayland")) {
        // The Wayland client library connects to "wayland-0" when the variable is unset or empty.
        const std::string display = waylandDisplay && *waylandDisplay ? waylandDisplay : "wayland-0";
        return "wayland:" + display;
    }
    return std::nullopt;
}

std::optional<std::string> SingleInstance::currentDisplay() {
    const std::string platform = QGuiApplication::platformName().toStdString();
    return displayOf(platform, std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
}

std::string SingleInstance::busName(const std::string& serviceName, const std::optional<std::string>& display) {
    if (!display) return serviceName;
    // Letters and digits as they are, every other byte as "_" and its two hex digits: two displays never share
    // a name. An element must not begin with a digit.
    std::string element = display->empty() || !std::isalpha(static_cast<unsigned char>((*display)[0])) ? "d" : "";
    for (unsigned char c : *display) {
        if (busNameCharacter(c)) {
            element += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "_%02x", c);
            element += hex;
        }
    }
    // A bus name holds at most 255 bytes: a long socket path is named by its digest instead.
    if (serviceName.size() + 1 + element.size() > 255) {
        const QByteArray digest =
            QCryptographicHash::hash(QByteArray::fromStdString(*display), QCryptographicHash::Sha256).toHex();
        element = "h" + digest.left(40).toStdString();
    }
    return serviceName + '.' + element;
}

SingleInstance::SingleInstance(std::string serviceName, std::optional<std::string> display,
                               std::function<void()> onActivate, QDBusConnection bus)
    : serviceName_(busName(serviceName, display)), onActivate_(std::move(onActivate)), bus_(std::move(bus)) {}

SingleInstance::~SingleInstance() {
    if (!registered_) return;
    bus_.unregisterObject(objectPath);
    bus_.unregisterService(QString::fromStdString(serviceName_));
}

SingleInstance::Outcome SingleInstance::claim() {
    if (!bus_.isConnected()) return Outcome::noBus;
    const QString name = QString::fromStdString(serviceName_);
    if (bus_.registerService(name)) {
        bus_.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots);
        registered_ = true;
        return Outcome::primary;
    }
    // Someone owns the name: only the owner's own object answers at our path, so asking it to show its window is
    // all a second start does.
    QDBusMessage call = QDBusMessage::createMethodCall(name, objectPath, "org.brenlow.Korvel.Application", "Activate");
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
