#pragma once

#include <QWidget>

#include "Platform/UI/Animation/AnimationLoop.hpp"

namespace brenlow {

/// A small indeterminate progress indicator: twelve spokes turning on the animation clock while it is shown
/// (still, with the leading spoke at the top, when animation is off).
class FeedbackSpinner final : public QWidget {
public:
    explicit FeedbackSpinner(int diameter = 16, QWidget* parent = nullptr);
    bool isSpinning() const { return loop_.isRunning(); }
    QSize sizeHint() const override { return {diameter_, diameter_}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int diameter_;
    platform::AnimationLoop loop_;
};

}  // namespace brenlow
