#include "Korvel/New/MonitorPage/MonitorEditorDataProvider.hpp"

#include <optional>

#include "Korvel/New/Stores/LiveStatistics.hpp"
#include "KorvelUI/Data/ApplicationIconLookup.hpp"
#include "Platform/Core/DispatchQueue.hpp"

namespace korvel {

namespace {

/// The catalogues from the statistics client, the batches from the process's live statistics: the editor's
/// widgets add what they show to what the other pages ask, on the one subscription.
class LiveStatisticsSource final : public MonitorStatsSource {
public:
    HardwareCatalogSnapshot hardwareCatalog(std::stop_token stop) override { return client_.hardwareCatalog(stop); }
    SystemInventorySnapshot systemInventory(std::stop_token stop) override { return client_.systemInventory(stop); }

    // Asked on the provider's reader thread; the attachment is made and dropped on the GUI thread, in that order.
    StatsClient::Stream updates(const std::set<WidgetStatistic>& statistics) override {
        auto [stream, continuation] = StatsClient::Stream::makeStream();
        auto attachment = std::make_shared<std::optional<platform::AnyCancellable>>();
        platform::DispatchQueue::main().async([attachment, continuation, statistics] {
            *attachment = LiveStatistics::shared().attach(
                {.statistics = statistics, .frequency = StatisticUpdateFrequency::fast},
                [continuation](const StatsUpdateBatch& batch) { continuation.yield(batch); });
        });
        continuation.setOnTermination([attachment](platform::StreamTermination) {
            platform::DispatchQueue::main().async([attachment] { attachment->reset(); });
        });
        return std::move(stream);
    }

    void handleSystemWake() override { client_.handleSystemWake(); }

private:
    StatsClientSource client_;
};

}  // namespace

std::shared_ptr<MonitorEditorDataProvider> makeMonitorEditorDataProvider(std::shared_ptr<MonitorStatsSource> source,
                                                                         WidgetDataProvider::Scheduler main) {
    if (!source) source = std::make_shared<LiveStatisticsSource>();
    auto provider = std::make_shared<MonitorEditorDataProvider>(std::move(source), std::move(main),
                                                                ApplicationIconLookup::make());
    provider->setFeeding(false);
    return provider;
}

}  // namespace korvel
