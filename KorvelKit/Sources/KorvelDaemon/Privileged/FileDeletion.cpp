#include "KorvelDaemon/Privileged/FileDeletion.hpp"

#include <optional>
#include <system_error>
#include <utility>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "BrenlowFoundation/Logging/LogText.hpp"
#include "KorvelDaemon/Privileged/DeletionGuard.hpp"
#include "KorvelDaemon/Privileged/FileSystemIdentity.hpp"

namespace korvel {

namespace AppLogger = brenlow::AppLogger;

FileDeletion::FileDeletion(Options options) : options_(std::move(options)) {}

std::vector<bool> FileDeletion::handleDeleteFiles(const PrivilegedFileDeleteRequest& request,
                                                  PrivilegedCaller& caller) const {
    const std::size_t count = request.paths.size();
    if (count < 1 || count > maxPaths) {
        AppLogger::warning("Rejected delete request with " + std::to_string(count) + " paths");
        return std::vector<bool>(count, false);
    }
    std::vector<bool> results;
    results.reserve(count);
    for (const std::string& path : request.paths) results.push_back(deleteRequestedItem(path, request.reason, caller));
    return results;
}

bool FileDeletion::deleteRequestedItem(const std::string& path, PrivilegedFileDeleteRequest::Reason reason,
                                       PrivilegedCaller& caller) const {
    const DeletionGuard guard(options_.root, caller.account());
    const DeletionGuard::Judgement judgement = guard.judge(path, reason);
    const std::optional<DeletionGuard::Verdict>& verdict = judgement.verdict;
    // Paths come from the client: escaped, so that one cannot forge or break up log lines.
    if (!verdict) {
        AppLogger::warning("Rejected delete request " + AppLogger::escaped(judgement.refusal) + ": " +
                           AppLogger::escaped(path));
        return false;
    }
    if (verdict->scope == DeletionGuard::Scope::system && !caller.isAdministrator()) {
        AppLogger::warning("Rejected delete request without administrator rights: " + AppLogger::escaped(path));
        return false;
    }
    AppLogger::info("Deleting " + std::string(rawValue(reason)) + " item: " + AppLogger::escaped(verdict->path));
    try {
        std::optional<FileSystemIdentity> identity;
        if (verdict->scope == DeletionGuard::Scope::callerHome && options_.actAsCaller) identity.emplace(*caller.account());
        TreeRemover(options_.root, options_.folderHook).remove(verdict->path);
    } catch (const TreeRemovalError& error) {
        AppLogger::error("Failed to delete " + AppLogger::escaped(verdict->path) + ": " + error.what());
        return false;
    } catch (const std::system_error& error) {
        AppLogger::error("Failed to delete " + AppLogger::escaped(verdict->path) + ": " + error.what());
        return false;
    }
    return true;
}

}  // namespace korvel
