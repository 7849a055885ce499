/*
 * Checks bindings, which read and write a value through a getter and a setter, and the functions
 * that feed publishers into them. The first tests derive one binding from another and look at what
 * a write to one does to the other. The timed sync tests run on a manual clock and a dispatch
 * queue: they advance the clock by the interval, wait on the queue with an empty block, and then
 * look at the results.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "BrenlowCore/Bindings/BindingSync.hpp"
#include "Platform/Core/ManualClock.hpp"
#include "Platform/Core/Publishers/CurrentValueSubject.hpp"
#include "Platform/Core/Publishers/PassthroughSubject.hpp"

namespace brenlow {
namespace {

using namespace std::chrono_literals;

TEST(Binding, OrEmptyAndNilIfEmpty) {
    // A binding made by constant can still be written: it holds the value, and a binding derived
    // from it reads and writes that same value.
    auto optional = Binding<std::optional<std::vector<int>>>::constant(std::nullopt);
    auto collection = orEmpty(optional);
    EXPECT_TRUE(collection.get().empty());
    collection.set({});
    // Writing an empty collection stores nullopt and not an empty vector.
    EXPECT_FALSE(optional.get());
    collection.set({1, 2});
    EXPECT_EQ(optional.get(), (std::vector<int>{1, 2}));

    auto list = Binding<std::vector<int>>::constant({});
    auto maybe = nilIfEmpty(list);
    EXPECT_FALSE(maybe.get());
    list.set({3});
    EXPECT_EQ(maybe.get(), std::vector<int>{3});
    maybe.set(std::nullopt);
    EXPECT_TRUE(list.get().empty());
}

TEST(Binding, DictionaryEntryReadsTheDefaultForAnotherType) {
    auto dictionary = Binding<std::map<std::string, std::any>>::constant({{"size", std::string("big")}});
    // The key exists but holds a string, so reading it as an int gives the default 12 instead of
    // throwing.
    auto size = value<int>(dictionary, "size", 12);
    EXPECT_EQ(size.get(), 12);
    // The write replaces the string, so the entry changes its type to int.
    size.set(14);
    EXPECT_EQ(std::any_cast<int>(dictionary.get().at("size")), 14);
}

TEST(Binding, WriteThroughWithoutSetterIgnoresWrites) {
    auto base = Binding<int>::constant(1);
    int completions = 0;
    // Without a setter the write is dropped whole: base keeps 1 and the completion does not run.
    auto ignoring = base.writeThrough({}, [&] { ++completions; });
    ignoring.set(5);
    EXPECT_EQ(base.get(), 1);
    EXPECT_EQ(completions, 0);
    int written = 0;
    // The given setter takes the place of the base's own: 7 reaches written, base still reads 1,
    // and the completion runs once.
    base.writeThrough([&](const int& v) { written = v; }, [&] { ++completions; }).set(7);
    EXPECT_EQ(written, 7);
    EXPECT_EQ(base.get(), 1);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(negated(Binding<bool>::constant(true)).get());
}

TEST(BindingSync, FirstValueAtOnceThenTheLatestOfEachIntervalWithoutRedundantWrites) {
    auto clock = std::make_shared<platform::ManualClock>();
    platform::DispatchQueue queue("test.bindings", platform::QualityOfService::standard, clock);
    platform::PassthroughSubject<int> subject;
    std::vector<int> writes;
    int stored = 0;
    Binding<int> binding([&] { return stored; }, [&](const int& v) {
        stored = v;
        writes.push_back(v);
    });
    QObject view;
    syncBinding<int>(&view, binding, subject.publisher(), 100ms, queue);
    subject.send(1);
    EXPECT_EQ(writes, std::vector<int>{1});
    subject.send(2);
    subject.send(3);
    clock->advance(100ms);
    // Waits behind the work that came due when the clock advanced; checking without it could read
    // writes too early.
    queue.sync([] {});
    // The first value was written during its send. 2 and 3 fall into one interval, so the later
    // one alone gets through.
    EXPECT_EQ(writes, (std::vector<int>{1, 3}));
    clock->advance(100ms);
    subject.send(3);  // equal to what the binding holds: not written
    clock->advance(100ms);
    queue.sync([] {});
    EXPECT_EQ(writes, (std::vector<int>{1, 3}));
}

TEST(BindingSync, TheValueAfterTheFirstReachesTheBinding) {
    auto clock = std::make_shared<platform::ManualClock>();
    platform::DispatchQueue queue("test.bindings", platform::QualityOfService::standard, clock);
    platform::PassthroughSubject<int> subject;
    int stored = 0;
    Binding<int> binding([&] { return stored; }, [&](const int& v) { stored = v; });
    QObject view;
    syncBinding<int>(&view, binding, subject.publisher(), 100ms, queue);
    subject.send(1);
    subject.send(2);
    clock->advance(100ms);
    queue.sync([] {});
    EXPECT_EQ(stored, 2);

    std::vector<int> assigned;
    // An empty vector has no back(), so 0 stands in until something is assigned. The setter
    // appends, which keeps the whole sequence visible.
    Binding<int> target([&] { return assigned.empty() ? 0 : assigned.back(); },
                        [&](const int& v) { assigned.push_back(v); });
    auto subscription = assignToBinding<int>(subject.publisher(), target, 100ms, queue, clock);
    subject.send(5);
    subject.send(6);
    clock->advance(100ms);
    queue.sync([] {});
    EXPECT_EQ(assigned, (std::vector<int>{5, 6}));
}

TEST(BindingSync, AReplayedCurrentValueArrivesOnce) {
    auto clock = std::make_shared<platform::ManualClock>();
    platform::DispatchQueue queue("test.bindings", platform::QualityOfService::standard, clock);
    platform::CurrentValueSubject<int> subject(4);
    std::vector<int> values;
    auto subscription = firstThenThrottled(subject.publisher(), 100ms, queue, clock).sink([&](const int& v) {
        values.push_back(v);
    });
    EXPECT_EQ(values, std::vector<int>{4});  // during the subscribe call
    clock->advance(100ms);
    queue.sync([] {});
    // The replayed 4 must count as the first value and not also as the latest of the interval, or
    // it would appear twice.
    EXPECT_EQ(values, std::vector<int>{4});
}

TEST(BindingSync, AbsentPublisherLeavesTheBindingAlone) {
    int stored = 4;
    Binding<int> binding([&] { return stored; }, [&](const int& v) { stored = v; });
    QObject view;
    syncBinding<int>(&view, binding, std::nullopt);
    EXPECT_EQ(stored, 4);
}

}  // namespace
}  // namespace brenlow
