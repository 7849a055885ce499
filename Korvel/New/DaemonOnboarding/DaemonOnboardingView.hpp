#pragma once

#include <memory>
#include <optional>

#include <QWidget>

#include "Korvel/New/DaemonOnboarding/DaemonOnboardingModel.hpp"
#include "Platform/UI/Views/AnimatedValue.hpp"

class QLabel;
class QPushButton;

namespace korvel {

/// The artwork of a phase: the bolt shield, the login-item row with its switch, or the check-mark shield.
class OnboardingArtwork final : public QWidget {
public:
    explicit OnboardingArtwork(QWidget* parent = nullptr);
    void setPhase(DaemonOnboardingPhase::Kind kind);
    QSize sizeHint() const override { return {360, 140}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void paintShield(QPainter& p, const char* symbol, const QRectF& box, const QColor& color, double opacity);
    DaemonOnboardingPhase::Kind kind_ = DaemonOnboardingPhase::Kind::needsInstall;
    // The completion: 1 s after it appears the bolt shield swells and fades while the check-mark shield springs in.
    platform::AnimatedValue<double> boltOut_{0.0, [this] { update(); }};
    platform::AnimatedValue<double> checkIn_{0.0, [this] { update(); }};
};

/// The screen that takes the user through enabling the daemon (500 x 380), shown as a sheet over the window.
class DaemonOnboardingView final : public QWidget {
public:
    DaemonOnboardingView(std::shared_ptr<DaemonManaging> manager, std::function<void()> onComplete,
                         ShellScheduler scheduler = ShellScheduler::program(), QWidget* parent = nullptr);
    ~DaemonOnboardingView() override;
    QSize sizeHint() const override { return {500, 380}; }
    DaemonOnboardingModel& model() { return *model_; }
    QPushButton* actionButton() const { return button_; }
    QLabel* titleLabel() const { return title_; }

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();
    void setButtonEnabled(bool enabled);

    std::shared_ptr<DaemonOnboardingModel> model_;
    OnboardingArtwork* artwork_;
    QLabel* title_;
    QLabel* message_;
    QLabel* error_;
    QPushButton* button_;
    bool appeared_ = false;
    // How the button gets the focus back once enabled again, when it had it as it was disabled.
    std::optional<Qt::FocusReason> focusReturn_;
};

}  // namespace korvel
