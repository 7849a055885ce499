/*
 * Draws a topic's status or category as a small tinted label and picks the tint for each value.
 * The two factories pair a display name with a callback that looks the tint up, and the badge
 * calls it at each paint instead of keeping a colour. Measuring and drawing share one font and one
 * set of paddings, so the hinted size leaves room for the text.
 */
#include "BrenlowProduct/FeedbackUI/FeedbackBadge.hpp"

#include <cmath>

#include <QPainter>

#include "BrenlowProduct/FeedbackUI/FeedbackStyle.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace brenlow {

namespace {
constexpr double horizontalPadding = 6;
constexpr double verticalPadding = 2;
constexpr double radius = 4;
QFont badgeFont() { return feedbackstyle::systemFont(10, QFont::DemiBold); }
}  // namespace

// Screen readers get the label in its own case; only the drawn text is upper-cased. `tint` must
// hold a callable, since painting calls it unchecked.
FeedbackBadge::FeedbackBadge(const QString& label, std::function<QColor()> tint, QWidget* parent)
    : QWidget(parent), text_(label.toUpper()), tint_(std::move(tint)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
}

QSize FeedbackBadge::sizeHint() const {
    const QFontMetricsF metrics(badgeFont());
    // Rounded up so that a fraction is not cut off: an advance of 41.3 gives 41.3 + 12 = 53.3, so
    // 54.
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text_) + 2 * horizontalPadding)),
            static_cast<int>(std::ceil(metrics.height() + 2 * verticalPadding))};
}

void FeedbackBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = tint_();
    painter.fillPath(feedbackstyle::roundedRect(rect(), radius), feedbackstyle::withAlpha(colour, 0.15));
    painter.setFont(badgeFont());
    painter.setPen(colour);
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

QColor statusTint(FeedbackStatus status) {
    using platform::SystemColor;
    switch (status) {
        case FeedbackStatus::pending: return platform::systemcolor::resolve(SystemColor::systemOrange);
        case FeedbackStatus::open: return platform::systemcolor::resolve(SystemColor::systemBlue);
        case FeedbackStatus::completed: return platform::systemcolor::resolve(SystemColor::systemGreen);
        case FeedbackStatus::rejected: return platform::systemcolor::resolve(SystemColor::systemRed);
    }
    // Reached by a value that no case names, so the badge still gets a colour.
    return platform::systemcolor::resolve(SystemColor::systemGray);
}

QColor categoryTint(FeedbackCategory category) {
    using platform::SystemColor;
    switch (category) {
        case FeedbackCategory::bug: return platform::systemcolor::resolve(SystemColor::systemOrange);
        case FeedbackCategory::feature: return platform::systemcolor::resolve(SystemColor::systemPurple);
        case FeedbackCategory::spam: return platform::systemcolor::resolve(SystemColor::systemGray);
    }
    return platform::systemcolor::resolve(SystemColor::systemGray);
}

FeedbackBadge* makeStatusBadge(FeedbackStatus status, QWidget* parent) {
    // The status is captured by value, so the badge does not depend on the caller's variable. A
    // parent owns the badge; without one the caller does.
    return new FeedbackBadge(QString::fromUtf8(displayName(status).data(), displayName(status).size()),
                             [status] { return statusTint(status); }, parent);
}

FeedbackBadge* makeCategoryBadge(FeedbackCategory category, QWidget* parent) {
    return new FeedbackBadge(QString::fromUtf8(displayName(category).data(), displayName(category).size()),
                             [category] { return categoryTint(category); }, parent);
}

bool showsCategoryBadge(const std::optional<FeedbackCategory>& category) {
    // Presence is tested first, because reading an empty optional is undefined.
    return category && *category != FeedbackCategory::spam;
}

}  // namespace brenlow
