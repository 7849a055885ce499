/*
 * Holds one network interface's description together with a capped history of its readings. The
 * icon, interface type and MAC address are set at construction and have no setters; only the
 * readings change, through append and clearReadings. The latest reading is the last element, so
 * readings must be supplied oldest first, and the formatted texts are made from that element
 * alone.
 */
#pragma once

#include "KorvelUI/Data/WidgetData.hpp"
#include "KorvelUI/Presentation/WidgetVocabulary.hpp"

namespace korvel {

// One network interface (the hardware link: MAC address, transmit rate, radio figures).
class NetworkInterfaceWidgetData final : public WidgetData {
public:
    // Each figure is optional, so an unreported one stays distinct from zero. Equality includes
    // the timestamp: the same figures taken at two times are different readings.
    struct Reading {
        std::optional<double> transmitRate;  // megabits per second
        std::optional<std::string> channel;
        std::optional<std::string> bssid;
        std::optional<std::int64_t> rssi;   // dBm
        std::optional<std::int64_t> noise;  // dBm
        std::optional<std::int64_t> signalNoiseRatio;  // dB
        std::optional<float> linkQuality;   // fraction, 0 to 1
        double timestamp = 0;
        // The timestamp doubles as identity, so two readings with equal timestamps share an id.
        double id() const { return timestamp; }
        friend bool operator==(const Reading&, const Reading&) = default;
    };

    NetworkInterfaceWidgetData(std::optional<std::string> title, std::vector<Reading> readings,
                               std::optional<WidgetIcon> icon, std::string identifier,
                               WidgetNetworkInterfaceKind interfaceType, std::optional<std::string> macAddress);

    const std::optional<WidgetIcon>& icon() const { return icon_; }
    WidgetNetworkInterfaceKind interfaceType() const { return interfaceType_; }
    const std::optional<std::string>& macAddress() const { return macAddress_; }
    const std::vector<Reading>& readings() const { return readings_.elements; }

    void append(Reading reading);
    void clearReadings() override;
    // None when there are no readings; otherwise a copy, unaffected by later appends.
    std::optional<Reading> latestReading() const { return readings_.last(); }
    std::optional<std::string> formattedValue() const;
    // "866 Mbps" (whole part), "-52 dBm", "25 dB"; none without the latest figure.
    std::optional<std::string> formattedTransmitRate() const;
    std::optional<std::string> formattedRSSI() const;
    std::optional<std::string> formattedNoise() const;
    std::optional<std::string> formattedSignalNoiseRatio() const;

private:
    std::optional<WidgetIcon> icon_;
    WidgetNetworkInterfaceKind interfaceType_;
    std::optional<std::string> macAddress_;
    CappedCollection<Reading> readings_{kWidgetReadingLimit};
};

}  // namespace korvel
