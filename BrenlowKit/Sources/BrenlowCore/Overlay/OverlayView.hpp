#pragma once

#include <functional>

#include <QPixmap>
#include <QWidget>

#include "Platform/UI/Views/AnimatedValue.hpp"

class QToolButton;

namespace brenlow {

/// Shows a content widget as a floating card over a dimmed backdrop that covers its parent (the window), with
/// an optional close button. The backdrop (black at 0.4) takes every click, so nothing beneath reacts. When the
/// overlay comes on screen the card springs in (response 0.5 s, damping 0.8) from 0.8 of its size and
/// transparent; it springs out the same way when it leaves. The close button calls `onDismiss` inside an
/// ease-in-out animation of 0.3 s; removing the overlay is the owner's business.
///
/// The card: the content at its preferred size, under a close-button row when asked for (the button at the
/// leading edge, the row padded by 20 at the sides and the top and 8 at the bottom); a translucent fill in a
/// rounded rectangle of radius 20 with a white hairline border at 0.2 inside its edge; a shadow of black at 0.15,
/// radius 20, 10 points down; 32 points of margin around it.
class OverlayView final : public QWidget {
public:
    /// `content` is built once by the caller and owned by the overlay from here on.
    OverlayView(QWidget* content, bool showCloseButton, std::function<void()> onDismiss, QWidget* parent = nullptr);
    ~OverlayView() override;

    /// The card's appearance state: true while the overlay is on screen.
    bool isCardVisible() const { return cardVisible_; }
    QWidget* card() const { return card_; }
    /// None when the overlay has no close button.
    QToolButton* closeButton() const { return closeButton_; }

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

private:
    void setCardVisible(bool visible);
    void layoutCard();

    QWidget* card_ = nullptr;
    QToolButton* closeButton_ = nullptr;
    std::function<void()> onDismiss_;
    bool cardVisible_ = false;
    platform::AnimatedValue<double> appearance_;
    QPixmap snapshot_;
};

}  // namespace brenlow
