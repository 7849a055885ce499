#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "KorvelDaemon/Privileged/DeletionGuard.hpp"
#include "KorvelDaemon/Privileged/PathNormaliser.hpp"
#include "PrivilegedFixture.hpp"

namespace korvel {
namespace {

using testing::FakeRoot;
using Reason = PrivilegedFileDeleteRequest::Reason;
using Scope = DeletionGuard::Scope;

// alice is the caller; bob is another user of the machine.
class DeletionGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        root.file("/home/alice/.cache/app/data.bin");
        root.file("/home/alice/.ssh/id_ed25519");
        root.file("/home/alice/.sshkeys/old");
        root.file("/home/alice/.gnupg/pubring.kbx");
        root.file("/home/alice/.local/share/keyrings/login.keyring");
        root.link("/home/alice/etc-link", "/etc");
        root.link("/home/alice/cache-link", ".cache");
        root.link("/home/alice/out", "../../outside");
        root.link("/home/alice/loop", "loop");
        root.file("/home/bob/notes.txt");
        root.file("/etc/passwd");
        root.file("/outside/keep.txt");
        root.file("/var/log/syslog.1");
        root.file("/var/cache/apt/archives/foo_1.0_amd64.deb");
        root.file("/var/cache/apt/archives/partial/x.deb");
        root.file("/var/cache/apt/archives/lock");
        root.file("/var/cache/apt/archives/folder.deb/inner.deb");
        root.link("/var/cache/apt/archives/link.deb", "foo_1.0_amd64.deb");
        root.link("/var/cache/apt/archives/passwd.deb", "/etc/passwd");
        root.file("/var/cache/apt/pkgcache.bin");
        root.file("/var/cache/other/y.deb");
    }
    std::optional<DeletionGuard::Verdict> judge(const std::string& path, Reason reason) {
        return DeletionGuard(root.path(), testing::account(1000, "alice", "/home/alice"))
            .validatedDeletionPath(path, reason);
    }

    FakeRoot root;
};

struct Row {
    const char* path;
    Reason reason;
    const char* judgedAs;  // nullptr: refused
    Scope scope = Scope::callerHome;
};

constexpr Reason cleanup = Reason::userConfirmedCleanup;
constexpr Reason uninstall = Reason::applicationUninstall;
constexpr Reason legacy = Reason::legacyMigration;

