#pragma once

#include <QTest>

#include <gtest/gtest.h>

#include "BrenlowProduct/Backend/API.hpp"
#include "Platform/Network/Tests/LoopbackHttpServer.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

namespace brenlow::testing {

/// A Qt event loop with the main queue on it, and the backend's settings pointed at a loopback server for the
/// length of a test (restored afterwards).
class BackendTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::testing::ensureCoreApplication();
        static auto executor = platform::QtMainExecutor::install();
    }
    void SetUp() override {
        saved_ = API::settings();
        API::setSettings({.baseURL = server.url("/backend")});
    }
    void TearDown() override { API::setSettings(saved_); }

    /// Waits (running the event loop) until `done` holds.
    static void waitFor(const std::function<bool()>& done) { ASSERT_TRUE(QTest::qWaitFor(done, 20000)); }

    /// The path the server sees for a function.
    static std::string path(const std::string& function) { return "/backend/" + function; }

    platform::testing::LoopbackHttpServer server;

private:
    BackendSettings saved_;
};

}  // namespace brenlow::testing
