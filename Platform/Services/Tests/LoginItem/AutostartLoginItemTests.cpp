#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "Platform/Services/LaunchControl/AutostartEntry.hpp"
#include "Platform/Services/LoginItem/AutostartLoginItem.hpp"
#include "Platform/Services/ServiceManager/ServiceManagerError.hpp"
#include "Platform/TestSupport/WaitingReader.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

class AutostartLoginItemTest : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("korvel-login-" + std::to_string(::getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "My Apps");
        program = folder / "My Apps" / "korvel-monitor";
        write(program, "#!/bin/sh\n");
        ::chmod(program.c_str(), 0755);
    }
    void TearDown() override { fs::remove_all(folder); }

    static void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    AutostartLoginItem item() {
        return AutostartLoginItem({program, {}, "org.brenlow.KorvelMonitor.desktop", "Korvel Monitor",
                                   "org.brenlow.KorvelMonitor", folder / "config" / "autostart"});
    }

    fs::path folder;
    fs::path program;
};

TEST_F(AutostartLoginItemTest, RegisteringWritesAnEntryThatRunsTheProgram) {
    auto login = item();
    EXPECT_EQ(login.status(), ServiceStatus::notRegistered);
    login.registerService();  // the autostart folder does not exist yet
    EXPECT_EQ(login.status(), ServiceStatus::enabled);
    const std::string text = read(login.entryPath());
    EXPECT_EQ(text, "[Desktop Entry]\nType=Application\nName=Korvel Monitor\nExec=\"" + program.string() +
                        "\"\nIcon=org.brenlow.KorvelMonitor\nTerminal=false\nNoDisplay=true\n"
                        "X-GNOME-Autostart-enabled=true\n");
    EXPECT_TRUE(AutostartEntry::isEnabled(text));
    login.unregisterService();
    EXPECT_FALSE(fs::exists(login.entryPath()));
    EXPECT_EQ(login.status(), ServiceStatus::notRegistered);
    login.unregisterService();  // nothing there: nothing to do
}

TEST_F(AutostartLoginItemTest, AnEntrySwitchedOffOrForAnotherFileIsNotRegistered) {
    auto login = item();
    login.registerService();
    const std::string text = read(login.entryPath());
    write(login.entryPath(), AutostartEntry::switched(text, false));  // the desktop's own switch
    EXPECT_EQ(login.status(), ServiceStatus::notRegistered);
    login.registerService();
    EXPECT_EQ(login.status(), ServiceStatus::enabled);
    write(login.entryPath(), "[Desktop Entry]\nType=Application\nName=Korvel Monitor\nExec=/old/place/korvel-monitor\n");
    EXPECT_EQ(login.status(), ServiceStatus::notRegistered);  // moved since: registering again repairs it
    write(login.entryPath(), "not a desktop entry");
    EXPECT_EQ(login.status(), ServiceStatus::notRegistered);
    login.registerService();
    EXPECT_EQ(login.status(), ServiceStatus::enabled);
}

TEST_F(AutostartLoginItemTest, AMissingProgramIsNotFound) {
    auto login = item();
    login.registerService();
    fs::remove(program);
    EXPECT_EQ(login.status(), ServiceStatus::notFound);
    try {
        login.registerService();
        ADD_FAILURE() << "registered a missing program";
    } catch (const ServiceManagerError& error) {
        EXPECT_EQ(error.code(), ServiceManagerErrorCode::notFound);
    }
    write(program, "data");
    ::chmod(program.c_str(), 0644);  // there, but not a program
    EXPECT_EQ(login.status(), ServiceStatus::notFound);
}

// The entry is read when the settings show the switch: one that is a FIFO nothing writes to, or a link to
// /dev/zero, is no entry and holds nothing up.
TEST_F(AutostartLoginItemTest, AnEntryThatIsNoRegularFileIsNotRegisteredAndNothingWaits) {
    auto login = item();
    fs::create_directories(login.entryPath().parent_path());
    ASSERT_EQ(::mkfifo(login.entryPath().c_str(), 0600), 0);
    std::optional<ServiceStatus> status;
    EXPECT_TRUE(korvel::testsupport::finishesWithoutAWriter(login.entryPath(), [&] { status = login.status(); }));
    EXPECT_EQ(status, ServiceStatus::notRegistered);
    fs::remove(login.entryPath());
    fs::create_symlink("/dev/zero", login.entryPath());
    EXPECT_EQ(login.status(), ServiceStatus::notRegistered);
}

TEST(AutostartLoginItemFolder, FollowsXdgConfigHome) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::optional<std::string> before = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("XDG_CONFIG_HOME", "/srv/conf", 1);
    EXPECT_EQ(AutostartLoginItem::userAutostartFolder(), fs::path("/srv/conf/autostart"));
    ::setenv("XDG_CONFIG_HOME", "relative/conf", 1);  // not absolute: ignored, as the XDG rules say
    EXPECT_EQ(AutostartLoginItem::userAutostartFolder().filename(), "autostart");
    EXPECT_EQ(AutostartLoginItem::userAutostartFolder().parent_path().filename(), ".config");
    if (before) ::setenv("XDG_CONFIG_HOME", before->c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace platform
