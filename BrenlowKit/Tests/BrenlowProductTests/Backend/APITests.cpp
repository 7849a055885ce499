/*
 * Checks how an API value turns its environment and the static BackendSettings into an address,
 * how a request is built on that address, and how a reply becomes an Outcome. The address tests
 * send nothing: they swap the settings, then look at strings, at request fields and at the
 * APIError that makeRequest throws. The reply and getUser tests derive from BackendTest, so they
 * queue a script on a loopback server, start a call and run the event loop until the completion
 * has fired. Since the settings are shared state, the fixtures save them before a test and restore
 * them after it.
 */
#include "BrenlowProduct/Backend/API.hpp"

#include <QUrl>

#include "BrenlowKit/Tests/BrenlowProductTests/BackendTestSupport.hpp"

namespace brenlow {
namespace {

using testing::BackendTest;

// Leaves baseURL unset so that addresses are composed from the other fields. The two project ids
// differ, so a mix-up between dev and prod shows in the resulting string.
const BackendSettings kSettings{.developmentProjectId = "korvel-dev",
                                .productionProjectId = "korvel-prod",
                                .functionsRegion = "europe-west1",
                                .functionsDomain = "cloudfunctions.net"};

class APIAddressTest : public ::testing::Test {
protected:
    // The old settings must be read before kSettings is installed, or TearDown would restore the
    // test's own values.
    void SetUp() override {
        saved_ = API::settings();
        API::setSettings(kSettings);
    }
    // Runs after a failed assertion too, so a test that installs empty or malformed settings does
    // not leak them into the next one.
    void TearDown() override { API::setSettings(saved_); }

private:
    BackendSettings saved_;
};

// The emulator address carries project and region as path segments and uses the development
// project, while dev and prod join them into the host as region-project.domain.
TEST_F(APIAddressTest, EachEnvironmentFormsItsAddress) {
    EXPECT_EQ(API(API::local).urlString(API::Endpoint::getAnnouncements),
              "http://127.0.0.1:5001/korvel-dev/europe-west1/getAnnouncements");
    EXPECT_EQ(API(API::dev).urlString(API::Endpoint::getAnnouncements),
              "https://europe-west1-korvel-dev.cloudfunctions.net/getAnnouncements");
    EXPECT_EQ(API(API::prod).urlString(API::Endpoint::getAnnouncements),
              "https://europe-west1-korvel-prod.cloudfunctions.net/getAnnouncements");
    // The text overload and the Endpoint overload must agree, and the QUrl form must print back as
    // the same string, so parsing alters nothing.
    for (const auto& [value, raw] : API::kRawValueTable) {
        const API api(value);
        EXPECT_EQ(api.urlString("getAnnouncements"), api.urlString(API::Endpoint::getAnnouncements)) << raw;
        EXPECT_EQ(api.url(API::Endpoint::getAnnouncements).toString().toStdString(),
                  api.urlString(API::Endpoint::getAnnouncements));
    }
}

TEST_F(APIAddressTest, ABaseAddressServesEveryEnvironment) {
    auto settings = kSettings;
    // The trailing slash is deliberate: the function name is appended without doubling it, giving
    // /api/createFeedback. The project, region and domain from kSettings are still set, which
    // shows that baseURL wins over them.
    settings.baseURL = "https://feedback.example.org/api/";
    API::setSettings(settings);
    for (const auto& [value, raw] : API::kRawValueTable)
        EXPECT_EQ(API(value).urlString("createFeedback"), "https://feedback.example.org/api/createFeedback") << raw;
}

TEST_F(APIAddressTest, WithoutSettingsThereIsNoAddressAndNoRequest) {
    API::setSettings({});
    for (const auto& [value, raw] : API::kRawValueTable) {
        // A missing address is reported in two ways: urlString returns an empty string, while
        // makeRequest throws, so no request with an empty URL can reach a caller.
        EXPECT_EQ(API(value).urlString("listFeedbackTopics"), "") << raw;
        try {
            API(value).makeRequest("listFeedbackTopics");
            ADD_FAILURE() << "a request without an address for " << raw;
        } catch (const APIError& error) {
            EXPECT_EQ(error.message(), "The feedback service is not set up: its address is empty");
        }
    }
}

// The settings that form the host are host labels: anything else would send the call to another host or path.
TEST_F(APIAddressTest, SettingsThatAreNoHostLabelsFormNoAddress) {
    struct Case {
        const char* name;
        BackendSettings settings;
    };
    // Copies the valid kSettings and applies one change, so a refused row can be blamed on the
    // value it names.
    const auto with = [](auto change) {
        BackendSettings settings = kSettings;
        change(settings);
        return settings;
    };
    const Case cases[] = {
        {"a region with a slash", with([](auto& s) { s.functionsRegion = "evil.example/x"; })},
        {"a region with an at", with([](auto& s) { s.functionsRegion = "user@evil.example"; })},
        {"a region with a colon", with([](auto& s) { s.functionsRegion = "evil.example:443"; })},
        {"a region with a dot", with([](auto& s) { s.functionsRegion = "evil.example"; })},
        {"a project with a question mark", with([](auto& s) {
             // Both project ids are changed because the loop below asks dev and prod, which read
             // different fields.
             s.developmentProjectId = "a?b";
             s.productionProjectId = "a?b";
         })},
        {"a project with a blank", with([](auto& s) {
             s.developmentProjectId = "a b";
             s.productionProjectId = "a b";
         })},
        {"a leading hyphen", with([](auto& s) { s.functionsRegion = "-west"; })},
        {"a label of 64", with([](auto& s) { s.functionsRegion = std::string(64, 'a'); })},
        {"a domain with a slash", with([](auto& s) { s.functionsDomain = "evil.example/cloudfunctions.net"; })},
        {"a domain with an empty label", with([](auto& s) { s.functionsDomain = "cloudfunctions..net"; })},
        {"a domain ending in a dot", with([](auto& s) { s.functionsDomain = "cloudfunctions.net."; })},
        {"a domain with an at", with([](auto& s) { s.functionsDomain = "x@evil.example"; })},
    };
    for (const Case& c : cases) {
        API::setSettings(c.settings);
        // The local environment is left out: its address holds no functionsDomain, so the domain
        // rows say nothing about it.
        for (const auto value : {API::dev, API::prod}) {
            EXPECT_EQ(API(value).urlString("getUser"), "") << c.name;
            try {
                API(value).makeRequest("getUser");
                ADD_FAILURE() << "a request for " << c.name;
            } catch (const APIError& error) {
                // The text differs from the one for empty settings, so malformed settings can be
                // told apart from absent ones.
                EXPECT_EQ(error.message(), "The feedback service is not set up: its settings do not form a host name")
                    << c.name;
            }
        }
    }
    // The emulator's address carries the project and the region in its path: the same rule.
    API::setSettings(with([](auto& s) { s.functionsRegion = "../../x"; }));
    // Placed in a path, "../../x" would climb out of the project's segment instead of naming a
    // region.
    EXPECT_EQ(API(API::local).urlString("getUser"), "");
    // Good labels: letters in either case, digits, inner hyphens, 63 at most.
    API::setSettings(with([](auto& s) { s.functionsRegion = "US-" + std::string(40, '9'); }));
    // "US-" plus 40 digits is 43 characters, and joined with "-korvel-prod" it is 55, still within
    // 63. The check asks for some address and does not pin how its letter case is written.
    EXPECT_NE(API(API::prod).urlString("getUser"), "");
}

TEST_F(APIAddressTest, PlainHttpIsAcceptedOnlyToThisMachine) {
    struct Case {
        const char* base;
        bool accepted;
    };
    for (const Case& c : {Case{"https://feedback.example.org", true}, Case{"http://127.0.0.1:8080", true},
                          Case{"http://localhost:8080/x", true}, Case{"http://feedback.example.org", false},
                          Case{"file:///tmp", false}, Case{"ftp://127.0.0.1", false}}) {
        API::setSettings({.baseURL = c.base});
        bool accepted = true;
        try {
            // The refusal shows as an APIError from makeRequest, before anything is sent. Another
            // exception type would escape the catch and fail the test.
            API(API::prod).makeRequest("getUser");
        } catch (const APIError&) {
            accepted = false;
        }
        EXPECT_EQ(accepted, c.accepted) << c.base;
    }
}

TEST_F(APIAddressTest, TheRequestShapeIsOnePostWithJsonContent) {
    const auto request = API(API::dev).makeRequest("voteFeedbackItem");
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, "https://europe-west1-korvel-dev.cloudfunctions.net/voteFeedbackItem");
    EXPECT_EQ(request.headers, (std::vector<std::pair<std::string, std::string>>{{"Content-Type", "application/json"}}));
    EXPECT_EQ(request.timeout, std::chrono::seconds(60));
    EXPECT_EQ(request.deadline, std::chrono::milliseconds(std::chrono::minutes(5))) << "the whole call is bounded";
    // 4 << 20 is 4,194,304 bytes. The oversized reply in
    // AnErrorBodyBecomesALineOfTextAndAHugeOneIsNotRead relies on exceeding this number, so
    // raising the limit means enlarging that body too.
    EXPECT_EQ(request.maximumResponseBytes, std::size_t(4) << 20) << "so is what is read";
    EXPECT_TRUE(request.body.empty());
}

TEST(APIRawValueTest, OnlyTheExactNamesAreEnvironments) {
    EXPECT_EQ(API::fromRawValue("prod"), API(API::prod));
    EXPECT_EQ(API::fromRawValue("local"), API(API::local));
    EXPECT_EQ(API::fromRawValue("dev"), API(API::dev));
    // Matching is exact: a capital, a trailing blank or an empty text gives nullopt rather than a
    // default environment.
    for (const char* other : {"Prod", "staging", "", "prod "}) EXPECT_EQ(API::fromRawValue(other), std::nullopt) << other;
    EXPECT_EQ(API::endpointFromRawValue("getAnnouncements"), API::Endpoint::getAnnouncements);
    // getUser works as a function name passed as text, but it is not an Endpoint value, so the
    // lookup finds nothing.
    EXPECT_EQ(API::endpointFromRawValue("getUser"), std::nullopt);
    EXPECT_EQ(API(API::dev).rawValue(), "dev");
}

TEST(APIErrorTest, ComparesAndDescribesByItsMessage) {
    const APIError a("a"), b("b");
    EXPECT_LT(a, b);
    EXPECT_GT(b, a);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, APIError("a"));
    EXPECT_STREQ(a.what(), "a");
    // failure wraps the error as an exception, and errorMessage reads the same text back out of
    // it.
    EXPECT_EQ(Outcome<int>::failure(b).errorMessage(), "b");
}

