/*
 * Checks the publisher helpers by sending values into subjects and comparing what arrives at a
 * sink or a target. The throttling tests run on a manual clock, so time passes only when a test
 * advances it, and on a dispatch queue that has to be drained before results are read. The
 * remaining tests need neither: they send values and compare what has been recorded straight
 * afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "BrenlowFoundation/Publishers/PublisherHelpers.hpp"
#include "Platform/Core/ManualClock.hpp"
#include "Platform/Core/Publishers/ObservableObject.hpp"

using namespace brenlow;
using namespace std::chrono_literals;
using platform::Publisher;
using platform::PassthroughSubject;

namespace {
struct Target {
    // Written by the helper through a member pointer, while `writes` is raised only by the test's
    // own closure.
    int value = 0;
    int writes = 0;
};
// Counts writes through the equality closure: it is told about every comparison.
struct ThrottleFixture : ::testing::Test {
    // Has to stay above `queue`, whose constructor takes this clock.
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    platform::DispatchQueue queue{"test.assign", platform::QualityOfService::standard, clock};
    PassthroughSubject<int> subject;
    // An empty block run with sync returns only after the work queued before it, so deliveries
    // that are already due have arrived afterwards.
    void drain() { queue.sync([] {}); }
};
// Subscribes first and runs `drive` second, because a passthrough subject does not repeat earlier
// values for a later subscriber. The subscription is held in `s` until `drive` has returned.
template <class T>
std::vector<T> collect(const Publisher<T>& publisher, const std::function<void()>& drive) {
    std::vector<T> seen;
    auto s = publisher.sink([&](const T& v) { seen.push_back(v); });
    drive();
    return seen;
}
}  // namespace

using ThrottledAssign = ThrottleFixture;
TEST_F(ThrottledAssign, EqualValuesAreNotWrittenAgain) {
    auto target = std::make_shared<Target>();
    std::vector<std::pair<int, int>> compared;
    auto s = throttledAssign(
        subject.publisher(), target, &Target::value,
        [&](int current, int next) {
            compared.emplace_back(current, next);
            // Returning true means equal and suppresses the write. Starting from 0, the values 1,
            // 1, 2 give the comparisons (0,1), (1,1) and (1,2), so the closure runs three times
            // but only two writes follow.
            if (current == next) return true;
            ++target->writes;
            return false;
        },
        queue, clock);
    for (int v : {1, 1, 2}) {
        subject.send(v);
        drain();
        // Moves past the throttle interval, so that the next value starts a new one and is not
        // merged with its predecessor.
        clock->advance(60ms);
    }
    drain();
    EXPECT_EQ(target->value, 2);
    EXPECT_EQ(target->writes, 2);
    EXPECT_EQ(compared, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {1, 2}}));
}

TEST_F(ThrottledAssign, OnlyTheLatestOfAnIntervalArrives) {
    auto target = std::make_shared<Target>();
    auto s = throttledAssign(subject.publisher(), target, &Target::value, queue, clock);
    subject.send(1);  // opens the interval and goes out at once
    drain();
    subject.send(2);
    subject.send(3);
    subject.send(4);
    drain();
    // 2, 3 and 4 fall into the interval opened by 1 and are held back. When it ends, only the 4 is
    // delivered.
    EXPECT_EQ(target->value, 1);
    clock->advance(50ms);
    // Reading on the queue puts the read behind the delivery that the clock has just released.
    // Read directly, the value could still be the old one.
    EXPECT_EQ(queue.sync([&] { return target->value; }), 4);
    s.cancel();
    // Sent after the cancel, so it must not arrive even though two intervals pass.
    subject.send(9);
    clock->advance(100ms);
    EXPECT_EQ(queue.sync([&] { return target->value; }), 4);
}

TEST_F(ThrottledAssign, PublishedPropertyFormAssignsWithoutComparing) {
    platform::Published<int> property{0};
    int deliveries = 0;
    auto watch = property.publisher().sink([&](int) { ++deliveries; });
    throttledAssign(subject.publisher(), property, queue, clock);
    subject.send(5);
    drain();
    clock->advance(60ms);
    // The same value again, on purpose: this form has no comparison, so it is written and
    // delivered a second time.
    subject.send(5);
    drain();
    EXPECT_EQ(property.get(), 5);
    EXPECT_EQ(deliveries, 3);  // the initial value and both writes
}

TEST(PublisherHelpers, WithPreviousForms) {
    PassthroughSubject<int> subject;
    std::vector<platform::PreviousCurrentPair<int>> plain;
    std::vector<platform::PreviousCurrentValues<int>> initial;
    // Without a starting value the first pair has no previous element, so its type must allow
    // absence. With 0 given, the first pair is (0, 5) and both elements are plain values.
    auto a = withPrevious(subject.publisher()).sink([&](const auto& p) { plain.push_back(p); });
    auto b = withPrevious(subject.publisher(), 0).sink([&](const auto& p) { initial.push_back(p); });
    for (int v : {5, 7, 9}) subject.send(v);
    EXPECT_EQ(plain, (std::vector<platform::PreviousCurrentPair<int>>{{std::nullopt, 5}, {5, 7}, {7, 9}}));
    EXPECT_EQ(initial, (std::vector<platform::PreviousCurrentValues<int>>{{0, 5}, {5, 7}, {7, 9}}));
}

TEST(PublisherHelpers, FlatMapOrNilGivesOneAbsentValueForNoPublisher) {
    PassthroughSubject<int> subject;
    PassthroughSubject<std::string> names;
    PassthroughSubject<std::optional<std::string>> optionalNames;
    std::vector<std::optional<std::string>> plain, optional;
    auto a = flatMapOrNil(subject.publisher(), [&](int v) {
                 return v > 0 ? std::optional<Publisher<std::string>>(names.publisher()) : std::nullopt;
             }).sink([&](const auto& v) { plain.push_back(v); });
    auto b = flatMapOrNil(subject.publisher(), [&](int v) {
                 return v > 0 ? std::optional<Publisher<std::optional<std::string>>>(optionalNames.publisher())
                              : std::nullopt;
             }).sink([&](const auto& v) { optional.push_back(v); });
    // 0 selects no publisher, which gives one absent value in both lists; 1 then connects the
    // inner subjects. In the second form the inner publisher may itself send an absent value, and
    // this arrives as a plain absent value, not wrapped once more. Hence two absent entries come
    // before "fan".
    subject.send(0);
    subject.send(1);
    names.send("disk");
    optionalNames.send(std::nullopt);
    optionalNames.send("fan");
    using V = std::vector<std::optional<std::string>>;
    EXPECT_EQ(plain, (V{std::nullopt, "disk"}));
    EXPECT_EQ(optional, (V{std::nullopt, std::nullopt, "fan"}));
}

TEST(PublisherHelpers, MapToVoidMapEachMergedAndForwardChanges) {
    PassthroughSubject<std::vector<int>> lists;
    auto doubled = collect(mapEach(lists.publisher(), [](int v) { return v * 2; }), [&] { lists.send({1, 2, 3}); });
    EXPECT_EQ(doubled, (std::vector<std::vector<int>>{{2, 4, 6}}));

    PassthroughSubject<int> a, b;
    auto merged = collect(mergedPublisher<int>({a.publisher(), b.publisher()}), [&] {
        // b sends first although a is listed first: merged values keep the order in which they
        // were sent.
        b.send(2);
        a.send(1);
    });
    EXPECT_EQ(merged, (std::vector<int>{2, 1}));
    // The values carry no content after the mapping, so only their number can be checked.
    EXPECT_EQ(collect(mapToVoid(a.publisher()), [&] { a.send(3); }).size(), 1u);

    struct Model : platform::ObservableObject {};
    Model model;
    int changes = 0;
    auto watch = model.objectWillChange().publisher().sink([&](platform::Void) { ++changes; });
    // Only the signal is passed on, not the number: two values from `a` make two change notices.
    auto forward = forwardChanges(a.publisher(), model.objectWillChange());
    a.send(1);
    a.send(2);
    EXPECT_EQ(changes, 2);
}

TEST(PublisherHelpers, CombineLatestOfFive) {
    PassthroughSubject<int> a, b, c, d;
    PassthroughSubject<std::string> e;
    std::vector<std::string> seen;
    auto s = combineLatestOfFive(a.publisher(), b.publisher(), c.publisher(), d.publisher(), e.publisher(),
                                 [](int x1, int x2, int x3, int x4, const std::string& x5) {
                                     return std::to_string(x1 + x2 + x3 + x4) + x5;
                                 })
                 .sink([&](const std::string& v) { seen.push_back(v); });
    a.send(1);
    b.send(2);
    c.send(3);
    // Sent before `d` so that the last missing input is not the last in the list. The first result
    // comes with d: 1 + 2 + 3 + 4 gives "10!". Replacing a by 10 gives 10 + 2 + 3 + 4, "19!".
    e.send("!");
    EXPECT_TRUE(seen.empty());  // d has not emitted
    d.send(4);
    a.send(10);
    EXPECT_EQ(seen, (std::vector<std::string>{"10!", "19!"}));
    // Without a combining function the result is a tuple. The new subscription knows nothing of
    // the values sent above, so all five have to send again, and exactly one tuple appears when e
    // completes the set.
    auto tuples = collect(combineLatestOfFive(a.publisher(), b.publisher(), c.publisher(), d.publisher(),
                                              e.publisher()),
                          [&] {
                              for (auto* p : {&a, &b, &c, &d}) p->send(0);
                              e.send("x");
                          });
    EXPECT_EQ(tuples, (std::vector<std::tuple<int, int, int, int, std::string>>{{0, 0, 0, 0, "x"}}));
}

TEST(PublisherHelpers, CombineLatestAll) {
    PassthroughSubject<int> a, b, c;
    std::vector<std::vector<int>> seen;
    // Places in the result follow the list, not the order of sending. After the first full set one
    // new value is enough: 5 from b changes only the middle element.
    auto s = combineLatestAll<int>({a.publisher(), b.publisher(), c.publisher()})
                 .sink([&](const std::vector<int>& v) { seen.push_back(v); });
    a.send(1);
    b.send(2);
    c.send(3);
    b.send(5);
    EXPECT_EQ(seen, (std::vector<std::vector<int>>{{1, 2, 3}, {1, 5, 3}}));

    // With no other publishers, each value still arrives wrapped in a vector of one element.
    auto single = collect(combineLatestWithAll(a.publisher(), std::vector<Publisher<int>>{}), [&] { a.send(7); });
    EXPECT_EQ(single, (std::vector<std::vector<int>>{{7}}));

    bool finished = false;
    int values = 0;
    // An empty list completes while sink() is running, as nothing is sent afterwards, and it does
    // not deliver an empty vector first.
    auto empty = combineLatestAll<int>({}).sink([&](const platform::Completion& c) { finished = c.isFinished(); },
                                                [&](const std::vector<int>&) { ++values; });
    EXPECT_TRUE(finished);
    EXPECT_EQ(values, 0);
}
