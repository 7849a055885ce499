#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Coding/UUID.hpp"
#include "KorvelFoundation/Stats/WidgetStatisticsSet.hpp"
#include "KorvelUI/Presentation/WidgetVocabulary.hpp"

// The settings record of each of the thirteen widget kinds. Every model names its kind and the contexts it
// can be shown in, stores `context` and `statistics` (always written, required), and may suggest a title and a
// symbol. normalize() brings a freshly decoded model up to date with its other settings. Optional settings are
// written only when they differ from their default, and a missing or null key reads as the default.
namespace korvel {

inline const std::vector<WidgetContext>& panelAndStatusContexts() {
    static const std::vector<WidgetContext> contexts{WidgetContext::panel, WidgetContext::status};
    return contexts;
}

// The members every model shares; the kinds add their own fields and rules.
struct WidgetModelBase {
    WidgetStatisticsSet statistics;
    WidgetContext context = WidgetContext::panel;

    static const std::vector<WidgetContext>& supportedContexts() { return panelAndStatusContexts(); }
    std::optional<std::string> title() const { return std::nullopt; }
    std::optional<std::string> iconName() const { return std::nullopt; }
    void normalize() {}

    friend bool operator==(const WidgetModelBase&, const WidgetModelBase&) = default;
};

struct CPUUsageWidget : WidgetModelBase {
    static constexpr WidgetKind kind = WidgetKind::cpuUsage;
    friend bool operator==(const CPUUsageWidget&, const CPUUsageWidget&) = default;
};

struct CPUCoresWidget : WidgetModelBase {
    static constexpr WidgetKind kind = WidgetKind::cpuCores;
    bool showValue = false;
    friend bool operator==(const CPUCoresWidget&, const CPUCoresWidget&) = default;
};

struct RAMUsageWidget : WidgetModelBase {
    static constexpr WidgetKind kind = WidgetKind::ramUsage;
    bool detailed = true;
    // The detailed panel figures, else the pressure alone.
    static WidgetStatisticsSet statisticsFor(bool detailed, WidgetContext context);
    void normalize() { statistics = statisticsFor(detailed, context); }
    // The statistics follow the detail setting and the context whenever either changes.
    void setDetailed(bool value) {
        detailed = value;
        normalize();
    }
    void contextDidChange() { normalize(); }
    friend bool operator==(const RAMUsageWidget&, const RAMUsageWidget&) = default;
};

struct StorageUsageWidget : WidgetModelBase {
    static constexpr WidgetKind kind = WidgetKind::storageUsage;
    bool compactStyle = false;
    bool showVolumes = true;
    bool showValue = true;
    friend bool operator==(const StorageUsageWidget&, const StorageUsageWidget&) = default;
};

struct GPUUsageWidget : WidgetModelBase {
    static constexpr WidgetKind kind = WidgetKind::gpuUsage;
    friend bool operator==(const GPUUsageWidget&, const GPUUsageWidget&) = default;
};

struct ProcessUsageWidget : WidgetModelBase {
    static constexpr WidgetKind kind = WidgetKind::processUsage;
    enum class Kind { cpu, ram, realRam, energy };
    static constexpr std::int64_t defaultCount = 10;
    // The editor offers 1 to 15; stored counts outside that range are brought into it when read.
    static constexpr std::int64_t minimumCount = 1;
    static constexpr std::int64_t maximumCount = 15;

    Kind processKind = Kind::cpu;
    std::int64_t count = defaultCount;

    // The process model of a kind: its statistic with the indices 0 to 9.
    static ProcessUsageWidget make(Kind processKind);
    static WidgetStatistic statistic(Kind processKind);
    // The indices a widget asks for: 0 to count - 1 in a panel, the top process alone in a status item. Every
    // writer (decoding, the form, a move between contexts) derives them here, so they never disagree.
    static WidgetStatisticsSet statisticsFor(Kind processKind, std::int64_t count, WidgetContext context);
    std::optional<std::string> title() const;
    std::optional<std::string> iconName() const;
    void setProcessKind(Kind value);
    void setCount(std::int64_t value);
    void normalize();
    void contextDidChange() { normalize(); }
    friend bool operator==(const ProcessUsageWidget&, const ProcessUsageWidget&) = default;
};

inline constexpr RawValueTable<ProcessUsageWidget::Kind, std::string_view, 4> kProcessUsageKindRawValues{{{
    {ProcessUsageWidget::Kind::cpu, "cpu"},
    {ProcessUsageWidget::Kind::ram, "ram"},
    {ProcessUsageWidget::Kind::realRam, "realRam"},
    {ProcessUsageWidget::Kind::energy, "energy"},
}}};
KORVEL_RAW_VALUE_CODING(ProcessUsageWidget::Kind, kProcessUsageKindRawValues)

struct BatteryUsageWidget : WidgetModelBase {
    static constexpr WidgetKind kind = WidgetKind::batteryUsage;
    friend bool operator==(const BatteryUsageWidget&, const BatteryUsageWidget&) = default;
};

struct TemperatureSensorWidget : WidgetModelBase {
    static constexpr WidgetKind kind = WidgetKind::temperatureSensor;
    enum class TrackingType { individual, group };

