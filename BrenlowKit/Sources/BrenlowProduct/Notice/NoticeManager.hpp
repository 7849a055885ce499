#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BrenlowProduct/Backend/API.hpp"
#include "BrenlowProduct/Notice/Notice.hpp"
#include "Platform/Core/Publishers/Published.hpp"

class QObject;
class QUrl;

namespace platform {
class UserDefaults;
}

namespace brenlow {

/// The maker's announcements: asks the backend for the notices of a product and version, offers the first that
/// the user has not dismissed (largest priority first) and carries out the user's answer. A dismissal of an
/// ordinary notice is remembered across launches; of a persistent one, until the program quits.
///
/// Nothing in Korvel fetches notices or shows their overlay; a host calls fetchAndShowNotice and attaches
/// noticeOverlay. GUI thread only.
class NoticeManager {
public:
    struct Dependencies {
        std::shared_ptr<platform::UserDefaults> defaults;  // none: the program's standard defaults
        /// Opens a web address with the desktop's default application; none: the desktop's URL handler.
        std::function<void(const QUrl&)> openUrl;
        /// Starts a user-initiated update check; none: the shared updater's.
        std::function<void()> checkForUpdates;
    };

    /// The stored ids of dismissed ordinary notices: an array of texts in the standard defaults.
    static constexpr const char* dismissedNoticeIdsKey = "BrenlowKit.dismissedNoticeIds";

    explicit NoticeManager(Dependencies dependencies = {});
    ~NoticeManager();
    NoticeManager(const NoticeManager&) = delete;
    NoticeManager& operator=(const NoticeManager&) = delete;

    /// The one manager, made on first use; it lives until the process ends.
    static NoticeManager& shared();

    /// The notice being offered, and whether the overlay shows it.
    platform::Published<std::optional<Notice>> currentNotice{std::nullopt};
    platform::Published<bool> showNotice{false};
    /// The last fetched list in display order; only the manager writes it.
    const platform::Published<std::vector<Notice>>& notices() const { return notices_; }

    /// Asks "getAnnouncements" for the notices of `productId` (and `appVersion`, left out when none), replaces
    /// `notices` and offers the first eligible one; an offered notice stays when none is eligible. A failure is
    /// logged and changes nothing. `done` (optional) runs on the GUI thread when the fetch is over.
    void fetchAndShowNotice(API api, const std::string& productId, std::optional<std::string> appVersion,
                            std::function<void()> done = {});
    /// Records the dismissal of the current notice, hides it and offers the next eligible one.
    void dismissCurrentNotice();
    /// Carries out the current notice's action, then dismisses it.
    void handleAction();
    /// Forgets every dismissal, stored and of this run; what is offered stays.
    void clearDismissedNotices();

private:
    bool isEligible(const Notice& notice) const;
    std::set<std::string> storedDismissedIds() const;
    void received(const std::string& body);
    bool offerFirstEligible(const std::optional<std::string>& skipping, const char* logPrefix);

    Dependencies dependencies_;
    platform::Published<std::vector<Notice>> notices_{{}};
    std::set<std::string> sessionDismissedIds_;
    std::unique_ptr<QObject> context_;  // answers for a manager that is gone are dropped
};

}  // namespace brenlow
