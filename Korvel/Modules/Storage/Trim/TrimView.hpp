#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include <QImage>
#include <QString>
#include <QWidget>

#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Views/AnimatedValue.hpp"

namespace platform {
class AnimationLoop;
}

namespace korvel {

class AnimatingTextField;
class QvSwitch;
class VisualizationViewController;

/// The small spinner of the TRIM card: turns on the animation clock while started; with animation switched off
/// it rests on one picture. Hidden while stopped.
class TrimLoadingIndicator final : public QWidget {
public:
    explicit TrimLoadingIndicator(QWidget* parent = nullptr);
    ~TrimLoadingIndicator() override;
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return animating_; }
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<platform::AnimationLoop> loop_;
    double phase_ = 0;
    bool animating_ = false;
};

/// The card of the TRIM screen: a lightning bolt cut out of its upper half and lit from inside by a blue-cyan
/// glow while TRIM is on, the on/off switch, the status text and a spinner below. It knows nothing of TRIM: it
/// shows a Model and reports the user's flips of the switch through its callbacks. GUI thread only.
class TrimView final : public QWidget {
public:
    struct Model {
        bool isEnabled = false;
        QString statusMessage;
        bool isLoading = false;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const;
    };
    struct Callbacks {
        std::function<void(bool isOn)> switchStateChanged;
    };

    /// The card's size and where the bolt is drawn (the bolt artwork's own size, centred in the upper half).
    static constexpr int cardWidth = 340;
    static constexpr int topHeight = 250;
    static constexpr int bottomHeight = 200;
    static constexpr int cardRadius = 8;

    explicit TrimView(QWidget* parent = nullptr);
    ~TrimView() override;

    /// Shows the model at once: the switch and the text; the spinner and the switch's enabled flag stay as
    /// they are.
    void setup(const Model& model);
    /// Every later change, animated: the switch slides, the text fades, the switch is usable exactly when not
    /// loading, the spinner runs while loading, and the glow fades in 0.4 s (ease-out on, ease-in off).
    using QWidget::update;
    void update(bool isEnabled, const QString& statusMessage, bool isLoading);

    Callbacks callbacks;

    QvSwitch* switchButton() const { return switchButton_; }
    AnimatingTextField* statusLabel() const { return statusLabel_; }
    TrimLoadingIndicator* loadingIndicator() const { return loadingIndicator_; }
    VisualizationViewController* visualizationViewController() const { return visualization_; }
    /// The card itself (its frame within the view), for tests and pictures.
    QWidget* cardView() const;

    /// What the glow shows now: the glow behind the bolt, its bright centre and the halo around it.
    double glowBackgroundOpacity() const { return glowBackground_.value(); }
    double glowCenterOpacity() const { return glowCenter_.value(); }
    double glowShadowOpacity() const { return glowShadow_.value(); }

    /// The colours of the glow and the switch for an appearance (light: blue blended half toward cyan behind
    /// the bolt; dark: plain blue).
    struct Colors {
        QColor glowBackground, glowCenter, glowShadow, switchTint;
        double glowShadowOpacity = 0;
    };
    static Colors colors(const platform::Appearance& appearance);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Card;
    void switchPressed(bool isOn);
    void updateColors();

    VisualizationViewController* visualization_;
    Card* card_;
    QvSwitch* switchButton_;
    AnimatingTextField* statusLabel_;
    TrimLoadingIndicator* loadingIndicator_;
    platform::AnimatedValue<double> glowBackground_;
    platform::AnimatedValue<double> glowCenter_;
    platform::AnimatedValue<double> glowShadow_;
};

}  // namespace korvel