    WidgetSensorGroup group = WidgetSensorGroup::cpu;
    bool filter = false;
    TrackingType trackingType = TrackingType::group;

    static TemperatureSensorWidget make(WidgetSensorGroup group, bool filter, TrackingType trackingType);
    void setGroup(WidgetSensorGroup value);
    void setFilter(bool value);
    void setTrackingType(TrackingType value);
    // A status item shows one group's average: moving there turns on group tracking and the filter.
    void contextDidChange();
    // The group (when filtered) or every group, as single-sensor or group statistics.
    static WidgetStatisticsSet statisticsFor(WidgetSensorGroup group, bool filter, TrackingType trackingType);
    std::optional<std::string> title() const;
    friend bool operator==(const TemperatureSensorWidget&, const TemperatureSensorWidget&) = default;
};

inline constexpr RawValueTable<TemperatureSensorWidget::TrackingType, std::string_view, 2>
    kTemperatureTrackingTypeRawValues{{{
        {TemperatureSensorWidget::TrackingType::individual, "individual"},
        {TemperatureSensorWidget::TrackingType::group, "group"},
    }}};
KORVEL_RAW_VALUE_CODING(TemperatureSensorWidget::TrackingType, kTemperatureTrackingTypeRawValues)

struct FanSensorWidget : WidgetModelBase {
    static constexpr WidgetKind kind = WidgetKind::fanSensor;
    friend bool operator==(const FanSensorWidget&, const FanSensorWidget&) = default;
};

struct ShortcutWidget : WidgetModelBase {
    static constexpr WidgetKind kind = WidgetKind::shortcuts;
    // One shortcut: an application entry (an absolute path, written as a file URL). Equal by path alone.
    struct URLOption {
        UUID id;
        std::string path;
        friend bool operator==(const URLOption& a, const URLOption& b) { return a.path == b.path; }
    };

    std::vector<URLOption> urls;
    bool center = false;

    static ShortcutWidget make(const std::vector<std::string>& paths);
    // The applications offered by default: this program's own entry first, then the first desktop entry
    // present for each of the roles system monitor, log viewer, terminal and system information, and the
    // system settings where a settings program is installed; among the entries of `folders` (application
    // folders, the first holding a name wins).
    static std::vector<std::string> defaultURLs(const std::vector<std::filesystem::path>& folders);
    // The same for the desktop's application folders, found once.
    static const std::vector<std::string>& defaultURLs();
    // The entry of the system settings program among those of `folders`; none when none is installed.
    static std::optional<std::string> settingsURL(const std::vector<std::filesystem::path>& folders);
    // Other applications that shortcut widgets of this process have used; only grows.
    static std::vector<std::string> customURLs();
    static void registerURLs(const std::vector<URLOption>& urls);
    void normalize();
    // With `settings` for the system settings program's entry (none: none is installed).
    void normalize(const std::optional<std::string>& settings);
    friend bool operator==(const ShortcutWidget&, const ShortcutWidget&) = default;
};

struct UptimeWidget : WidgetModelBase {
    static constexpr WidgetKind kind = WidgetKind::uptime;
    friend bool operator==(const UptimeWidget&, const UptimeWidget&) = default;
};

struct NetworkServiceWidget : WidgetModelBase {
    static constexpr WidgetKind kind = WidgetKind::networkService;
    bool detailed = true;
    friend bool operator==(const NetworkServiceWidget&, const NetworkServiceWidget&) = default;
};

struct NetworkInterfaceWidget : WidgetModelBase {
    static constexpr WidgetKind kind = WidgetKind::networkInterface;
    bool detailed = true;
    static const std::vector<WidgetContext>& supportedContexts() {
        static const std::vector<WidgetContext> contexts{WidgetContext::panel};
        return contexts;
    }
    friend bool operator==(const NetworkInterfaceWidget&, const NetworkInterfaceWidget&) = default;
};

#define KORVEL_WIDGET_MODEL_CODING(Model)           \
    void to_json(JSON& json, const Model& model);   \
    void from_json(const JSON& json, Model& model);
KORVEL_WIDGET_MODEL_CODING(CPUUsageWidget)
KORVEL_WIDGET_MODEL_CODING(CPUCoresWidget)
KORVEL_WIDGET_MODEL_CODING(RAMUsageWidget)
KORVEL_WIDGET_MODEL_CODING(StorageUsageWidget)
KORVEL_WIDGET_MODEL_CODING(GPUUsageWidget)
KORVEL_WIDGET_MODEL_CODING(ProcessUsageWidget)
KORVEL_WIDGET_MODEL_CODING(BatteryUsageWidget)
KORVEL_WIDGET_MODEL_CODING(TemperatureSensorWidget)
KORVEL_WIDGET_MODEL_CODING(FanSensorWidget)
KORVEL_WIDGET_MODEL_CODING(ShortcutWidget)
KORVEL_WIDGET_MODEL_CODING(UptimeWidget)
KORVEL_WIDGET_MODEL_CODING(NetworkServiceWidget)
KORVEL_WIDGET_MODEL_CODING(NetworkInterfaceWidget)
void to_json(JSON& json, const ShortcutWidget::URLOption& option);
void from_json(const JSON& json, ShortcutWidget::URLOption& option);
#undef KORVEL_WIDGET_MODEL_CODING

}  // namespace korvel
