#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "KorvelDaemon/Privileged/FileDeletion.hpp"
#include "KorvelDaemon/Privileged/TreeRemover.hpp"
#include "PrivilegedFixture.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;
using testing::FakeRoot;
using testing::without;
using Reason = PrivilegedFileDeleteRequest::Reason;

class FileDeletionTest : public ::testing::Test {
protected:
    void SetUp() override {
        root.file("/home/alice/.cache/app/a.bin");
        root.file("/home/alice/.cache/app/sub/b.bin");
        root.file("/home/alice/.cache/other.bin");
        root.file("/home/alice/.ssh/id_ed25519");
        root.link("/home/alice/etc-link", "/etc");
        root.link("/home/alice/cache-link", ".cache");
        root.link("/home/alice/out", "/outside");
        root.file("/home/bob/notes.txt");
        root.file("/etc/passwd");
        root.file("/outside/keep.txt");
        root.file("/outside/sub/keep.bin");
        root.file("/var/log/syslog.1");
        root.file("/opt/Korvel/KorvelMonitor.app/KorvelMonitor");
    }

    std::vector<bool> remove(std::vector<std::string> paths, Reason reason, bool administrator = false) {
        authority = std::make_shared<testing::FakeAuthority>(administrator);
        PrivilegedCaller caller(platform::ipc::PeerIdentity{}, testing::account(1000, "alice", "/home/alice"),
                                authority);
        FileDeletion deletion({root.path(), false, hook});
        return deletion.handleDeleteFiles({std::move(paths), reason}, caller);
    }

    FakeRoot root;
    std::shared_ptr<testing::FakeAuthority> authority;
    TreeRemover::FolderHook hook;
};

TEST_F(FileDeletionTest, DeletesExactlyWhatTheGuardAllowsAndNothingElse) {
    struct Row {
        const char* path;
        Reason reason;
        bool administrator;
        bool result;
        const char* removed;  // the one item that goes, nullptr: none
    };
    const Row rows[] = {
        {"/home/alice/.cache/app", Reason::userConfirmedCleanup, false, true, "/home/alice/.cache/app"},
        {"/home/alice/.cache/app/sub/../a.bin", Reason::userConfirmedCleanup, false, true,
         "/home/alice/.cache/app/a.bin"},
        // Only the link goes; what it points to stays.
        {"/home/alice/etc-link", Reason::userConfirmedCleanup, false, true, "/home/alice/etc-link"},
        {"/home/alice/out", Reason::applicationUninstall, false, true, "/home/alice/out"},
        // Through a link in a parent folder: the real item, when that is allowed too.
        {"/home/alice/cache-link/other.bin", Reason::userConfirmedCleanup, false, true, "/home/alice/.cache/other.bin"},
        {"/home/alice/out/keep.txt", Reason::userConfirmedCleanup, true, false, nullptr},
        {"/home/alice/etc-link/passwd", Reason::applicationUninstall, true, false, nullptr},
        {"/home/alice/.ssh/id_ed25519", Reason::userConfirmedCleanup, true, false, nullptr},
        {"/home/bob/notes.txt", Reason::userConfirmedCleanup, true, false, nullptr},
        {"/home/alice/.cache/missing", Reason::userConfirmedCleanup, false, false, nullptr},
        // System locations need an administrator.
        {"/var/log/syslog.1", Reason::userConfirmedCleanup, false, false, nullptr},
        {"/var/log/syslog.1", Reason::userConfirmedCleanup, true, true, "/var/log/syslog.1"},
        {"/opt/Korvel/KorvelMonitor.app", Reason::legacyMigration, false, false, nullptr},
        {"/opt/Korvel/KorvelMonitor.app", Reason::legacyMigration, true, true, "/opt/Korvel/KorvelMonitor.app"},
    };
    for (const Row& row : rows) {
        for (const auto& entry : fs::directory_iterator(root.path())) fs::remove_all(entry.path());
        SetUp();  // a fresh tree per row
        const std::set<std::string> before = root.tree();
        const std::vector<bool> results = remove({row.path}, row.reason, row.administrator);
        EXPECT_EQ(results, std::vector<bool>{row.result}) << row.path;
        const std::set<std::string> expected = row.removed ? without(before, row.removed) : before;
        EXPECT_EQ(root.tree(), expected) << row.path;
    }
}

TEST_F(FileDeletionTest, AsksForAdministratorRightsOncePerRequestAndOnlyForSystemLocations) {
    root.file("/var/log/syslog.2");
    EXPECT_EQ(remove({"/home/alice/.cache/other.bin"}, Reason::userConfirmedCleanup), std::vector<bool>{true});
    EXPECT_EQ(authority->asked, 0);
    EXPECT_EQ(remove({"/var/log/syslog.1", "/var/log/syslog.2"}, Reason::userConfirmedCleanup, true),
              (std::vector<bool>{true, true}));
    EXPECT_EQ(authority->asked, 1);
    EXPECT_TRUE(authority->lastInteraction);
}

