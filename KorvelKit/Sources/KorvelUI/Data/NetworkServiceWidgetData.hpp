#pragma once

#include "KorvelUI/Data/WidgetData.hpp"
#include "KorvelUI/Presentation/WidgetVocabulary.hpp"

namespace korvel {

// One network service (the configured connection: network name, addresses, router).
class NetworkServiceWidgetData final : public WidgetData {
public:
    struct Reading {
        std::optional<std::string> ssid;
        std::optional<std::string> mode;
        std::optional<std::int64_t> linkQuality;  // percent, 0 to 100
        std::optional<std::string> publicIP;
        std::optional<std::string> localIP;
        std::optional<std::string> subnetMask;
        std::optional<std::string> router;
        double timestamp = 0;
        double id() const { return timestamp; }
        friend bool operator==(const Reading&, const Reading&) = default;
    };

    // Titled with the statistic's title when no title is given; the short title is always "NET".
    NetworkServiceWidgetData(std::optional<std::string> title, std::vector<Reading> readings,
                             std::optional<WidgetIcon> icon, std::string identifier,
                             WidgetNetworkInterfaceKind interfaceType);

    const std::optional<WidgetIcon>& icon() const { return icon_; }
    WidgetNetworkInterfaceKind interfaceType() const { return interfaceType_; }
    const std::vector<Reading>& readings() const { return readings_.elements; }

    void append(Reading reading);
    void clearReadings() override;
    std::optional<Reading> latestReading() const { return readings_.last(); }
    // The latest link quality as a whole percentage.
    std::optional<std::string> formattedValue() const;

private:
    std::optional<WidgetIcon> icon_;
    WidgetNetworkInterfaceKind interfaceType_;
    CappedCollection<Reading> readings_{kWidgetReadingLimit};
};

}  // namespace korvel
