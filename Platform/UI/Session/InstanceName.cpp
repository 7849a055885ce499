#include "Platform/UI/Session/InstanceName.hpp"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include <QCryptographicHash>
#include <QGuiApplication>

namespace platform::session::instancename {

namespace {

bool busNameCharacter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::optional<std::string> displayOf(const std::string& platformName, const char* x11Display, const char* waylandDisplay) {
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

std::optional<std::string> currentDisplay() {
    const std::string platform = QGuiApplication::platformName().toStdString();
    return displayOf(platform, std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
}

std::string busName(const std::string& serviceName, const std::optional<std::string>& display) {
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

}  // namespace platform::session::instancename
