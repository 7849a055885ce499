#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include <QString>
#include <QWidget>

#include "Korvel/Resources/Assets.hpp"
#include "Platform/UI/Views/AnimatedValue.hpp"

class QLabel;
class QProgressBar;
class QPushButton;

namespace korvel {

/// The program's overlay animations (the files of `KorvelAnimation`), each drawn by OverlayAnimationView under
/// its file name.
using KorvelAnimationKind = KorvelAnimation;

namespace korvelanimationkind {
constexpr std::string_view fileName(KorvelAnimationKind kind) { return korvelanimation::fileName(kind); }
/// Whether the animation plays on until it is replaced (the loading kinds) or once: its file's "loops".
bool repeats(KorvelAnimationKind kind);
/// The length of one play, in seconds: its file's "duration".
double duration(KorvelAnimationKind kind);
}  // namespace korvelanimationkind

/// Plays one of the program's animations, drawn in the accent colour (the error cross in red) and scaled to
/// fit the view with its aspect ratio kept. A play ends after its duration, or is interrupted by the next play
/// or by stop(); its completion is told which. Repeating kinds end only by interruption; with animation off
/// they rest at their end picture. Time comes from the animation clock.
class OverlayAnimationView final : public QWidget {
public:
    using Completion = std::function<void(bool finished)>;

    explicit OverlayAnimationView(QWidget* parent = nullptr);

    void play(KorvelAnimationKind kind, Completion completion = {});
    void stop();
    /// Plays on from where a stop left the animation (from the start again when it had ended); nothing when it
    /// is playing or holds no animation.
    void resume();
    std::optional<KorvelAnimationKind> animation() const { return kind_; }
    bool isPlaying() const { return playing_; }
    /// How far the current play is, 0 to 1.
    double progress() const { return progress_.value(); }
    /// How many plays were started.
    std::uint64_t playCount() const { return plays_; }

    QSize sizeHint() const override { return {96, 96}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void runPlay(std::uint64_t play);
    void end(bool finished);

    std::optional<KorvelAnimationKind> kind_;
    Completion completion_;
    bool playing_ = false;
    bool starting_ = false;  // inside runPlay's change of the progress
    std::uint64_t plays_ = 0;
    platform::AnimatedValue<double> progress_{0.0};
};

/// Tells that work is under way: a title, an optional message, an animation and a progress bar that is either
/// indeterminate or shows a fraction. Each update is a new set-up of the same view.
class LoadingOverlayView final : public QWidget {
public:
    struct Model {
        QString title;
        std::optional<QString> message;
        /// None: the animation already running goes on.
        std::optional<KorvelAnimationKind> animation;
        /// A fraction from 0 to 1; none: indeterminate.
        std::optional<double> progress;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const;
    };

    explicit LoadingOverlayView(QWidget* parent = nullptr);
    void setup(const Model& model);

    OverlayAnimationView* animationView() const { return animationView_; }
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* messageLabel() const { return messageLabel_; }
    QProgressBar* progressBar() const { return progressBar_; }

    QSize sizeHint() const override { return {340, 236}; }

private:
    OverlayAnimationView* animationView_;
    QLabel* titleLabel_;
    QLabel* messageLabel_;
    QProgressBar* progressBar_;
};

/// Tells the outcome of an operation: a short message under an animation, with a continue button that shows
/// while a continue callback is set. Each set-up plays the model's animation once; the model's completion runs
/// 1 s after that play ended, finished or not.
class MessageOverlayView final : public QWidget {
public:
    struct Model {
        KorvelAnimationKind animation = KorvelAnimationKind::success;
        std::optional<QString> message;
        /// Takes no part in equality.
        std::function<void()> animationCompletion;
        bool operator==(const Model& other) const { return animation == other.animation && message == other.message; }
        std::size_t hashValue() const;
    };

    /// Schedules work on the main queue after a delay (seconds); tests decide when it runs.
    using Scheduler = std::function<void(double seconds, std::function<void()> work)>;
    static constexpr double completionDelay = 1.0;

    explicit MessageOverlayView(QWidget* parent = nullptr);
    void setup(const Model& model);

    QLabel* titleLabel() const { return titleLabel_; }
    QWidget* artworkContainerView() const { return artworkContainer_; }
    OverlayAnimationView* animationView() const { return animationView_; }
    QPushButton* continueButton() const { return continueButton_; }

    const std::function<void()>& pressedContinueCallback() const { return pressedContinue_; }
    void setPressedContinueCallback(std::function<void()> callback);
    void okPress();

    void setScheduler(Scheduler scheduler) { scheduler_ = std::move(scheduler); }

    QSize sizeHint() const override;

private:
    QLabel* titleLabel_;
    QWidget* artworkContainer_;
    OverlayAnimationView* animationView_;
    QPushButton* continueButton_;
    std::function<void()> pressedContinue_;
    Scheduler scheduler_;
};

}  // namespace korvel
