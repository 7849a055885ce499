/*
 * Checks how paths are judged: whether they lie on a mounted disk image, what type of file they
 * are and which name they show. The disk image tests take the real device number of a temporary
 * folder and write a mount table and sysfs tree that make claims about that number.
 * `isOnDiskImage` then gets a path in the folder together with these roots, so its answer depends
 * on what the test wrote and not on the machine's own mounts. The remaining tests use plain files
 * or bare path strings.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>

#include "Korvel/Legacy/LegacyKit/Extensions/URLExtensions.hpp"

namespace korvel::url {
namespace {

namespace fs = std::filesystem;

// A folder on this machine's disk, with fake mount table and sysfs roots that describe its device as needed.
class DiskImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run side by side out of each other's
        // folders.
        root = fs::temp_directory_path() / ("korvel-disk-image-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "volume");
        struct stat s {};
        ASSERT_EQ(::stat((root / "volume").c_str(), &s), 0);
        // Written as mountinfo and `/sys/dev/block` write it, such as "8:2". It must be the
        // folder's true device, or the lines written below would not describe it.
        device = std::to_string(::major(s.st_dev)) + ":" + std::to_string(::minor(s.st_dev));
        roots = {root / "mountinfo", root / "sys"};
    }
    void TearDown() override { fs::remove_all(root); }

    // Each call truncates the table, so a test can call it again to swap the mount. The " - " ends
    // mountinfo's optional fields; after it come type and source, as in "36 25 8:2 / /media/image
    // rw,relatime shared:1 - udf /dev/sr0 rw".
    void writeMount(const std::string& fsType, const std::string& source, const std::string& mountPoint = "/media/image") {
        std::ofstream out(roots.mountInfo);
        out << "22 1 0:20 / /proc rw,nosuid - proc proc rw\n";
        out << "36 25 " << device << " / " << mountPoint << " rw,relatime shared:1 - " << fsType << " " << source
            << " rw\n";
    }
    // Links the device number to the disk's folder, or to a partition's folder inside it.
    // `loop/backing_file` is written for the disk alone, as in sysfs. The link must not exist yet,
    // since `create_symlink` throws on a second call in one test.
    void writeBlockDevice(const std::string& name, bool backed, bool partition = false) {
        const fs::path disk = root / "sys" / "devices" / "virtual" / "block" / name;
        fs::create_directories(disk / "loop");
        if (backed) std::ofstream(disk / "loop" / "backing_file") << "/home/user/Downloads/Tool.img\n";
        fs::path target = disk;
        if (partition) {
            target = disk / (name + "p1");
            fs::create_directories(target);
        }
        fs::create_directories(root / "sys" / "dev" / "block");
        fs::create_symlink(target, root / "sys" / "dev" / "block" / device);
    }
    // This file is never created; only its folder exists.
    fs::path file() const { return root / "volume" / "Korvel"; }

    fs::path root;
    std::string device;
    SystemRoots roots;
};

TEST_F(DiskImageTest, ImageFileSystemsAreDiskImages) {
    // No sysfs entry is written here, so the file system type alone has to decide.
    for (const char* type : {"iso9660", "udf", "squashfs"}) {
        writeMount(type, "/dev/sr0");
        EXPECT_TRUE(isOnDiskImage(file(), roots)) << type;
    }
}

TEST_F(DiskImageTest, LoopDevicesWithABackingFileAreDiskImages) {
    writeMount("ext4", "/dev/loop3");
    writeBlockDevice("loop3", true);
    EXPECT_TRUE(isOnDiskImage(file(), roots));
}

TEST_F(DiskImageTest, APartitionOfABackedLoopDeviceIsADiskImage) {
    writeMount("vfat", "/dev/loop3p1");
    // The link leads to `loop3/loop3p1`, which has no `loop` folder; the backing file is found
    // only one folder up, at `loop3`.
    writeBlockDevice("loop3", true, true);
    EXPECT_TRUE(isOnDiskImage(file(), roots));
}

TEST_F(DiskImageTest, OrdinaryDisksAndUnreadableSystemsAreNot) {
    writeMount("ext4", "/dev/nvme0n1p2");
    EXPECT_FALSE(isOnDiskImage(file(), roots));  // no sysfs entry at all
    writeBlockDevice("nvme0n1", false);
    EXPECT_FALSE(isOnDiskImage(file(), roots));
    // Here the folder is missing too, so there is no device to look up.
    EXPECT_FALSE(isOnDiskImage(root / "missing" / "Korvel", roots));
    fs::remove(roots.mountInfo);
    EXPECT_FALSE(isOnDiskImage(file(), roots));
}

TEST_F(DiskImageTest, TheRunningAppImagesOwnMountIsItsHomeAndAnyOtherImageIsNot) {
    writeMount("squashfs", "/dev/loop5", "/tmp/.mount_Korvel\\040x");  // mountinfo escapes the blank
    // Matches only once "\040" is read as a blank and the trailing slash is disregarded.
    roots.ownImageMount = "/tmp/.mount_Korvel x/";
    EXPECT_FALSE(isOnDiskImage(file(), roots));
    roots.ownImageMount = "/tmp/.mount_Other";
    EXPECT_TRUE(isOnDiskImage(file(), roots));
}

TEST_F(DiskImageTest, AnImageMountedThroughFuseOrALoopNameAloneIsNot) {
    writeMount("fuse.korvel", "Korvel.AppImage");
    EXPECT_FALSE(isOnDiskImage(file(), roots));
    // A mount whose source reads like a loop device but whose device has no backing file is a disk.
    writeMount("ext4", "/dev/loop1");
    writeBlockDevice("sdb", false);
    EXPECT_FALSE(isOnDiskImage(file(), roots));
}

TEST_F(DiskImageTest, ARelativeLocationIsNoImage) { EXPECT_FALSE(isOnDiskImage("korvel", roots)); }

TEST(FileTypeTest, ClassifiesWithoutFollowingLinks) {
    const fs::path dir = fs::temp_directory_path() / ("korvel-file-type-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "plain") << "x";
    fs::create_directory_symlink(dir / "folder", dir / "link");
    EXPECT_EQ(fileType(dir / "folder"), FileType::directory);
    EXPECT_EQ(fileType(dir / "plain"), FileType::file);
    // The link's target is a folder, so `directory` here would mean the link had been followed.
    EXPECT_EQ(fileType(dir / "link"), FileType::symbolicLink);
    EXPECT_EQ(fileType("/dev/null"), FileType::charSpecial);
    EXPECT_EQ(fileType(dir / "absent"), FileType::unknown);
    fs::remove_all(dir);
}

struct NameCase {
    const char* name;
    const char* path;
    const char* expected;
};
class ApplicationNameTest : public ::testing::TestWithParam<NameCase> {};
TEST_P(ApplicationNameTest, StripsOneTrailingAppExtension) {
    EXPECT_EQ(applicationName(GetParam().path), GetParam().expected);
}
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
// "My.application.app" loses just its last extension, and ".app" stays whole because nothing would
// be left of it.
INSTANTIATE_TEST_SUITE_P(Names, ApplicationNameTest,
                         ::testing::Values(NameCase{"Bundle", "/Applications/Foo.app", "Foo"},
                                           NameCase{"InnerAppKept", "/Applications/My.application.app", "My.application"},
                                           NameCase{"NoExtension", "/usr/bin/korvel", "korvel"},
                                           NameCase{"OnlyTheExtension", "/tmp/.app", ".app"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LocalizedNameTest, DesktopEntriesUseTheirNameAndOtherFilesTheirFileName) {
    const fs::path entry = fs::temp_directory_path() / ("korvel-name-" + std::to_string(::getpid()) + ".desktop");
    // The second group has a `Name` too, which must not replace the one under `[Desktop Entry]`.
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Settings\n[Desktop Action x]\nName=Other\n";
    EXPECT_EQ(localizedName(entry), "Settings");
    EXPECT_EQ(localizedName("/tmp/report.pdf"), "report.pdf");
    EXPECT_EQ(localizedName(""), std::nullopt);
    fs::remove(entry);
}

}  // namespace
}  // namespace korvel::url
