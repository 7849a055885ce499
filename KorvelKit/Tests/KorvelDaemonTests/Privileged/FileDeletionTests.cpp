/*
 * Deletes files through FileDeletion and TreeRemover inside a throwaway root folder, then checks
 * the answers, the log and the items left on disk. Most tests call the fixture's remove(), which
 * acts for the account alice and returns one bool per path; some call deleteFiles() for the finer
 * outcome, or TreeRemover directly where judging the path is not the point. Paths are written as
 * the system would see them, and FakeRoot places them below its temporary folder. Listings taken
 * before and after a request show that nothing besides the expected item went.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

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

// Builds the same small tree for each test: alice's home with links leading in and out of it, a
// second user's file, and system locations. Tests add their own files on top.
class FileDeletionTest : public ::testing::Test {
protected:
    // FakeRoot stores link targets unchanged. To the kernel etc-link and out therefore name the
    // real /etc and /outside of the machine, not the folders of that name below the test root,
    // while cache-link is relative and stays inside the home.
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
        root.file("/var/cache/apt/archives/foo_1.0_amd64.deb");
        root.file("/var/cache/apt/archives/partial/x.deb");
        root.file("/opt/Korvel/KorvelMonitor.app/KorvelMonitor");
    }

    // Each call makes a new authority and a new FileDeletion, so the count of questions starts at
    // 0 and a stop from an earlier object has no effect. The authority is kept in the member so
    // that the test can inspect it after the call.
    std::vector<bool> remove(std::vector<std::string> paths, Reason reason, bool administrator = false) {
        authority = std::make_shared<testing::FakeAuthority>(administrator);
        PrivilegedCaller caller(platform::ipc::PeerIdentity{}, testing::account(1000, "alice", "/home/alice"),
                                authority);
        FileDeletion deletion({root.path(), false, hook});
        return deletion.handleDeleteFiles({std::move(paths), reason}, caller);
    }

    FakeRoot root;
    // Null until remove() or the test itself sets it, and replaced by each remove(), so it tells
    // about the latest request only.
    std::shared_ptr<testing::FakeAuthority> authority;
    // Handed to FileDeletion inside remove(), so a test must assign it before that call. While it
    // is empty the walk runs undisturbed.
    TreeRemover::FolderHook hook;
};

TEST_F(FileDeletionTest, DeletesExactlyWhatTheGuardAllowsAndNothingElse) {
    // The item that goes need not be the path that was asked for: /home/alice/cache-link/other.bin
    // removes /home/alice/.cache/other.bin and leaves the link.
    struct Row {
        const char* path;
        Reason reason;
        bool administrator;
        bool result;
        const char* removed;  // the one item that goes, nullptr: none
    };
    // Many refused rows run with administrator set, so their refusal cannot come from missing
    // rights. The syslog.1 and foo_1.0_amd64.deb paths appear twice with only that flag changed,
    // which pins the difference on it.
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
        {"/var/cache/apt/archives/foo_1.0_amd64.deb", Reason::userConfirmedCleanup, false, false, nullptr},
        {"/var/cache/apt/archives/foo_1.0_amd64.deb", Reason::userConfirmedCleanup, true, true,
         "/var/cache/apt/archives/foo_1.0_amd64.deb"},
        {"/var/cache/apt/archives/partial/x.deb", Reason::userConfirmedCleanup, true, false, nullptr},
        {"/var/cache/apt/archives", Reason::userConfirmedCleanup, true, false, nullptr},
        {"/opt/Korvel/KorvelMonitor.app", Reason::legacyMigration, false, false, nullptr},
        {"/opt/Korvel/KorvelMonitor.app", Reason::legacyMigration, true, true, "/opt/Korvel/KorvelMonitor.app"},
    };
    for (const Row& row : rows) {
        // Empties the root but keeps the folder itself, because root.path() must stay valid.
        // SetUp() needs the empty tree: creating a link throws when its name is already taken.
        for (const auto& entry : fs::directory_iterator(root.path())) fs::remove_all(entry.path());
        SetUp();  // a fresh tree per row
        const std::set<std::string> before = root.tree();
        const std::vector<bool> results = remove({row.path}, row.reason, row.administrator);
        EXPECT_EQ(results, std::vector<bool>{row.result}) << row.path;
        // without() also drops what lies below the item: for /home/alice/.cache/app it takes out
        // app, app/a.bin, app/sub and app/sub/b.bin. A refused row must leave the listing exactly
        // as it was.
        const std::set<std::string> expected = row.removed ? without(before, row.removed) : before;
        EXPECT_EQ(root.tree(), expected) << row.path;
    }
}

// Each path says what became of it, so that the user can be told why something stayed.
TEST_F(FileDeletionTest, EachPathAnswersWhatBecameOfIt) {
    using Outcome = PrivilegedFileDeleteOutcome;
    authority = std::make_shared<testing::FakeAuthority>(false);
    PrivilegedCaller caller(platform::ipc::PeerIdentity{}, testing::account(1000, "alice", "/home/alice"), authority);
    const FileDeletion deletion({root.path(), false, {}});
    // All rows travel in one request, so the answers must also come back in the order of the
    // paths. A missing item is told apart here as alreadyGone, where handleDeleteFiles() answers a
    // plain false. The home folder itself counts as outside the home; only what lies below it can
    // qualify.
    const std::vector<std::pair<std::string, Outcome>> rows{
        {"/home/alice/.cache/other.bin", Outcome::deleted},
        {"/home/alice/.cache/missing", Outcome::alreadyGone},
        {"/home/alice/.cache/app/gone/too", Outcome::alreadyGone},  // its folder is missing as well
        {"/home/bob/notes.txt", Outcome::outsideHome},
        {"/var/log/syslog.1", Outcome::outsideHome},  // a system location, and alice is no administrator
        {"/home/alice/.ssh/id_ed25519", Outcome::protectedFolder},
        {"/home/alice", Outcome::outsideHome},
    };
    std::vector<std::string> paths;
    std::vector<Outcome> expected;
    for (const auto& [path, outcome] : rows) {
        paths.push_back(path);
        expected.push_back(outcome);
    }
    EXPECT_EQ(deletion.deleteFiles({paths, Reason::userConfirmedCleanup}, caller), expected);
    // A whole .cache may go, although the home folder above it may not. This runs after the first
    // request because it removes the folder those rows used.
    EXPECT_EQ(deletion.deleteFiles({{"/home/alice/.cache"}, Reason::userConfirmedCleanup}, caller),
              std::vector<Outcome>{Outcome::deleted});
    // The keyrings folder is empty, so the refusal below rests on the folder being there and not
    // on any file in it.
    root.folder("/home/alice/.local/share/keyrings");
    EXPECT_EQ(deletion.deleteFiles({{"/home/alice/.local"}, Reason::userConfirmedCleanup}, caller),
              std::vector<Outcome>{Outcome::protectedFolder});  // it holds the keyrings
}

// A stop (the daemon is stopping) ends the removal before its next file: what was deleted so far is answered at
// once, the item being removed and the later ones as interrupted, and nothing more goes.
TEST_F(FileDeletionTest, AStopEndsTheDeletionBeforeItsNextFileAndAnswersWhatWasDeleted) {
    using Outcome = PrivilegedFileDeleteOutcome;
    // With f0 to f4 in the folder, a stop that came too late would show as missing files in the
    // listing.
    for (int i = 0; i < 5; ++i) root.file("/home/alice/.cache/big/f" + std::to_string(i));
    authority = std::make_shared<testing::FakeAuthority>(false);
    PrivilegedCaller caller(platform::ipc::PeerIdentity{}, testing::account(1000, "alice", "/home/alice"), authority);
    // The hook has to reach the object whose constructor receives it, so it goes through this
    // pointer. It must be set before deleteFiles() runs, as the hook calls stop() through it
    // without a null check.
    FileDeletion* running = nullptr;
    // The hook gets the folder as a system path, without the temporary root in front, so it can be
    // compared with the path in the request.
    FileDeletion deletion({root.path(), false, [&](const fs::path& folder) {
                               if (folder == "/home/alice/.cache/big") running->stop();
                           }});
    running = &deletion;
    const std::set<std::string> before = root.tree();

    // other.bin is finished before the walk reaches big, so it keeps its answer deleted. The stop
    // comes while big is being walked, which leaves big and the untouched app as interrupted.
    EXPECT_EQ(deletion.deleteFiles({{"/home/alice/.cache/other.bin", "/home/alice/.cache/big", "/home/alice/.cache/app"},
                                    Reason::userConfirmedCleanup},
                                   caller),
              (std::vector<Outcome>{Outcome::deleted, Outcome::interrupted, Outcome::interrupted}));
    // Only other.bin is gone: big still has all five files, since the stop took effect before the
    // first of them.
    EXPECT_EQ(root.tree(), without(before, "/home/alice/.cache/other.bin"));
    // The stop lasts beyond the request it ended: a later request to the same object is answered
    // false and deletes nothing.
    EXPECT_EQ(deletion.handleDeleteFiles({{"/home/alice/.cache/app"}, Reason::userConfirmedCleanup}, caller),
              std::vector<bool>{false});
    EXPECT_TRUE(root.exists("/home/alice/.cache/app/a.bin"));
}

TEST_F(FileDeletionTest, AsksForAdministratorRightsOncePerRequestAndOnlyForSystemLocations) {
    // A second system file makes a request with two paths that need the right, so asking per path
    // would count 2 instead of 1.
    root.file("/var/log/syslog.2");
    EXPECT_EQ(remove({"/home/alice/.cache/other.bin"}, Reason::userConfirmedCleanup), std::vector<bool>{true});
    // A path in the home must be settled without asking at all.
    EXPECT_EQ(authority->asked, 0);
    EXPECT_EQ(remove({"/var/log/syslog.1", "/var/log/syslog.2"}, Reason::userConfirmedCleanup, true),
              (std::vector<bool>{true, true}));
    EXPECT_EQ(authority->asked, 1);
    // The question must be put with interaction allowed.
    EXPECT_TRUE(authority->lastInteraction);
}

TEST_F(FileDeletionTest, OnlyOneToTwoHundredPathsAreExamined) {
    testing::LogCapture log;
    // An empty request gets an empty answer, one entry per path as usual, but is still logged as
    // rejected.
    EXPECT_EQ(remove({}, Reason::userConfirmedCleanup), std::vector<bool>{});
    EXPECT_TRUE(log.contains("Rejected delete request with 0 paths"));

    const std::set<std::string> before = root.tree();
    // The path repeated here is one that alice may delete, so only the count of 201 can be the
    // reason for refusing. The request is refused as a whole, yet each path still gets its false.
    std::vector<std::string> tooMany(201, "/home/alice/.cache/other.bin");
    EXPECT_EQ(remove(tooMany, Reason::userConfirmedCleanup), std::vector<bool>(201, false));
    EXPECT_EQ(root.tree(), before);
    EXPECT_TRUE(log.contains("Rejected delete request with 201 paths"));

    // 200 is the largest accepted count. The files are distinct, because a repeated path would
    // already be gone the second time and answer false.
    std::vector<std::string> most;
    for (int i = 0; i < 200; ++i) {
        const std::string path = "/home/alice/.cache/many/" + std::to_string(i);
        root.file(path);
        most.push_back(path);
    }
    EXPECT_EQ(remove(most, Reason::userConfirmedCleanup), std::vector<bool>(200, true));
    // Only the files went; the folder that held them was not asked for and stays.
    EXPECT_TRUE(fs::is_empty(root.at("/home/alice/.cache/many")));
}

TEST_F(FileDeletionTest, EachPathGetsItsOwnResultInOrderAndTheLogNamesIt) {
    testing::LogCapture log;
    // One path for each way a request can end: refused by the rules, deleted, and allowed but
    // failing on disk. The refusal comes first to show that it does not keep the next path from
    // being deleted.
    const std::vector<bool> results =
        remove({"/etc/passwd", "/home/alice/.cache/other.bin", "/home/alice/.cache/gone"}, Reason::userConfirmedCleanup);
    EXPECT_EQ(results, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(log.contains("Rejected delete request outside allowlist: /etc/passwd"));
    EXPECT_TRUE(log.contains("Deleting userConfirmedCleanup item: /home/alice/.cache/other.bin"));
    EXPECT_TRUE(log.contains("Failed to delete /home/alice/.cache/gone: No such file or directory"));
}

TEST_F(FileDeletionTest, AParentOfAProtectedFolderIsRefusedWithTheReason) {
    // keyrings sits below both requested folders, one level under share and two under .local, so
    // the check has to look deeper than direct children.
    root.file("/home/alice/.local/share/keyrings/login.keyring");
    root.file("/home/alice/.local/share/app/state");
    testing::LogCapture log;
    EXPECT_EQ(remove({"/home/alice/.local", "/home/alice/.local/share"}, Reason::userConfirmedCleanup),
              (std::vector<bool>{false, false}));
    EXPECT_TRUE(root.exists("/home/alice/.local/share/keyrings/login.keyring"));
    // The unprotected neighbour is still there too, so the refusal came before anything was
    // removed, not halfway through the walk.
    EXPECT_TRUE(root.exists("/home/alice/.local/share/app/state"));
    EXPECT_TRUE(log.contains("Rejected delete request containing the protected folder "
                             "/home/alice/.local/share/keyrings: /home/alice/.local"));
}

// A path is the client's text: a line break in it cannot start a line of its own in the log.
TEST_F(FileDeletionTest, ClientPathsAreLoggedEscaped) {
    // The slash in the text splits it: this makes a folder whose name holds the line break and
    // ends in "item: ", with a file named etc inside. The second request below names that file,
    // and it is a valid item in alice's cache.
    root.file("/home/alice/.cache/x\nDeleting userConfirmedCleanup item: /etc");
    testing::LogCapture log;
    EXPECT_EQ(remove({"/etc/passwd\nDeleting userConfirmedCleanup item: /etc/shadow",
                      "/home/alice/.cache/x\nDeleting userConfirmedCleanup item: /etc"},
                     Reason::userConfirmedCleanup),
              (std::vector<bool>{false, true}));
    // Covers both the refusal and the deletion message, since each of them contains a path with a
    // line break.
    for (const std::string& message : log.messages()) EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    // The doubled backslash in the literal stands for a backslash followed by the letter n in the
    // log, in place of the real line break.
    EXPECT_TRUE(log.contains(
        "Rejected delete request outside allowlist: /etc/passwd\\nDeleting userConfirmedCleanup item: /etc/shadow"));
    EXPECT_TRUE(log.contains(
        "Deleting userConfirmedCleanup item: /home/alice/.cache/x\\nDeleting userConfirmedCleanup item: /etc"));
}

// The walk holds descriptors of the folders it checked: swapping a folder for a link while it runs sends it
// nowhere else.
TEST_F(FileDeletionTest, AFolderSwappedForALinkDuringTheWalkRedirectsNothing) {
    const std::set<std::string> outside = {"/outside", "/outside/keep.txt", "/outside/sub", "/outside/sub/keep.bin"};
    // Acts once the walk reports app and before it is done with it, so sub changes under a walk
    // already in progress. The link uses the on-disk path of outside, so following it would really
    // reach the files checked below.
    hook = [&](const fs::path& folder) {
        if (folder != "/home/alice/.cache/app") return;
        // The real folder has to go first, as a link cannot be created over an existing name.
        fs::remove_all(root.at("/home/alice/.cache/app/sub"));
        fs::create_symlink(root.at("/outside"), root.at("/home/alice/.cache/app/sub"));
    };
    // The swap does not make the removal fail: the link is removed as an item of its own, so app
    // can be emptied and deleted.
    EXPECT_EQ(remove({"/home/alice/.cache/app"}, Reason::userConfirmedCleanup), std::vector<bool>{true});
    for (const std::string& item : outside) EXPECT_TRUE(root.exists(item)) << item;
    EXPECT_FALSE(root.exists("/home/alice/.cache/app"));
}

TEST_F(FileDeletionTest, AParentSwappedForALinkAfterJudgingStopsTheRemoval) {
    // Gives outside the same app/sub below it, so that following the swapped link would find a
    // matching folder and delete it. Without this file the removal could fail merely because
    // nothing was there.
    root.file("/outside/app/sub/b.bin");
    // Judged as /home/alice/.cache/app/sub; then .cache becomes a link to /outside.
    fs::rename(root.at("/home/alice/.cache"), root.at("/home/alice/cache-moved"));
    fs::create_symlink(root.at("/outside"), root.at("/home/alice/.cache"));
    // Called without FileDeletion, so no judging resolves the link first. This is the state in
    // which a path already judged meets a changed parent.
    const TreeRemover remover(root.path());
    EXPECT_THROW(remover.remove("/home/alice/.cache/app/sub"), TreeRemovalError);
    EXPECT_TRUE(root.exists("/outside/app/sub/b.bin"));
}

// A bind mount of a folder of the same file system, inside the item, is a mount like any other: it is not
// entered. Mounting needs a mount namespace of its own, so a child process makes one (as a normal user inside a
// user namespace of its own); where the system allows neither, the test is skipped.
TEST_F(FileDeletionTest, ABindMountInsideTheItemIsNeverEntered) {
    // A bind mount needs an existing folder to be mounted on.
    root.folder("/home/alice/.cache/app/bound");
    // The child reports through its exit status, because its gtest results would never reach the
    // parent. kRemoved is the expected case, remove() throwing with EXDEV; kNotRefused means that
    // it returned normally.
    constexpr int kCannotMount = 77, kRemoved = 0, kNotRefused = 1, kOtherError = 2;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Each way out of this block is _exit(), which runs no destructors. A normal return would let
    // the child's copy of root delete the temporary folder the parent still needs.
    if (child == 0) {
        // Read before unshare(): in a new user namespace the ids are unmapped until the maps are
        // written, and these calls would no longer give the outer values.
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        // Root may create a mount namespace directly. A normal user gets that right only inside a
        // user namespace, so both are made in one call.
        if (uid == 0 ? ::unshare(CLONE_NEWNS) != 0 : ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(kCannotMount);
        if (uid != 0) {
            // Succeeds only when the whole text goes out in a single write, which the kernel
            // requires for the id maps.
            const auto write = [](const char* file, const std::string& text) {
                const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
                const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
                if (fd >= 0) ::close(fd);
                return ok;
            };
            // The order matters: the kernel lets an unprivileged process write gid_map only after
            // setgroups is denied. For uid 1000 the map reads "0 1000 1", so id 0 inside stands
            // for 1000 outside, for one id.
            if (!write("/proc/self/setgroups", "deny") || !write("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
                !write("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
                ::_exit(kCannotMount);
        }
        // Mounts are made private first, so that the bind mount cannot spread to the namespace the
        // child came from. It disappears with the child, which leaves the parent free to delete
        // the tree.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(root.at("/outside").c_str(), root.at("/home/alice/.cache/app/bound").c_str(), nullptr, MS_BIND,
                    nullptr) != 0)
            ::_exit(kCannotMount);
        try {
            TreeRemover(root.path()).remove("/home/alice/.cache/app");
        } catch (const TreeRemovalError& error) {
            ::_exit(error.systemError() == EXDEV ? kRemoved : kOtherError);
        } catch (...) {
            ::_exit(kOtherError);
        }
        ::_exit(kNotRefused);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status to read, so this must hold before WEXITSTATUS
    // is used.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannotMount) GTEST_SKIP() << "no mount namespace can be made here";
    EXPECT_EQ(WEXITSTATUS(status), kRemoved);
    // The parent sees the real outside folder, the one that was bound into the item, so files
    // deleted through the mount would be missing here.
    EXPECT_TRUE(root.exists("/outside/keep.txt"));
    EXPECT_TRUE(root.exists("/outside/sub/keep.bin"));
}

TEST(TreeRemoverMounts, MountIdsTellBindMountsApartAndDevicesTellFileSystemsApart) {
    using Identity = TreeRemover::MountIdentity;
    struct Row {
        const char* what;
        Identity a, b;
        bool same;
    };
    // Each identity is a device number and an optional mount id. A bind mount keeps device 10 and
    // differs only in the id, 25 against 31; without ids the device alone decides.
    const Row rows[] = {
        {"same mount", {10, 25}, {10, 25}, true},
        {"bind mount of the same file system", {10, 25}, {10, 31}, false},
        {"another file system", {10, 25}, {11, 25}, false},
        {"no mount ids, same device", {10, std::nullopt}, {10, std::nullopt}, true},
        {"no mount ids, another device", {10, std::nullopt}, {11, std::nullopt}, false},
    };
    for (const Row& row : rows) EXPECT_EQ(row.a.isSameMount(row.b), row.same) << row.what;

    // This kernel gives mount ids; a folder and its parent on one file system share one.
    FakeRoot root;
    root.folder("/a/b");
    // O_PATH gives a descriptor that only identifies the folder, enough for mountIdentityOf() and
    // without needing read permission on it.
    const int a = ::open(root.at("/a").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int b = ::open(root.at("/a/b").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_TRUE(TreeRemover::mountIdentityOf(a).isSameMount(TreeRemover::mountIdentityOf(b)));
    ::close(a);
    ::close(b);
}

// Paths in the home are deleted with the caller's own rights: what the caller could not delete stays.
TEST_F(FileDeletionTest, InTheHomeTheCallersOwnRightsApply) {
    if (::geteuid() != 0) GTEST_SKIP() << "changing the file-system identity needs root";
    const uid_t carol = 4242;
    // mkdtemp() makes the folder accessible to its owner alone. Without the execute bits carol
    // could not pass through it, and both removals would fail for the wrong reason.
    fs::permissions(root.path(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    root.file("/home/carol/mine/file");
    root.file("/home/carol/locked/root-file");
    // /home/carol has to be hers as well as mine, because removing an entry needs write permission
    // on the folder that holds it. locked and its file keep root as owner.
    for (const char* path : {"/home/carol", "/home/carol/mine", "/home/carol/mine/file"})
        ASSERT_EQ(::lchown(root.at(path).c_str(), carol, carol), 0);
    fs::permissions(root.at("/home"), fs::perms::owner_all | fs::perms::others_exec | fs::perms::others_read);
    // carol may list and enter locked but not write to it, so the file is visible to her and still
    // cannot be removed.
    fs::permissions(root.at("/home/carol/locked"), fs::perms::owner_all | fs::perms::others_exec |
                                                     fs::perms::others_read);

    // An administrator on purpose: that right must not widen what is possible inside the home.
    auto administrator = std::make_shared<testing::FakeAuthority>(true);
    PrivilegedCaller caller(platform::ipc::PeerIdentity{}, testing::account(carol, "carol", "/home/carol"),
                            administrator);
    // The true differs from the other tests here, which pass false and so can run without root.
    FileDeletion deletion({root.path(), true, {}});
    testing::LogCapture log;
    const auto results = deletion.handleDeleteFiles(
        {{"/home/carol/mine", "/home/carol/locked/root-file"}, Reason::userConfirmedCleanup}, caller);
    EXPECT_EQ(results, (std::vector<bool>{true, false})) << ::testing::PrintToString(log.messages());
    // Asked again through deleteFiles() to see the reason: the path passes the rules and fails on
    // permissions, which is noPermission and not protectedFolder or outsideHome.
    EXPECT_EQ(deletion.deleteFiles({{"/home/carol/locked/root-file"}, Reason::userConfirmedCleanup}, caller),
              std::vector<PrivilegedFileDeleteOutcome>{PrivilegedFileDeleteOutcome::noPermission});
    EXPECT_FALSE(root.exists("/home/carol/mine"));
    EXPECT_TRUE(root.exists("/home/carol/locked/root-file"));
    // The thread is root again afterwards.
    root.file("/etc/after");
    EXPECT_NO_THROW(TreeRemover(root.path()).remove("/etc/after"));
}

}  // namespace
}  // namespace korvel
