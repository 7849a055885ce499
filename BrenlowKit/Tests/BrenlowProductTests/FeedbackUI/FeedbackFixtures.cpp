/*
 * Builds the sample topics, requests and state that the feedback screen tests run on, and writes
 * topics and requests as the JSON text of a backend reply. The state is put together from the two
 * small builders, with one shared date throughout. Tests depend on the ids, the vote counts and
 * the order of the topics here, so a change to the sample data can break checks in other files.
 */
#include "BrenlowKit/Tests/BrenlowProductTests/FeedbackUI/FeedbackFixtures.hpp"

#include <nlohmann/json.hpp>

namespace brenlow::testing {

namespace {
// One constant instant keeps results independent of the clock and makes the dates of all fixtures
// equal.
FeedbackDate fixedDate() { return fromReferenceSeconds(788'000'000); }
}  // namespace

// Votes come before items in the parameters, and both are plain integers, so the compiler does not
// catch a swap: "42, 3" means 42 votes and 3 requests.
FeedbackTopic fixtureTopic(const std::string& id, const std::string& title, FeedbackStatus status,
                           std::optional<FeedbackCategory> category, std::int64_t votes, std::int64_t items,
                           const std::string& summary) {
    FeedbackTopic t;
    t.id = id;
    t.productId = "korvel";
    t.title = title;
    t.summary = summary;
    t.status = status;
    t.category = category;
    t.itemCount = items;
    t.voteCount = votes;
    t.lastActivityAt = t.createdAt = t.updatedAt = fixedDate();
    return t;
}

FeedbackItem fixtureItem(const std::string& id, const std::string& topicId, const std::string& title,
                         const std::string& description, std::int64_t votes, FeedbackStatus status) {
    FeedbackItem i;
    i.id = id;
    i.productId = "korvel";
    // An empty topic id leaves the optional unset instead of storing an empty string, so the
    // request counts as having no topic and the JSON writer leaves the key out.
    if (!topicId.empty()) i.topicId = topicId;
    i.title = title;
    i.description = description;
    i.status = status;
    i.votes = votes;
    i.createdAt = i.updatedAt = fixedDate();
    return i;
}

FeedbackState fixtureState() {
    FeedbackState state;
    // The order is part of the fixture: tests take the first topic as "t-fan" with 42 votes and
    // the third as the pending one. The last topic has no category, for rows that show no category
    // badge.
    state.topics = {
        fixtureTopic("t-fan", "Fan curves per profile", FeedbackStatus::open, FeedbackCategory::feature, 42, 3,
                     "Let each power profile keep its own fan curve, so the laptop stays quiet on battery and cools "
                     "hard when plugged in. Switching profiles should switch the curve with it."),
        fixtureTopic("t-gpu", "Graphics memory shown as zero on hybrid laptops", FeedbackStatus::open,
                     FeedbackCategory::bug, 17, 2, "The discrete card reports 0 B in use while a game runs."),
        fixtureTopic("pending-i-9", "Export the cleaner's results as CSV", FeedbackStatus::pending,
                     FeedbackCategory::feature, 0, 1, "A list I can keep before deleting anything."),
        fixtureTopic("t-dark", "Dark mode for the panels", FeedbackStatus::completed, FeedbackCategory::feature, 128,
                     9, "Shipped in 2.1."),
        fixtureTopic("t-spam", "Free coins", FeedbackStatus::rejected, FeedbackCategory::spam, 0, 0, ""),
        fixtureTopic("t-widgets", "More widget kinds for the menu bar", FeedbackStatus::open, std::nullopt, 9, 1, ""),
    };
    // The three requests differ on purpose for the row tests: the first has a title and a vote,
    // the second has no title, and the third is completed and so closed to voting. Tests reach
    // them by index.
    state.topicItems["t-fan"] = {
        fixtureItem("i-1", "t-fan", "Quiet on battery", "My fans spin up whenever I unplug; a profile curve would fix it.", 12),
        fixtureItem("i-2", "t-fan", "", "Same here, plus a hysteresis setting please.", 3),
        fixtureItem("i-3", "t-fan", "Per-app curves", "Games could bring their own curve.", 0, FeedbackStatus::completed),
    };
    // The request itself carries no topic id. What ties it to the pending topic is the map key,
    // which is "pending-" followed by the request's own id.
    state.topicItems["pending-i-9"] = {
        fixtureItem("i-9", "", "Export the cleaner's results as CSV", "A list I can keep before deleting anything.",
                    0, FeedbackStatus::pending)};
    // "t-fan" is left out, so a vote on the first topic adds one (42 to 43) instead of taking one
    // back.
    state.votedTopicIds = {"t-gpu"};
    state.votedItemIds = {"i-1"};
    return state;
}

std::string topicListReply(const std::vector<FeedbackTopic>& topics, const std::vector<FeedbackItem>& items) {
    // The argument is ignored: each date in the reply is this same text, whatever the topic or
    // request holds, so a reply cannot be used to check that dates survive a round trip.
    auto date = [](FeedbackDate) { return std::string("2025-12-20T10:00:00Z"); };
    nlohmann::json reply;
    // Set explicitly because a fresh json value is null: with no topics the reply then holds an
    // empty array and not a missing key.
    reply["topics"] = nlohmann::json::array();
    for (const auto& t : topics) {
        nlohmann::json j = {{"id", t.id},          {"productId", t.productId}, {"title", t.title},
                            {"summary", t.summary}, {"status", std::string(rawValue(t.status))},
                            {"itemCount", t.itemCount}, {"voteCount", t.voteCount},
                            {"lastActivityAt", date(t.lastActivityAt)}, {"createdAt", date(t.createdAt)},
                            {"updatedAt", date(t.updatedAt)}};
        // A missing category leaves the key out instead of writing null.
        if (t.category) j["category"] = std::string(rawValue(*t.category));
        reply["topics"].push_back(j);
    }
    // Without requests the reply has no "items" key at all, unlike "topics", which is present even
    // when empty.
    if (!items.empty()) {
        reply["items"] = nlohmann::json::array();
        for (const auto& i : items) {
            nlohmann::json j = {{"id", i.id},       {"productId", i.productId}, {"title", i.title},
                                {"description", i.description}, {"status", std::string(rawValue(i.status))},
                                {"votes", i.votes}, {"createdAt", date(i.createdAt)}, {"updatedAt", date(i.updatedAt)}};
            if (i.topicId) j["topicId"] = *i.topicId;
            reply["items"].push_back(j);
        }
    }
    return reply.dump();
}

}  // namespace brenlow::testing
