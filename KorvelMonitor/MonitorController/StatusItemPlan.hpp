#pragma once

#include <memory>
#include <set>
#include <vector>

#include "KorvelFoundation/Coding/UUID.hpp"
#include "KorvelUI/Panel/PanelStore.hpp"

namespace korvel {

// Which status items a new layout adds, removes and rebinds, given the panels that have items now.
// - target: the combined panel alone while it is enabled, else every enabled panel;
// - withoutStatus: the panels whose status widgets name no statistic (they get no item);
// - added = (target - current) - withoutStatus; removed = (current - target) + withoutStatus;
// - updated = target - added, and also - withoutStatus while the combined panel is off.
struct StatusItemPlan {
    std::set<UUID> added;
    std::set<UUID> removed;
    std::set<UUID> updated;

    static StatusItemPlan make(const std::set<UUID>& current, const PanelStore& store);
    // The panels of the first layout, in order: the combined panel alone while it is enabled, else the active
    // panels (also those whose status widgets name no statistic).
    static std::vector<std::shared_ptr<PanelItem>> initialPanels(const PanelStore& store);
    // "Removed 1 items, added 1 items, updated 1 items."
    std::string summary() const;

    bool operator==(const StatusItemPlan&) const = default;
};

// The statistics the monitor must receive for a layout: every panel's status widgets, and the panel widgets of
// the combined panel and of the enabled panels it opens as details while it is enabled, else of every panel.
std::set<WidgetStatistic> monitoredStatistics(const PanelStore& store);

}  // namespace korvel
