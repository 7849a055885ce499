/*
 * Finds, downloads and hands over program updates: a timer or the user starts a check, the feed
 * and then its signature are fetched, and a found update is offered through the user driver. If
 * the user accepts, the package is downloaded, verified and saved on a worker queue, and then
 * opened. checking_ and download_ hold the state of the two phases and keep a second check or
 * download from starting. When a phase ends, its state is cleared before reschedule() works out
 * the next automatic check. Everything runs on the GUI thread except the worker block, which gets
 * copies and posts its result back.
 */
#include "BrenlowProduct/Updates/FeedUpdateFramework.hpp"

#include <sys/stat.h>

#include <cmath>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include "BrenlowFoundation/Bundle/Bundle.hpp"
#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "BrenlowProduct/Updates/UpdateSignature.hpp"
#include "Platform/Core/AtomicFile.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/Core/DispatchTimer.hpp"
#include "Platform/Core/KnownFolders.hpp"
#include "Platform/UI/Desktop/DesktopActions.hpp"

namespace brenlow {

namespace {

// Base64 of a 64-byte signature is 88 characters, so an answer beyond this limit is something
// else, such as an error page, and get() cuts it off.
constexpr std::uint64_t maximumSignatureBytes = 1024;
// Counts time without any data moving, not the whole transfer, so a large package on a slow line
// may take far longer than this minute.
constexpr int transferTimeoutMilliseconds = 60'000;

std::string safeNamePart(const std::string& text) {
    std::string result;
    for (const char c : text) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                             c == '+' || c == '~' || c == '-';
        result.push_back(allowed ? c : '_');
    }
    // Never "." or "..": the name is always inside the folder.
    return result.empty() || result.find_first_not_of('.') == std::string::npos ? "_" : result.substr(0, 64);
}

// Adds the suffix to the path and not to the end of the whole text, so a query stays in place:
// "/feed.json?a=1" becomes "/feed.json.sig?a=1".
QUrl signatureUrl(const std::string& feedUrl) {
    QUrl url(QString::fromStdString(feedUrl));
    url.setPath(url.path() + ".sig");
    return url;
}

}  // namespace

// Exists from the moment the user accepts an update until it is handed over, fails or is
// cancelled, so it also covers the time the worker spends verifying. The reply pointer turns null
// by itself once get() has had the reply deleted. The cancelled flag lets the completion handler
// tell the user's abort from a network failure.
struct FeedUpdateFramework::Download {
    UpdateItem item;
    QPointer<QNetworkReply> reply;
    bool cancelled = false;
};

// Fills the gaps in the dependencies, so later code uses the clock, defaults and openPackage
// without testing them. The delegate and the user driver may stay null and are tested at each use.
FeedUpdateFramework::FeedUpdateFramework(Dependencies dependencies, std::shared_ptr<UpdaterDelegate> delegate)
    : dependencies_(std::move(dependencies)), delegate_(std::move(delegate)), context_(std::make_unique<QObject>()) {
    if (!dependencies_.clock) dependencies_.clock = platform::Clock::system();
    if (dependencies_.architecture.empty()) dependencies_.architecture = std::string(UpdateFeed::currentArchitecture());
    if (!dependencies_.defaults)
        dependencies_.defaults =
            platform::UserDefaults::shared(Bundle::main().bundleIdentifier().value_or("org.brenlow.Korvel"));
    if (!dependencies_.openPackage)
        dependencies_.openPackage = [](const std::filesystem::path& file) { platform::DesktopActions::system().open(file); };
    if (dependencies_.downloadFolder.empty())
        dependencies_.downloadFolder = platform::KnownFolders().caches() / "Korvel" / "Updates";
    // Without a usable configuration network_ and worker_ stay null, so get() and the worker may
    // only be reached after check() has tested isEnabled().
    if (dependencies_.configuration.isEnabled()) {
        network_ = new QNetworkAccessManager(context_.get());
        worker_ = std::make_unique<platform::DispatchQueue>("org.brenlow.Korvel.Updates",
                                                            platform::QualityOfService::utility);
    }
}

