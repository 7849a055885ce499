/*
 * Builds diagnostics archives from small command tables and reads them back with the system's
 * unzip, so the zip is judged by an independent tool instead of by the builder's own code. The
 * archive tests share a fixture with two scratch folders: the builder works in one, and the
 * finished zip is saved in the other. Commands that succeed, fail, cannot start or hang must each
 * leave a text file and a summary entry. The last two tests need no unzip: they call the builder's
 * static functions for cutting output and for listing commands.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include "Korvel/Modules/Report/DiagnosticsArchive.hpp"
#include "Platform/Core/ProcessRunner.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;
using Builder = DiagnosticsArchiveBuilder;

// Reports a non-zero exit as a non-fatal failure and still returns what was printed, so a broken
// archive shows up here first and then again in the caller's own checks.
std::string unzip(const std::vector<std::string>& arguments) {
    platform::ProcessRequest request;
    request.executable = "/usr/bin/unzip";
    request.arguments = arguments;
    const auto result = platform::ProcessRunner::run(request);
    EXPECT_EQ(result.status.exitCode, 0) << result.standardOutput << result.standardError;
    return result.standardOutput;
}

class DiagnosticsArchive : public testing::Test {
protected:
    // The skip returns from SetUp before the script is written, and GoogleTest then does not run
    // the test body, so stuck stays empty only in tests that never use it.
    void SetUp() override {
        if (!fs::exists("/usr/bin/unzip")) GTEST_SKIP() << "unzip is not installed";
        // A tool that ignores the polite request to stop: only the kill after the grace ends it.
        stuck = tools.path() / "stuck";
        // The script prints before it starts looping, so a test can check that output from before
        // the timeout survives.
        testsupport::writeFile(stuck, "#!/bin/sh\ntrap '' TERM\necho started\nwhile :; do sleep 1; done\n");
        fs::permissions(stuck, fs::perms::owner_all);
    }
    testsupport::TemporaryFolder tools{"diagnostics-tools"};
    // Kept apart from tools because the tests assert that this folder is empty after a build; a
    // script or zip stored here would break that check.
    testsupport::TemporaryFolder temporary{"diagnostics-root"};
    fs::path stuck;
};

TEST_F(DiagnosticsArchive, EveryCommandLeavesItsOutputOrItsFailure) {
    Builder::Options options;
    options.temporaryRoot = temporary.path();
    // The order matters: the checks below read the summary by index, 0 for printf up to 4 for
    // true. The fourth command gets only 0.3 seconds, so its timeout is certain without slowing
    // the test much.
    options.commands = {
        {"system/printf.txt", "/usr/bin/printf", {"hello %s", "world"}, 20},
        {"system/false.txt", "/usr/bin/false", {}, 20},
        {"system/missing.txt", "/nonexistent/tool", {"-a"}, 20},
        {"system/stuck.txt", stuck.string(), {}, 0.3},
        {"system/true.txt", "/usr/bin/true", {}, 20},
    };
    const auto attachment = Builder(options).makeAttachment();
    ASSERT_TRUE(attachment);
    EXPECT_EQ(attachment->contentType, "application/zip");
    EXPECT_EQ(attachment->filename.rfind("korvel-diagnostics-", 0), 0u);
    EXPECT_TRUE(fs::is_empty(temporary.path())) << "the build's folders were left behind";

    const fs::path zip = tools.path() / attachment->filename;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // unzip opens the file.
    std::ofstream(zip, std::ios::binary).write(attachment->data.data(), std::streamsize(attachment->data.size()));
    EXPECT_NE(unzip({"-t", zip.string()}).find("No errors detected"), std::string::npos);
    const auto listing = unzip({"-Z1", zip.string()});
    for (const char* name : {"KorvelDiagnostics/manifest.json", "KorvelDiagnostics/command-summary.json",
                             "KorvelDiagnostics/system/printf.txt", "KorvelDiagnostics/system/missing.txt",
                             "KorvelDiagnostics/system/stuck.txt", "KorvelDiagnostics/system/true.txt"})
        EXPECT_NE(listing.find(name), std::string::npos) << name;

    const auto summary = nlohmann::json::parse(unzip({"-p", zip.string(), "KorvelDiagnostics/command-summary.json"}));
    // Fatal on purpose: the indexing below would be out of range on a shorter array.
    ASSERT_EQ(summary.size(), 5u);
    // The arguments are joined with plain spaces and no quoting, so "hello %s", passed as one
    // argument, cannot be told from two in this text.
    EXPECT_EQ(summary[0]["command"], "/usr/bin/printf hello %s world");
    EXPECT_EQ(summary[0]["exitStatus"], 0);
    // printf fills in the format, and "hello world" without a newline is 5 + 1 + 5 = 11 bytes.
    EXPECT_EQ(summary[0]["stdoutBytes"], 11);
    EXPECT_EQ(summary[1]["exitStatus"], 1);
    // A command that never started has no status at all, which differs from false's status 1; it
    // still counts as not timed out, with zero bytes of output.
    EXPECT_FALSE(summary[2].contains("exitStatus"));
    EXPECT_EQ(summary[2]["timedOut"], false);
    EXPECT_EQ(summary[2]["stdoutBytes"], 0);
    EXPECT_EQ(summary[3]["timedOut"], true);
    EXPECT_EQ(summary[3]["exitStatus"], 9);  // killed after the grace

    // rfind with position 0 tests for a prefix. The prefix stops at the duration because that
    // number changes from run to run.
    EXPECT_EQ(unzip({"-p", zip.string(), "KorvelDiagnostics/system/printf.txt"}).rfind(
                  "$ /usr/bin/printf hello %s world\nexitStatus: 0\ntimedOut: false\ndurationSeconds: ", 0),
              0u);
    const auto printed = unzip({"-p", zip.string(), "KorvelDiagnostics/system/printf.txt"});
    EXPECT_NE(printed.find("\n\n--- stdout ---\nhello world\n\n--- stderr ---\n"), std::string::npos) << printed;
    const auto missing = unzip({"-p", zip.string(), "KorvelDiagnostics/system/missing.txt"});
    EXPECT_EQ(missing.rfind("$ /nonexistent/tool -a\nUnable to launch command: ", 0), 0u) << missing;
    const auto stopped = unzip({"-p", zip.string(), "KorvelDiagnostics/system/stuck.txt"});
    EXPECT_NE(stopped.find("timedOut: true"), std::string::npos);
    EXPECT_NE(stopped.find("--- stdout ---\nstarted\n"), std::string::npos) << "what it wrote before the limit is kept";
    const auto nothing = unzip({"-p", zip.string(), "KorvelDiagnostics/system/true.txt"});
    // Empty streams keep their headings: one newline ends the stdout heading, nothing follows,
    // then two newlines precede the stderr heading, hence three in a row. Were the first heading
    // absent, substr would throw on npos and fail the test.
    EXPECT_EQ(nothing.substr(nothing.find("\n\n--- stdout ---")), "\n\n--- stdout ---\n\n\n--- stderr ---\n");

    const auto manifest = nlohmann::json::parse(unzip({"-p", zip.string(), "KorvelDiagnostics/manifest.json"}));
    EXPECT_EQ(manifest.size(), 7u);
    EXPECT_EQ(manifest["note"], Builder::note);
    EXPECT_TRUE(manifest["generatedAt"].get<std::string>().ends_with("Z"));
}

// Folders are recorded as 0755 and files as 0644, not with the modes of the private copies (0700, 0600) nor 0777.
TEST_F(DiagnosticsArchive, RecordsReadableModesForFoldersAndFiles) {
    Builder::Options options;
    options.temporaryRoot = temporary.path();
    options.commands = {{"system/printf.txt", "/usr/bin/printf", {"x"}, 20}};
    const auto attachment = Builder(options).makeAttachment();
    ASSERT_TRUE(attachment);
    const fs::path zip = tools.path() / attachment->filename;
    std::ofstream(zip, std::ios::binary).write(attachment->data.data(), std::streamsize(attachment->data.size()));
    // zipinfo's long listing: the mode first, the name last.
    std::istringstream listing(unzip({"-Z", "-l", zip.string()}));
    int folders = 0, files = 0;
    for (std::string line; std::getline(listing, line);) {
        // Entry lines begin with their type, d or -, so this drops zipinfo's header and totals
        // lines.
        if (line.empty() || (line[0] != 'd' && line[0] != '-')) continue;
        const std::string mode = line.substr(0, 10);
        // Taking the text after the last space works only while no entry name contains a space.
        const std::string name = line.substr(line.rfind(' ') + 1);
        if (name.ends_with("/")) {
            ++folders;
            EXPECT_EQ(mode, "drwxr-xr-x") << name;
        } else {
            ++files;
            EXPECT_EQ(mode, "-rw-r--r--") << name;
        }
    }
    EXPECT_EQ(folders, 2) << "KorvelDiagnostics/ and system/";
    // The command's own file, the manifest and the command summary make three; a lower bound lets
    // the builder add further files.
    EXPECT_GE(files, 3);
}

TEST_F(DiagnosticsArchive, TooLargeArchiveIsLeftOut) {
    Builder::Options options;
    options.temporaryRoot = temporary.path();
    options.commands = {{"system/printf.txt", "/usr/bin/printf", {"x"}, 20}};
    // Even an empty zip needs a 22-byte end record, so no archive can fit in 10 bytes.
    options.maximumArchiveBytes = 10;
    EXPECT_FALSE(Builder(options).makeAttachment());
    EXPECT_TRUE(fs::is_empty(temporary.path()));
}

TEST(DiagnosticsArchiveOutput, StreamsAreCutAtTheLimitAndDecodedSafely) {
    // Output of exactly the limit must come back unchanged; one byte more is cut to the limit and
    // gains a notice with both sizes.
    const std::string whole(Builder::streamLimit, 'a');
    EXPECT_EQ(Builder::readOutput(whole), whole);
    const auto cut = Builder::readOutput(whole + "b");
    EXPECT_EQ(cut, whole + "\n\n[Output truncated at 4000000 bytes; original size 4000001 bytes.]");
    // Neither byte can occur in UTF-8, and each becomes its own U+FFFD, written EF BF BD.
    EXPECT_EQ(Builder::readOutput("ok \xff\xfe end"), "ok \xEF\xBF\xBD\xEF\xBF\xBD end");
    EXPECT_EQ(Builder::readOutput(""), "");
}

// Of the seven folder names only sda and nvme0n1 may reach smartctl. Loop, device-mapper, zram and
// optical devices are left out, and so is a name with a shell character in it. The expected list
// is in name order although sda is created first.
TEST(DiagnosticsArchiveTable, DriveHealthOnlyForRealDiskNames) {
    testsupport::TemporaryFolder block("diagnostics-block");
    for (const char* name : {"sda", "nvme0n1", "loop0", "dm-0", "zram0", "sdb;reboot", "sr0"})
        fs::create_directories(block.path() / name);
    std::vector<std::string> smart;
    for (const auto& command : Builder::commands(block.path())) {
        EXPECT_TRUE(fs::path(command.executable).is_absolute()) << command.executable;
        EXPECT_GT(command.timeout, 0);
        // The device path is read as the last argument, so the check depends on it staying there.
        if (command.executable == "/usr/sbin/smartctl") smart.push_back(command.arguments.back());
    }
    EXPECT_EQ(smart, (std::vector<std::string>{"/dev/nvme0n1", "/dev/sda"}));
}

}  // namespace
}  // namespace korvel
