/*
 * Turns desktop settings read from the portal into one yes-or-no answer about animation. The first
 * read and later change signals both pass through meaning(), which judges a value, and apply(),
 * which stores it per desktop. An unusable value is dropped, so the last good answer stays.
 */
#include "Platform/UI/Animation/PortalMotionSource.hpp"

#include "Platform/UI/Appearance/PortalSettings.hpp"

namespace platform {

namespace {

const QString gnomeGroup = QStringLiteral("org.gnome.desktop.interface");
const QString gnomeKey = QStringLiteral("enable-animations");
const QString kdeGroup = QStringLiteral("org.kde.kdeglobals.KDE");
const QString kdeKey = QStringLiteral("AnimationDurationFactor");

}  // namespace

PortalMotionSource::PortalMotionSource() : PortalMotionSource(QDBusConnection::sessionBus()) {}

PortalMotionSource::PortalMotionSource(const QDBusConnection& bus) {
    // Asked when the first animation starts, which may be on a page the user opened: the window must not wait.
    portalsettings::readLaterAndFollow(
        bus, {{gnomeGroup, gnomeKey}, {kdeGroup, kdeKey}},
        [this](const QString& group, const QString& key, const QVariant& value) {
            const auto before = animationsEnabled();
            apply(group, key, value);
            // A reply that leaves the combined answer alone is not announced: once GNOME has said
            // true, KDE's factor 0 changes nothing.
            if (animationsEnabled() != before) notifyChanged();
        },
        this, SLOT(settingChanged(QString, QString, QDBusVariant)));
}

std::optional<bool> PortalMotionSource::meaning(const QString& group, const QString& key, const QVariant& value) {
    if (group == gnomeGroup && key == gnomeKey) {
        // Other types are refused, since toBool() would also convert texts and numbers.
        if (value.typeId() != QMetaType::Bool) return std::nullopt;
        return value.toBool();
    }
    if (group == kdeGroup && key == kdeKey) {
        // KDE keeps its settings as text; the factor scales every duration.
        bool ok = false;
        const double factor = value.toString().toDouble(&ok);
        // Written as a negation so that NaN is refused along with negative factors.
        if (!ok || !(factor >= 0)) return std::nullopt;
        return factor > 0;
    }
    return std::nullopt;
}

void PortalMotionSource::apply(const QString& group, const QString& key, const QVariant& value) {
    const auto answer = meaning(group, key, value);
    if (!answer) return;
    if (group == gnomeGroup) gnome_ = answer;
    else kde_ = answer;
}

void PortalMotionSource::settingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    const QVariant setting = portalsettings::unwrap(value.variant());
    // Checked before apply() so that signals about other settings notify nobody.
    if (!meaning(group, key, setting)) return;
    apply(group, key, setting);
    notifyChanged();
}

}  // namespace platform
