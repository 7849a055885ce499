/*
 * Checks the parsing of the daemon's command line: accepted arguments by the resulting fields,
 * refused ones by the code of the exception.
 */
#include <gtest/gtest.h>

#include "KorvelDaemon/DaemonOptions.hpp"

namespace korvel {
namespace {

TEST(DaemonOptionsTests, AcceptedCommandLines) {
    // An empty command line is valid and changes no default.
    EXPECT_EQ(DaemonOptions::parse({}), DaemonOptions{});

    const DaemonOptions options = DaemonOptions::parse({"--user", "--stderr", "--program-path", "korvel=/b/bin/probe",
                                                        "--memory-limit-mb", "1.5", "--memory-interval", "0.2"});
    EXPECT_TRUE(options.userMode);
    EXPECT_TRUE(options.logToStandardError);
    // The value is split at the equals sign into a program name and an absolute path.
    EXPECT_EQ(options.programPaths, (std::map<std::string, std::filesystem::path>{{"korvel", "/b/bin/probe"}}));
    EXPECT_EQ(options.memoryLimitMB, 1.5);
    EXPECT_EQ(options.memoryInterval, 0.2);
    EXPECT_TRUE(DaemonOptions::parse({"--help"}).showHelp);
}

TEST(DaemonOptionsTests, RefusedCommandLines) {
    // The rows with a bad value also pass --user, so needsUserMode cannot be the reason they fail;
    // the last two have good values and leave it out. Numbers must be positive, finite and without
    // trailing text: "inf" and "5s" are refused although many number parsers would take them,
    // wholly or in part. A program path needs a known name, an equals sign and an absolute path.
    const struct {
        std::vector<std::string> arguments;
        DaemonOptionsErrorCode code;
    } cases[] = {
        {{"--verbose"}, DaemonOptionsErrorCode::unknownOption},
        {{"--user", "--memory-limit-mb"}, DaemonOptionsErrorCode::missingValue},
        {{"--user", "--memory-limit-mb", "0"}, DaemonOptionsErrorCode::invalidValue},
        {{"--user", "--memory-limit-mb", "-3"}, DaemonOptionsErrorCode::invalidValue},
        {{"--user", "--memory-interval", "5s"}, DaemonOptionsErrorCode::invalidValue},
        {{"--user", "--memory-interval", "inf"}, DaemonOptionsErrorCode::invalidValue},
        {{"--user", "--program-path", "korvel"}, DaemonOptionsErrorCode::invalidValue},
        {{"--user", "--program-path", "korvel=relative/probe"}, DaemonOptionsErrorCode::invalidValue},
        {{"--user", "--program-path", "bash=/bin/bash"}, DaemonOptionsErrorCode::invalidValue},
        // Test settings change who is served and when the daemon ends: never for the system daemon.
        {{"--memory-limit-mb", "1"}, DaemonOptionsErrorCode::needsUserMode},
        {{"--program-path", "korvel=/tmp/probe"}, DaemonOptionsErrorCode::needsUserMode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        try {
            DaemonOptions::parse(c.arguments);
            // Records a failure without leaving the loop, so the remaining rows are still tried.
            ADD_FAILURE() << "accepted";
        } catch (const DaemonOptionsError& error) {
            EXPECT_EQ(error.code(), c.code) << error.what();
        }
    }
}

}  // namespace
}  // namespace korvel
