#include "KorvelFoundation/Stats/SwapUsageSample.hpp"

#include "Platform/Core/Formatting/ByteCountFormatter.hpp"

namespace korvel {

namespace {

std::string memoryByteCount(std::uint64_t bytes) {
    // A formatter of its own for each figure: all units, memory style.
    platform::ByteCountFormatter formatter;
    formatter.allowedUnits = platform::ByteCountFormatter::useAll;
    formatter.countStyle = platform::ByteCountFormatter::CountStyle::memory;
    const auto count =
        bytes > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(bytes);
    return formatter.string(count);
}

}  // namespace

SwapUsageSample SwapUsageSample::make(std::uint64_t total, std::uint64_t used, std::uint64_t free) {
    const double fraction = total == 0 ? 0.0 : static_cast<double>(used) / static_cast<double>(total);
    return SwapUsageSample{total, used, free, fraction,
                           memoryByteCount(used) + " / " + memoryByteCount(total)};
}

void to_json(JSON& json, const SwapUsageSample& value) {
    KeyedEncoder encoder(json);
    encoder.required("total", value.total);
    encoder.required("used", value.used);
    encoder.required("free", value.free);
    encoder.required("fractionUsed", value.fractionUsed);
    encoder.required("formattedValue", value.formattedValue);
}

void from_json(const JSON& json, SwapUsageSample& value) {
    KeyedDecoder decoder(json);
    decoder.required("total", value.total);
    decoder.required("used", value.used);
    decoder.required("free", value.free);
    decoder.required("fractionUsed", value.fractionUsed);
    decoder.required("formattedValue", value.formattedValue);
}

}  // namespace korvel
