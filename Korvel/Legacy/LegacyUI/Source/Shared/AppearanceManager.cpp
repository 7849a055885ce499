/*
 * Mirrors the platform's appearance into plain fields and then tells its own observers. Service
 * callbacks and one queued first call all go through update(), which sets every field before any
 * observer runs. Until the first update() `style` is empty.
 */
#include "Korvel/Legacy/LegacyUI/Source/Shared/AppearanceManager.hpp"

#include <memory>
#include <vector>

#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"

namespace korvel {

AppearanceManager& AppearanceManager::shared() {
    static AppearanceManager manager(platform::AppearanceService::shared(), detectSoftwareRenderer());
    return manager;
}

AppearanceManager::AppearanceManager(platform::AppearanceService& service, bool software)
    : softwareRenderer(software), service_(&service) {
    serviceObserver_ = service.observe([this](const platform::Appearance&) { update(); });
    // Being queued, the first refresh also reaches observers added right after construction.
    platform::DispatchQueue::main().async([this, watch = lifetime_.watch()] {
        if (watch) update();
    });
}

AppearanceManager::~AppearanceManager() {
    // Ended first, so a refresh still in the queue finds its watch expired; the service callback
    // holds `this` and has to go too.
    lifetime_.end();
    if (service_) service_->removeObserver(serviceObserver_);
}

void AppearanceManager::update() {
    const platform::Appearance& appearance = service_->appearance();
    // Only the plain dark appearance counts as dark; a high-contrast dark look is drawn as light.
    style = appearance.dark && !appearance.highContrast ? Style::dark : Style::light;
    axReduceTransparency = appearance.reduceTransparency;
    axIncreaseContrast = appearance.highContrast;
    // Calling from a copy lets an observer add or remove observers. One removed during the round
    // is still called in it.
    std::vector<Observer> current;
    for (const auto& [id, observer] : observers_) current.push_back(observer);
    for (const auto& observer : current) observer();
}

AppearanceManager::ObserverId AppearanceManager::addObserver(Observer observer) {
    const ObserverId id = nextId_++;
    observers_.emplace(id, std::move(observer));
    return id;
}

void AppearanceManager::removeObserver(ObserverId id) { observers_.erase(id); }

bool AppearanceManager::detectSoftwareRenderer(const std::filesystem::path& driDirectory) {
    std::error_code error;
    // An entry such as renderD128 means hardware rendering. If the directory cannot be opened, the
    // loop has nothing to visit and the answer is true.
    for (const auto& entry : std::filesystem::directory_iterator(driDirectory, error))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return false;
    return true;
}

}  // namespace korvel