class APIReplyRuleTest : public BackendTest {
protected:
    using LoopbackHttpServerReply = platform::testing::LoopbackHttpServer::Reply;
    // Makes the callback style of API::send synchronous. The callback writes to a local through a
    // reference, so the event loop has to deliver the result before this method returns. Assigning
    // the script replaces a reply left over from the previous exchange.
    Outcome<std::string> exchange(LoopbackHttpServerReply reply) {
        server.script = {reply, reply};  // QtNetwork sends a request again once when the connection drops
        std::optional<Outcome<std::string>> outcome;
        API::send(API(API::prod).makeRequest("fn"), [&](Outcome<std::string> result) { outcome = result; });
        waitFor([&] { return outcome.has_value(); });
        return *outcome;
    }
};

TEST_F(APIReplyRuleTest, StatusesOutside200To299AreServerErrorsWithTheBody) {
    struct Case {
        int status;
        std::string body;
        std::optional<std::string> message;  // none: the body is the result
    };
    // The rows sit on both sides of the range: 199 and 300 fail, 200 and 299 succeed. The bytes ff
    // fe are not valid UTF-8 and become "Unknown error", whereas an empty body is valid text and
    // leaves nothing after the dash.
    const std::vector<Case> cases{
        {200, "{}", std::nullopt},
        {299, "{\"a\":1}", std::nullopt},
        {199, "", "Server error: 199 - "},  // an informational status has no body
        {300, "moved", "Server error: 300 - moved"},
        {500, "oops", "Server error: 500 - oops"},
        {500, "\xff\xfe", "Server error: 500 - Unknown error"},
        {503, "", "Server error: 503 - "},
    };
    for (const auto& c : cases) {
        const auto outcome = exchange({.status = c.status, .body = c.body});
        if (!c.message) {
            ASSERT_TRUE(outcome.succeeded()) << c.status << ": " << outcome.errorMessage();
            EXPECT_EQ(outcome.value(), c.body);
        } else {
            ASSERT_FALSE(outcome.succeeded()) << c.status;
            EXPECT_EQ(outcome.errorMessage(), *c.message);
            // Rethrowing checks the type of the stored exception, which the message alone would
            // not prove.
            EXPECT_THROW(std::rethrow_exception(outcome.error()), APIError);
        }
    }
    // The server keeps its requests across the exchanges, so there is at least one per case; a
    // repeated send may add more, hence no exact count.
    EXPECT_GE(server.requests.size(), cases.size());
}

