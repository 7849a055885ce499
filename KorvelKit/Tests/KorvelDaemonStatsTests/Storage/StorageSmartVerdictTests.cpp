/*
 * Tests how SMART verdicts pass from the drive health reader to the storage catalogue. The reader
 * writes its findings into the StorageSmartVerdicts store of the environment, and the catalogue
 * collector looks them up there. The collector can read an NVMe health log itself but leaves the
 * tool alone, so a verdict from the tool shows only after a reading. The store replaces its whole
 * content at each reading, and its generation number moves when a verdict changes.
 */
#include <gtest/gtest.h>

#include <thread>

#include "KorvelDaemonStats/Storage/StorageCatalogCollector.hpp"
#include "KorvelDaemonStats/Storage/StorageSMARTReader.hpp"
#include "KorvelDaemonStats/Storage/StorageSmartVerdicts.hpp"
#include "StorageTestSupport.hpp"

namespace {

using korvel::HardwareSmartStatus;
using korvel::HardwareStorageCatalog;
using korvel::StorageCatalogCollector;
using korvel::StorageDictionary;
using korvel::StorageSMARTReader;
using korvel::StorageSmartVerdicts;
using platform::FixedDiskUtilityInfo;
using platform::FixedNVMeHealthLogs;
using platform::NVMeHealthLog;
using storagetests::fixture;
using storagetests::fixtureEnvironment;

struct Smart {
    HardwareSmartStatus status;
    bool capable;
    friend bool operator==(const Smart&, const Smart&) = default;
};

// Throws when the catalogue has no such disk, so that a missing entry cannot pass for one whose
// status is unknown.
Smart smartOf(const HardwareStorageCatalog& catalog, const std::string& identifier) {
    for (const auto& disk : catalog.disks)
        if (disk.identifier == identifier) return {disk.smartStatus, disk.smartCapable};
    throw std::runtime_error("no item " + identifier);
}

// Byte 0 holds the critical warning bits: 0 gives a verified drive, while 0x01 and 0x04 each give
// a failing one in the cases below. The other bytes describe a healthy drive, so the warning alone
// decides.
NVMeHealthLog logWithCriticalWarning(std::uint8_t warning) {
    NVMeHealthLog log{};
    log[0] = warning;
    log[1] = 0x3B;  // 315 K
    log[2] = 0x01;
    log[3] = 100;
    log[4] = 10;
    return log;
}

StorageDictionary answer(const char* status) {
    return {{"SMARTStatus", status}, {"SMARTDeviceSpecificKeysMayVaryNotGuaranteed", StorageDictionary{{"TEMPERATURE", 38}}}};
}

// The catalogue shows the verdict the drive health reader found, for the drive and what is stacked on it, and
// starts the tool no more often than the reader does.
TEST(StorageSmartVerdicts, TheCatalogueCarriesTheVerdictOfTheDriveHealthReader) {
    // Answers are keyed by disk name, logs by NVMe controller. The expected list names only the
    // disks of interest; others in the catalogue are not checked.
    struct Case {
        const char* name;
        const char* machine;
        std::map<std::string, StorageDictionary> answers;
        std::map<std::string, NVMeHealthLog> logs;
        std::vector<std::pair<std::string, Smart>> expected;
    };
    const Case cases[] = {
        {"passing", "usb-stick", {{"sda", answer("Verified")}}, {},
         {{"sda", {HardwareSmartStatus::verified, true}}, {"sda1", {HardwareSmartStatus::verified, true}}}},
        {"failing", "loop-image", {{"vda", answer("Failing")}}, {}, {{"vda", {HardwareSmartStatus::failing, true}}}},
        {"no SMART", "loop-image", {{"vda", {{"SMARTStatus", "Not Supported"}}}}, {},
         {{"vda", {HardwareSmartStatus::unsupported, false}}}},
        {"no answer", "loop-image", {}, {}, {{"vda", {HardwareSmartStatus::unknown, false}}}},
        // Disk images have no health: the tool is never asked, whatever it would say.
        {"disk image", "loop-image", {{"loop0", answer("Verified")}}, {}, {{"loop0", {HardwareSmartStatus::unknown, false}}}},
        {"health log", "nvme-laptop", {}, {{"nvme0", logWithCriticalWarning(0)}},
         {{"nvme0n1", {HardwareSmartStatus::verified, true}}, {"nvme0n1p2", {HardwareSmartStatus::verified, true}}}},
        {"health log warns", "nvme-laptop", {}, {{"nvme0", logWithCriticalWarning(0x04)}},
         {{"nvme0n1", {HardwareSmartStatus::failing, true}}}},
        {"log unreadable, tool answers", "nvme-laptop", {{"nvme0n1", answer("Verified")}}, {},
         {{"nvme0n1", {HardwareSmartStatus::verified, true}}}},
        {"stacked on the drive", "luks-lvm", {}, {{"nvme0", logWithCriticalWarning(0x01)}},
         {{"dm-0", {HardwareSmartStatus::failing, true}}, {"dm-2", {HardwareSmartStatus::failing, true}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tool = std::make_shared<FixedDiskUtilityInfo>(c.answers);
        auto environment = fixtureEnvironment(fixture(c.machine), {}, std::make_shared<FixedNVMeHealthLogs>(c.logs), tool);
        // Reader and collector are built from the same environment and so share this store. A new
        // one for each case keeps verdicts from carrying over.
        environment.smartVerdicts = std::make_shared<StorageSmartVerdicts>();
        StorageSMARTReader reader(environment);
        StorageCatalogCollector collector(environment);
        // The reading fills the store and must come before catalog(), which would otherwise have
        // no tool verdict to show.
        reader.reports();
        // Counted after the reading, so a run started by the catalogue would show as a difference.
        const int runs = tool->runs();
        const auto catalog = collector.catalog();
        for (const auto& [identifier, smart] : c.expected) EXPECT_EQ(smartOf(catalog, identifier), smart) << identifier;
        EXPECT_EQ(tool->runs(), runs);
    }
}

TEST(StorageSmartVerdicts, WithoutAReadingOnlyTheHealthLogGivesAVerdict) {
    // Both drives would be verified if the tool were asked, so an unknown status shows that the
    // catalogue did not ask it.
    const auto tool = std::make_shared<FixedDiskUtilityInfo>(
        std::map<std::string, StorageDictionary>{{"vda", answer("Verified")}, {"sda", answer("Verified")}});
    for (const char* machine : {"loop-image", "usb-stick"}) {
        auto environment = fixtureEnvironment(fixture(machine), {}, std::make_shared<FixedNVMeHealthLogs>(), tool);
        environment.smartVerdicts = std::make_shared<StorageSmartVerdicts>();
        for (const auto& disk : StorageCatalogCollector(environment).catalog().disks)
            EXPECT_EQ(disk.smartStatus, HardwareSmartStatus::unknown) << disk.identifier;
    }
    EXPECT_EQ(tool->runs(), 0);

    // There is no reader here either: the collector reads the log itself.
    const auto logs = std::make_shared<FixedNVMeHealthLogs>(std::map<std::string, NVMeHealthLog>{{"nvme0", logWithCriticalWarning(0)}});
    auto environment = fixtureEnvironment(fixture("nvme-laptop"), {}, logs, tool);
    environment.smartVerdicts = std::make_shared<StorageSmartVerdicts>();
    EXPECT_EQ(smartOf(StorageCatalogCollector(environment).catalog(), "nvme0n1"),
              (Smart{HardwareSmartStatus::verified, true}));
    EXPECT_EQ(logs->reads(), 1);  // once for the drive, not again for each partition
    EXPECT_EQ(tool->runs(), 0);
}

// A verdict is the reader's latest: a drive that lost its answer, or a new device under an old name, has none.
TEST(StorageSmartVerdicts, AVerdictHoldsForTheDeviceOfTheLatestReading) {
    storagetests::TemporaryTree tree("usb-stick");
    auto answers = std::make_shared<FixedDiskUtilityInfo>(std::map<std::string, StorageDictionary>{{"sda", answer("Verified")}});
    auto environment = fixtureEnvironment(tree.root(), {}, std::make_shared<FixedNVMeHealthLogs>(), answers);
    environment.smartVerdicts = std::make_shared<StorageSmartVerdicts>();
    StorageCatalogCollector collector(environment);
    {
        // The reader is gone after this block; its verdict stays in the store.
        StorageSMARTReader reader(environment);
        reader.reports();
    }
    EXPECT_EQ(smartOf(collector.catalog(), "sda").status, HardwareSmartStatus::verified);
    const auto generation = environment.smartVerdicts->generation();

    // Another stick under the same name, made while the old entry still stands so it cannot reuse its inode.
    std::filesystem::rename(tree.root() / "sys/block/sda", tree.root() / "sys/block/sdz");
    // The copied link has the same name and target as before, so only the identity of the entry
    // itself tells the two sticks apart.
    std::filesystem::copy_symlink(tree.root() / "sys/block/sdz", tree.root() / "sys/block/sda");
    std::filesystem::remove(tree.root() / "sys/block/sdz");
    EXPECT_EQ(smartOf(collector.catalog(), "sda").status, HardwareSmartStatus::unknown);

    // The reader's next reading finds no answer: the verdict goes, and the store says so.
    environment.diskUtility = std::make_shared<FixedDiskUtilityInfo>();
    // A new reader holds no answer kept from the first reading, so it has to ask the tool that now
    // knows nothing.
    StorageSMARTReader reader(environment);
    reader.reports();
    EXPECT_EQ(smartOf(collector.catalog(), "sda").status, HardwareSmartStatus::unknown);
    EXPECT_NE(environment.smartVerdicts->generation(), generation);
}

TEST(StorageSmartVerdicts, TheGenerationMovesOnlyWhenAVerdictChanges) {
    StorageSmartVerdicts verdicts;
    const auto start = verdicts.generation();
    // The number beside the status identifies the device and has to match on lookup: sda with 8
    // has no verdict although the name is known.
    verdicts.replace({{"sda", {"Verified", 7}}});
    const auto first = verdicts.generation();
    EXPECT_NE(first, start);
    verdicts.replace({{"sda", {"Verified", 7}}});
    EXPECT_EQ(verdicts.generation(), first);
    EXPECT_EQ(verdicts.status("sda", 7), "Verified");
    EXPECT_EQ(verdicts.status("sda", 8), std::nullopt);
    EXPECT_EQ(verdicts.status("sdb", 7), std::nullopt);
    verdicts.replace({{"sda", {"Failing", 7}}});
    EXPECT_NE(verdicts.generation(), first);
    EXPECT_EQ(verdicts.status("sda", 7), "Failing");
}

// Once no reading renews them (nobody subscribes to drive health any more), verdicts lapse rather than stand
// for the drive's health of long ago; any reading renews them, also one that finds the same.
TEST(StorageSmartVerdicts, AVerdictLapsesWhenNoReadingRenewsIt) {
    const auto clock = std::make_shared<platform::ManualClock>();
    StorageSmartVerdicts verdicts(clock);
    verdicts.replace({{"sda", {"Verified", 7}}});
    const auto generation = verdicts.generation();
    // One second short of the lifetime the verdict still stands. The equal replace restarts the
    // period without moving the generation, so the next step also ends one second short, though
    // nearly two lifetimes after the first write. The last second reaches the limit, and there the
    // verdict is already gone.
    clock->advance(StorageSmartVerdicts::kLifetime - std::chrono::seconds(1));
    EXPECT_EQ(verdicts.status("sda", 7), "Verified");
    verdicts.replace({{"sda", {"Verified", 7}}});
    EXPECT_EQ(verdicts.generation(), generation);
    clock->advance(StorageSmartVerdicts::kLifetime - std::chrono::seconds(1));
    EXPECT_EQ(verdicts.status("sda", 7), "Verified");
    clock->advance(std::chrono::seconds(1));
    EXPECT_EQ(verdicts.status("sda", 7), std::nullopt);
}

// The reader writes on the engine's queue while the catalogue reads on the inventory queue.
TEST(StorageSmartVerdicts, ReadsAndWritesFromTwoThreadsSeeWholeVerdicts) {
    StorageSmartVerdicts verdicts;
    std::thread writer([&] {
        // The status alternates between two words of different length, so a half-written one would
        // match neither. The last round, i = 1999, is odd and leaves "Failing".
        for (int i = 0; i < 2000; ++i)
            verdicts.replace({{"sda", {i % 2 ? "Failing" : "Verified", 7}}, {"sdb", {"Verified", 9}}});
    });
    for (int i = 0; i < 2000; ++i) {
        const auto status = verdicts.status("sda", 7);
        // Empty is allowed, because the first read can come before the first write.
        if (status) {
            EXPECT_TRUE(*status == "Verified" || *status == "Failing") << *status;
        }
        // The result is not needed; the call makes generation() run alongside the writer too.
        verdicts.generation();
    }
    // Joining first ensures that the checks below see the last write. Destroying a thread that is
    // still joinable would end the program.
    writer.join();
    EXPECT_EQ(verdicts.status("sda", 7), "Failing");
    EXPECT_EQ(verdicts.status("sdb", 9), "Verified");
}

}  // namespace
