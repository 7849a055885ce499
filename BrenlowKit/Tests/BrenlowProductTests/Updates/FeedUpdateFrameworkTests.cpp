/*
 * Runs FeedUpdateFramework through whole update checks against a loopback server, with a clock the
 * tests move by hand and recorders in place of the delegate and the user's windows. A test
 * publishes a signed feed, starts a check, waits in settle until the framework is idle, then
 * compares the recorded strings, the server's requests and the opened files. A found update stops
 * at the driver's pendingReply, and the download starts when the test answers it. Server, clock,
 * defaults and recorders belong to the fixture, so a second framework in the same test finds them
 * as the first left them.
 */
#include "BrenlowProduct/Updates/FeedUpdateFramework.hpp"

#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "LoopbackFileServer.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"
#include "Platform/Core/ManualClock.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"
#include "TestApplication.hpp"
#include "TestSigningKey.hpp"

namespace brenlow {
namespace {

using namespace std::chrono_literals;
using korvel::testsupport::TemporaryFolder;
using testing::LoopbackFileServer;
using testing::TestSigningKey;

// Turns each callback into one short string, in order of arrival, so a test can compare a whole
// run with a list such as "found 2.1.0", "install 2.1.0".
class RecordingDelegate final : public UpdaterDelegate {
public:
    void didFindValidUpdate(const UpdateItem& item) override { events.push_back("found " + item.displayVersionString); }
    void didNotFindUpdate() override { events.push_back("none"); }
    void didAbortWithError(const UpdateError& error) override {
        events.push_back("abort " + std::string(rawValueOf(error.code())));
    }
    void willInstallUpdate(const UpdateItem& item) override { events.push_back("install " + item.displayVersionString); }
    // Looks the code up in the product's own table, so events read "abort badSignature" rather
    // than a number. A code the table lacks gives "?", which matches no expected string.
    static std::string_view rawValueOf(UpdateErrorCode code) {
        for (const auto& [value, raw] : kUpdateErrorCodeTable)
            if (value == code) return raw;
        return "?";
    }
    std::vector<std::string> events;
};

// Stands in for the user: what would be shown becomes a string, and the callbacks are kept for the
// test to call when it chooses.
class RecordingDriver final : public UpdateUserDriver {
public:
    // The reply is stored and not called, so the check ends with the question still open and
    // nothing is downloaded until the test answers.
    void showUpdateFound(const UpdateItem& item, const std::string& running, std::function<void(Choice)> reply) override {
        shown.push_back("found " + item.displayVersionString + " over " + running);
        pendingReply = std::move(reply);
    }
    void showUpToDate(const std::string& running) override { shown.push_back("up to date " + running); }
    void showUpdatesUnavailable() override { shown.push_back("unavailable"); }
    void showCheckFailed(const std::string&) override { shown.push_back("check failed"); }
    void showDownloadProgress(std::uint64_t, std::uint64_t total, std::function<void()> cancel) override {
        // Progress can arrive many times in one download. The flag lets only the first report add
        // a line, and dismissDownloadProgress clears it for the next download.
        if (!downloading) shown.push_back("downloading " + std::to_string(total));
        downloading = true;
        cancelDownload = std::move(cancel);
    }
    void dismissDownloadProgress() override { downloading = false; }
    void showInstallerOpened(const UpdateItem&) override { shown.push_back("installer opened"); }
    void showInstallFailed(const std::string& message) override { shown.push_back("install failed: " + message); }

    std::vector<std::string> shown;
    std::function<void(Choice)> pendingReply;
    std::function<void()> cancelDownload;
    bool downloading = false;
};

class FeedUpdateFrameworkTest : public ::testing::Test {
protected:
    // Before any fixture member: the loopback server needs the application.
    static void SetUpTestSuite() { testing::ensureApplication(); }

    // Every framework runs as 2.0.0 build 400 on amd64, the baseline for the versions in the feeds
    // below. Calling this again hands over the same clock and defaults, which is how a test plays
    // a relaunch.
    std::unique_ptr<FeedUpdateFramework> make(UpdateConfiguration configuration) {
        FeedUpdateFramework::Dependencies dependencies;
        dependencies.configuration = std::move(configuration);
        dependencies.runningVersion = "2.0.0";
        dependencies.runningBuild = "400";
        dependencies.architecture = "amd64";
        dependencies.clock = clock;
        dependencies.defaults = defaults;
        dependencies.userDriver = driver;
        // Records the path instead of opening an installer. The lambda holds the fixture, which
        // outlives the frameworks the tests keep as locals.
        dependencies.openPackage = [this](const std::filesystem::path& file) { opened.push_back(file); };
        dependencies.downloadFolder = folder / "Updates";
        return std::make_unique<FeedUpdateFramework>(std::move(dependencies), delegate);
    }
    UpdateConfiguration configured() const { return {.feedUrl = server.url("/feed.json"), .publicKey = key.publicKey()}; }

