/*
 * Turns the layout into a configuration snapshot and passes it on: into the defaults during the
 * call, then into two files, then as a notification. Whatever needs the settings objects is
 * finished before the file work is handed over, so that work holds only copies and can run on
 * another thread. Steps that may fail are wrapped one by one, so an exception is logged and the
 * next step still runs. The shorter export fills in the program's own destination and queue;
 * without a queue the files and the notification are done before the call returns.
 */
#include "Korvel/New/MonitorBridge/MonitorConfigurationExporter.hpp"

#include <set>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Korvel/General/SettingsKeys.hpp"
#include "KorvelFoundation/Identity/MonitorNotifications.hpp"
#include "KorvelFoundation/Monitor/MonitorConfigurationStore.hpp"
#include "KorvelUI/Panel/PanelStore.hpp"
#include "KorvelUI/Panel/WidgetStore.hpp"
#include "Platform/Core/AtomicFile.hpp"
#include "Platform/Core/Defaults/UnreportedWrites.hpp"
#include "Platform/Core/DispatchQueue.hpp"

namespace korvel::MonitorConfigurationExporter {

namespace {

std::vector<WidgetStatistic> ordered(const std::set<WidgetStatistic>& statistics) {
    return {statistics.begin(), statistics.end()};  // the set keeps the vocabulary's declaration order
}

// Inserting into a set merges repeats: two panels that show the same statistic contribute it once.
void add(std::set<WidgetStatistic>& into, const PanelItem& panel, WidgetContext context) {
    const auto found = panel.widgetStore()->statistics(context);
    into.insert(found.begin(), found.end());
}

// Catches what derives from std::exception; anything else passes through to the caller.
template <class Write>
void attempt(Write write, const char* operation) {
    try {
        write();
    } catch (const std::exception& error) {
        brenlow::AppLogger::logError(error, brenlow::AppLogger::Location("MonitorConfigurationExporter", operation, 0));
    }
}

// Makes the folder itself, so the layout file does not depend on the snapshot's save having
// succeeded. A failure throws and is logged by the surrounding attempt.
void writeInFolder(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    platform::AtomicFile::write(file, text);
}

}  // namespace

std::vector<WidgetStatistic> statusStatistics(const MonitorSettings& settings) {
    const auto& store = *settings.panelStore();
    std::set<WidgetStatistic> statistics;
    // With the combined panel enabled but absent, the list stays empty; it does not fall back to
    // the active panels.
    if (store.isCombinedEnabled()) {
        if (auto combined = store.combinedPanel()) add(statistics, *combined, WidgetContext::status);
    } else {
        for (const auto& panel : store.activePanels()) add(statistics, *panel, WidgetContext::status);
    }
    return ordered(statistics);
}

// The combined switch plays no part here, unlike in statusStatistics.
std::vector<WidgetStatistic> panelStatistics(const MonitorSettings& settings) {
    std::set<WidgetStatistic> statistics;
    for (const auto& panel : settings.panelStore()->activePanels()) add(statistics, *panel, WidgetContext::panel);
    return ordered(statistics);
}

MonitorConfigurationSnapshot snapshot(const MonitorSettings& settings, bool runAtLogin, Date now) {
    return MonitorConfigurationSnapshot::make(MonitorConfigurationSnapshot::currentVersion, true, runAtLogin,
                                              statusStatistics(settings), panelStatistics(settings), now);
}

void exportConfiguration(const MonitorSettings& settings, bool runAtLogin, const Destination& destination) {
    auto made = snapshot(settings, runAtLogin, destination.now());
    // Korvel exports at every start: a configuration already stored keeps its time, so the stored value does not
    // change and is not written again (on a full disk that failed, and was told, though nothing had changed).
    if (const auto stored = MonitorConfigurationStore::loadFromDefaults(destination.defaults).snapshot) {
        auto unchanged = made;
        unchanged.updatedAt = stored->updatedAt;
        if (unchanged == *stored) made = unchanged;
    }
    {
        // The export follows the layout: a failure is the layout's own store's to tell, or nobody's.
        const platform::UnreportedDefaultsWrites unreported;
        attempt([&] { MonitorConfigurationStore::saveToDefaults(made, destination.defaults); }, "saveToDefaults");
    }
    // Stays empty if encoding throws. The layout file is then not written, and one from an earlier
    // export keeps its content.
    std::string layoutText;
    attempt([&] { layoutText = settings.encode().dump(); }, "encodeSettings");

    // Captures values only: `settings` and `destination` may be gone by the time a queue runs
    // this.
    auto work = [made, layoutText, folder = destination.folder] {
        attempt([&] { MonitorConfigurationStore::saveToFile(made, folder / MonitorConfigurationStore::snapshotFileName); },
                "saveSnapshotFile");
        if (!layoutText.empty())
            attempt([&] { writeInFolder(folder / MonitorSettingsStorage::fileName, layoutText); }, "saveSettingsFile");
    };
    // Points at the center itself, not at the destination holding the reference, which may be a
    // temporary. The center must therefore outlive the queued work.
    auto* notifications = &destination.notifications;
    auto done = [notifications] {
        if (!notifications->post(std::string(MonitorNotifications::configurationChanged)))
            brenlow::AppLogger::warningWithCategory("Could not tell KorvelMonitor that its configuration changed",
                                                    "monitor");
    };
    if (destination.writeQueue) {
        destination.writeQueue(std::move(work), std::move(done));
    } else {
        work();
        done();
    }
}

// Never destroyed, so the pointer kept by a queued export stays valid.
platform::session::SessionNotificationCenter& programNotifications() {
    static auto* center = new platform::session::DBusSessionNotificationCenter();
    return *center;
}

void exportConfiguration(const MonitorSettings& settings, bool runAtLogin) {
    // One queue shared by all calls; a queue for each call would lose the order between exports.
    static auto* queue = new platform::DispatchQueue("org.brenlow.Korvel.monitor-export");
    // Held for the whole call, because the destination only refers to the defaults. They are not
    // used after the call returns.
    auto defaults = appDefaults();
    exportConfiguration(settings, runAtLogin,
                        Destination{*defaults, MonitorConfigurationStore::directoryURL(), programNotifications(),
                                    [] { return Date::now(); },
                                    [](std::function<void()> work, std::function<void()> done) {
                                        // The notification is passed to the main queue only after
                                        // the work has returned, so it cannot overtake the files.
                                        queue->async([work = std::move(work), done = std::move(done)]() mutable {
                                            work();
                                            platform::DispatchQueue::main().async(std::move(done));
                                        });
                                    }});
}

}  // namespace korvel::MonitorConfigurationExporter
