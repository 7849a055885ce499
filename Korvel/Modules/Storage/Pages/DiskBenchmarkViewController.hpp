#pragma once

#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewDataSource.hpp"
#include "Korvel/Modules/Storage/Benchmark/BenchmarkHistory.hpp"
#include "Korvel/Modules/Storage/Benchmark/DiskBenchmark.hpp"
#include "Korvel/New/Stores/CatalogStore.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"

namespace korvel {

class BenchmarkSpeedometer;
class BorderView;
class CollectionView;
class EmptyStateView;
class KorvelButtonView;

/// The benchmark screen of one drive: the read and write speedometers over a "Run Benchmark" button, and below
/// them every saved result, grouped by drive, newest first; while none is saved an empty state stands in for the
/// list, so the screen's lower half is never blank. A run writes into a folder on one of the drive's
/// volumes (or one the user chooses); a completed run joins the history under "benchmarkResults-v2". The rules
/// (the history's form, the choice of the folder) are the benchmark module's (BenchmarkHistory.hpp).
class DiskBenchmarkViewController : public QWidget {
public:
    using Reports = benchmarkhistory::Reports;

    /// What the screen reaches outside itself; each has the program's default.
    struct Dependencies {
        std::shared_ptr<DiskBenchmark> engine;              // none: the shared engine
        std::shared_ptr<platform::UserDefaults> defaults;   // none: the program's defaults
        HardwareCatalogStore* store = nullptr;              // none: the shared store
        /// Receives a stored history that cannot be read; none: the defaults' own folder.
        std::optional<std::filesystem::path> backupFolder;
        /// The "no writable volume" alert, not waited on: `answer` runs once, true when the user chose to browse.
        std::function<void(QWidget*, std::function<void(bool)> answer)> askToBrowse;
        /// The folder picker: the chosen folder, none when cancelled.
        std::function<std::optional<std::filesystem::path>(QWidget*, const QString& title)> chooseFolder;
        /// The error alert.
        std::function<void(QWidget*, const QString& message)> showAlert;
    };

    explicit DiskBenchmarkViewController(QWidget* parent = nullptr);
    explicit DiskBenchmarkViewController(Dependencies dependencies, QWidget* parent = nullptr);
    ~DiskBenchmarkViewController() override;

    void setDiskIdentifier(std::optional<std::string> identifier);
    const std::optional<std::string>& diskIdentifier() const { return diskIdentifier_; }
    const std::optional<HardwareDiskCatalogItem>& drive() const { return drive_; }
    const Reports& reports() const { return reports_; }

    void updateDrive();
    void reloadResults(bool animated);
    void updateRunButton();
    void runBenchmark();
    std::vector<SectionPtr> makeSections() const;
    void showError(const DiskBenchmarkFailure& failure);
    /// What a speedometer shows for a speed: whole megabytes per second, to the nearest, as the history's rows
    /// round the same speed (593.96 MB/s is 594 on both, not 593 beside "594 MB/s").
    static double gaugeSpeed(std::uint64_t bytesPerSecond);

    BenchmarkSpeedometer* speedometerView() const { return speedometer_; }
    KorvelButtonView* runBenchmarkButton() const { return runButton_; }
    CollectionView* collectionView() const { return collectionView_; }
    /// Shown in place of the list while the history holds no result.
    EmptyStateView* emptyView() const { return emptyView_; }

    // The engine's notifications (main thread).
    void benchmarkDidMeasureWrite(std::uint64_t bytesPerSecond);
    void benchmarkDidMeasureRead(std::uint64_t bytesPerSecond);
    void benchmarkDidStop(const std::optional<DiskBenchmarkFailure>& failure);
    void benchmarkCleanupDidFail(const DiskBenchmarkFailure& failure);
    void benchmarkDidFinish(const std::optional<HardwareDiskCatalogItem>& drive, const BenchResult& result);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Listener;
    /// Asks for a folder to measure in, again as long as the one chosen cannot be written; then starts.
    void askForFolder();
    void start(const std::filesystem::path& target);
    /// Lays the empty state over the list's place while the list is hidden, with the texts that fit there.
    void placeEmptyView();
    QImage reportIcon(const std::string& diskModel, bool isInternal) const;

    Dependencies dependencies_;
    std::optional<std::string> diskIdentifier_;
    std::optional<HardwareDiskCatalogItem> drive_;
    Reports reports_;
    QWidget* topView_;
    BenchmarkSpeedometer* speedometer_;
    KorvelButtonView* runButton_;
    BorderView* separatorView_;
    CollectionView* collectionView_;
    EmptyStateView* emptyView_;
    CollectionViewDataSource dataSource_;
    std::shared_ptr<Listener> listener_;
};

/// The benchmark screen of a drive, for the shell's benchmark route.
QWidget* makeDiskBenchmarkPage(const std::string& identifier);

}  // namespace korvel
