/*
 * Checks that withErrorAlert runs an operation on another thread and turns an exception escaping
 * from it into one logged error and one alert. The fixture's presenter rethrows the exception it
 * is handed to collect its text. The task's end and the alert are separate events, so a test first
 * waits for the task and then drains the main queue.
 */
#include <stdexcept>

#include "BrenlowCore/Navigation/ErrorAlertTask.hpp"
#include "NavigationTestSupport.hpp"

namespace brenlow {
namespace {

using namespace brenlow::testing;

class ErrorAlertTaskTest : public NavigationTest {
protected:
    void SetUp() override {
        NavigationTest::SetUp();
        setErrorAlertPresenter([this](const std::exception_ptr& error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                alerts.push_back(e.what());
            }
        });
    }
    void TearDown() override {
        // Removed before the base class drains the queue: the presenter captures this fixture, and
        // a late alert must not reach it.
        setErrorAlertPresenter({});
        NavigationTest::TearDown();
    }
    std::vector<std::string> alerts;
};

TEST_F(ErrorAlertTaskTest, ASucceedingOperationShowsAndLogsNothing) {
    std::thread::id ranOn;
    withErrorAlert([&] { ranOn = std::this_thread::get_id(); }).wait();
    drain();
    EXPECT_TRUE(ranOn != std::this_thread::get_id());
    EXPECT_TRUE(alerts.empty());
    EXPECT_TRUE(lines().empty());
}

TEST_F(ErrorAlertTaskTest, AFailingOperationLogsOnceAndShowsOneAlertOnTheMainThread) {
    auto task = withErrorAlert([] { throw std::runtime_error("The disk is full"); });
    task.wait();
    EXPECT_TRUE(task.isFinished());
    // Gives the alert up to 100 rounds to arrive, so a missing one fails the test instead of
    // hanging it.
    for (int i = 0; i < 100 && alerts.empty(); ++i) drain();
    EXPECT_EQ(alerts, std::vector<std::string>{"The disk is full"});
    ASSERT_EQ(sink->records().size(), 1u);
    EXPECT_EQ(sink->records()[0].type, platform::LogMessageType::error);
    EXPECT_NE(sink->records()[0].message.find("The disk is full"), std::string::npos);
}

}  // namespace
}  // namespace brenlow
