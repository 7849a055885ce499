/*
 * Checks how a process gets its icon: whether a snapshot is the kernel's, whether the icon comes
 * from the kernel image or the fallback, where that image is found, and how desktop entries lead
 * from programs to icon names. The snapshot helper builds the input for the case table and for the
 * icon tests. The lookup test reads the entries directly first, then asks a lookup object once it
 * is ready.
 */
#include <gtest/gtest.h>

#include "KorvelUI/Data/ApplicationIconLookup.hpp"
#include "KorvelUI/Data/KorvelUIResources.hpp"
#include "KorvelUI/Data/ProcessUsageIconProvider.hpp"
#include "Platform/Core/DataFolder.hpp"

namespace korvel {
namespace {

// Fields not set here keep their defaults, so snapshots differ in process id, path and name alone.
StatsProcessUsageSnapshot snapshot(std::int32_t pid, std::string path, std::string name) {
    StatsProcessUsageSnapshot s;
    s.processID = pid;
    s.path = std::move(path);
    s.name = std::move(name);
    return s;
}

struct KernelCase {
    // Becomes the suffix of the test's name through the function at the end of the table, so it
    // has to be unique and made of letters, digits and underscores.
    const char* name;
    StatsProcessUsageSnapshot snapshot;
    bool kernel;
};

class KernelDetectionTest : public testing::TestWithParam<KernelCase> {};

TEST_P(KernelDetectionTest, RecognisesTheKernelsEntry) {
    EXPECT_EQ(ProcessUsageIconProvider::isKernel(GetParam().snapshot), GetParam().kernel);
}

// Each true case meets one condition alone: id 0, the path "kernel_task", or one of the two names.
// Any one is therefore enough. The "linux kernel" case shows that the names are compared with
// their capitals.
INSTANTIATE_TEST_SUITE_P(
    Cases, KernelDetectionTest,
    testing::Values(KernelCase{"ProcessZero", snapshot(0, "/usr/bin/x", "x"), true},
                    KernelCase{"KernelPath", snapshot(7, "kernel_task", "x"), true},
                    KernelCase{"OldName", snapshot(7, "/x", "macOS Kernel"), true},
                    KernelCase{"LinuxName", snapshot(7, "/x", "Linux Kernel"), true},
                    KernelCase{"OtherCase", snapshot(7, "/x", "linux kernel"), false},
                    KernelCase{"Ordinary", snapshot(7, "/usr/bin/bash", "bash"), false}),
    [](const testing::TestParamInfo<KernelCase>& info) { return std::string(info.param.name); });

TEST(ProcessUsageIconProvider, TheKernelFallsBackWhenItsImageIsMissing) {
    // QIcon has no equality operator, so the cache key, which copies of an icon share, tells which
    // icon came back.
    const WidgetIcon kernel = QIcon::fromTheme("computer");
    const WidgetIcon fallbackIcon = QIcon::fromTheme("application-x-executable");
    int asked = 0;
    const ProcessIconCallback fallback = [&](const StatsProcessUsageSnapshot&) {
        ++asked;
        return std::optional<WidgetIcon>(fallbackIcon);
    };
    const auto kernelSnapshot = snapshot(0, "kernel_task", "Linux Kernel");
    // With a kernel image at hand the fallback is not even called, which the counter shows.
    EXPECT_EQ(ProcessUsageIconProvider::icon(kernelSnapshot, fallback, kernel)->cacheKey(), kernel.cacheKey());
    EXPECT_EQ(asked, 0);
    // Without the image the kernel is treated like other processes and the fallback is asked; with
    // neither there is no icon. An ordinary process does not get the kernel image, even when it
    // has no fallback.
    EXPECT_EQ(ProcessUsageIconProvider::icon(kernelSnapshot, fallback, std::nullopt)->cacheKey(), fallbackIcon.cacheKey());
    EXPECT_FALSE(ProcessUsageIconProvider::icon(kernelSnapshot, {}, std::nullopt));
    EXPECT_FALSE(ProcessUsageIconProvider::icon(snapshot(5, "/bin/sh", "sh"), {}, kernel));
}

TEST(KorvelUIResources, TheKernelImageIsInstalledInTheDataFolder) {
    const platform::ScopedDataFolderOverride dataFolder(KORVEL_TEST_DATA_FOLDER);
    EXPECT_EQ(KorvelUIResources::folder(), std::filesystem::path(KORVEL_TEST_DATA_FOLDER) / "KorvelKit_KorvelUI");
    EXPECT_TRUE(KorvelUIResources::url("macos-kernel", "svg"));
    EXPECT_FALSE(KorvelUIResources::url("missing", "svg"));
    ASSERT_TRUE(ProcessUsageIconProvider::kernelIcon());
    // A folder set explicitly comes before the data folder, whose override is still in force here.
    KorvelUIResources::setFolder("/nonexistent");
    EXPECT_FALSE(KorvelUIResources::url("macos-kernel", "svg"));
    // The folder is set through a static function and would outlast this test, so it is cleared
    // for the tests that follow.
    KorvelUIResources::setFolder(std::nullopt);
}

TEST(ApplicationIconLookup, DesktopEntriesNameTheIconsOfTheirPrograms) {
    const std::filesystem::path fixtures = std::filesystem::path(KORVEL_TEST_SOURCE_DIR) / "fixtures/applications";
    const auto entries = ApplicationIconLookup::readEntries({fixtures}, {"/nonexistent"});
    // The editor is entered twice, under its full path and under its bare file name.
    EXPECT_EQ(entries.at("/opt/example/bin/example-editor"), "accessories-text-editor");
    EXPECT_EQ(entries.at("example-editor"), "accessories-text-editor");
    // An icon given as a file path is kept as a path, so callers must expect either a theme name
    // or a file.
    EXPECT_EQ(entries.at("example-viewer"), "/opt/example/share/viewer.png");
    EXPECT_FALSE(entries.count("no-icon-program"));
    EXPECT_FALSE(entries.count("other"));  // actions are not the application

    auto lookup = ApplicationIconLookup::make({fixtures}, {"/nonexistent"});
    lookup->waitUntilReady();
    EXPECT_EQ(lookup->iconName("/opt/example/bin/example-editor"), "accessories-text-editor");
    // The entries hold the viewer under its bare name, and a full path ending in that name finds
    // the same icon.
    EXPECT_EQ(lookup->iconName("/usr/local/bin/example-viewer"), "/opt/example/share/viewer.png");
    EXPECT_FALSE(lookup->iconName("/usr/bin/unknown"));
    const WidgetIcon generic = QIcon::fromTheme("application-x-executable");
    // The callback answers with the generic icon where iconName has nothing, so an unknown program
    // still gets a picture.
    const auto callback = lookup->callback(generic);
    EXPECT_EQ(callback(snapshot(9, "/usr/bin/unknown", "unknown"))->cacheKey(), generic.cacheKey());
}

}  // namespace
}  // namespace korvel
