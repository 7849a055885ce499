/*
 * Turns widgets of differing model types into JSON boxes and back, each box holding a kind and the
 * widget's own data. The kind is read first and selects the model type that decodes the rest.
 * Failures are handled at two levels: a box with a readable kind whose contents fail to decode
 * becomes the default widget of that kind, while a box that cannot be read at all is kept as raw
 * JSON by the list. Encoding the list puts those raw boxes back among the widgets.
 */
#include "KorvelUI/Core/AnyWidget.hpp"

#include "BrenlowFoundation/Logging/AppLogger.hpp"

namespace korvel {
namespace {

// Every call draws a new random identifier, so two default widgets of the same kind stay distinct.
template <class Model>
std::shared_ptr<BaseWidget> defaultWidget(Model model) {
    return Widgets::make(UUID::random(), std::move(model), WidgetTitleSettings{true, "", false});
}

// The model must be default constructible; fields other than the statistics and the context keep
// their defaults.
template <class Model>
Model plainModel(std::set<WidgetStatistic> statistics) {
    Model model;
    model.statistics = WidgetStatisticsSet(statistics);
    model.context = WidgetContext::panel;
    return model;
}

// Each kind needs a case here and one in the fallback switch; the two must name the same model
// type, or a failed decode would yield a widget of another kind.
std::shared_ptr<BaseWidget> decodeWidget(WidgetKind kind, const JSON& json) {
    switch (kind) {
    case WidgetKind::cpuUsage: return MonitorWidget<CPUUsageWidget>::decode(json);
    case WidgetKind::cpuCores: return MonitorWidget<CPUCoresWidget>::decode(json);
    case WidgetKind::ramUsage: return MonitorWidget<RAMUsageWidget>::decode(json);
    case WidgetKind::storageUsage: return MonitorWidget<StorageUsageWidget>::decode(json);
    case WidgetKind::gpuUsage: return MonitorWidget<GPUUsageWidget>::decode(json);
    case WidgetKind::processUsage: return MonitorWidget<ProcessUsageWidget>::decode(json);
    case WidgetKind::batteryUsage: return MonitorWidget<BatteryUsageWidget>::decode(json);
    case WidgetKind::temperatureSensor: return MonitorWidget<TemperatureSensorWidget>::decode(json);
    case WidgetKind::fanSensor: return MonitorWidget<FanSensorWidget>::decode(json);
    case WidgetKind::shortcuts: return MonitorWidget<ShortcutWidget>::decode(json);
    case WidgetKind::uptime: return MonitorWidget<UptimeWidget>::decode(json);
    case WidgetKind::networkService: return MonitorWidget<NetworkServiceWidget>::decode(json);
    case WidgetKind::networkInterface: return MonitorWidget<NetworkInterfaceWidget>::decode(json);
    }
    // The switch has no default label, so this catches values outside the enum.
    throw DecodingError(DecodingError::Code::dataCorrupted, "kind", "Unknown widget kind.");
}

}  // namespace

std::shared_ptr<BaseWidget> Widgets::fallback(WidgetKind kind) {
    using S = WidgetStatistic;
    switch (kind) {
    case WidgetKind::cpuUsage:
        return defaultWidget(plainModel<CPUUsageWidget>({S::cpuUsage, S::cpuUserUsage, S::cpuSystemUsage}));
    case WidgetKind::cpuCores: return defaultWidget(plainModel<CPUCoresWidget>({S::cpuCore}));
    case WidgetKind::ramUsage: {
        auto model = plainModel<RAMUsageWidget>({});
        model.detailed = true;
        // Replaces the empty set given above. The first argument has to agree with the detailed
        // flag set on the model.
        model.statistics = RAMUsageWidget::statisticsFor(true, WidgetContext::panel);
        return defaultWidget(model);
    }
    case WidgetKind::storageUsage: return defaultWidget(plainModel<StorageUsageWidget>({S::storageUsage}));
    case WidgetKind::gpuUsage: return defaultWidget(plainModel<GPUUsageWidget>({S::gpuUsage, S::gpuMemoryUsage}));
    // Models with a factory of their own are built by it and bypass plainModel, so their
    // statistics and context are not set here.
    case WidgetKind::processUsage: return defaultWidget(ProcessUsageWidget::make(ProcessUsageWidget::Kind::cpu));
    case WidgetKind::batteryUsage:
        return defaultWidget(plainModel<BatteryUsageWidget>({S::batteryCharge, S::batteryHealth, S::batteryCycles}));
    case WidgetKind::temperatureSensor:
        return defaultWidget(TemperatureSensorWidget::make(WidgetSensorGroup::cpu, false,
                                                           TemperatureSensorWidget::TrackingType::group));
    case WidgetKind::fanSensor: return defaultWidget(plainModel<FanSensorWidget>({S::fanSpeed}));
    case WidgetKind::shortcuts: return defaultWidget(ShortcutWidget::make(ShortcutWidget::defaultURLs()));
    case WidgetKind::uptime:
        return defaultWidget(
            plainModel<UptimeWidget>({S::sleepReason, S::wakeReason, S::uptime, S::wakeTime, S::sleepTime}));
    case WidgetKind::networkService: return defaultWidget(plainModel<NetworkServiceWidget>({S::networkService}));
    case WidgetKind::networkInterface:
        return defaultWidget(plainModel<NetworkInterfaceWidget>({S::networkInterface}));
    }
    return defaultWidget(plainModel<CPUUsageWidget>({S::cpuUsage}));
}

void to_json(JSON& json, const AnyWidget& box) {
    // Checked before anything is written, so the caller's JSON is left untouched when this throws.
    if (!box.widget) throw std::invalid_argument("An empty widget box cannot be encoded.");
    json = JSON::object();
    json["kind"] = coding::encodeValue(box.widget->kind());
    JSON widget;
    box.widget->encode(widget);
    json["widget"] = std::move(widget);
}

void from_json(const JSON& json, AnyWidget& box) {
    KeyedDecoder decoder(json);
    // Stays outside the try block: without a kind there is no fallback to choose, so the error
    // goes to the caller.
    const auto kind = decoder.required<WidgetKind>("kind");
    const auto found = json.find("widget");
    // A missing entry is passed on as a null JSON value, which leaves the response to the model's
    // decoder.
    const JSON inner = found == json.end() ? JSON() : *found;
    try {
        box.widget = decodeWidget(kind, inner);
    } catch (const std::exception& error) {
        brenlow::AppLogger::warning("Unable to decode widget " + std::string(rawValue(kind)) + ": " + error.what() + ".");
        // The replacement has a new identifier and default settings; nothing of the unreadable
        // contents is carried over.
        box.widget = Widgets::fallback(kind);
    }
}

WidgetBoxList WidgetBoxList::decode(const JSON& json) {
    // Only a value that is not a list fails as a whole; errors in single boxes are handled inside
    // the loop.
    if (!json.is_array()) coding::throwTypeMismatch("a list of widgets", json);
    WidgetBoxList list;
    for (std::size_t position = 0; position < json.size(); ++position) {
        try {
            AnyWidget box;
            from_json(json[position], box);
            list.widgets.push_back(std::move(box.widget));
        } catch (const std::exception& error) {
            brenlow::AppLogger::warning("Keeping unreadable widget box " + std::to_string(position) +
                                        " as it was written: " + error.what());
            // Records how many widgets were read before this box, not its index in the JSON. For
            // [A, bad, B] the widgets are A and B, and the bad box is stored with 1. These numbers
            // never decrease, which the encoder relies on.
            list.unreadable.emplace_back(list.widgets.size(), json[position]);
        }
    }
    return list;
}

JSON WidgetBoxList::encode() const {
    JSON json = JSON::array();
    auto pending = unreadable.begin();
    // Runs one step past the last widget so that raw boxes recorded at the end are written too.
    // With A, B and a raw box at 1, step 0 writes A, step 1 writes the raw box and then B, and
    // step 2 only looks for further raw boxes.
    for (std::size_t position = 0; position <= widgets.size(); ++position) {
        for (; pending != unreadable.end() && pending->first <= position; ++pending) json.push_back(pending->second);
        if (position == widgets.size()) break;
        JSON box;
        to_json(box, AnyWidget{widgets[position]});
        json.push_back(std::move(box));
    }
    // If the list has become shorter since decoding, some recorded positions lie beyond its end;
    // those boxes are appended here, so none is lost.
    for (; pending != unreadable.end(); ++pending) json.push_back(pending->second);
    return json;
}

}  // namespace korvel
