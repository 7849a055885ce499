#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "BrenlowProduct/Updates/UpdateConfiguration.hpp"
#include "BrenlowProduct/Updates/UpdateFramework.hpp"
#include "BrenlowProduct/Updates/UpdateUserDriver.hpp"

class QByteArray;
class QNetworkAccessManager;
class QNetworkReply;
class QObject;
class QUrl;

namespace platform {
class DispatchQueue;
class DispatchTimer;
class UserDefaults;
}  // namespace platform

namespace brenlow {

/// Our update framework: a feed of Debian packages, signed with Ed25519, read over HTTPS.
///
/// - A check reads the feed and its detached signature ("<feed address>.sig", base64 of 64 bytes) and believes
///   the feed only when the configured key signed exactly its bytes; then it picks the newest package for this
///   architecture that is newer than the running version and build.
/// - Installing downloads the package, checks its size and its own signature (off the GUI thread) and only then
///   writes it to a private folder and hands it to the desktop's package installer, which asks for the
///   administrator's approval itself. A package that fails is never written, opened or run; an earlier package
///   in the folder is deleted when a new one is saved. Nothing here runs as root or runs the package.
/// - Automatic checks run every `updateCheckInterval` seconds from the last check (of any launch; kept in the
///   user defaults), on the injected clock. A found update is shown to the user after automatic checks too;
///   other outcomes of automatic checks are only logged. Automatic downloads are not made: the setting is kept,
///   and the user always chooses to install.
/// - Without a configured feed and key nothing is ever fetched; a check the user asks for says so.
///
/// GUI thread only; the network work is asynchronous and its answers come back on the GUI thread.
class FeedUpdateFramework final : public UpdateFramework {
public:
    struct Dependencies {
        UpdateConfiguration configuration;
        std::string runningVersion;
        std::string runningBuild;
        std::string architecture;                           // empty: this build's
        std::shared_ptr<platform::Clock> clock;             // none: the system clock
        std::shared_ptr<platform::UserDefaults> defaults;   // none: the program's standard defaults
        std::shared_ptr<UpdateUserDriver> userDriver;       // none: nothing is shown
        std::function<void(const std::filesystem::path&)> openPackage;  // none: the desktop opens it
        std::filesystem::path downloadFolder;               // empty: <caches>/Korvel/Updates
    };

    /// The framework's own value in the user defaults: when the last check began, in seconds since 2001.
    static constexpr const char* lastCheckTimeKey = "UpdateFramework.lastCheckTime";

    FeedUpdateFramework(Dependencies dependencies, std::shared_ptr<UpdaterDelegate> delegate);
    ~FeedUpdateFramework() override;

    void startUpdater() override;
    bool automaticallyChecksForUpdates() const override { return automaticChecks_; }
    void setAutomaticallyChecksForUpdates(bool on) override;
    bool automaticallyDownloadsUpdates() const override { return automaticDownloads_; }
    void setAutomaticallyDownloadsUpdates(bool on) override { automaticDownloads_ = on; }
    double updateCheckInterval() const override { return interval_; }
    void setUpdateCheckInterval(double seconds) override;
    std::optional<platform::Clock::WallTime> lastUpdateCheckDate() const override;
    void checkForUpdates() override;

    bool isChecking() const { return checking_.has_value(); }
    bool isDownloading() const { return download_ != nullptr; }
    /// When the next automatic check is due (monotonic), or none while none is scheduled.
    std::optional<platform::Clock::MonotonicTime> nextAutomaticCheck() const { return nextCheck_; }

private:
    struct Download;
    using Fetched = std::function<void(std::optional<QByteArray> body, std::string failure)>;

    void check(bool userInitiated);
    void feedArrived(const QByteArray& feed, const QByteArray& signature);
    void finishCheck();
    void failCheck(const UpdateError& error);
    void reschedule();
    QNetworkReply* get(const QUrl& url, std::uint64_t limit, Fetched done);
    void download(const UpdateItem& item);
    void downloadFinished(const UpdateItem& item, std::optional<std::filesystem::path> saved, std::string failure,
                          bool signatureFailed);

    Dependencies dependencies_;
    std::shared_ptr<UpdaterDelegate> delegate_;
    bool started_ = false;
    bool automaticChecks_ = false;
    bool automaticDownloads_ = false;
    double interval_ = 86'400;
    std::optional<bool> checking_;  // present while a check runs: whether the user asked for it
    std::unique_ptr<Download> download_;
    std::optional<platform::Clock::MonotonicTime> nextCheck_;
    std::unique_ptr<QObject> context_;
    QNetworkAccessManager* network_ = nullptr;  // owned by context_
    // Declared after the context: destroyed first, so its last results still find the context to post to.
    std::unique_ptr<platform::DispatchQueue> worker_;
    std::unique_ptr<platform::DispatchTimer> timer_;
};

}  // namespace brenlow