FeedUpdateFramework::~FeedUpdateFramework() {
    // The timer goes first so that no automatic check can start while the rest is taken down.
    timer_.reset();
    worker_.reset();
    // Quietly: nobody is told about a download that ends with the program.
    if (download_ && download_->reply) {
        // abort() emits finished before it returns. Were the handlers still connected, the
        // completion code would run on an object that is half destroyed.
        QObject::disconnect(download_->reply, nullptr, nullptr, nullptr);
        download_->reply->abort();
    }
}

// Only the first call counts. Until then the setters just store their values, because reschedule()
// stops early; a check the user asks for does not depend on it.
void FeedUpdateFramework::startUpdater() {
    if (started_) return;
    started_ = true;
    if (!dependencies_.configuration.isEnabled())
        AppLogger::info("This build has no update feed or key; the updater never looks for updates");
    reschedule();
}

// Turning checks off drops the pending timer, but a check already running goes on to its end.
void FeedUpdateFramework::setAutomaticallyChecksForUpdates(bool on) {
    automaticChecks_ = on;
    reschedule();
}

// 1800, zero, NaN and infinity all become 3600, while 7200 is kept. The pending check is then
// moved to fit the new interval.
void FeedUpdateFramework::setUpdateCheckInterval(double seconds) {
    // An interval below an hour (or not a number) would have the feed read over and over.
    interval_ = std::isfinite(seconds) && seconds >= 3600 ? seconds : 3600;
    reschedule();
}

// None when no check was ever made or the stored value is not a number; reschedule() then treats a
// check as due at once.
std::optional<platform::Clock::WallTime> FeedUpdateFramework::lastUpdateCheckDate() const {
    const auto stored = dependencies_.defaults->object(lastCheckTimeKey);
    if (!stored || !stored->is_number()) return std::nullopt;
    return platform::Clock::fromReferenceSeconds(stored->get<double>());
}

void FeedUpdateFramework::checkForUpdates() { check(true); }

// The one place that sets the next automatic check. It drops the old timer before anything else,
// so it can be called after any change of state and also serves to cancel. Each timer is armed for
// a single deadline; the following one is made when finishCheck() comes back here.
void FeedUpdateFramework::reschedule() {
    timer_.reset();
    nextCheck_.reset();
    if (!started_ || !automaticChecks_ || !dependencies_.configuration.isEnabled() || checking_) return;
    const auto& clock = dependencies_.clock;
    const auto interval = std::chrono::duration_cast<platform::Clock::Duration>(std::chrono::duration<double>(interval_));
    auto delay = platform::Clock::Duration::zero();
    // With an interval of 86400 seconds, a last check 80000 seconds ago leaves a delay of 6400,
    // and one 100000 seconds ago leaves zero. A last check in the future gives the full 86400.
    if (const auto last = lastUpdateCheckDate()) {
        // A last check "in the future" (the calendar was set back) counts as now.
        const auto since = std::max(platform::Clock::Duration::zero(),
                                    std::chrono::duration_cast<platform::Clock::Duration>(clock->now() - *last));
        delay = std::max(platform::Clock::Duration::zero(), interval - since);
    }
    // The time since the last check has to come from the calendar, as that check may belong to an
    // earlier launch. The deadline itself is monotonic, so changing the calendar later does not
    // move it.
    nextCheck_ = clock->monotonicNow() + delay;
    timer_ = std::make_unique<platform::DispatchTimer>(platform::DispatchQueue::main(), clock);
    timer_->setEventHandler([this] {
        // Runs on the GUI thread; the timer is cancelled before this object goes.
        check(false);
    });
    timer_->schedule(*nextCheck_);
    timer_->resume();
}

