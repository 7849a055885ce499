#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "KorvelFoundation/Timers/MemoryWatchdog.hpp"
#include "Platform/Core/Logging/MemoryLogSink.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"
#include "Platform/Core/ManualClock.hpp"

namespace korvel {
namespace {

using namespace std::chrono_literals;
constexpr std::uint64_t kMB = 1048576;

class MemoryWatchdogTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::UnifiedLog::setSinks({sink});
        brenlow::AppLogger::configure(std::nullopt, "daemon", "main");
    }
    void TearDown() override { platform::UnifiedLog::setSinks({}); }

    MemoryWatchdog::Environment environment() {
        return {clock, delivery, [this]() -> std::optional<std::uint64_t> {
                    const auto value = resident.load();
                    if (value == 0) return std::nullopt;
                    return value;
                }};
    }
    MemoryWatchdog::Callback recorder() {
        return [this](MemoryWatchdog::MemoryUsage usage) {
            std::lock_guard lock(mutex);
            reports.push_back(usage);
        };
    }
    std::vector<MemoryWatchdog::MemoryUsage> delivered() {
        delivery->sync([] {});
        std::lock_guard lock(mutex);
        return reports;
    }
    std::vector<std::string> lines() {
        std::vector<std::string> result;
        for (const auto& record : sink->records()) result.push_back(record.message);
        return result;
    }

    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    std::shared_ptr<platform::DispatchQueue> delivery =
        std::make_shared<platform::DispatchQueue>("delivery", platform::QualityOfService::standard, clock);
    std::shared_ptr<platform::MemoryLogSink> sink = std::make_shared<platform::MemoryLogSink>();
    std::atomic<std::uint64_t> resident{100 * kMB};  // 0: the read fails
    std::mutex mutex;
    std::vector<MemoryWatchdog::MemoryUsage> reports;
};

TEST_F(MemoryWatchdogTest, CallsBackOnlyStrictlyAboveTheLimit) {
    struct Case {
        std::uint64_t bytes;
        bool reported;
    };
    for (const auto& c : std::vector<Case>{{kMB, false}, {kMB - 1, false}, {kMB + 1, true}, {3 * kMB, true}}) {
        reports.clear();
        resident = c.bytes;
        MemoryWatchdog watchdog(1.0, 10.0, recorder(), environment());
        watchdog.start();
        clock->advance(10s);
        const auto got = delivered();
        ASSERT_EQ(got.size(), c.reported ? 1u : 0u) << c.bytes;
        if (c.reported) {
            EXPECT_EQ(got[0].usedMB, static_cast<double>(c.bytes) / kMB);
        }
    }
}

TEST_F(MemoryWatchdogTest, EveryTickAboveTheLimitPostsAnotherCallback) {
    resident = 600 * kMB;
    MemoryWatchdog watchdog(500, 300, recorder(), environment());
    watchdog.start();
    clock->advance(299s);
    EXPECT_TRUE(delivered().empty());
    clock->advance(601s);
    EXPECT_EQ(delivered().size(), 3u);
}

TEST_F(MemoryWatchdogTest, StartAndStopAreIdempotentAndRestartWaitsAFullInterval) {
    resident = 2 * kMB;
    MemoryWatchdog watchdog(1, 10, recorder(), environment());
    watchdog.stop();
    EXPECT_EQ(watchdog.state(), MemoryWatchdog::State::suspended);
    EXPECT_EQ(clock->pendingAlarmCount(), 0u);
    watchdog.start();
    clock->advance(5s);
    watchdog.start();  // no reschedule: the first tick stays at 10
    clock->advance(5s);
    EXPECT_EQ(delivered().size(), 1u);
    watchdog.stop();
    clock->advance(30s);
    EXPECT_EQ(delivered().size(), 1u);
    watchdog.start();  // at 40: next at 50, not at the old grid's 40
    clock->advance(9s);
    EXPECT_EQ(delivered().size(), 1u);
    clock->advance(1s);
    EXPECT_EQ(delivered().size(), 2u);
}

