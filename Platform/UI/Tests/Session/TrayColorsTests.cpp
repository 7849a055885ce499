#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "Platform/UI/Session/TrayColors.hpp"

namespace platform::session {
namespace {

// A tray that publishes what it is given.
class FakeTrayColorSource final : public TrayColorSource {
public:
    explicit FakeTrayColorSource(std::optional<TrayColors> colors) : colors_(std::move(colors)) {}
    std::optional<TrayColors> colors() const override { return colors_; }

private:
    std::optional<TrayColors> colors_;
};

// xfce4-panel's dark and light panels publish these (the property as `xprop` shows it on the tray's window).
const std::vector<std::uint32_t> lightOnDark{61166, 61166, 60652, 61166, 61166, 60652,
                                             61166, 61166, 60652, 61166, 61166, 60652};
const std::vector<std::uint32_t> darkOnLight{11822, 13364, 13878, 11822, 13364, 13878,
                                             11822, 13364, 13878, 11822, 13364, 13878};

TEST(TrayColors, ReadsTheFourColoursOfTheProperty) {
    EXPECT_EQ(TrayColors::fromProperty(darkOnLight)->normal, QColor(0x2e, 0x34, 0x36));
    // In order, 16 bits a channel; bits above the sixteenth are not the colour's.
    const std::vector<std::uint32_t> four{0xffff, 0, 0, 0, 0xffff, 0, 0, 0, 0xffff, 0x18080, 0x8080, 0x8080};
    const auto colours = TrayColors::fromProperty(four);
    ASSERT_TRUE(colours);
    EXPECT_EQ(colours->normal, QColor(255, 0, 0));
    EXPECT_EQ(colours->error, QColor(0, 255, 0));
    EXPECT_EQ(colours->warning, QColor(0, 0, 255));
    EXPECT_EQ(colours->success, QColor(128, 128, 128));
}

TEST(TrayColors, APropertyOfAnotherLengthIsNone) {
    EXPECT_FALSE(TrayColors::fromProperty({}));
    EXPECT_FALSE(TrayColors::fromProperty(std::span(lightOnDark).first(11)));
    std::vector<std::uint32_t> longer = lightOnDark;
    longer.push_back(0);
    EXPECT_FALSE(TrayColors::fromProperty(longer));
}

struct LookCase {
    const char* name;
    std::optional<std::vector<std::uint32_t>> published;  // the tray's property, none when it has none
    std::optional<bool> backgroundDark;                   // what the tray's pixels say
    bool desktopDark;
    bool expectedDark;
    bool backgroundRead;
};

void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class TrayLook : public testing::TestWithParam<LookCase> {};

TEST_P(TrayLook, TheTraysForegroundDecidesThenItsBackgroundThenTheDesktop) {
    const LookCase& c = GetParam();
    const FakeTrayColorSource source(c.published ? TrayColors::fromProperty(*c.published) : std::nullopt);
    bool read = false;
    Appearance desktop = c.desktopDark ? Appearance::darkAppearance() : Appearance::light();
    desktop.accent = QColor(10, 20, 30);
    const Appearance look = trayLook(
        source,
        [&] {
            read = true;
            return c.backgroundDark;
        },
        desktop);
    EXPECT_EQ(look.dark, c.expectedDark);
    EXPECT_EQ(read, c.backgroundRead);
    EXPECT_EQ(look.accent, desktop.accent);  // the rest is the desktop's
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrayLook,
    testing::Values(
        // A dark panel whose icons blend into it (transparent icons over a panel the pixels misread as light):
        // the tray's light foreground still gives light marks.
        LookCase{"light_foreground_on_a_light_desktop", lightOnDark, false, false, true, false},
        LookCase{"dark_foreground_on_a_dark_desktop", darkOnLight, true, true, false, false},
        LookCase{"nothing_published_dark_background", std::nullopt, true, false, true, true},
        LookCase{"nothing_published_light_background", std::nullopt, false, true, false, true},
        LookCase{"nothing_published_nor_read", std::nullopt, std::nullopt, true, true, true},
        LookCase{"malformed_property_dark_background", std::vector<std::uint32_t>{1, 2, 3}, true, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::session
