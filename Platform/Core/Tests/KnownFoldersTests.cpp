/*
 * Checks how a user's folders are found from a home, a set of variables and the user-dirs.dirs
 * file in the preferences folder. The fixture tests put a temporary root in front of the paths,
 * write that file where needed and build a new KnownFolders after a change, so they do not depend
 * on when it is read. path() names a folder whether or not it exists, while downloads(), desktop()
 * and the user directory calls leave out a missing one. The FolderEnvironment tests cover where
 * home and variables come from: the process or the user database.
 */
#include "Platform/Core/KnownFolders.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"
#include "Platform/TestSupport/WaitingReader.hpp"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;
using platform::FolderEnvironment;
using platform::KnownFolder;
using platform::KnownFolders;

namespace {

class KnownFoldersTest : public ::testing::Test {
protected:
    // The home is fixed and `root` goes in front of it, so lookups stay inside the temporary
    // folder.
    FolderEnvironment environment(std::map<std::string, std::string> variables = {}) const {
        return {root, "/home/alice", std::move(variables)};
    }
    void writeUserDirs(const fs::path& configHome, const std::string& text) const {
        // relative_path() drops the leading slash. With it, `root / configHome` would be the
        // absolute path alone and the write would leave the temporary folder.
        korvel::testsupport::writeFile(root / configHome.relative_path() / "user-dirs.dirs", text);
    }

    korvel::testsupport::TemporaryFolder scratch{"known-folders"};
    // Initialised from `scratch`, which therefore has to be declared first.
    fs::path root = scratch.path();
};

}  // namespace

TEST_F(KnownFoldersTest, DefaultsWhenNoVariableIsSet) {
    const KnownFolders folders(environment());
    const std::pair<KnownFolder, const char*> expected[] = {
        {KnownFolder::applicationSupport, "home/alice/.local/share"},
        {KnownFolder::caches, "home/alice/.cache"},
        {KnownFolder::logs, "home/alice/.local/state/log"},
        {KnownFolder::preferences, "home/alice/.config"},
        {KnownFolder::trash, "home/alice/.local/share/Trash/files"},
        {KnownFolder::downloads, "home/alice/Downloads"},
        {KnownFolder::temporary, "tmp"},
        {KnownFolder::home, "home/alice"},
    };
    for (const auto& [folder, path] : expected) EXPECT_EQ(folders.path(folder), root / path) << rawValue(folder);
    // A KnownFolder case added without a row above makes the counts differ.
    EXPECT_EQ(std::size(expected), platform::allCases(KnownFolder{}).size());
}

TEST_F(KnownFoldersTest, AbsoluteVariablesWinAndEmptyOrRelativeOnesAreIgnored) {
    const KnownFolders set(environment({{"XDG_DATA_HOME", "/data/share/"},
                                        {"XDG_CACHE_HOME", "/var/cache/alice"},
                                        {"XDG_STATE_HOME", "/state"},
                                        {"XDG_CONFIG_HOME", "/etc/alice"},
                                        {"TMPDIR", "/run/user/1000/tmp"}}));
    EXPECT_EQ(set.applicationSupport(), root / "data/share");
    // The trash has no variable of its own here: it follows the data folder, as the logs follow
    // the state folder.
    EXPECT_EQ(set.trash(), root / "data/share/Trash/files");
    EXPECT_EQ(set.caches(), root / "var/cache/alice");
    EXPECT_EQ(set.logs(), root / "state/log");
    EXPECT_EQ(set.preferences(), root / "etc/alice");
    EXPECT_EQ(set.temporary(), root / "run/user/1000/tmp");

    // `~` is not expanded, so ~/.config counts as relative and is ignored like relative/cache.
    const KnownFolders ignored(environment({{"XDG_DATA_HOME", ""},
                                            {"XDG_CACHE_HOME", "relative/cache"},
                                            {"XDG_CONFIG_HOME", "~/.config"},
                                            {"TMPDIR", ""}}));
    EXPECT_EQ(ignored.applicationSupport(), root / "home/alice/.local/share");
    EXPECT_EQ(ignored.caches(), root / "home/alice/.cache");
    EXPECT_EQ(ignored.preferences(), root / "home/alice/.config");
    EXPECT_EQ(ignored.temporary(), root / "tmp");
}

