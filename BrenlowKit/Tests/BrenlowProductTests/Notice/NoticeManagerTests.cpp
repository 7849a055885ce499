/*
 * Runs a NoticeManager against a loopback HTTP server and checks what it offers, stores, logs and
 * opens. A fetch queues one scripted answer, sends the request and waits for the completion
 * callback; after that the tests read the manager's list, its current notice and its show flag.
 * The fixture plays the host: it holds the defaults, the log sink and two recorders for opened
 * addresses and update checks. Because the defaults belong to the fixture and not to the manager,
 * a second manager made within one test acts as a new launch of the program.
 */
#include "BrenlowProduct/Notice/NoticeManager.hpp"

#include <QUrl>

#include <gtest/gtest.h>

#include "../BackendTestSupport.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"
#include "Platform/Core/Logging/MemoryLogSink.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace brenlow {
namespace {

using korvel::testsupport::TemporaryFolder;
using Reply = platform::testing::LoopbackHttpServer::Reply;

// Builds a notice as the server would send it, without the optional keys; tests that need those
// add them. Title and message come from the id, so "ten-a" is titled "Title ten-a".
nlohmann::json notice(const std::string& id, std::int64_t priority, bool persistent = false) {
    return {{"id", id}, {"title", "Title " + id}, {"message", "Message " + id}, {"persistent", persistent},
            {"priority", priority}};
}

// Wraps the notices in the object the manager expects. An empty vector gives {"notices": []},
// which is a valid reply, unlike {}, which counts as a failed fetch.
std::string reply(const std::vector<nlohmann::json>& notices) {
    nlohmann::json body = nlohmann::json::object();
    body["notices"] = notices;
    return body.dump();
}

class NoticeManagerTest : public testing::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // Installed after the base set-up, so whatever that may log is not among the lines the
        // tests count.
        platform::UnifiedLog::setSinks({sink});
    }
    void TearDown() override {
        platform::UnifiedLog::setSinks({});
        BackendTest::TearDown();
    }

    // Each call gives a manager with nothing in memory but the same stored defaults, which is how
    // the tests tell what is stored from what lasts for one run. The callbacks capture the
    // fixture, so a manager must not outlive it.
    std::unique_ptr<NoticeManager> make() {
        return std::make_unique<NoticeManager>(NoticeManager::Dependencies{
            .defaults = defaults,
            .openUrl = [this](const QUrl& url) { opened.push_back(url.toString().toStdString()); },
            .checkForUpdates = [this] { ++updateChecks; }});
    }
    /// Fetches once with the server answering `answer`, and waits for the end.
    void fetch(NoticeManager& manager, Reply answer, std::optional<std::string> version = "2.0") {
        server.script.push_back(std::move(answer));
        bool done = false;
        // The completion callback also comes when the fetch fails, so the tests of bad replies can
        // wait in the same way.
        manager.fetchAndShowNotice(API::prod, "korvel", std::move(version), [&] { done = true; });
        waitFor([&] { return done; });
    }
    static std::vector<std::string> ids(const std::vector<Notice>& notices) {
        std::vector<std::string> result;
        for (const auto& n : notices) result.push_back(n.id);
        return result;
    }
    // Gives "none" when nothing is offered, so a test must not use that as a notice's id.
    static std::string currentId(const NoticeManager& manager) {
        return manager.currentNotice.get() ? manager.currentNotice.get()->id : "none";
    }
    bool logged(const std::string& text) const {
        for (const auto& message : messages())
            if (message.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> result;
        for (const auto& record : sink->records()) result.push_back(record.message);
        return result;
    }

    TemporaryFolder folder{"korvel-notices"};
    // Built from the folder's path and therefore declared after it: members are initialised in the
    // order of their declaration.
    std::shared_ptr<platform::UserDefaults> defaults =
        std::make_shared<platform::UserDefaults>("org.brenlow.NoticeTests", folder.path());
    std::shared_ptr<platform::MemoryLogSink> sink = std::make_shared<platform::MemoryLogSink>();
    std::vector<std::string> opened;
    int updateChecks = 0;
};

