#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "Platform/Core/Lifetime.hpp"

namespace platform {
class AppearanceService;
}

namespace korvel {

/// The display conditions that change how the legacy screens draw: dark or light, reduced transparency,
/// increased contrast, and whether graphics are drawn in software. Refreshed from the appearance service at
/// every change it reports; after every refresh the in-process notification "korvelAppearanceChangedNotification"
/// goes to the observers (also when nothing changed). GUI thread only.
class AppearanceManager {
public:
    enum class Style { light, dark };
    using Observer = std::function<void()>;
    using ObserverId = std::uint64_t;

    static constexpr const char* appearanceChangedNotification = "korvelAppearanceChangedNotification";

    /// The program's instance, on the shared appearance service.
    static AppearanceManager& shared();

    /// Observes `service`; the first refresh is queued on the main queue. `softwareRenderer` is decided once.
    AppearanceManager(platform::AppearanceService& service, bool softwareRenderer);
    ~AppearanceManager();
    AppearanceManager(const AppearanceManager&) = delete;
    AppearanceManager& operator=(const AppearanceManager&) = delete;

    bool axReduceTransparency = false;
    bool axIncreaseContrast = false;
    bool softwareRenderer = false;
    std::optional<Style> style;

    /// Reads the state again and posts the notification.
    void update();

    ObserverId addObserver(Observer observer);
    void removeObserver(ObserverId id);

    /// True when the machine offers no hardware render node (graphics are then drawn in software).
    static bool detectSoftwareRenderer(const std::filesystem::path& driDirectory = "/dev/dri");

private:
    platform::AppearanceService* service_;
    std::uint64_t serviceObserver_ = 0;
    std::map<ObserverId, Observer> observers_;
    ObserverId nextId_ = 1;
    platform::Lifetime lifetime_;  // the first refresh is queued: it runs only while the manager lives
};

}  // namespace korvel
