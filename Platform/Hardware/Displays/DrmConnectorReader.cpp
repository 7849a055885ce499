/*
 * Lists the display outputs of the graphics cards and the backlights that dim their panels.
 * connectors() takes the entries of the DRM folder whose names parse as connectors, fills a record
 * from each one's files and looks for a backlight among its child folders. Only when no output has
 * one of its own does it turn to backlights(), which ranks the system-wide ones, and gives the
 * best to the first connected internal panel. Each call reads sysfs afresh.
 */
#include "Platform/Hardware/Displays/DrmConnectorReader.hpp"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <tuple>

#include "Platform/Hardware/Host/SysfsAttribute.hpp"
#include "Platform/Hardware/Proc/ProcFile.hpp"

namespace platform {

namespace fs = std::filesystem;

namespace {

// The parts of a connector's folder name, kept apart so that connectors() can sort by card and
// index as numbers.
struct ConnectorName {
    unsigned card = 0;
    std::string type;
    std::uint64_t index = 0;
};

// "card0-HDMI-A-1": card 0, type "HDMI-A", index 1. Card nodes, render nodes and other entries give nothing.
std::optional<ConnectorName> parseConnectorName(const std::string& name) {
    if (name.rfind("card", 0) != 0) return std::nullopt;
    const auto dash = name.find('-');
    const auto lastDash = name.rfind('-');
    // A connector name needs two different dashes, since the type stands between the first and the
    // last. The type may contain dashes itself: in "card0-HDMI-A-1" the dashes that count are at 5
    // and 12, leaving the six characters "HDMI-A".
    if (dash == std::string::npos || lastDash == dash) return std::nullopt;
    const auto card = parseUnsigned(std::string_view(name).substr(4, dash - 4));
    const auto index = parseUnsigned(std::string_view(name).substr(lastDash + 1));
    // The upper limit on the card number keeps the narrowing cast below from losing bits.
    if (!card || !index || *card > 65535) return std::nullopt;
    return ConnectorName{static_cast<unsigned>(*card), name.substr(dash + 1, lastDash - dash - 1), *index};
}

// Lower ranks sort first. A missing or unknown type ranks last but isn't excluded.
int backlightPreference(const std::optional<std::string>& type) {
    if (type == std::optional<std::string>("firmware")) return 0;
    if (type == std::optional<std::string>("platform")) return 1;
    if (type == std::optional<std::string>("raw")) return 2;
    return 3;
}

}  // namespace

bool DrmConnector::isInternal() const { return type == "eDP" || type == "LVDS" || type == "DSI"; }

DrmConnectorReader::DrmConnectorReader(fs::path root) : root_(std::move(root)) {}

// Also serves as the test for whether a folder is a backlight at all: without both brightness
// files it gives nothing. A maximum of zero is refused because it would be the divisor. A
// brightness of 300 out of 1200 gives 0.25, and the clamp holds a reading above the maximum at
// 1.0.
std::optional<BacklightState> DrmConnectorReader::readBacklight(const fs::path& folder, const std::string& name) const {
    const auto maximum = readSysfsUnsigned(folder, "max_brightness");
    const auto brightness = readSysfsUnsigned(folder, "brightness");
    if (!maximum || !brightness || *maximum == 0) return std::nullopt;
    BacklightState state;
    state.name = name;
    state.type = readSysfsText(folder, "type");
    state.fraction = std::clamp(double(*brightness) / double(*maximum), 0.0, 1.0);
    return state;
}

std::vector<BacklightState> DrmConnectorReader::backlights() const {
    std::vector<BacklightState> found;
    std::error_code error;
    for (fs::directory_iterator it(root_ / "sys/class/backlight", error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (auto state = readBacklight(it->path(), name)) found.push_back(std::move(*state));
    }
    // The name breaks ties between backlights of the same type, so the order doesn't depend on the
    // directory's.
    std::sort(found.begin(), found.end(), [](const BacklightState& a, const BacklightState& b) {
        return std::tuple(backlightPreference(a.type), a.name) < std::tuple(backlightPreference(b.type), b.name);
    });
    return found;
}

std::vector<DrmConnector> DrmConnectorReader::connectors() const {
    std::vector<std::pair<ConnectorName, DrmConnector>> found;
    std::error_code error;
    const fs::path drm = root_ / "sys/class/drm";
    for (fs::directory_iterator it(drm, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const auto parsed = parseConnectorName(name);
        if (!parsed) continue;
        const fs::path folder = it->path();
        DrmConnector connector;
        connector.name = name;
        connector.cardNumber = parsed->card;
        connector.type = parsed->type;
        // An identifier that doesn't fit 32 bits is left out instead of being cut down to a wrong
        // one.
        if (const auto id = readSysfsUnsigned(folder, "connector_id"); id && *id <= UINT32_MAX)
            connector.connectorID = static_cast<std::uint32_t>(*id);
        // A missing or unreadable status file counts as not connected.
        connector.connected = readSysfsText(folder, "status") == std::optional<std::string>("connected");
        if (const auto enabled = readSysfsText(folder, "enabled")) connector.enabled = *enabled == "enabled";
        connector.dpms = readSysfsText(folder, "dpms");
        // An empty EDID file is treated like a missing one, so a present edid always holds bytes.
        if (auto edid = readSysfsBytes(folder, "edid"); edid && !edid->empty()) connector.edid = std::move(*edid);
        if (const auto modes = readProcFile(folder, "modes")) {
            std::string_view rest = *modes;
            while (!rest.empty()) {
                const auto lineEnd = rest.find('\n');
                std::string line = trimmedText(rest.substr(0, lineEnd));
                // Without a final newline the last line is still taken, and the empty view then
                // ends the loop.
                rest = lineEnd == std::string_view::npos ? std::string_view{} : rest.substr(lineEnd + 1);
                if (!line.empty()) connector.modes.push_back(std::move(line));
            }
        }
        // Drivers register the panel's backlight as a child of its output.
        std::error_code childError;
        for (fs::directory_iterator child(folder, childError), childEnd; !childError && child != childEnd;
             child.increment(childError)) {
            std::error_code typeError;
            if (!child->is_directory(typeError)) continue;
            if (auto state = readBacklight(child->path(), child->path().filename().string())) {
                connector.backlight = std::move(state);
                // The first child that reads as a backlight is taken; an output has at most one.
                break;
            }
        }
        found.emplace_back(*parsed, std::move(connector));
    }
    // Indexes are compared as numbers, so DP-2 comes before DP-10 on the same card.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first.card, a.first.type, a.first.index) < std::tie(b.first.card, b.first.type, b.first.index);
    });

    std::vector<DrmConnector> result;
    for (auto& entry : found) result.push_back(std::move(entry.second));

    // A single backlight found under an output turns the fallback off for all of them; otherwise
    // the same backlight could be given to a second output.
    const bool anyAssigned = std::any_of(result.begin(), result.end(), [](const DrmConnector& c) { return c.backlight; });
    if (!anyAssigned) {
        const auto internal = std::find_if(result.begin(), result.end(),
                                           [](const DrmConnector& c) { return c.isInternal() && c.connected; });
        if (internal != result.end()) {
            const auto all = backlights();
            // backlights() is already sorted by preference, so its front is the best choice, for
            // example a "firmware" one before a "raw" one.
            if (!all.empty()) internal->backlight = all.front();
        }
    }
    return result;
}

}  // namespace platform
