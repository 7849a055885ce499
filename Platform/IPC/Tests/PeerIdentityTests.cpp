/*
 * Reads a peer's identity over a socket pair whose two ends both belong to this process, so the
 * expected pid, user, group and executable are the test's own. The other tests give
 * readPeerIdentity an acceptance time before the process started, and a descriptor that is no
 * socket.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "Platform/Core/UniqueFd.hpp"
#include "Platform/IPC/IPCError.hpp"
#include "Platform/IPC/PeerIdentity.hpp"

namespace platform::ipc {
namespace {

struct SocketPair {
    UniqueFd a;
    UniqueFd b;
    SocketPair() {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) throw std::runtime_error("socketpair");
        // From here the UniqueFd members own the descriptors and close them with the pair.
        a.reset(fds[0]);
        b.reset(fds[1]);
    }
};

TEST(PeerIdentityTests, ReadsTheKernelsCredentialsAndTheExecutable) {
    SocketPair pair;
    const PeerIdentity peer = readPeerIdentity(pair.a.get(), bootClockTicks());
    EXPECT_EQ(peer.pid, ::getpid());
    EXPECT_EQ(peer.uid, ::getuid());
    EXPECT_EQ(peer.gid, ::getgid());
    ASSERT_TRUE(peer.executable.has_value());
    EXPECT_EQ(peer.executable->path, std::filesystem::read_symlink("/proc/self/exe").string());
    struct stat self {};
    // stat follows the link, so device and inode are those of the program file itself.
    ASSERT_EQ(::stat("/proc/self/exe", &self), 0);
    EXPECT_EQ(peer.executable->device, self.st_dev);
    EXPECT_EQ(peer.executable->inode, self.st_ino);
}

TEST(PeerIdentityTests, ProcessStartedAfterTheConnectionIsRefusedAsReusedPid) {
    // Our process started long after tick 0: seen from a connection accepted at tick 0, its pid must have
    // been reused.
    SocketPair pair;
    try {
        readPeerIdentity(pair.a.get(), 0);
        FAIL() << "accepted";
    } catch (const IPCError& error) {
        EXPECT_EQ(error.code(), IPCErrorCode::insecure);
        // The code alone could stand for another refusal, so the detail is checked as well.
        EXPECT_NE(error.detail().find("reused"), std::string::npos) << error.detail();
    }
}

TEST(PeerIdentityTests, NotASocketIsRefused) {
    UniqueFd file(::open("/proc/self/exe", O_RDONLY | O_CLOEXEC));
    // Without this a failed open would pass the test for the wrong reason.
    ASSERT_TRUE(file);
    EXPECT_THROW(readPeerIdentity(file.get(), bootClockTicks()), IPCError);
}

}  // namespace
}  // namespace platform::ipc
