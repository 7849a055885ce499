#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QMargins>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "Platform/UI/Views/AnimatedValue.hpp"

class QPainter;
class QShortcut;
class QToolButton;
class QLayout;
class QVBoxLayout;

namespace brenlow {

/// How an overlay's card moves on and off the screen.
enum class OverlayMotion {
    /// The card springs in (response 0.5 s, damping 0.8) from 0.8 of its size and transparent when the overlay
    /// shows, and out the same way when it hides.
    springFromCentre,
    /// The whole overlay fades in on a spring (response 0.4 s, damping 0.85) while the card grows out of the
    /// rectangle `present` was given; `dismiss` fades it out (0.35 s, 0.85) while the card shrinks into the
    /// rectangle it is given, then hides the overlay and lets the content go. Without a rectangle the card fades
    /// where it stands.
    growFromSource,
};

/// What sets one overlay apart from another; the defaults are the floating card of the notices and onboarding.
struct OverlayOptions {
    /// A close button above the content; it calls `onDismiss` inside an ease-in-out animation of 0.3 s.
    bool showCloseButton = false;
    /// The backdrop: black at this opacity over the whole parent.
    double backdropOpacity = 0.4;
    double cornerRadius = 20;
    /// Paints the card's surface over its bounds; none: the window's background at 0.94 in the rounded shape
    /// with a white hairline at 0.2 inside its edge.
    std::function<void(QPainter&, const QRectF&)> paintSurface;
    /// The card's children are cut to its rounded shape (an antialiased graphics effect).
    bool cutsContentToShape = true;
    /// The card's shadow: black at this opacity, blurred by 20, 10 points down.
    double shadowOpacity = 0.15;
    /// The shadow is kept outside the card only, for a surface that lets what is beneath show through.
    bool shadowOutsideOnly = false;
    /// A press and release on the backdrop, outside the card, call `onDismiss`.
    bool backdropClickCloses = false;
    /// Escape in the overlay's window calls `onDismiss` while the card is shown (a box over another window,
    /// such as an alert over the card's form, keeps its own Escape).
    bool escapeCloses = false;
    /// None: the card keeps its content's size, centred; content larger than the space is not shrunk, it
    /// overflows equally on both sides. Given: the card takes the content's preferred size within the space
    /// less these margins (never above the content's maximum, at least its minimum where that fits), centred
    /// in what the margins leave, and follows the content as that grows or shrinks. The space is the part of
    /// the overlay that is on screen (`shownArea`).
    std::optional<QMargins> fitWithin;
    OverlayMotion motion = OverlayMotion::springFromCentre;
};

/// The one overlay: a content widget shown as a floating card over a dimmed backdrop that covers its parent
/// (the window or a page). The backdrop takes every click, movement and wheel turn, so nothing beneath reacts.
/// Removing the overlay, or asking it to `dismiss`, is the owner's business: every way of closing it (the close
/// button, the backdrop, Escape, as its options allow) calls `onDismiss`.
///
/// The card: the content under a close-button row when asked for (the button at the leading edge, the row
/// padded by 20 at the sides and the top and 8 at the bottom); its surface in a rounded rectangle; its shadow.
/// It carries the content's accessible name, so a screen reader names the card as its content; a reader meets it
/// as a modal dialog.
///
/// While the card shows it holds the window's keyboard: it takes the focus when it comes (into the content's first
/// control), Tab and Shift+Tab go round the card's controls only, and the focus goes back where it was when the
/// card goes (dismissed, hidden or deleted).
class OverlayView final : public QWidget {
public:
    /// `content` (which may be none, for `present` later) is owned by the overlay from here on.
    OverlayView(QWidget* content, bool showCloseButton, std::function<void()> onDismiss, QWidget* parent = nullptr);
    /// An overlay of the `growFromSource` motion starts hidden, waiting for `present`.
    OverlayView(QWidget* content, OverlayOptions options, std::function<void()> onDismiss, QWidget* parent = nullptr);
    ~OverlayView() override;

    /// Shows `content` as the card (the previous content is deleted) and brings the overlay on screen. `from`,
    /// in the parent's coordinates, is where a growing card starts. The keyboard focus moves into the content
    /// (its first control that takes focus) and comes back to where it was when the overlay is dismissed.
    void present(QWidget* content, const QRect& from = {});
    /// Takes the overlay off the screen (a growing card shrinks into `to` when given); the content is deleted
    /// once it has gone.
    void dismiss(const QRect& to = {});

    /// The card's appearance state: true while the overlay is on screen (presented and not dismissed).
    bool isCardVisible() const { return cardVisible_; }
    QWidget* card() const { return card_; }
    QWidget* content() const { return content_; }
    /// None when the overlay has no close button.
    QToolButton* closeButton() const { return closeButton_; }
    const OverlayOptions& options() const { return options_; }
    /// Where the card stands once it has arrived, in the overlay's coordinates.
    QRect cardTarget() const;
    /// The part of the overlay a user can see, in its coordinates: the whole overlay while it lies wholly on the
    /// screens' free areas, else its part on the screen it shares most with (its window is larger than that
    /// screen, or stands partly off it). The card is placed in it, and follows it as the window moves.
    QRect shownArea() const;

    static constexpr double backdropOpacity = 0.4;
    static constexpr double cornerRadius = 20;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool grows() const { return options_.motion == OverlayMotion::growFromSource; }
    void setContent(QWidget* content);
    void setCardVisible(bool visible);
    void layoutCard();
    void placeCard();
    void followSpace();
    void watchWindow(QWidget* window);
    void paintShadow(QPainter& painter, const QRectF& cardRect) const;
    void focusContent();
    void takeFocus();
    void giveBackFocus();
    bool holdsKeyboard() const;
    std::vector<QWidget*> cardControls() const;
    void closeFromInput();

    OverlayOptions options_;
    QWidget* card_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QLayout* closeRow_ = nullptr;
    QToolButton* closeButton_ = nullptr;
    QShortcut* escape_ = nullptr;
    QPointer<QWidget> content_;
    QPointer<QWidget> returnFocus_;
    // The top-level window whose moves may take part of the overlay off screen (or bring it back).
    QPointer<QWidget> watchedWindow_;
    std::function<void()> onDismiss_;
    bool cardVisible_ = false;
    bool pressedOnBackdrop_ = false;
    platform::AnimatedValue<double> appearance_;
    platform::AnimatedValue<QRectF> frame_;
    QPixmap snapshot_;
};

}  // namespace brenlow
