#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

#include "Platform/UI/Views/AnimatedValue.hpp"

class QShortcut;

namespace brenlow {

/// What the feedback screen shows over its list: a dimmed backdrop (black at 0.3) over the whole page that
/// closes the overlay when clicked, and in front of it a card (the detail card or the report form) on the glass
/// surface with its shadow, centred with 20 points of margin and `bottomInset` more below. The card takes every
/// click inside it. Escape closes the overlay while it is on screen (only in the page's window, so an alert
/// over the form does not close it too).
class FeedbackOverlay final : public QWidget {
public:
    static constexpr double backdropOpacity = 0.3;
    static constexpr double cornerRadius = 16;
    static constexpr int margin = 20;

    FeedbackOverlay(QWidget* page, double bottomInset, std::function<void()> onClose);
    ~FeedbackOverlay() override;

    /// Shows `content` as the card (the overlay owns it; the previous card is deleted). `from`, in the page's
    /// coordinates, is where the card grows out of (a topic row); none: it fades in where it ends.
    void present(QWidget* content, const QRect& from = {});
    /// Fades out; the card shrinks into `to` when given. The content is deleted once it has gone.
    void dismiss(const QRect& to = {});
    QWidget* content() const { return content_; }
    QWidget* card() const { return card_; }
    bool isPresented() const { return presented_; }
    /// Where the card ends up, in the overlay's coordinates.
    QRect cardTarget() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutCard();

    QWidget* page_;
    double bottomInset_;
    std::function<void()> onClose_;
    QWidget* card_ = nullptr;
    QPointer<QWidget> content_;
    QShortcut* escape_ = nullptr;
    bool presented_ = false;
    bool pressedOnBackdrop_ = false;
    platform::AnimatedValue<QRectF> frame_;
    platform::AnimatedValue<double> backdrop_;
};

}  // namespace brenlow
