#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KorvelDaemonStats/SMC/SMCReader.hpp"
#include "KorvelDaemonStats/Temperatures/TemperatureCategory.hpp"
#include "KorvelDaemonStats/Temperatures/TemperatureHost.hpp"

namespace korvel {

// One row of a platform's key table; "%" in a pattern stands for each digit 0-9.
struct TemperatureKeyGroup {
    std::vector<std::string> keys;
    std::string name;
    TemperatureCategory category = TemperatureCategory::other;

    friend bool operator==(const TemperatureKeyGroup&, const TemperatureKeyGroup&) = default;
};

struct TemperatureDefinition {
    std::string name;
    TemperatureCategory category = TemperatureCategory::other;

    friend bool operator==(const TemperatureDefinition&, const TemperatureDefinition&) = default;
};

// A controller temperature key ready to be read.
struct TemperatureChannel {
    std::string key;
    std::string type;
    std::int64_t size = 0;
    std::string name;
    TemperatureCategory category = TemperatureCategory::other;

    friend bool operator==(const TemperatureChannel&, const TemperatureChannel&) = default;
};

// What the controller's temperature keys mean: the Intel and Apple Silicon key tables (the host's own
// platform first, so its meaning of a shared key wins), the first Apple Silicon generation's core names, and a
// fallback by the key's second character. Immutable once built.
class TemperatureKeyTables {
public:
    explicit TemperatureKeyTables(const TemperatureHost& host);

    // Built once from this machine.
    static std::shared_ptr<const TemperatureKeyTables> system();

    static const std::vector<TemperatureKeyGroup>& intelGroups();
    static const std::vector<TemperatureKeyGroup>& appleSiliconGroups();
    static std::optional<TemperatureCategory> keyPrefixCategory(std::string_view key);

    const std::map<std::string, TemperatureDefinition>& definitions() const { return definitions_; }
    const std::map<std::string, std::string>& m1CoreNames() const { return m1CoreNames_; }

    // The named channel, or nothing for a key that is not read.
    std::optional<TemperatureChannel> makeChannel(const SMCReader::Channel& channel) const;

private:
    std::map<std::string, TemperatureDefinition> definitions_;
    std::map<std::string, std::string> m1CoreNames_;
};

}  // namespace korvel
