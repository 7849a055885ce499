/*
 * Exercises the log export end to end on a real file system and reads the resulting zip back with
 * libzip. The fixture prepares a scratch folder holding a temporary root and a Desktop, plus a set
 * of working tools that a test may alter before it calls exportTo. The failure cases share that
 * fixture and swap out one tool, or its temporary root, at a time. The tests then look at three
 * things: the destination, what is left in the temporary root, and the text of the
 * LogArchiveError. The check of the journal sources stands apart and needs no folder.
 */
#include <gtest/gtest.h>

#include "Korvel/Tests/ShellTests/ShellTestSupport.hpp"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <zip.h>

#include "Korvel/New/LogArchive.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace korvel {
namespace {

using test::PrintTo;

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

/// The text of one entry of a zip archive, or none.
std::optional<std::string> entry(const fs::path& archivePath, const std::string& name) {
    int code = 0;
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_RDONLY, &code);
    if (!archive) return std::nullopt;
    // Stays empty when the archive opens but has no such entry, while an entry of zero length
    // gives an empty string, so a test can tell the two apart.
    std::optional<std::string> text;
    if (zip_file_t* file = zip_fopen(archive, name.c_str(), 0)) {
        std::string out;
        char buffer[4096];
        zip_int64_t n;
        while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
        zip_fclose(file);
        text = out;
    }
    // The archive was opened only for reading, so it is released without writing anything back.
    zip_discard(archive);
    return text;
}

class LogArchiveTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root_ / "tmp");
        fs::create_directories(root_ / "Desktop");
        tools_.collectLines = [] { return std::vector<std::string>{"first line", "second line"}; };
        // The real zip step is used by default, so the success tests cover the whole path; the
        // archive failure cases replace it.
        tools_.archive = LogArchive::zipFolder;
        tools_.temporaryRoot = root_ / "tmp";
    }
    bool temporaryRootEmpty() const { return fs::is_empty(root_ / "tmp"); }

    // Must be declared before root_, whose initializer calls folder_.path(): members are
    // initialized in the order of declaration.
    testsupport::TemporaryFolder folder_{"korvel-logarchive"};
    fs::path root_ = folder_.path();
    LogArchive::Tools tools_;
};

TEST_F(LogArchiveTest, WritesTheLinesIntoAZipAndLeavesNoWorkFolder) {
    const fs::path destination = root_ / "Desktop" / "KorvelLogs.zip";
    std::ofstream(destination) << "an older export";  // replaced by the new one
    LogArchive::exportTo(destination, tools_);
    // The two collected lines are joined by a single newline with none at the end, and the log
    // sits inside a KorvelLogs folder within the zip.
    EXPECT_EQ(entry(destination, "KorvelLogs/KorvelLogs.log"), "first line\nsecond line");
    EXPECT_TRUE(temporaryRootEmpty());
    EXPECT_FALSE(fs::exists(root_ / "Desktop" / ".KorvelLogs.zip.partial"));
}

// breakIt runs after SetUp has filled in the tools, so a case states only what differs. mentions
// is a part of the expected error text, not the whole of it.
struct FailureCase {
    const char* name;
    std::function<void(LogArchive::Tools&)> breakIt;
    const char* mentions;
};

