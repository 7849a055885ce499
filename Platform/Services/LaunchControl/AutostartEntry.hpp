#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The on/off marks of an XDG autostart entry (a desktop entry in an autostart folder), edited in place: every
/// other line, comment and group stays byte for byte as it was.
///
/// An entry starts at login unless its [Desktop Entry] group says "Hidden=true" or
/// "X-GNOME-Autostart-enabled=false". Switching off writes "Hidden=true"; switching on sets those two marks to
/// their "on" values where they are present.
namespace AutostartEntry {

/// Whether the text has a [Desktop Entry] group.
bool isDesktopEntry(std::string_view text);
bool isEnabled(std::string_view text);
/// The text with the entry switched on or off; the same text when it is already so.
std::string switched(std::string_view text, bool enabled);

/// Whether the entry starts on a desktop known by any of `desktops` (the names of $XDG_CURRENT_DESKTOP): not
/// when "NotShowIn" names one of them, and when "OnlyShowIn" is given only if it names one of them. Names
/// compare exactly; empty list items are ignored. With no current desktop an "OnlyShowIn" entry does not start.
bool startsOnDesktop(std::string_view text, const std::vector<std::string>& desktops);

/// The names of $XDG_CURRENT_DESKTOP ("ubuntu:GNOME" gives "ubuntu" and "GNOME"); empty when it is not set.
std::vector<std::string> currentDesktops();

}  // namespace AutostartEntry
}  // namespace platform