TEST_F(DeletionGuardTest, JudgesEachPathInItsNormalisedForm) {
    const Row rows[] = {
        // The caller's home, for both reasons that allow it; never the home itself.
        {"/home/alice/.cache/app", cleanup, "/home/alice/.cache/app"},
        {"/home/alice/.cache/app", uninstall, "/home/alice/.cache/app"},
        {"/home/alice/.cache/app", legacy, nullptr},
        {"/home/alice", cleanup, nullptr},
        {"/home/alice/", cleanup, nullptr},
        {"/home/alice/.", uninstall, nullptr},
        // "." and ".." and doubled or trailing slashes are taken out before judging.
        {"/home/alice/.cache/app/../app/./data.bin", cleanup, "/home/alice/.cache/app/data.bin"},
        {"//home//alice/.cache/app/", cleanup, "/home/alice/.cache/app"},
        {"/home/alice/../bob/notes.txt", cleanup, nullptr},
        {"/home/alice/../../etc/passwd", cleanup, nullptr},
        {"/../home/alice/.cache", cleanup, "/home/alice/.cache"},
        // A link at the end is judged (and removed) as itself, wherever it points.
        {"/home/alice/etc-link", cleanup, "/home/alice/etc-link"},
        {"/home/alice/out", cleanup, "/home/alice/out"},
        // Links in the parent folders are resolved: into the home stays allowed, out of it is refused.
        {"/home/alice/cache-link/app", cleanup, "/home/alice/.cache/app"},
        {"/home/alice/etc-link/passwd", cleanup, nullptr},
        {"/home/alice/out/keep.txt", uninstall, nullptr},
        {"/home/alice/loop/x", cleanup, nullptr},
        // The secret folders, and what is below them, but not a sibling that merely begins alike.
        {"/home/alice/.ssh", cleanup, nullptr},
        {"/home/alice/.ssh/id_ed25519", uninstall, nullptr},
        {"/home/alice/.sshkeys/old", cleanup, "/home/alice/.sshkeys/old"},
        {"/home/alice/.gnupg/pubring.kbx", cleanup, nullptr},
        {"/home/alice/.local/share/keyrings/login.keyring", cleanup, nullptr},
        {"/home/alice/.local/share/keyrings", uninstall, nullptr},
        {"/home/alice/.local/share/keyring-notes", uninstall, "/home/alice/.local/share/keyring-notes"},
        // ...nor a folder that holds one: removing it would take the keyrings along.
        {"/home/alice/.local", cleanup, nullptr},
        {"/home/alice/.local/share", uninstall, nullptr},
        {"/home/alice/.local/state", cleanup, "/home/alice/.local/state"},
        // Another user's home, and the folder of the homes, for every reason.
        {"/home/bob/notes.txt", cleanup, nullptr},
        {"/home/bob/notes.txt", uninstall, nullptr},
        {"/home/bob/notes.txt", legacy, nullptr},
        {"/home", uninstall, nullptr},
        // System logs: below /var/log only, and system-wide.
        {"/var/log/syslog.1", cleanup, "/var/log/syslog.1", Scope::system},
        {"/var/log/syslog.1", uninstall, "/var/log/syslog.1", Scope::system},
        {"/var/log", cleanup, nullptr},
        {"/var/log/", cleanup, nullptr},
        {"/var/log/journal", cleanup, nullptr},
        // The downloaded packages of the system: regular .deb files directly in the archive folder, system-wide.
        {"/var/cache/apt/archives/foo_1.0_amd64.deb", cleanup, "/var/cache/apt/archives/foo_1.0_amd64.deb",
         Scope::system},
        {"/var/cache/apt/archives/./foo_1.0_amd64.deb", cleanup, "/var/cache/apt/archives/foo_1.0_amd64.deb",
         Scope::system},
        {"/var/cache/apt/archives/foo_1.0_amd64.deb", uninstall, nullptr},
        {"/var/cache/apt/archives/gone_1.0_amd64.deb", cleanup, nullptr},
        {"/var/cache/apt/archives", cleanup, nullptr},
        {"/var/cache/apt/archives/", cleanup, nullptr},
        {"/var/cache/apt/archives/partial", cleanup, nullptr},
        {"/var/cache/apt/archives/partial/x.deb", cleanup, nullptr},
        {"/var/cache/apt/archives/lock", cleanup, nullptr},
        {"/var/cache/apt/archives/folder.deb", cleanup, nullptr},
        {"/var/cache/apt/archives/folder.deb/inner.deb", cleanup, nullptr},
        {"/var/cache/apt/archives/link.deb", cleanup, nullptr},
        {"/var/cache/apt/archives/passwd.deb", cleanup, nullptr},
        {"/var/cache/apt/archives/../pkgcache.bin", cleanup, nullptr},
        {"/var/cache/apt/archives/../archives/../../other/y.deb", cleanup, nullptr},
        {"/var/cache/apt/pkgcache.bin", cleanup, nullptr},
        {"/var/cache/other/y.deb", cleanup, nullptr},
        {"/var/cache", cleanup, nullptr},
        // Installs outside the home, for the uninstaller only.
        {"/opt/vendor", uninstall, "/opt/vendor", Scope::system},
        {"/opt/vendor", cleanup, nullptr},
        {"/opt/vendor/bin", uninstall, nullptr},
        {"/opt/tools/Thing.AppImage", uninstall, "/opt/tools/Thing.AppImage", Scope::system},
        {"/opt/tools/Thing.appimage", uninstall, nullptr},
        {"/opt", uninstall, nullptr},
        {"/var/opt/vendor/state", uninstall, "/var/opt/vendor/state", Scope::system},
        {"/var/opt", uninstall, nullptr},
        // This system's own locations, whatever the reason.
        {"/", uninstall, nullptr},
        {"", cleanup, nullptr},
        {"relative/path", cleanup, nullptr},
        {"/etc/passwd", uninstall, nullptr},
        {"/usr/local/bin/tool", uninstall, nullptr},
        {"/usr/lib/x86_64-linux-gnu/libc.so.6", uninstall, nullptr},
        {"/lib64/ld-linux-x86-64.so.2", uninstall, nullptr},
        {"/boot/vmlinuz", uninstall, nullptr},
        {"/var/lib/dpkg/status", uninstall, nullptr},
        {"/root/.bashrc", cleanup, nullptr},
        {"/proc/1/environ", cleanup, nullptr},
        {"/sys/kernel", cleanup, nullptr},
        {"/dev/sda", cleanup, nullptr},
        {"/run/korvel/org.brenlow.Korvel.Daemon.sock", cleanup, nullptr},
        {"/tmp", cleanup, nullptr},
        {"/tmp/x", cleanup, nullptr},
        // The legacy install: exactly its listed paths, both forms, nothing inside them.
        {"/opt/Korvel/KorvelMonitor.app", legacy, "/opt/Korvel/KorvelMonitor.app", Scope::system},
        {"/opt/Korvel/KorvelMonitor-debug.app", legacy, "/opt/Korvel/KorvelMonitor-debug.app", Scope::system},
        {"/opt/Korvel/KorvelDaemon-debug", legacy, "/opt/Korvel/KorvelDaemon-debug", Scope::system},
        {"/opt/Korvel/KorvelDaemon/bin", legacy, nullptr},
        {"/etc/systemd/system/org.brenlow.KorvelDaemon.service", legacy,
         "/etc/systemd/system/org.brenlow.KorvelDaemon.service", Scope::system},
        {"/etc/systemd/system/org.brenlow.KorvelDaemon.service", uninstall, nullptr},
        {"/etc/xdg/autostart/org.brenlow.KorvelMonitor-debug.desktop", legacy,
         "/etc/xdg/autostart/org.brenlow.KorvelMonitor-debug.desktop", Scope::system},
        {"/usr/local/libexec/org.brenlow.KorvelHelper", legacy, "/usr/local/libexec/org.brenlow.KorvelHelper",
         Scope::system},
        {"/etc/systemd/system/sshd.service", legacy, nullptr},
    };
    for (const Row& row : rows) {
        const auto verdict = judge(row.path, row.reason);
        const std::string label = std::string(row.path) + " for " + std::string(rawValue(row.reason));
        if (row.judgedAs == nullptr) {
            EXPECT_FALSE(verdict.has_value()) << label << " was allowed as " << verdict->path;
            continue;
        }
        ASSERT_TRUE(verdict.has_value()) << label;
        EXPECT_EQ(verdict->path, row.judgedAs) << label;
        EXPECT_EQ(verdict->scope, row.scope) << label;
    }
}