// Starts a check, or joins the one already running. Without a configuration an automatic check
// ends silently, while a user's request is answered through both the driver and the delegate.
void FeedUpdateFramework::check(bool userInitiated) {
    if (!dependencies_.configuration.isEnabled()) {
        if (userInitiated) {
            if (dependencies_.userDriver) dependencies_.userDriver->showUpdatesUnavailable();
            if (delegate_)
                delegate_->didAbortWithError(
                    UpdateError(UpdateErrorCode::notConfigured, "This build has no update feed or key."));
        }
        return;
    }
    if (download_) {
        AppLogger::info("An update is being downloaded; no new check is started");
        return;
    }
    if (checking_) {
        // One check at a time; the user's request makes its outcome shown.
        *checking_ = *checking_ || userInitiated;
        return;
    }
    // Set before the first request: from here isChecking() is true and reschedule() arms no timer,
    // until finishCheck() clears it.
    checking_ = userInitiated;
    timer_.reset();
    nextCheck_.reset();
    // Stored at the start, so a check that fails counts too. Otherwise an unreachable server would
    // leave the delay at zero, and each failure would start the next check at once.
    dependencies_.defaults->set(lastCheckTimeKey, dependencies_.clock->referenceSeconds());

    // The two requests run one after the other, and the feed's bytes are carried along unchanged
    // because the signature covers exactly those bytes. Both handlers are bound to context_, so
    // neither runs once it is destroyed.
    const auto feedUrl = QUrl(QString::fromStdString(dependencies_.configuration.feedUrl));
    get(feedUrl, UpdateFeed::maximumFeedBytes, [this](std::optional<QByteArray> feed, std::string failure) {
        if (!feed) return failCheck(UpdateError(UpdateErrorCode::network, failure));
        get(signatureUrl(dependencies_.configuration.feedUrl), maximumSignatureBytes,
            [this, feed = *feed](std::optional<QByteArray> signature, std::string failure) {
                if (!signature) return failCheck(UpdateError(UpdateErrorCode::network, failure));
                feedArrived(feed, *signature);
            });
    });
}

// Checks the signature over the raw bytes before any of them is parsed, then picks an update and
// reports it. Must only run during a check, since it reads checking_ without testing it.
void FeedUpdateFramework::feedArrived(const QByteArray& feed, const QByteArray& signature) {
    const auto verifier = UpdateSignatureVerifier::fromBase64(dependencies_.configuration.publicKey);
    const std::string_view bytes(feed.constData(), static_cast<size_t>(feed.size()));
    if (!verifier || !verifier->verify(bytes, std::string_view(signature.constData(), signature.size())))
        return failCheck(UpdateError(UpdateErrorCode::badSignature,
                                     "The update information is not signed by the expected key."));
    std::optional<UpdateItem> found;
    try {
        found = UpdateFeed::newestApplicable(UpdateFeed::parse(bytes), dependencies_.runningVersion,
                                             dependencies_.runningBuild, dependencies_.architecture);
    } catch (const UpdateError& error) {
        return failCheck(error);
    }
    // Read before finishCheck() clears it.
    const bool userInitiated = *checking_;
    // The check is over before anyone is told, so a delegate or driver that asks sees isChecking()
    // as false and may start a new one.
    finishCheck();
    // The delegate hears of this outcome after automatic checks as well; the message is only for a
    // user who asked.
    if (!found) {
        if (delegate_) delegate_->didNotFindUpdate();
        if (userInitiated && dependencies_.userDriver)
            dependencies_.userDriver->showUpToDate(dependencies_.runningVersion);
        return;
    }
    if (delegate_) delegate_->didFindValidUpdate(*found);
    if (!dependencies_.userDriver) return;
    // The answer may come long after this call, even when the framework is gone. The pointer is
    // null by then, and it is tested before anything else is touched.
    QPointer<QObject> context = context_.get();
    dependencies_.userDriver->showUpdateFound(*found, dependencies_.runningVersion,
                                              [this, context, item = *found](UpdateUserDriver::Choice choice) {
                                                  if (context && choice == UpdateUserDriver::Choice::install)
                                                      download(item);
                                              });
}

// The order matters: reschedule() does nothing while checking_ is still set.
void FeedUpdateFramework::finishCheck() {
    checking_.reset();
    reschedule();
}