// An error page is no message for the user: its first line, cut short, and a body past the limit is not read.
TEST_F(APIReplyRuleTest, AnErrorBodyBecomesALineOfTextAndAHugeOneIsNotRead) {
    const std::string line(300, 'e');
    // The two bytes of "é" sit at offsets 199 and 200, so a cut after 200 bytes would split the
    // character. The expected text therefore stops at 199 letters, while the 300 plain letters
    // keep 200.
    const std::string wide = std::string(199, 'a') + "\xc3\xa9" + "tail";  // "é" across the cut
    struct Case {
        std::string body;
        std::string message;
    };
    // An ellipsis marks dropped text: a lone trailing newline adds none, but further lines after
    // the first do.
    const std::vector<Case> cases{
        {"Bad request\n", "Server error: 400 - Bad request"},
        {"Bad request\r\n<html>\n<body>trace</body>", "Server error: 400 - Bad request…"},
        {line, "Server error: 400 - " + std::string(200, 'e') + "…"},
        {wide, "Server error: 400 - " + std::string(199, 'a') + "…"},
    };
    for (const auto& c : cases) EXPECT_EQ(API::serverErrorMessage(400, c.body), c.message);

    // 6 << 20 is 6,291,456 bytes, above the response limit. The limit takes precedence over the
    // status, so the outcome is a transport error and not the APIError a 500 normally gives.
    const auto outcome = exchange({.status = 500, .body = std::string(6 << 20, 'x')});
    ASSERT_FALSE(outcome.succeeded());
    EXPECT_THROW(std::rethrow_exception(outcome.error()), platform::HttpTransportError);
    EXPECT_LT(outcome.errorMessage().size(), 200u) << "the error text is not the body";
}

