#include <gtest/gtest.h>

#include "BrenlowFoundation/Extensions/MainQueueDelay.hpp"
#include "Platform/Core/RunLoop.hpp"

using namespace brenlow;

// The test runs the main run loop on the test's main thread until the delayed work stops it.
TEST(MainQueueDelay, RunsLaterOnTheMainThreadEvenWithoutDelay) {
    bool ran = false;
    bool onMain = false;
    asyncOnMainAfter(0, [&] {
        ran = true;
        onMain = platform::RunLoop::main().isMainThread();
        platform::RunLoop::main().stop();
    });
    EXPECT_FALSE(ran);
    platform::RunLoop::main().run();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(onMain);
}
