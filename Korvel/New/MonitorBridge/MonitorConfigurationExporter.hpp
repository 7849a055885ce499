#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "KorvelFoundation/Coding/Date.hpp"
#include "KorvelFoundation/Monitor/MonitorConfigurationSnapshot.hpp"
#include "KorvelFoundation/Stats/WidgetStatistic.hpp"
#include "KorvelUI/Panel/MonitorSettings.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"
#include "Platform/UI/Session/SessionNotifications.hpp"

namespace korvel {

/// The only writer of KorvelMonitor's configuration: the snapshot (in Korvel's defaults and as a file) and the
/// layout file, then the "configurationChanged" notification. Each write is atomic and independent: a failure is
/// logged and the next write still runs, and the notification always follows, so a running monitor reloads
/// whatever is on disk.
///
/// The layout is read on the GUI thread (its objects live there); the two files are written on one serial queue,
/// so exports land in the order they were made and the GUI thread never waits for the disk; the notification
/// is posted on the GUI thread after the files.
namespace MonitorConfigurationExporter {

struct Destination {
    platform::UserDefaults& defaults;
    std::filesystem::path folder;  // holds both files
    platform::session::SessionNotificationCenter& notifications;
    std::function<Date()> now;
    /// Runs `work` on the export queue, then `done` on the GUI thread; none: both at once, in the call.
    std::function<void(std::function<void()> work, std::function<void()> done)> writeQueue;
};

/// The statistics of the status items: the combined panel's status widgets while it is enabled, else those of
/// every active panel; each once, in vocabulary order.
std::vector<WidgetStatistic> statusStatistics(const MonitorSettings& settings);
/// The statistics of every active panel's panel widgets; each once, in vocabulary order.
std::vector<WidgetStatistic> panelStatistics(const MonitorSettings& settings);
MonitorConfigurationSnapshot snapshot(const MonitorSettings& settings, bool runAtLogin, Date now);

void exportConfiguration(const MonitorSettings& settings, bool runAtLogin, const Destination& destination);
/// The program's export: Korvel's defaults, the monitor folder of the data home, the session bus.
void exportConfiguration(const MonitorSettings& settings, bool runAtLogin);

/// The program's notification center on the session bus, made on first use (GUI thread).
platform::session::SessionNotificationCenter& programNotifications();

}  // namespace MonitorConfigurationExporter

}  // namespace korvel
