/*
 * Checks how an executable's path gives the application bundle it belongs to and the name shown
 * for its process. Both tests run a table of paths through one function and print the path when a
 * case fails.
 */
#include <gtest/gtest.h>

#include "KorvelDaemonStats/Processes/ProcessPaths.hpp"

namespace {

namespace paths = korvel::ProcessPaths;

// The outermost bundle wins, so Worker.app inside Editor.app gives Editor.app. The ending matches
// in either case, doubled slashes are reduced to one, and a path outside a bundle gives an empty
// text.
TEST(ProcessPaths, ApplicationBundles) {
    struct Case {
        const char* path;
        const char* application;
    };
    const Case cases[] = {
        {"/Applications/Editor.app/Contents/MacOS/Editor", "/Applications/Editor.app"},
        {"/Applications/Editor.app/Contents/Frameworks/Worker.app/Contents/MacOS/Worker", "/Applications/Editor.app"},
        {"/Applications/EDITOR.APP/Contents/MacOS/Editor", "/Applications/EDITOR.APP"},
        {"//opt//Tool.app//bin/tool", "/opt/Tool.app"},
        {"relative/Thing.app/x", "relative/Thing.app"},
        {"/usr/bin/bash", ""},
        {"/opt/.app/x", "/opt/.app"},
        {"/opt/app/x", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(paths::resolveApplicationPath(c.path), c.application) << c.path;
}

// The process ID shows up in the name only when the path is empty, as in "Process 42".
TEST(ProcessPaths, DisplayNames) {
    struct Case {
        const char* path;
        std::int32_t processID;
        const char* name;
    };
    const Case cases[] = {
        {"/Applications/Editor.app/Contents/Frameworks/Worker.app/Contents/MacOS/Worker", 9, "Editor"},
        {"/usr/lib/systemd/systemd", 1, "systemd"},
        {"/usr/bin/", 5, "bin"},
        {"", 42, "Process 42"},
        {"/", 7, "/"},
        {"/opt/.app/x", 8, ".app"},
    };
    for (const auto& c : cases) EXPECT_EQ(paths::processDisplayName(c.path, c.processID), c.name) << c.path;
}

}  // namespace
