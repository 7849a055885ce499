#pragma once

#include <optional>

#include <QDBusVariant>
#include <QObject>

#include "Platform/UI/Appearance/AppearanceSource.hpp"

namespace platform {

/// The desktop portal's appearance settings on the session bus: "color-scheme" (0 no preference, 1 dark,
/// 2 light) and "contrast" (1 high) in the namespace "org.freedesktop.appearance", read once and followed
/// through the portal's SettingChanged signal, which is accepted only from the portal's own bus name. Without
/// a session bus or a running portal every answer is absent. The portal has no reduce-transparency setting.
class PortalAppearanceSource final : public QObject, public AppearanceSource {
    Q_OBJECT

public:
    PortalAppearanceSource();

    std::optional<ColorSchemePreference> colorScheme() const override { return scheme_; }
    std::optional<bool> highContrast() const override { return highContrast_; }
    std::optional<bool> reduceTransparency() const override { return std::nullopt; }

    /// The meaning of a "color-scheme" value; absent for values the portal does not define.
    static std::optional<ColorSchemePreference> schemeFromPortalValue(unsigned value);

private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void apply(const QString& key, const QVariant& value);

    std::optional<ColorSchemePreference> scheme_;
    std::optional<bool> highContrast_;
};

}  // namespace platform
