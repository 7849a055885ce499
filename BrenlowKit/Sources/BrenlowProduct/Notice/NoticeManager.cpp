/*
 * Fetches the notices, picks one to offer and handles the user's answer to it. A reply is decoded,
 * sorted by priority and kept in `notices_`; the first eligible entry then goes into the published
 * `currentNotice` and `showNotice`, which observers follow. Eligibility rests on two records of
 * dismissed ids: a set in memory for this run and an array in the user defaults. Dismissing,
 * directly or after the notice's action, adds to one of them and searches the kept list again
 * without a new fetch.
 */
#include "BrenlowProduct/Notice/NoticeManager.hpp"

#include <algorithm>

#include <QDesktopServices>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include "BrenlowFoundation/Bundle/Bundle.hpp"
#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "BrenlowFoundation/Logging/LogText.hpp"
#include "BrenlowProduct/Backend/JSONReader.hpp"
#include "BrenlowProduct/Updates/Updater.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"

namespace brenlow {

NoticeManager::NoticeManager(Dependencies dependencies)
    : dependencies_(std::move(dependencies)), context_(std::make_unique<QObject>()) {
    // Each dependency left empty gets its real counterpart here, so the other methods use all
    // three without checking them.
    if (!dependencies_.defaults)
        dependencies_.defaults =
            platform::UserDefaults::shared(Bundle::main().bundleIdentifier().value_or("org.brenlow.Korvel"));
    if (!dependencies_.openUrl) dependencies_.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    if (!dependencies_.checkForUpdates) dependencies_.checkForUpdates = [] { Updater::shared().checkForUpdates(); };
}

NoticeManager::~NoticeManager() = default;

NoticeManager& NoticeManager::shared() {
    // Allocated and never deleted, so no destructor runs during static destruction, when other
    // objects it uses may already be gone.
    static NoticeManager* manager = new NoticeManager();  // lives until the process ends
    return *manager;
}

void NoticeManager::fetchAndShowNotice(API api, const std::string& productId, std::optional<std::string> appVersion,
                                       std::function<void()> done) {
    const auto fail = [](const std::string& description) {
        AppLogger::warning("Failed to fetch remote notices: " + AppLogger::escaped(description));
    };
    platform::HttpRequest request;
    // Building the request can throw as well; dump(), for one, rejects text that is not valid
    // UTF-8. Such a failure is logged like a failed fetch and nothing is sent.
    try {
        request = api.makeRequest(API::rawValue(API::Endpoint::getAnnouncements));
        request.body = nlohmann::json(GetNoticesRequest{productId, std::move(appVersion)}).dump();
    } catch (const std::exception& error) {
        fail(error.what());
        if (done) API::later(std::move(done));
        return;
    }
    // `context_` dies with the manager, which turns this pointer null. It stands in for the
    // manager's lifetime, as the manager itself is no QObject.
    QPointer<QObject> context = context_.get();
    API::send(std::move(request), [this, context, fail, done = std::move(done)](Outcome<std::string> outcome) {
        // Has to come before any use of `this`, which may dangle by now. `done` is not called in
        // this case.
        if (!context) return;
        if (!outcome) {
            fail(outcome.errorMessage());
        } else {
            try {
                received(outcome.value());
            } catch (const std::exception& error) {
                fail(error.what());
            }
        }
        // Reached after success, a failed request and an unreadable reply alike.
        if (done) done();
    });
}

void NoticeManager::received(const std::string& body) {
    // Decoding comes first because it may throw; `notices_` and the offered notice are then still
    // untouched. After sorting, priorities 1, 5, 5 become 5, 5, 1, with the two fives in the order
    // received.
    auto response = decodeGetNoticesResponse(JSONReader::parse(body));
    // Stable: notices of equal priority keep the backend's order.
    std::stable_sort(response.notices.begin(), response.notices.end(),
                     [](const Notice& a, const Notice& b) { return a.priority > b.priority; });
    notices_ = std::move(response.notices);
    for (const auto& notice : notices_.get()) {
        if (!isEligible(notice)) continue;
        // The notice is set before the flag, so an observer that reacts to `showNotice` already
        // finds the notice to show.
        currentNotice = notice;
        showNotice = true;
        // The notice's texts come from the server: escaped, so that they cannot forge or break up a line.
        AppLogger::info("Showing remote notice: " + AppLogger::escaped(notice.id) + " - " +
                        AppLogger::escaped(notice.title));
        return;
    }
}

std::set<std::string> NoticeManager::storedDismissedIds() const {
    std::set<std::string> ids;
    const auto stored = dependencies_.defaults->object(dismissedNoticeIdsKey);
    if (!stored || !stored->is_array()) return ids;
    for (const auto& id : *stored) {
        if (!id.is_string()) return {};  // not an array of texts: counts as empty
        ids.insert(id.get<std::string>());
    }
    return ids;
}

// The session set is checked for each notice, the stored ids only for ordinary ones. A persistent
// notice whose id is in the stored array is therefore still offered.
bool NoticeManager::isEligible(const Notice& notice) const {
    if (sessionDismissedIds_.count(notice.id)) return false;
    if (notice.persistent) return true;
    const auto stored = storedDismissedIds();  // read afresh: another window may have dismissed it
    return stored.empty() || !stored.count(notice.id);
}

bool NoticeManager::offerFirstEligible(const std::optional<std::string>& skipping, const char* logPrefix) {
    for (const auto& notice : notices_.get()) {
        // The notice just dismissed is passed over by id, not only through isEligible: if storing
        // its dismissal failed, it would still count as eligible and come straight back.
        if (skipping && notice.id == *skipping) continue;
        if (!isEligible(notice)) continue;
        currentNotice = notice;
        showNotice = true;
        AppLogger::info(logPrefix + AppLogger::escaped(notice.id));
        return true;
    }
    return false;
}

void NoticeManager::dismissCurrentNotice() {
    if (!currentNotice.get()) return;
    // A copy, because `currentNotice` is emptied below while the id is still needed for the search
    // that follows.
    const Notice dismissed = *currentNotice.get();
    if (dismissed.persistent) {
        sessionDismissedIds_.insert(dismissed.id);
        AppLogger::info("Dismissed persistent notice for session: " + AppLogger::escaped(dismissed.id));
    } else {
        // The stored array is replaced as a whole, so the earlier ids are read first and kept. The
        // set also drops duplicates.
        auto ids = storedDismissedIds();
        ids.insert(dismissed.id);
        try {
            dependencies_.defaults->set(dismissedNoticeIdsKey, nlohmann::json(std::vector<std::string>(ids.begin(), ids.end())));
        } catch (const std::exception& error) {
            // The notice still goes away now; it may come back at the next launch.
            AppLogger::warning(std::string("Could not store the dismissed notice: ") + error.what());
        }
        AppLogger::info("Permanently dismissed notice: " + AppLogger::escaped(dismissed.id));
    }
    // Hidden first, so observers see the overlay go before the next notice comes.
    showNotice = false;
    currentNotice = std::nullopt;
    offerFirstEligible(dismissed.id, "Showing next notice: ");
}

void NoticeManager::handleAction() {
    if (!currentNotice.get()) return;
    const Notice notice = *currentNotice.get();
    // An empty optional never equals a value, so a notice without an action falls through to the
    // link branch, just like openUrl.
    if (notice.action == NoticeAction::checkForUpdates) {
        dependencies_.checkForUpdates();
        AppLogger::info("Triggered check for updates from notice");
    } else if (notice.buttonUrl) {
        const QUrl url(QString::fromStdString(*notice.buttonUrl), QUrl::StrictMode);
        // The address comes from the server: only a web page is opened, never a local file, a program or
        // another scheme's handler.
        if (url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty()) {
            dependencies_.openUrl(url);
            AppLogger::info("Opened notice action URL: " + AppLogger::escaped(*notice.buttonUrl));
        } else if (url.isValid() && !url.isEmpty()) {
            AppLogger::warning("Ignored a notice action URL that is not an https address: " +
                               AppLogger::escaped(*notice.buttonUrl));
        }
    }
    // Runs whichever branch was taken, so the notice also goes away when its address was refused
    // or it had none.
    dismissCurrentNotice();
}

void NoticeManager::clearDismissedNotices() {
    try {
        // An empty array is written in place of the ids; storedDismissedIds reads it as no
        // dismissals.
        dependencies_.defaults->set(dismissedNoticeIdsKey, nlohmann::json::array());
    } catch (const std::exception& error) {
        AppLogger::warning(std::string("Could not clear the dismissed notices: ") + error.what());
    }
    // Outside the try block, so the dismissals of this run are forgotten even when the defaults
    // could not be written.
    sessionDismissedIds_.clear();
    AppLogger::info("Cleared all dismissed notices");
}

}  // namespace brenlow
