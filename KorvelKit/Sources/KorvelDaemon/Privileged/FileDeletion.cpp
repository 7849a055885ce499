/*
 * Answers a delete request with one outcome per path, in the order of the request. Each path goes
 * to the guard, then, for a system location, through the administrator check, and only then to the
 * remover, which gets the guard's normalised path and not the client's text. A refusal or failed
 * removal of one path does not hold up the next. The stop source belongs to the object, so one
 * stop reaches every request on it: it is read before each path, and its token goes into the
 * remover.
 */
#include "KorvelDaemon/Privileged/FileDeletion.hpp"

#include <algorithm>
#include <cerrno>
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

namespace {

using Outcome = PrivilegedFileDeleteOutcome;

// What the user is told of a removal that failed with this error.
Outcome outcomeOfError(int error) {
    // An error not named here, such as EBUSY, becomes the general failure.
    switch (error) {
        case ENOENT: return Outcome::alreadyGone;
        case EACCES:
        case EPERM: return Outcome::noPermission;
        case EXDEV: return Outcome::otherFileSystem;
        case ECANCELED: return Outcome::interrupted;
        default: return Outcome::failed;
    }
}

}  // namespace

std::vector<Outcome> FileDeletion::deleteFiles(const PrivilegedFileDeleteRequest& request,
                                               PrivilegedCaller& caller) const {
    const std::size_t count = request.paths.size();
    if (count < 1 || count > maxPaths) {
        AppLogger::warning("Rejected delete request with " + std::to_string(count) + " paths");
        // One entry per path even here, so the answer still lines up with the request: 201 paths
        // give 201 failures, an empty request an empty answer.
        return std::vector<Outcome>(count, Outcome::failed);
    }
    std::vector<Outcome> outcomes;
    outcomes.reserve(count);
    for (const std::string& path : request.paths) {
        // Stopping: what is not deleted yet stays, and the answer goes out now.
        if (stop_.stop_requested()) {
            outcomes.push_back(Outcome::interrupted);
            continue;
        }
        outcomes.push_back(deleteRequestedItem(path, request.reason, caller));
    }
    // Counts both the paths skipped above and a removal that ended with ECANCELED.
    const auto interrupted = std::count(outcomes.begin(), outcomes.end(), Outcome::interrupted);
    if (interrupted > 0)
        AppLogger::notice("Delete request stopped with the daemon: " + std::to_string(interrupted) + " of " +
                          std::to_string(count) + " paths not deleted");
    return outcomes;
}

std::vector<bool> FileDeletion::handleDeleteFiles(const PrivilegedFileDeleteRequest& request,
                                                  PrivilegedCaller& caller) const {
    std::vector<bool> results;
    // Every outcome but deleted becomes false, so a path that was already gone reads the same as a
    // refused one.
    for (const Outcome outcome : deleteFiles(request, caller)) results.push_back(outcome == Outcome::deleted);
    return results;
}

Outcome FileDeletion::deleteRequestedItem(const std::string& path, PrivilegedFileDeleteRequest::Reason reason,
                                          PrivilegedCaller& caller) const {
    const DeletionGuard guard(options_.root, caller.account());
    const DeletionGuard::Judgement judgement = guard.judge(path, reason);
    const std::optional<DeletionGuard::Verdict>& verdict = judgement.verdict;
    // Paths come from the client: escaped, so that one cannot forge or break up log lines.
    if (!verdict) {
        AppLogger::warning("Rejected delete request " + AppLogger::escaped(judgement.refusal) + ": " +
                           AppLogger::escaped(path));
        return judgement.kind == DeletionGuard::Refusal::protectedFolder ? Outcome::protectedFolder
                                                                          : Outcome::outsideHome;
    }
    // The scope is tested first, so the authority is not asked about paths in the caller's home.
    // The caller object keeps a yes, so later system paths of the same request do not ask again.
    if (verdict->scope == DeletionGuard::Scope::system && !caller.isAdministrator()) {
        AppLogger::warning("Rejected delete request without administrator rights: " + AppLogger::escaped(path));
        return Outcome::outsideHome;
    }
    AppLogger::info("Deleting " + std::string(rawValue(reason)) + " item: " + AppLogger::escaped(verdict->path));
    try {
        // Lives inside the try block, so the daemon's own identity is back before a handler below
        // logs or the function returns. A verdict with the callerHome scope comes only with an
        // account, which the dereference below relies on.
        std::optional<FileSystemIdentity> identity;
        if (verdict->scope == DeletionGuard::Scope::callerHome && options_.actAsCaller) identity.emplace(*caller.account());
        TreeRemover(options_.root, options_.folderHook, stop_.get_token()).remove(verdict->path);
    } catch (const TreeRemovalError& error) {
        AppLogger::error("Failed to delete " + AppLogger::escaped(verdict->path) + ": " + error.what());
        return outcomeOfError(error.systemError());
    } catch (const std::system_error& error) {
        AppLogger::error("Failed to delete " + AppLogger::escaped(verdict->path) + ": " + error.what());
        return outcomeOfError(error.code().value());
    }
    return Outcome::deleted;
}

}  // namespace korvel
