#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Platform/Core/ProcessError.hpp"
#include "Platform/Services/LaunchControl/LaunchControl.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sets a variable (none: unsets it) for the scope of a test.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* previous = ::getenv(name)) previous_ = previous;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (previous_) ::setenv(name_.c_str(), previous_->c_str(), 1);
        else ::unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> previous_;
};

// Stand-ins for systemctl and setpriv that record how they were called.
class LaunchControlTest : public testing::Test {
protected:
    void SetUp() override {
        writeScript(folder / "systemctl",
                    "echo \"systemctl $*\" >> '" + (folder / "calls").string() + "'\n"
                    "echo \"runtime=$XDG_RUNTIME_DIR\" >> '" + (folder / "calls").string() + "'\n"
                    "[ \"$2\" = list-unit-files ] && echo \"config=$XDG_CONFIG_HOME\" >> '" + (folder / "calls").string() + "'\n"
                    "echo out; echo err >&2\n"
                    "[ \"$2\" = fail ] && exit 3\n"
                    "[ \"$2\" = hang ] && exec sleep 30\n"
                    "exit 0\n");
        // Runs what follows "--", as setpriv does once it has changed the ids.
        writeScript(folder / "setpriv",
                    "echo \"setpriv $*\" >> '" + (folder / "calls").string() + "'\n"
                    "while [ \"$1\" != -- ]; do shift; done; shift; exec \"$@\"\n");
    }

    void writeScript(const fs::path& path, const std::string& body) {
        std::ofstream(path) << "#!/bin/sh\n" << body;
        fs::permissions(path, fs::perms::owner_all);
    }
    LaunchControl control(std::optional<uid_t> effectiveUser) {
        return LaunchControl({folder / "systemctl", folder / "setpriv", 5s, effectiveUser});
    }
    std::string calls() { return readText(folder / "calls"); }

    korvel::testsupport::TemporaryFolder scratch{"korvel-launch"};
    fs::path folder = scratch.path();
};

TEST_F(LaunchControlTest, SystemCommandsRunTheToolDirectly) {
    const LaunchControlResult result = control(0).run(LaunchDomain::system(), {"enable", "cups.service"});
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.command, (std::vector<std::string>{"enable", "cups.service"}));
    EXPECT_EQ(result.output, "out\nerr\n");
    EXPECT_EQ(calls(), "systemctl enable cups.service\nruntime=" + std::string(getenv("XDG_RUNTIME_DIR") ?: "") + "\n");
}

TEST_F(LaunchControlTest, AUserCommandRunsAsThatUserWhenWeAreRoot) {
    const LaunchControlResult result = control(0).run(LaunchDomain::user(1000, 1001), {"disable", "sync.service"});
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.command, (std::vector<std::string>{"--user", "disable", "sync.service"}));
    EXPECT_EQ(calls(), "setpriv --reuid=1000 --regid=1001 --init-groups -- " + (folder / "systemctl").string() +
                           " --user disable sync.service\n"
                           "systemctl --user disable sync.service\nruntime=/run/user/1000\n");
}

TEST_F(LaunchControlTest, AUserCommandOfOurOwnUserNeedsNoChangeOfIds) {
    ScopedVariable runtime("XDG_RUNTIME_DIR", nullptr);
    control(1000).run(LaunchDomain::user(1000, 1000), {"start", "a.service"});
    control(0).run(LaunchDomain::user(0, 0), {"start", "b.service"});
    EXPECT_EQ(calls(), "systemctl --user start a.service\nruntime=/run/user/1000\n"
                       "systemctl --user start b.service\nruntime=/run/user/0\n");
}

// The user's own tool asks the manager of the user's session, with the user's folders; another user's tool gets
// none of ours.
TEST_F(LaunchControlTest, OurOwnUsersToolRunsInOurEnvironmentAnotherUsersInNoneOfIt) {
    ScopedVariable runtime("XDG_RUNTIME_DIR", "/tmp/session-runtime");
    ScopedVariable config("XDG_CONFIG_HOME", "/srv/conf");
    control(1000).run(LaunchDomain::user(1000, 1000), {"list-unit-files"});
    control(0).run(LaunchDomain::user(1000, 1000), {"list-unit-files"});
    // The user's own configuration folder, where the daemon has taken it, is the tool's in either case.
    control(1000).run(LaunchDomain::user(1000, 1000, "/home/u/conf"), {"list-unit-files"});
    control(0).run(LaunchDomain::user(1000, 1000, "/home/u/conf"), {"list-unit-files"});
    const std::string tool = (folder / "systemctl").string();
    const std::string asThatUser = "setpriv --reuid=1000 --regid=1000 --init-groups -- " + tool +
                                   " --user list-unit-files\nsystemctl --user list-unit-files\nruntime=/run/user/1000\n";
    EXPECT_EQ(calls(), "systemctl --user list-unit-files\nruntime=/tmp/session-runtime\nconfig=/srv/conf\n" +
                           asThatUser + "config=\n"
                           "systemctl --user list-unit-files\nruntime=/tmp/session-runtime\nconfig=/home/u/conf\n" +
                           asThatUser + "config=/home/u/conf\n");
}

TEST_F(LaunchControlTest, FailuresAndTimeLimitsAreResultsAndAMissingToolThrows) {
    const LaunchControlResult failed = control(0).run(LaunchDomain::system(), {"enable", "fail"});
    EXPECT_FALSE(failed.succeeded());
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_EQ(failed.output, "out\nerr\n");

    LaunchControl quick({folder / "systemctl", folder / "setpriv", 200ms, 0});
    const LaunchControlResult hung = quick.run(LaunchDomain::system(), {"start", "hang"});
    EXPECT_TRUE(hung.timedOut);
    EXPECT_FALSE(hung.succeeded());

    LaunchControl missing({folder / "none", folder / "setpriv", 1s, 0});
    EXPECT_THROW(missing.run(LaunchDomain::system(), {"enable", "x.service"}), ProcessError);
}

TEST(UnitNameTest, AcceptsOnlyNamesThatCannotBeReadAsOptions) {
    for (const char* good : {"cups.service", "getty@tty1.service", "fstrim.timer", "dev-sda1.swap", "a\\x2db.mount"})
        EXPECT_TRUE(isValidUnitName(good)) << good;
    for (const char* bad : {"", "--now.service", "-x.service", ".service", "noext", "a b.service", "a;b.service",
                            "a/b.service", "x.", "ä.service"})
        EXPECT_FALSE(isValidUnitName(bad)) << bad;
}

}  // namespace
}  // namespace platform
