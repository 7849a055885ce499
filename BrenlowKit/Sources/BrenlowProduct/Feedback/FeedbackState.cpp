/*
 * Converts the feedback state to its stored JSON text and back, and builds the topics that stand
 * in for items without one. The text that encoded() writes is what decoded() reads, so a change of
 * a key or of the date coding has to be made in both. Decoding builds a fresh state and hands it
 * over only when everything was read; the first error ends it with an exception.
 */
#include "BrenlowProduct/Feedback/FeedbackState.hpp"

#include "BrenlowProduct/Backend/JSONReader.hpp"

namespace brenlow {

std::string FeedbackState::encoded() const {
    nlohmann::json topicList = nlohmann::json::array();
    for (const auto& topic : topics) topicList.push_back(encode(topic));
    // Made an object at once because a default json value is null: with no topics the text must
    // hold {}, not null, or it could not be read back as a map.
    nlohmann::json itemMap = nlohmann::json::object();
    for (const auto& [topicId, items] : topicItems) {
        // A topic without items is still written, with an empty array, so its key survives a round
        // trip.
        auto& list = itemMap[topicId] = nlohmann::json::array();
        for (const auto& item : items) list.push_back(encode(item));
    }
    // Written by hand so that the four keys keep their order.
    return "{\"topics\":" + topicList.dump() + ",\"topicItems\":" + itemMap.dump() +
           ",\"votedTopicIds\":" + nlohmann::json(votedTopicIds).dump() +
           ",\"votedItemIds\":" + nlohmann::json(votedItemIds).dump() + "}";
}

FeedbackState FeedbackState::decoded(std::string_view text) {
    const nlohmann::json json = JSONReader::parse(text);
    const JSONReader reader(json);
    FeedbackState state;
    const auto& topics = JSONReader::array(reader.required("topics"), "topics");
    for (std::size_t i = 0; i < topics.size(); ++i)
        state.topics.push_back(
            decodeFeedbackTopic(topics[i], FeedbackDateCoding::referenceSeconds, JSONReader::elementPath("topics", i)));
    const JSONReader map(reader.required("topicItems"), "topicItems");
    for (const auto& [topicId, items] : reader.required("topicItems").items()) {
        const std::string at = map.pathOf(topicId);
        // The entry is made before its items are read, so an empty array gives a topic with an
        // empty list.
        auto& list = state.topicItems[topicId];
        const auto& array = JSONReader::array(items, at);
        for (std::size_t i = 0; i < array.size(); ++i)
            list.push_back(decodeFeedbackItem(array[i], FeedbackDateCoding::referenceSeconds,
                                              JSONReader::elementPath(at, i)));
    }
    for (const char* key : {"votedTopicIds", "votedItemIds"}) {
        // The key is a const char*, and comparing two of those compares addresses, hence the
        // string_view.
        auto& set = std::string_view(key) == "votedTopicIds" ? state.votedTopicIds : state.votedItemIds;
        const auto& array = JSONReader::array(reader.required(key), key);
        for (std::size_t i = 0; i < array.size(); ++i)
            set.insert(JSONReader::string(array[i], JSONReader::elementPath(key, i)));
    }
    return state;
}

bool isPendingIdentifier(std::string_view identifier) { return identifier.starts_with(kPendingPrefix); }

// An item with id "42" gives the topic "pending-42". The status is pending whatever the item's own
// status is, and the item's votes are not carried over.
FeedbackTopic pendingTopic(const FeedbackItem& item) {
    return FeedbackTopic{.id = std::string(kPendingPrefix) + item.id,
                         .productId = item.productId,
                         .title = item.title,
                         .summary = item.description,
                         .status = FeedbackStatus::pending,
                         .category = item.category,
                         .itemCount = 1,
                         .voteCount = 0,
                         .lastActivityAt = item.createdAt,
                         .createdAt = item.createdAt,
                         .updatedAt = item.updatedAt,
                         .mergedInto = std::nullopt};
}

}  // namespace brenlow
