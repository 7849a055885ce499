/*
 * Pins down who receives a value, what remains after a completion, and whether a store comes
 * before or after the callbacks. Subscribers run inside the call that sends or assigns, so the
 * recorded lists show the exact order. The callbacks capture locals by reference, and the handles
 * are declared after those locals so that they are destroyed first.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "Platform/Core/Publishers/CurrentValueSubject.hpp"
#include "Platform/Core/Publishers/ObservableObject.hpp"
#include "Platform/Core/Publishers/PassthroughSubject.hpp"
#include "Platform/Core/Publishers/Published.hpp"

using namespace platform;

TEST(PassthroughSubject, DeliversToCurrentSubscribersUntilCancelled) {
    PassthroughSubject<int> subject;
    std::vector<int> seen;
    subject.send(1);  // nobody listens yet
    AnyCancellable subscription = subject.publisher().sink([&](int v) { seen.push_back(v); });
    subject.send(2);
    subject.send(3);
    subscription.cancel();
    subject.send(4);
    EXPECT_EQ(seen, (std::vector<int>{2, 3}));
    EXPECT_FALSE(subject.hasSubscribers());
}

TEST(PassthroughSubject, DroppingTheHandleEndsTheSubscription) {
    PassthroughSubject<int> subject;
    int count = 0;
    { AnyCancellable subscription = subject.publisher().sink([&](int) { ++count; }); subject.send(1); }
    // The handle died with the block above, so this send finds no subscriber and the count stays
    // at 1.
    subject.send(2);
    EXPECT_EQ(count, 1);
}

TEST(PassthroughSubject, NothingAfterCompletionAndLateSubscribersGetTheCompletion) {
    PassthroughSubject<int> subject;
    std::vector<int> seen;
    int completions = 0;
    auto a = subject.publisher().sink([&](const Completion& c) { completions += c.isFinished(); },
                                      [&](int v) { seen.push_back(v); });
    subject.send(1);
    subject.send(Completion::finished());
    subject.send(2);
    // Ignored like the 2 before it: the first completion stands, and a late subscriber is told
    // finished, not failed.
    subject.send(Completion::failed(std::make_exception_ptr(std::runtime_error("late"))));
    bool lateFinished = false;
    // The completion arrives during sink, so lateFinished is set before b is.
    auto b = subject.publisher().sink([&](const Completion& c) { lateFinished = c.isFinished(); }, [](int) {});
    EXPECT_EQ(seen, std::vector<int>{1});
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(lateFinished);
}

TEST(PassthroughSubject, SubscriberMayCancelItselfAndSendFromItsCallback) {
    PassthroughSubject<int> subject;
    std::vector<int> seen;
    // Declared ahead of the sink so that the callback can name it; it holds the handle before the
    // first send.
    AnyCancellable self;
    self = subject.publisher().sink([&](int v) {
        seen.push_back(v);
        // Sends from within the delivery of v, which works because the subject calls subscribers
        // without holding its lock. The calls nest as 1, 2, 3, and recording before sending keeps
        // that order.
        if (v < 3) subject.send(v + 1);
        else self.cancel();
    });
    subject.send(1);
    // The subscription was cancelled at 3, so 10 reaches nobody.
    subject.send(10);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(CurrentValueSubject, NewSubscriberGetsTheCurrentValueAndReadsTheNewValueInsideItsCallback) {
    CurrentValueSubject<int> subject(5);
    std::vector<std::pair<int, int>> seen;  // (delivered, value() at that moment)
    // Called once during sink with the stored 5. For 6 the store comes first, so value() already
    // returns 6 inside the callback.
    auto s = subject.publisher().sink([&](int v) { seen.emplace_back(v, subject.value()); });
    subject.send(6);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{5, 5}, {6, 6}}));
    EXPECT_EQ(subject.value(), 6);
}

TEST(CurrentValueSubject, CompletedSubjectKeepsItsValue) {
    CurrentValueSubject<int> subject(1);
    subject.send(Completion::finished());
    // The completion is tested before the store, so the 2 is neither delivered nor kept.
    subject.send(2);
    EXPECT_EQ(subject.value(), 1);
    std::vector<int> seen;
    bool finished = false;
    auto s = subject.publisher().sink([&](const Completion& c) { finished = c.isFinished(); },
                                      [&](int v) { seen.push_back(v); });
    // A subscriber that comes after the completion gets no initial value, although the subject
    // still holds 1.
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(finished);
}

namespace {
struct Model : ObservableObject {
    // The base class is built before this member, so objectWillChange() can be called in the
    // initialiser.
    Published<int> count{0, &objectWillChange()};
};
}  // namespace

TEST(Published, WillChangeFiresBeforeTheStoreAndValuesAfter) {
    Model model;
    std::vector<std::string> events;
    auto w = model.objectWillChange().publisher().sink(
        [&](Void) { events.push_back("will:" + std::to_string(model.count.get())); });
    auto v = model.count.publisher().sink(
        [&](int value) { events.push_back("value:" + std::to_string(value) + "/" + std::to_string(model.count.get())); });
    model.count = 3;
    // Goes through the same two steps as an assignment: the will event still reads 3, the value
    // event reads 4.
    model.count.modify([](int& c) { c += 1; });
    EXPECT_EQ(events, (std::vector<std::string>{"value:0/0", "will:0", "value:3/3", "will:3", "value:4/4"}));
}

TEST(Published, AssignBindsASourceForTheLifeOfTheProperty) {
    PassthroughSubject<int> source;
    {
        Model model;
        // No handle is kept here; the property itself owns the binding, and destroying the model
        // has to end it.
        model.count.assign(source.publisher());
        source.send(7);
        EXPECT_EQ(model.count.get(), 7);
    }
    EXPECT_FALSE(source.hasSubscribers());
}