TEST_F(MemoryWatchdogTest, LogsEachMeasurementAtDebugLevel) {
    resident = static_cast<std::uint64_t>(123.5 * kMB);
    MemoryWatchdog watchdog(500, 1, recorder(), environment());
    watchdog.start();
    clock->advance(1s);
    const auto records = sink->records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].type, platform::LogMessageType::debug);
    EXPECT_NE(records[0].message.find("timerUpdate() MemoryWatchdog: 123.5 MB used, limit 500.0 MB"),
              std::string::npos)
        << records[0].message;
}

TEST_F(MemoryWatchdogTest, FailedReadLogsAnErrorAndTheNextTickTriesAgain) {
    resident = 0;
    MemoryWatchdog watchdog(1, 1, recorder(), environment());
    watchdog.start();
    clock->advance(1s);
    auto records = sink->records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].type, platform::LogMessageType::error);
    EXPECT_NE(records[0].message.find("MemoryError: failedToRead \u2013 Failed to read system memory"),
              std::string::npos)
        << records[0].message;
    EXPECT_TRUE(delivered().empty());
    resident = 2 * kMB;
    clock->advance(1s);
    records = sink->records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].type, platform::LogMessageType::debug);
    EXPECT_EQ(delivered().size(), 1u);
}

TEST_F(MemoryWatchdogTest, ReplacedCallbackIsUsedAndNoneDropsDeliveries) {
    resident = 2 * kMB;
    MemoryWatchdog watchdog(1, 1, recorder(), environment());
    watchdog.start();
    std::atomic<int> replacementCalls{0};
    watchdog.setOnMemoryLimitExceeded([&](MemoryWatchdog::MemoryUsage) { ++replacementCalls; });
    clock->advance(1s);
    delivered();
    EXPECT_EQ(replacementCalls, 1);
    watchdog.setOnMemoryLimitExceeded({});
    clock->advance(1s);
    EXPECT_TRUE(delivered().empty());
    EXPECT_EQ(replacementCalls, 1);
}

TEST_F(MemoryWatchdogTest, CallbackPostedBeforeReleaseIsNotCalled) {
    resident = 2 * kMB;
    std::promise<void> release;
    delivery->async([gate = release.get_future().share()] { gate.wait(); });  // hold the delivery queue
    auto watchdog = std::make_unique<MemoryWatchdog>(1, 1, recorder(), environment());
    watchdog->start();
    clock->advance(1s);  // a callback is now queued behind the held item
    watchdog.reset();
    release.set_value();
    EXPECT_TRUE(delivered().empty());
}

TEST_F(MemoryWatchdogTest, ReleaseCancelsTheTimerInEveryState) {
    for (int started = 0; started < 3; ++started) {
        auto watchdog = std::make_unique<MemoryWatchdog>(1, 1, recorder(), environment());
        if (started >= 1) watchdog->start();
        if (started == 2) watchdog->stop();
        watchdog.reset();
        EXPECT_EQ(clock->pendingAlarmCount(), 0u);
    }
}

TEST(MemoryWatchdogValuesTest, UsageAndErrorTexts) {
    EXPECT_EQ(MemoryWatchdog::MemoryUsage{523.46}.description(), "523.5 MB used");
    EXPECT_STREQ(MemoryWatchdog::MemoryError().what(), "Failed to read system memory");
    EXPECT_STREQ(MemoryWatchdog::MemoryError({523.46}).what(), "Exceeded memory limit: 523.5 MB used");
    EXPECT_EQ(MemoryWatchdog::MemoryError({523.46}).code(), MemoryWatchdog::MemoryErrorCode::exceededMemoryLimit);
}

TEST(MemoryWatchdogValuesTest, ResidentSizeFromStatm) {
    struct Case {
        std::string text;
        std::optional<std::uint64_t> bytes;
    };
    const std::vector<Case> cases{
        {"2469 300 200 8 0 400 0\n", 300 * 4096},
        {"1 0 0 0 0 0 0", 0},
        {"2469\n", std::nullopt},
        {"", std::nullopt},
        {"abc def", std::nullopt},
        {"1 -3 0", std::nullopt},
        {"1 99999999999999999999 0", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(MemoryWatchdog::residentSizeFromStatm(c.text, 4096), c.bytes) << c.text;
    const auto own = MemoryWatchdog::readResidentSize();
    ASSERT_TRUE(own.has_value());
    EXPECT_GT(*own, 0u);
}

}  // namespace
}  // namespace korvel
