/*
 * Decides whether animations run, from three answers in order of rank: an override from the
 * environment, the desktop's setting and the application style. One instance is created on first
 * use and shared by the program. When the desktop source reports a change, refresh() resolves the
 * answers again and tells the observers if the result differs. The scoped helper swaps the shared
 * instance for one with a fixed answer.
 */
#include "Platform/UI/Animation/MotionPreference.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QStyle>

#include "Platform/UI/Animation/PortalMotionSource.hpp"

namespace platform {

namespace {

// Empty until shared() fills it or setShared() installs an instance; after setShared() with null,
// the next shared() builds a new one.
std::unique_ptr<MotionPreference>& installed() {
    static std::unique_ptr<MotionPreference> preference;
    return preference;
}

// The style's own switch: a style that animates nothing answers a duration of 0 (its "animate widgets" hint
// off gives that too).
bool applicationStyleAnimates() {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Without a widget application there is no style to ask, and animation counts as on.
    if (!application || !QApplication::style()) return true;
    return QApplication::style()->styleHint(QStyle::SH_Widget_Animation_Duration) > 0;
}

}  // namespace

MotionPreference::MotionPreference(std::unique_ptr<MotionSource> desktop, std::optional<std::string_view> environment,
                                   std::function<bool()> styleAnimates)
    : desktop_(std::move(desktop)),
      override_(environment ? parseOverride(*environment) : std::nullopt),
      styleAnimates_(std::move(styleAnimates)) {
    // The handler holds a plain pointer to this object, which is why the destructor clears it.
    if (desktop_) desktop_->setChangeHandler([this] { refresh(); });
    enabled_ = resolve(override_, desktop_ ? desktop_->animationsEnabled() : std::nullopt,
                       styleAnimates_ ? styleAnimates_() : true);
}

MotionPreference::~MotionPreference() {
    if (desktop_) desktop_->setChangeHandler({});
}

MotionPreference& MotionPreference::shared() {
    auto& preference = installed();
    if (!preference) {
        // getenv needs a terminated string, which a string_view does not promise, hence the copy.
        const char* text = std::getenv(std::string(environmentVariable).c_str());
        const std::optional<std::string_view> environment =
            text ? std::optional<std::string_view>(text) : std::nullopt;
        // With the answer given by the environment, or before the program's event loop exists, the desktop is
        // not asked at all.
        std::unique_ptr<MotionSource> desktop;
        if (!(environment && parseOverride(*environment)) && QCoreApplication::instance())
            desktop = std::make_unique<PortalMotionSource>();
        preference = std::make_unique<MotionPreference>(std::move(desktop), environment, applicationStyleAnimates);
    }
    return *preference;
}

void MotionPreference::setShared(std::unique_ptr<MotionPreference> preference) {
    // The old instance is destroyed with its observers: they are not carried over, and references
    // from shared() to it end here.
    installed() = std::move(preference);
}

MotionPreference::ObserverId MotionPreference::observe(Observer observer) {
    const ObserverId id = nextId_++;
    observers_.emplace(id, std::move(observer));
    return id;
}

void MotionPreference::removeObserver(ObserverId id) { observers_.erase(id); }

void MotionPreference::refresh() {
    const bool enabled = resolve(override_, desktop_ ? desktop_->animationsEnabled() : std::nullopt,
                                 styleAnimates_ ? styleAnimates_() : true);
    // A change in one answer that a higher-ranked one hides leaves the result equal, and nobody is
    // told.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // Observers may remove themselves while being told.
    std::vector<Observer> observers;
    // Because copies are called, an observer removed during the round may still be called once in
    // it.
    for (const auto& [id, observer] : observers_) observers.push_back(observer);
    for (const auto& observer : observers) observer(enabled_);
}

std::optional<bool> MotionPreference::parseOverride(std::string_view text) {
    std::string lower(text);
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "0" || lower == "off" || lower == "no" || lower == "false") return false;
    if (lower == "1" || lower == "on" || lower == "yes" || lower == "true") return true;
    // Unrecognised text is no override, so the desktop and then the style decide.
    return std::nullopt;
}

// An override of true wins over a desktop that says false; the style counts only when neither of
// the others has an answer.
bool MotionPreference::resolve(std::optional<bool> override, std::optional<bool> desktop, bool styleAnimates) {
    if (override) return *override;
    if (desktop) return *desktop;
    return styleAnimates;
}

// No environment is passed, so a variable set on the machine cannot override the fixed answer.
ScopedMotionPreference::ScopedMotionPreference(bool animationsEnabled) {
    MotionPreference::setShared(std::make_unique<MotionPreference>(
        std::make_unique<FixedMotionSource>(animationsEnabled), std::nullopt));
}

ScopedMotionPreference::~ScopedMotionPreference() {
    // Back to a plain "on", not to the desktop: tests must not depend on the machine they run on.
    MotionPreference::setShared(
        std::make_unique<MotionPreference>(std::make_unique<FixedMotionSource>(true), std::nullopt));
}

}  // namespace platform