// Priorities 5, 10, -1, 10, 0 must come out as 10, 10, 5, 0, -1. The two tens keep the order they
// had in the reply, so ten-a is offered and not ten-b, and a negative priority is ranked last but
// not dropped.
TEST_F(NoticeManagerTest, AsksForTheProductsNoticesAndOffersTheHighestPriorityFirst) {
    auto manager = make();
    fetch(*manager, {200, reply({notice("five", 5), notice("ten-a", 10), notice("minus", -1), notice("ten-b", 10),
                                 notice("zero", 0)})});
    ASSERT_EQ(server.requests.size(), 1u);
    const auto& request = server.requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, path("getAnnouncements"));
    EXPECT_EQ(request.header("content-type"), "application/json");
    EXPECT_EQ(nlohmann::json::parse(request.body), (nlohmann::json{{"productId", "korvel"}, {"appVersion", "2.0"}}));

    EXPECT_EQ(ids(manager->notices().get()), (std::vector<std::string>{"ten-a", "ten-b", "five", "zero", "minus"}));
    EXPECT_EQ(currentId(*manager), "ten-a");
    EXPECT_TRUE(manager->showNotice.get());
    EXPECT_TRUE(logged("Showing remote notice: ten-a - Title ten-a"));

    // Without a version the key is left out.
    fetch(*manager, {200, reply({notice("one", 1)})}, std::nullopt);
    EXPECT_EQ(nlohmann::json::parse(server.requests[1].body), (nlohmann::json{{"productId", "korvel"}}));
    EXPECT_EQ(currentId(*manager), "one") << "a later fetch replaces the offered notice";
}

// One fault rejects the whole reply. The first case sends a good notice "a" beside a broken one,
// and "a" must not appear in the list either. After each case the list, the offered notice and the
// flag are as the first fetch left them, and exactly one line has been logged.
TEST_F(NoticeManagerTest, ABadReplyLosesNothing) {
    auto manager = make();
    fetch(*manager, {200, reply({notice("kept", 3), notice("other", 1)})});
    // This and the next two helpers each spoil one key of a notice with priority 9. That is above
    // the 3 of "kept", so a spoilt notice that got through would be offered and the check of the
    // current id would fail.
    auto withoutKey = [](const char* key) {
        auto n = notice("bad", 9);
        n.erase(key);
        return n;
    };
    auto withAction = [](nlohmann::json value) {
        auto n = notice("bad", 9);
        n["action"] = value;
        return n;
    };
    auto withNull = [](const char* key) {
        auto n = notice("bad", 9);
        n[key] = nullptr;
        return n;
    };
    const std::vector<std::pair<std::string, Reply>> cases = {
        {"no persistent", {200, reply({notice("a", 1), withoutKey("persistent")})}},
        {"no priority", {200, reply({withoutKey("priority")})}},
        {"null title", {200, reply({withNull("title")})}},
        {"priority as text", {200, [] { auto n = notice("bad", 9); n["priority"] = "9"; return reply({n}); }()}},
        {"an unknown action", {200, reply({withAction("openApp")})}},
        {"action in other letters", {200, reply({withAction("OpenUrl")})}},
        {"notices not a list", {200, R"({"notices": {}})"}},
        {"no notices", {200, "{}"}},
        {"not JSON", {200, "<html>"}},
        {"a server error", {404, "nope", "text/plain"}},
    };
    for (const auto& [name, answer] : cases) {
        // Emptied so that the single line expected below belongs to this case alone.
        sink->clear();
        fetch(*manager, answer);
        EXPECT_EQ(ids(manager->notices().get()), (std::vector<std::string>{"kept", "other"})) << name;
        EXPECT_EQ(currentId(*manager), "kept") << name;
        EXPECT_TRUE(manager->showNotice.get()) << name;
        ASSERT_EQ(messages().size(), 1u) << name;
        EXPECT_TRUE(logged("Failed to fetch remote notices: ")) << messages()[0];
    }
    // The sink still holds the line of the last case, the 404, so this check relies on that case
    // staying at the end of the table.
    EXPECT_TRUE(messages()[0].ends_with("Failed to fetch remote notices: Server error: 404 - nope")) << messages()[0];

    // Optional keys may be absent or null.
    auto full = notice("full", 1);
    for (const char* key : {"symbol", "buttonTitle", "buttonUrl", "minAppVersion", "maxAppVersion", "action"})
        full[key] = nullptr;
    fetch(*manager, {200, reply({full})});
    EXPECT_EQ(ids(manager->notices().get()), std::vector<std::string>{"full"});

    // An empty list clears the list, and what is offered stays.
    fetch(*manager, {200, reply({})});
    EXPECT_TRUE(manager->notices().get().empty());
    EXPECT_EQ(currentId(*manager), "full");
}

