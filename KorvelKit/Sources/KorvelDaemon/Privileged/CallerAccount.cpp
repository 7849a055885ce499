#include "KorvelDaemon/Privileged/CallerAccount.hpp"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace korvel {

std::optional<CallerAccount> CallerAccount::lookup(uid_t uid) {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    while (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') return std::nullopt;

    CallerAccount account;
    account.uid = uid;
    account.gid = found->pw_gid;
    account.name = found->pw_name ? found->pw_name : "";
    account.home = found->pw_dir;
    int count = 32;
    account.groups.resize(static_cast<std::size_t>(count));
    if (::getgrouplist(account.name.c_str(), account.gid, account.groups.data(), &count) < 0) {
        account.groups.resize(static_cast<std::size_t>(count));
        if (::getgrouplist(account.name.c_str(), account.gid, account.groups.data(), &count) < 0) count = 0;
    }
    account.groups.resize(static_cast<std::size_t>(count));
    if (account.groups.empty()) account.groups.push_back(account.gid);
    return account;
}

}  // namespace korvel
