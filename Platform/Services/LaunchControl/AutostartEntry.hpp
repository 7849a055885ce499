#pragma once

#include <string>
#include <string_view>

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

}  // namespace AutostartEntry
}  // namespace platform
