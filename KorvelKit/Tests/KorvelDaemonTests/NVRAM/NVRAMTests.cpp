#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KorvelDaemon/NVRAM/NVRAM.hpp"
#include "Platform/Hardware/Firmware/FirmwareError.hpp"

namespace korvel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Variables in memory; `unavailable` stands for a system that cannot switch.
class FakeStore final : public platform::FirmwareVariableStore {
public:
    std::optional<platform::FirmwareValue> read(const std::string& name) const override {
        const auto found = variables.find(name);
        return found == variables.end() ? std::nullopt : std::optional(found->second);
    }
    bool set(const std::string& name, const platform::FirmwareValue& value) override {
        check();
        if (refuse) return false;
        variables[name] = value;
        return true;
    }
    bool remove(const std::string& name) override {
        check();
        if (refuse) return false;
        variables.erase(name);
        return true;
    }
    void check() const {
        if (unavailable) throw platform::FirmwareError(platform::FirmwareErrorCode::unavailable, "cannot switch");
    }

    std::map<std::string, platform::FirmwareValue> variables;
    bool refuse = false;
    bool unavailable = false;
};

TEST(NVRAMTest, TrimIsOnOnlyForTheSingleByteOne) {
    auto store = std::make_shared<FakeStore>();
    NVRAM nvram(store);
    EXPECT_FALSE(handleGetTrimStatus(nvram));
    for (const platform::FirmwareValue& value :
         {platform::FirmwareValue(Bytes{0x01, 0x00}), platform::FirmwareValue(Bytes{0x02}),
          platform::FirmwareValue(Bytes{}), platform::FirmwareValue(true), platform::FirmwareValue(std::string("1"))}) {
        store->variables["EnableTRIM"] = value;
        EXPECT_FALSE(handleGetTrimStatus(nvram));
    }
    store->variables["EnableTRIM"] = Bytes{0x01};
    EXPECT_TRUE(handleGetTrimStatus(nvram));
}

TEST(NVRAMTest, SwitchingRepliesWhetherTheChangeWasMade) {
    auto store = std::make_shared<FakeStore>();
    NVRAM nvram(store);
    EXPECT_TRUE(handleToggleTrim(nvram, true));
    EXPECT_TRUE(handleToggleTrim(nvram, true));
    EXPECT_EQ(store->variables.at("EnableTRIM"), platform::FirmwareValue(Bytes{0x01}));
    EXPECT_TRUE(handleGetTrimStatus(nvram));

    store->variables["EnableTRIM"] = std::string("whatever");
    EXPECT_TRUE(handleToggleTrim(nvram, false));
    EXPECT_FALSE(store->variables.count("EnableTRIM"));

    store->refuse = true;
    EXPECT_FALSE(handleToggleTrim(nvram, true));
    EXPECT_FALSE(handleGetTrimStatus(nvram));
}

TEST(NVRAMTest, ASystemThatCannotSwitchIsAnErrorNotAFalseSuccess) {
    auto store = std::make_shared<FakeStore>();
    store->unavailable = true;
    NVRAM nvram(store);
    EXPECT_THROW(handleToggleTrim(nvram, true), platform::FirmwareError);
    EXPECT_THROW(handleToggleTrim(nvram, false), platform::FirmwareError);
    EXPECT_FALSE(handleGetTrimStatus(nvram));
}

}  // namespace
}  // namespace korvel
