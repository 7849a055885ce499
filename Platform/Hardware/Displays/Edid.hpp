#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What the base block of a display's EDID (the 128 bytes every monitor reports) says about the display.
struct EdidInfo {
    std::uint16_t manufacturerID = 0;   // bytes 8-9 as one big-endian number (0x4C2D)
    std::string manufacturerCode;       // the same as three letters ("SAM"); empty when not letters
    std::uint16_t productCode = 0;      // bytes 10-11, little-endian
    std::uint32_t serialNumber = 0;     // bytes 12-15, little-endian; 0 when the maker left it out
    std::optional<int> weekOfManufacture;  // 1-54; absent when unspecified or when the byte marks a model year
    std::optional<int> yearOfManufacture;  // 1990 + byte 17; absent for a model year
    std::optional<int> modelYear;          // 1990 + byte 17 when week is 0xFF
    int widthCentimetres = 0;              // bytes 21-22; 0 for projectors and unknown sizes
    int heightCentimetres = 0;
    std::optional<std::string> name;          // the display product name descriptor (0xFC)
    std::optional<std::string> serialText;    // the display serial number descriptor (0xFF)

    // The preferred timing (the first detailed timing descriptor).
    struct Timing {
        int width = 0;
        int height = 0;
        double refreshRate = 0;          // Hz
        int widthMillimetres = 0;        // image size; 0 when not given
        int heightMillimetres = 0;
        bool interlaced = false;

        bool operator==(const Timing&) const = default;
    };
    std::optional<Timing> preferredTiming;

    bool operator==(const EdidInfo&) const = default;
};

// Parses the base block. Absent when there are fewer than 128 bytes, the fixed header is wrong or the block's
// checksum does not add up, so a damaged EDID never gives half-read facts.
std::optional<EdidInfo> parseEdid(std::string_view bytes);

}  // namespace platform
