// One storage collection (volumes, drive rates, drive health) and one catalogue, on this machine and on a
// generated tree of 32 NVMe disks with three partitions each. "per_disk" is the time of one call per disk.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "KorvelDaemonStats/Storage/StorageCatalogCollector.hpp"
#include "KorvelDaemonStats/Storage/StorageStatsCollector.hpp"
#include "Platform/Core/ManualClock.hpp"

namespace {

namespace fs = std::filesystem;
constexpr int kDisks = 32;

// The stream is a temporary, closed at the end of the statement, so the text is in the file when
// this returns.
void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::trunc) << text;
}

// A machine of 32 NVMe drives, each with an EFI, a root and a swap partition, the root partitions mounted.
class GeneratedMachine {
public:
    // The process id keeps simultaneous runs apart, and remove_all clears what an earlier process
    // with the same id left. Two machines alive in one process would share the folder, and the
    // second would delete the first one's tree.
    GeneratedMachine() : root_(fs::temp_directory_path() / ("korvel-storage-bench-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        std::string mountinfo = "22 1 0:21 / /proc rw - proc proc rw\n";
        std::string identities;
        std::map<std::string, platform::FileSystemFigures> figures;
        std::map<std::string, platform::NVMeHealthLog> logs;
        for (int d = 0; d < kDisks; ++d) {
            const std::string controller = "nvme" + std::to_string(d);
            const std::string disk = controller + "n1";
            const fs::path hardware = root_ / "sys/devices/pci0000:00" / ("0000:00:" + std::to_string(d)) / "nvme" / controller;
            write(hardware / "model", "Bench SSD " + std::to_string(d) + "\n");
            write(hardware / "serial", "SN" + std::to_string(1000 + d) + "\n");
            write(hardware / "firmware_rev", "1.0\n");
            const fs::path block = hardware / disk;
            // Each disk takes four minor numbers, its own and three for its partitions: disk 3 is
            // 259:12 and its partitions are 259:13 to 259:15, so disk 4 starts free at 259:16.
            write(block / "dev", "259:" + std::to_string(d * 4) + "\n");
            // Sysfs counts sizes in sectors of 512 bytes, so this is about 1 TB. The three
            // partitions of 600000000 sectors below fit in it.
            write(block / "size", "1953525168\n");
            write(block / "removable", "0\n");
            write(block / "ro", "0\n");
            write(block / "queue/rotational", "0\n");
            write(block / "queue/logical_block_size", "512\n");
            write(block / "stat", "1000 0 8000 10 2000 0 16000 20 0 0 0 0 0 0 0 0 0\n");
            fs::create_directories(root_ / "sys/block");
            // The target is relative to the folder that holds the link, as in the real sysfs, so
            // following it stays inside the generated tree. That folder has to exist before the
            // link can be made.
            fs::create_directory_symlink(fs::relative(block, root_ / "sys/block"), root_ / "sys/block" / disk);
            // Resolved from inside the disk's folder: two levels up is "nvme", then down into the
            // controller's folder, where model, serial and firmware_rev were written.
            fs::create_directory_symlink("../../" + controller, block / "device");
            // The empty line ends one device's record; without it the next DEVNAME would run into
            // this one.
            identities += "DEVNAME=/dev/" + disk + "\nPTTYPE=gpt\n\n";
            for (int p = 1; p <= 3; ++p) {
                const std::string partition = disk + "p" + std::to_string(p);
                write(block / partition / "dev", "259:" + std::to_string(d * 4 + p) + "\n");
                write(block / partition / "size", "600000000\n");
                write(block / partition / "ro", "0\n");
                write(block / partition / "partition", std::to_string(p) + "\n");
                identities += "DEVNAME=/dev/" + partition + "\nTYPE=ext4\nUSAGE=filesystem\nLABEL=data" +
                              std::to_string(d) + "\n\n";
            }
            // Nothing is mounted at this path on the real machine. It is the key that ties the
            // mountinfo line to the fixed figures, so both have to use the same string.
            const std::string mountPoint = "/srv/disk" + std::to_string(d);
            // The device number has to match the second partition's "dev" file: for disk 3 that is
            // 259:14, mounted at /srv/disk3 under mount id 33.
            mountinfo += std::to_string(30 + d) + " 1 259:" + std::to_string(d * 4 + 2) + " / " + mountPoint +
                         " rw - ext4 /dev/" + disk + "p2 rw\n";
            figures[mountPoint] = platform::FileSystemFigures{4096, 100000000, 40000000, 35000000};
            platform::NVMeHealthLog log{};
            log[1] = 0x3B;
            log[2] = 0x01;
            log[3] = 100;
            log[4] = 10;
            // Keyed by the controller (nvme3), not by the disk on it (nvme3n1).
            logs[controller] = log;
        }
        // Written after the loop, once the text holds a line for every disk.
        write(root_ / "proc/self/mountinfo", mountinfo);
        write(root_ / "proc/filesystems", "nodev\tproc\n\text4\n");

        environment.root = root_;
        environment.identityProbe = std::make_shared<platform::ExportedBlockIdentities>(identities);
        environment.fileSystems = std::make_shared<platform::FixedFileSystemStatistics>(figures);
        environment.nvmeLogs = std::make_shared<platform::FixedNVMeHealthLogs>(logs);
        environment.diskUtility = std::make_shared<platform::FixedDiskUtilityInfo>();
        clock = std::make_shared<platform::ManualClock>();
        // The environment and the public member share one clock, so advancing the member moves the
        // time the collector is given.
        environment.clock = clock;
    }
    ~GeneratedMachine() { fs::remove_all(root_); }

    korvel::StorageEnvironment environment;
    std::shared_ptr<platform::ManualClock> clock;

private:
    fs::path root_;
};

// The rate is iterations times disks per second of measured time, and kInvert turns it into
// seconds per disk. For example, 1000 iterations over 32 disks in 3.2 s are 10000 a second, shown
// as 100 µs. Call it after the timing loop, when the iteration count is complete.
void perDisk(benchmark::State& state, int disks) {
    state.counters["per_disk"] = benchmark::Counter(static_cast<double>(state.iterations()) * disks,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Collections once a second: the drive list is read again every fifth one, as in the daemon.
void collect(korvel::StorageStatsCollector& collector, const std::shared_ptr<platform::ManualClock>& clock) {
    benchmark::DoNotOptimize(collector.volumeSnapshots({korvel::WidgetStatistic::storageUsage}));
    benchmark::DoNotOptimize(collector.statisticSnapshots());
    benchmark::DoNotOptimize(collector.smartReports());
    // Moves a simulated second on without sleeping. With no clock, as on the live machine, the
    // collections simply follow one another.
    if (clock) clock->advance(std::chrono::seconds(1));
}

// The tree is built before the loop and so is not timed. The machine is declared before the
// collector, so its files are removed only after the collector is gone.
void BM_CollectionGenerated32Disks(benchmark::State& state) {
    GeneratedMachine machine;
    korvel::StorageStatsCollector collector(machine.environment);
    for (auto _ : state) collect(collector, machine.clock);
    perDisk(state, kDisks);
}
BENCHMARK(BM_CollectionGenerated32Disks)->Unit(benchmark::kMicrosecond);

void BM_CatalogueGenerated32Disks(benchmark::State& state) {
    GeneratedMachine machine;
    korvel::StorageCatalogCollector collector(machine.environment);
    for (auto _ : state) benchmark::DoNotOptimize(collector.catalog());
    perDisk(state, kDisks);
}
BENCHMARK(BM_CatalogueGenerated32Disks)->Unit(benchmark::kMicrosecond);

// At least 1, so that a machine where no physical drive is found does not make perDisk invert a
// rate of zero. It collects a whole catalogue, so its callers run it after their timing loops.
int liveDrives() {
    return std::max<int>(1, static_cast<int>(korvel::StorageCatalogCollector().catalog().physicalDrives().size()));
}

void BM_CollectionThisMachine(benchmark::State& state) {
    korvel::StorageStatsCollector collector;
    for (auto _ : state) collect(collector, nullptr);
    perDisk(state, liveDrives());
}
BENCHMARK(BM_CollectionThisMachine)->Unit(benchmark::kMicrosecond);

void BM_CatalogueThisMachine(benchmark::State& state) {
    korvel::StorageCatalogCollector collector;
    for (auto _ : state) benchmark::DoNotOptimize(collector.catalog());
    perDisk(state, liveDrives());
}
BENCHMARK(BM_CatalogueThisMachine)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
