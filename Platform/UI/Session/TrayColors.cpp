/*
 * Decides whether tray icons are drawn for a dark or a light panel. `trayLook` first asks its
 * source for the tray's colours; the X11 source finds the window that owns the tray selection,
 * fetches the property from it and passes the raw values to `fromProperty`. A step that fails
 * gives an empty optional, and `trayLook` then tries the background callback and last keeps the
 * desktop's look. Nothing is cached, so a call on X11 waits for the server's replies again.
 */
#include "Platform/UI/Session/TrayColors.hpp"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#ifdef KORVEL_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace platform::session {

std::optional<TrayColors> TrayColors::fromProperty(std::span<const std::uint32_t> values) {
    // The offsets below read up to index 11, so the length must be settled first.
    if (values.size() != 12) return std::nullopt;
    const auto colour = [&](std::size_t first) {
        QColor c;
        // Only the low 16 bits of each value count; alpha is always opaque.
        c.setRgba64(QRgba64::fromRgba64(static_cast<quint16>(values[first] & 0xffff),
                                        static_cast<quint16>(values[first + 1] & 0xffff),
                                        static_cast<quint16>(values[first + 2] & 0xffff), 0xffff));
        return c;
    };
    return TrayColors{colour(0), colour(3), colour(6), colour(9)};
}

std::optional<TrayColors> X11TrayColorSource::colors() const {
#ifdef KORVEL_HAVE_XCB
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return std::nullopt;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return std::nullopt;
    const auto atom = [connection](const std::string& name) -> xcb_atom_t {
        // xcb allocates replies with malloc, hence std::free; a failed request gives a null reply
        // and so XCB_ATOM_NONE.
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection,
                                  xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
                                  nullptr),
            &std::free);
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    };
    // The screen the program's windows are on: the default one of the connection (Qt opens it that way).
    int screen = 0;
    if (const char* display = std::getenv("DISPLAY")) {
        const std::string name(display);
        // Only a dot after the colon starts a screen number: ":0.1" gives 1, ":0" and "my.host:0"
        // give 0.
        if (const auto dot = name.rfind('.'); dot != std::string::npos && name.find(':') < dot)
            screen = std::atoi(name.c_str() + dot + 1);
    }
    const xcb_atom_t selection = atom("_NET_SYSTEM_TRAY_S" + std::to_string(screen));
    const xcb_atom_t property = atom("_NET_SYSTEM_TRAY_COLORS");
    if (selection == XCB_ATOM_NONE || property == XCB_ATOM_NONE) return std::nullopt;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr),
        &std::free);
    if (!owner || owner->owner == XCB_WINDOW_NONE) return std::nullopt;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, owner->owner, property, XCB_ATOM_CARDINAL, 0, 12),
                               nullptr),
        &std::free);
    // A window without the property answers with type none; format 32 must hold before the data is
    // read as 32-bit values.
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32) return std::nullopt;
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 48 / 4 = 12 values.
    const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / sizeof(std::uint32_t);
    return TrayColors::fromProperty(std::span<const std::uint32_t>(data, count));
#else
    return std::nullopt;
#endif
}

Appearance trayLook(const TrayColorSource& source, const std::function<std::optional<bool>()>& backgroundIsDark,
                    const Appearance& desktop) {
    Appearance look = desktop;
    if (const auto colours = source.colors()) {
        const QColor& fg = colours->normal;
        // The luminance is the foreground's, so light means a dark panel: white gives 1 and dark,
        // pure red 0.2126 and light.
        look.dark = 0.2126 * fg.redF() + 0.7152 * fg.greenF() + 0.0722 * fg.blueF() >= 0.5;
    } else if (const auto dark = backgroundIsDark ? backgroundIsDark() : std::nullopt) {
        look.dark = *dark;
    }
    return look;
}

}  // namespace platform::session
