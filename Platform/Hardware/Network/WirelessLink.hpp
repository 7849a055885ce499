#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace platform {

// The association of one Wi-Fi interface at one moment: what it is connected to and how. A fact the kernel does
// not give stays absent; a disconnected interface has none.
struct WirelessLink {
    // The radio generations, numbered as the collector's mode table numbers them; none is 0.
    enum class PhyMode : std::int64_t { none = 0, a = 1, b = 2, g = 3, ht = 4, vht = 5, he = 6, eht = 7 };

    std::optional<std::string> ssid;   // valid UTF-8 (bytes that are not become U+FFFD)
    std::optional<std::string> bssid;  // "aa:bb:cc:dd:ee:ff"
    std::optional<std::int64_t> frequency;  // MHz of the operating channel
    std::optional<std::int64_t> channel;    // the IEEE channel number of that frequency
    PhyMode phyMode = PhyMode::none;
    std::optional<double> transmitRate;  // Mbit/s of the last frame sent to the access point

    bool operator==(const WirelessLink&) const = default;
};

// Where the network reader asks for the association of a Wi-Fi interface, by the interface's name. Absent when
// the system has no wireless facts about that interface at all. Not thread-safe.
class WirelessLinkSource {
public:
    virtual ~WirelessLinkSource() = default;
    virtual std::optional<WirelessLink> link(const std::string& interfaceName) = 0;
};

// A source for tests: the links it was given, by interface name, and a count of the questions.
class FakeWirelessLinkSource final : public WirelessLinkSource {
public:
    explicit FakeWirelessLinkSource(std::map<std::string, WirelessLink> links = {}) : links_(std::move(links)) {}

    std::optional<WirelessLink> link(const std::string& interfaceName) override {
        ++questions_;
        const auto found = links_.find(interfaceName);
        if (found == links_.end()) return std::nullopt;
        return found->second;
    }
    int questions() const { return questions_; }

private:
    std::map<std::string, WirelessLink> links_;
    int questions_ = 0;
};

}  // namespace platform
