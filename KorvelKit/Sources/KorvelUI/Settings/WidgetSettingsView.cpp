/*
 * Builds the settings form of one widget: a header, the sections its kind calls for, then the link
 * and title sections. The kind is found by trying casts in turn, and a widget matching none of
 * them gets a label in place of its own sections. Switches and pop-up menus made here hold the
 * widget weakly and change its model through modifyModel. When the widget announces a change, the
 * view queues a single refresh in which the rows read their values again.
 */
#include "KorvelUI/Settings/WidgetSettingsView.hpp"

#include <QMetaObject>
#include <QVBoxLayout>

#include "KorvelUI/Core/MonitorWidget.hpp"
#include "KorvelUI/Presentation/LocalizedText.hpp"
#include "KorvelUI/Settings/WidgetSettingsSections.hpp"

namespace korvel {
namespace {

using Section = WidgetSettingsSectionKind;

std::string text(std::string_view key, std::string_view english) { return LocalizedText::text(key, english); }

// Null when the widget is of another kind, so the call serves as the test too; otherwise the
// result shares ownership with the argument.
template <class Model>
std::shared_ptr<MonitorWidget<Model>> typed(const std::shared_ptr<BaseWidget>& widget) {
    return std::dynamic_pointer_cast<MonitorWidget<Model>>(widget);
}

// Dereferences the widget unchecked, so the row conditions test the locked pointer first. They ask
// again at each refresh rather than keeping the answer.
template <class Model>
bool inPanel(const std::shared_ptr<MonitorWidget<Model>>& widget) {
    return widget->model().context == WidgetContext::panel;
}

// A switch bound to a field of the model, written through the widget.
template <class Model, class Get, class Set>
WidgetToggleSetting* toggle(const std::shared_ptr<MonitorWidget<Model>>& widget, const std::string& title, Get get, Set set,
                            std::function<bool()> enabled = {}) {
    // Held weakly so that a row does not keep the widget alive. Once the widget is gone the getter
    // says false and the setter does nothing.
    std::weak_ptr<MonitorWidget<Model>> weak = widget;
    return new WidgetToggleSetting(
        title, [weak, get] { auto w = weak.lock(); return w && get(w->model()); },
        [weak, set](bool on) {
            if (auto w = weak.lock()) w->modifyModel([&](Model& model) { set(model, on); });
        },
        std::move(enabled));
}

// Energy leaves the switch and shares the final return with values outside the enumeration, so
// there is a name for whatever comes in.
std::string processKindName(ProcessUsageWidget::Kind kind) {
    switch (kind) {
    case ProcessUsageWidget::Kind::cpu: return text("process_kind_cpu", "CPU Usage");
    case ProcessUsageWidget::Kind::ram: return text("process_kind_ram", "RAM Usage");
    case ProcessUsageWidget::Kind::realRam: return text("process_kind_real_ram", "Real RAM Usage");
    case ProcessUsageWidget::Kind::energy: break;
    }
    return text("process_kind_energy", "Energy Impact");
}

// Serves both network kinds; the model type is taken from the widget, and it needs a `detailed`
// flag and a `context`.
void addNetworkDetails(WidgetSettingsStack& stack, const auto& widget) {
    using Model = std::decay_t<decltype(widget->model())>;
    auto* section = stack.addSection(Section::tracking);
    auto* row = section->add(toggle(widget, text("settings_show_details", "Show details"),
                                    [](const Model& m) { return m.detailed; }, [](Model& m, bool on) { m.detailed = on; }));
    std::weak_ptr weak = widget;
    row->setCondition([weak] { auto w = weak.lock(); return w && inPanel(w); });
}

}  // namespace

// Returns whether the kind was recognised, not whether rows were added: kinds without settings
// also give true. False makes the view show its "Unknown widget." label, so a new kind needs a
// branch here even if it has nothing to set. The first cast that succeeds decides.
bool addKindSettings(WidgetSettingsStack& stack, const std::shared_ptr<BaseWidget>& widget) {
    if (typed<CPUUsageWidget>(widget) || typed<BatteryUsageWidget>(widget) || typed<GPUUsageWidget>(widget) ||
        typed<FanSensorWidget>(widget))
        return true;  // these kinds have no settings of their own
    if (auto cores = typed<CPUCoresWidget>(widget)) {
        stack.addSection(Section::appearance)
            ->add(toggle(cores, text("settings_show_value_label", "Show value label"),
                         [](const CPUCoresWidget& m) { return m.showValue; },
                         [](CPUCoresWidget& m, bool on) { m.showValue = on; }));
        return true;
    }
    if (auto ram = typed<RAMUsageWidget>(widget)) {
        std::weak_ptr weak = ram;
        // add() returns the row in its own type, which is what lets the condition be chained on.
        // Outside a panel the row is hidden, but the model keeps its value.
        stack.addSection(Section::tracking)
            ->add(toggle(ram, text("settings_detailed", "Detailed"), [](const RAMUsageWidget& m) { return m.detailed; },
                         [](RAMUsageWidget& m, bool on) { m.setDetailed(on); }))
            ->setCondition([weak] { auto w = weak.lock(); return w && inPanel(w); });
        return true;
    }
    if (auto storage = typed<StorageUsageWidget>(widget)) {
        std::weak_ptr weak = storage;
        // Shared by the three rows below; it locks the widget anew at each call, so it turns false
        // once the widget is gone.
        const auto panel = [weak] { auto w = weak.lock(); return w && inPanel(w); };
        auto* section = stack.addSection(Section::appearance);
        section->add(toggle(storage, text("settings_show_volumes", "Show volumes"),
                            [](const StorageUsageWidget& m) { return m.showVolumes; },
                            [](StorageUsageWidget& m, bool on) { m.showVolumes = on; }))
            ->setCondition(panel);
        // Kept in a variable because setCondition returns nothing to chain on and the divider flag
        // has to be set as well.
        auto* compact = section->add(toggle(storage, text("settings_compact_style", "Compact style"),
                                            [](const StorageUsageWidget& m) { return m.compactStyle; },
                                            [](StorageUsageWidget& m, bool on) { m.compactStyle = on; }));
        compact->setCondition(panel);
        compact->dividerBefore = false;
        // Depends on the switch above: it appears in a panel while compact style is on. panel()
        // comes first and is false for a widget that is gone, so w->model() is not reached through
        // a null pointer.
        section->add(toggle(storage, text("settings_show_value_label", "Show value label"),
                            [](const StorageUsageWidget& m) { return m.showValue; },
                            [](StorageUsageWidget& m, bool on) { m.showValue = on; }))
            ->setCondition([weak, panel] { auto w = weak.lock(); return panel() && w->model().compactStyle; });
        return true;
    }
    if (auto process = typed<ProcessUsageWidget>(widget)) {
        std::weak_ptr weak = process;
        auto* section = stack.addSection(Section::tracking);
        section->add(new WidgetPickerSetting(
            text("settings_type", "Type"),
            [] {
                std::vector<PickerOption> options;
                // The order has to match the numeric values of the enumerators, because the
                // selection is processKind cast to int and the setter casts the index back.
                // Position 2 shows "Real RAM Usage" and is written as the enumerator with value 2.
                for (const auto kind : {ProcessUsageWidget::Kind::cpu, ProcessUsageWidget::Kind::ram,
                                        ProcessUsageWidget::Kind::realRam, ProcessUsageWidget::Kind::energy})
                    options.push_back({processKindName(kind), std::nullopt});
                return options;
            },
            [weak] { auto w = weak.lock(); return w ? static_cast<int>(w->model().processKind) : -1; },
            [weak](int index) {
                // The bounds keep the cast within the four kinds listed above; -1, meaning no
                // choice, is dropped too.
                if (auto w = weak.lock(); w && index >= 0 && index < 4)
                    w->modifyModel([index](ProcessUsageWidget& m) { m.setProcessKind(static_cast<ProcessUsageWidget::Kind>(index)); });
            }));
        // The selection is the count less one and the setter adds one back: a count of 5 is index
        // 4, and choosing index 4 writes 5. The texts start at minimumCount, so the two agree as
        // long as that is 1.
        section->add(new WidgetPickerSetting(
                         text("settings_process_count", "# of processes"),
                         [] {
                             std::vector<PickerOption> options;
                             for (std::int64_t n = ProcessUsageWidget::minimumCount; n <= ProcessUsageWidget::maximumCount; ++n)
                                 options.push_back({std::to_string(n), std::nullopt});
                             return options;
                         },
                         [weak] { auto w = weak.lock(); return w ? static_cast<int>(w->model().count - 1) : -1; },
                         [weak](int index) {
                             if (auto w = weak.lock(); w && index >= 0)
                                 w->modifyModel([index](ProcessUsageWidget& m) { m.setCount(index + 1); });
                         }))
            ->setCondition([weak] { auto w = weak.lock(); return w && inPanel(w); });
        return true;
    }
    if (auto sensors = typed<TemperatureSensorWidget>(widget)) {
        using Tracking = TemperatureSensorWidget::TrackingType;
        std::weak_ptr weak = sensors;
        const auto panel = [weak] { auto w = weak.lock(); return w && inPanel(w); };
        auto* section = stack.addSection(Section::sensor);
        auto* track = section->add(new WidgetPickerSetting(
            text("settings_track", "Track"),
            [] {
                // Position 0 is individual and 1 is group; the getter and setter below have these
                // positions written in, so reordering the texts means changing both.
                return std::vector<PickerOption>{{text("tracking_individual", "Individual sensors"), std::nullopt},
                                                 {text("tracking_group", "Group averages"), std::nullopt}};
            },
            [weak] { auto w = weak.lock(); return w ? (w->model().trackingType == Tracking::individual ? 0 : 1) : -1; },
            [weak](int index) {
                if (auto w = weak.lock(); w && index >= 0)
                    w->modifyModel([index](TemperatureSensorWidget& m) {
                        m.setTrackingType(index == 0 ? Tracking::individual : Tracking::group);
                    });
            }));
        // Disabled, not hidden: outside a panel the row still shows how the widget tracks, but the
        // choice cannot be changed. The filter switch below takes the same test as its enabled
        // function, whereas a condition would remove the row.
        track->setMenuEnabled(panel);
        section->add(toggle(sensors, text("settings_filter", "Filter"), [](const TemperatureSensorWidget& m) { return m.filter; },
                            [](TemperatureSensorWidget& m, bool on) { m.setFilter(on); }, panel));
        section->add(new WidgetPickerSetting(
                         text("settings_group", "Group"),
                         [] {
                             std::vector<PickerOption> options;
                             // The getter gives the group's numeric value as the position, so
                             // allCases has to list the groups by value, starting at 0, for the
                             // menu to show the right one.
                             for (const auto group : allCases<WidgetSensorGroup>())
                                 options.push_back({std::string(localizedString(group)), std::nullopt});
                             return options;
                         },
                         [weak] { auto w = weak.lock(); return w ? static_cast<int>(w->model().group) : -1; },
                         [weak](int index) {
                             const auto groups = allCases<WidgetSensorGroup>();
                             // The check comes before the lookup in `groups`. The lambda takes
                             // `groups` and `index` by reference, so it relies on modifyModel
                             // running it before returning.
                             if (auto w = weak.lock(); w && index >= 0 && static_cast<std::size_t>(index) < groups.size())
                                 w->modifyModel([&](TemperatureSensorWidget& m) { m.setGroup(groups[static_cast<std::size_t>(index)]); });
                         }))
            ->setCondition([weak] { auto w = weak.lock(); return w && w->model().filter; });
        return true;
    }
    if (auto shortcuts = typed<ShortcutWidget>(widget)) {
        // This editor is given the shared pointer itself and keeps it, unlike the switch added
        // next, which holds the widget weakly.
        stack.addSection(Section::apps)->add(new ShortcutSettingsGroup(shortcuts));
        stack.addSection(Section::appearance)
            ->add(toggle(shortcuts, text("settings_center", "Center"), [](const ShortcutWidget& m) { return m.center; },
                         [](ShortcutWidget& m, bool on) { m.center = on; }));
        return true;
    }
    if (auto service = typed<NetworkServiceWidget>(widget)) {
        addNetworkDetails(stack, service);
        return true;
    }
    if (auto interface = typed<NetworkInterfaceWidget>(widget)) {
        addNetworkDetails(stack, interface);
        return true;
    }
    return false;
}

// The widget must not be null, as its kind is read straight away for the header. The panel store
// may be: the link section then offers no panels. The order of the calls below is the order on
// screen.
WidgetSettingsView::WidgetSettingsView(std::shared_ptr<BaseWidget> widget, std::shared_ptr<PanelStore> panelStore,
                                       std::function<std::optional<UUID>()> editedPanel, QWidget* parent)
    : QWidget(parent), widget_(std::move(widget)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    header_ = new QLabel(QString::fromStdString(std::string(WidgetKindInfo::title(widget_->kind()))), this);
    header_->setFont(settingsFont(13, QFont::Medium));
    header_->setFixedHeight(18);
    layout->addWidget(header_);
    // The header's 10 below it, less the 12 the stack puts between items.
    layout->addSpacing(-2);
    kindSettings_ = new WidgetSettingsStack(this);
    // The label goes inside the stack, so the link and title sections follow it just as they
    // follow a known kind's settings.
    if (!addKindSettings(*kindSettings_, widget_)) {
        auto* unknown = new QLabel(QString::fromStdString(text("Unknown widget.", "Unknown widget.")), kindSettings_);
        unknown->setAlignment(Qt::AlignHCenter);
        unknown->setFont(settingsFont(13));
        kindSettings_->addWidget(unknown);
    }
    layout->addWidget(kindSettings_);
    link_ = new WidgetLinkSettingsSection(widget_, std::move(panelStore), std::move(editedPanel), this);
    layout->addWidget(link_);
    title_ = new WidgetTitleSettingsSection(widget_, this);
    layout->addWidget(title_);
    // Takes up spare height, which keeps the sections together at the top of a tall view.
    layout->addStretch(1);

    // The callback uses `this`, so the subscription must not outlive the view and is kept as its
    // member.
    subscription_ = widget_->objectWillChange().publisher().sink([this](const platform::Void&) {
        // Announced before the change is stored: show it on the next turn, once per burst of changes.
        if (pending_) return;
        pending_ = true;
        // With three changes in one turn, the first queues this call and the other two return at
        // the check above, leaving one refresh that shows the final values. The view is the
        // context object, so a call still queued when the view is destroyed is dropped.
        QMetaObject::invokeMethod(this, [this] {
            // Cleared before refreshing, so a change announced during refresh() queues another
            // turn instead of being lost.
            pending_ = false;
            refresh();
        }, Qt::QueuedConnection);
    });
    // The link and title sections refresh in their own constructors, but addKindSettings does not,
    // so the kind's rows depend on this call for their first values.
    refresh();
}

// The header is left out because its text comes from the widget's kind and is set once in the
// constructor.
void WidgetSettingsView::refresh() {
    kindSettings_->refresh();
    // Comes after the stack's own refresh, so the stack ends up shown whatever that did, including
    // when it holds just the label for an unknown widget.
    kindSettings_->setVisible(true);
    link_->refresh();
    title_->refresh();
}

}  // namespace korvel
