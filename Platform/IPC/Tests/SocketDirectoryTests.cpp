/*
 * Checks where IPC sockets are placed, which folders may hold them, and when a socket file may be
 * replaced or deleted. Each test builds a SocketDirectory, usually inside a temporary folder, then
 * drives it directly or through a Server and inspects the file system afterwards. Expected
 * refusals go through one helper that turns a thrown IPCError into its code, so tests compare
 * codes. Some tests change the process environment or umask, which are shared by the whole test
 * program and must be put back before the next test runs.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

#include "Platform/Core/UniqueFd.hpp"
#include "Platform/IPC/IPCError.hpp"
#include "Platform/IPC/Server.hpp"
#include "Platform/IPC/SocketDirectory.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace platform::ipc {
namespace {

// Uses lstat, so a symlink reports its own mode and not its target's. A missing path gives 0,
// which cannot match the non-zero modes expected below. The mask keeps the setuid, setgid and
// sticky bits, so a stray one breaks an equality check.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

// Only IPCError is caught; another exception type escapes and fails the test. If nothing is
// thrown, the failure is recorded without stopping the test, and the returned code lets the
// caller's comparison finish.
IPCErrorCode failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const IPCError& error) {
        return error.code();
    }
    ADD_FAILURE() << "no IPCError";
    return IPCErrorCode::other;
}

PeerRequirement anyone() {
    return PeerRequirement::user(::getuid());
}

// Restores an environment variable when the test ends.
class ScopedEnvironment {
public:
    // A null value unsets the variable. The old value is copied because setenv may invalidate the
    // pointer from getenv.
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Not copied, so the string must outlive this object; the tests pass literals.
    const char* name_;
    // Empty means the variable was unset, which is restored differently from a variable set to an
    // empty string.
    std::optional<std::string> old_;
};

TEST(SocketDirectoryTests, EndpointNamesTable) {
    const SocketDirectory directory("/run/korvel", SocketDirectory::Scope::system);
    EXPECT_EQ(directory.socketPath("org.brenlow.Korvel.Daemon.stats"),
              "/run/korvel/org.brenlow.Korvel.Daemon.stats.sock");
    EXPECT_EQ(directory.socketPath("a_b-C9"), "/run/korvel/a_b-C9.sock");
    // The 65-character name is refused for its own length: its full path would be 12 + 65 + 5 = 82
    // bytes, which still fits a Linux socket address.
    for (const std::string& name : std::vector<std::string>{"", ".", "..", "a/b", "../escape", "a b", "caf\xc3\xa9",
                                                         std::string(65, 'a')}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(failureOf([&] { directory.socketPath(name); }), IPCErrorCode::misconfigured);
    }
    // Here the name is fine but the path is not: 101 bytes of folder, a slash and "name.sock" make
    // 111, more than the 108 bytes of sun_path on Linux.
    const SocketDirectory deep(std::filesystem::path("/") / std::string(100, 'd'), SocketDirectory::Scope::user);
    EXPECT_EQ(failureOf([&] { deep.socketPath("name"); }), IPCErrorCode::misconfigured);
}

TEST(SocketDirectoryTests, UserFolderComesFromTheRuntimeDirectory) {
    {
        ScopedEnvironment runtime("XDG_RUNTIME_DIR", "/run/user/1000");
        EXPECT_EQ(SocketDirectory::user().folder(), "/run/user/1000/korvel");
    }
    // The cast gives the list one element type; a bare nullptr beside string literals would not
    // compile.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        ScopedEnvironment runtime("XDG_RUNTIME_DIR", value);
        EXPECT_EQ(failureOf([] { SocketDirectory::user(); }), IPCErrorCode::misconfigured);
    }
}

TEST(SocketDirectoryTests, MissingRuntimeDirectoryIsNamedByItsVariable) {
    korvel::testsupport::TemporaryFolder root{"korvel-ipc"};
    const struct {
        const char* name;
        std::filesystem::path runtime;
        const char* says;
    } cases[] = {
        {"missing", root.path() / "gone", ", which does not exist"},
        {"a file", root.path() / "file", ", which is not a folder"},
    };
    // The table holds only paths, so the file can be created after it, but it must exist before
    // the loop.
    std::ofstream(root.path() / "file") << "x";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment runtime("XDG_RUNTIME_DIR", c.runtime.c_str());
        try {
            SocketDirectory::user().prepare();
            ADD_FAILURE() << "prepared";
        } catch (const IPCError& error) {
            EXPECT_EQ(error.code(), IPCErrorCode::misconfigured);
            EXPECT_NE(error.detail().find("XDG_RUNTIME_DIR names " + c.runtime.string() + c.says), std::string::npos)
                << error.detail();
        }
    }
}

TEST(SocketDirectoryTests, FolderAndSocketModesFollowTheScope) {
    // The umask is process-wide, so avoid early returns such as ASSERT macros before the restoring
    // call at the end.
    const mode_t oldMask = ::umask(0);  // modes must not depend on the umask
    korvel::testsupport::TemporaryFolder root{"korvel-ipc"};
    const struct {
        SocketDirectory::Scope scope;
        mode_t folder;
        mode_t socket;
    } cases[] = {{SocketDirectory::Scope::user, 0700, 0600}, {SocketDirectory::Scope::system, 0755, 0666}};
    for (const auto& c : cases) {
        const SocketDirectory directory(root.path() / (c.scope == SocketDirectory::Scope::user ? "u" : "s"), c.scope);
        // There is no prepare() or start() call: constructing the Server must already create both
        // the folder and the socket with their final modes.
        Server server("endpoint", directory, anyone());
        EXPECT_EQ(modeOf(directory.folder()), c.folder);
        EXPECT_EQ(modeOf(server.socketPath()), c.socket);
    }
    // An existing folder with a wider mode is narrowed.
    const SocketDirectory existing(root.path() / "existing", SocketDirectory::Scope::user);
    std::filesystem::create_directory(existing.folder());
    ::chmod(existing.folder().c_str(), 0777);
    existing.prepare();
    EXPECT_EQ(modeOf(existing.folder()), 0700u);
    ::umask(oldMask);
}

TEST(SocketDirectoryTests, UnusableFoldersAreRefused) {
    korvel::testsupport::TemporaryFolder root{"korvel-ipc"};
    std::ofstream(root.path() / "file") << "x";
    std::filesystem::create_directory(root.path() / "real");
    // The link points to a usable folder, so a refusal shows that the link itself is judged, not
    // its target.
    std::filesystem::create_directory_symlink(root.path() / "real", root.path() / "link");

    for (const char* name : {"file", "link"}) {
        SCOPED_TRACE(name);
        const SocketDirectory directory(root.path() / name, SocketDirectory::Scope::user);
        EXPECT_EQ(failureOf([&] { directory.prepare(); }), IPCErrorCode::misconfigured);
    }
    // The parent is a regular file, so the folder cannot be created; that error too must arrive as
    // an IPCError.
    EXPECT_EQ(failureOf([&] { SocketDirectory(root.path() / "file" / "sub", SocketDirectory::Scope::user).prepare(); }),
              IPCErrorCode::misconfigured);

    // A folder of another user could let that user swap our sockets.
    std::filesystem::path foreign = "/usr";
    // Root owns /usr, so under root it would not be foreign. Root can instead give a new folder to
    // another uid.
    if (::geteuid() == 0) {
        foreign = root.path() / "foreign";
        std::filesystem::create_directory(foreign);
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    }
    const mode_t before = modeOf(foreign);
    EXPECT_EQ(failureOf([&] { SocketDirectory(foreign, SocketDirectory::Scope::user).prepare(); }),
              IPCErrorCode::misconfigured);
    // Ownership has to be checked before the mode is narrowed; as root, the chmod would succeed on
    // the foreign folder.
    EXPECT_EQ(modeOf(foreign), before);
}

TEST(SocketDirectoryTests, StaleSocketIsReplacedButLiveOnesAndOtherFilesAreKept) {
    korvel::testsupport::TemporaryFolder root{"korvel-ipc"};
    const SocketDirectory directory(root.path() / "korvel", SocketDirectory::Scope::user);
    directory.prepare();

    // A socket left behind by a process that ended.
    {
        // Binding creates the socket file, and closing the descriptor does not remove it, which
        // leaves the stale file. The folder must already exist, hence prepare() above.
        const std::filesystem::path path = directory.socketPath("stale");
        UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        ASSERT_EQ(::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    Server replaced("stale", directory, anyone());
    // Started so that the next constructor meets a live server at the same path.
    replaced.start();

    EXPECT_EQ(failureOf([&] { Server second("stale", directory, anyone()); }), IPCErrorCode::misconfigured);
    EXPECT_TRUE(std::filesystem::exists(replaced.socketPath())) << "the live server keeps its socket";

    std::ofstream(directory.socketPath("file")) << "keep me";
    EXPECT_EQ(failureOf([&] { Server onFile("file", directory, anyone()); }), IPCErrorCode::misconfigured);
    std::ifstream kept(directory.socketPath("file"));
    std::string content;
    // Reading the text back shows the file was neither replaced nor truncated.
    std::getline(kept, content);
    EXPECT_EQ(content, "keep me");
}

TEST(SocketDirectoryTests, StoppedServerRemovesOnlyItsOwnSocket) {
    korvel::testsupport::TemporaryFolder root{"korvel-ipc"};
    const SocketDirectory directory(root.path() / "korvel", SocketDirectory::Scope::user);
    std::filesystem::path path;
    {
        Server server("gone", directory, anyone());
        path = server.socketPath();
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    EXPECT_FALSE(std::filesystem::exists(path));

    // Held by pointer so that the destructor can be run after the file has been swapped.
    auto first = std::make_unique<Server>("swap", directory, anyone());
    // Someone removed our socket and put a file of theirs there: it is theirs to keep.
    std::filesystem::remove(first->socketPath());
    std::ofstream(first->socketPath()) << "theirs";
    // The path still matches here, so cleanup by path alone would delete the other file.
    first.reset();
    EXPECT_TRUE(std::filesystem::exists(directory.socketPath("swap")));
}

}  // namespace
}  // namespace platform::ipc
