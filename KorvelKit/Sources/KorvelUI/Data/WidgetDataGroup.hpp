#pragma once

#include <map>
#include <memory>
#include <vector>

#include "KorvelFoundation/Coding/UUID.hpp"
#include "KorvelUI/Data/WidgetData.hpp"
#include "Platform/Core/Clock.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"

namespace korvel {

// The value data one widget shows together, one per statistic. It announces a change whenever a member does
// and records when (seconds since 2001-01-01 on its clock), so a panel can key its animation to it.
class WidgetDataGroup final : public platform::ObservableObject, public std::enable_shared_from_this<WidgetDataGroup> {
public:
    using Members = std::map<WidgetStatistic, std::shared_ptr<WidgetValueData>>;

    static std::shared_ptr<WidgetDataGroup> make(Members data, std::shared_ptr<platform::Clock> clock = nullptr);

    const Members& data() const { return data_; }
    // Stores the members and the time; neither announces nor renews the member subscriptions (the provider
    // does both, in that order, when it hands a group new members).
    void setData(Members data);
    double changeTimestamp() const { return changeTimestamp_; }
    void setChangeTimestamp(double timestamp) { changeTimestamp_ = timestamp; }
    const UUID& id() const { return id_; }
    const platform::Clock& clock() const { return *clock_; }

    // Drops the member subscriptions and subscribes to each member's change anew.
    void observeData();

private:
    WidgetDataGroup(Members data, std::shared_ptr<platform::Clock> clock);

    Members data_;
    std::shared_ptr<platform::Clock> clock_;
    double changeTimestamp_ = 0;
    UUID id_;
    std::vector<platform::AnyCancellable> cancellables_;
    std::vector<platform::AnyCancellable> dataCancellables_;
};

}  // namespace korvel
