/*
 * Lists the active DRM outputs as display items. collect() reads the connectors under the root,
 * skips inactive ones and has displayItem() describe the rest; that parses the EDID and hands the
 * result to displayModes() for the mode list. The items are sorted first and the front one is
 * marked as main afterwards, since the sort also looks at the main flag. A missing or unparsable
 * EDID costs only the details drawn from it: the display is still listed.
 */
#include "KorvelDaemonStats/Inventory/DisplayCatalogCollector.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "KorvelFoundation/Inventory/NaturalTextOrder.hpp"
#include "Platform/Hardware/Proc/ProcFile.hpp"

namespace korvel {

namespace {

struct ModeSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// "1920x1080" or "1920x1080i"; absent for anything else.
std::optional<ModeSize> parseModeSize(const std::string& mode) {
    const auto x = mode.find('x');
    if (x == std::string::npos) return std::nullopt;
    // The scan takes the digits after the x and stops at the first other character. For
    // "1920x1080i" x is 4 and end is 9, so the height is the 4 characters from position 5, "1080".
    // What follows the digits is left for the caller to judge.
    std::size_t end = x + 1;
    while (end < mode.size() && std::isdigit(static_cast<unsigned char>(mode[end]))) ++end;
    const auto width = platform::parseUnsigned(std::string_view(mode).substr(0, x));
    const auto height = platform::parseUnsigned(std::string_view(mode).substr(x + 1, end - x - 1));
    // Sizes above 65535 are refused, which also keeps the casts to a signed type in range.
    if (!width || !height || *width > 65535 || *height > 65535) return std::nullopt;
    return ModeSize{static_cast<std::int64_t>(*width), static_cast<std::int64_t>(*height)};
}

// Connection comes first: a disconnected output is inactive even if it is marked enabled.
bool isActive(const platform::DrmConnector& connector) {
    // Older drivers publish no "enabled": a connected output counts as active then.
    return connector.connected && connector.enabled.value_or(true);
}

}  // namespace

DisplayCatalogCollector::DisplayCatalogCollector(std::filesystem::path root, std::shared_ptr<platform::Clock> clock)
    : root_(std::move(root)), clock_(clock ? std::move(clock) : platform::Clock::system()) {}

// Two digits are the minimum, not a limit: 0 gives "00", 0x5 gives "05" and 0x1A2B gives "1A2B".
// At most 8 digits are needed, so the buffer is large enough.
std::string DisplayCatalogCollector::hexNumber(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

std::optional<std::string> DisplayCatalogCollector::displayName(std::optional<std::string> productName) {
    if (!productName) return std::nullopt;
    constexpr std::string_view joined = "ProDisplay";
    constexpr std::string_view spaced = "Pro Display ";
    // A reference into the optional, so the replacements below show up in the returned value.
    std::string& name = *productName;
    for (std::size_t at = name.find(joined); at != std::string::npos; at = name.find(joined, at + spaced.size()))
        name.replace(at, joined.size(), spaced);
    return productName;
}

std::optional<double> DisplayCatalogCollector::roundedRefreshRate(double rate) {
    // Written as a negated comparison so that NaN is refused too; infinity needs the second test.
    // A rate of 59.94 becomes 60.
    if (!(rate > 0) || !std::isfinite(rate)) return std::nullopt;
    return std::round(rate);
}

std::optional<std::string> DisplayCatalogCollector::manufactureDateText(std::optional<int> week,
                                                                       std::optional<int> year) {
    // Week 53 is accepted for any year; in a year of 52 weeks it lands in week 1 of the next one,
    // so week 53 of 2021 gives 04 January 2022.
    if (!week || !year || *week < 1 || *week > 53) return std::nullopt;
    using namespace std::chrono;
    // ISO weeks: week 1 holds 4 January; weeks start on Monday.
    const sys_days january4 = sys_days{std::chrono::year{*year} / January / 4};
    const weekday january4Day{january4};
    // The difference of two weekdays is always 0 to 6 days, so this steps back to the Monday of
    // that week. In 2020, 4 January is a Saturday: 5 days back is 30 December 2019.
    const sys_days week1Monday = january4 - (january4Day - Monday);
    // Week 1 adds 1 day and week 10 adds 64. For 2020 that gives 31 December 2019 and 03 March
    // 2020, so the printed year can differ from the one passed in.
    const sys_days tuesday = week1Monday + days{7 * (*week - 1) + 1};
    const year_month_day date{tuesday};
    static constexpr std::array<const char*, 12> months{"January", "February", "March",     "April",
                                                       "May",     "June",     "July",      "August",
                                                       "September", "October", "November", "December"};
    char text[48];
    std::snprintf(text, sizeof text, "%02u %s %04d", static_cast<unsigned>(date.day()),
                  months[static_cast<unsigned>(date.month()) - 1], static_cast<int>(date.year()));
    return text;
}

std::vector<DisplayModeSnapshot> DisplayCatalogCollector::displayModes(const platform::DrmConnector& connector,
                                                                      const std::optional<platform::EdidInfo>& edid) {
    std::vector<DisplayModeSnapshot> modes;
    const auto preferred = edid ? edid->preferredTiming : std::nullopt;
    // At most one mode is marked native. If the preferred timing matches no listed size, or there
    // is no EDID, none is, and no mode gets a refresh rate.
    bool preferredSeen = false;
    std::int32_t id = 0;
    for (const auto& text : connector.modes) {
        const auto size = parseModeSize(text);
        if (!size) continue;
        DisplayModeSnapshot mode;
        // Counts only the modes that are kept, so a skipped text leaves no gap in the ids. The
        // numbering starts at 0 again for each display.
        mode.id = id++;
        mode.width = size->width;
        mode.height = size->height;
        // The size parser drops the trailing i, so it is looked up in the text again. It also
        // keeps an interlaced mode from matching a progressive preferred timing of the same size.
        const bool interlaced = !text.empty() && text.back() == 'i';
        mode.isUsableForDesktopGUI = !interlaced;
        // The kernel lists only modes it validated against the display and the card.
        mode.isSafeForHardware = true;
        mode.isBuiltIn = connector.isInternal();
        // The display's preferred timing is its native and default mode; the first mode of that size stands
        // for it, the others of that size differ in refresh rate.
        if (preferred && !preferredSeen && preferred->width == size->width && preferred->height == size->height &&
            preferred->interlaced == interlaced) {
            preferredSeen = true;
            mode.isNative = true;
            mode.isDefault = true;
            mode.refreshRate = roundedRefreshRate(preferred->refreshRate);
        }
        modes.push_back(mode);
    }
    return modes;
}

DisplayCatalogItem DisplayCatalogCollector::displayItem(const platform::DrmConnector& connector,
                                                        std::uint32_t unitNumber) {
    const auto edid = connector.edid ? platform::parseEdid(*connector.edid) : std::nullopt;
    DisplayCatalogItem item;
    // Without a connector ID the position plus one is used, so the first output gets 1 and the
    // fallback never gives 0.
    item.displayID = connector.connectorID.value_or(unitNumber + 1);
    item.identifier = std::to_string(item.displayID);
    if (edid) {
        item.name = displayName(edid->name);
        item.vendorID = hexNumber(edid->manufacturerID);
        item.productID = hexNumber(edid->productCode);
        // A serial number of 0 counts as not given and stays absent.
        if (edid->serialNumber != 0) item.serialNumber = edid->serialNumber;
        item.manufactureDate = manufactureDateText(edid->weekOfManufacture, edid->yearOfManufacture);
        // The timing's size is in millimetres and is used only if both sides are above 0.
        // Otherwise the EDID's whole centimetres are used: 60 by 34 becomes 600 by 340.
        if (edid->preferredTiming && edid->preferredTiming->widthMillimetres > 0 &&
            edid->preferredTiming->heightMillimetres > 0) {
            item.widthMillimeters = edid->preferredTiming->widthMillimetres;
            item.heightMillimeters = edid->preferredTiming->heightMillimetres;
        } else {
            item.widthMillimeters = edid->widthCentimetres * 10.0;
            item.heightMillimeters = edid->heightCentimetres * 10.0;
        }
    } else {
        // Without an EDID the identity numbers are unknown; 0 is what a display that reports none gives.
        item.vendorID = hexNumber(0);
        item.productID = hexNumber(0);
    }
    // The raw bytes are kept even when they could not be parsed, so an item can have an EDID but
    // no name.
    if (connector.edid)
        item.edid = BinaryData{std::vector<std::uint8_t>(connector.edid->begin(), connector.edid->end())};
    if (connector.backlight) {
        item.backlight = connector.backlight->fraction;
        item.isBacklit = true;
    }
    item.isInternal = connector.isInternal();
    // Any power state other than exactly "On" counts as asleep; an output that reports none counts
    // as awake. Sleep does not take a display out of the catalogue.
    item.isAsleep = connector.dpms && *connector.dpms != "On";
    item.isActive = isActive(connector);
    item.unitNumber = unitNumber;
    item.modes = displayModes(connector, edid);
    return item;
}

// Each test decides only when the two items differ, which keeps the order strict, as the sort
// requires.
bool DisplayCatalogCollector::displayPrecedes(const DisplayCatalogItem& a, const DisplayCatalogItem& b) {
    if (a.isMain != b.isMain) return a.isMain;
    if (a.isInternal != b.isInternal) return a.isInternal;
    if (a.unitNumber != b.unitNumber) return a.unitNumber < b.unitNumber;
    return naturalTextCompare(a.identifier, b.identifier) < 0;
}

DisplayCatalogSnapshot DisplayCatalogCollector::collect() {
    const auto connectors = platform::DrmConnectorReader(root_).connectors();
    DisplayCatalogSnapshot snapshot;
    for (std::size_t unit = 0; unit < connectors.size(); ++unit) {
        if (!isActive(connectors[unit])) continue;
        // The unit number counts skipped outputs too. If output 0 is disconnected, output 1
        // external and output 2 built in, the items get units 1 and 2.
        snapshot.displays.push_back(displayItem(connectors[unit], static_cast<std::uint32_t>(unit)));
    }
    // No item is marked main yet, so built-in panels lead here. In the example above unit 2 moves
    // to the front and becomes the main display.
    std::stable_sort(snapshot.displays.begin(), snapshot.displays.end(), displayPrecedes);
    // Without a display server there is no primary display; the first one in order stands for it.
    if (!snapshot.displays.empty()) snapshot.displays.front().isMain = true;
    snapshot.generatedAt = Date::fromTimePoint(clock_->now());
    return snapshot;
}

}  // namespace korvel
