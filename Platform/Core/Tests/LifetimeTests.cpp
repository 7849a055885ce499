#include "Platform/Core/Lifetime.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using platform::Lifetime;

namespace {
// An owner whose late callbacks count only while it lives.
struct Owner {
    int heard = 0;
    Lifetime lifetime;
    std::function<void()> callback() {
        return [this, watch = lifetime.watch()] {
            if (watch) ++heard;
        };
    }
};
}  // namespace

TEST(Lifetime, WatchesSeeTheOwnerUntilItGoesOrEndsItsLifetime) {
    struct Case {
        const char* name;
        bool endEarly;
        bool destroy;
        bool alive;
    };
    const std::vector<Case> cases = {
        {"living owner", false, false, true},
        {"ended lifetime", true, false, false},
        {"destroyed owner", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Owner> owner(std::in_place);
        const Lifetime::Watch watch = owner->lifetime.watch();
        const Lifetime::Watch later = owner->lifetime.watch();
        auto callback = owner->callback();
        if (c.endEarly) owner->lifetime.end();
        if (c.destroy) owner.reset();
        EXPECT_EQ(watch.alive(), c.alive);
        EXPECT_EQ(static_cast<bool>(later), c.alive);
        if (owner) {
            callback();
            EXPECT_EQ(owner->heard, c.alive ? 1 : 0);
        }
    }
    EXPECT_FALSE(Lifetime::Watch().alive());  // a watch of nothing never sees anyone
}

// A callback on another thread that holds the owner keeps it from ending until it is done; one that comes after
// the end claims nothing.
TEST(Lifetime, EndingWaitsForAHoldOnAnotherThreadAndLaterHoldsClaimNothing) {
    auto lifetime = std::make_unique<Lifetime>();
    const Lifetime::Watch watch = lifetime->watch();
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::atomic<bool> releasedBeforeEnd{false};
    std::thread callback([&] {
        const Lifetime::Hold hold = watch.hold();
        EXPECT_TRUE(hold);
        held = true;
        while (!release) std::this_thread::yield();
        releasedBeforeEnd = true;
    });
    while (!held) std::this_thread::yield();
    std::thread ender([&] { lifetime->end(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(watch.alive());  // still held: the end has not happened yet
    release = true;
    ender.join();
    callback.join();
    EXPECT_TRUE(releasedBeforeEnd);
    EXPECT_FALSE(watch.alive());
    EXPECT_FALSE(watch.hold());
    lifetime.reset();
    EXPECT_FALSE(watch.hold());
    EXPECT_FALSE(Lifetime::Watch().hold());
}
