#pragma once

#include <functional>
#include <memory>

#include <QColor>

#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace platform {

enum class PaletteColor;  // PaletteColor.hpp

/// A colour that is worked out for the appearance it is drawn in: a fixed colour, a named system colour, or any
/// function of the appearance. Views keep DynamicColors and resolve them while they paint, so a change of
/// appearance needs no rebuilding, only a repaint.
class DynamicColor {
public:
    /// Clear.
    DynamicColor();
    DynamicColor(const QColor& fixed);  // NOLINT: a fixed colour is a dynamic one that never changes
    DynamicColor(Qt::GlobalColor fixed) : DynamicColor(QColor(fixed)) {}  // NOLINT
    DynamicColor(SystemColor named);  // NOLINT
    DynamicColor(PaletteColor named);  // NOLINT
    explicit DynamicColor(std::function<QColor(const Appearance&)> provider);

    QColor resolve(const Appearance& appearance) const;
    /// For the appearance being drawn now.
    QColor resolve() const;

    DynamicColor withAlpha(double alpha) const;
    /// This colour moved `fraction` of the way to `other`, per component (alpha too).
    DynamicColor blended(double fraction, const DynamicColor& other) const;

private:
    std::shared_ptr<const std::function<QColor(const Appearance&)>> provider_;
};

}  // namespace platform