TEST_F(FileDeletionTest, OnlyOneToTwoHundredPathsAreExamined) {
    testing::LogCapture log;
    EXPECT_EQ(remove({}, Reason::userConfirmedCleanup), std::vector<bool>{});
    EXPECT_TRUE(log.contains("Rejected delete request with 0 paths"));

    const std::set<std::string> before = root.tree();
    std::vector<std::string> tooMany(201, "/home/alice/.cache/other.bin");
    EXPECT_EQ(remove(tooMany, Reason::userConfirmedCleanup), std::vector<bool>(201, false));
    EXPECT_EQ(root.tree(), before);
    EXPECT_TRUE(log.contains("Rejected delete request with 201 paths"));

    std::vector<std::string> most;
    for (int i = 0; i < 200; ++i) {
        const std::string path = "/home/alice/.cache/many/" + std::to_string(i);
        root.file(path);
        most.push_back(path);
    }
    EXPECT_EQ(remove(most, Reason::userConfirmedCleanup), std::vector<bool>(200, true));
    EXPECT_TRUE(fs::is_empty(root.at("/home/alice/.cache/many")));
}

TEST_F(FileDeletionTest, EachPathGetsItsOwnResultInOrderAndTheLogNamesIt) {
    testing::LogCapture log;
    const std::vector<bool> results =
        remove({"/etc/passwd", "/home/alice/.cache/other.bin", "/home/alice/.cache/gone"}, Reason::userConfirmedCleanup);
    EXPECT_EQ(results, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(log.contains("Rejected delete request outside allowlist: /etc/passwd"));
    EXPECT_TRUE(log.contains("Deleting userConfirmedCleanup item: /home/alice/.cache/other.bin"));
    EXPECT_TRUE(log.contains("Failed to delete /home/alice/.cache/gone: No such file or directory"));
}

// The walk holds descriptors of the folders it checked: swapping a folder for a link while it runs sends it
// nowhere else.
TEST_F(FileDeletionTest, AFolderSwappedForALinkDuringTheWalkRedirectsNothing) {
    const std::set<std::string> outside = {"/outside", "/outside/keep.txt", "/outside/sub", "/outside/sub/keep.bin"};
    hook = [&](const fs::path& folder) {
        if (folder != "/home/alice/.cache/app") return;
        fs::remove_all(root.at("/home/alice/.cache/app/sub"));
        fs::create_symlink(root.at("/outside"), root.at("/home/alice/.cache/app/sub"));
    };
    EXPECT_EQ(remove({"/home/alice/.cache/app"}, Reason::userConfirmedCleanup), std::vector<bool>{true});
    for (const std::string& item : outside) EXPECT_TRUE(root.exists(item)) << item;
    EXPECT_FALSE(root.exists("/home/alice/.cache/app"));
}

TEST_F(FileDeletionTest, AParentSwappedForALinkAfterJudgingStopsTheRemoval) {
    root.file("/outside/app/sub/b.bin");
    // Judged as /home/alice/.cache/app/sub; then .cache becomes a link to /outside.
    fs::rename(root.at("/home/alice/.cache"), root.at("/home/alice/cache-moved"));
    fs::create_symlink(root.at("/outside"), root.at("/home/alice/.cache"));
    const TreeRemover remover(root.path());
    EXPECT_THROW(remover.remove("/home/alice/.cache/app/sub"), TreeRemovalError);
    EXPECT_TRUE(root.exists("/outside/app/sub/b.bin"));
}

// Paths in the home are deleted with the caller's own rights: what the caller could not delete stays.
TEST_F(FileDeletionTest, InTheHomeTheCallersOwnRightsApply) {
    if (::geteuid() != 0) GTEST_SKIP() << "changing the file-system identity needs root";
    const uid_t carol = 4242;
    fs::permissions(root.path(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    root.file("/home/carol/mine/file");
    root.file("/home/carol/locked/root-file");
    for (const char* path : {"/home/carol", "/home/carol/mine", "/home/carol/mine/file"})
        ASSERT_EQ(::lchown(root.at(path).c_str(), carol, carol), 0);
    fs::permissions(root.at("/home"), fs::perms::owner_all | fs::perms::others_exec | fs::perms::others_read);
    fs::permissions(root.at("/home/carol/locked"), fs::perms::owner_all | fs::perms::others_exec |
                                                     fs::perms::others_read);

    auto administrator = std::make_shared<testing::FakeAuthority>(true);
    PrivilegedCaller caller(platform::ipc::PeerIdentity{}, testing::account(carol, "carol", "/home/carol"),
                            administrator);
    FileDeletion deletion({root.path(), true, {}});
    testing::LogCapture log;
    const auto results = deletion.handleDeleteFiles(
        {{"/home/carol/mine", "/home/carol/locked/root-file"}, Reason::userConfirmedCleanup}, caller);
    EXPECT_EQ(results, (std::vector<bool>{true, false})) << ::testing::PrintToString(log.messages());
    EXPECT_FALSE(root.exists("/home/carol/mine"));
    EXPECT_TRUE(root.exists("/home/carol/locked/root-file"));
    // The thread is root again afterwards.
    root.file("/etc/after");
    EXPECT_NO_THROW(TreeRemover(root.path()).remove("/etc/after"));
}

}  // namespace
}  // namespace korvel
