#pragma once

#include <functional>
#include <optional>

namespace platform {

/// The desktop's colour-scheme preference.
enum class ColorSchemePreference { noPreference, dark, light };

/// Where the desktop's appearance settings come from. Each answer is absent when the desktop does not say.
class AppearanceSource {
public:
    virtual ~AppearanceSource() = default;
    virtual std::optional<ColorSchemePreference> colorScheme() const = 0;
    virtual std::optional<bool> highContrast() const = 0;
    virtual std::optional<bool> reduceTransparency() const = 0;
    /// Called (on the main thread) whenever one of the answers may have changed.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

protected:
    void notifyChanged() {
        if (changed_) changed_();
    }

private:
    std::function<void()> changed_;
};

/// A source with fixed answers, changed by hand: for tests and for drawing a given appearance.
class FixedAppearanceSource final : public AppearanceSource {
public:
    std::optional<ColorSchemePreference> colorScheme() const override { return scheme_; }
    std::optional<bool> highContrast() const override { return highContrast_; }
    std::optional<bool> reduceTransparency() const override { return reduceTransparency_; }

    void set(std::optional<ColorSchemePreference> scheme, std::optional<bool> highContrast = std::nullopt,
             std::optional<bool> reduceTransparency = std::nullopt) {
        scheme_ = scheme;
        highContrast_ = highContrast;
        reduceTransparency_ = reduceTransparency;
        notifyChanged();
    }

private:
    std::optional<ColorSchemePreference> scheme_;
    std::optional<bool> highContrast_;
    std::optional<bool> reduceTransparency_;
};

}  // namespace platform
