/*
 * Paints the help button and the separator lines, and supplies the colours and the number vector
 * used beside them. Both widgets ask for the current appearance inside paintEvent and cache no
 * colour, so a change of scheme shows at their next repaint. The vector arithmetic is independent
 * of the widgets and touches no shared state.
 */
#include "KorvelUI/SharedViews.hpp"

#include <algorithm>
#include <numeric>

#include <QPainter>

#include "KorvelUI/ViewGeometry.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"
#include "Platform/UI/Views/FocusRing.hpp"

namespace korvel {

// Title "T" with sections "A" and "B" gives T, A and B with a blank line between neighbours. A
// single empty section still joins to nothing, so no blank lines trail the title.
QString infoPopoverText(const QString& title, const std::vector<QString>& sections) {
    QStringList parts;
    for (const auto& section : sections) parts << section;
    const QString joined = parts.join(QStringLiteral("\n\n"));
    return joined.isEmpty() ? title : title + QStringLiteral("\n\n") + joined;
}

HelpButton::HelpButton(std::function<void()> action, QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(16, 16);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    platform::KeyboardFocusRing::attach(this, 8);
    // An empty function gets no connection, because calling one on a click would throw
    // std::bad_function_call.
    if (action) connect(this, &QAbstractButton::clicked, this, [action] { action(); });
}

void HelpButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto appearance = platform::Appearance::current();
    QColor colour = platform::systemcolor::resolve(platform::SystemColor::secondaryLabel, appearance);
    if (isDown()) colour = colour.darker(130);
    platform::SymbolImage::paint(painter, QStringLiteral("questionmark.circle.fill"), QRectF(rect()), colour);
}

HelpButton* makeInfoPopoverButton(const QString& title, const std::vector<QString>& sections, QWidget* parent) {
    auto* button = new HelpButton({}, parent);
    button->setToolTip(infoPopoverText(title, sections));
    return button;
}

QColor separatorColor(bool dark, bool increasedContrast) {
    if (increasedContrast)
        return dark ? platform::systemcolor::resolve(platform::SystemColor::systemGray, platform::Appearance::darkAppearance())
                    : QColor(Qt::black);
    // Black in both schemes; only the opacity differs, 0.7 in dark and 0.2 in light.
    return QColor::fromRgbF(0, 0, 0, dark ? 0.7f : 0.2f);
}

Separator::Separator(Qt::Orientation direction, double thickness, QWidget* parent)
    : QWidget(parent), direction_(direction), thickness_(thickness) {
    // Rounding up keeps a fractional thickness visible: 0.5 gives 1 pixel and 1.5 gives 2, and
    // paintEvent fills all of it.
    const int t = static_cast<int>(std::ceil(thickness_));
    if (direction_ == Qt::Horizontal) {
        setFixedHeight(t);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(t);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

void Separator::setIncreasedContrast(bool increased) {
    increasedContrast_ = increased;
    update();
}

void Separator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), separatorColor(platform::Appearance::current().dark, increasedContrast_));
}

QColor overlayBackgroundColor(bool dark, bool active) {
    // An inactive window gets the denser fill, alpha 0.35 against 0.12, in either scheme.
    if (dark) return active ? fromSRGB(0.2, 0.12) : fromSRGB(0.15, 0.35);
    return active ? fromSRGB(0.85, 0.12) : fromSRGB(0.9, 0.35);
}

// {1, 2} + {3} gives {4}, so adding zero() this way cuts a longer vector down to one element.
AnimatableVector operator+(const AnimatableVector& a, const AnimatableVector& b) {
    AnimatableVector result;
    const auto n = std::min(a.values.size(), b.values.size());
    for (std::size_t i = 0; i < n; ++i) result.values.push_back(a.values[i] + b.values[i]);
    return result;
}

AnimatableVector operator-(const AnimatableVector& a, const AnimatableVector& b) {
    AnimatableVector result;
    const auto n = std::min(a.values.size(), b.values.size());
    for (std::size_t i = 0; i < n; ++i) result.values.push_back(a.values[i] - b.values[i]);
    return result;
}

// {1, 2} += {3} gives {4, 2}; here adding zero() leaves a longer vector unchanged.
AnimatableVector& AnimatableVector::operator+=(const AnimatableVector& other) {
    const auto n = std::min(values.size(), other.values.size());
    for (std::size_t i = 0; i < n; ++i) values[i] += other.values[i];
    return *this;
}

AnimatableVector& AnimatableVector::operator-=(const AnimatableVector& other) {
    const auto n = std::min(values.size(), other.values.size());
    for (std::size_t i = 0; i < n; ++i) values[i] -= other.values[i];
    return *this;
}

void AnimatableVector::scale(double factor) {
    for (auto& value : values) value *= factor;
}

// {3, 4} gives 25 and an empty vector gives 0; no square root is taken.
double AnimatableVector::magnitudeSquared() const {
    return std::accumulate(values.begin(), values.end(), 0.0, [](double sum, double v) { return sum + v * v; });
}

}  // namespace korvel
