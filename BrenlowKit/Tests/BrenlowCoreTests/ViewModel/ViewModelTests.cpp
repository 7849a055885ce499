/*
 * Checks when values from a publisher reach a view model: the first at once, later ones throttled
 * to the latest per interval, and repeats dropped where asked for. A small model records what it
 * receives, while the fixture replaces the delivery queue and the clock for view models. Time
 * moves only when a test advances the clock, and settle then waits for the queue, so each check
 * comes after both steps. The last test applies the same timing to a state holder and its binding.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "BrenlowCore/ViewModel/ViewModel.hpp"
#include "Platform/Core/ManualClock.hpp"
#include "Platform/Core/Publishers/CurrentValueSubject.hpp"
#include "Platform/Core/Publishers/PassthroughSubject.hpp"

namespace brenlow {
namespace {

using namespace std::chrono_literals;

class Counter : public ViewModel {
public:
    explicit Counter(platform::Publisher<int> source) : source_(std::move(source)) {}
    void setCount(const int& value) { count = value; }
    std::vector<int> seen;
    int count = 0;
    bool wasSetUp = false;
    int announced = 0;

protected:
    void setUp() override {
        // Stays false if setUp does not run or if subscriptions were already stored before it.
        wasSetUp = cancellables().empty();
        // Subscribed before the source, because a source with a current value delivers it during
        // the next two calls and that change must be counted too.
        keepAnnouncements = objectWillChange().publisher().sink([this](const platform::Void&) { ++announced; });
        // The two subscriptions differ: seen skips consecutive repeats, while count is set through
        // the member function, which also announces the change.
        subscribeDistinct<int>(source_, [this](const int& v) { seen.push_back(v); });
        assign<Counter, int>(source_, &Counter::setCount);
    }

private:
    platform::Publisher<int> source_;
    platform::AnyCancellable keepAnnouncements;
};

class ViewModelTest : public testing::Test {
protected:
    void SetUp() override { ViewModel::setDeliveryQueue(&queue, clock); }
    // The queue is set for the class as a whole and belongs to this fixture, so the pointer has to
    // be withdrawn before the fixture is destroyed.
    void TearDown() override { ViewModel::setDeliveryQueue(nullptr); }
    // An empty block run synchronously returns after the work queued before it, so results can be
    // read without sleeping.
    void settle() { queue.sync([] {}); }
    // Declared before the queue, which is constructed with it.
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    platform::DispatchQueue queue{"test.viewmodel", platform::QualityOfService::standard, clock};
};

TEST_F(ViewModelTest, FirstValueOnceThenTheThrottledRestWithoutDuplicates) {
    platform::CurrentValueSubject<int> subject(5);
    auto model = ViewModel::make<Counter>(subject.publisher());
    EXPECT_TRUE(model->wasSetUp);
    EXPECT_EQ(model->seen, std::vector<int>{5});  // the replayed value arrives once
    clock->advance(60ms);
    subject.send(5);  // throttled part: the first value is not compared with it
    settle();
    clock->advance(60ms);
    settle();
    // This one repeats the throttled 5 before it and is dropped, so three sends after the replayed
    // value's pattern would still leave two entries: the replayed 5 and the first throttled one.
    subject.send(5);
    clock->advance(60ms);
    settle();
    EXPECT_EQ(model->seen, (std::vector<int>{5, 5}));
    EXPECT_EQ(model->count, 5);
    EXPECT_GE(model->announced, 2);  // every assignment announces the change first
}

TEST_F(ViewModelTest, BurstsReachTheModelAtMostOncePerIntervalWithTheLatest) {
    platform::PassthroughSubject<int> subject;
    std::vector<int> seen;
    auto model = ViewModel::make<Counter>(subject.publisher());
    model->subscribe<int>(subject.publisher(), [&](const int& v) { seen.push_back(v); });
    subject.send(1);
    EXPECT_EQ(seen, std::vector<int>{1});  // the first value at once, opening the first interval
    clock->advance(4ms);
    subject.send(2);
    clock->advance(4ms);
    subject.send(3);
    settle();
    EXPECT_EQ(seen, std::vector<int>{1});  // nothing more within the interval
    // 4 + 4 + 42 ms reach the end of the 50 ms interval that the first value opened.
    clock->advance(42ms);
    settle();
    EXPECT_EQ(seen, (std::vector<int>{1, 3}));  // the interval's latest at its end; 2 never
    EXPECT_EQ(model->seen, (std::vector<int>{1, 3}));
    EXPECT_EQ(model->count, 3);
    clock->advance(50ms);  // an interval without values closes the window
    settle();
    // The clock is not advanced after this send: the quiet interval from 50 to 100 ms has ended
    // the throttling, so 4 needs only the queue.
    subject.send(4);
    settle();
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 4}));  // a value after a quiet interval comes at once
}

TEST_F(ViewModelTest, AValueRightAfterTheFirstIsNotLost) {
    platform::PassthroughSubject<int> subject;
    auto model = ViewModel::make<Counter>(subject.publisher());
    subject.send(1);
    subject.send(2);
    // The 2 falls into the interval opened by 1 and is held until its end, 50 ms later.
    clock->advance(50ms);
    settle();
    EXPECT_EQ(model->seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(model->count, 2);
}

TEST_F(ViewModelTest, AssigningToAReleasedModelDropsTheValues) {
    platform::PassthroughSubject<int> subject;
    auto model = ViewModel::make<Counter>(subject.publisher());
    std::weak_ptr<Counter> weak = model;
    model.reset();
    subject.send(9);
    settle();
    // The subscriptions must not own the model: if they did, the source, still alive here, would
    // keep it from expiring.
    EXPECT_TRUE(weak.expired());
}

TEST_F(ViewModelTest, WithStateReportsOnlyTheContentsWrites) {
    platform::PassthroughSubject<int> subject;
    std::vector<int> set;
    WithState<int> state(subject.publisher(), 1, [&](const int& v) { set.push_back(v); }, {}, &queue, clock);
    auto binding = state.binding();
    // A write through the binding changes the value and calls the setter; values from the
    // publisher, such as 8 and 9 below, change the value only.
    binding.set(7);
    EXPECT_EQ(state.value(), 7);
    EXPECT_EQ(set, std::vector<int>{7});
    subject.send(8);
    settle();
    EXPECT_EQ(state.value(), 8);
    EXPECT_EQ(set, std::vector<int>{7});
    subject.send(9);  // the value after the first arrives when its interval ends
    clock->advance(100ms);
    settle();
    EXPECT_EQ(state.value(), 9);
    EXPECT_EQ(set, std::vector<int>{7});
    // With no publisher the state simply keeps its initial value, and neither queue nor clock has
    // to be given.
    WithState<int> without(std::nullopt, 3);
    EXPECT_EQ(without.value(), 3);
}

}  // namespace
}  // namespace brenlow
