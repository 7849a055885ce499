#include "KorvelFoundation/Stats/StatsUpdateBatch.hpp"

namespace korvel {

void to_json(JSON& json, const StatsUpdateBatch& value) {
    KeyedEncoder encoder(json);
    encoder.required("subscriptionID", value.subscriptionID);
    encoder.required("services", value.services);
    encoder.required("values", value.values);
    encoder.optional("systemUsage", value.systemUsage);
    encoder.optional("battery", value.battery);
    encoder.required("networkServices", value.networkServices);
    encoder.required("networkInterfaces", value.networkInterfaces);
    encoder.required("storageVolumes", value.storageVolumes);
    encoder.required("storageStatistics", value.storageStatistics);
    encoder.required("storageSmartReports", value.storageSmartReports);
    encoder.required("processUsages", value.processUsages);
    encoder.required("gpuUsages", value.gpuUsages);
    encoder.required("fans", value.fans);
    encoder.required("temperatures", value.temperatures);
    encoder.required("generatedAt", value.generatedAt);
}

void from_json(const JSON& json, StatsUpdateBatch& value) {
    KeyedDecoder decoder(json);
    decoder.required("subscriptionID", value.subscriptionID);
    decoder.required("services", value.services);
    decoder.required("values", value.values);
    decoder.optional("systemUsage", value.systemUsage);
    decoder.optional("battery", value.battery);
    decoder.defaulted("networkServices", value.networkServices, std::vector<StatsNetworkServiceSnapshot>{});
    decoder.defaulted("networkInterfaces", value.networkInterfaces,
                      std::vector<StatsNetworkInterfaceSnapshot>{});
    decoder.defaulted("storageVolumes", value.storageVolumes, std::vector<StatsStorageVolumeSnapshot>{});
    decoder.defaulted("storageStatistics", value.storageStatistics,
                      std::vector<StatsStorageStatisticSnapshot>{});
    decoder.defaulted("storageSmartReports", value.storageSmartReports,
                      std::vector<StatsStorageSmartReportSnapshot>{});
    decoder.defaulted("processUsages", value.processUsages, std::vector<StatsProcessUsageSnapshot>{});
    decoder.defaulted("gpuUsages", value.gpuUsages, std::vector<StatsGPUUsageSnapshot>{});
    decoder.defaulted("fans", value.fans, std::vector<StatsFanSnapshot>{});
    decoder.defaulted("temperatures", value.temperatures, std::vector<StatsTemperatureSnapshot>{});
    decoder.required("generatedAt", value.generatedAt);
}

}  // namespace korvel
