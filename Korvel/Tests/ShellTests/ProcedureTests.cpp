/*
 * Checks how procedures end: by returning, throwing, running past their time limit, being
 * cancelled, or following another procedure or a failed one in a serial group. Most cases put
 * procedures on a ProcedureQueue and wait for it to finish before they read errors and flags. The
 * time limit cases start a procedure directly and move a ManualClock instead, with the log caught
 * in memory so that warnings can be counted.
 */
#include <gtest/gtest.h>

#include "Korvel/Procedures/AsyncProcedure.hpp"
#include "Korvel/Tests/ShellTests/ShellTestSupport.hpp"
#include "Platform/Core/Logging/MemoryLogSink.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"
#include "Platform/Core/ManualClock.hpp"

namespace korvel {
namespace {

using test::PrintTo;

// An exception_ptr can only be read by throwing it again. No error gives an empty text, which the
// tables below use for success, and an exception not derived from std::exception gives "?".
std::string message(std::exception_ptr error) {
    if (!error) return "";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "?";
}

// The log sinks and blockTimeout are shared by the whole process. Both are set before each test
// and put back after it, so a limit changed in one test does not reach the next.
class ProcedureTest : public testing::Test {
protected:
    void SetUp() override {
        saved_ = platform::UnifiedLog::sinks();
        platform::UnifiedLog::setSinks({log_});
        AsyncProcedure::blockTimeout = 3.0;
    }
    void TearDown() override {
        platform::UnifiedLog::setSinks(saved_);
        AsyncProcedure::blockTimeout = 3.0;
    }
    int warnings(const std::string& part) const {
        int n = 0;
        // Each comparison adds 1 for a record that contains the text and 0 for one that does not,
        // so a warning written twice is seen as 2.
        for (const auto& r : log_->records()) n += r.message.find(part) != std::string::npos;
        return n;
    }
    std::shared_ptr<platform::MemoryLogSink> log_ = std::make_shared<platform::MemoryLogSink>();
    platform::UnifiedLog::SinkList saved_;
    std::shared_ptr<platform::ManualClock> clock_ = std::make_shared<platform::ManualClock>();
};

TEST_F(ProcedureTest, VoidBlocksFinishWithWhatTheyThrow) {
    ProcedureQueue queue;
    // A VoidBlock takes no procedure to finish: its return or its exception ends the procedure.
    auto fine = AsyncProcedure::make(AsyncProcedure::VoidBlock([] {}));
    auto failing = AsyncProcedure::make(AsyncProcedure::VoidBlock([] { throw std::runtime_error("scan failed"); }));
    queue.add(fine);
    queue.add(failing);
    queue.waitUntilAllFinished();
    EXPECT_TRUE(fine->isFinished());
    EXPECT_EQ(fine->error(), nullptr);
    EXPECT_EQ(message(failing->error()), "scan failed");
}

TEST_F(ProcedureTest, ABlockThatNeverFinishesIsCancelledAndWarnedAboutOnce) {
    // The block returns without calling finish, so the procedure stays open and only the limit can
    // act on it.
    auto stuck = AsyncProcedure::make([](AsyncProcedure&) {}, true, clock_);
    stuck->start();
    clock_->advance(std::chrono::milliseconds(2900));
    EXPECT_FALSE(stuck->isCancelled());
    // Now at 3.1 seconds, just past the limit of 3.0.
    clock_->advance(std::chrono::milliseconds(200));
    EXPECT_TRUE(stuck->isCancelled());
    EXPECT_FALSE(stuck->isFinished());  // the block still has to finish it
    EXPECT_EQ(warnings("Block not finished after 3.0 seconds."), 1);
    clock_->advance(std::chrono::seconds(10));
    EXPECT_EQ(warnings("Block not finished"), 1);
    // Ends the procedure by hand, since the time limit only cancels it.
    stuck->finish();
}

TEST_F(ProcedureTest, CallerCancellationAndAChangedLimitWriteNoWarning) {
    auto cancelled = AsyncProcedure::make([](AsyncProcedure&) {}, true, clock_);
    cancelled->start();
    cancelled->cancel();
    auto changed = AsyncProcedure::make([](AsyncProcedure&) {}, true, clock_);
    changed->start();
    // Changed after the start, from 3 to 5 seconds. Six seconds is past both, so the procedure is
    // cancelled in any case, but the warning must stay out.
    AsyncProcedure::blockTimeout = 5.0;
    clock_->advance(std::chrono::seconds(6));
    EXPECT_TRUE(changed->isCancelled());
    EXPECT_EQ(warnings("Block not finished"), 0);
    cancelled->finish();
    changed->finish();
}

/// A source with an output whose ending the case decides.
class Source final : public OutputProcedure<int> {
public:
    // Must be set before the procedure runs, and has to call finish itself: execute does nothing
    // after it, and a queue would wait for a source that never ends.
    std::function<void(Source&)> body;
    void give(int v) { setOutput(v); }

protected:
    void execute() override { body(*this); }
};

// One ending of the source and what the follow-up must make of it. The error is compared as a
// whole text, not as a part of one.
struct FollowCase {
    const char* name;
    std::function<void(Source&)> ending;
    bool cancelFirst;
    bool throwInHandler;
    const char* error;  // "" for none
    bool handlerRuns;
};

class FollowUpTest : public testing::TestWithParam<FollowCase> {};

TEST_P(FollowUpTest, AlwaysFinishes) {
    const auto& c = GetParam();
    ProcedureQueue queue;
    auto source = std::make_shared<Source>();
    source->body = c.ending;
    // Cancelled before it is queued, so the cancellation is already there when the queue takes the
    // source.
    if (c.cancelFirst) source->cancel();
    bool ran = false;
    // The handler writes to locals by reference; that holds because the queue is waited for before
    // they go out of scope.
    auto follow = thenProcedure<int>(source, [&](const int& v) {
        ran = true;
        EXPECT_EQ(v, 7);
        if (c.throwInHandler) throw std::runtime_error("handler refused");
    });
    queue.add(source);
    queue.add(follow);
    queue.waitUntilAllFinished();
    EXPECT_TRUE(follow->isFinished());
    EXPECT_EQ(message(follow->error()), c.error);
    EXPECT_EQ(ran, c.handlerRuns);
}

// Only the rows that give a value run the handler. A source that fails passes its own error on,
// one that ends without a value yields "Unknown error", and an exception from the handler becomes
// the follow-up's error.
INSTANTIATE_TEST_SUITE_P(
    Endings, FollowUpTest,
    testing::Values(
        FollowCase{"Value", [](Source& s) { s.give(7); s.finish(); }, false, false, "", true},
        FollowCase{"ValueHandlerThrows", [](Source& s) { s.give(7); s.finish(); }, false, true, "handler refused", true},
        FollowCase{"SourceFailed", [](Source& s) { s.finish(std::make_exception_ptr(std::runtime_error("no disk"))); },
                   false, false, "no disk", false},
        FollowCase{"NoValue", [](Source& s) { s.finish(); }, false, false, "Unknown error", false},
        FollowCase{"SourceCancelled", [](Source& s) { s.finish(); }, true, false, "The procedure was cancelled.", false}),
    [](const testing::TestParamInfo<FollowCase>& info) { return std::string(info.param.name); });

TEST(FollowUpSourceTest, TheFollowUpKeepsItsSourceUntilItRuns) {
    ProcedureQueue queue;
    std::shared_ptr<BlockProcedure> follow;
    int seen = 0;
    {
        auto source = std::make_shared<Source>();
        source->body = [](Source& s) {
            s.give(7);
            s.finish();
        };
        follow = thenProcedure<int>(source, [&](const int& v) { seen = v; });
        queue.add(source);
    }
    // The test's own pointer to the source is gone by now and the source may already have
    // finished, so the follow-up has to hold it to read the 7.
    queue.add(follow);
    queue.waitUntilAllFinished();
    EXPECT_EQ(seen, 7);
    EXPECT_EQ(follow->error(), nullptr);
}

TEST(ResultWrapperTest, CancelledWinsOverAnError) {
    Source source;
    source.body = [](Source&) {};
    // Two different errors are given, one with the cancellation and one at the finish, and the
    // result must still be cancelled and not failed.
    source.cancel(std::make_exception_ptr(std::runtime_error("why")));
    source.finish(std::make_exception_ptr(std::runtime_error("boom")));
    const auto result = ProcedureResultWrapper<int>::from(source);
    EXPECT_EQ(result.kind, ProcedureResultWrapper<int>::Kind::cancelled);
    EXPECT_FALSE(result.isSucceeded());
    int called = 0;
    // Only the callback for a cancelled result is supplied, and it must be called exactly once.
    result.handle(nullptr, nullptr, [&] { ++called; });
    EXPECT_EQ(called, 1);
}

// The third child never runs its block but must still finish as cancelled; otherwise the group,
// and with it the wait on the queue, could not end. The group takes on the error of the child that
// failed.
TEST(SerialGroupTest, AFailingChildCancelsTheChildrenAfterIt) {
    std::vector<std::string> ran;
    auto first = AsyncProcedure::make(AsyncProcedure::VoidBlock([&] { ran.push_back("first"); }));
    auto second = AsyncProcedure::make(AsyncProcedure::VoidBlock([&] {
        ran.push_back("second");
        throw std::runtime_error("second failed");
    }));
    auto third = AsyncProcedure::make(AsyncProcedure::VoidBlock([&] { ran.push_back("third"); }));
    ProcedureQueue queue;
    auto group = serialGroup({first, second, third});
    queue.add(group);
    queue.waitUntilAllFinished();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(group->isCancelled());
    EXPECT_TRUE(third->isCancelled());
    EXPECT_TRUE(third->isFinished());
    EXPECT_EQ(message(group->error()), "second failed");
}

}  // namespace
}  // namespace korvel