TEST_F(DeletionGuardTest, ARefusalSaysWhy) {
    const DeletionGuard guard(root.path(), testing::account(1000, "alice", "/home/alice"));
    EXPECT_EQ(guard.judge("/home/alice/.local", cleanup).refusal,
              "containing the protected folder /home/alice/.local/share/keyrings");
    EXPECT_EQ(guard.judge("/etc/passwd", cleanup).refusal, "outside allowlist");
    EXPECT_EQ(guard.judge("/home/alice/.cache", cleanup).refusal, "");
    EXPECT_EQ(guard.containedProtectedFolder("/home/alice"), "/home/alice/.gnupg");
    EXPECT_EQ(guard.containedProtectedFolder("/home/alice/.ssh"), std::nullopt);  // itself, not below it
    EXPECT_EQ(guard.containedProtectedFolder("/var"), "/var/cache");
}

TEST_F(DeletionGuardTest, WithoutAnAccountNoHomeRuleApplies) {
    const DeletionGuard guard(root.path(), std::nullopt);
    EXPECT_FALSE(guard.validatedDeletionPath("/home/alice/.cache/app", cleanup));
    EXPECT_TRUE(guard.validatedDeletionPath("/var/log/syslog.1", cleanup));
}

TEST_F(DeletionGuardTest, AHomeThatIsALinkIsComparedResolved) {
    root.folder("/data/carol/.cache");
    root.link("/home/carol", "/data/carol");
    root.file("/data/carol/.ssh/key");
    const DeletionGuard guard(root.path(), testing::account(1002, "carol", "/home/carol"));
    ASSERT_EQ(guard.home(), "/data/carol");
    const auto viaLink = guard.validatedDeletionPath("/home/carol/.cache", cleanup);
    ASSERT_TRUE(viaLink);
    EXPECT_EQ(viaLink->path, "/data/carol/.cache");
    EXPECT_FALSE(guard.validatedDeletionPath("/home/carol/.ssh/key", cleanup));
}

TEST_F(DeletionGuardTest, AProtectedFolderThatIsALinkProtectsItsRealFolder) {
    // dave keeps his keys in a repository of dotfiles, ~/.ssh and ~/.gnupg linking into it.
    root.file("/home/dave/dotfiles/ssh/id_ed25519");
    root.file("/home/dave/dotfiles/vimrc");
    root.file("/home/dave/dotfiles/gnupg/pubring.kbx");
    root.link("/home/dave/.ssh", "dotfiles/ssh");
    root.link("/home/dave/.gnupg", "/home/dave/dotfiles/gnupg");
    root.folder("/home/dave/.cache");
    const DeletionGuard guard(root.path(), testing::account(1003, "dave", "/home/dave"));
    EXPECT_EQ(guard.judge("/home/dave/dotfiles", cleanup).refusal,
              "containing the protected folder /home/dave/dotfiles/gnupg");
    EXPECT_EQ(guard.judge("/home/dave/dotfiles/ssh", cleanup).refusal,
              "inside the protected folder /home/dave/dotfiles/ssh");
    EXPECT_FALSE(guard.validatedDeletionPath("/home/dave/dotfiles/ssh", cleanup));
    EXPECT_FALSE(guard.validatedDeletionPath("/home/dave/dotfiles/ssh/id_ed25519", uninstall));
    EXPECT_FALSE(guard.validatedDeletionPath("/home/dave/dotfiles/gnupg/pubring.kbx", cleanup));
    EXPECT_FALSE(guard.validatedDeletionPath("/home/dave/.ssh/id_ed25519", cleanup));  // through the link
    // What is not the keys is the caller's as before.
    EXPECT_TRUE(guard.validatedDeletionPath("/home/dave/dotfiles/vimrc", cleanup));
    EXPECT_TRUE(guard.validatedDeletionPath("/home/dave/.cache", cleanup));
}

