#include "BrenlowCore/Utility/ProcessScanner.hpp"

#include <charconv>
#include <fstream>
#include <string>
#include <system_error>

namespace brenlow {

namespace {

bool isZombie(const std::filesystem::path& processFolder) {
    std::ifstream stat(processFolder / "stat");
    std::string line;
    if (!std::getline(stat, line)) return true;  // gone while we looked
    // The command name is in parentheses and may hold anything; the state follows the last ')'.
    const auto close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z';
}

}  // namespace

std::map<pid_t, std::filesystem::path> ProcessScanner::processesRunning(const std::filesystem::path& executable,
                                                                        const std::filesystem::path& procRoot) {
    std::map<pid_t, std::filesystem::path> found;
    std::error_code error;
    const std::filesystem::path wanted = std::filesystem::weakly_canonical(executable, error);
    const std::string deleted = wanted.string() + " (deleted)";
    for (auto it = std::filesystem::directory_iterator(procRoot, error); !error && it != std::filesystem::directory_iterator();
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        pid_t pid = 0;
        const auto [end, parsed] = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (parsed != std::errc() || end != name.data() + name.size() || pid <= 0) continue;
        std::error_code linkError;
        const std::filesystem::path target = std::filesystem::read_symlink(it->path() / "exe", linkError);
        if (linkError) continue;
        if (target != wanted && target.string() != deleted) continue;
        if (isZombie(it->path())) continue;
        found.emplace(pid, target);
    }
    return found;
}

}  // namespace brenlow
