#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace brenlow {

/// What the machine the program runs on is: a stable identifier, a readable operating-system version and the
/// hardware model.
///
/// The identifier is the machine identity hashed for this application (never the raw machine id, which must
/// not leave the machine): stable for Korvel on this machine, useless for linking it to anything else.
struct DeviceInfo {
    /// Upper-case canonical UUID text.
    std::string uuid;
    /// The distribution's name and version, then the kernel release in parentheses:
    /// "Debian GNU/Linux 12 (6.1.0-18-amd64)".
    std::string osVersion;
    /// The hardware model from the firmware tables or the device tree; empty when it cannot be read.
    std::string model;

    bool operator==(const DeviceInfo&) const = default;

    /// The running machine's; none when the identity cannot be read.
    static std::optional<DeviceInfo> current();
    /// The same with /etc, /proc and /sys under `root` and the identifier from `identifier` (tests).
    static std::optional<DeviceInfo> current(const std::filesystem::path& root,
                                             const std::function<std::optional<std::string>()>& identifier);
    /// This machine's identifier for Korvel (sd-id128's application-specific machine id); none without a
    /// machine id.
    static std::optional<std::string> machineIdentifier();

    /// "DeviceInfo:\nUUID: …\nOS Version: …\nModel: …".
    std::string debugDescription() const;

    /// The operating-system text from the contents of an os-release file and a kernel release.
    static std::string osVersionText(const std::string& osRelease, const std::string& kernelRelease);
    /// The hardware model under `root`: the DMI product name (with its version when the firmware gives a real
    /// one), else the device tree's model; empty when there is neither.
    static std::string hardwareModel(const std::filesystem::path& root);
};

/// Keys "uuid", "osVersion" and "model", all required.
void to_json(nlohmann::json& json, const DeviceInfo& info);
void from_json(const nlohmann::json& json, DeviceInfo& info);

}  // namespace brenlow

template <>
struct std::hash<brenlow::DeviceInfo> {
    std::size_t operator()(const brenlow::DeviceInfo& info) const noexcept;
};
