#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "KorvelFoundation/Collections/ObservableArray.hpp"
#include "KorvelFoundation/Collections/ObservableDictionary.hpp"
#include "Platform/Core/ManualClock.hpp"

using namespace korvel;

namespace {
struct Widget : platform::ObservableObject {
    int size = 0;
    void grow() {
        objectWillChange().send();
        ++size;
    }
    bool operator==(const Widget& other) const { return size == other.size; }
};
void to_json(JSON& json, const Widget& widget) { json = widget.size; }
void from_json(const JSON& json, Widget& widget) {
    if (!json.is_number_integer()) throw DecodingError(DecodingError::Code::typeMismatch, "", "Expected an integer");
    widget.size = json.get<int>();
}
std::shared_ptr<Widget> widget(int size) {
    auto w = std::make_shared<Widget>();
    w->size = size;
    return w;
}
struct ChangeCounter {
    int count = 0;
    platform::AnyCancellable subscription;
    explicit ChangeCounter(const platform::ObservableObject& object)
        : subscription(object.objectWillChange().publisher().sink([this](platform::Void) { ++count; })) {}
};
}  // namespace

TEST(ObservableArray, ElementChangesReachTheContainerOnlyWhileTheyAreItems) {
    auto first = widget(1);
    auto second = widget(2);
    auto array = ObservableArray<Widget>::make({first, second});
    ChangeCounter changes(*array);
    first->grow();
    EXPECT_EQ(changes.count, 1);
    array->setItems({second});
    EXPECT_EQ(changes.count, 2);
    first->grow();  // removed: no longer observed
    second->grow();
    EXPECT_EQ(changes.count, 3);
    array->modifyItems([&](auto& items) { items.push_back(first); });
    first->grow();
    EXPECT_EQ(changes.count, 5);
    EXPECT_EQ(array->count(), 2u);
}

TEST(ObservableArray, AnnouncesBeforeStoringAndDoesNotKeepItselfAlive) {
    auto element = widget(1);
    auto array = ObservableArray<Widget>::make({element});
    std::size_t countSeenAtAnnouncement = 99;
    auto watch = array->objectWillChange().publisher().sink(
        [&, raw = array.get()](platform::Void) { countSeenAtAnnouncement = raw->count(); });
    array->setItems({});
    EXPECT_EQ(countSeenAtAnnouncement, 1u);

    std::weak_ptr<ObservableArray<Widget>> weak;
    {
        auto temporary = ObservableArray<Widget>::make({element});
        weak = temporary;
    }
    EXPECT_TRUE(weak.expired());
    element->grow();  // a change of an element whose container is gone reaches nobody
}

TEST(TimestampedObservableArray, StampsEveryAnnouncement) {
    auto clock = std::make_shared<platform::ManualClock>();
    auto element = widget(1);
    auto array = TimestampedObservableArray<Widget>::make({element}, clock);
    EXPECT_EQ(array->changeTimestamp, 0.0);
    clock->advance(std::chrono::seconds(10));
    array->setItems({element});
    EXPECT_EQ(array->changeTimestamp, clock->referenceSeconds());
    clock->advance(std::chrono::seconds(5));
    element->grow();
    EXPECT_EQ(array->changeTimestamp, clock->referenceSeconds());
}

TEST(CodableObservableArray, EncodesAsTheBareArrayAndDecodesStrictly) {
    auto array = CodableObservableArray<Widget>::make({widget(1), widget(2)});
    EXPECT_EQ(JSON(*array), JSON::parse("[1,2]"));
    auto decoded = CodableObservableArray<Widget>::decode(JSON::parse("[1,2]"));
    EXPECT_TRUE(*decoded == *array);
    ChangeCounter changes(*decoded);
    decoded->items()[0]->grow();
    EXPECT_EQ(changes.count, 1);  // decoded containers observe their elements too
    EXPECT_THROW(CodableObservableArray<Widget>::decode(JSON::parse("{\"a\":1}")), DecodingError);
    try {
        CodableObservableArray<Widget>::decode(JSON::parse("[1,\"x\"]"));
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.codingPath(), "[1]");
    }
}

TEST(ObservableDictionary, ObservesValuesAndCodesAsTheBareObject) {
    auto a = widget(1);
    auto dictionary = CodableObservableDictionary<std::string, Widget>::make({{"a", a}, {"b", widget(2)}});
    ChangeCounter changes(*dictionary);
    a->grow();
    EXPECT_EQ(changes.count, 1);
    dictionary->modifyItems([](auto& items) { items.erase("a"); });
    a->grow();
    EXPECT_EQ(changes.count, 2);
    EXPECT_EQ(dictionary->values().size(), 1u);
    EXPECT_EQ(JSON(*dictionary), JSON::parse(R"({"b":2})"));
    auto decoded = CodableObservableDictionary<std::string, Widget>::decode(JSON::parse(R"({"b":2})"));
    EXPECT_TRUE(*decoded == *dictionary);
    EXPECT_THROW((CodableObservableDictionary<std::string, Widget>::decode(JSON::parse("[2]"))), DecodingError);
}

TEST(ObservableDictionary, AnnouncesBeforeStoringAndDoesNotKeepItselfAlive) {
    auto value = widget(1);
    auto dictionary = ObservableDictionary<std::string, Widget>::make({{"a", value}});
    std::size_t countSeenAtAnnouncement = 99;
    auto watch = dictionary->objectWillChange().publisher().sink(
        [&, raw = dictionary.get()](platform::Void) { countSeenAtAnnouncement = raw->count(); });
    dictionary->setItems({});
    EXPECT_EQ(countSeenAtAnnouncement, 1u);
    value->grow();  // no longer a value: not observed
    EXPECT_EQ(countSeenAtAnnouncement, 1u);
    dictionary->setItems({{"a", value}, {"b", nullptr}});  // an empty slot is skipped, not observed
    EXPECT_EQ(countSeenAtAnnouncement, 0u);
    countSeenAtAnnouncement = 99;
    value->grow();
    EXPECT_EQ(countSeenAtAnnouncement, 2u);

    std::weak_ptr<ObservableDictionary<std::string, Widget>> weak;
    {
        auto temporary = ObservableDictionary<std::string, Widget>::make({{"a", value}});
        weak = temporary;
    }
    EXPECT_TRUE(weak.expired());
    value->grow();  // a change of a value whose container is gone reaches nobody
}
