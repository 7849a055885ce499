/*
 * Checks that readConfigurationFile gives the whole text of a regular file and nullopt for what it
 * declines. Links are followed, so the kind of the final target decides. The FIFO cases run under
 * a helper that reports whether the read finished with no writer present.
 */
#include "Platform/Core/ConfigurationFile.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Platform/TestSupport/TemporaryFolder.hpp"
#include "Platform/TestSupport/WaitingReader.hpp"

namespace fs = std::filesystem;
using platform::readConfigurationFile;

TEST(ConfigurationFile, ReadsARegularFileWholeAlsoThroughALink) {
    korvel::testsupport::TemporaryFolder folder("configuration-file");
    const auto file = folder.write("user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/D\"\n");
    EXPECT_EQ(readConfigurationFile(file), "XDG_DOWNLOAD_DIR=\"$HOME/D\"\n");
    fs::create_symlink(file, folder / "link");
    EXPECT_EQ(readConfigurationFile(folder / "link"), readConfigurationFile(file));
    // An empty file is still a file: it gives an empty string, not nullopt.
    EXPECT_EQ(readConfigurationFile(folder.write("empty", "")), "");
}

TEST(ConfigurationFile, OnlyAFileWithinTheLimitIsRead) {
    korvel::testsupport::TemporaryFolder folder("configuration-file");
    const auto file = folder.write("entry.desktop", std::string(100, 'x'));
    // The limit is inclusive: 100 bytes pass a limit of 100, while 99 refuses the whole file
    // instead of returning its first 99 bytes.
    EXPECT_EQ(readConfigurationFile(file, 100), std::string(100, 'x'));
    EXPECT_EQ(readConfigurationFile(file, 99), std::nullopt);
    EXPECT_EQ(readConfigurationFile(folder.write("big", std::string(platform::kConfigurationFileLimit + 1, 'y'))),
              std::nullopt);
}

// What is no regular file is never read: a FIFO would wait for a writer, /dev/zero never ends.
TEST(ConfigurationFile, AFifoADeviceAFolderOrNothingGiveNone) {
    korvel::testsupport::TemporaryFolder folder("configuration-file");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    fs::create_symlink(folder / "fifo", folder / "fifo-link");
    fs::create_symlink("/dev/zero", folder / "zero");
    fs::create_directory(folder / "folder");
    for (const char* name : {"fifo", "fifo-link"}) {
        // Starts with a value, so a nullopt afterwards can only come from the call.
        std::optional<std::string> text{"unset"};
        // The helper gets the FIFO itself in both rounds, also when the read goes through the
        // link.
        EXPECT_TRUE(korvel::testsupport::finishesWithoutAWriter(folder / "fifo", [&] {
            text = readConfigurationFile(folder / name);
        })) << name;
        EXPECT_EQ(text, std::nullopt) << name;
    }
    for (const char* name : {"zero", "folder", "missing"}) EXPECT_EQ(readConfigurationFile(folder / name), std::nullopt) << name;
}
