/*
 * Checks how the folders for programs, daemon and data are worked out from the path of an
 * executable. A table of paths runs through one parameterised test; the tests after it cover what
 * depends on the machine: a libexec folder on disk, the build tree and the running executable. The
 * printers make a failed comparison show readable paths.
 */
#include "Platform/Core/InstallLayout.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ostream>
#include <string>
#include <vector>

#include "Platform/Core/InstallPaths.hpp"

namespace platform {

// GoogleTest finds this through argument-dependent lookup, so it has to stand in the namespace of
// InstallLayout and not in the unnamed one below.
void PrintTo(const InstallLayout& layout, std::ostream* out) {
    *out << "{programs " << layout.programs << ", daemon " << layout.daemon << ", data " << layout.data << "}";
}

}  // namespace platform

namespace fs = std::filesystem;
using platform::InstallLayout;
namespace paths = platform::install_paths;

namespace {

struct LayoutCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    fs::path executable;
    InstallLayout expected;
};

void PrintTo(const LayoutCase& layoutCase, std::ostream* out) { *out << layoutCase.executable; }

std::string caseName(const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; }

// These three have to be relative: joining with an absolute path on the right of `/` discards the
// prefix on the left.
const fs::path kBin(paths::kBinDir);
const fs::path kLibexec(paths::kLibexecDir);
const fs::path kData(paths::kDataDir);

class InstallLayoutCases : public ::testing::TestWithParam<LayoutCase> {};

}  // namespace

// An executable in the libexec or bin folder of a prefix yields that prefix. For another folder,
// programs and daemon stay in it and the data goes beside it: /no-such-prefix/tests gives
// "/no-such-prefix" / kData.
TEST_P(InstallLayoutCases, FollowsTheExecutablesFolder) {
    EXPECT_EQ(InstallLayout::forExecutable(GetParam().executable), GetParam().expected);
}

// None of these prefixes has a libexec folder on the test machine except /usr, which is not used for a bin row.
INSTANTIATE_TEST_SUITE_P(
    Paths, InstallLayoutCases,
    ::testing::Values(
        LayoutCase{"DaemonInstalledUnderUsr", "/usr" / kLibexec / "korvel-daemon",
                   {"/usr" / kBin, "/usr" / kLibexec, "/usr" / kData}},
        LayoutCase{"DaemonInstalledUnderAnotherPrefix", "/no-such-prefix/k" / kLibexec / "korvel-daemon",
                   {"/no-such-prefix/k" / kBin, "/no-such-prefix/k" / kLibexec, "/no-such-prefix/k" / kData}},
        LayoutCase{"PathIsNormalisedFirst", "/no-such-prefix/k/x/.." / kLibexec / "./korvel-daemon",
                   {"/no-such-prefix/k" / kBin, "/no-such-prefix/k" / kLibexec, "/no-such-prefix/k" / kData}},
        LayoutCase{"ProgramWithoutLibexecFolderFindsTheDaemonBesideIt", "/no-such-prefix/build" / kBin / "korvel",
                   {"/no-such-prefix/build" / kBin, "/no-such-prefix/build" / kBin, "/no-such-prefix/build" / kData}},
        LayoutCase{"KorvelFolderOutsideLibexecIsNotTheDaemonsFolder", "/no-such-prefix/lib/korvel/korvel-daemon",
                   {"/no-such-prefix/lib/korvel", "/no-such-prefix/lib/korvel", "/no-such-prefix/lib" / kData}},
        LayoutCase{"ExecutableInAnyOtherFolder", "/no-such-prefix/tests/PlatformCoreTests",
                   {"/no-such-prefix/tests", "/no-such-prefix/tests", "/no-such-prefix" / kData}},
        LayoutCase{"ExecutableInTheRootFolder", "/korvel", {"/", "/", "/" / kData}}),
    caseName);

TEST(InstallLayout, ProgramFindsTheDaemonInTheLibexecFolderOfItsPrefix) {
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and `pattern` holds the
    // real name afterwards.
    std::string pattern = (fs::temp_directory_path() / "install-layout-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path prefix(pattern);
    // Nothing else is created below the prefix. This folder's presence moves the daemon's place
    // from bin, as in the table, to libexec.
    fs::create_directories(prefix / kLibexec);
    const InstallLayout layout = InstallLayout::forExecutable(prefix / kBin / "korvel-monitor");
    fs::remove_all(prefix);
    EXPECT_EQ(layout, (InstallLayout{prefix / kBin, prefix / kLibexec, prefix / kData}));
}

TEST(InstallLayout, BuildTreeKeepsEveryExecutableInBinAndTheDataBesideIt) {
    const fs::path bin = fs::path(KORVEL_BINARY_DIR) / "bin";
    for (const char* program : {"korvel", "korvel-monitor", "korvel-daemon"}) {
        const InstallLayout layout = InstallLayout::forExecutable(bin / program);
        EXPECT_EQ(layout, (InstallLayout{bin, bin, fs::path(KORVEL_TEST_DATA_FOLDER)})) << program;
    }
}

TEST(InstallLayout, CurrentIsTheRunningExecutables) {
    // /proc/self/exe is Linux's link to the binary that is running, here the test program.
    EXPECT_EQ(InstallLayout::current(), InstallLayout::forExecutable(fs::read_symlink("/proc/self/exe")));
}
