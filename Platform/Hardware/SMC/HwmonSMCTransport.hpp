#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Hardware/Hwmon/HwmonTree.hpp"
#include "Platform/Hardware/SMC/SMCKeyStore.hpp"

namespace platform {

// Serves controller keys from the kernel's hwmon chips, so the fan and temperature logic reads real sensors on
// machines without a controller of that kind:
//   - fans, numbered from 0 over all chips in listing order: "FNum", "F<i>Ac" (fanN_input), "F<i>Mn"
//     (fanN_min), "F<i>Mx" (fanN_max), "F<i>Tg" (fanN_target), each "flt " of 4 bytes, and "F<i>ID"
//     ("{fds", 16 bytes, the label in bytes 4-15) when the chip labels the fan;
//   - temperature channels of the Mac controller driver's chip ("applesmc"), which labels each with its
//     controller key, as that key, "flt " in degrees Celsius. Other chips' labels ("Tctl") are not keys.
// The keys are found when the transport opens; values are read from the files at every request.
class HwmonSMCTransport final : public SMCKeyStore {
public:
    explicit HwmonSMCTransport(std::filesystem::path root = "/");

    bool open() override;
    void close() override;

    // Whether a chip's temperature channel is served here (and so not by the thermal source).
    static bool isControllerKeyChannel(const std::string& chipName, const std::optional<std::string>& label);

protected:
    bool isOpen() const override { return open_; }
    std::uint32_t keyCount() override { return static_cast<std::uint32_t>(keys_.size()); }
    std::optional<std::string> keyAt(std::uint32_t index) override;
    std::optional<SMCKeyInfo> keyInfo(const std::string& key) override;
    std::optional<std::vector<std::uint8_t>> readKey(const std::string& key) override;

private:
    enum class Source { fanCount, rpm, millidegrees, label };
    struct Entry {
        Source source = Source::rpm;
        std::filesystem::path file;  // the attribute read for rpm and millidegrees
        std::string text;            // the label for Source::label
    };

    HwmonTree tree_;
    bool open_ = false;
    std::uint32_t fanCount_ = 0;
    std::map<std::string, Entry> entries_;
    std::vector<std::string> keys_;  // entries_ in key order, for enumeration
};

}  // namespace platform
