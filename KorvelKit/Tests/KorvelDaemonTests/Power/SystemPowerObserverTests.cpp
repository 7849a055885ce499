#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "KorvelDaemon/Power/LogindPowerNotificationSource.hpp"
#include "KorvelDaemon/Power/SystemPowerObserver.hpp"
#include "Platform/Core/Logging/MemoryLogSink.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"

namespace {

using korvel::PowerMessage::canSystemSleep;
using korvel::PowerMessage::systemHasPoweredOn;
using korvel::PowerMessage::systemWillPowerOn;
using korvel::PowerMessage::systemWillSleep;
using Event = korvel::SystemPowerObserver::Event;

// What the fake source and the observer's handler did, in order, with the thread each step ran on.
struct Journal {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::pair<std::uint32_t, std::uint64_t>> pending;
    bool stopRequested = false;
    bool running = false;
    bool registrationResult = true;
    int registrations = 0;
    std::size_t delivered = 0;
    std::vector<std::string> steps;
    std::thread::id sourceThread;

    void record(std::string step) {
        std::lock_guard lock(mutex);
        steps.push_back(std::move(step));
    }
};

class FakePowerSource final : public korvel::PowerNotificationSource {
public:
    explicit FakePowerSource(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}

    bool registerForSystemPower(Callback callback) override {
        std::lock_guard lock(journal_->mutex);
        ++journal_->registrations;
        journal_->sourceThread = std::this_thread::get_id();
        callback_ = std::move(callback);
        return journal_->registrationResult;
    }
    void run() override {
        std::unique_lock lock(journal_->mutex);
        journal_->running = true;
        for (;;) {
            journal_->changed.wait(lock, [&] { return journal_->stopRequested || !journal_->pending.empty(); });
            if (journal_->stopRequested) break;
            const auto message = journal_->pending.front();
            journal_->pending.pop_front();
            lock.unlock();
            callback_(message.first, message.second);
            lock.lock();
            ++journal_->delivered;
            journal_->changed.notify_all();
        }
        journal_->running = false;
    }
    void stop() override {
        std::lock_guard lock(journal_->mutex);
        journal_->stopRequested = true;
        journal_->changed.notify_all();
    }
    void allowPowerChange(std::uint64_t argument) override {
        journal_->record("allow " + std::to_string(argument));
    }

private:
    std::shared_ptr<Journal> journal_;
    Callback callback_;
};

class SystemPowerObserverTest : public testing::Test {
protected:
    void SetUp() override { platform::UnifiedLog::setSinks({log}); }
    void TearDown() override { platform::UnifiedLog::setSinks({}); }

    std::unique_ptr<korvel::SystemPowerObserver> makeObserver() {
        return std::make_unique<korvel::SystemPowerObserver>(
            [journal = journal](Event event) {
                journal->record(event == Event::willSleep ? "willSleep" : "didWake");
                std::lock_guard lock(journal->mutex);
                EXPECT_EQ(std::this_thread::get_id(), journal->sourceThread);
            },
            std::make_unique<FakePowerSource>(journal));
    }

    // Hands messages to the running source and waits until the observer has handled all of them.
    void deliver(const std::vector<std::pair<std::uint32_t, std::uint64_t>>& messages) {
        std::unique_lock lock(journal->mutex);
        const std::size_t target = journal->delivered + messages.size();
        for (const auto& message : messages) journal->pending.push_back(message);
        journal->changed.notify_all();
        journal->changed.wait(lock, [&] { return journal->delivered == target; });
    }

    std::vector<std::string> lines(const std::string& category) const {
        std::vector<std::string> found;
        for (const auto& record : log->records())
            if (record.category == category) found.push_back(record.message);
        return found;
    }

