#pragma once

#include <memory>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "Korvel/New/DaemonOnboarding/DaemonOnboardingModel.hpp"
#include "Platform/UI/Views/AnimatedValue.hpp"

class QLabel;
class QPushButton;
class QStackedLayout;

namespace korvel {

/// The screen that takes the user through enabling the daemon (500 x 380), shown as a sheet over the window.
///
/// A change of phase is animated on the animation clock (at once with animation off): the artwork of the old
/// phase fades out as the new one fades in, in the same place; the texts fade over to the new phase's; the
/// button fades over to its new title, or out when the phase has none; the error line fades in or out; and
/// what lies below the artwork moves to its new place (eased, `moveDuration`) as the error line and the button
/// come and go.
class DaemonOnboardingView final : public QWidget {
public:
    static constexpr double fadeDuration = 0.35;
    static constexpr double moveDuration = 0.35;

    DaemonOnboardingView(std::shared_ptr<DaemonManaging> manager, std::function<void()> onComplete,
                         ShellScheduler scheduler = ShellScheduler::program(), QWidget* parent = nullptr);
    ~DaemonOnboardingView() override;
    QSize sizeHint() const override { return {500, 380}; }
    DaemonOnboardingModel& model() { return *model_; }
    QPushButton* actionButton() const { return button_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* errorLabel() const { return error_; }
    /// The artwork of the phase shown (the one fading in during a change).
    QWidget* artwork() const { return artwork_; }
    /// The texts' block (title and message).
    QWidget* textBlock() const { return textBlock_; }

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void setButtonEnabled(bool enabled);
    void setTexts(DaemonOnboardingPhase::Kind kind);
    void changeArtwork(DaemonOnboardingPhase::Kind kind, bool animated);
    // A picture of `widget` as it is drawn now, laid over it and fading out, then gone.
    void fadeOutPicture(QWidget* widget, const char* name);
    void placeOverSlots();

    std::shared_ptr<DaemonOnboardingModel> model_;
    QWidget* artworkArea_;
    QStackedLayout* artworkStack_;
    QPointer<QWidget> artwork_;
    QWidget* textBlock_;
    QLabel* title_;
    QLabel* message_;
    // The error line and the button lie over slots of the layout, whose heights move as they come and go.
    QWidget* errorSlot_;
    QWidget* buttonSlot_;
    QLabel* error_;
    QPushButton* button_;
    platform::AnimatedValue<double> errorHeight_{0.0};
    platform::AnimatedValue<double> buttonHeight_{0.0};
    std::optional<DaemonOnboardingPhase::Kind> shownKind_;
    bool errorShown_ = false;
    bool appeared_ = false;
    // How the button gets the focus back once enabled again, when it had it as it was disabled.
    std::optional<Qt::FocusReason> focusReturn_;
};

}  // namespace korvel
