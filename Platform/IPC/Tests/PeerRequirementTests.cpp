/*
 * Tests the rules that decide whether a peer is accepted, without any connection: runningFile
 * builds the identity a process running a given file would have, and tables match such identities
 * against single and combined requirements. The files are created in temporary folders with
 * identical content, so path, device and inode are what tell them apart. Further tests cover the
 * text a requirement prints and the paths accepted as installed.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "Platform/IPC/PeerRequirement.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace platform::ipc {
namespace {

// The identity of a peer that runs the file at `path`, as the kernel would report it.
PeerIdentity runningFile(const std::filesystem::path& path, uid_t uid = 1000) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw std::runtime_error("no file " + path.string());
    // The pid is an arbitrary number and the group repeats the user id; the rows vary only the
    // user and the executable.
    return PeerIdentity{4242, uid, uid, PeerExecutable{path.string(), info.st_dev, info.st_ino}};
}

std::filesystem::path makeFile(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before its path is returned.
    std::ofstream(path) << "#!/bin/true\n";
    return path;
}

TEST(PeerRequirementTests, ChecksTable) {
    korvel::testsupport::TemporaryFolder folder{"korvel-ipc"};
    const auto tool = makeFile(folder.path() / "bin" / "tool");
    // "binx" begins with "bin", so a comparison of plain text prefixes would wrongly place this
    // file inside the folder.
    const auto neighbour = makeFile(folder.path() / "binx" / "tool");
    const auto copy = makeFile(folder.path() / "bin" / "copy");

    PeerIdentity deleted = runningFile(tool);
    // Linux adds this suffix to the executable link of a process whose file was removed. Device
    // and inode stay as they were, so the path alone marks the replacement.
    deleted.executable->path += " (deleted)";
    PeerIdentity unknownExecutable = runningFile(tool);
    // An identity may lack its executable; a requirement on the executable must then fail,
    // although the user is known.
    unknownExecutable.executable.reset();

    const struct {
        const char* name;
        PeerRequirement requirement;
        PeerIdentity peer;
        bool satisfied;
    } cases[] = {
        {"the same file", PeerRequirement::executable(tool), runningFile(tool), true},
        {"another file with the same content", PeerRequirement::executable(tool), runningFile(copy), false},
        {"executable not readable", PeerRequirement::executable(tool), unknownExecutable, false},
        {"the accepted path does not exist", PeerRequirement::executable(folder.path() / "nothing"),
         runningFile(tool), false},
        {"same user", PeerRequirement::user(1000), runningFile(tool, 1000), true},
        {"other user", PeerRequirement::user(1000), runningFile(tool, 0), false},
        {"inside the folder", PeerRequirement::executableInside(folder.path() / "bin"), runningFile(tool), true},
        {"inside with a trailing slash", PeerRequirement::executableInside(folder.path() / "bin/"),
         runningFile(tool), true},
        {"a folder whose name starts the same", PeerRequirement::executableInside(folder.path() / "bin"),
         runningFile(neighbour), false},
        {"inside, but the file was replaced", PeerRequirement::executableInside(folder.path() / "bin"), deleted,
         false},
        {"installed system file", PeerRequirement::trustedExecutable(), runningFile("/usr/bin/env"), true},
        {"file in a temporary folder", PeerRequirement::trustedExecutable(), runningFile(tool), false},
        {"and: both hold", PeerRequirement::user(1000) && PeerRequirement::executable(tool), runningFile(tool), true},
        {"and: one fails", PeerRequirement::user(0) && PeerRequirement::executable(tool), runningFile(tool), false},
        {"or: one holds", PeerRequirement::executable(copy) || PeerRequirement::executable(tool), runningFile(tool),
         true},
        {"or: none holds", PeerRequirement::executable(copy) || PeerRequirement::user(7), runningFile(tool), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both directions count: a row expecting false fails if the requirement lets the peer
        // through.
        EXPECT_EQ(c.requirement.isSatisfiedBy(c.peer), c.satisfied);
    }
}

TEST(PeerRequirementTests, DescriptionShowsTheGrouping) {
    // The parentheses in the printed text matter: "and" binds tighter than "or", so without them
    // the description would read as a different rule.
    const PeerRequirement requirement =
        PeerRequirement::trustedExecutable() &&
        (PeerRequirement::executable("/usr/bin/korvel") || PeerRequirement::executable("/usr/bin/korvel-monitor"));
    EXPECT_EQ(requirement.description(),
              "installed executable and (executable /usr/bin/korvel or executable /usr/bin/korvel-monitor)");
}

// Each rejected row breaks a different condition: the path is relative, names a folder, lies under
// a folder others can write to, or leads to nothing.
TEST(PeerRequirementTests, TrustedInstallPathsTable) {
    korvel::testsupport::TemporaryFolder folder{"korvel-ipc"};
    const auto file = makeFile(folder.path() / "tool");
    const struct {
        std::filesystem::path path;
        bool trusted;
    } cases[] = {
        {"/usr/bin/env", true},
        {"usr/bin/env", false},     // relative
        {"/usr/bin", false},        // not a file
        {file, false},              // under the world-writable temporary folder
        {"/usr/bin/nothing-here", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        EXPECT_EQ(isTrustedInstallPath(c.path), c.trusted);
    }
    // A path through a symbolic link is not followed (the kernel reports executables without them).
    std::filesystem::create_directory_symlink("/usr/bin", folder.path() / "link");
    // The same program is accepted in the table as /usr/bin/env; reached through the link it is
    // refused.
    EXPECT_FALSE(isTrustedInstallPath(folder.path() / "link" / "env"));
}

}  // namespace
}  // namespace platform::ipc
