#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A panel's backlight under /sys/class/backlight.
struct BacklightState {
    std::string name;                // "intel_backlight"
    std::optional<std::string> type; // "raw", "platform" or "firmware"
    double fraction = 0;             // brightness / max_brightness, 0 to 1

    bool operator==(const BacklightState&) const = default;
};

// One output of a graphics card as the DRM driver publishes it (/sys/class/drm/cardN-<type>-<n>).
struct DrmConnector {
    std::string name;                       // "card0-eDP-1"
    unsigned cardNumber = 0;
    std::string type;                       // "eDP", "HDMI-A", "DP"...
    std::optional<std::uint32_t> connectorID;  // connector_id, on kernels that publish it
    bool connected = false;                 // status is "connected"
    std::optional<bool> enabled;            // enabled is "enabled" / "disabled"
    std::optional<std::string> dpms;        // "On", "Standby", "Suspend", "Off"
    std::optional<std::string> edid;        // the raw bytes; absent when empty
    std::vector<std::string> modes;         // lines of "modes", as written ("1920x1080", "1920x1080i")
    std::optional<BacklightState> backlight;  // the backlight that belongs to this output

    // Built-in panels: embedded DisplayPort, LVDS and DSI outputs.
    bool isInternal() const;

    bool operator==(const DrmConnector&) const = default;
};

// Reads every connector under <root>/sys/class/drm, ordered by card and then by name in natural order. A
// backlight is given to the output it sits under; when none does, the first internal output gets the
// machine's backlight, preferring firmware over platform over raw interfaces, as desktops do.
class DrmConnectorReader {
public:
    explicit DrmConnectorReader(std::filesystem::path root = "/");

    std::vector<DrmConnector> connectors() const;
    std::vector<BacklightState> backlights() const;

private:
    std::optional<BacklightState> readBacklight(const std::filesystem::path& folder, const std::string& name) const;

    std::filesystem::path root_;
};

}  // namespace platform