// Ends the check for a network, signature or feed error. The delegate gets each error, the user
// only one from a check they asked for or joined.
void FeedUpdateFramework::failCheck(const UpdateError& error) {
    const bool userInitiated = checking_.value_or(false);
    finishCheck();
    if (delegate_) delegate_->didAbortWithError(error);
    if (userInitiated && dependencies_.userDriver) dependencies_.userDriver->showCheckFailed(error.what());
}

// Fetches an address and calls done with either the body or a failure text, never both. A body of
// exactly limit bytes is accepted.
QNetworkReply* FeedUpdateFramework::get(const QUrl& url, std::uint64_t limit, Fetched done) {
    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeoutMilliseconds);
    // The default policy follows redirects, but never from https to http.
    QNetworkReply* reply = network_->get(request);
    // Shared by both handlers and set before abort(), because abort() runs the finished handler at
    // once. Without it the user would read of a cancelled operation instead of an answer that is
    // too large.
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit, tooLarge](qint64 received, qint64) {
        if (received >= 0 && static_cast<std::uint64_t>(received) > limit) {
            *tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, context_.get(), [reply, tooLarge, done = std::move(done)] {
        // Deleted later, not here, since the reply is still emitting its signal.
        reply->deleteLater();
        // The address goes into messages, so any user name, password and query are left out.
        const QString address = reply->url().toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
        if (*tooLarge) return done(std::nullopt, "The answer of " + address.toStdString() + " is too large.");
        // Tested before the reply's error, because a 404 sets both and the status gives the
        // clearer text. When no HTTP answer came at all, the status is invalid and the error below
        // explains why.
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
            return done(std::nullopt, "The update server answered " + std::to_string(status.toInt()) + " for " +
                                          address.toStdString() + ".");
        if (reply->error() != QNetworkReply::NoError)
            return done(std::nullopt, "The update server could not be reached: " + reply->errorString().toStdString());
        done(reply->readAll(), {});
    });
    return reply;
}