    static bool mentions(const std::vector<std::string>& lines, const std::string& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    std::shared_ptr<platform::MemoryLogSink> log = std::make_shared<platform::MemoryLogSink>();
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

TEST_F(SystemPowerObserverTest, StartsOnceOnItsOwnThreadAndLogsTheRegistration) {
    auto observer = makeObserver();
    ASSERT_TRUE(observer->start());
    EXPECT_TRUE(observer->start());
    EXPECT_TRUE(observer->isRunning());
    {
        std::lock_guard lock(journal->mutex);
        EXPECT_EQ(journal->registrations, 1);
        EXPECT_NE(journal->sourceThread, std::this_thread::get_id());
    }
    EXPECT_TRUE(mentions(lines("lifecycle"), "Registered daemon power observer."));
}

TEST_F(SystemPowerObserverTest, FailedRegistrationLeavesNoThreadAndWarns) {
    journal->registrationResult = false;
    auto observer = makeObserver();
    EXPECT_FALSE(observer->start());
    EXPECT_FALSE(observer->isRunning());
    EXPECT_FALSE(journal->running);
    const auto records = log->records();
    const auto warning = std::find_if(records.begin(), records.end(), [](const auto& record) {
        return record.message.find("Failed to register daemon power observer.") != std::string::npos;
    });
    ASSERT_NE(warning, records.end());
    EXPECT_EQ(warning->category, "lifecycle");
    EXPECT_EQ(warning->type, platform::LogMessageType::error);
}

struct MessageCase {
    const char* name;
    std::uint32_t type;
    std::uint64_t argument;
    std::vector<std::string> steps;
    const char* powerLine;  // nullptr: nothing logged under "power"
};

class PowerMessages : public SystemPowerObserverTest, public testing::WithParamInterface<MessageCase> {};

TEST_P(PowerMessages, EachMessageHasItsOwnEffect) {
    const auto& c = GetParam();
    auto observer = makeObserver();
    ASSERT_TRUE(observer->start());
    deliver({{c.type, c.argument}});
    {
        std::lock_guard lock(journal->mutex);
        EXPECT_EQ(journal->steps, c.steps);
    }
    const auto power = lines("power");
    if (c.powerLine) {
        EXPECT_EQ(power.size(), 1u);
        EXPECT_TRUE(mentions(power, c.powerLine));
    } else {
        EXPECT_TRUE(power.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PowerMessages,
    testing::Values(
        // the engine is told first, then the sleep is let go
        MessageCase{"sleep", systemWillSleep, 7, {"willSleep", "allow 7"},
                    "System will sleep; suspending daemon stats."},
        MessageCase{"sleep_without_lock", systemWillSleep, 0, {"willSleep"},
                    "System will sleep; suspending daemon stats."},
        MessageCase{"wake", systemHasPoweredOn, 0, {"didWake"}, "System woke; refreshing daemon stats."},
        MessageCase{"idle_sleep_query", canSystemSleep, 9, {"allow 9"}, nullptr},
        MessageCase{"idle_sleep_query_without_argument", canSystemSleep, 0, {}, nullptr},
        MessageCase{"early_power_on_notice", systemWillPowerOn, 3, {}, nullptr},
        MessageCase{"unknown_message", 0x1234u, 5, {}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SystemPowerObserverTest, SleepAndWakeCyclesKeepWorkingAndDestructionStopsTheThread) {
    auto observer = makeObserver();
    ASSERT_TRUE(observer->start());
    deliver({{systemWillSleep, 1}, {systemHasPoweredOn, 0}, {systemWillSleep, 2}, {systemHasPoweredOn, 0}});
    observer.reset();
    std::lock_guard lock(journal->mutex);
    EXPECT_EQ(journal->steps,
              (std::vector<std::string>{"willSleep", "allow 1", "didWake", "willSleep", "allow 2", "didWake"}));
    EXPECT_TRUE(journal->stopRequested);
    EXPECT_FALSE(journal->running);
}

TEST_F(SystemPowerObserverTest, UnreachableBusMakesTheLogindSourceFailRegistrationWithItsReason) {
    const auto missing = std::string("unix:path=") + KORVEL_BINARY_DIR + "/no-such-bus-socket";
    korvel::SystemPowerObserver observer([](Event) {},
                                         std::make_unique<korvel::LogindPowerNotificationSource>(missing));
    EXPECT_FALSE(observer.start());
    EXPECT_FALSE(observer.isRunning());
    // One warning that says why and what the daemon goes without.
    const auto warnings = lines("lifecycle");
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [](const std::string& line) {
                                return line.find("Failed to register daemon power observer.") != std::string::npos;
                            }),
              1);
    EXPECT_TRUE(mentions(warnings, "Failed to register daemon power observer. Reason: no system bus ("));
    EXPECT_TRUE(mentions(warnings, "Sleep and wake are not handled: statistics are not paused before sleep"));
}

}  // namespace