class LogArchiveFailureTest : public LogArchiveTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(LogArchiveFailureTest, FailsVisiblyAndKeepsThePreviousFile) {
    GetParam().breakIt(tools_);
    const fs::path destination = root_ / "Desktop" / "KorvelLogs.zip";
    // The unnamed stream is destroyed at the end of the statement, so the text is on disk before
    // the export starts.
    std::ofstream(destination) << "previous";
    try {
        LogArchive::exportTo(destination, tools_);
        // FAIL records the failure and returns from the test; with exceptions not involved, the
        // handler below doesn't see it.
        FAIL() << "the export reported success";
    } catch (const LogArchiveError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().mentions), std::string::npos) << error.what();
    }
    EXPECT_EQ(readAll(destination), "previous");
    EXPECT_TRUE(temporaryRootEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, LogArchiveFailureTest,
    testing::Values(
        FailureCase{"CollectionFails",
                    [](LogArchive::Tools& t) {
                        // The return type is spelled out because a body that only throws would
                        // deduce void, which doesn't fit a function returning lines.
                        t.collectLines = []() -> std::vector<std::string> { throw std::runtime_error("journalctl died"); };
                    },
                    "journalctl died"},
        FailureCase{"ArchiveToolMakesNothing", [](LogArchive::Tools& t) { t.archive = [](const fs::path&, const fs::path&) {}; },
                    "archive was not made"},
        FailureCase{"ArchiveToolMakesAnEmptyFile",
                    [](LogArchive::Tools& t) {
                        // Opening and closing the stream leaves a file of zero bytes, so this case
                        // shows that the file's mere existence doesn't count as an archive.
                        t.archive = [](const fs::path&, const fs::path& archive) { std::ofstream{archive}; };
                    },
                    "archive was not made"},
        FailureCase{"ArchiveToolFails",
                    [](LogArchive::Tools& t) {
                        t.archive = [](const fs::path&, const fs::path&) { throw std::runtime_error("disk full"); };
                    },
                    "disk full"},
        FailureCase{"NoTemporaryFolder", [](LogArchive::Tools& t) { t.temporaryRoot /= "missing"; }, "temporary folder"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(LogArchiveTest, AMissingDestinationFolderFailsWithoutLeftovers) {
    EXPECT_THROW(LogArchive::exportTo(root_ / "nowhere" / "KorvelLogs.zip", tools_), LogArchiveError);
    EXPECT_TRUE(temporaryRootEmpty());
    // An empty destination path has to be refused with the same error type.
    EXPECT_THROW(LogArchive::exportTo({}, tools_), LogArchiveError);
}

TEST_F(LogArchiveTest, ARefusalSaysItsRealReason) {
    struct Case {
        fs::path destination;
        std::function<void()> prepare;
        int reason;
    };
    const Case cases[] = {
        {root_ / "nowhere" / "KorvelLogs.zip", [] {}, ENOENT},
        {root_ / "Desktop" / "taken" / "KorvelLogs.zip",
         [this] { std::ofstream(root_ / "Desktop" / "taken") << "a file, not a folder"; }, ENOTDIR},
    };
    for (const Case& c : cases) {
        // Runs just before its own export: the second case puts a plain file where the parent
        // folder should be, which turns the reason from ENOENT into ENOTDIR.
        c.prepare();
        try {
            LogArchive::exportTo(c.destination, tools_);
            // Unlike FAIL this doesn't return, so the remaining case still runs.
            ADD_FAILURE() << c.destination << ": the export reported success";
        } catch (const LogArchiveError& error) {
            const std::string text = error.what();
            EXPECT_TRUE(text.ends_with(std::strerror(c.reason))) << text;
            // glibc words error number 0 as "Success", which would show up if errno had been
            // cleared before the message was built.
            EXPECT_EQ(text.find("Success"), std::string::npos) << text;
        }
    }
}

// A folder others can write: a link left at the name the export once used for its copy, or at the destination,
// is never written through; the planted link is not ours to remove, the destination becomes the archive itself.
TEST_F(LogArchiveTest, LinksPlantedBesideTheDestinationAreNeverFollowed) {
    const fs::path victim = root_ / "victim";
    const fs::path destination = root_ / "Desktop" / "KorvelLogs.zip";
    const fs::path planted = root_ / "Desktop" / ".KorvelLogs.zip.partial";
    std::ofstream(victim) << "precious";
    fs::create_symlink(victim, planted);
    fs::create_symlink(victim, destination);
    LogArchive::exportTo(destination, tools_);
    EXPECT_EQ(readAll(victim), "precious");
    EXPECT_TRUE(fs::is_symlink(planted));
    EXPECT_EQ(fs::read_symlink(planted), victim);
    EXPECT_FALSE(fs::is_symlink(destination));
    EXPECT_EQ(entry(destination, "KorvelLogs/KorvelLogs.log"), "first line\nsecond line");
    EXPECT_TRUE(temporaryRootEmpty());
}

// The same link made again and again while exports run (as another user would in a shared folder).
TEST_F(LogArchiveTest, ALinkRemadeDuringTheExportIsNeverFollowed) {
    const fs::path victim = root_ / "victim";
    const fs::path destination = root_ / "Desktop" / "KorvelLogs.zip";
    const fs::path planted = root_ / "Desktop" / ".KorvelLogs.zip.partial";
    std::ofstream(victim) << "precious";
    std::atomic<bool> done{false};
    std::thread planter([&] {
        while (!done) {
            // Creating the link fails whenever it already exists. The error_code overload keeps
            // that from throwing, and an exception leaving the thread would end the whole program.
            std::error_code ignored;
            fs::create_symlink(victim, planted, ignored);
        }
    });
    // Up to 60 exports race with the planter; the loop stops early once the victim's text has
    // changed. An export may fail here, since only the victim and the destination are judged.
    for (int i = 0; i < 60 && readAll(victim) == "precious"; ++i) {
        try {
            LogArchive::exportTo(destination, tools_);
        } catch (const LogArchiveError&) {
        }
    }
    // The flag must be set before the join or the planter would never finish, and destroying a
    // thread that is still joinable terminates the program.
    done = true;
    planter.join();
    EXPECT_EQ(readAll(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(destination));
}

TEST(LogArchiveSourcesTest, NamesTheThreeProgramsOfTheJournal) {
    const auto sources = LogArchive::sources();
    // ASSERT stops the test here on a wrong count, so the indexing below stays in range.
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[0].subsystem, "org.brenlow.Korvel");
    EXPECT_EQ(sources[0].process, "korvel");
    EXPECT_EQ(sources[2].subsystem, "org.brenlow.Korvel.Daemon");
    EXPECT_EQ(sources[2].process, "korvel-daemon");
}

}  // namespace
}  // namespace korvel