TEST_F(KnownFoldersTest, DownloadsComeFromUserDirsWhenValid) {
    const std::pair<const char*, const char*> cases[] = {
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOWNLOAD_DIR=\"$HOME/Telechargements\"\n",
         "home/alice/Telechargements"},
        {"XDG_DOWNLOAD_DIR=\"/srv/downloads\"\n", "srv/downloads"},
        {"XDG_DOWNLOAD_DIR=\"$HOME/\"\n", "home/alice"},
        // To a shell "$HOME//" is the home and "$HOME//Downloads" ~/Downloads, never the root or /Downloads.
        {"XDG_DOWNLOAD_DIR=\"$HOME//\"\n", "home/alice"},
        {"XDG_DOWNLOAD_DIR=\"$HOME///\"\n", "home/alice"},
        {"XDG_DOWNLOAD_DIR=\"$HOME//Telechargements\"\n", "home/alice/Telechargements"},
        {"XDG_DOWNLOAD_DIR=\"$HOME//a//b/\"\n", "home/alice/a/b"},
        {"  XDG_DOWNLOAD_DIR=\"$HOME/first\"\nXDG_DOWNLOAD_DIR=\"$HOME/second\"\r\n", "home/alice/second"},
        {"XDG_DOWNLOAD_DIR=relative\nXDG_DOWNLOAD_DIR=\"elsewhere\"\n", "home/alice/Downloads"},
        {"XDG_DOWNLOAD_DIR=\"$HOME/unterminated\n", "home/alice/Downloads"},
        {"", "home/alice/Downloads"},
    };
    // The rows fix the parsing rules: of two valid lines the later wins ("second" over "first"), a
    // carriage return at the end is accepted, and a relative or unterminated value leaves the
    // default. An absolute value such as /srv/downloads is placed below `root` too.
    for (const auto& [text, expected] : cases) {
        writeUserDirs("/home/alice/.config", text);
        EXPECT_EQ(KnownFolders(environment()).path(KnownFolder::downloads), root / expected) << text;
    }
    // The file is read from the preferences folder that XDG_CONFIG_HOME names.
    writeUserDirs("/cfg", "XDG_DOWNLOAD_DIR=\"$HOME/FromCfg\"\n");
    // Needed because downloads() gives nothing for a folder that does not exist, unlike the path()
    // call above.
    fs::create_directories(root / "home/alice/FromCfg");
    EXPECT_EQ(KnownFolders(environment({{"XDG_CONFIG_HOME", "/cfg"}})).downloads(), root / "home/alice/FromCfg");
}

TEST_F(KnownFoldersTest, UserFoldersComeFromUserDirsWithTheirDefaults) {
    writeUserDirs("/home/alice/.config",
                  "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\nXDG_DOCUMENTS_DIR=\"/srv/docs\"\nXDG_MUSIC_DIR=\"$HOME/\"\n"
                  "XDG_PICTURES_DIR=bad\n");
    // Desktop exists although the file names Bureau, so a default listed beside the configured
    // folder would show up in the comparison below.
    for (const char* folder : {"home/alice/Bureau", "home/alice/Desktop", "home/alice/Downloads", "home/alice/Templates",
                               "home/alice/Public", "srv/docs", "home/alice/Music", "home/alice/Pictures"})
        fs::create_directories(root / folder);
    const KnownFolders folders(environment());
    EXPECT_EQ(folders.desktop(), root / "home/alice/Bureau");
    // The key is the middle part of the variable's name: DOCUMENTS selects XDG_DOCUMENTS_DIR.
    EXPECT_EQ(folders.userDirectory("DOCUMENTS"), root / "srv/docs");
    EXPECT_EQ(folders.userDirectory("PICTURES"), root / "home/alice/Pictures") << "a malformed line: the default";
    EXPECT_EQ(folders.userDirectory("NOSUCHKEY"), std::nullopt);
    // Music is set to the home (removed), Videos has no folder: both absent.
    const std::vector<std::filesystem::path> expected{
        root / "home/alice/Bureau", root / "home/alice/Downloads", root / "home/alice/Templates",
        root / "home/alice/Public", root / "srv/docs",             root / "home/alice/Pictures"};
    // Comparing the vectors fixes the order as well as the content.
    EXPECT_EQ(folders.userDirectories(), expected);
    writeUserDirs("/home/alice/.config", "");
    EXPECT_EQ(KnownFolders(environment()).desktop(), root / "home/alice/Desktop");
}

