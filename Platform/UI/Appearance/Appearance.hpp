#pragma once

#include <QColor>

namespace platform {

/// The look that colours are resolved for: light or dark, the accent colour, and the accessibility settings
/// that change colours. `vibrant` marks drawing on a translucent, tinted surface (the menu-bar strip and the
/// monitor's panels), where some colours blend differently.
struct Appearance {
    bool dark = false;
    bool highContrast = false;
    bool reduceTransparency = false;
    bool vibrant = false;
    QColor accent{0, 122, 255};

    bool operator==(const Appearance&) const = default;

    static Appearance light();
    static Appearance darkAppearance();

    /// The appearance being drawn now: the innermost AppearanceScope's, else the appearance service's.
    static Appearance current();
};

/// Makes `appearance` the current one for what is resolved inside the scope (a view drawing itself in the
/// appearance it was given). Main thread only; scopes nest.
class AppearanceScope {
public:
    explicit AppearanceScope(const Appearance& appearance);
    ~AppearanceScope();
    AppearanceScope(const AppearanceScope&) = delete;
    AppearanceScope& operator=(const AppearanceScope&) = delete;
};

}  // namespace platform
