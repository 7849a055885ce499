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
#include "Korvel/Modules/Storage/Benchmark/DiskBenchmark.hpp"
#include "Korvel/New/Stores/CatalogStore.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"

namespace korvel {

class BenchmarkSpeedometer;
class BorderView;
class CollectionView;
class KorvelButtonView;

/// The benchmark screen of one drive: the read and write speedometers over a "Run Benchmark" button, and below
/// them every saved result, grouped by drive, newest first. A run writes into a folder on one of the drive's
/// volumes (or one the user chooses); a completed run joins the history under "benchmarkResults-v2".
class DiskBenchmarkViewController : public QWidget {
public:
    struct DiskBenchmarkResult {
        std::uint64_t read = 0;   // bytes per second
        std::uint64_t write = 0;  // bytes per second
        double date = 0;          // seconds since 2001-01-01 00:00:00 UTC
        friend bool operator==(const DiskBenchmarkResult&, const DiskBenchmarkResult&) = default;
    };
    struct DiskBenchmarkReport {
        std::string diskModel;
        bool isInternal = false;
        std::vector<DiskBenchmarkResult> results;  // oldest first
        friend bool operator==(const DiskBenchmarkReport&, const DiskBenchmarkReport&) = default;
    };
    using Reports = std::map<std::string, DiskBenchmarkReport>;
    static constexpr const char* historyKey = "benchmarkResults-v2";

    /// What the screen reaches outside itself; each has the program's default.
    struct Dependencies {
        std::shared_ptr<DiskBenchmark> engine;              // none: the shared engine
        std::shared_ptr<platform::UserDefaults> defaults;   // none: the program's defaults
        HardwareCatalogStore* store = nullptr;              // none: the shared store
        /// The "no writable volume" alert: true when the user chose to browse.
        std::function<bool(QWidget*)> askToBrowse;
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

    /// "<name> <true|false> <serial or unknown_serial>".
    static std::string reportKey(const HardwareDiskCatalogItem& drive);
    /// The history from its stored form; nothing when it cannot be read as a history.
    static std::optional<Reports> decodeReports(const platform::UserDefaults::Json& value);
    static platform::UserDefaults::Json encodeReports(const Reports& reports);
    /// The folder a run writes into: of the volumes with more than 5 GB free, the first whose folder for
    /// temporary files ("/var/tmp" on the root volume, else the mount point, else the home folder when it lies
    /// there) is writable, on that volume and not in memory.
    static std::optional<std::filesystem::path> defaultTargetDirectory(const std::vector<HardwareDiskCatalogItem>& volumes);

    BenchmarkSpeedometer* speedometerView() const { return speedometer_; }
    KorvelButtonView* runBenchmarkButton() const { return runButton_; }
    CollectionView* collectionView() const { return collectionView_; }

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

private:
    class Listener;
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
    CollectionViewDataSource dataSource_;
    std::shared_ptr<Listener> listener_;
};

/// The benchmark screen of a drive, for the shell's benchmark route.
QWidget* makeDiskBenchmarkPage(const std::string& identifier);

}  // namespace korvel
