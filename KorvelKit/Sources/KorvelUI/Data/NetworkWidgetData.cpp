/*
 * Implements the models of a network service and a network interface, which work alike: the
 * constructor fills the history, append and clearReadings announce a change and then make it, and
 * the formatters read the last element. A formatter returns none when the history is empty or the
 * latest reading lacks its figure; it does not go back to an older reading. The two differ in the
 * unit of link quality, a whole percentage for the service and a fraction for the interface.
 */
#include <cmath>

#include "KorvelFoundation/Formatters/SharedFormatters.hpp"
#include "KorvelUI/Data/NetworkInterfaceWidgetData.hpp"
#include "KorvelUI/Data/NetworkServiceWidgetData.hpp"
#include "KorvelUI/Presentation/StatisticPresentation.hpp"

namespace korvel {
namespace {

// Only an absent title is replaced by the statistic's own; an empty string that was given is kept.
std::string titleOr(std::optional<std::string> title, WidgetStatistic statistic) {
    return title ? std::move(*title) : std::string(StatisticPresentation::title(statistic));
}

// An absent value stays absent rather than becoming a bare unit: -52 with " dBm" gives "-52 dBm".
std::optional<std::string> withSuffix(const std::optional<std::int64_t>& value, const char* suffix) {
    if (!value) return std::nullopt;
    return std::to_string(*value) + suffix;
}

}  // namespace

NetworkServiceWidgetData::NetworkServiceWidgetData(std::optional<std::string> title, std::vector<Reading> readings,
                                                   std::optional<WidgetIcon> icon, std::string identifier,
                                                   WidgetNetworkInterfaceKind interfaceType)
    : WidgetData(WidgetStatistic::networkService, titleOr(std::move(title), WidgetStatistic::networkService),
                 std::string("NET"), std::move(identifier)),
      icon_(std::move(icon)),
      interfaceType_(interfaceType) {
    readings_.elements = std::move(readings);
}

void NetworkServiceWidgetData::append(Reading reading) {
    // The notice is sent before the list changes, the order kept by each method here that alters
    // the readings.
    objectWillChange().send();
    readings_.append(std::move(reading));
}

void NetworkServiceWidgetData::clearReadings() {
    // With nothing to remove, returning early spares observers a notice without a change.
    if (readings_.isEmpty()) return;
    objectWillChange().send();
    readings_.elements.clear();
}

std::optional<std::string> NetworkServiceWidgetData::formattedValue() const {
    if (readings_.isEmpty() || !readings_.elements.back().linkQuality) return std::nullopt;
    // The service stores 0 to 100 while the percent formatter is given a fraction, so 73 becomes
    // 0.73.
    const float fraction = static_cast<float>(*readings_.elements.back().linkQuality) / 100.0f;
    return NumberFormatter::percentWhole().string(static_cast<double>(fraction));
}

// Unlike the service, which is always "NET", an interface passes no short title to the base.
NetworkInterfaceWidgetData::NetworkInterfaceWidgetData(std::optional<std::string> title,
                                                       std::vector<Reading> readings,
                                                       std::optional<WidgetIcon> icon, std::string identifier,
                                                       WidgetNetworkInterfaceKind interfaceType,
                                                       std::optional<std::string> macAddress)
    : WidgetData(WidgetStatistic::networkInterface, titleOr(std::move(title), WidgetStatistic::networkInterface),
                 std::nullopt, std::move(identifier)),
      icon_(std::move(icon)),
      interfaceType_(interfaceType),
      macAddress_(std::move(macAddress)) {
    readings_.elements = std::move(readings);
}

void NetworkInterfaceWidgetData::append(Reading reading) {
    objectWillChange().send();
    readings_.append(std::move(reading));
}

void NetworkInterfaceWidgetData::clearReadings() {
    if (readings_.isEmpty()) return;
    objectWillChange().send();
    readings_.elements.clear();
}

std::optional<std::string> NetworkInterfaceWidgetData::formattedValue() const {
    if (readings_.isEmpty() || !readings_.elements.back().linkQuality) return std::nullopt;
    // Already a fraction from 0 to 1, so it is passed on undivided, unlike the service's figure.
    return NumberFormatter::percentWhole().string(static_cast<double>(*readings_.elements.back().linkQuality));
}

std::optional<std::string> NetworkInterfaceWidgetData::formattedTransmitRate() const {
    if (readings_.isEmpty()) return std::nullopt;
    const auto rate = readings_.elements.back().transmitRate;
    // Converting NaN, an infinity or a value beyond 64 bits to an integer is undefined, so those
    // give no text. The bound lies just under the int64 limit of about 9.22e18.
    if (!rate || !std::isfinite(*rate) || std::abs(*rate) >= 9.2e18) return std::nullopt;
    // Cut toward zero, not rounded: 866.7 gives "866 Mbps".
    return std::to_string(static_cast<std::int64_t>(std::trunc(*rate))) + " Mbps";
}

std::optional<std::string> NetworkInterfaceWidgetData::formattedRSSI() const {
    if (readings_.isEmpty()) return std::nullopt;
    return withSuffix(readings_.elements.back().rssi, " dBm");
}

std::optional<std::string> NetworkInterfaceWidgetData::formattedNoise() const {
    if (readings_.isEmpty()) return std::nullopt;
    return withSuffix(readings_.elements.back().noise, " dBm");
}

std::optional<std::string> NetworkInterfaceWidgetData::formattedSignalNoiseRatio() const {
    if (readings_.isEmpty()) return std::nullopt;
    return withSuffix(readings_.elements.back().signalNoiseRatio, " dB");
}

}  // namespace korvel
