#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Korvel/Modules/Clean/Scanner/DeletionOffer.hpp"
#include "KorvelDaemon/Privileged/DeletionGuard.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;
using Reason = PrivilegedFileDeleteRequest::Reason;

// What the tools offer inside a home is exactly what the daemon's guard deletes there for the user, path by
// path over a hostile home: secret folders, folders that hold them, links out of the home and back into the
// secrets, the home itself.
TEST(DeletionOfferTests, TheHomeIsJudgedAsTheDaemonsGuardJudgesIt) {
    testsupport::TemporaryFolder folder("korvel-offer");
    const fs::path home = folder.path() / "home", outside = folder.path() / "outside";
    folder.write("home/.cache/app/data.bin", "d");
    folder.write("home/.ssh/id_ed25519", "k");
    folder.write("home/.sshkeys/old", "o");
    folder.write("home/.gnupg/pubring.kbx", "p");
    folder.write("home/.local/share/keyrings/login.keyring", "r");
    folder.write("home/.local/share/app/state", "s");
    folder.write("home/dotfiles/pki/cert", "c");
    folder.write("outside/theirs.txt", "t");
    fs::create_directory_symlink(home / "dotfiles/pki", home / ".pki");
    fs::create_directory_symlink(outside, home / "out");
    fs::create_directory_symlink(home / ".ssh", home / "cache-of-keys");

    const std::vector<std::string> paths{
        "", ".cache", ".cache/app", ".cache/app/data.bin", ".ssh", ".ssh/id_ed25519", ".sshkeys", ".sshkeys/old",
        ".gnupg/pubring.kbx", ".local", ".local/share", ".local/share/keyrings", ".local/share/app/state",
        ".pki", "dotfiles/pki", "dotfiles/pki/cert", "dotfiles", "out", "out/theirs.txt", "cache-of-keys",
        "cache-of-keys/id_ed25519"};
    CallerAccount caller;
    caller.uid = ::getuid();
    caller.gid = ::getgid();
    caller.name = "tester";
    caller.home = home;
    const DeletionGuard guard("/", caller);
    const DeletionOffer offer(home, false);
    for (const auto& relative : paths) {
        const std::string path = relative.empty() ? home.string() : (home / relative).string();
        const auto verdict = guard.validatedDeletionPath(path, Reason::userConfirmedCleanup);
        const bool guardDeletes = verdict && verdict->scope == DeletionGuard::Scope::callerHome;
        EXPECT_EQ(offer.isDeletableInHome(path), guardDeletes) << relative;
    }
}

// Outside the home the guard deletes a system place's files for an administrator only; the tools offer them to
// an administrator only, and never through a link in their folders.
TEST(DeletionOfferTests, SystemPlacesAreOfferedToAnAdministratorOnly) {
    testsupport::TemporaryFolder folder("korvel-offer-system");
    folder.write("logs/app/old.log.1", "l");
    fs::create_directory_symlink(folder.path() / "logs/app", folder.path() / "logs/linked");
    const std::vector<fs::path> places{folder.path() / "logs"};
    const DeletionOffer administrator(folder.path() / "home", true), user(folder.path() / "home", false);
    const std::string inside = (folder.path() / "logs/app/old.log.1").string();
    EXPECT_TRUE(administrator.mayOffer(inside, places));
    EXPECT_FALSE(user.mayOffer(inside, places));
    EXPECT_FALSE(administrator.mayOffer((folder.path() / "logs/linked/old.log.1").string(), places));
    EXPECT_FALSE(administrator.mayOffer((folder.path() / "logs").string(), places)) << "the place itself";
    EXPECT_FALSE(administrator.mayOffer((folder.path() / "elsewhere/x").string(), places));
}

// The daemon's removal neither takes a mount point away nor enters another mount (it stops there, "On another
// file system"), so neither is offered, nor a folder holding one: it would be refused again at every scan.
TEST(DeletionOfferTests, NothingThatIsOrHoldsAMountIsOffered) {
    testsupport::TemporaryFolder folder("korvel-offer-mounts");
    const fs::path home = folder.path() / "home";
    folder.write("home/.cache/holder/own.bin", "o");
    folder.write("home/.cache/holder/bound/theirs", "t");
    folder.write("home/.cache/plain/x", "x");
    folder.write("home/.cache/odd name/x", "x");
    folder.write("home/.cache/odd/x", "x");
    auto line = [](int id, std::string point) {
        for (std::size_t at = point.find(' '); at != std::string::npos; at = point.find(' ', at)) point.replace(at, 1, "\\040");
        return std::to_string(id) + " 1 8:1 / " + point + " rw,relatime - ext4 /dev/vda rw\n";
    };
    folder.write("root/proc/self/mountinfo", line(20, "/") + line(21, (home / ".cache/holder/bound").string()) +
                                                 line(22, (home / ".cache/odd name").string()));
    const DeletionOffer offer(home, false, folder.path() / "root");
    struct Case {
        std::string path;
        bool offered;
    };
    for (const auto& c : {Case{".cache/holder", false}, Case{".cache/holder/bound", false},
                          Case{".cache/holder/bound/theirs", true}, Case{".cache/holder/own.bin", true},
                          Case{".cache", false}, Case{".cache/plain", true}, Case{".cache/odd name", false},
                          Case{".cache/odd", true}}) {
        EXPECT_EQ(offer.isDeletableInHome((home / c.path).string()), c.offered) << c.path;
    }
}

// A secret folder is refused wherever its real folder lies, also in a system place an administrator is offered.
TEST(DeletionOfferTests, ASecretFolderIsNotOfferedWhereItLeads) {
    testsupport::TemporaryFolder folder("korvel-offer-secret-place");
    const fs::path home = folder.path() / "home", logs = folder.path() / "logs";
    folder.write("logs/keys/id_ed25519", "k");
    folder.write("logs/app/old.log.1", "l");
    folder.write("home/.cache/x", "x");
    fs::create_directory_symlink(logs / "keys", home / ".ssh");
    const DeletionOffer offer(home, true);
    EXPECT_TRUE(offer.mayOffer((logs / "app/old.log.1").string(), {logs}));
    for (const char* secret : {"keys", "keys/id_ed25519"})
        EXPECT_FALSE(offer.mayOffer((logs / secret).string(), {logs})) << secret;
}

}  // namespace
}  // namespace korvel
