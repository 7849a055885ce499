#pragma once

#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

#include "BrenlowCore/Curves/Gradient.hpp"
#include "Platform/UI/Animation/AnimationLoop.hpp"
#include "Platform/UI/Views/AnimatedValue.hpp"

class QPainter;

namespace korvel {

/// Behind the whole daemon onboarding screen: the window's surface under a fade from clear at the top to the
/// control background (at 0.8) at the bottom, eased in and out in 16 stops instead of a straight two-stop line.
/// Nothing in it moves.
namespace onboardingbackground {
/// The fade's stops, resolved when drawn (they follow the appearance).
brenlow::Gradient gradient();
void paint(QPainter& painter, const QRectF& bounds);
}  // namespace onboardingbackground

/// A symbol fitted into 120 x 120 in the middle of the view with its soft shadow (black at 0.35, radius 10,
/// 2 lower), in one colour.
class SymbolArtwork final : public QWidget {
public:
    explicit SymbolArtwork(QString symbol, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {160, 140}; }
    /// Draws `symbol` in `color` into `box` with its shadow, at `opacity`.
    static void paintSymbol(QPainter& painter, const QString& symbol, const QRectF& box, const QColor& color,
                            double opacity, double deviceScale);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString symbol_;
};

/// The completion: the bolt shield, which one second after the view appears swells to 1.5 times, green into
/// mint from top to bottom, and fades (eased, 0.4 s) while the check-mark shield springs in from 0.7 times its
/// size: a white mark on a shield green to its middle, turning a fifth of the way to mint at its foot, in the dark
/// appearance's colours whatever the screen's. With animation off it shows the check-mark shield at once.
class CompletionArtwork final : public QWidget {
public:
    explicit CompletionArtwork(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {160, 140}; }
    /// 0: the bolt shield alone; 1: the check-mark shield alone.
    double boltOut() const { return boltOut_.value(); }
    double checkIn() const { return checkIn_.value(); }

protected:
    void showEvent(QShowEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    bool started_ = false;
    platform::AnimatedValue<double> boltOut_{0.0, [this] { update(); }};
    platform::AnimatedValue<double> checkIn_{0.0, [this] { update(); }};
};

/// A row of a login-items list (360 x 70): the program's icon, its name and "1 item: 1 item affects all users",
/// and a small switch that is on, off, or (during a fade from one to the other) both, at `on` of the way.
namespace loginitemcell {
inline constexpr QSizeF size{360, 70};
/// Where the switch lies in the row.
QRectF switchRect();
void paint(QPainter& painter, double on, const QFont& font, double deviceScale);
}  // namespace loginitemcell

/// The pointer drawn over the row: a black arrow inside a white outline over a soft shadow (black at 0.5,
/// radius 4), in a 24 x 24 frame whose top-left corner is `position`, scaled about its middle.
namespace onboardingcursor {
inline constexpr double side = 24;
void paint(QPainter& painter, const QPointF& position, double scale, double opacity, double deviceScale);
}  // namespace onboardingcursor

/// The animated mock of the approval step: the program's login-items row in which a pointer glides to the switch
/// and turns it on, round after round. A round takes 4.3 s and the first begins 0.3 s after the view appears:
/// the pointer shows at (50, 20), glides to the switch at (320, 35) in 1 s (eased in and out), presses it (0.8
/// times its size over 0.2 s and back), the switch is on, and 2 s later the pointer and the switch fade off
/// together over 0.6 s (eased out); the pointer goes back while hidden and the next round starts 0.3 s later.
/// It runs on the animation clock only while shown; with animation off it rests on its first picture (the row,
/// switch off, no pointer). It takes no clicks: they go to what lies beneath.
class LoginItemPreview final : public QWidget {
public:
    static constexpr double firstDelay = 0.3;
    static constexpr double roundDuration = 4.3;
    static constexpr QPointF cursorStart{50, 20};
    static constexpr QPointF cursorTarget{320, 35};

    /// What the mock shows at `elapsed` seconds after it appeared.
    struct Frame {
        double cursorOpacity = 0;  // 0: no pointer
        QPointF cursor = cursorStart;
        double cursorScale = 1;
        double switchOn = 0;  // 1: the switch on; between: the on switch fading over the off one
        bool operator==(const Frame&) const = default;
    };
    static Frame frameAt(double elapsed);

    explicit LoginItemPreview(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {360, 70}; }
    /// What is shown now.
    Frame frame() const { return frameAt(elapsed_); }
    bool isRunning() const { return loop_.isRunning(); }

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    double elapsed_ = 0;
    platform::AnimationLoop loop_;
};

}  // namespace korvel
