/*
 * Sends values by hand through the publisher operators and compares what comes out with literal
 * lists. A Recorder subscribes as it is built and collects until it is destroyed, so it misses
 * whatever a PassthroughSubject sent earlier. No queue is involved: a send has reached the
 * recorder by the time it returns, and the checks need no waiting.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "Platform/Core/Publishers/CombineLatest.hpp"
#include "Platform/Core/Publishers/CurrentValueSubject.hpp"
#include "Platform/Core/Publishers/Merge.hpp"
#include "Platform/Core/Publishers/PassthroughSubject.hpp"

using namespace platform;

namespace {
// Both callbacks capture this, so a Recorder has to stay where it was built; a copied or moved one
// would leave them writing to the old object.
template <class T>
struct Recorder {
    std::vector<T> values;
    int finished = 0;
    int failed = 0;
    // Declared last so that it is destroyed first: the subscription ends while the list and
    // counters still exist.
    AnyCancellable subscription;
    explicit Recorder(const Publisher<T>& publisher) {
        // A source may call back before sink returns, as the merge of an empty list does. The
        // counters and the list are ready by then because member initialisers run before this
        // body.
        subscription = publisher.sink(
            [this](const Completion& c) { c.isFinished() ? ++finished : ++failed; },
            [this](const T& v) { values.push_back(v); });
    }
};
std::exception_ptr boom() { return std::make_exception_ptr(std::runtime_error("boom")); }
}  // namespace

TEST(Operators, MapFilterCompactMapChain) {
    PassthroughSubject<int> subject;
    Recorder<std::string> r(subject.publisher()
                                .filter([](int v) { return v % 2 == 0; })
                                .compactMap([](int v) { return v > 2 ? std::optional<int>(v * 10) : std::nullopt; })
                                .map([](int v) { return std::to_string(v); }));
    // 1 and 3 stop at filter, 2 passes it but becomes nullopt in compactMap, and 4 and 6 arrive as
    // 40 and 60.
    for (int v : {1, 2, 3, 4, 6}) subject.send(v);
    subject.send(Completion::finished());
    EXPECT_EQ(r.values, (std::vector<std::string>{"40", "60"}));
    EXPECT_EQ(r.finished, 1);
}

TEST(Operators, RemoveDuplicatesDropsOnlyConsecutiveRepeats) {
    PassthroughSubject<int> subject;
    Recorder<int> r(subject.publisher().removeDuplicates());
    // The third 1 follows a 2, so it passes: a value is compared with its direct predecessor, not
    // with everything seen before.
    for (int v : {1, 1, 2, 2, 1, 3, 3}) subject.send(v);
    EXPECT_EQ(r.values, (std::vector<int>{1, 2, 1, 3}));
}

TEST(Operators, EachSubscriptionHasItsOwnOperatorState) {
    PassthroughSubject<int> subject;
    auto deduplicated = subject.publisher().removeDuplicates();
    Recorder<int> first(deduplicated);
    subject.send(1);
    Recorder<int> second(deduplicated);
    // A repeat for the first recorder but the opening value for the second. If the last value were
    // kept in the shared publisher, the second list would stay empty.
    subject.send(1);
    EXPECT_EQ(first.values, std::vector<int>{1});
    EXPECT_EQ(second.values, std::vector<int>{1});
}

TEST(Operators, WithPreviousPairsAndPassesTheFailureThrough) {
    PassthroughSubject<int> subject;
    // Without an initial value the first pair has no predecessor, hence the nullopt before 5; with
    // 0 given, the first pair is {0, 5}.
    Recorder<PreviousCurrentPair<int>> plain(subject.publisher().withPrevious());
    Recorder<PreviousCurrentValues<int>> initial(subject.publisher().withPrevious(0));
    for (int v : {5, 7, 9}) subject.send(v);
    subject.send(Completion::failed(boom()));
    using P = PreviousCurrentPair<int>;
    using V = PreviousCurrentValues<int>;
    EXPECT_EQ(plain.values, (std::vector<P>{{std::nullopt, 5}, {5, 7}, {7, 9}}));
    EXPECT_EQ(initial.values, (std::vector<V>{{0, 5}, {5, 7}, {7, 9}}));
    EXPECT_EQ(plain.failed, 1);
    EXPECT_EQ(initial.failed, 1);
}

TEST(Operators, CombineLatestWaitsForEverySourceThenEmitsOnEachChange) {
    PassthroughSubject<int> a;
    PassthroughSubject<std::string> b;
    CurrentValueSubject<double> c(0.5);
    Recorder<std::tuple<int, std::string, double>> r(
        combineLatest(a.publisher(), b.publisher(), c.publisher()));
    a.send(1);
    // Replaces the 1 before b has sent anything, so no tuple ever contains 1.
    a.send(2);
    EXPECT_TRUE(r.values.empty());
    // Completes the set, as c has held 0.5 since subscription: the first tuple is {2, "x", 0.5}.
    b.send("x");
    c.send(1.5);
    a.send(Completion::finished());
    b.send(Completion::finished());
    // c can still change the tuple, so two finished sources out of three do not finish the result.
    EXPECT_EQ(r.finished, 0);
    c.send(Completion::finished());
    using T = std::tuple<int, std::string, double>;
    EXPECT_EQ(r.values, (std::vector<T>{{2, "x", 0.5}, {2, "x", 1.5}}));
    EXPECT_EQ(r.finished, 1);
}

TEST(Operators, CombineLatestFailsWhenOneSourceFailsAndLetsGoOfTheOthers) {
    PassthroughSubject<int> a;
    PassthroughSubject<int> b;
    Recorder<std::tuple<int, int>> r(combineLatest(a.publisher(), b.publisher()));
    a.send(1);
    b.send(Completion::failed(boom()));
    EXPECT_EQ(r.failed, 1);
    // r still holds its handle here, so it is the failure of b that has to drop the subscription
    // to a.
    EXPECT_FALSE(a.hasSubscribers());
    a.send(2);
    EXPECT_TRUE(r.values.empty());
}

TEST(Operators, MergeInterleavesAndFinishesWhenAllHave) {
    PassthroughSubject<int> a;
    PassthroughSubject<int> b;
    Recorder<int> r(merge(a.publisher(), b.publisher()));
    a.send(1);
    b.send(2);
    a.send(Completion::finished());
    b.send(3);
    EXPECT_EQ(r.finished, 0);
    b.send(Completion::finished());
    EXPECT_EQ(r.values, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(r.finished, 1);

    // With no source to wait for, the merge has to finish by itself, during subscription.
    Recorder<int> none(merge(std::vector<Publisher<int>>{}));
    EXPECT_EQ(none.finished, 1);
}

TEST(Operators, FlatMapKeepsEveryInnerPublisherAndFinishesLast) {
    PassthroughSubject<int> outer;
    PassthroughSubject<int> first;
    PassthroughSubject<int> second;
    Recorder<int> r(outer.publisher().flatMap([&](int which) {
        return which == 1 ? first.publisher() : second.publisher();
    }));
    outer.send(1);
    outer.send(2);
    first.send(10);
    second.send(20);
    first.send(11);  // the earlier inner one keeps emitting
    // Ends only the supply of new inner publishers; the result finishes once both inner ones have
    // finished too.
    outer.send(Completion::finished());
    first.send(Completion::finished());
    EXPECT_EQ(r.finished, 0);
    second.send(Completion::finished());
    EXPECT_EQ(r.values, (std::vector<int>{10, 20, 11}));
    EXPECT_EQ(r.finished, 1);
}

TEST(Operators, FlatMapOfSynchronousInnerPublishersAndCancellation) {
    PassthroughSubject<int> outer;
    PassthroughSubject<int> inner;
    Recorder<int> sync(outer.publisher().flatMap([](int v) { return Publisher<int>::just(v * 2); }));
    {
        Recorder<int> live(outer.publisher().flatMap([&](int) { return inner.publisher(); }));
        outer.send(1);
        EXPECT_TRUE(inner.hasSubscribers());
    }
    // Leaving the scope destroyed live, which must cancel the inner subscription as well as the
    // outer one.
    EXPECT_FALSE(inner.hasSubscribers());
    // Reaches only sync, which doubles 1 and 2 to 2 and 4 although the inner publisher for 1 has
    // already ended.
    outer.send(2);
    EXPECT_EQ(sync.values, (std::vector<int>{2, 4}));
}