// Starts fetching the package the user accepted; a second call during a download is ignored.
// download_ must be set before the progress window appears, as the cancel function works through
// it.
void FeedUpdateFramework::download(const UpdateItem& item) {
    if (download_) return;
    download_ = std::make_unique<Download>();
    download_->item = item;
    timer_.reset();
    nextCheck_.reset();
    // Copied into the progress window, which may call it late, so it first tests that the
    // framework and the download still exist. abort() runs the completion handler, which resets
    // download_, before it returns; nothing that uses download_ may follow it.
    auto cancel = [context = QPointer<QObject>(context_.get()), this] {
        if (!context || !download_) return;
        download_->cancelled = true;
        if (download_->reply) download_->reply->abort();
    };
    if (dependencies_.userDriver) dependencies_.userDriver->showDownloadProgress(0, item.length, cancel);
    QNetworkReply* reply = get(QUrl(QString::fromStdString(item.url)), item.length,
                               [this, item](std::optional<QByteArray> body, std::string failure) {
                                   if (dependencies_.userDriver) dependencies_.userDriver->dismissDownloadProgress();
                                   // Tested before the body: a cancelled reply has none and would
                                   // otherwise be reported as a failed download.
                                   if (download_ && download_->cancelled) {
                                       AppLogger::info("The update download was cancelled");
                                       download_.reset();
                                       reschedule();
                                       return;
                                   }
                                   if (!body) return downloadFinished(item, std::nullopt, failure, false);
                                   // get() already stops a body that grows past item.length, so
                                   // this catches the short ones. With a length of 5000000, byte
                                   // 5000001 aborts the transfer, and a body of 4999999 bytes is
                                   // refused here.
                                   if (static_cast<std::uint64_t>(body->size()) != item.length)
                                       return downloadFinished(item, std::nullopt,
                                                               "The package does not have the size the update "
                                                               "information gives.",
                                                               false);
                                   // The signature check reads the whole package: it and the write leave the GUI
                                   // thread. Nothing is written unless the signature holds.
                                   const auto folder = dependencies_.downloadFolder;
                                   const auto key = dependencies_.configuration.publicKey;
                                   QPointer<QObject> context = context_.get();
                                   // Works on copies of the folder, key, item and body and reads
                                   // no members; this is captured only to be passed on to the GUI
                                   // thread.
                                   worker_->async([this, context, item, folder, key, body = *body] {
                                       std::optional<std::filesystem::path> saved;
                                       std::string failure;
                                       bool signatureFailed = false;
                                       const auto verifier = UpdateSignatureVerifier::fromBase64(key);
                                       const std::string_view bytes(body.constData(), static_cast<size_t>(body.size()));
                                       if (!verifier || !verifier->verify(bytes, item.signature)) {
                                           signatureFailed = true;
                                           failure = "The downloaded package is not signed by the expected key; it "
                                                     "was deleted.";
                                       } else {
                                           try {
                                               std::filesystem::create_directories(folder);
                                               ::chmod(folder.c_str(), 0700);
                                               // Earlier packages in our own folder are done with.
                                               for (const auto& entry : std::filesystem::directory_iterator(folder))
                                                   if (entry.is_regular_file() && entry.path().extension() == ".deb")
                                                       std::filesystem::remove(entry.path());
                                               // Version "2.1.0" with build "2100" is saved as
                                               // korvel_2.1.0_2100.deb.
                                               const auto path = folder / ("korvel_" +
                                                                           safeNamePart(item.displayVersionString) +
                                                                           "_" + safeNamePart(item.versionString) +
                                                                           ".deb");
                                               platform::AtomicFile::write(path, bytes);
                                               // Set only after the write has returned, so an
                                               // exception leaves it empty and downloadFinished()
                                               // takes the failure path.
                                               saved = path;
                                           } catch (const std::exception& error) {
                                               failure = std::string("The package could not be saved: ") + error.what();
                                           }
                                       }
                                       // Queued to the thread of context_. The pointer is tested
                                       // again when the call runs, since the framework may have
                                       // been destroyed in between.
                                       QMetaObject::invokeMethod(
                                           context.data(),
                                           [this, context, item, saved, failure, signatureFailed] {
                                               if (context) downloadFinished(item, saved, failure, signatureFailed);
                                           },
                                           Qt::QueuedConnection);
                                   });
                               });
    // Kept so that cancel and the destructor can abort the transfer.
    download_->reply = reply;
    // A second listener beside the size limit in get(). The total comes from the signed feed and
    // not from the server's answer.
    QObject::connect(reply, &QNetworkReply::downloadProgress, context_.get(),
                     [this, total = item.length, cancel](qint64 received, qint64) {
                         if (dependencies_.userDriver && received >= 0)
                             dependencies_.userDriver->showDownloadProgress(static_cast<std::uint64_t>(received), total,
                                                                           cancel);
                     });
}

// Ends a download that was not cancelled, whether it failed before the worker or came back from
// it. An empty saved path means failure, and signatureFailed then only selects the error code.
// Failures are always shown, because the user chose to install.
void FeedUpdateFramework::downloadFinished(const UpdateItem& item, std::optional<std::filesystem::path> saved,
                                           std::string failure, bool signatureFailed) {
    download_.reset();
    reschedule();
    if (!saved) {
        if (delegate_)
            delegate_->didAbortWithError(
                UpdateError(signatureFailed ? UpdateErrorCode::badSignature : UpdateErrorCode::badDownload, failure));
        if (dependencies_.userDriver) dependencies_.userDriver->showInstallFailed(failure);
        return;
    }
    // The delegate is told before the installer opens, so it can still act first.
    if (delegate_) delegate_->willInstallUpdate(item);
    AppLogger::info("Opening the verified update package with the package installer; path=" + saved->string());
    dependencies_.openPackage(*saved);
    if (dependencies_.userDriver) dependencies_.userDriver->showInstallerOpened(item);
}

}  // namespace brenlow
