#pragma once

#include <cstdint>

#include <QAbstractButton>
#include <QFont>

#include "Platform/UI/Views/AnimatedValue.hpp"

namespace brenlow {

/// The vote button of the topic rows, the request rows and the detail card: the up-arrow symbol and the count,
/// in the accent colour once voted. The rows stack them and tint the button only under the pointer; the card
/// lays them side by side on a tint that is always there.
class FeedbackVoteButton final : public QAbstractButton {
public:
    struct Style {
        bool stacked = true;
        int width = 40;  // 0: as wide as its content
        double symbolPixels = 12;
        QFont countFont;
        int horizontalPadding = 0;
        int verticalPadding = 4;
        int spacing = 2;
        bool alwaysTinted = false;
        /// Off: the count is drawn in the primary colour while not voted (the rows); on: in the secondary.
        bool secondaryCountWhenNotVoted = false;
    };
    static Style topicRowStyle();
    static Style itemRowStyle();
    static Style detailStyle();

    FeedbackVoteButton(Style style, QWidget* parent = nullptr);

    void setState(bool voted, std::int64_t count, const QString& countText);
    bool isVoted() const { return voted_; }
    std::int64_t count() const { return count_; }
    const QString& countText() const { return countText_; }
    bool isPointerOver() const { return hovered_; }
    /// The tint's opacity drawn now (0.12 under the pointer, 0 otherwise for the rows).
    double tintOpacity() const;
    QColor labelColor() const;
    QColor countColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);
    void updateAccessibleName();

    Style style_;
    bool voted_ = false;
    std::int64_t count_ = 0;
    QString countText_;
    bool hovered_ = false;
    platform::AnimatedValue<double> hover_;
};

}  // namespace brenlow
