/*
 * Feeds the live I/O charts of one drive from batches of storage statistics. Each batch is reduced
 * to at most one value per kind on the thread that delivers it; a task on the main queue then
 * appends those values, builds the chart models again and reloads the viewer. The reduction reads
 * just the drive and its related identifiers, which are set in the constructor, while the sample
 * history is changed on the main queue. The stored stop function also serves as the mark that the
 * page is subscribed, so clearing it both ends the feed and makes queued tasks drop their values.
 */
#include "Korvel/Modules/Storage/Pages/DiskStatisticsProvider.hpp"

#include <cmath>

#include "Korvel/Legacy/LegacyUI/Views/StateViews.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/New/Stores/CatalogStore.hpp"
#include "Korvel/New/Stores/HardwareItemPage.hpp"
#include "Korvel/New/Stores/LiveStatistics.hpp"
#include "KorvelFoundation/Formatters/ValueText.hpp"
#include "Platform/Core/DispatchQueue.hpp"

namespace korvel {

namespace L = LocalizedString;
using Kind = StatsStorageStatisticKind;

std::string storageStatisticTitle(Kind kind) {
    switch (kind) {
        case Kind::readOperations: return L::diskStatisticReadOperations();
        case Kind::writeOperations: return L::diskStatisticWriteOperations();
        case Kind::readLatency: return L::diskStatisticReadLatencyTime();
        case Kind::writeLatency: return L::diskStatisticWriteLatencyTime();
        case Kind::readBytes: return L::diskStatisticReadBytes();
        case Kind::writeBytes: return L::diskStatisticWriteBytes();
        case Kind::readErrors: return L::diskStatisticReadErrors();
        case Kind::writeErrors: return L::diskStatisticWriteErrors();
        case Kind::readTotalTime: return L::diskStatisticReadTotalTime();
        case Kind::writeTotalTime: return L::diskStatisticWriteTotalTime();
        case Kind::readRetries: return L::diskStatisticReadRetries();
        case Kind::writeRetries: return L::diskStatisticWriteRetries();
    }
    // Reached only for a value that is none of the listed kinds. The switch has no default on
    // purpose of type checking: a compiler that warns about unhandled enumerators then points here
    // when a kind is added.
    return {};
}

std::string storageStatisticDescription(Kind kind) {
    switch (kind) {
        case Kind::readOperations: return L::diskStatisticReadOperationsDescription();
        case Kind::writeOperations: return L::diskStatisticWriteOperationsDescription();
        case Kind::readLatency: return L::diskStatisticReadLatencyTimeDescription();
        case Kind::writeLatency: return L::diskStatisticWriteLatencyTimeDescription();
        case Kind::readBytes: return L::diskStatisticReadBytesDescription();
        case Kind::writeBytes: return L::diskStatisticWriteBytesDescription();
        case Kind::readErrors: return L::diskStatisticReadErrorsDescription();
        case Kind::writeErrors: return L::diskStatisticWriteErrorsDescription();
        case Kind::readTotalTime: return L::diskStatisticReadTotalTimeDescription();
        case Kind::writeTotalTime: return L::diskStatisticWriteTotalTimeDescription();
        case Kind::readRetries: return L::diskStatisticReadRetriesDescription();
        case Kind::writeRetries: return L::diskStatisticWriteRetriesDescription();
    }
    return {};
}

// Latencies and total times come in nanoseconds per second of wall time, so the result is shown
// both as milliseconds and as a share of that second. For example 250,000,000 becomes 250 ms, and
// 250 / 1000 = 0.25 goes to the percent formatter.
std::string storageStatisticFormattedValue(Kind kind, double value) {
    // Values the counters cannot give (not finite, negative, beyond 64 bits) read as a dash.
    const std::string none = "\u2013";
    switch (kind) {
        case Kind::readLatency:
        case Kind::writeLatency:
        case Kind::readTotalTime:
        case Kind::writeTotalTime: {
            const double milliseconds = std::round(value / 1'000'000);
            // NaN and infinity survive std::round, so the test can come after it. The bound lies
            // just under the largest 64-bit signed value (about 9.22e18), because casting a double
            // outside the integer's range is undefined behaviour.
            if (!std::isfinite(milliseconds) || std::fabs(milliseconds) >= 9.2e18) return none;
            const auto whole = static_cast<std::int64_t>(milliseconds);
            return std::to_string(whole) + "ms (" + roundedPercentString(static_cast<double>(whole) / 1000) + ")";
        }
        case Kind::readBytes:
        case Kind::writeBytes: {
            if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) return none;
            return byteCountString(static_cast<std::int64_t>(value), platform::ByteCountFormatter::useAll,
                                   platform::ByteCountFormatter::CountStyle::file, false) +
                   "/s";
        }
        default:
            // The cast drops the fraction, so anything above -1 is still in range: -0.4 and 0.9
            // both read "0/s". The upper bound stays below 2 to the power 64, about 1.84e19.
            if (!std::isfinite(value) || value <= -1 || value >= 1.8e19) return none;
            return std::to_string(static_cast<std::uint64_t>(value)) + "/s";
    }
}