// A notice's id and title come from the server: a line break would forge a journal line, ESC a terminal
// sequence, U+202E reorder what follows. Every line that quotes them quotes them escaped.
TEST_F(NoticeManagerTest, ANoticesTextsReachTheLogEscaped) {
    auto manager = make();
    nlohmann::json hostile = notice("x", 9);
    hostile["id"] = "evil\nkorvel[1]: Forged line";
    hostile["title"] = "Title \x1b[31mred\xe2\x80\xae";
    nlohmann::json next = notice("next\rline", 1);
    fetch(*manager, {200, reply({hostile, next})});
    // Dismissing brings two more lines under test: one quotes the dismissed id, the other the id
    // of the next notice, which holds a carriage return.
    manager->dismissCurrentNotice();
    EXPECT_TRUE(logged("Showing remote notice: evil\\nkorvel[1]: Forged line - Title \\x1b[31mred\\u{202e}"));
    EXPECT_TRUE(logged("Permanently dismissed notice: evil\\nkorvel[1]: Forged line"));
    EXPECT_TRUE(logged("Showing next notice: next\\rline"));
    for (const std::string& message : messages())
        EXPECT_EQ(message.find_first_of("\n\r\x1b"), std::string::npos) << message;
}

TEST_F(NoticeManagerTest, AnOrdinaryDismissalLastsAcrossLaunchesUntilCleared) {
    // The server gives this same answer to each fetch in the test, so a difference in what is
    // offered comes from the dismissals alone.
    const auto answer = Reply{200, reply({notice("first", 2), notice("second", 1)})};
    auto manager = make();
    fetch(*manager, answer);
    std::vector<bool> shown;
    // The publisher hands over the current value on subscription, here the true left by the fetch.
    // Dismissing then adds false and true, which makes the three values expected below.
    auto watch = manager->showNotice.publisher().sink([&](const bool& value) { shown.push_back(value); });
    manager->dismissCurrentNotice();
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true})) << "hidden before the next one comes";
    EXPECT_EQ(currentId(*manager), "second");
    EXPECT_EQ(defaults->object(NoticeManager::dismissedNoticeIdsKey), platform::UserDefaults::Json({"first"}));

    // The next launch skips it.
    watch.cancel();
    manager = make();
    fetch(*manager, answer);
    EXPECT_EQ(currentId(*manager), "second");
    manager->dismissCurrentNotice();
    EXPECT_EQ(currentId(*manager), "none");
    EXPECT_FALSE(manager->showNotice.get());
    fetch(*manager, answer);
    EXPECT_EQ(currentId(*manager), "none") << "both are dismissed";

    manager->clearDismissedNotices();
    // Clearing leaves the key in place with an empty list and does not remove it.
    EXPECT_EQ(defaults->object(NoticeManager::dismissedNoticeIdsKey), platform::UserDefaults::Json::array());
    fetch(*manager, answer);
    EXPECT_EQ(currentId(*manager), "first");
}

// Stored ids and persistent notices have no effect on each other: a stored "sticky" does not hide
// the notice, and dismissing it leaves the stored list as it was. That dismissal is remembered by
// the manager object, so a second fetch skips the notice while a new manager offers it again.
TEST_F(NoticeManagerTest, APersistentNoticeIsDismissedForThisRunOnly) {
    defaults->set(NoticeManager::dismissedNoticeIdsKey, nlohmann::json::array({"sticky"}));
    const auto answer = Reply{200, reply({notice("sticky", 5, true), notice("plain", 1)})};
    auto manager = make();
    fetch(*manager, answer);
    EXPECT_EQ(currentId(*manager), "sticky") << "the stored ids do not apply to it";
    manager->dismissCurrentNotice();
    EXPECT_EQ(currentId(*manager), "plain");
    EXPECT_EQ(defaults->object(NoticeManager::dismissedNoticeIdsKey), platform::UserDefaults::Json({"sticky"}))
        << "not written";
    fetch(*manager, answer);
    EXPECT_EQ(currentId(*manager), "plain") << "not again in this run";

    manager = make();
    fetch(*manager, answer);
    EXPECT_EQ(currentId(*manager), "sticky") << "again after a restart";
}

