/*
 * Decides which panels have a status item and which statistics a layout needs, by reading a
 * PanelStore without changing it. The controller takes initialPanels for its first layout and make
 * for later ones, then applies the removed, added and updated sets in that order.
 */
#include "MonitorController/StatusItemPlan.hpp"

#include <algorithm>
#include <iterator>

namespace korvel {
namespace {

std::set<UUID> minus(const std::set<UUID>& a, const std::set<UUID>& b) {
    std::set<UUID> result;
    // set_difference needs both ranges sorted, which std::set guarantees.
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(result, result.end()));
    return result;
}

}  // namespace

StatusItemPlan StatusItemPlan::make(const std::set<UUID>& current, const PanelStore& store) {
    std::set<UUID> withoutStatus;
    for (const auto& panel : store.panelItems())
        if (panel && panel->widgetStore()->statistics(WidgetContext::status).empty()) withoutStatus.insert(panel->id());

    const bool combined = store.isCombinedEnabled();
    std::set<UUID> target;
    if (combined) {
        if (auto panel = store.combinedPanel()) target.insert(panel->id());
    } else {
        target = store.enabledIds();
    }

    StatusItemPlan plan;
    // With the combined panel off, items for A and B, enabled panels B, C and D, and D without
    // status statistics: added is C, removed is A and D, updated is B. D is listed as removed
    // although it has no item, so whoever applies the plan must accept unknown ids.
    plan.added = minus(minus(target, current), withoutStatus);
    plan.removed = minus(current, target);
    plan.removed.insert(withoutStatus.begin(), withoutStatus.end());
    plan.updated = minus(target, plan.added);
    if (!combined) plan.updated = minus(plan.updated, withoutStatus);
    return plan;
}

std::vector<std::shared_ptr<PanelItem>> StatusItemPlan::initialPanels(const PanelStore& store) {
    if (store.isCombinedEnabled()) {
        if (auto panel = store.combinedPanel()) return {panel};
        return {};
    }
    return store.activePanels();
}

std::string StatusItemPlan::summary() const {
    return "Removed " + std::to_string(removed.size()) + " items, added " + std::to_string(added.size()) +
           " items, updated " + std::to_string(updated.size()) + " items.";
}

// Status statistics are taken from every panel, including those that show no item now. The set
// merges a statistic that several widgets share.
std::set<WidgetStatistic> monitoredStatistics(const PanelStore& store) {
    std::set<WidgetStatistic> result;
    for (const auto& panel : store.panelItems()) {
        if (!panel) continue;
        auto status = panel->widgetStore()->statistics(WidgetContext::status);
        result.insert(status.begin(), status.end());
    }
    if (store.isCombinedEnabled()) {
        // The combined panel and the panels its widgets open beside it: a detail panel shows live data too.
        for (const auto& shown : store.activePanels()) {
            if (!shown) continue;
            auto panel = shown->widgetStore()->statistics(WidgetContext::panel);
            result.insert(panel.begin(), panel.end());
        }
    } else {
        for (const auto& item : store.panelItems()) {
            if (!item) continue;
            auto panel = item->widgetStore()->statistics(WidgetContext::panel);
            result.insert(panel.begin(), panel.end());
        }
    }
    return result;
}

}  // namespace korvel
