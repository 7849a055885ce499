#pragma once

#include <optional>
#include <string>

namespace platform::session::instancename {

/// The display a program draws on, as its platform plugin connects to it: for the X11 plugin `DISPLAY` without
/// its screen number ("x11:" before it), for a Wayland plugin `WAYLAND_DISPLAY` ("wayland-0" when unset;
/// "wayland:" before it); none for a plugin that draws on no display (offscreen).
std::optional<std::string> displayOf(const std::string& platformName, const char* x11Display, const char* waylandDisplay);
/// The display of this program's platform plugin and environment.
std::optional<std::string> currentDisplay();
/// The bus name of a program's one instance on `display`: `serviceName` itself without a display, else with one
/// more element naming it ("org.brenlow.Korvel.x11_3a_3a0" for "x11::0"), every byte but a letter or digit
/// written as "_" and its two hex digits; a display too long for a bus name is named by its digest. Two
/// graphical sessions of one user share one per-user bus: each display has a name of its own.
std::string busName(const std::string& serviceName, const std::optional<std::string>& display);

}  // namespace platform::session::instancename
