#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "Platform/UI/Appearance/DesktopSettingSource.hpp"

namespace platform {

/// Where the desktop's wish about animation comes from. The answer is absent when the desktop does not say; the
/// change handler hears whenever it may have changed.
class MotionSource : public DesktopSettingSource {
public:
    /// False when the desktop asks for no animation.
    virtual std::optional<bool> animationsEnabled() const = 0;
};

/// A source with a fixed answer, changed by hand: for tests.
class FixedMotionSource final : public MotionSource {
public:
    explicit FixedMotionSource(std::optional<bool> enabled = std::nullopt) : enabled_(enabled) {}
    std::optional<bool> animationsEnabled() const override { return enabled_; }
    void set(std::optional<bool> enabled) {
        enabled_ = enabled;
        notifyChanged();
    }

private:
    std::optional<bool> enabled_;
};

/// The one switch that turns animation off. Every animation of the programs (view values, widget fades and
/// frames, layer animations) asks it when it starts: with animation off it ends at its final state at once, in
/// the same turn, completions included. Nothing else changes.
///
/// The answer is, first to say wins: the environment variable KORVEL_ANIMATIONS ("0"/"off"/"no"/"false" or
/// "1"/"on"/"yes"/"true", for tests and for users who want it), then the desktop (GNOME's and KDE's animation
/// settings through the settings portal), then the widget style's animation hint (a duration of 0 is off).
/// It is worked out once when the preference is made and again when the desktop reports a change; callers read
/// the kept answer. Main thread only.
class MotionPreference {
public:
    using Observer = std::function<void(bool animationsEnabled)>;
    using ObserverId = std::uint64_t;

    static constexpr std::string_view environmentVariable = "KORVEL_ANIMATIONS";

    /// `environment` is the override's text (absent: unset); `styleAnimates` answers the style's hint (absent:
    /// animation is on by default).
    MotionPreference(std::unique_ptr<MotionSource> desktop, std::optional<std::string_view> environment,
                     std::function<bool()> styleAnimates = {});
    ~MotionPreference();
    MotionPreference(const MotionPreference&) = delete;
    MotionPreference& operator=(const MotionPreference&) = delete;

    /// The switch of the running program: the shared preference's answer.
    static bool animationsEnabled() { return shared().enabled(); }

    /// The program's preference, reading the environment, the desktop portal and the application's style
    /// (created on first use).
    static MotionPreference& shared();
    /// Replaces the shared preference (tests); nullptr goes back to the desktop's.
    static void setShared(std::unique_ptr<MotionPreference> preference);

    bool enabled() const { return enabled_; }

    /// Observers hear of every change of the answer.
    ObserverId observe(Observer observer);
    void removeObserver(ObserverId id);

    /// Works the answer out again (after a style change, say); tells the observers when it changed.
    void refresh();

    /// The override's meaning: absent for an empty or unknown text.
    static std::optional<bool> parseOverride(std::string_view text);
    /// The rule above.
    static bool resolve(std::optional<bool> override, std::optional<bool> desktop, bool styleAnimates);

private:
    std::unique_ptr<MotionSource> desktop_;
    std::optional<bool> override_;
    std::function<bool()> styleAnimates_;
    bool enabled_ = true;
    std::map<ObserverId, Observer> observers_;
    ObserverId nextId_ = 1;
};

/// For tests: animation on or off while the scope lives, whatever the desktop says.
class ScopedMotionPreference {
public:
    explicit ScopedMotionPreference(bool animationsEnabled);
    ~ScopedMotionPreference();
    ScopedMotionPreference(const ScopedMotionPreference&) = delete;
    ScopedMotionPreference& operator=(const ScopedMotionPreference&) = delete;
};

}  // namespace platform
