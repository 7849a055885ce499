// Shows the daemon onboarding sheet at one of its phases, or one step of the legacy onboarding, on a test clock
// stopped `--at` seconds after the screen appeared.
#include <memory>
#include <stdexcept>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QPushButton>
#include <QTimer>

#include "BrenlowCore/Controls/ControlStyle.hpp"
#include "Korvel/New/DaemonOnboarding/DaemonOnboardingView.hpp"
#include "Korvel/New/Onboarding/LegacyOnboarding.hpp"
#include "KorvelKit/Daemon/DaemonInstallTask.hpp"
#include "Platform/Core/Publishers/CurrentValueSubject.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Appearance/ApplicationPalette.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

namespace {

using korvel::DaemonStatus;

// A daemon whose status is set here; its registration fails or succeeds as asked.
class GalleryDaemon final : public korvel::DaemonManaging {
public:
    // fails settles only how reinstall ends; the status given here is the one the view first
    // reads.
    explicit GalleryDaemon(DaemonStatus status, bool fails) : status_(status), fails_(fails) {}
    DaemonStatus status() const override { return status_.value(); }
    platform::Publisher<DaemonStatus> statusPublisher() const override { return status_.publisher(); }
    // The task is already complete when it is returned, with a null exception for success. status_
    // is left alone, so a registration that succeeds still does not move the screen to another
    // phase.
    std::shared_ptr<korvel::DaemonInstallTask> reinstall() override {
        auto task = std::make_shared<korvel::DaemonInstallTask>();
        task->complete(fails_ ? std::make_exception_ptr(std::runtime_error("refused")) : nullptr);
        return task;
    }
    void updateStatus() override {}
    void uninstall() override {}

private:
    platform::CurrentValueSubject<DaemonStatus> status_;
    bool fails_;
};

}  // namespace

int main(int argc, char** argv) {
    // Qt takes ownership of the style object, so nothing here deletes it.
    QApplication::setStyle(new brenlow::ControlStyle);
    QApplication app(argc, argv);
    // The main queue runs on the application's event loop.
    static auto executor = platform::QtMainExecutor::install();
    QCommandLineParser parser;
    parser.addOption({"appearance", "light or dark", "appearance", "light"});
    parser.addOption({"daemon", "needsInstall, error, awaitingApproval or completed", "phase"});
    parser.addOption({"step", "welcome, files, newsletter or finish", "step"});
    parser.addOption({"at", "seconds after the screen appeared", "seconds", "0"});
    // process() prints a message and exits the program on an unknown option, so the code below
    // sees only parsed options.
    parser.process(app);
    // Any value other than "dark" gives the light appearance.
    const bool dark = parser.value("appearance") == "dark";
    auto source = std::make_unique<platform::FixedAppearanceSource>();
    source->set(dark ? platform::ColorSchemePreference::dark : platform::ColorSchemePreference::light);
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
    QApplication::setPalette(platform::applicationPalette(dark));
    // The stopped clock is installed before a view exists, so that the screen's animations run on
    // it from their start.
    auto clock = std::make_shared<platform::TestAnimationClock>();
    platform::AnimationClock::setShared(clock);
    // Text that is not a number gives 0, which leaves the animations at their first frame.
    const double at = parser.value("at").toDouble();

    // Declared after app, so the window is destroyed before it; a widget must not outlive the
    // QApplication.
    std::unique_ptr<QWidget> window;
    if (parser.isSet("daemon")) {
        const QString phase = parser.value("daemon");
        // "needsInstall", "error" and any unknown phase share notRegistered. The error phase
        // differs only in that its registration fails.
        const DaemonStatus status = phase == "completed"          ? DaemonStatus::connected
                                    : phase == "awaitingApproval" ? DaemonStatus::requiresApproval
                                                                  : DaemonStatus::notRegistered;
        auto* view = new korvel::DaemonOnboardingView(std::make_shared<GalleryDaemon>(status, phase == "error"), [] {});
        window.reset(view);
        view->show();
        // These two phases lie behind the button: a pending approval still shows the intro first,
        // and an error needs a registration that was tried.
        if (phase == "awaitingApproval" || phase == "error") view->actionButton()->click();
    } else {
        static auto defaults = std::make_shared<platform::UserDefaults>(
            "org.brenlow.Korvel-gallery", (QDir::tempPath() + "/korvel-onboarding-gallery").toStdString());
        // --daemon wins when both options are given. A missing or unknown step shows the welcome
        // screen.
        const QString step = parser.value("step");
        std::shared_ptr<korvel::OnboardingStepProvider> provider;
        if (step == "files")
            provider = std::make_shared<korvel::DiskAccessOnboardingProvider>(defaults);
        else if (step == "newsletter")
            provider = std::make_shared<korvel::NewsletterOnboardingProvider>(defaults);
        else if (step == "finish")
            provider = std::make_shared<korvel::FinishOnboardingProvider>();
        else
            provider = std::make_shared<korvel::WelcomeOnboardingProvider>();
        auto* flow = new korvel::OnboardingViewController;
        window.reset(flow);
        flow->resize(640, 460);
        flow->show();
        // The flow gets a single provider, so it holds just the step asked for.
        flow->startOnboarding({provider});
    }
    // After the registration of the error phase has answered and its button is enabled again (half a second).
    QTimer::singleShot(1500, [clock, at] { clock->advance(at); });
    // The timer above counts real time and fires once this loop runs; it then moves the animation
    // clock by `at` in one jump, and the picture stands still from there.
    return app.exec();
}
