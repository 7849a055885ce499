#pragma once

#include <QApplication>

#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

namespace brenlow::testing {

/// The widgets application of the test program, with the main queue on its event loop; made once.
inline void ensureApplication() {
    static int argc = 1;
    static char name[] = "tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
    static const auto executor = platform::QtMainExecutor::install();
}

}  // namespace brenlow::testing
