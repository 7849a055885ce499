/*
 * Checks the display outputs and backlights read from one shared fixture tree. The first test
 * fixes the order of the four outputs, and the later ones rely on it when they pick an output by
 * index. Backlights are checked both on their own and as attached to an output.
 */
#include "Platform/Hardware/Displays/DrmConnectorReader.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

const std::filesystem::path kTree = std::filesystem::path(KORVEL_TEST_SOURCE_DIR) / "fixtures/tree";

TEST(DrmConnectorReaderTest, ListsOutputsByCardTypeAndNumber) {
    const auto connectors = DrmConnectorReader(kTree).connectors();
    std::vector<std::string> names;
    for (const auto& connector : connectors) names.push_back(connector.name);
    // Card nodes, render nodes and other entries are not outputs; DP-2 comes before DP-10.
    EXPECT_EQ(names, (std::vector<std::string>{"card0-DP-2", "card0-DP-10", "card0-eDP-1", "card1-HDMI-A-1"}));
}

TEST(DrmConnectorReaderTest, ReadsStateOfEachOutput) {
    const auto connectors = DrmConnectorReader(kTree).connectors();
    // Stops the test here if the count is off, since the indexing below would run past the end.
    ASSERT_EQ(connectors.size(), 4u);
    const auto& dp2 = connectors[0];
    EXPECT_TRUE(dp2.connected);
    // The field has three states: this output says it is disabled, while DP-10 below publishes
    // nothing and must stay without a value.
    EXPECT_EQ(dp2.enabled, false);
    EXPECT_EQ(dp2.connectorID, 95u);
    EXPECT_EQ(dp2.type, "DP");
    EXPECT_FALSE(dp2.isInternal());

    const auto& dp10 = connectors[1];
    EXPECT_EQ(dp10.enabled, std::nullopt);  // not published
    EXPECT_FALSE(dp10.edid);
    EXPECT_EQ(dp10.modes, std::vector<std::string>{"2560x1440"});

    const auto& panel = connectors[2];
    EXPECT_TRUE(panel.isInternal());
    EXPECT_EQ(panel.dpms, "Off");

    const auto& hdmi = connectors[3];
    EXPECT_EQ(hdmi.cardNumber, 1u);
    EXPECT_EQ(hdmi.type, "HDMI-A");
    EXPECT_FALSE(hdmi.connected);
}

TEST(DrmConnectorReaderTest, LooseBacklightGoesToTheInternalPanelPreferringFirmware) {
    const auto connectors = DrmConnectorReader(kTree).connectors();
    ASSERT_EQ(connectors.size(), 4u);
    // Index 2 is card0-eDP-1, the one internal output. Both backlights in the tree could serve it,
    // and acpi_video0 must win over intel_backlight.
    ASSERT_TRUE(connectors[2].backlight);
    EXPECT_EQ(connectors[2].backlight->name, "acpi_video0");
    EXPECT_DOUBLE_EQ(connectors[2].backlight->fraction, 0.5);
    for (const std::size_t external : {0u, 1u, 3u}) EXPECT_FALSE(connectors[external].backlight);
}

TEST(DrmConnectorReaderTest, BacklightWithZeroMaximumIsSkipped) {
    const auto backlights = DrmConnectorReader(kTree).backlights();
    // A fraction is brightness divided by the maximum, so an entry with a maximum of zero has none
    // and is left out of the list.
    ASSERT_EQ(backlights.size(), 2u);
    EXPECT_EQ(backlights[0].name, "acpi_video0");
    EXPECT_EQ(backlights[1].name, "intel_backlight");
    EXPECT_DOUBLE_EQ(backlights[1].fraction, 0.25);
}

TEST(DrmConnectorReaderTest, NoDrmFolderGivesNoOutputs) {
    EXPECT_TRUE(DrmConnectorReader(kTree / "missing").connectors().empty());
}

}  // namespace
}  // namespace platform