TEST_F(APIReplyRuleTest, TransportFailuresArriveUnchanged) {
    // The dropped connection keeps its HttpTransportError type instead of being wrapped in an
    // APIError, so callers can tell it from a server's answer.
    const auto outcome = exchange({.drop = true});
    ASSERT_FALSE(outcome.succeeded());
    EXPECT_THROW(std::rethrow_exception(outcome.error()), platform::HttpTransportError);
}

class GetUserTest : public BackendTest {
protected:
    // The completion receives a plain bool, so a failed call cannot be told from a user who is not
    // banned.
    bool banned() {
        std::optional<bool> result;
        API(API::prod).getUser("korvel", "u1", [&](bool value) { result = value; });
        waitFor([&] { return result.has_value(); });
        return *result;
    }
};

TEST_F(GetUserTest, TrueOnlyForA2xxReplySayingSo) {
    server.script = {{.body = "{\"banned\":true}"}};
    EXPECT_TRUE(banned());
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].path, path("getUser"));
    EXPECT_EQ(nlohmann::json::parse(server.requests[0].body),
              (nlohmann::json{{"productId", "korvel"}, {"userId", "u1"}}));

    // A missing key, a string in place of a boolean, a 404 that claims true and a dropped
    // connection each read as false.
    for (const auto& reply : std::vector<platform::testing::LoopbackHttpServer::Reply>{
             {.body = "{}"}, {.body = "{\"banned\":\"yes\"}"}, {.status = 404, .body = "{\"banned\":true}"},
             {.drop = true}}) {
        server.script = {reply};
        EXPECT_FALSE(banned()) << reply.status << " " << reply.body;
    }
}

TEST_F(GetUserTest, FalseWithoutAnAddressAndNothingIsSent) {
    API::setSettings({});
    // The completion still has to fire without an address; otherwise the wait inside banned would
    // time out.
    EXPECT_FALSE(banned());
    EXPECT_TRUE(server.requests.empty());
}

TEST_F(GetUserTest, TheLocalEnvironmentIsTheEmulatorOnPort5001) {
    platform::testing::LoopbackHttpServer emulator(API::kLocalPort);
    // The port is fixed by API::kLocalPort, so the test cannot move to a free one and skips when
    // another process holds it.
    if (!emulator.listening()) GTEST_SKIP() << "port 5001 is taken on this machine";
    // Replaces the base address that BackendTest installed, because a baseURL would also serve the
    // local environment and the emulator would see no request.
    API::setSettings(kSettings);
    emulator.script = {{.body = "{\"banned\":true}"}};
    std::optional<bool> result;
    API(API::local).getUser("korvel", "u1", [&](bool value) { result = value; });
    waitFor([&] { return result.has_value(); });
    EXPECT_TRUE(*result);
    ASSERT_EQ(emulator.requests.size(), 1u);
    EXPECT_EQ(emulator.requests[0].path, "/korvel-dev/europe-west1/getUser");
    EXPECT_EQ(emulator.requests[0].header("content-type"), "application/json");
}

}  // namespace
}  // namespace brenlow
