#pragma once

#include <functional>

#include <QAbstractButton>
#include <QRectF>
#include <QSizeF>

#include "Platform/UI/Views/AnimatedValue.hpp"

namespace korvel {

/// The expand/collapse control of result rows: an arrow at the right-hand end (pointing right when off, down
/// when on, none when mixed), and a title ("Show"/"Hide") that stays invisible until the row is hovered, when it
/// fades in over a rounded background in the control colour. Clicking toggles between off and on.
class DisclosureButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class State { off, on, mixed };

    static constexpr double leftTextPadding = 10;
    static constexpr double rightTextPadding = 12;
    static constexpr double rightImagePadding = 8;
    static constexpr double height = 22;
    static constexpr double cornerRadius = 3;
    /// The arrow images are 8 points square.
    static constexpr QSizeF arrowSize{8, 8};

    explicit DisclosureButton(QWidget* parent = nullptr);

    State state() const { return state_; }
    void setState(State state);

    QString title() const { return title_; }
    void setTitle(const QString& title);
    QString alternateTitle() const { return alternateTitle_; }
    void setAlternateTitle(const QString& title);
    /// The title shown now: the alternate one when on.
    QString shownTitle() const { return state_ == State::on ? alternateTitle_ : title_; }

    bool isHoverHighlighted() const { return hovered_; }
    /// The row's hover look: title opacity 1 and the control-coloured background when hovered, 0 and clear when
    /// not; over 0.2 s when animated (nothing starts when the look is already there).
    void updateAppearance(bool hovered, bool animated);

    double presentedTitleOpacity() const { return titleOpacity_.value(); }
    double presentedBackgroundAlpha() const { return background_.value(); }
    bool isAnimating() const { return titleOpacity_.isAnimating() || background_.isAnimating(); }

    /// Geometry of the cell, for a given bounds size and title widths.
    static QRectF imageRect(const QSizeF& bounds, const QSizeF& image);
    static QRectF titleRect(const QSizeF& bounds, const QSizeF& title);
    static QSizeF cellSize(double titleWidth, double alternateTitleWidth, double imageWidth, double alternateImageWidth);

    QSize sizeHint() const override;
    /// Runs after every change of state, by click or by code.
    std::function<void()> stateChanged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;

private:
    State state_ = State::off;
    QString title_;
    QString alternateTitle_;
    bool hovered_ = false;
    platform::AnimatedValue<double> titleOpacity_{0.0};
    platform::AnimatedValue<double> background_{0.0};
};

}  // namespace korvel
