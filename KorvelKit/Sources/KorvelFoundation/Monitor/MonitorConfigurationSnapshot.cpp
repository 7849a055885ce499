/*
 * Builds the monitor's configuration record and converts it to and from JSON. Building normalises
 * both statistic lists first and derives the services from the result, so the parts of a built
 * snapshot agree with each other. Decoding keeps the lists as stored and derives services only
 * when the JSON brings none.
 */
#include "KorvelFoundation/Monitor/MonitorConfigurationSnapshot.hpp"

#include <set>

namespace korvel {

namespace {

// The set sorts and drops repeats in one pass, so the caller's order is lost. An empty list stays
// empty.
std::vector<WidgetStatistic> sortedUnique(const std::vector<WidgetStatistic>& statistics) {
    const std::set<WidgetStatistic> unique(statistics.begin(), statistics.end());
    return {unique.begin(), unique.end()};
}

// Statistics that map to the same service collapse into one entry, and the set yields the entries
// in ascending order.
std::vector<DaemonService> servicesOf(const std::vector<WidgetStatistic>& status,
                                      const std::vector<WidgetStatistic>& panel) {
    std::set<DaemonService> services;
    for (const auto statistic : status) services.insert(requiredService(statistic));
    for (const auto statistic : panel) services.insert(requiredService(statistic));
    return {services.begin(), services.end()};
}

}  // namespace

MonitorConfigurationSnapshot MonitorConfigurationSnapshot::make(
    std::int64_t version, bool isEnabled, bool runAtLogin,
    const std::vector<WidgetStatistic>& statusStatistics, const std::vector<WidgetStatistic>& panelStatistics,
    Date updatedAt) {
    MonitorConfigurationSnapshot snapshot;
    snapshot.version = version;
    snapshot.isEnabled = isEnabled;
    snapshot.runAtLogin = runAtLogin;
    snapshot.statusStatistics = sortedUnique(statusStatistics);
    snapshot.panelStatistics = sortedUnique(panelStatistics);
    // Reads the snapshot's own lists, so it has to follow the two assignments above; earlier, both
    // would still be empty and no service would be found.
    snapshot.requiredServices = servicesOf(snapshot.statusStatistics, snapshot.panelStatistics);
    snapshot.updatedAt = updatedAt;
    return snapshot;
}

std::vector<WidgetStatistic> MonitorConfigurationSnapshot::allStatistics() const {
    std::vector<WidgetStatistic> all = statusStatistics;
    all.insert(all.end(), panelStatistics.begin(), panelStatistics.end());
    // A statistic may stand in both lists, and decoded lists may hold repeats of their own, so the
    // joined list is normalised again.
    return sortedUnique(all);
}

void to_json(JSON& json, const MonitorConfigurationSnapshot& snapshot) {
    KeyedEncoder encoder(json);
    encoder.required("version", snapshot.version);
    encoder.required("isEnabled", snapshot.isEnabled);
    encoder.required("runAtLogin", snapshot.runAtLogin);
    encoder.required("statusStatistics", snapshot.statusStatistics);
    encoder.required("panelStatistics", snapshot.panelStatistics);
    encoder.required("requiredServices", snapshot.requiredServices);
    encoder.required("updatedAt", snapshot.updatedAt);
}

void from_json(const JSON& json, MonitorConfigurationSnapshot& snapshot) {
    KeyedDecoder decoder(json);
    // The fallback is 1 and not currentVersion, so a record without the key is not taken for a
    // current one.
    decoder.defaulted("version", snapshot.version, 1);
    decoder.defaulted("isEnabled", snapshot.isEnabled, true);
    // Must come after isEnabled is decoded, since that value is the fallback: {"isEnabled": false}
    // without this key gives false here too.
    decoder.defaulted("runAtLogin", snapshot.runAtLogin, snapshot.isEnabled);
    decoder.required("statusStatistics", snapshot.statusStatistics);
    decoder.required("panelStatistics", snapshot.panelStatistics);
    // The test is for presence, not content: a stored empty list is kept, and a stored list is not
    // compared with the statistics.
    const auto services = decoder.optional<std::vector<DaemonService>>("requiredServices");
    snapshot.requiredServices =
        services ? *services : servicesOf(snapshot.statusStatistics, snapshot.panelStatistics);
    const auto updatedAt = decoder.optional<Date>("updatedAt");
    snapshot.updatedAt = updatedAt ? *updatedAt : Date::now();
}

}  // namespace korvel
