/*
 * Bundles value data into one observable whose change time moves with every announcement. A
 * member's announcement is passed on by the group, and the group's own subscription then records
 * the time.
 */
#include "KorvelUI/Data/WidgetDataGroup.hpp"

namespace korvel {

WidgetDataGroup::WidgetDataGroup(Members data, std::shared_ptr<platform::Clock> clock)
    : data_(std::move(data)), clock_(clock ? std::move(clock) : platform::Clock::system()), id_(UUID::random()) {
    changeTimestamp_ = clock_->referenceSeconds();
}

std::shared_ptr<WidgetDataGroup> WidgetDataGroup::make(Members data, std::shared_ptr<platform::Clock> clock) {
    // Subscribing waits until a shared_ptr owns the group, because observeData needs
    // weak_from_this. The closures hold weak pointers: the group stores the subscriptions, and a
    // strong one would keep it alive forever.
    std::shared_ptr<WidgetDataGroup> group(new WidgetDataGroup(std::move(data), std::move(clock)));
    std::weak_ptr<WidgetDataGroup> weak = group;
    group->cancellables_.push_back(group->objectWillChange().publisher().sink([weak](platform::Void) {
        if (auto self = weak.lock()) self->changeTimestamp_ = self->clock_->referenceSeconds();
    }));
    group->observeData();
    return group;
}

void WidgetDataGroup::setData(Members data) {
    changeTimestamp_ = clock_->referenceSeconds();
    data_ = std::move(data);
}

void WidgetDataGroup::observeData() {
    // Old subscriptions go first, so replaced members stop reaching the group.
    dataCancellables_.clear();
    std::weak_ptr<WidgetDataGroup> weak = weak_from_this();
    for (const auto& [statistic, member] : data_) {
        if (!member) continue;
        dataCancellables_.push_back(member->objectWillChange().publisher().sink([weak](platform::Void) {
            if (auto self = weak.lock()) self->objectWillChange().send();
        }));
    }
}

}  // namespace korvel