namespace {

// The drives' statistics from the process's live statistics, heard on the GUI thread until stopped.
DiskStatisticsProvider::Subscribe daemonSubscription() {
    return [](std::function<void(StatsUpdateBatch)> onBatch) -> std::function<void()> {
        // The attachment sits in a shared pointer because the stop function is a std::function and
        // may be copied: every copy then cancels the same attachment, which lives as long as one
        // copy does.
        auto attachment = std::make_shared<platform::AnyCancellable>(LiveStatistics::shared().attach(
            {.services = {DaemonService::storageStatistics}, .frequency = StatisticUpdateFrequency::fast},
            [onBatch = std::move(onBatch)](const StatsUpdateBatch& batch) { onBatch(batch); }));
        return [attachment] { attachment->cancel(); };
    };
}

}  // namespace

DiskStatisticsProvider::DiskStatisticsProvider(HardwareDiskCatalogItem drive, HardwareCatalogSnapshot catalog,
                                               Subscribe subscribe)
    : drive_(std::move(drive)), catalog_(std::move(catalog)),
      subscribe_(subscribe ? std::move(subscribe) : daemonSubscription()) {
    // The drive's own identifier is taken out of the related set, so that samplesOf can tell the
    // drive's own figure from those it adds up.
    related_ = catalog_.storage.relatedIdentifiers(drive_.identifier);
    related_.erase(drive_.identifier);
    rebuildStatistics();
}

DiskStatisticsProvider::~DiskStatisticsProvider() {
    // Ends the feed when the provider goes away while still subscribed.
    if (stop_) stop_();
}

QString DiskStatisticsProvider::title() const { return QString::fromStdString(L::storageDiskStatistics()); }

// Values from an earlier showing are kept, so the charts are filled from them at once and new
// values continue the same curves.
void DiskStatisticsProvider::startUpdating() {
    rebuildStatistics();
    if (viewerViewController) viewerViewController->reloadData();
    // A second start without a stop first ends the running subscription; with two of them each
    // batch would be appended twice. The member is emptied before the call, so it never holds a
    // stop function that has already run.
    if (stop_) std::exchange(stop_, {})();
    // The provider must be owned by a shared pointer, as makeDiskStatisticsPage does. Otherwise
    // this weak pointer is empty and every batch is ignored.
    std::weak_ptr<DiskStatisticsProvider> weakSelf = weak_from_this();
    stop_ = subscribe_([weakSelf](StatsUpdateBatch batch) {
        std::vector<StatsStorageStatisticSnapshot> samples;
        {
            // The strong reference is held just for the reduction; the queued task carries the
            // weak pointer and the reduced values, so waiting on the queue does not keep the
            // provider alive.
            auto self = weakSelf.lock();
            if (!self) return;
            samples = self->samplesOf(batch);
        }
        // A batch without a figure for this drive adds no point and costs no redraw.
        if (samples.empty()) return;
        platform::DispatchQueue::main().async([weakSelf, samples = std::move(samples)] {
            auto self = weakSelf.lock();
            if (!self || !self->stop_) return;  // stopped meanwhile
            self->applySamples(samples);
            self->rebuildStatistics();
            if (self->viewerViewController) self->viewerViewController->reloadData();
        });
    });
}

