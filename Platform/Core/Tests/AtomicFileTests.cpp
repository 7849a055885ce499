/*
 * Checks that a write replaces its target as a whole: new bytes, the old mode kept, no link
 * followed, nothing left behind on failure. Each test gets its own folder, and comparing entries()
 * with the expected names is how a stray temporary file would show. Most tests go through
 * AtomicFile::write; the last one also drives platform::atomicfile::write, whose flag selects the
 * kind of temporary file.
 */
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
        // Directory order is unspecified, so the names are sorted to compare with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Uses lstat, so a link would report itself and not its target. The mask drops the file type
    // and keeps the permission, set-id and sticky bits: 0100604 gives 0604.
    static mode_t modeOf(const fs::path& path) {
        struct stat info {};
        ::lstat(path.c_str(), &info);
        return info.st_mode & 07777;
    }

    // Has to stay above `folder`, whose initializer calls it: members are initialized in
    // declaration order.
    korvel::testsupport::TemporaryFolder scratch{"atomic-file"};
    fs::path folder = scratch.path();
};

}  // namespace

TEST_F(AtomicFileTest, CreatesAndReplacesWithExactBytes) {
    const auto path = folder / "state.json";
    // The explicit length keeps the embedded NUL: a, NUL, b, newline and 0xFF make 5 bytes, where
    // a plain C string would end after the a.
    const std::string binary("a\0b\n\xff", 5);
    AtomicFile::write(path, binary);
    EXPECT_EQ(read(path), binary);
    AtomicFile::write(path, "second");
    EXPECT_EQ(read(path), "second");
    // Empty contents still leave a file in place, as the entries() check shows.
    AtomicFile::write(path, "");
    EXPECT_EQ(read(path), "");
    EXPECT_EQ(entries(), (std::vector<std::string>{"state.json"}));
}

TEST_F(AtomicFileTest, KeepsTheModeOfAnExistingFileAndUsesTheUmaskForANewOne) {
    const auto kept = folder / "kept";
    AtomicFile::write(kept, "old");
    ::chmod(kept.c_str(), 0604);
    // The file renamed into place is a different one, so the old 0604 has to be carried over to
    // it.
    AtomicFile::write(kept, "new");
    EXPECT_EQ(modeOf(kept), 0604u);

    // The umask belongs to the whole process, so it is put back right after the write, before the
    // assertion. 0666 without the bits of 027 gives 0640.
    const mode_t previous = ::umask(027);
    AtomicFile::write(folder / "fresh", "x");
    ::umask(previous);
    EXPECT_EQ(modeOf(folder / "fresh"), 0640u);
}

TEST_F(AtomicFileTest, ReplacesASymbolicLinkInsteadOfFollowingIt) {
    const auto elsewhere = folder / "elsewhere";
    AtomicFile::write(elsewhere, "untouched");
    fs::create_symlink(elsewhere, folder / "link");
    // A rename replaces the link itself, so the file it pointed to keeps its text.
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
    // Only the top level is listed, so `inner` does not appear and is checked by its contents.
    EXPECT_EQ(entries(), (std::vector<std::string>{"occupied"}));
    EXPECT_EQ(read(folder / "occupied" / "inner"), "inside");

    try {
        AtomicFile::write(folder / "missing" / "file", "data");
        FAIL() << "a missing folder must fail";
    } catch (const AtomicFileError& error) {
        // The missing parent is not created for the caller: the write already fails at making its
        // temporary file.
        EXPECT_EQ(error.code(), AtomicFileErrorCode::createTemporaryFailed);
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"occupied"}));
}

// Both ways of making the temporary file keep every guarantee, for names up to the 255 bytes a folder takes: the
// temporary name's length is its own, not the target's plus a suffix.
TEST_F(AtomicFileTest, EitherTemporaryFileTakesNamesUpToTheLongestAFolderHolds) {
    for (const bool unnamedFirst : {true, false}) {
        SCOPED_TRACE(unnamedFirst ? "unnamed temporary file" : "named temporary file");
        for (const std::size_t length : {1u, 241u, 242u, 250u, 255u}) {
            SCOPED_TRACE(length);
            const std::string name(length, 'r');
            const auto path = folder / name;
            // The first write creates the file and the second replaces it, so both cases run at
            // each length, and the mode set in between must survive.
            platform::atomicfile::write(path, "first", unnamedFirst);
            ::chmod(path.c_str(), 0604);
            platform::atomicfile::write(path, "second", unnamedFirst);
            EXPECT_EQ(read(path), "second");
            EXPECT_EQ(modeOf(path), 0604u);
            EXPECT_EQ(entries(), std::vector<std::string>{name});

            // A link at the target is replaced, never written through.
            fs::remove(path);
            // The link dangles until the next line creates its target.
            fs::create_symlink(folder / "elsewhere", path);
            AtomicFile::write(folder / "elsewhere", "untouched");
            platform::atomicfile::write(path, "replaced", unnamedFirst);
            EXPECT_FALSE(fs::is_symlink(path));
            EXPECT_EQ(read(path), "replaced");
            EXPECT_EQ(read(folder / "elsewhere"), "untouched");
            // Empties the folder again, because the next length expects entries() to hold a single
            // name.
            fs::remove(path);
            fs::remove(folder / "elsewhere");
        }

        // A failed rename leaves no temporary file, named or not.
        fs::create_directory(folder / "occupied");
        // This folder is empty, unlike the one in the earlier failure test, yet a file still
        // cannot be renamed over it.
        EXPECT_THROW(platform::atomicfile::write(folder / "occupied", "data", unnamedFirst), AtomicFileError);
        EXPECT_EQ(entries(), std::vector<std::string>{"occupied"});
        fs::remove(folder / "occupied");
    }
}
