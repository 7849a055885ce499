/*
 * Tests how the unified log routes records to its sinks, what the stream sink puts on a
 * descriptor, and how message types convert. The log is process-wide, so the routing tests share a
 * fixture that empties the sink set after each one.
 */
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Platform/Core/Logging/MemoryLogSink.hpp"
#include "Platform/Core/Logging/StreamLogSink.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"

namespace platform {
namespace {

class UnifiedLogTest : public ::testing::Test {
protected:
    // Without this a sink from one test would receive the lines of the next.
    void TearDown() override { UnifiedLog::setSinks({}); }
};

TEST_F(UnifiedLogTest, LinesGoOnlyToSinksThatAcceptTheirType) {
    auto everything = std::make_shared<MemoryLogSink>();
    auto errorsOnly = std::make_shared<MemoryLogSink>(LogMessageType::error);
    UnifiedLog::setSinks({everything, errorsOnly});

    UnifiedLog::write({"org.example", "main", LogMessageType::info, "hello"});
    UnifiedLog::write({"org.example", "main", LogMessageType::fault, "boom"});

    // The first sink has the default minimum, debug, and keeps both lines; info lies below error,
    // so the second keeps only the fault.
    EXPECT_EQ(everything->records().size(), 2u);
    ASSERT_EQ(errorsOnly->records().size(), 1u);
    EXPECT_EQ(errorsOnly->records()[0], (LogRecord{"org.example", "main", LogMessageType::fault, "boom"}));
}

TEST_F(UnifiedLogTest, IsEnabledWhenAnySinkAccepts) {
    // With no sinks even a fault is not enabled, so the later results depend on the added sink
    // alone.
    UnifiedLog::setSinks({});
    EXPECT_FALSE(UnifiedLog::isEnabled("s", "c", LogMessageType::fault));
    UnifiedLog::addSink(std::make_shared<MemoryLogSink>(LogMessageType::standard));
    EXPECT_FALSE(UnifiedLog::isEnabled("s", "c", LogMessageType::info));
    EXPECT_TRUE(UnifiedLog::isEnabled("s", "c", LogMessageType::standard));
    EXPECT_TRUE(UnifiedLog::isEnabled("s", "c", LogMessageType::error));
}

TEST_F(UnifiedLogTest, StreamSinkWritesWholeLinesToItsDescriptor) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    UnifiedLog::setSinks({std::make_shared<StreamLogSink>(fds[1])});
    // The line feed inside the message is passed on as it is, so two records give three lines of
    // text.
    UnifiedLog::write({"s", "c", LogMessageType::error, "first\nsecond"});
    UnifiedLog::write({"s", "c", LogMessageType::debug, "third"});
    ::close(fds[1]);
    // The write end has to be closed before this loop: read reports the end of a pipe only when no
    // writer is left, and would otherwise block.
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    ::close(fds[0]);
    EXPECT_EQ(text, "first\nsecond\nthird\n");
}

TEST(LogMessageTypeTest, RawValuesAndPrioritiesRoundTrip) {
    // Going through allCases brings every row of the table into the round trip.
    for (auto type : allCases(LogMessageType{})) EXPECT_EQ(logMessageTypeFromRawValue(rawValue(type)), type);
    EXPECT_EQ(rawValue(LogMessageType::standard), "default");
    EXPECT_EQ(syslogPriority(LogMessageType::debug), 7);
    EXPECT_EQ(syslogPriority(LogMessageType::fault), 2);
    EXPECT_EQ(logMessageTypeFromRawValue("Default"), std::nullopt);
}

}  // namespace
}  // namespace platform
