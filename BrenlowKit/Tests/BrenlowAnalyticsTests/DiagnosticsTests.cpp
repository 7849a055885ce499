/*
 * Checks how the static Diagnostics functions hand errors, messages, breadcrumbs and users to an
 * installed backend, and when they hold them back. The recording backend appends what it receives
 * to lists, and the fixture keeps a shared pointer to it so that tests can read them. Consent is a
 * callback that is asked again as calls arrive, so flipping the fixture's flag is enough to start
 * or stop the reporter at the next call. Backend and callback are static state, installed before a
 * fixture test and removed after it.
 */
#include "BrenlowAnalytics/Diagnostics.hpp"

#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace brenlow {
namespace {

// Stores arguments in call order and acts on none of them, so a test can tell a call with empty
// contents from no call.
struct RecordingBackend final : CrashReporterBackend {
    std::vector<CrashReporterOptions> starts;
    std::vector<CrashReporterError> errors;
    std::vector<std::string> messages;
    std::vector<CrashReporterBreadcrumb> breadcrumbs;
    // A nullopt entry is a call that cleared the user, while an empty list means that no call
    // came.
    std::vector<std::optional<CrashReporterUser>> users;
    void start(const CrashReporterOptions& options) override { starts.push_back(options); }
    void stop() override { ++stops; }
    int stops = 0;
    void captureError(const CrashReporterError& error) override { errors.push_back(error); }
    void captureMessage(const std::string& message) override { messages.push_back(message); }
    void addBreadcrumb(const CrashReporterBreadcrumb& breadcrumb) override { breadcrumbs.push_back(breadcrumb); }
    void setUser(const std::optional<CrashReporterUser>& user) override { users.push_back(user); }
};

// The consent callback captures this and reads sharing live, so TearDown has to remove it before
// the fixture goes. Consent is given by default; a test of refusal sets sharing to false before
// its first call.
class DiagnosticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Diagnostics::installBackend(backend);
        Diagnostics::setSharingAllowed([this] { return sharing; });
    }
    void TearDown() override {
        Diagnostics::installBackend(nullptr);
        Diagnostics::setSharingAllowed(nullptr);
    }
    bool sharing = true;
    std::shared_ptr<RecordingBackend> backend = std::make_shared<RecordingBackend>();
};

// A plain TEST without the fixture, so each call has to cope with a null backend.
TEST(DiagnosticsWithoutReporterTest, EveryOperationReturnsWithoutEffect) {
    Diagnostics::installBackend(nullptr);
    Diagnostics::start("https://0123456789abcdef0123456789abcdef@reports.example/1", true);
    Diagnostics::captureError(std::runtime_error("x"));
    Diagnostics::captureMessage("m");
    Diagnostics::addBreadcrumb("m", "c");
    Diagnostics::setUser(std::nullopt, std::nullopt, std::nullopt);
    Diagnostics::clearUser();
    EXPECT_EQ(Diagnostics::installedBackend(), nullptr);
}

// The user's word comes first: nothing starts or is handed over before they agree, and withdrawing it stops the
// reporter at the next call.
TEST_F(DiagnosticsTest, NothingReachesTheReporterWithoutTheUsersConsent) {
    sharing = false;
    // This start is held back, but its arguments are remembered: the first call after consent
    // starts the backend with them.
    Diagnostics::start("dsn", false);
    Diagnostics::captureMessage("before consent");
    Diagnostics::captureError(std::runtime_error("before consent"));
    Diagnostics::addBreadcrumb("before consent", "c");
    Diagnostics::setUser("u", std::nullopt, std::nullopt);
    EXPECT_TRUE(backend->starts.empty());
    EXPECT_TRUE(backend->messages.empty());
    EXPECT_TRUE(backend->errors.empty());
    EXPECT_TRUE(backend->breadcrumbs.empty());
    EXPECT_TRUE(backend->users.empty());
    EXPECT_FALSE(Diagnostics::sharingAllowed());

    sharing = true;  // the user turns sharing on
    Diagnostics::captureMessage("agreed");
    // The call that first finds consent starts the reporter and then delivers its own message. The
    // message refused earlier is not replayed.
    EXPECT_EQ(backend->starts, std::vector<CrashReporterOptions>{Diagnostics::options("dsn", false)});
    EXPECT_EQ(backend->messages, std::vector<std::string>{"agreed"});

    sharing = false;  // and off again
    Diagnostics::captureMessage("withdrawn");
    // The call that finds consent gone stops the reporter and drops its own message; the next
    // refused call must not stop it a second time.
    EXPECT_EQ(backend->stops, 1);
    EXPECT_EQ(backend->messages, std::vector<std::string>{"agreed"});
    Diagnostics::captureMessage("still withdrawn");
    EXPECT_EQ(backend->stops, 1) << "stopped once";

    // Without any word from the program there is no consent.
    Diagnostics::setSharingAllowed(nullptr);
    Diagnostics::captureMessage("nobody asked");
    EXPECT_EQ(backend->messages, std::vector<std::string>{"agreed"});
}