    /// Serves a feed of these items, signed by `signer`.
    void publish(const std::vector<nlohmann::json>& items, const TestSigningKey& signer) {
        nlohmann::json feed = nlohmann::json::object();
        feed["items"] = items;
        // One string is both served and signed, because the signature covers the exact bytes and
        // not the JSON values.
        const std::string text = feed.dump();
        server.files["/feed.json"] = {200, text};
        // The signature is served with a newline at its end, so the checks that succeed also show
        // that the framework accepts one.
        server.files["/feed.json.sig"] = {200, signer.sign(text) + "\n"};
    }
    // Every item points at the same path, so each call replaces the body that items made earlier
    // would download. The length comes from the bytes given here; a test that needs a wrong one
    // changes the item afterwards.
    nlohmann::json package(const std::string& version, const std::string& build, const std::string& bytes,
                           const std::string& signature) {
        server.files["/korvel.deb"] = {200, bytes};
        return {{"version", version},           {"build", build},
                {"url", server.url("/korvel.deb")}, {"length", bytes.size()},
                {"signature", signature},       {"architecture", "amd64"}};
    }
    // Waits up to 20 seconds of real time, since the requests are real even though the clock is
    // not. An idle framework passes at once, so call this after the check or download has begun. A
    // timeout fails the test but returns only from this helper.
    void settle(const FeedUpdateFramework& framework) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !framework.isChecking() && !framework.isDownloading(); }, 20000));
        QCoreApplication::processEvents();
    }
    std::vector<std::filesystem::path> savedPackages() const {
        std::vector<std::filesystem::path> files;
        // Iterating a folder that doesn't exist throws, and it may never have been created; that
        // counts as no packages.
        if (std::filesystem::exists(folder / "Updates"))
            for (const auto& entry : std::filesystem::directory_iterator(folder / "Updates")) files.push_back(entry.path());
        return files;
    }

    // Declared before defaults, whose initialiser uses its path, and so also destroyed after it.
    TemporaryFolder folder{"korvel-updates"};
    std::shared_ptr<platform::UserDefaults> defaults =
        std::make_shared<platform::UserDefaults>("org.brenlow.UpdateTests", folder / "defaults");
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    LoopbackFileServer server;
    TestSigningKey key;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<RecordingDriver> driver = std::make_shared<RecordingDriver>();
    std::vector<std::filesystem::path> opened;
};

TEST_F(FeedUpdateFrameworkTest, WithoutAnAddressOrKeyNothingIsFetched) {
    // No address and no key, then each one missing alone. The last has both, but plain http to an
    // outside host is turned down as well.
    for (const auto& configuration : {UpdateConfiguration{}, UpdateConfiguration{server.url("/feed.json"), ""},
                                      UpdateConfiguration{"", key.publicKey()},
                                      UpdateConfiguration{"http://updates.example/feed.json", key.publicKey()}}) {
        driver->shown.clear();
        auto framework = make(configuration);
        framework->setAutomaticallyChecksForUpdates(true);
        framework->startUpdater();
        EXPECT_FALSE(framework->nextAutomaticCheck().has_value());
        clock->advance(std::chrono::hours(24));
        // The answer is expected within the call, so there is no settle before the expectations.
        framework->checkForUpdates();
        EXPECT_FALSE(framework->isChecking());
        EXPECT_EQ(driver->shown, std::vector<std::string>{"unavailable"});
    }
    // Real time for a stray request to reach the server before the list is checked.
    QTest::qWait(50);
    EXPECT_TRUE(server.requests.empty());
    // A check that could not start must not count as the last check, or it would delay the first
    // real one.
    EXPECT_FALSE(defaults->object(FeedUpdateFramework::lastCheckTimeKey).has_value());
}

