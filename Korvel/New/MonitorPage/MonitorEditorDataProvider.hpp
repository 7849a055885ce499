#pragma once

#include <memory>

#include "MonitorWidgetDataProvider.hpp"

namespace korvel {

/// The live data of the monitor editor's previews. It is KorvelMonitor's own provider, so a preview shows what
/// the menu bar will, fed the same way: one subscription for the statistics the layout names (the coordinator
/// hands them over), the fixed statistics' data made before the first batch, the catalogue and the inventory
/// fetched again at every change of the set. In Korvel its batches come from the process's live statistics and its
/// catalogues from the shared statistics client, which waits for the daemon to be ready. The previews are seen
/// only on the monitor page, so the subscription runs only while something shows them: the coordinator tells the
/// provider (`setFeeding`) while a shown page holds it (`MonitorCoordinator::holdPreviews`).
using MonitorEditorDataProvider = MonitorWidgetDataProvider;

/// The editor's provider over `source` (none: the process's live statistics), with application icons for process
/// rows, fed by nobody yet (it follows its tracked set, and subscribes once it is told to feed). GUI thread only.
std::shared_ptr<MonitorEditorDataProvider> makeMonitorEditorDataProvider(
    std::shared_ptr<MonitorStatsSource> source = nullptr, WidgetDataProvider::Scheduler main = {});

}  // namespace korvel