TEST_F(DiagnosticsTest, StartOptionsFollowTheDebugFlag) {
    Diagnostics::start("dsn-a", false);
    Diagnostics::start("dsn-b", true);
    // A second start with another address reaches the backend too, without a stop in between being
    // needed.
    ASSERT_EQ(backend->starts.size(), 2u);
    // With the flag off, debug and diagnosticLevel stay unset, which is not the same as false or
    // 0, and the sample rate is 0.2. With it on, both are set and the rate rises to 1.0.
    EXPECT_EQ(backend->starts[0], (CrashReporterOptions{.dsn = "dsn-a",
                                                        .enableAppHangTracking = false,
                                                        .tracesSampleRate = 0.2,
                                                        .enableCaptureFailedRequests = false,
                                                        .debug = std::nullopt,
                                                        .diagnosticLevel = std::nullopt}));
    EXPECT_EQ(backend->starts[1], (CrashReporterOptions{.dsn = "dsn-b",
                                                        .enableAppHangTracking = false,
                                                        .tracesSampleRate = 1.0,
                                                        .enableCaptureFailedRequests = false,
                                                        .debug = true,
                                                        .diagnosticLevel = 2}));
}

TEST_F(DiagnosticsTest, BreadcrumbsCarryLevelTwoCategoryAndMessage) {
    Diagnostics::addBreadcrumb("Opened the cleaner", "navigation");
    // The struct lists level, category, message, whereas addBreadcrumb takes the message first.
    // Both are strings, so swapping them would still compile and this comparison is what catches
    // it.
    EXPECT_EQ(backend->breadcrumbs,
              (std::vector<CrashReporterBreadcrumb>{{2, "navigation", "Opened the cleaner"}}));
}

TEST_F(DiagnosticsTest, SetUserHandsOverAllThreeFieldsEvenWhenEmptyAndClearHandsOverNone) {
    Diagnostics::setUser(std::nullopt, std::nullopt, std::nullopt);
    Diagnostics::setUser("id", std::nullopt, "name");
    Diagnostics::clearUser();
    ASSERT_EQ(backend->users.size(), 3u);
    // Three absent fields still make a user, which is distinct from the nullopt that clearUser
    // hands over.
    EXPECT_EQ(backend->users[0], (CrashReporterUser{}));
    EXPECT_EQ(backend->users[1], (CrashReporterUser{"id", std::nullopt, "name"}));
    EXPECT_EQ(backend->users[2], std::nullopt);
}

TEST_F(DiagnosticsTest, ErrorsAndMessagesGoToTheReporter) {
    Diagnostics::captureError(std::runtime_error("disk gone"));
    Diagnostics::captureMessage("hello");
    ASSERT_EQ(backend->errors.size(), 1u);
    EXPECT_EQ(backend->errors[0].description, "disk gone");
    // The domain's exact text is left open; it just has to be there.
    EXPECT_FALSE(backend->errors[0].domain.empty());
    EXPECT_EQ(backend->messages, std::vector<std::string>{"hello"});
}

}  // namespace
}  // namespace brenlow
