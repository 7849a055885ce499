#include <gtest/gtest.h>

#include <QApplication>

#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

namespace {

/// The Qt application and the main queue on its event loop, made once before the first test.
class ShellEnvironment final : public testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "shell-tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        static auto executor = platform::QtMainExecutor::install();
    }
};

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new ShellEnvironment);

}  // namespace
