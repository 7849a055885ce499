#include "KorvelDaemon/Privileged/FileSystemIdentity.hpp"

#include <sys/fsuid.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace korvel {

namespace {

// The C library's setgroups() changes every thread of the process; the system call changes only this one.
int setThreadGroups(const std::vector<gid_t>& groups) {
    return static_cast<int>(::syscall(SYS_setgroups, groups.size(), groups.data()));
}

// setfsuid and setfsgid return the previous value and report no error: a second call tells what is in force.
bool fileSystemUserIs(uid_t uid) { return static_cast<uid_t>(::setfsuid(uid)) == uid; }
bool fileSystemGroupIs(gid_t gid) { return static_cast<gid_t>(::setfsgid(gid)) == gid; }

}  // namespace

FileSystemIdentity::FileSystemIdentity(const CallerAccount& caller) {
    if (::geteuid() != 0 || caller.uid == 0) return;
    const int count = ::getgroups(0, nullptr);
    if (count < 0) throw std::system_error(errno, std::generic_category(), "getgroups");
    savedGroups_.resize(static_cast<std::size_t>(count));
    if (::getgroups(count, savedGroups_.data()) < 0) throw std::system_error(errno, std::generic_category(), "getgroups");
    savedGroup_ = ::getegid();

    if (setThreadGroups(caller.groups) != 0) throw std::system_error(errno, std::generic_category(), "setgroups");
    ::setfsgid(caller.gid);
    ::setfsuid(caller.uid);
    if (!fileSystemGroupIs(caller.gid) || !fileSystemUserIs(caller.uid)) {
        ::setfsuid(0);
        ::setfsgid(savedGroup_);
        setThreadGroups(savedGroups_);
        throw std::system_error(EPERM, std::generic_category(), "setfsuid");
    }
    active_ = true;
}

FileSystemIdentity::~FileSystemIdentity() {
    if (!active_) return;
    ::setfsuid(0);
    ::setfsgid(savedGroup_);
    setThreadGroups(savedGroups_);
}

}  // namespace korvel
