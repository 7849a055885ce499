/*
 * Gives every group a unique name and tells registered observers when a group ends. The destructor
 * collects the observers under the lock and calls them later on the main queue with the lock
 * released, so an observer may itself add or remove observers.
 */
#include "MaterialView/Effects/BlendGroup.hpp"

#include <map>
#include <mutex>

#include <QUuid>

#include "Platform/Core/DispatchQueue.hpp"

namespace brenlow {

namespace {
struct Observers {
    std::mutex mutex;
    std::map<BlendGroup::ObserverId, std::shared_ptr<std::function<void(const QString&)>>> entries;
    BlendGroup::ObserverId next = 1;
};
Observers& observers() {
    static auto* shared = new Observers;  // outlives every group, also at exit
    return *shared;
}
}  // namespace

BlendGroup::BlendGroup() : value_(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()) {}

BlendGroup::~BlendGroup() {
    std::vector<std::weak_ptr<std::function<void(const QString&)>>> targets;
    {
        auto& all = observers();
        std::lock_guard lock(all.mutex);
        // Weak references: an observer removed before the queued call runs can no longer be locked
        // and is skipped.
        for (auto& [id, observer] : all.entries) targets.push_back(observer);
    }
    if (targets.empty()) return;
    // The name is copied into the task because the group is gone when it runs.
    platform::DispatchQueue::main().async([targets = std::move(targets), value = value_] {
        for (const auto& weak : targets)
            if (auto observer = weak.lock()) (*observer)(value);
    });
}

std::shared_ptr<BlendGroup> BlendGroup::shared() {
    static const std::shared_ptr<BlendGroup> group = std::make_shared<BlendGroup>();
    return group;
}

BlendGroup::ObserverId BlendGroup::observeDeinit(std::function<void(const QString&)> observer) {
    auto& all = observers();
    std::lock_guard lock(all.mutex);
    // Ids count up from 1 and are not reused after a removal.
    const ObserverId id = all.next++;
    all.entries.emplace(id, std::make_shared<std::function<void(const QString&)>>(std::move(observer)));
    return id;
}

void BlendGroup::removeObserver(ObserverId id) {
    auto& all = observers();
    std::lock_guard lock(all.mutex);
    all.entries.erase(id);
}

}  // namespace brenlow