// xdg-user-dirs writes "$HOME/" for a folder the user removed: that folder is absent, not the whole home. So is
// one that is no folder or that really is the home through a link.
TEST_F(KnownFoldersTest, AUserFolderThatIsTheHomeOrNoFolderIsAbsent) {
    const fs::path home = root / "home/alice";
    fs::create_directories(home / "Documents");
    fs::create_directories(home / "Real");
    // The target counts from the link's own folder, so `self` leads back to the home. The path's
    // text does not show that; the link has to be resolved.
    fs::create_directory_symlink(".", home / "self");
    // This link leads to a real folder and is reported as `linked`, not under the name of its
    // target.
    fs::create_directory_symlink("Real", home / "linked");
    korvel::testsupport::writeFile(home / "file", "not a folder");
    const std::pair<const char*, std::optional<fs::path>> cases[] = {
        {"\"$HOME/\"", std::nullopt},
        {"\"$HOME//\"", std::nullopt},
        {"\"$HOME//Documents/..\"", std::nullopt},
        {"\"$HOME\"", std::nullopt},
        {"\"/home/alice/\"", std::nullopt},
        {"\"$HOME/Documents/..\"", std::nullopt},
        {"\"$HOME/self\"", std::nullopt},
        {"\"$HOME/self/\"", std::nullopt},
        {"\"$HOME/file\"", std::nullopt},
        {"\"$HOME/missing\"", std::nullopt},
        {"\"$HOME/Real\"", home / "Real"},
        {"\"$HOME/linked\"", home / "linked"},
    };
    for (const auto& [value, expected] : cases) {
        writeUserDirs("/home/alice/.config",
                      std::string("XDG_DOWNLOAD_DIR=") + value + "\nXDG_DESKTOP_DIR=" + value + "\n");
        const KnownFolders folders(environment());
        EXPECT_EQ(folders.downloads(), expected) << value;
        EXPECT_EQ(folders.desktop(), expected) << value;
        const auto all = folders.userDirectories();
        EXPECT_EQ(std::count(all.begin(), all.end(), home), 0) << value;
    }
    // Without the file the defaults count only where they are folders.
    writeUserDirs("/home/alice/.config", "");
    EXPECT_EQ(KnownFolders(environment()).downloads(), std::nullopt);
    // Real and linked exist as well but are no defaults, so Documents alone is left.
    EXPECT_EQ(KnownFolders(environment()).userDirectories(), std::vector<fs::path>{home / "Documents"});
}

