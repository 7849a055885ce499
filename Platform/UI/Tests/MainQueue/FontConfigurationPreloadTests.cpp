#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Platform/UI/MainQueue/FontConfigurationPreload.hpp"

namespace platform {
namespace {

/// A gate the load waits at until the test opens it (a bounded wait, so a fault fails rather than hangs).
class Gate {
public:
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    bool pass() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// The configuration is read beside the caller, which goes on at once (it makes the application object meanwhile),
// and whoever needs it, or the end of the preload's scope, waits for the whole load: a load that ran on the
// caller's thread would never return here (its gate opens only after the preload was made).
TEST(FontConfigurationPreload, TheLoadRunsBesideTheCallerAndIsWaitedForWhole) {
    struct Case {
        const char* name;
        bool waitExplicitly;
    };
    for (const Case& c : {Case{"wait()", true}, Case{"the end of its scope", false}}) {
        SCOPED_TRACE(c.name);
        Gate gate;
        std::atomic<bool> ended = false;
        std::thread::id loadThread;
        {
            FontConfigurationPreload preload([&] {
                loadThread = std::this_thread::get_id();
                gate.pass();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                ended = true;
            });
            EXPECT_FALSE(ended) << "the caller goes on while the configuration is read";
            gate.open();
            if (c.waitExplicitly) {
                preload.wait();
                EXPECT_TRUE(ended);
                preload.wait();  // a second wait returns at once
            }
        }
        EXPECT_TRUE(ended);
        EXPECT_NE(loadThread, std::this_thread::get_id());
    }
}

}  // namespace
}  // namespace platform
