#pragma once

#include <QGuiApplication>

#include <string>

namespace korvel::testsupport {

/// Makes the test process's QGuiApplication, for tests that draw or measure without widgets, unless one exists.
/// `name` becomes its argv[0] (the application's name) the first time; it lives as long as the process.
inline void ensureGuiApplication(const char* name = "tests") {
    if (QGuiApplication::instance()) return;
    static int argc = 1;
    static std::string program = name;
    static char* argv[] = {program.data(), nullptr};
    new QGuiApplication(argc, argv);
}

}  // namespace korvel::testsupport
