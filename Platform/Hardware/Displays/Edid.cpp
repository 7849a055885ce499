/*
 * Decodes the 128-byte base block of a display's EDID into plain fields. parseEdid checks size,
 * header and checksum before it takes any fact, so the helpers can index fixed offsets without
 * bounds checks of their own. It then reads the identity bytes and walks four 18-byte descriptors,
 * passing a timing in the first one to detailedTiming and the name and serial ones to
 * descriptorText.
 */
#include "Platform/Hardware/Displays/Edid.hpp"

#include <array>

namespace platform {

namespace {

constexpr std::size_t kBlockSize = 128;
constexpr std::array<std::uint8_t, 8> kHeader{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

// The cast matters where char is signed: 0xFF would otherwise become -1 and spoil the shifts and
// comparisons.
std::uint8_t byteAt(std::string_view bytes, std::size_t offset) { return static_cast<std::uint8_t>(bytes[offset]); }

// A descriptor's 13 text bytes end at a line feed and are padded with blanks.
std::optional<std::string> descriptorText(std::string_view descriptor) {
    std::string text;
    for (std::size_t i = 5; i < 18; ++i) {
        const char c = descriptor[i];
        if (c == '\n' || c == '\0') break;
        // Only printable ASCII; anything else means the descriptor is damaged or not text.
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return std::nullopt;
        text += c;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    // Blank text counts as absent, which lets a later descriptor with the same tag fill the field.
    if (text.empty()) return std::nullopt;
    return text;
}

// Sizes are 12-bit values split over a low byte and a nibble. For 1920 x 1080 at 60 Hz, byte 2 is
// 0x80 and the high nibble of byte 4 is 7, giving 0x780 = 1920; a clock of 14850 over 2200 x 1125
// total pixels gives 148500000 / 2475000 = 60.
std::optional<EdidInfo::Timing> detailedTiming(std::string_view d) {
    const unsigned pixelClock = byteAt(d, 0) | (byteAt(d, 1) << 8);  // in 10 kHz
    if (pixelClock == 0) return std::nullopt;
    const int hActive = byteAt(d, 2) | ((byteAt(d, 4) & 0xF0) << 4);
    const int hBlank = byteAt(d, 3) | ((byteAt(d, 4) & 0x0F) << 8);
    const int vActive = byteAt(d, 5) | ((byteAt(d, 7) & 0xF0) << 4);
    const int vBlank = byteAt(d, 6) | ((byteAt(d, 7) & 0x0F) << 8);
    if (hActive == 0 || vActive == 0) return std::nullopt;
    EdidInfo::Timing timing;
    timing.interlaced = (byteAt(d, 17) & 0x80) != 0;
    timing.width = hActive;
    // An interlaced timing describes one field: the frame has twice the lines.
    timing.height = timing.interlaced ? vActive * 2 : vActive;
    const double total = double(hActive + hBlank) * double(vActive + vBlank);
    timing.refreshRate = pixelClock * 10000.0 / total;
    timing.widthMillimetres = byteAt(d, 12) | ((byteAt(d, 14) & 0xF0) << 4);
    timing.heightMillimetres = byteAt(d, 13) | ((byteAt(d, 14) & 0x0F) << 8);
    return timing;
}

}  // namespace

std::optional<EdidInfo> parseEdid(std::string_view bytes) {
    if (bytes.size() < kBlockSize) return std::nullopt;
    for (std::size_t i = 0; i < kHeader.size(); ++i)
        if (byteAt(bytes, i) != kHeader[i]) return std::nullopt;
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < kBlockSize; ++i) sum = static_cast<std::uint8_t>(sum + byteAt(bytes, i));
    if (sum != 0) return std::nullopt;

    EdidInfo info;
    info.manufacturerID = static_cast<std::uint16_t>((byteAt(bytes, 8) << 8) | byteAt(bytes, 9));
    // 0x4C2D splits into 19, 1 and 13, which are S, A and M. A value outside 1 to 26 clears the
    // letters already added, so the code is either complete or empty.
    for (const int shift : {10, 5, 0}) {
        const int letter = (info.manufacturerID >> shift) & 0x1F;
        if (letter < 1 || letter > 26) {
            info.manufacturerCode.clear();
            break;
        }
        info.manufacturerCode += static_cast<char>('A' + letter - 1);
    }
    info.productCode = static_cast<std::uint16_t>(byteAt(bytes, 10) | (byteAt(bytes, 11) << 8));
    // Widening first keeps a top byte of 0x80 or more from being shifted into the sign bit of an
    // int.
    info.serialNumber = std::uint32_t(byteAt(bytes, 12)) | (std::uint32_t(byteAt(bytes, 13)) << 8) |
                        (std::uint32_t(byteAt(bytes, 14)) << 16) | (std::uint32_t(byteAt(bytes, 15)) << 24);
    const int week = byteAt(bytes, 16);
    const int year = 1990 + byteAt(bytes, 17);
    if (week == 0xFF) {
        info.modelYear = year;
    } else {
        info.yearOfManufacture = year;
        if (week >= 1 && week <= 54) info.weekOfManufacture = week;
    }
    info.widthCentimetres = byteAt(bytes, 21);
    info.heightCentimetres = byteAt(bytes, 22);

    // The offsets are 54, 72, 90 and 108; the last descriptor ends at 126, ahead of the extension
    // count and the checksum.
    for (std::size_t offset = 54; offset + 18 <= 126; offset += 18) {
        const std::string_view descriptor = bytes.substr(offset, 18);
        if (byteAt(descriptor, 0) != 0 || byteAt(descriptor, 1) != 0) {
            if (offset == 54) info.preferredTiming = detailedTiming(descriptor);
            continue;
        }
        const std::uint8_t tag = byteAt(descriptor, 3);
        if (tag == 0xFC && !info.name) info.name = descriptorText(descriptor);
        if (tag == 0xFF && !info.serialText) info.serialText = descriptorText(descriptor);
    }
    return info;
}

}  // namespace platform