// The keys live outside the home, in a place the reasons allow (below /var/log): the real folder and everything
// in it are refused for every reason, by either path, as they are inside the home.
TEST_F(DeletionGuardTest, AProtectedFolderLinkedOutsideTheHomeProtectsItsRealFolderAndItsFiles) {
    root.file("/var/log/keys/ssh/id_ed25519");
    root.file("/var/log/keys/other.log");
    root.link("/home/alice/.ssh-moved", "/var/log/keys/ssh");
    root.folder("/home/frank/.cache");
    root.link("/home/frank/.ssh", "/var/log/keys/ssh");
    const DeletionGuard guard(root.path(), testing::account(1005, "frank", "/home/frank"));
    for (const Reason reason : {cleanup, uninstall}) {
        for (const char* path : {"/var/log/keys/ssh", "/var/log/keys/ssh/id_ed25519", "/home/frank/.ssh/id_ed25519",
                                 "/home/alice/.ssh-moved/id_ed25519"}) {
            const DeletionGuard::Judgement judgement = guard.judge(path, reason);
            EXPECT_FALSE(judgement.verdict) << path;
            EXPECT_EQ(judgement.kind, DeletionGuard::Refusal::protectedFolder) << path;
        }
        EXPECT_EQ(guard.judge("/var/log/keys", reason).refusal,
                  "containing the protected folder /var/log/keys/ssh");
        EXPECT_TRUE(guard.validatedDeletionPath("/var/log/keys/other.log", reason));
    }
}

TEST_F(DeletionGuardTest, AProtectedFolderIsKnownByWhatItIsOnDiskWhateverThePath) {
    // erin's home is reached through a link of its own; the guard resolves it, and the folder of keys is the
    // same directory whichever path names it.
    root.file("/srv/homes/erin/.ssh/id_ed25519");
    root.file("/srv/homes/erin/notes.txt");
    root.link("/home/erin", "/srv/homes/erin");
    const DeletionGuard guard(root.path(), testing::account(1004, "erin", "/home/erin"));
    EXPECT_FALSE(guard.validatedDeletionPath("/home/erin/.ssh", cleanup));
    EXPECT_FALSE(guard.validatedDeletionPath("/srv/homes/erin/.ssh/id_ed25519", cleanup));
    EXPECT_TRUE(guard.validatedDeletionPath("/home/erin/notes.txt", cleanup));
    EXPECT_EQ(guard.containedProtectedFolder("/srv/homes/erin"), "/srv/homes/erin/.gnupg");
}

TEST(PathNormaliserTest, ResolvesOnlyTheParentFolders) {
    FakeRoot root;
    root.folder("/real/inner");
    root.link("/a/up", "../real");          // relative, climbing
    root.link("/a/abs", "/real/inner");     // absolute: from the fake root
    root.link("/a/chain", "up/inner");      // a link through a link
    const PathNormaliser normaliser(root.path());
    EXPECT_EQ(normaliser.normalise("/a/up/inner/file"), "/real/inner/file");
    EXPECT_EQ(normaliser.normalise("/a/abs/../x"), "/a/x");  // ".." is taken out before links are read
    EXPECT_EQ(normaliser.normalise("/a/chain/file"), "/real/inner/file");
    EXPECT_EQ(normaliser.normalise("/a/chain"), "/a/chain");
    EXPECT_EQ(normaliser.resolveFully("/a/chain"), "/real/inner");
    EXPECT_EQ(normaliser.normalise("/missing/../a/up/x"), "/real/x");
    EXPECT_EQ(normaliser.normalise(std::string("/a\0b", 4)), std::nullopt);
    EXPECT_EQ(standardisedPath("/"), "/");
    EXPECT_EQ(standardisedPath("/.."), "/");
}

}  // namespace
}  // namespace korvel