// A user-dirs.dirs that is no regular file (a FIFO nothing writes to, a link to /dev/zero, a folder, one far too
// large for the small file it is) is not read: the defaults hold, and nothing waits.
TEST_F(KnownFoldersTest, AUserDirsThatIsNoSmallRegularFileIsNotReadAndNothingWaits) {
    const fs::path config = root / "home/alice/.config";
    fs::create_directories(config);
    // The default has to exist, so that downloads() gives a path and an empty result means that
    // the default was not used.
    fs::create_directories(root / "home/alice/Downloads");
    ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
    // A maker's position is the case number in the messages. The last one puts a valid line before
    // 1 << 20 = 1,048,576 filler characters: if it were read, the result would be empty, as Big is
    // never created, instead of Downloads.
    std::vector<std::function<void()>> makers{
        [&] { ASSERT_EQ(::mkfifo((config / "user-dirs.dirs").c_str(), 0600), 0); },
        [&] { fs::create_symlink(root / "fifo", config / "user-dirs.dirs"); },
        [&] { fs::create_symlink("/dev/zero", config / "user-dirs.dirs"); },
        [&] { fs::create_directory(config / "user-dirs.dirs"); },
        [&] { writeUserDirs("/home/alice/.config", "XDG_DOWNLOAD_DIR=\"$HOME/Big\"\n" + std::string(1 << 20, '#')); },
    };
    for (std::size_t index = 0; index < makers.size(); ++index) {
        // A name already taken would make the next maker fail. remove_all clears a folder as well
        // as a file, and of a link it removes the link itself, so the FIFO in `root` outlasts the
        // second case.
        fs::remove_all(config / "user-dirs.dirs");
        makers[index]();
        std::optional<fs::path> downloads;
        // is_fifo follows links, so the first two cases pass user-dirs.dirs itself. The others
        // have no FIFO there and pass the spare one, so the helper gets a real FIFO in all of
        // them.
        const fs::path fifo = fs::is_fifo(config / "user-dirs.dirs") ? config / "user-dirs.dirs" : root / "fifo";
        EXPECT_TRUE(korvel::testsupport::finishesWithoutAWriter(fifo, [&] { downloads = KnownFolders(environment()).downloads(); }))
            << "case " << index;
        EXPECT_EQ(downloads, root / "home/alice/Downloads") << "case " << index;
    }
}

TEST(FolderEnvironment, CurrentTakesHomeAndVariablesFromTheEnvironment) {
    const char* savedHome = std::getenv("HOME");
    // A copy, because setenv may overwrite the string that getenv points to. The pointer then
    // serves just to tell an unset HOME from an empty one.
    const std::string saved = savedHome ? savedHome : "";
    ::setenv("HOME", "/home/tester", 1);
    ::setenv("XDG_CACHE_HOME", "/cache/tester", 1);
    // The variables are put back before the expectations run, so the result has to hold its own
    // copies of the values.
    const auto environment = FolderEnvironment::current();
    ::unsetenv("XDG_CACHE_HOME");
    if (savedHome) ::setenv("HOME", saved.c_str(), 1); else ::unsetenv("HOME");
    EXPECT_EQ(environment.home, "/home/tester");
    EXPECT_EQ(environment.root, "/");
    EXPECT_EQ(environment.variables.at("XDG_CACHE_HOME"), "/cache/tester");
    EXPECT_EQ(KnownFolders(environment).caches(), "/cache/tester");
}

TEST(FolderEnvironment, ForUserLooksUpTheHomeAndIgnoresOurVariables) {
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    ::setenv("XDG_DATA_HOME", "/not/for/others", 1);
    // XDG_DATA_HOME belongs to the calling process and not to the user asked for, so the data
    // folder must be the default below the home from the user database.
    const auto environment = FolderEnvironment::forUser(::getuid(), "/fixture");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(environment.home, entry->pw_dir);
    EXPECT_TRUE(environment.variables.empty());
    EXPECT_EQ(KnownFolders(environment).applicationSupport(),
              fs::path("/fixture") / fs::path(entry->pw_dir).relative_path() / ".local/share");

    try {
        // An exception of another type would leave this block and fail the test too; the code
        // check tells an unknown user from other errors of the same type.
        FolderEnvironment::forUser(static_cast<uid_t>(3'999'999'999u));
        FAIL() << "an unknown uid must be refused";
    } catch (const platform::KnownFoldersError& error) {
        EXPECT_EQ(error.code(), platform::KnownFoldersErrorCode::unknownUser);
    }
}
