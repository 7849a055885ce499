/*
 * Implements the settings records behind the widget kinds: which statistics each one watches, its
 * titles and icons, and its JSON form. A record's statistics are derived from its other settings,
 * so the setters of the process and temperature models rebuild them after storing a value.
 * Decoding fills the fields as stored; MonitorWidget::decode then calls normalize, which for
 * processes clamps the count and for shortcuts rewrites outdated paths. Shortcut paths outside the
 * defaults are also collected in one process-wide list guarded by a mutex.
 */
#include "KorvelUI/Core/WidgetModels.hpp"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "KorvelUI/Core/BaseWidget.hpp"
#include "KorvelUI/Core/CodableDefault.hpp"
#include "KorvelUI/Data/DesktopEntry.hpp"
#include "KorvelUI/Presentation/StatisticPresentation.hpp"
#include "KorvelXPC/Routes/LaunchItemMutationRequest.hpp"

namespace korvel {
namespace {

// Used for the application's own entry alone; the other entries are searched for in the folders
// the caller passes.
constexpr const char* kApplications = "/usr/share/applications/";

// The desktop entries that can play each role of the default shortcuts, most common first.
const std::vector<std::vector<const char*>>& defaultRoles() {
    // The order of the roles is the order of the shortcuts in defaultURLs, and each role yields
    // one entry at most.
    static const std::vector<std::vector<const char*>> roles{
        // system monitor
        {"org.gnome.SystemMonitor.desktop", "gnome-system-monitor.desktop", "org.kde.plasma-systemmonitor.desktop",
         "org.kde.ksysguard.desktop", "xfce4-taskmanager.desktop", "lxtask.desktop", "mate-system-monitor.desktop"},
        // log viewer
        {"org.gnome.Logs.desktop", "gnome-logs.desktop", "org.kde.kjournaldbrowser.desktop", "org.kde.ksystemlog.desktop"},
        // terminal
        {"org.gnome.Terminal.desktop", "org.gnome.Console.desktop", "org.kde.konsole.desktop", "xfce4-terminal.desktop",
         "lxterminal.desktop", "mate-terminal.desktop", "debian-xterm.desktop", "xterm.desktop"},
        // system information
        {"gnome-about-panel.desktop", "org.kde.kinfocenter.desktop", "hardinfo.desktop", "org.gnome.Settings-about-panel.desktop"},
    };
    return roles;
}
const std::vector<const char*>& settingsCandidates() {
    static const std::vector<const char*> candidates{"org.gnome.Settings.desktop", "gnome-control-center.desktop",
                                                     "systemsettings.desktop", "xfce-settings-manager.desktop",
                                                     "mate-control-center.desktop", "lxqt-config.desktop"};
    return candidates;
}

// The first entry of the candidates present in the application folders.
std::optional<std::string> firstPresentEntry(const std::vector<const char*>& candidates,
                                             const std::vector<std::filesystem::path>& folders) {
    // Candidates form the outer loop, so preference outweighs folder order: with candidates A, B
    // and folders 1, 2, an A in folder 2 is chosen over a B in folder 1.
    for (const char* name : candidates)
        for (const auto& folder : folders) {
            // With an error code the check does not throw for a folder that is missing or cannot
            // be read; the candidate simply counts as absent there.
            std::error_code error;
            if (std::filesystem::is_regular_file(folder / name, error)) return (folder / name).string();
        }
    return std::nullopt;
}

// The system settings entry of the desktop's application folders (where old shortcuts are rewritten to), found
// once; none when no settings program is installed.
const std::optional<std::string>& settingsEntry() {
    // The outcome is kept for the life of the process, also when it is none, so a settings program
    // installed later is noticed only after a restart.
    static const std::optional<std::string> entry = ShortcutWidget::settingsURL(desktopApplicationFolders());
    return entry;
}

// Default for the "count" key. Since a count equal to it is not written, changing defaultCount
// also changes what already stored widgets without the key read as.
struct DefaultCount {
    using Value = std::int64_t;
    static Value defaultValue() { return ProcessUsageWidget::defaultCount; }
};
// Names its case outright instead of using FirstCase, so reordering the enumeration cannot change
// what a missing "trackingType" means.
struct GroupTracking {
    using Value = TemperatureSensorWidget::TrackingType;
    static Value defaultValue() { return TemperatureSensorWidget::TrackingType::group; }
};

// The keys shared by the models. Their counterpart decodeBase requires both, so neither may be
// left out when writing.
void encodeBase(KeyedEncoder& encoder, const WidgetModelBase& model) {
    encoder.required("statistics", model.statistics);
    encoder.required("context", model.context);
}

void decodeBase(const KeyedDecoder& decoder, WidgetModelBase& model) {
    decoder.required("statistics", model.statistics);
    decoder.required("context", model.context);
}

// Selects the first count positions of an indexed statistic: a count of 3 gives 0, 1 and 2, while
// zero or a negative count gives an empty set.
WidgetStatisticsSet indices(WidgetStatistic statistic, std::int64_t count) {
    std::set<std::int64_t> wanted;
    for (std::int64_t index = 0; index < count; ++index) wanted.insert(index);
    return WidgetStatisticsSet({{statistic, std::move(wanted)}});
}

// Paths are kept in the order they were first registered, without duplicates. Hold the mutex for
// any access to them.
struct CustomURLs {
    std::mutex mutex;
    std::vector<std::string> paths;
};

CustomURLs& customURLState() {
    // A function-local static is built on first use, so the list is ready even for a caller that
    // runs during static initialisation.
    static CustomURLs state;
    return state;
}

}  // namespace

// -- RAM

WidgetStatisticsSet RAMUsageWidget::statisticsFor(bool detailed, WidgetContext context) {
    // The detailed flag has an effect in the panel only; in another context the widget watches
    // memory pressure alone, whatever the flag says.
    if (detailed && context == WidgetContext::panel)
        return WidgetStatisticsSet(std::set<WidgetStatistic>{
            WidgetStatistic::memoryPressure, WidgetStatistic::ramWired, WidgetStatistic::ramActive,
            WidgetStatistic::ramAvailable, WidgetStatistic::ramCompressed, WidgetStatistic::memorySwapFile});
    return WidgetStatisticsSet(std::set<WidgetStatistic>{WidgetStatistic::memoryPressure});
}

// -- Processes

WidgetStatistic ProcessUsageWidget::statistic(Kind processKind) {
    // The kind's number is used as an offset from processCPUUsage: a kind numbered 2 gives the
    // statistic two places after it. The process statistics must therefore stay consecutive and in
    // the order of Kind; inserting or moving a case in just one of the enumerations would pair
    // kinds with the wrong figures.
    return static_cast<WidgetStatistic>(static_cast<int>(processKind) +
                                        static_cast<int>(WidgetStatistic::processCPUUsage));
}

ProcessUsageWidget ProcessUsageWidget::make(Kind processKind) {
    ProcessUsageWidget model;
    model.processKind = processKind;
    model.count = defaultCount;
    // The default count goes in unclamped here, so it has to lie between minimumCount and
    // maximumCount to agree with what normalize would produce.
    model.statistics = indices(statistic(processKind), defaultCount);
    model.context = WidgetContext::panel;
    return model;
}

std::optional<std::string> ProcessUsageWidget::title() const {
    switch (processKind) {
    case Kind::cpu: return "CPU Usage";
    case Kind::ram: return "Memory Usage";
    case Kind::realRam: return "Real Memory Usage";
    // Energy leaves the switch for the return below it, which gives the function a value on every
    // path without a default label.
    case Kind::energy: break;
    }
    return "Energy Impact";
}

std::optional<std::string> ProcessUsageWidget::iconName() const {
    switch (processKind) {
    case Kind::cpu: return "squareshape.dashed.squareshape";
    case Kind::ram:
    case Kind::realRam: return "memorychip";
    case Kind::energy: break;
    }
    return "bolt";
}

WidgetStatisticsSet ProcessUsageWidget::statisticsFor(Kind processKind, std::int64_t count, WidgetContext context) {
    // The status context gets a single process, index 0, whatever the count. Elsewhere the count
    // is clamped here as well as in normalize, because callers can reach this function directly
    // with an unchecked number.
    return indices(statistic(processKind),
                   context == WidgetContext::status ? 1 : std::clamp(count, minimumCount, maximumCount));
}

void ProcessUsageWidget::setProcessKind(Kind value) {
    processKind = value;
    // The statistics name the process kind, so they have to be rebuilt whenever it changes.
    normalize();
}

void ProcessUsageWidget::setCount(std::int64_t value) {
    count = value;
    normalize();
}

void ProcessUsageWidget::normalize() {
    // The count is clamped before the statistics are derived from it. Stored statistics are
    // overwritten, so kind, count and context decide what is watched, and calling this again
    // changes nothing.
    count = std::clamp(count, minimumCount, maximumCount);
    statistics = statisticsFor(processKind, count, context);
}

// -- Temperatures

WidgetStatisticsSet TemperatureSensorWidget::statisticsFor(WidgetSensorGroup group, bool filter,
                                                           TrackingType trackingType) {
    std::set<WidgetStatistic> statistics;
    for (const WidgetSensorGroup candidate : allCases<WidgetSensorGroup>()) {
        // With the filter on only the chosen group passes; with it off the group is ignored and
        // all of them are watched.
        if (filter && candidate != group) continue;
        // Group tracking and the other tracking type map the same sensor group to different
        // statistics. The set merges groups that map to the same one.
        statistics.insert(trackingType == TrackingType::group ? StatisticPresentation::groupStatistic(candidate)
                                                              : StatisticPresentation::statistic(candidate));
    }
    return WidgetStatisticsSet(statistics);
}

TemperatureSensorWidget TemperatureSensorWidget::make(WidgetSensorGroup group, bool filter,
                                                      TrackingType trackingType) {
    TemperatureSensorWidget model;
    model.group = group;
    model.filter = filter;
    model.trackingType = trackingType;
    model.statistics = statisticsFor(group, filter, trackingType);
    model.context = WidgetContext::panel;
    return model;
}

std::optional<std::string> TemperatureSensorWidget::title() const {
    // The status context uses short codes and may have no title at all, when the group's statistic
    // has no short form. The panel always has a title.
    if (context == WidgetContext::status) {
        if (!filter) return std::string("SNS");
        if (auto code = StatisticPresentation::shortTitle(StatisticPresentation::statistic(group))) return std::string(*code);
        return std::nullopt;
    }
    if (!filter) return std::string("Sensors");
    return std::string(StatisticPresentation::panelTitle(StatisticPresentation::groupStatistic(group)));
}

void TemperatureSensorWidget::setGroup(WidgetSensorGroup value) {
    group = value;
    // With the filter off this gives the same statistics as before, but the group is remembered
    // for when the filter is turned on.
    statistics = statisticsFor(group, filter, trackingType);
}

void TemperatureSensorWidget::setFilter(bool value) {
    filter = value;
    statistics = statisticsFor(group, filter, trackingType);
}

void TemperatureSensorWidget::setTrackingType(TrackingType value) {
    // An unchanged type returns early and leaves the present statistics untouched, unlike the two
    // setters above, which always rebuild them.
    if (value == trackingType) return;
    trackingType = value;
    statistics = statisticsFor(group, filter, trackingType);
}

// MonitorWidget::setContext calls this after storing the new context and while still working on
// its copy of the model, so the context and the settings adjusted here reach observers as one
// change.
void TemperatureSensorWidget::contextDidChange() {
    if (context != WidgetContext::status) return;
    // The status context shows one group, so tracking and filter are forced to that. Moving back
    // to the panel returns early above and does not restore the earlier choices.
    trackingType = TrackingType::group;
    filter = true;
    statistics = statisticsFor(group, filter, trackingType);
}

// -- Shortcuts

std::optional<std::string> ShortcutWidget::settingsURL(const std::vector<std::filesystem::path>& folders) {
    return firstPresentEntry(settingsCandidates(), folders);
}

std::vector<std::string> ShortcutWidget::defaultURLs(const std::vector<std::filesystem::path>& folders) {
    // Our own entry, the first entry present for each role, the settings when a settings program is installed (a
    // shortcut to an entry that is not there would show only a question mark).
    std::vector<std::string> list{std::string(kApplications) +
                                  MonitorAppIdentity::mainAppBundleIdentifier(MonitorAppIdentity::isDebugBuild()) +
                                  ".desktop"};
    // Roles with no installed program are skipped, so the list has between one and six entries.
    // With only Konsole and systemsettings present it holds our own entry, Konsole and the
    // settings, in that order.
    for (const auto& role : defaultRoles())
        if (auto entry = firstPresentEntry(role, folders)) list.push_back(std::move(*entry));
    if (auto settings = settingsURL(folders)) list.push_back(std::move(*settings));
    return list;
}

const std::vector<std::string>& ShortcutWidget::defaultURLs() {
    // Built once (a thread-safe static).
    static const std::vector<std::string> urls = defaultURLs(desktopApplicationFolders());
    return urls;
}

std::vector<std::string> ShortcutWidget::customURLs() {
    auto& state = customURLState();
    // The list is copied while the lock is held, so the caller can go through the result without
    // it.
    std::lock_guard lock(state.mutex);
    return state.paths;
}

void ShortcutWidget::registerURLs(const std::vector<URLOption>& urls) {
    // Fetched before the lock is taken, so the folder search on first use does not hold up other
    // users of the list.
    const auto& defaults = defaultURLs();
    auto& state = customURLState();
    std::lock_guard lock(state.mutex);
    for (const auto& option : urls) {
        if (std::find(defaults.begin(), defaults.end(), option.path) != defaults.end()) continue;
        // Each path is added before the next is checked, so repeats within one call are caught
        // too. The comparison is of plain text: two spellings of the same file count as two paths.
        if (std::find(state.paths.begin(), state.paths.end(), option.path) != state.paths.end()) continue;
        state.paths.push_back(option.path);
    }
}

ShortcutWidget ShortcutWidget::make(const std::vector<std::string>& paths) {
    ShortcutWidget model;
    model.context = WidgetContext::panel;
    // Each shortcut gets its own identifier, so the same path given twice stays two separate
    // shortcuts, although it is registered once.
    for (const auto& path : paths) model.urls.push_back({UUID::random(), path});
    registerURLs(model.urls);
    return model;
}

void ShortcutWidget::normalize() {
    normalize(settingsEntry());
}

void ShortcutWidget::normalize(const std::optional<std::string>& settings) {
    // Shortcuts saved by the first generation pointed at the old settings application: they open the system's
    // settings program, and go where none is installed.
    std::vector<URLOption> kept;
    for (auto& option : urls) {
        bool old = false;
        // Whole path components are compared, so the application itself and anything inside it
        // match, but a name that merely contains the text does not.
        for (const auto& component : std::filesystem::path(option.path)) old = old || component == "System Preferences.app";
        if (old && !settings) continue;
        // Only the path is replaced; the shortcut keeps its identifier and its place in the list.
        if (old) option.path = *settings;
        kept.push_back(std::move(option));
    }
    urls = std::move(kept);
    // Registration comes after the rewrite, so the outdated paths never enter the custom list.
    registerURLs(urls);
}

// -- Coding

void to_json(JSON& json, const CPUUsageWidget& model) {
    // Writes the shared keys itself, in the opposite order to encodeBase. Reading goes by key, so
    // decodeBase handles both.
    KeyedEncoder encoder(json);
    encoder.required("context", model.context);
    encoder.required("statistics", model.statistics);
}
void from_json(const JSON& json, CPUUsageWidget& model) { decodeBase(KeyedDecoder(json), model); }

void to_json(JSON& json, const CPUCoresWidget& model) {
    KeyedEncoder encoder(json);
    encodeBase(encoder, model);
    encoder.required("showValue", model.showValue);
}
void from_json(const JSON& json, CPUCoresWidget& model) {
    KeyedDecoder decoder(json);
    decodeBase(decoder, model);
    // Required here, whereas StorageUsageWidget treats its "showValue" as optional: a cores record
    // without the key fails to decode.
    decoder.required("showValue", model.showValue);
}

void to_json(JSON& json, const StorageUsageWidget& model) {
    KeyedEncoder encoder(json);
    encodeBase(encoder, model);
    // Each default must match the one used for the same key in from_json, or an omitted value
    // would read back as its opposite. With compactStyle off, showVolumes off and showValue on,
    // only "showVolumes" is written.
    CodableDefault<False>::encode(json, "compactStyle", model.compactStyle);
    CodableDefault<True>::encode(json, "showVolumes", model.showVolumes);
    CodableDefault<True>::encode(json, "showValue", model.showValue);
}
void from_json(const JSON& json, StorageUsageWidget& model) {
    KeyedDecoder decoder(json);
    decodeBase(decoder, model);
    model.compactStyle = CodableDefault<False>::decode(decoder, "compactStyle");
    model.showVolumes = CodableDefault<True>::decode(decoder, "showVolumes");
    model.showValue = CodableDefault<True>::decode(decoder, "showValue");
}

// Defines both coding functions for a model that stores nothing beyond the shared keys. A model
// that gains a setting needs its own pair, since a field not named here would be lost on saving.
#define KORVEL_PLAIN_MODEL_CODING(Model)                                                                   \
    void to_json(JSON& json, const Model& model) {                                                         \
        KeyedEncoder encoder(json);                                                                        \
        encodeBase(encoder, model);                                                                        \
    }                                                                                                      \
    void from_json(const JSON& json, Model& model) { decodeBase(KeyedDecoder(json), model); }
KORVEL_PLAIN_MODEL_CODING(GPUUsageWidget)
KORVEL_PLAIN_MODEL_CODING(BatteryUsageWidget)
KORVEL_PLAIN_MODEL_CODING(FanSensorWidget)
KORVEL_PLAIN_MODEL_CODING(UptimeWidget)
#undef KORVEL_PLAIN_MODEL_CODING

// The models whose one setting is whether they show the detailed figures, on unless stored off.
#define KORVEL_DETAILED_MODEL_CODING(Model)                                                                \
    void to_json(JSON& json, const Model& model) {                                                         \
        KeyedEncoder encoder(json);                                                                        \
        encodeBase(encoder, model);                                                                        \
        CodableDefault<True>::encode(json, "detailed", model.detailed);                                    \
    }                                                                                                      \
    void from_json(const JSON& json, Model& model) {                                                       \
        KeyedDecoder decoder(json);                                                                        \
        decodeBase(decoder, model);                                                                        \
        model.detailed = CodableDefault<True>::decode(decoder, "detailed");                                \
    }
KORVEL_DETAILED_MODEL_CODING(RAMUsageWidget)
KORVEL_DETAILED_MODEL_CODING(NetworkServiceWidget)
KORVEL_DETAILED_MODEL_CODING(NetworkInterfaceWidget)
#undef KORVEL_DETAILED_MODEL_CODING

void to_json(JSON& json, const ProcessUsageWidget& model) {
    KeyedEncoder encoder(json);
    encodeBase(encoder, model);
    // This "kind" is the process kind inside the model object, separate from the widget's own
    // "kind" one level up.
    CodableDefault<FirstCase<ProcessUsageWidget::Kind>>::encode(json, "kind", model.processKind);
    CodableDefault<DefaultCount>::encode(json, "count", model.count);
}
void from_json(const JSON& json, ProcessUsageWidget& model) {
    KeyedDecoder decoder(json);
    decodeBase(decoder, model);
    model.processKind = CodableDefault<FirstCase<ProcessUsageWidget::Kind>>::decode(decoder, "kind");
    // A count outside the permitted range is accepted here; it is clamped when
    // MonitorWidget::decode normalises the model.
    model.count = CodableDefault<DefaultCount>::decode(decoder, "count");
}

void to_json(JSON& json, const TemperatureSensorWidget& model) {
    KeyedEncoder encoder(json);
    encodeBase(encoder, model);
    // The default is whichever group is listed first, so moving another group to the front would
    // change what records without the key read as.
    CodableDefault<FirstCase<WidgetSensorGroup>>::encode(json, "group", model.group);
    CodableDefault<False>::encode(json, "filter", model.filter);
    CodableDefault<GroupTracking>::encode(json, "trackingType", model.trackingType);
}
void from_json(const JSON& json, TemperatureSensorWidget& model) {
    KeyedDecoder decoder(json);
    // The stored statistics are taken as they are; this function does not check them against the
    // group, filter and tracking type read below.
    decodeBase(decoder, model);
    model.group = CodableDefault<FirstCase<WidgetSensorGroup>>::decode(decoder, "group");
    model.filter = CodableDefault<False>::decode(decoder, "filter");
    model.trackingType = CodableDefault<GroupTracking>::decode(decoder, "trackingType");
}

void to_json(JSON& json, const ShortcutWidget::URLOption& option) {
    KeyedEncoder encoder(json);
    // Upper case like every other identifier of the layout file; either case reads.
    encoder.required("id", widgetIDText(option.id));
    // Stored as a file URL, while in memory the option holds a plain path; from_json reverses the
    // conversion.
    encoder.required("url", fileURLText(option.path));
}
void from_json(const JSON& json, ShortcutWidget::URLOption& option) {
    KeyedDecoder decoder(json);
    decoder.required("id", option.id);
    const auto text = decoder.required<std::string>("url");
    const auto path = pathFromFileURLText(text);
    // The exception passes through the list being decoded, so a single entry that is not a file
    // URL fails the whole shortcut model.
    if (!path) throw DecodingError(DecodingError::Code::dataCorrupted, "url", "Not a file URL: " + text);
    option.path = path->string();
}

void to_json(JSON& json, const ShortcutWidget& model) {
    KeyedEncoder encoder(json);
    encodeBase(encoder, model);
    encoder.required("urls", model.urls);
    encoder.required("center", model.center);
}
void from_json(const JSON& json, ShortcutWidget& model) {
    KeyedDecoder decoder(json);
    decodeBase(decoder, model);
    // Paths arrive as saved, including those of the old settings application; they are rewritten
    // or dropped afterwards in normalize.
    decoder.required("urls", model.urls);
    decoder.required("center", model.center);
}

}  // namespace korvel
