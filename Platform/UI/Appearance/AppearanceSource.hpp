#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "Platform/UI/Appearance/DesktopSettingSource.hpp"

namespace platform {

/// The desktop's colour-scheme preference.
enum class ColorSchemePreference { noPreference, dark, light };

/// Where the desktop's appearance settings come from. Each answer is absent when the desktop does not say; the
/// change handler hears whenever one of them may have changed.
class AppearanceSource : public DesktopSettingSource {
public:
    virtual std::optional<ColorSchemePreference> colorScheme() const = 0;
    virtual std::optional<bool> highContrast() const = 0;
    virtual std::optional<bool> reduceTransparency() const = 0;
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

/// The desktop's answers, with the colour scheme replaced while the user has chosen light or dark in Korvel's
/// settings: Korvel and KorvelMonitor both draw through one, so the two programs always share one appearance.
class ThemedAppearanceSource final : public AppearanceSource {
public:
    explicit ThemedAppearanceSource(std::unique_ptr<AppearanceSource> desktop) : desktop_(std::move(desktop)) {
        desktop_->setChangeHandler([this] { notifyChanged(); });
    }
    std::optional<ColorSchemePreference> colorScheme() const override {
        return override_ ? override_ : desktop_->colorScheme();
    }
    std::optional<bool> highContrast() const override { return desktop_->highContrast(); }
    std::optional<bool> reduceTransparency() const override { return desktop_->reduceTransparency(); }
    /// None follows the desktop.
    void setOverride(std::optional<ColorSchemePreference> scheme) {
        if (override_ == scheme) return;
        override_ = scheme;
        notifyChanged();
    }
    /// The override that the stored theme ("settingsTheme": "light", "dark"; anything else follows the
    /// desktop) asks for.
    static std::optional<ColorSchemePreference> overrideForTheme(std::string_view stored) {
        if (stored == "light") return ColorSchemePreference::light;
        if (stored == "dark") return ColorSchemePreference::dark;
        return std::nullopt;
    }

private:
    std::unique_ptr<AppearanceSource> desktop_;
    std::optional<ColorSchemePreference> override_;
};

}  // namespace platform
