/*
 * Turns a byte count into a figure and a unit. It picks the unit, renders plain ASCII digits,
 * moves up a unit if rounding filled the current one, and only then applies the locale's symbols.
 */
#include "Platform/Core/Formatting/ByteCountFormatter.hpp"

#include <array>
#include <cmath>
#include <string_view>

#include "Platform/Core/Formatting/FormattingBackend.hpp"
#include "Platform/Core/Formatting/NumberFormatter.hpp"

namespace platform {

namespace {
constexpr std::array<std::string_view, 7> kUnitNames{"bytes", "KB", "MB", "GB", "TB", "PB", "EB"};
// Units of 1024 carry their own names, as Linux's tools write memory: the figure and its unit agree.
constexpr std::array<std::string_view, 7> kBinaryUnitNames{"bytes", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
constexpr std::array<int, 7> kFractionDigits{0, 0, 1, 2, 2, 2, 2};
}  // namespace

std::string ByteCountFormatter::string(std::int64_t byteCount) const {
    // Only the seven low bits name units. A mask with none of them set counts as all, so a unit is
    // always found below.
    const std::uint32_t allowed = (allowedUnits & 0x7Fu) == 0 ? 0x7Fu : (allowedUnits & 0x7Fu);
    const bool binary = countStyle == CountStyle::memory || countStyle == CountStyle::binary;
    const double base = binary ? 1024.0 : 1000.0;
    // Converted before the sign is dropped, since the lowest int64 has no positive counterpart.
    const double magnitude = std::fabs(static_cast<double>(byteCount));

    int unit = -1;
    for (int u = 0; u < static_cast<int>(kUnitNames.size()); ++u) {
        if (!(allowed & (1u << u))) continue;
        // The smallest allowed unit is taken unconditionally, then each larger one the count
        // reaches. With only KB and MB allowed, 700 bytes become "1 KB".
        if (unit < 0 || magnitude >= std::pow(base, u)) unit = u;
    }
    auto render = [&](int u) {
        return plainDecimalText(static_cast<double>(byteCount) / std::pow(base, u), 0, kFractionDigits[u]);
    };
    std::string plain = render(unit);
    // 999,999 bytes round to "1000 KB": show it as the next allowed unit when there is one.
    for (int next = unit + 1; next < static_cast<int>(kUnitNames.size()); ++next) {
        if (!(allowed & (1u << next))) continue;
        const std::string_view digits = std::string_view(plain).substr(plain[0] == '-' ? 1 : 0);
        // Only the whole digits are parsed, because stod's decimal point depends on the C locale.
        // In binary style 1,048,575 bytes render as 1024 KiB, which reaches the base and becomes
        // "1 MiB".
        const double shown = std::stod(std::string(digits.substr(0, digits.find('.'))));
        if (shown >= base) {
            unit = next;
            plain = render(unit);
        }
        break;
    }
    const auto backend = FormattingBackend::current();
    std::string text = backend->localizeNumber(plain, true);
    // Tests the plain text, as the localized one may use another minus sign.
    if (unit == 0) return text + (plain == "1" || plain == "-1" ? " byte" : " bytes");
    return text + " " + std::string((binary ? kBinaryUnitNames : kUnitNames)[unit]);
}

}  // namespace platform
