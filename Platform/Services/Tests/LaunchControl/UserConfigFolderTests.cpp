#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Platform/Services/LaunchControl/UserConfigFolder.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace fs = std::filesystem;

namespace platform {
namespace {

TEST(UserConfigFolderTest, TakesTheVariableOnlyForAFolderOfTheUsersOwnThatNobodyElseCanChange) {
    const korvel::testsupport::TemporaryFolder root{"korvel-config-folder"};
    const auto folder = [&](const char* relative, fs::perms perms) {
        fs::create_directories(root / relative);
        fs::permissions(root / relative, perms);
    };
    folder("srv/own", fs::perms::owner_all);
    folder("srv/shared", fs::perms::owner_all | fs::perms::group_all);
    folder("srv/open", fs::perms::owner_all | fs::perms::others_all);
    root.write("srv/file", "x");
    fs::create_directory_symlink(root / "srv/own", root / "srv/to-own");
    fs::create_directory_symlink(root / "srv/open", root / "srv/to-open");
    const uid_t me = ::getuid();

    const struct {
        const char* name;
        const char* variable;  // nullptr: not set
        uid_t owner;
        UserConfigFolder expected;
    } cases[] = {
        {"unset: the home's", nullptr, me, {"/home/someone/.config", ""}},
        {"relative: ignored, as the XDG rules say", "relative/conf", me, {"/home/someone/.config", ""}},
        {"empty: ignored", "", me, {"/home/someone/.config", ""}},
        {"the user's own folder", "/srv/own/", me, {"/srv/own", ""}},
        {"a link to the user's own folder", "/srv/to-own", me, {"/srv/to-own", ""}},
        {"another user's folder", "/srv/own", me + 1, {"", "The configuration folder /srv/own belongs to another user"}},
        {"writable by the group", "/srv/shared", me,
         {"", "The configuration folder /srv/shared can be changed by other users"}},
        {"writable by anyone, through a link", "/srv/to-open", me,
         {"", "The configuration folder /srv/to-open can be changed by other users"}},
        {"a file", "/srv/file", me, {"", "The configuration folder /srv/file is not a folder"}},
        {"missing", "/srv/missing", me, {"", "The configuration folder /srv/missing does not exist"}},
    };
    for (const auto& c : cases) {
        FolderEnvironment environment{root.path(), "/home/someone", {}};
        if (c.variable) environment.variables["XDG_CONFIG_HOME"] = c.variable;
        const UserConfigFolder result = userConfigFolder(environment, c.owner);
        EXPECT_EQ(result.path, c.expected.path) << c.name;
        EXPECT_EQ(result.refusal, c.expected.refusal) << c.name;
    }
}

}  // namespace
}  // namespace platform
