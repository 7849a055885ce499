/*
 * Checks the path helpers: recognising web addresses, replacing, removing and creating items,
 * detecting media files, and locating temporary and support folders. The tests that touch files
 * work on real ones in a scratch folder, as link handling and failed operations depend on the file
 * system. The support-folder cases call the detail functions, which take the program name and base
 * folder as arguments, and so stay inside that scratch folder.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "BrenlowFoundation/FileSystem/URL.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace brenlow {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so each gets its own scratch member and
// the tests can reuse file names.
class URLTest : public ::testing::Test {
protected:
    // The tests count on missing parent folders being made: "box/sub" is never created by hand.
    void write(const fs::path& path, const std::string& text) { korvel::testsupport::writeFile(path, text); }
    static std::string read(const fs::path& path) { return korvel::testsupport::readFile(path); }
    korvel::testsupport::TemporaryFolder scratch{"url"};
    // Initialised from scratch, so it must stay declared after it; members are built in
    // declaration order.
    fs::path folder = scratch.path();
};

TEST(URLSchemeTest, WebSchemesAreExactAndCaseSensitive) {
    const std::vector<std::pair<std::string, bool>> cases{
        {"http://example.org", true}, {"https://example.org/a", true}, {"ftp://host/file", true},
        {"HTTPS://example.org", false}, {"file:///tmp", false},        {"/tmp/file", false},
        {"mailto:a@b.cd", false},       {"", false},                   {"httpx://a", false},
    };
    for (const auto& [url, web] : cases) EXPECT_EQ(URL::isWebURL(url), web) << url;
}

TEST_F(URLTest, ReplaceWithItemMovesOverAnExistingItemAndCopiesOtherwise) {
    write(folder / "new.txt", "new");
    write(folder / "target.txt", "old");
    // The destination comes first. As it exists, the source is moved onto it and disappears; with
    // no destination, as in the folder case below, the source is copied and stays.
    URL::replaceWithItem(folder / "target.txt", folder / "new.txt");
    EXPECT_EQ(read(folder / "target.txt"), "new");
    EXPECT_FALSE(URL::fileExists(folder / "new.txt")) << "the source was moved";

    write(folder / "source" / "inner.txt", "inside");
    URL::replaceWithItem(folder / "copy", folder / "source");
    EXPECT_EQ(read(folder / "copy" / "inner.txt"), "inside");
    EXPECT_TRUE(URL::fileExists(folder / "source" / "inner.txt")) << "the source was copied";

    // Replacing a file with itself must do nothing, since removing the destination first would
    // destroy the only copy.
    EXPECT_NO_THROW(URL::replaceWithItem(folder / "target.txt", folder / "target.txt"));
    EXPECT_EQ(read(folder / "target.txt"), "new");
    // A missing source must throw with the destination still intact.
    EXPECT_THROW(URL::replaceWithItem(folder / "target.txt", folder / "missing"), fs::filesystem_error);
    EXPECT_EQ(read(folder / "target.txt"), "new");
}

TEST_F(URLTest, RemovingContentsAndItems) {
    write(folder / "box" / "a.txt", "a");
    write(folder / "box" / "sub" / "b.txt", "b");
    // Empties the folder, nested folders included, but keeps the folder itself. A missing folder
    // is an error here, whereas removeIfExists accepts one.
    URL::removeContents(folder / "box");
    EXPECT_TRUE(fs::is_directory(folder / "box"));
    EXPECT_TRUE(fs::is_empty(folder / "box"));
    EXPECT_THROW(URL::removeContents(folder / "missing"), fs::filesystem_error);

    EXPECT_NO_THROW(URL::removeIfExists(folder / "missing"));
    URL::removeIfExists(folder / "box");
    EXPECT_FALSE(URL::fileExists(folder / "box"));
}

TEST_F(URLTest, CreateDirectoryIfNeededLeavesExistingItemsAlone) {
    write(folder / "file", "keep");
    // Anything at the path counts as existing, even a plain file, so the call neither throws nor
    // changes it.
    EXPECT_NO_THROW(URL::createDirectoryIfNeeded(folder / "file"));
    EXPECT_EQ(read(folder / "file"), "keep");
    URL::createDirectoryIfNeeded(folder / "a" / "b" / "c");
    EXPECT_TRUE(fs::is_directory(folder / "a" / "b" / "c"));
}

TEST_F(URLTest, FileExistsGoesByALinksTarget) {
    write(folder / "file", "x");
    fs::create_directories(folder / "box");
    fs::create_symlink(folder / "file", folder / "to-file");
    fs::create_symlink(folder / "box", folder / "to-box");
    // A link can be made to a target that does not exist. fileExists follows links and so reports
    // false for this one, although the path is taken.
    fs::create_symlink(folder / "nowhere", folder / "dangling");
    const std::vector<std::pair<std::string, bool>> cases{
        {"file", true}, {"box", true}, {"to-file", true}, {"to-box", true}, {"dangling", false}, {"nowhere", false},
    };
    for (const auto& [name, exists] : cases) EXPECT_EQ(URL::fileExists(folder / name), exists) << name;
    // Removing and replacing still meet the link itself.
    URL::removeIfExists(folder / "dangling");
    // symlink_status looks at the link itself. Following it would report false even if the
    // dangling link were still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "dangling")));
    fs::create_symlink(folder / "nowhere", folder / "dangling");
    write(folder / "new.txt", "new");
    // The link has to be replaced, not written through, so the path ends up as a regular file.
    URL::replaceWithItem(folder / "dangling", folder / "new.txt");
    EXPECT_EQ(read(folder / "dangling"), "new");
    EXPECT_FALSE(fs::is_symlink(folder / "dangling"));
}

TEST(URLNameTest, NameWithoutExtension) {
    // Only the last extension is cut off, so "report.final.pdf" keeps ".final".
    EXPECT_EQ(URL::nameWithoutExtension("/a/report.final.pdf"), "report.final");
    EXPECT_EQ(URL::nameWithoutExtension("/a/Makefile"), "Makefile");
    // std::filesystem gives an empty file name for a path that ends in a slash, so the last named
    // part has to be used instead.
    EXPECT_EQ(URL::nameWithoutExtension("/a/folder/"), "folder");
}

TEST_F(URLTest, MediaFilesByContentType) {
    // Types come from a fixture database, not the system's, so the results don't vary with the
    // machine.
    const fs::path globs = fs::path(KORVEL_TEST_SOURCE_DIR) / "fixtures" / "globs2";
    for (const auto* name : {"photo.PNG", "clip.mp4", "notes.txt", "raw.CRW", "raw.crw", "noextension"})
        write(folder / name, "x");
    // A folder with an image's name must not count as a media file, nor must a name with no file
    // behind it.
    fs::create_directories(folder / "album.png");
    // Capitals don't stop photo.PNG from matching, yet raw.CRW counts and raw.crw does not, so a
    // pattern can also demand exact case.
    const std::vector<std::pair<std::string, bool>> cases{
        {"photo.PNG", true}, {"clip.mp4", true},    {"notes.txt", false},  {"raw.CRW", true},
        {"raw.crw", false},  {"noextension", false}, {"album.png", false}, {"missing.png", false},
    };
    for (const auto& [name, media] : cases) EXPECT_EQ(URL::isMediaFile(folder / name, globs), media) << name;
    // Without a database the answer is false, not an error.
    EXPECT_FALSE(URL::isMediaFile(folder / "photo.PNG", folder / "no-database"));
}

TEST(URLTemporaryTest, TemporaryLocations) {
    const auto base = URL::temporaryFolder();
    EXPECT_EQ(URL::temporaryFolder("x"), base / "x");
    // Only a path is made up; nothing is created there, and two calls with the same subfolder must
    // differ.
    const auto first = URL::temporaryUniqueURL("sub");
    const auto second = URL::temporaryUniqueURL("sub");
    EXPECT_EQ(first.parent_path(), base / "sub");
    EXPECT_NE(first, second);
    EXPECT_EQ(first.filename().string().size(), 36u);
    EXPECT_FALSE(fs::exists(first));
}

TEST_F(URLTest, SupportFolderNeedsAProgramName) {
    try {
        // The base folder is valid, so the missing name alone causes the error.
        URL::detail::appSupportFolder(std::nullopt, folder);
        ADD_FAILURE();
    } catch (const URL::AppSupportError& error) {
        EXPECT_EQ(error.code(), URL::AppSupportErrorCode::missingDir);
        EXPECT_STREQ(error.what(), "Directory not found: Missing Bundle identifier or support directory");
    }
    try {
        // The failure is wrapped: the outer error has its own code, and its text ends with the
        // inner error's full text.
        URL::detail::ensureAppSupportURL(std::nullopt, folder, "Cache");
        ADD_FAILURE();
    } catch (const URL::AppSupportError& error) {
        EXPECT_EQ(error.code(), URL::AppSupportErrorCode::unableToCreateAppSupportDir);
        EXPECT_STREQ(error.what(), "Unable to create Application Support directory: Directory not found: Missing "
                                   "Bundle identifier or support directory");
    }
}

TEST_F(URLTest, SupportFolderIsMadeUnderTheBase) {
    EXPECT_EQ(URL::detail::appSupportFolder("Korvel", folder), folder / "Korvel");
    EXPECT_TRUE(fs::is_directory(folder / "Korvel"));
    // Asking for a path below the support folder creates nothing there. Only the ensure variant
    // makes the subfolder.
    EXPECT_EQ(URL::detail::appSupportURL("Korvel", folder, "Reports/today"), folder / "Korvel" / "Reports/today");
    EXPECT_FALSE(fs::exists(folder / "Korvel" / "Reports"));
    EXPECT_EQ(URL::detail::ensureAppSupportURL("Korvel", folder, "Reports"), folder / "Korvel" / "Reports");
    EXPECT_TRUE(fs::is_directory(folder / "Korvel" / "Reports"));

    // A plain file stands where a parent folder is needed, so creation fails and must come out as
    // an AppSupportError.
    write(folder / "Blocked", "a file");
    EXPECT_THROW(URL::detail::appSupportFolder("Blocked/inner", folder), URL::AppSupportError);
}

}  // namespace
}  // namespace brenlow
