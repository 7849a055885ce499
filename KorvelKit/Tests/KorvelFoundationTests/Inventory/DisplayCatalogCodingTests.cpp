#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "InventoryTestSupport.hpp"
#include "KorvelFoundation/Inventory/DisplayCatalogSnapshot.hpp"
#include "KorvelFoundation/Inventory/InventoryDates.hpp"

namespace korvel {
namespace {

using testing::expectDecodeFailures;
using testing::expectRoundTrip;
using testing::keysOf;
using Code = DecodingError::Code;

DisplayModeSnapshot mode(std::int32_t id, std::int64_t width, std::int64_t height,
                         std::optional<double> rate) {
    return DisplayModeSnapshot{.id = id,
                               .width = width,
                               .height = height,
                               .isUsableForDesktopGUI = true,
                               .isSafeForHardware = true,
                               .refreshRate = rate};
}

DisplayCatalogItem fullDisplay() {
    DisplayModeSnapshot native = mode(std::numeric_limits<std::int32_t>::max(), 2560, 1440, 60);
    native.isNative = true;
    native.isDefault = true;
    native.ppi = 109;
    native.depthFormat = 8;
    native.samplesPerPixel = 3;
    native.pixelEncoding = "--------RRRRRRRRGGGGGGGGBBBBBBBB";
    return DisplayCatalogItem{
        .identifier = "4294967295",
        .displayID = std::numeric_limits<std::uint32_t>::max(),
        .name = "DELL U2719D",
        .vendorID = "10AC",
        .productID = "D0A5",
        .serialNumber = 0,
        .edid = BinaryData{{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}},
        .manufactureDate = "Week 12, 2020",
        .backlight = 0.75,
        .isBacklit = false,
        .isInternal = false,
        .isAsleep = false,
        .isActive = true,
        .isMain = true,
        .rotation = 90,
        .widthMillimeters = 596.74,
        .heightMillimeters = 335.66,
        .unitNumber = 1,
        .previewIconPath = "/usr/share/icons/hicolor/scalable/devices/video-display.svg",
        .currentMode = native,
        .modes = {native, mode(std::numeric_limits<std::int32_t>::min(), 1920, 1080, std::nullopt)},
    };
}

DisplayCatalogItem bareDisplay() {
    return DisplayCatalogItem{.identifier = "1", .displayID = 1, .vendorID = "00", .productID = "00"};
}

TEST(DisplayCatalogCoding, FullAndBareCataloguesSurviveBothWireForms) {
    const DisplayCatalogSnapshot full{{fullDisplay(), bareDisplay()}, Date{700000000}};
    const JSON encoded = expectRoundTrip(full);
    EXPECT_EQ(encoded["displays"][0]["edid"], "AP///////wA=");
    EXPECT_EQ(encoded["displays"][0]["displayID"].get<std::uint64_t>(), 4294967295u);

    EXPECT_EQ(keysOf(encoded["displays"][1]),
              (std::vector<std::string>{"displayID", "heightMillimeters", "identifier", "isActive",
                                        "isAsleep", "isInternal", "isMain", "modes", "productID", "rotation",
                                        "unitNumber", "vendorID", "widthMillimeters"}));
    EXPECT_EQ(
        keysOf(coding::encodeValue(mode(1, 640, 480, std::nullopt))),
        (std::vector<std::string>{"height", "id", "isBuiltIn", "isDefault", "isNative", "isSafeForHardware",
                                  "isStretched", "isTVOutput", "isUsableForDesktopGUI", "width"}));
}

TEST(DisplayCatalogCoding, EmptyValueCarriesTheDistantPast) {
    const DisplayCatalogSnapshot empty = DisplayCatalogSnapshot::empty();
    const JSON encoded = expectRoundTrip(empty);
    EXPECT_EQ(encoded, JSON::parse(R"({"displays": [], "generatedAt": -63114076800.0})"));
    EXPECT_EQ(coding::decodeValue<DisplayCatalogSnapshot>(encoded).generatedAt, kDistantPast);
}

TEST(DisplayCatalogCoding, NullOptionalsReadAsAbsent) {
    JSON json = coding::encodeValue(DisplayCatalogSnapshot{{fullDisplay()}, Date{0}});
    JSON& display = json["displays"][0];
    display["serialNumber"] = nullptr;
    display["currentMode"] = nullptr;
    display["modes"][0].erase("refreshRate");
    display["modes"][1]["pixelEncoding"] = nullptr;
    const auto decoded = coding::decodeValue<DisplayCatalogSnapshot>(json);
    EXPECT_EQ(decoded.displays[0].serialNumber, std::nullopt);
    EXPECT_EQ(decoded.displays[0].currentMode, std::nullopt);
    EXPECT_EQ(decoded.displays[0].modes[0].refreshRate, std::nullopt);
    EXPECT_EQ(decoded.displays[0].modes[1].pixelEncoding, std::nullopt);
}

TEST(DisplayCatalogCoding, DecodingFailuresNameTheCauseAndThePlace) {
    const JSON valid = coding::encodeValue(DisplayCatalogSnapshot{{bareDisplay(), fullDisplay()}, Date{0}});
    const auto display = [](JSON& j) -> JSON& { return j["displays"][1]; };
    const std::vector<testing::DecodeFailureCase> cases = {
        {"no modes", [&](JSON& j) { display(j).erase("modes"); }, Code::keyNotFound, "displays[1].modes"},
        {"mode id above Int32", [&](JSON& j) { display(j)["modes"][0]["id"] = 2147483648LL; },
         Code::dataCorrupted, "displays[1].modes[0].id"},
        {"mode id below Int32", [&](JSON& j) { display(j)["modes"][1]["id"] = -2147483649LL; },
         Code::dataCorrupted, "displays[1].modes[1].id"},
        {"display id above UInt32", [&](JSON& j) { display(j)["displayID"] = 4294967296LL; },
         Code::dataCorrupted, "displays[1].displayID"},
        {"negative unit number", [&](JSON& j) { display(j)["unitNumber"] = -1; }, Code::dataCorrupted,
         "displays[1].unitNumber"},
        {"serial above UInt32", [&](JSON& j) { display(j)["serialNumber"] = 4294967296LL; },
         Code::dataCorrupted, "displays[1].serialNumber"},
        {"current mode without a flag", [&](JSON& j) { display(j)["currentMode"].erase("isNative"); },
         Code::keyNotFound, "displays[1].currentMode.isNative"},
        {"rotation null", [&](JSON& j) { display(j)["rotation"] = nullptr; }, Code::valueNotFound,
         "displays[1].rotation"},
        {"vendor as a number", [&](JSON& j) { display(j)["vendorID"] = 4268; }, Code::typeMismatch,
         "displays[1].vendorID"},
        {"edid not base64", [&](JSON& j) { display(j)["edid"] = "AP//\n//8A"; }, Code::dataCorrupted,
         "displays[1].edid"},
        {"backlit as text", [&](JSON& j) { display(j)["isBacklit"] = "no"; }, Code::typeMismatch,
         "displays[1].isBacklit"},
        {"first display broken", [](JSON& j) { j["displays"][0].erase("identifier"); }, Code::keyNotFound,
         "displays[0].identifier"},
        {"no generatedAt", [](JSON& j) { j.erase("generatedAt"); }, Code::keyNotFound, "generatedAt"},
    };
    expectDecodeFailures<DisplayCatalogSnapshot>(valid, cases);
}

TEST(DisplayCatalogEquality, ComparesBytesOrderAndNumbers) {
    DisplayCatalogItem otherEdid = fullDisplay();
    otherEdid.edid->bytes[3] = 0xFE;
    EXPECT_NE(otherEdid, fullDisplay());

    const DisplayCatalogSnapshot forward{{fullDisplay(), bareDisplay()}, Date{5}};
    const DisplayCatalogSnapshot backward{{bareDisplay(), fullDisplay()}, Date{5}};
    EXPECT_NE(forward, backward);
    EXPECT_EQ(forward, (DisplayCatalogSnapshot{{fullDisplay(), bareDisplay()}, Date{5}}));

    DisplayCatalogItem turned = fullDisplay();
    turned.rotation = std::nan("");
    EXPECT_NE(turned, turned);

    EXPECT_EQ(fullDisplay().id(), "4294967295");
}

}  // namespace
}  // namespace korvel