// Tries a bare string, a list with a number in it and a plain number. A list that is partly wrong
// is dropped as a whole: in ["first", 3] the valid "first" hides nothing. The next dismissal then
// writes a fresh list that holds just its own id.
TEST_F(NoticeManagerTest, StoredIdsOfTheWrongKindCountAsNoneAndAreReplaced) {
    for (const auto& stored : {nlohmann::json("first"), nlohmann::json::array({"first", 3}), nlohmann::json(7)}) {
        defaults->set(NoticeManager::dismissedNoticeIdsKey, stored);
        auto manager = make();
        fetch(*manager, {200, reply({notice("first", 2), notice("second", 1)})});
        EXPECT_EQ(currentId(*manager), "first") << stored.dump();
        manager->dismissCurrentNotice();
        EXPECT_EQ(defaults->object(NoticeManager::dismissedNoticeIdsKey), platform::UserDefaults::Json({"first"}));
    }
}

// A notice with an address that may not be opened is still offered; the address is judged when the
// button is pressed. Pressing it then opens nothing but dismisses the notice all the same. Plain
// http is refused just like a file path, so https is the one scheme in the table that opens.
TEST_F(NoticeManagerTest, ActionsOpenOnlyWebPagesAndAlwaysDismiss) {
    struct Case {
        std::string name;
        nlohmann::json fields;
        std::vector<std::string> opened;
        int updateChecks;
    };
    // Each row gives the keys added to the base notice, the addresses that must be opened and the
    // number of update checks. An address without an action is opened as if openUrl had been
    // named, and with checkForUpdates the address beside it is ignored.
    const std::vector<Case> cases = {
        {"an https page", {{"buttonUrl", "https://korvel.brenlow.org/news"}}, {"https://korvel.brenlow.org/news"}, 0},
        {"openUrl named", {{"action", "openUrl"}, {"buttonUrl", "https://example.org/a?b=c"}}, {"https://example.org/a?b=c"}, 0},
        {"update check before the address",
         {{"action", "checkForUpdates"}, {"buttonUrl", "https://korvel.brenlow.org"}}, {}, 1},
        {"a local file", {{"buttonUrl", "file:///home/user/.bashrc"}}, {}, 0},
        {"a bare path", {{"buttonUrl", "/usr/bin/xterm"}}, {}, 0},
        {"plain http", {{"buttonUrl", "http://example.org"}}, {}, 0},
        {"another scheme", {{"buttonUrl", "steam://run/1"}}, {}, 0},
        {"script", {{"buttonUrl", "javascript:alert(1)"}}, {}, 0},
        {"not an address", {{"buttonUrl", "http://[::1"}}, {}, 0},
        {"no address", nlohmann::json::object(), {}, 0},
    };
    for (const auto& c : cases) {
        opened.clear();
        updateChecks = 0;
        auto n = notice("n", 1);
        n["buttonTitle"] = "Go";
        // An empty object adds nothing, which leaves a button with a caption and nothing to open.
        n.update(c.fields);
        auto manager = make();
        // All cases use the id "n" and share the fixture's defaults. Without this the second case
        // would find the notice already dismissed, and nothing would be offered.
        manager->clearDismissedNotices();
        fetch(*manager, {200, reply({n})});
        ASSERT_EQ(currentId(*manager), "n") << c.name;
        manager->handleAction();
        EXPECT_EQ(opened, c.opened) << c.name;
        EXPECT_EQ(updateChecks, c.updateChecks) << c.name;
        EXPECT_EQ(currentId(*manager), "none") << c.name;
        EXPECT_FALSE(manager->showNotice.get()) << c.name;
    }
}

TEST_F(NoticeManagerTest, WithoutANoticeDismissAndActionDoNothing) {
    auto manager = make();
    sink->clear();
    int writes = 0;
    auto watch = manager->showNotice.publisher().sink([&](const bool&) { ++writes; });
    manager->dismissCurrentNotice();
    manager->handleAction();
    EXPECT_EQ(writes, 1) << "only the value on subscription";
    EXPECT_TRUE(messages().empty());
    // The key is still absent: a dismissal with nothing on offer does not even write an empty
    // list.
    EXPECT_FALSE(defaults->object(NoticeManager::dismissedNoticeIdsKey).has_value());
    EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace brenlow
