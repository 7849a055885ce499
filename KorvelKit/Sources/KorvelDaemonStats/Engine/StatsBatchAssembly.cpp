/*
 * Cuts the part one request asked for out of a shared collection and names the services the result
 * covers. assembleUpdateBatch first turns the request into bit masks, then copies the snapshot
 * sections those masks select, and last derives the service list from what was copied. The masks
 * decide on whole sections, while selected filters record by record. No state is kept between
 * calls, and an absent result tells the caller that there is nothing to send.
 */
#include "KorvelDaemonStats/Engine/StatsBatchAssembly.hpp"

#include <algorithm>

#include "KorvelDaemonStats/Hub/StatisticGroups.hpp"

namespace korvel {

namespace {

using D = DaemonService;
using S = WidgetStatistic;

// Services that a statistic makes the batch list even when their sections come back empty, so the client
// knows it has the complete (possibly empty) set.
bool isListedService(DaemonService service) {
    switch (service) {
        case D::gpuUsage:
        case D::processCPUUsage:
        case D::processRAMUsage:
        case D::processEnergyUsage:
        case D::sensors:
        case D::networkService:
            return true;
        default:
            return false;
    }
}

// Each record is put to the set with both its statistic and its index, since the statistic alone
// does not decide. The kept records stay in snapshot order.
template <class Record>
std::vector<Record> selected(const std::vector<Record>& records, const WidgetStatisticsSet& wanted) {
    std::vector<Record> kept;
    for (const auto& record : records) {
        if (wanted.contains(record.statistic, record.index)) kept.push_back(record);
    }
    return kept;
}

}  // namespace

std::optional<StatsUpdateBatch> assembleUpdateBatch(const StatsSubscriptionRequest& request,
                                                    const StatsCollectionSnapshot& snapshot, Date generatedAt) {
    StatisticMask requested;
    ServiceMask listed;
    for (const auto& entry : request.statistics.entries) {
        requested.set(static_cast<std::size_t>(entry.first));
        const auto service = requiredService(entry.first);
        if (isListedService(service)) listed.set(static_cast<std::size_t>(service));
    }
    const ServiceMask required = serviceMask(request.requiredServices());
    // Storage usage counts as selected through the statistic or through the service alone, so a
    // request that names only the service still gets the volumes.
    const bool storageUsageSelected = contains(requested, S::storageUsage) || contains(required, D::storageUsage);

    StatsUpdateBatch batch;
    batch.subscriptionID = request.subscriptionID;
    batch.values = selected(snapshot.values, request.statistics);
    if (contains(requested, S::uptime)) batch.systemUsage = snapshot.systemUsage;
    if (contains(required, D::battery)) batch.battery = snapshot.battery;
    if (contains(requested, S::networkService)) batch.networkServices = snapshot.networkServices;
    if (contains(requested, S::networkInterface)) batch.networkInterfaces = snapshot.networkInterfaces;
    if (storageUsageSelected) batch.storageVolumes = snapshot.storageVolumes;
    if (contains(required, D::storageStatistics)) batch.storageStatistics = snapshot.storageStatistics;
    if (contains(required, D::storageSmart)) batch.storageSmartReports = snapshot.storageSmartReports;
    batch.processUsages = selected(snapshot.processUsages, request.statistics);
    if (meets(requested, StatisticGroup::graphics())) batch.gpuUsages = snapshot.gpuUsages;
    if (contains(requested, S::fanSpeed)) batch.fans = snapshot.fans;
    batch.temperatures = selected(snapshot.temperatures, request.statistics);

    // The volumes are not tested here because they are copied only under storageUsageSelected.
    // Selecting storage usage therefore yields a batch even when no volume was found, just as a
    // listed service does.
    const bool nothing = batch.values.empty() && batch.networkServices.empty() &&
                         batch.networkInterfaces.empty() && batch.storageStatistics.empty() &&
                         batch.storageSmartReports.empty() && batch.processUsages.empty() &&
                         batch.gpuUsages.empty() && batch.fans.empty() && batch.temperatures.empty() &&
                         !batch.systemUsage && !batch.battery && !storageUsageSelected && listed.none();
    if (nothing) return std::nullopt;

    // Every service the batch speaks for, each once; listing them by declaration order makes the list
    // independent of the order of the records.
    ServiceMask services = listed;
    const auto add = [&](DaemonService service) { services.set(static_cast<std::size_t>(service)); };
    // Adding sets a bit, so repeats cost nothing: three values of one statistic set the same bit
    // three times and give one entry in the list.
    for (const auto& value : batch.values) add(requiredService(value.statistic));
    if (!batch.networkServices.empty() || !batch.networkInterfaces.empty()) add(D::networkService);
    if (!batch.storageVolumes.empty() || storageUsageSelected) add(D::storageUsage);
    if (!batch.storageStatistics.empty()) add(D::storageStatistics);
    if (!batch.storageSmartReports.empty()) add(D::storageSmart);
    for (const auto& usage : batch.processUsages) add(requiredService(usage.statistic));
    if (!batch.gpuUsages.empty()) add(D::gpuUsage);
    // Fans and temperatures are separate sections of the batch but are announced as the one
    // sensors service.
    if (!batch.fans.empty() || !batch.temperatures.empty()) add(D::sensors);
    if (batch.battery) add(D::battery);
    if (batch.systemUsage) add(D::power);
    for (const auto service : kDaemonServiceRawValues.allCases()) {
        if (contains(services, service)) batch.services.push_back(service);
    }

    batch.generatedAt = generatedAt;
    return batch;
}

}  // namespace korvel
