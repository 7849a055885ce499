#pragma once

#include <functional>

#include <QColor>
#include <QWidget>

#include "BrenlowProduct/Feedback/FeedbackRecords.hpp"

namespace brenlow {

/// A small tinted label of a topic's status or category: the label upper-cased, shown as it is (never looked
/// up), in the system font 10 semibold and the tint, on a rounded rectangle of radius 4 filled with the tint at
/// 0.15, 6 points of room at the sides and 2 above and below.
class FeedbackBadge final : public QWidget {
public:
    FeedbackBadge(const QString& label, std::function<QColor()> tint, QWidget* parent = nullptr);

    /// The text as drawn (upper case).
    const QString& text() const { return text_; }
    QColor tint() const { return tint_(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    std::function<QColor()> tint_;
};

/// The status badge: "Pending" orange, "Active" blue, "Completed" green, "Rejected" red.
FeedbackBadge* makeStatusBadge(FeedbackStatus status, QWidget* parent = nullptr);
/// The category badge: "Bug" orange, "Feature" purple, "Spam" gray.
FeedbackBadge* makeCategoryBadge(FeedbackCategory category, QWidget* parent = nullptr);
/// Whether a topic's category gets a badge in the rows and the card: not when absent or spam.
bool showsCategoryBadge(const std::optional<FeedbackCategory>& category);
QColor statusTint(FeedbackStatus status);
QColor categoryTint(FeedbackCategory category);

}  // namespace brenlow
