#include "Platform/Core/AtomicFile.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <algorithm>

namespace fs = std::filesystem;
using platform::AtomicFile;
using platform::AtomicFileError;
using platform::AtomicFileErrorCode;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    static std::string read(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static mode_t modeOf(const fs::path& path) {
        struct stat info {};
        ::lstat(path.c_str(), &info);
        return info.st_mode & 07777;
    }

    korvel::testsupport::TemporaryFolder scratch{"atomic-file"};
    fs::path folder = scratch.path();
};

}  // namespace

TEST_F(AtomicFileTest, CreatesAndReplacesWithExactBytes) {
    const auto path = folder / "state.json";
    const std::string binary("a\0b\n\xff", 5);
    AtomicFile::write(path, binary);
    EXPECT_EQ(read(path), binary);
    AtomicFile::write(path, "second");
    EXPECT_EQ(read(path), "second");
    AtomicFile::write(path, "");
    EXPECT_EQ(read(path), "");
    EXPECT_EQ(entries(), (std::vector<std::string>{"state.json"}));
}

TEST_F(AtomicFileTest, KeepsTheModeOfAnExistingFileAndUsesTheUmaskForANewOne) {
    const auto kept = folder / "kept";
    AtomicFile::write(kept, "old");
    ::chmod(kept.c_str(), 0604);
    AtomicFile::write(kept, "new");
    EXPECT_EQ(modeOf(kept), 0604u);

    const mode_t previous = ::umask(027);
    AtomicFile::write(folder / "fresh", "x");
    ::umask(previous);
    EXPECT_EQ(modeOf(folder / "fresh"), 0640u);
}

TEST_F(AtomicFileTest, ReplacesASymbolicLinkInsteadOfFollowingIt) {
    const auto elsewhere = folder / "elsewhere";
    AtomicFile::write(elsewhere, "untouched");
    fs::create_symlink(elsewhere, folder / "link");
    AtomicFile::write(folder / "link", "replaced");
    EXPECT_FALSE(fs::is_symlink(folder / "link"));
    EXPECT_EQ(read(folder / "link"), "replaced");
    EXPECT_EQ(read(elsewhere), "untouched");
}

TEST_F(AtomicFileTest, FailureLeavesTheOldStateAndNoTemporaryFile) {
    // A folder in the way: everything succeeds up to the rename, which must fail and clean up (also as root).
    fs::create_directory(folder / "occupied");
    AtomicFile::write(folder / "occupied" / "inner", "inside");
    try {
        AtomicFile::write(folder / "occupied", "data");
        FAIL() << "writing over a folder must fail";
    } catch (const AtomicFileError& error) {
        EXPECT_EQ(error.code(), AtomicFileErrorCode::renameFailed);
        EXPECT_NE(std::string(error.what()).find("occupied"), std::string::npos);
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"occupied"}));
    EXPECT_EQ(read(folder / "occupied" / "inner"), "inside");

    try {
        AtomicFile::write(folder / "missing" / "file", "data");
        FAIL() << "a missing folder must fail";
    } catch (const AtomicFileError& error) {
        EXPECT_EQ(error.code(), AtomicFileErrorCode::createTemporaryFailed);
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"occupied"}));
}
