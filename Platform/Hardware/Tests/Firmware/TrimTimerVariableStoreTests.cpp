/*
 * Checks how TrimTimerVariableStore maps the variable EnableTRIM onto the state of fstrim.timer.
 * The fixture builds a temporary root with a shell script in place of systemctl; the script keeps
 * the timer's state in one file and logs its arguments in another. Tests set the state, call the
 * store and then look at its answers and the log. Switching also needs the folder that
 * systemdRunning creates, while reading does not.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Platform/Hardware/Firmware/FirmwareError.hpp"
#include "Platform/Hardware/Firmware/TrimTimerVariableStore.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A missing file reads as empty text, so calls() gives "" when the tool has not run.
std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary, closed at the end of the statement, so the text is written out before
// the script can read it.
void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

// A fake root with a stand-in for systemctl that keeps the timer's state in a file and logs its arguments.
class TrimTimerTest : public testing::Test {
protected:
    void SetUp() override {
        tool = root / "systemctl";
        writeText(root / "state", "disabled\n");
        // The arguments are logged before the check for the "fail" file, so a failing call still
        // leaves a trace. As with the real tool, is-enabled prints the state and exits with 0 only
        // for the enabled ones.
        writeText(tool, "#!/bin/sh\n"
                        "echo \"$*\" >> '" + (root / "calls").string() + "'\n"
                        "state='" + (root / "state").string() + "'\n"
                        "[ -e '" + (root / "fail").string() + "' ] && { echo broken >&2; exit 1; }\n"
                        "case \"$1\" in\n"
                        "  is-enabled) cat \"$state\"; case \"$(cat \"$state\")\" in enabled*) exit 0 ;; *) exit 1 ;; esac ;;\n"
                        "  enable) echo enabled > \"$state\" ;;\n"
                        "  disable) echo disabled > \"$state\" ;;\n"
                        "esac\n");
        // The script is run as a program, so it needs the execute permission that a newly written
        // file lacks.
        fs::permissions(tool, fs::perms::owner_all);
    }

    void systemdRunning() { fs::create_directories(root / "run/systemd/system"); }
    // Each call builds a new store, so nothing can be carried over from an earlier one; tests that
    // need one store across calls keep their own.
    TrimTimerVariableStore store() { return TrimTimerVariableStore({root, tool, std::chrono::milliseconds(10000)}); }
    std::string calls() { return readText(root / "calls"); }

    korvel::testsupport::TemporaryFolder scratch{"korvel-trim"};
    // Initialised from scratch, so it must stay declared after it: members are set up in order of
    // declaration.
    fs::path root = scratch.path();
    fs::path tool;
};

TEST_F(TrimTimerTest, ReadsOnOnlyWhileTheTimerIsEnabled) {
    struct Case {
        const char* state;
        bool on;
    };
    for (const Case& c : {Case{"enabled\n", true}, Case{"enabled-runtime\n", true}, Case{"disabled\n", false},
                          Case{"masked\n", false}, Case{"static\n", false}}) {
        writeText(root / "state", c.state);
        const auto value = store().read("EnableTRIM");
        EXPECT_EQ(value.has_value(), c.on) << c.state;
        if (value) {
            EXPECT_EQ(*value, FirmwareValue(Bytes{0x01}));
        }
    }
    // Reading needs no running systemd.
    EXPECT_FALSE(fs::exists(root / "run/systemd/system"));
}

TEST_F(TrimTimerTest, ServesNoOtherVariable) {
    // With the timer on, a read that ignored the variable's name would return a value and be
    // caught.
    writeText(root / "state", "enabled\n");
    systemdRunning();
    TrimTimerVariableStore trim = store();
    EXPECT_FALSE(trim.read("boot-args").has_value());
    EXPECT_FALSE(trim.set("boot-args", FirmwareValue(Bytes{0x01})));
    EXPECT_FALSE(trim.remove("boot-args"));
    EXPECT_EQ(calls().find("boot-args"), std::string::npos);
}

TEST_F(TrimTimerTest, SwitchingOnEnablesAndStartsTheTimerAndReadsBackAtOnce) {
    systemdRunning();
    TrimTimerVariableStore trim = store();
    EXPECT_TRUE(trim.set("EnableTRIM", FirmwareValue(Bytes{0x01})));
    EXPECT_TRUE(trim.set("EnableTRIM", FirmwareValue(Bytes{0x01})));
    EXPECT_EQ(trim.read("EnableTRIM"), FirmwareValue(Bytes{0x01}));
    // The exact log shows that a repeated switch runs the tool again without asking for the state
    // first, and that the read afterwards asks the tool.
    EXPECT_EQ(calls(), "enable --now fstrim.timer\nenable --now fstrim.timer\nis-enabled fstrim.timer\n");
}

TEST_F(TrimTimerTest, AnyOtherValueOrRemovalSwitchesOff) {
    systemdRunning();
    TrimTimerVariableStore trim = store();
    // Just the single byte 0x01 means on. Two such bytes, a boolean true and the text "1" all
    // switch the timer off, yet set still reports success.
    for (const FirmwareValue& value : {FirmwareValue(Bytes{0x01, 0x01}), FirmwareValue(true),
                                       FirmwareValue(std::string("1"))}) {
        // Switched on again for each value, so that the off state seen below comes from this call
        // and not the one before.
        writeText(root / "state", "enabled\n");
        EXPECT_TRUE(trim.set("EnableTRIM", value));
        EXPECT_FALSE(trim.read("EnableTRIM").has_value());
    }
    writeText(root / "state", "enabled\n");
    EXPECT_TRUE(trim.remove("EnableTRIM"));
    EXPECT_FALSE(trim.read("EnableTRIM").has_value());
}

TEST_F(TrimTimerTest, WithoutRunningSystemdSwitchingIsAnErrorAndNothingRuns) {
    TrimTimerVariableStore trim = store();
    for (bool on : {true, false}) {
        try {
            if (on)
                trim.set("EnableTRIM", FirmwareValue(Bytes{0x01}));
            else
                trim.remove("EnableTRIM");
            // Reached only if no exception was thrown. The failure is recorded and the loop goes
            // on to the other case.
            ADD_FAILURE() << "switching without systemd must not succeed";
        } catch (const FirmwareError& error) {
            EXPECT_EQ(error.code(), FirmwareErrorCode::unavailable);
            EXPECT_NE(std::string(error.what()).find("fstrim.timer"), std::string::npos);
        }
    }
    // Tests for the file itself, because a refused switch must not start the tool at all.
    EXPECT_FALSE(fs::exists(root / "calls"));
}

TEST_F(TrimTimerTest, AFailingOrMissingToolIsNoSuccess) {
    systemdRunning();
    writeText(root / "fail", "");
    writeText(root / "state", "enabled\n");
    // A tool that runs and fails is reported by a false return, unlike the exception for a system
    // without systemd.
    EXPECT_FALSE(store().set("EnableTRIM", FirmwareValue(Bytes{0x01})));
    EXPECT_FALSE(store().remove("EnableTRIM"));
    // The state file still says enabled, but the script exits before printing it; a failed query
    // must read as absent.
    EXPECT_FALSE(store().read("EnableTRIM").has_value());

    TrimTimerVariableStore missing({root, root / "no-such-tool", std::chrono::milliseconds(1000)});
    EXPECT_FALSE(missing.set("EnableTRIM", FirmwareValue(Bytes{0x01})));
    EXPECT_FALSE(missing.read("EnableTRIM").has_value());
}

}  // namespace
}  // namespace platform
