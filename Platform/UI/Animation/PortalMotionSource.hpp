#pragma once

#include <optional>

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

#include "Platform/UI/Animation/MotionPreference.hpp"

namespace platform {

/// The desktop's animation settings through the settings portal on the session bus: GNOME's "enable-animations"
/// (namespace "org.gnome.desktop.interface", a boolean) and KDE's "AnimationDurationFactor" (namespace
/// "org.kde.kdeglobals.KDE", 0 meaning no animation). Read once without waiting for the portal (the answer is
/// absent until it came, and its coming is told as a change) and followed through the portal's
/// SettingChanged signal, accepted only from the portal's own bus name. Without a session bus or a running
/// portal, or where neither desktop publishes its setting, the answer is absent. GNOME's answer wins where both
/// are published.
class PortalMotionSource final : public QObject, public MotionSource {
    Q_OBJECT

public:
    /// Over the session bus.
    PortalMotionSource();
    explicit PortalMotionSource(const QDBusConnection& bus);

    std::optional<bool> animationsEnabled() const override { return gnome_ ? gnome_ : kde_; }

    /// What one portal setting says; absent for settings and values that say nothing about animation.
    static std::optional<bool> meaning(const QString& group, const QString& key, const QVariant& value);

private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void apply(const QString& group, const QString& key, const QVariant& value);

    std::optional<bool> gnome_;
    std::optional<bool> kde_;
};

}  // namespace platform
