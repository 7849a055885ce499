#pragma once

#include <cstdlib>
#include <functional>
#include <string>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "BrenlowKit/Tests/BrenlowProductTests/FeedbackUI/FeedbackFixtures.hpp"
#include "BrenlowProduct/Backend/API.hpp"
#include "BrenlowProduct/Feedback/FeedbackManager.hpp"
#include "BrenlowProduct/FeedbackUI/CreateFeedbackView.hpp"
#include "Platform/Network/HttpTransport.hpp"
#include "Platform/Network/Tests/LoopbackHttpServer.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

namespace brenlow::testing {

/// The program's transport, counting the requests still waiting for their answer.
class CountingTransport final : public platform::HttpTransport {
public:
    explicit CountingTransport(std::shared_ptr<platform::HttpTransport> inner) : inner_(std::move(inner)) {}
    void send(platform::HttpRequest request, Completion done) override {
        ++inFlight;
        inner_->send(std::move(request), [this, done = std::move(done)](auto response, auto error) {
            --inFlight;
            done(std::move(response), std::move(error));
        });
    }
    int inFlight = 0;

private:
    std::shared_ptr<platform::HttpTransport> inner_;
};

/// The screens over the shared manager, configured for a loopback backend; the manager's stored state goes to a
/// folder of the test's own. Each test starts from the fixture state.
class FeedbackScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static QTemporaryDir config;
        setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        static auto executor = platform::QtMainExecutor::install();
        transport() = std::make_shared<CountingTransport>(platform::HttpTransport::shared());
        platform::HttpTransport::setShared(transport());
    }

    static std::shared_ptr<CountingTransport>& transport() {
        static std::shared_ptr<CountingTransport> counting;
        return counting;
    }

    void SetUp() override {
        saved_ = API::settings();
        API::setSettings({.baseURL = server.url("/backend")});
        auto manager = FeedbackManager::shared();
        FeedbackManager::Config config;
        config.api = API::prod;
        config.productId = "korvel";
        config.userId = "tester";
        manager->configure(config);
        manager->state = fixtureState();
        manager->isLoading = false;
        CreateFeedbackView::Environment environment;
        environment.chooseFiles = [this](QWidget*) { return chosenFiles; };
        environment.showAlert = [this](QWidget*, const AttachmentAlert& alert) { alerts.push_back(alert); };
        CreateFeedbackView::setEnvironment(environment);
    }

    void TearDown() override {
        // Answers still on their way belong to this test; they must not land in the next one's state.
        waitFor([] { return transport()->inFlight == 0; });
        API::setSettings(saved_);
        CreateFeedbackView::setEnvironment(CreateFeedbackView::Environment::system());
    }

    static FeedbackManager& manager() { return *FeedbackManager::shared(); }

    /// Runs the event loop until `done` holds.
    static void waitFor(const std::function<bool()>& done) { ASSERT_TRUE(QTest::qWaitFor(done, 20000)); }

    /// The requests the backend saw for one function.
    std::vector<platform::testing::LoopbackHttpServer::Request> requestsTo(const std::string& function) const {
        std::vector<platform::testing::LoopbackHttpServer::Request> found;
        for (const auto& request : server.requests)
            if (request.path == "/backend/" + function) found.push_back(request);
        return found;
    }

    platform::testing::LoopbackHttpServer server;
    std::vector<std::filesystem::path> chosenFiles;
    std::vector<AttachmentAlert> alerts;

private:
    BackendSettings saved_;
};

}  // namespace brenlow::testing