TEST_F(FeedUpdateFrameworkTest, AVerifiedPackageGoesToThePackageInstaller) {
    const std::string bytes = "!<arch>\ndebian-binary   a Debian package";
    publish({package("2.1.0", "412", bytes, key.sign(bytes))}, key);
    auto framework = make(configured());
    framework->checkForUpdates();
    settle(*framework);
    // The feed and its signature are fetched, in that order, and not yet the package.
    EXPECT_EQ(server.requests, (std::vector<std::string>{"/feed.json", "/feed.json.sig"}));
    EXPECT_EQ(delegate->events, std::vector<std::string>{"found 2.1.0"});
    ASSERT_EQ(driver->shown, std::vector<std::string>{"found 2.1.0 over 2.0.0"});
    EXPECT_TRUE(opened.empty()) << "nothing is downloaded before the user says so";

    driver->pendingReply(UpdateUserDriver::Choice::install);
    settle(*framework);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"found 2.1.0", "install 2.1.0"}));
    EXPECT_EQ(driver->shown.back(), "installer opened");
    ASSERT_EQ(opened.size(), 1u);
    // The name is built from the item's version and build, not from the address, which ends in
    // korvel.deb.
    EXPECT_EQ(opened[0], folder / "Updates" / "korvel_2.1.0_412.deb");
    EXPECT_EQ(korvel::testsupport::readFile(opened[0]), bytes);
    // The folder must be 0700, with no access for group or others.
    EXPECT_EQ(std::filesystem::status(folder / "Updates").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

TEST_F(FeedUpdateFrameworkTest, AFeedNotSignedByTheKeyIsNotBelieved) {
    const TestSigningKey stranger;
    const std::string bytes = "package";
    // 9.0.0 is far newer than 2.0.0, so only the signature can keep it from being offered.
    publish({package("9.0.0", "900", bytes, stranger.sign(bytes))}, stranger);
    auto framework = make(configured());
    framework->checkForUpdates();
    settle(*framework);
    EXPECT_EQ(delegate->events, std::vector<std::string>{"abort badSignature"});
    EXPECT_EQ(driver->shown, std::vector<std::string>{"check failed"});

    // The same feed with its bytes changed after signing.
    publish({package("9.0.0", "900", bytes, key.sign(bytes))}, key);
    // A space after the opening brace leaves the JSON's meaning alone and changes only the signed
    // bytes.
    server.files["/feed.json"].body.insert(1, " ");
    delegate->events.clear();
    framework->checkForUpdates();
    settle(*framework);
    EXPECT_EQ(delegate->events, std::vector<std::string>{"abort badSignature"});
    EXPECT_TRUE(opened.empty());
}

TEST_F(FeedUpdateFrameworkTest, APackageThatFailsItsChecksIsNeverSavedOrOpened) {
    const std::string bytes = "the real package";
    const std::vector<std::pair<std::string, nlohmann::json>> cases = {
        {"signed by another key", package("2.1.0", "412", bytes, TestSigningKey().sign(bytes))},
        {"changed after signing", package("2.1.0", "412", bytes + "!", key.sign(bytes))},
        {"shorter than the feed says", [&] {
             auto item = package("2.1.0", "412", bytes, key.sign(bytes));
             // The feed promises 26 bytes and the server sends 16.
             item["length"] = bytes.size() + 10;
             return item;
         }()},
        {"longer than the feed says", [&] {
             auto item = package("2.1.0", "412", bytes, key.sign(bytes));
             item["length"] = bytes.size() - 1;
             return item;
         }()},
    };
    for (const auto& [name, item] : cases) {
        publish({item}, key);
        // Without this, the assertion below could pass on the previous case's callback, whose
        // framework is gone.
        driver->pendingReply = nullptr;
        delegate->events.clear();
        driver->shown.clear();
        auto framework = make(configured());
        framework->checkForUpdates();
        settle(*framework);
        ASSERT_TRUE(driver->pendingReply) << name;
        driver->pendingReply(UpdateUserDriver::Choice::install);
        settle(*framework);
        // The feed itself is properly signed, so the update is found first and the failure comes
        // only after the user's answer, with no install event.
        ASSERT_EQ(delegate->events.size(), 2u) << name;
        EXPECT_EQ(delegate->events[1].rfind("abort ", 0), 0u) << name << ": " << delegate->events[1];
        EXPECT_EQ(driver->shown.back().rfind("install failed: ", 0), 0u) << name;
        // Lists whatever is in the folder under any name, so a partial download left behind fails
        // too.
        EXPECT_TRUE(savedPackages().empty()) << name;
        EXPECT_TRUE(opened.empty()) << name;
    }
    // The events are still those of the last case, where 16 bytes arrive for a stated 15.
    EXPECT_EQ(delegate->events[1], "abort badDownload");
}

TEST_F(FeedUpdateFrameworkTest, NothingNewerOrAnUnreachableFeedIsToldOnlyForTheUsersCheck) {
    // Neither is newer than 2.0.0 build 400: the first is equal, and the higher build 500 does not
    // lift 1.9.0 above it.
    publish({package("2.0.0", "400", "x", key.sign("x")), package("1.9.0", "500", "x", key.sign("x"))}, key);
    auto framework = make(configured());
    framework->checkForUpdates();
    settle(*framework);
    EXPECT_EQ(delegate->events, std::vector<std::string>{"none"});
    EXPECT_EQ(driver->shown, std::vector<std::string>{"up to date 2.0.0"});

    // The feed is still served. A signature that can't be fetched ends as a network error, not as
    // a bad signature.
    server.files.erase("/feed.json.sig");
    framework->checkForUpdates();
    settle(*framework);
    EXPECT_EQ(delegate->events.back(), "abort network");
    EXPECT_EQ(driver->shown.back(), "check failed");

    // An automatic check says nothing to the user about either.
    driver->shown.clear();
    framework->setAutomaticallyChecksForUpdates(true);
    framework->startUpdater();
    clock->advance(std::chrono::hours(24));
    settle(*framework);
    EXPECT_EQ(delegate->events.back(), "abort network");
    EXPECT_TRUE(driver->shown.empty());
}

TEST_F(FeedUpdateFrameworkTest, AutomaticChecksRunEveryIntervalFromTheLastCheck) {
    publish({}, key);
    auto framework = make(configured());
    // In seconds: the three hours used below.
    framework->setUpdateCheckInterval(10'800);
    framework->setAutomaticallyChecksForUpdates(true);
    EXPECT_FALSE(framework->nextAutomaticCheck().has_value()) << "nothing before the updater starts";
    framework->startUpdater();
    // Never checked: the first check is due at once.
    ASSERT_TRUE(framework->nextAutomaticCheck().has_value());
    EXPECT_EQ(*framework->nextAutomaticCheck(), clock->monotonicNow());
    // Moves no time but runs what is already due, which starts the first check.
    clock->advance(0s);
    settle(*framework);
    // Each check makes two requests, feed and signature, so 2 means one check and 4 means two.
    ASSERT_EQ(server.requests.size(), 2u);
    const auto checked = clock->now();
    EXPECT_EQ(framework->lastUpdateCheckDate(), checked);

    // One second short of the interval, so the count must stay as it was.
    clock->advance(3h - 1s);
    settle(*framework);
    EXPECT_EQ(server.requests.size(), 2u);
    clock->advance(1s);
    settle(*framework);
    EXPECT_EQ(server.requests.size(), 4u);

    // The last check outlives the framework: a new launch an hour later waits the remaining two hours.
    framework.reset();
    clock->advance(1h);
    auto next = make(configured());
    next->setUpdateCheckInterval(10'800);
    next->setAutomaticallyChecksForUpdates(true);
    next->startUpdater();
    ASSERT_TRUE(next->nextAutomaticCheck().has_value());
    // The second check ran an hour ago, and 3h less 1h leaves 2h. The new framework can know this
    // only from the shared defaults.
    EXPECT_EQ(*next->nextAutomaticCheck() - clock->monotonicNow(), 2h);

    // The user's check restarts the interval; turning automatic checks off stops them.
    next->checkForUpdates();
    settle(*next);
    EXPECT_EQ(*next->nextAutomaticCheck() - clock->monotonicNow(), 3h);
    next->setAutomaticallyChecksForUpdates(false);
    EXPECT_FALSE(next->nextAutomaticCheck().has_value());
    const auto before = server.requests.size();
    // Eight intervals pass, and the count taken after the user's check must not move.
    clock->advance(24h);
    settle(*next);
    EXPECT_EQ(server.requests.size(), before);
}

TEST_F(FeedUpdateFrameworkTest, TheUsersCheckDuringAnAutomaticOneShowsItsOutcome) {
    publish({}, key);
    auto framework = make(configured());
    framework->setAutomaticallyChecksForUpdates(true);
    framework->startUpdater();
    // Starts the automatic check and leaves it running, so the user's check arrives in the middle
    // of it.
    clock->advance(0s);
    ASSERT_TRUE(framework->isChecking());
    framework->checkForUpdates();
    settle(*framework);
    EXPECT_EQ(server.requests.size(), 2u) << "one check, not two";
    // An automatic check alone would show nothing; the user's request joins it and makes its
    // result visible.
    EXPECT_EQ(driver->shown, std::vector<std::string>{"up to date 2.0.0"});
}

}  // namespace
}  // namespace brenlow
