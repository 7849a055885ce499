/*
 * Checks how raw power event strings become short display texts. The key, sleep and wake tests
 * compare whole results, while the word test checks the matching that keeps a text such as
 * "Invalid" from passing for a lid event. No fixture or state is shared between the tests.
 */
#include <gtest/gtest.h>

#include "KorvelDaemonStats/Power/PowerReasonText.hpp"

namespace {

namespace text = korvel::PowerReasonText;

struct Case {
    const char* raw;
    const char* shown;
};

TEST(PowerReasonText, Keys) {
    EXPECT_EQ(text::reasonKey("EC.LidOpen (User)"), "eclidopenuser");
    EXPECT_EQ(text::reasonKey("  Wi-Fi: TCP_Data!  "), "wifitcpdata");
    // The literal is split before the 2 because a hex escape takes in all hex digits that follow
    // it, so \xA92 would be read as one escape. The accented letter keeps both its bytes in the
    // key.
    EXPECT_EQ(text::reasonKey("Caf\xC3\xA9 \xE2\x80\x94 2"), "caf\xC3\xA9" "2");  // the dash is punctuation
    EXPECT_EQ(text::reasonKey(""), "");
}

// Case and spacing do not matter, and an empty or blank reason gives the same "Unknown" as an
// unrecognised one.
TEST(PowerReasonText, SleepReasons) {
    const Case cases[] = {
        {"  Idle Sleep\n", "Idle"},
        {"idle sleep", "Idle"},
        {"Clamshell Sleep", "Lid Close"},
        {"", "Unknown"},
        {" \n\t", "Unknown"},
        {"Dark Wake Thermal Emergency", "Dark Wake Thermal Emergency"},
        {"Sleep Service Back to Sleep", "Return To Sleep"},
        {"SleepServiceBackToSleep", "Return To Sleep"},
        {"LOW POWER", "Low Power"},
        {"Something Else", "Unknown"},
        {"Maintenance Sleep", "Maintenance"},
        {"Power Button Sleep", "Power Button"},
        {"thermal shutdown", "Thermal Emergency"},
        // "lid" counts as a word of its own, so a word that merely contains it is no lid.
        {"Invalid Sleep", "Unknown"},
        {"Lid Sleep", "Lid Close"},
        {"LidClose", "Lid Close"},
        {"lid-close", "Lid Close"},
        {"LID", "Lid Close"},
        {"Solid Idle", "Idle"},
    };
    for (const auto& c : cases) EXPECT_EQ(text::sleepReasonText(c.raw), c.shown) << "'" << c.raw << "'";
}

// Here an unrecognised reason gives "System Wake" and an empty one "Unknown"; "..." has no letters
// but is not empty, so it counts as unrecognised.
TEST(PowerReasonText, WakeReasons) {
    const Case cases[] = {
        {"EC.LidOpen", "Lid Open"},
        {"SMC.OutboxNotEmpty lid", "Lid Open"},
        {"EC.LidOpen (User)", "Lid Open"},
        {"ARPT wifi magic packet", "Magic Wi-Fi Packet"},
        {"enet0 MagicPacket", "Ethernet Magic Packet"},
        {"RTC Maintenance", "Scheduled Wake"},
        {"RTC timer", "Scheduled Wake"},
        {"Invalid", "System Wake"},
        {"Something", "System Wake"},
        {"", "Unknown"},
        {"...", "System Wake"},
        {"SMC.TrackpadKeyboard", "Trackpad/Keyboard"},
        {"XHC1 usb device attach", "USB Device Attach"},
        {"wifi firmwarecrash", "Wi-Fi Firmware Crash"},
        {"ENET.TCPTimeout", "Ethernet TCP Timeout"},
        {"WiFi.Conflict mdnsconflict", "Wi-Fi MDNS Conflict"},
        {"WiFi.ScanOffLoad", "Wi-Fi Scan Off Load"},
        {"Clamshell open", "Lid Open"},
        {"EC.KeyboardTouchpad", "Trackpad/Keyboard"},
    };
    for (const auto& c : cases) EXPECT_EQ(text::wakeReasonText(c.raw), c.shown) << "'" << c.raw << "'";
}

TEST(PowerReasonText, Words) {
    EXPECT_TRUE(text::containsWord("the lid", "LID"));
    // No space surrounds Lid here: the capital after HID starts the word and the digit ends it. In
    // "lids" the s carries the word on, so it does not match.
    EXPECT_TRUE(text::containsWord("HIDLid2", "lid"));
    EXPECT_FALSE(text::containsWord("Invalid", "lid"));
    EXPECT_FALSE(text::containsWord("lids", "lid"));
    EXPECT_FALSE(text::containsWord("", "lid"));
}

}  // namespace