void DiskStatisticsProvider::stopUpdating() {
    if (stop_) std::exchange(stop_, {})();
}

// Gathers the drive's own figures and the sums below it apart, and chooses between them once the
// whole batch is read, so the order of snapshots does not matter. With reads of 10 for sda1 and 5
// for sda2 the result is 15; if sda itself reports 16, the result is 16 and the partitions are
// ignored.
std::vector<StatsStorageStatisticSnapshot> DiskStatisticsProvider::samplesOf(const StatsUpdateBatch& batch) const {
    std::map<Kind, StatsStorageStatisticSnapshot> own, below;
    for (const auto& snapshot : batch.storageStatistics) {
        if (snapshot.identifier == drive_.identifier) {
            // Should the drive report a kind twice in a batch, the later snapshot replaces the
            // earlier one, whereas figures of related items are added up.
            own[snapshot.statistic] = snapshot;
        } else if (related_.count(snapshot.identifier)) {
            auto [it, inserted] = below.try_emplace(snapshot.statistic, snapshot);
            if (!inserted) it->second.valuePerSecond += snapshot.valuePerSecond;
        }
    }
    std::vector<StatsStorageStatisticSnapshot> result;
    // The choice is made kind by kind: the drive's own read bytes can stand beside read errors
    // summed from its partitions.
    for (auto& [kind, snapshot] : below)
        if (!own.count(kind)) own.emplace(kind, snapshot);
    for (auto& [kind, snapshot] : own) {
        // A sum still carries the identifier of the first item that went into it, so it is
        // relabelled as the drive's.
        snapshot.identifier = drive_.identifier;
        result.push_back(snapshot);
    }
    return result;
}

void DiskStatisticsProvider::applySamples(const std::vector<StatsStorageStatisticSnapshot>& samples) {
    for (const auto& sample : samples) {
        // The collection is created with its cap at the first value of a kind; later calls find
        // the existing one and leave it as it is. A kind that never reported has no entry here and
        // therefore no chart.
        auto [it, inserted] = samples_.try_emplace(sample.statistic, maxSamples);
        it->second.append(sample.valuePerSecond);
    }
}

void DiskStatisticsProvider::rebuildStatistics() {
    std::vector<StatisticsChartModel> charts;
    for (const auto& [kind, values] : samples_) {  // the map's order is the kinds' declaration order
        items::LargeLineChartViewItem::Model model;
        model.values = values.elements;
        model.drawEmptySpace = false;
        model.title = QString::fromStdString(storageStatisticTitle(kind));
        model.description = QString::fromStdString(storageStatisticDescription(kind));
        // The formatter outlives this loop, so it takes its own copy of the kind.
        model.formatter = {[kind](double value) { return storageStatisticFormattedValue(kind, value); }, false};
        charts.push_back({std::move(model), std::string(kStatsStorageStatisticKindRawValues.rawValue(kind))});
    }
    statistics = std::move(charts);
}

QWidget* makeDiskStatisticsPage(const std::string& identifier) {
    return pages::hardwareItemPage(
        [identifier]() -> QWidget* {
            // A null result means the catalogue does not have the drive. When it does, the
            // provider receives copies of the drive and the snapshot, so its set of related items
            // stays as it was when the page was made.
            const auto& snapshot = HardwareCatalogStore::shared().snapshot.get();
            auto drive = snapshot.storage.disk(identifier);
            if (!drive) return nullptr;
            auto* viewer = new StatisticsViewerViewController;
            viewer->setProvider(std::make_shared<DiskStatisticsProvider>(*drive, snapshot));
            // Until the daemon gives a figure of the drive (or where it gives none) the page says so, rather than
            // showing an empty list beside empty charts.
            auto* empty = new EmptyStateView;
            empty->setup(EmptyStateView::Model::make(QString::fromStdString(L::storageDiskStatistics()),
                                                     QString::fromStdString(L::collectionEmptyDescription())));
            viewer->setEmptyView(empty);
            return viewer;
        },
        L::storageDriveNotFound());
}

}  // namespace korvel
