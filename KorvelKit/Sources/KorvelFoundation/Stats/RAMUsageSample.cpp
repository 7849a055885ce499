/*
 * Converts page counts into bytes, shares of installed memory and a pressure figure, and moves the
 * finished sample to and from JSON. Byte figures stop at the 64-bit maximum instead of wrapping.
 * Shares are measured against the installed bytes, while pressure is worked out from page counts
 * alone. Decoding restores the stored figures without recalculating them.
 */
#include "KorvelFoundation/Stats/RAMUsageSample.hpp"

#include <unistd.h>

#include <array>

namespace korvel {

namespace {

// A wrapped product would show a huge count as a small one; the maximum at least stays large.
std::uint64_t saturatingMultiply(std::uint64_t a, std::uint64_t b) {
    std::uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
    std::uint64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}

}  // namespace

std::uint64_t RAMUsageSample::systemPageSize() {
    const long size = sysconf(_SC_PAGESIZE);
    // sysconf returns -1 on failure, which as an unsigned number would be enormous and drive the
    // products to the maximum, so 4096 stands in.
    return size > 0 ? static_cast<std::uint64_t>(size) : 4096;
}

RAMUsageSample RAMUsageSample::make(std::uint64_t wiredPages, std::uint64_t activePages,
                                    std::uint64_t appPages, std::uint64_t compressedPages,
                                    std::uint64_t availablePages, std::uint64_t installedBytes,
                                    std::uint64_t pageSize) {
    RAMUsageSample sample;
    sample.wired = saturatingMultiply(wiredPages, pageSize);
    sample.active = saturatingMultiply(activePages, pageSize);
    sample.appMemory = saturatingMultiply(appPages, pageSize);
    sample.compressed = saturatingMultiply(compressedPages, pageSize);
    sample.available = saturatingMultiply(availablePages, pageSize);
    // Wired, active and compressed pages are added before the multiplication; app pages are not
    // part of the sum. With 1000, 2000 and 500 pages of 4096 bytes, used is 14336000.
    sample.used =
        saturatingMultiply(saturatingAdd(saturatingAdd(wiredPages, activePages), compressedPages), pageSize);
    // Avoids dividing by zero. The byte figures are already set, but all fractions keep their
    // defaults, pressureFraction included.
    if (installedBytes == 0) return sample;

    const auto share = [&](std::uint64_t bytes) {
        // The result is not capped, so a byte figure above installedBytes gives a share above 1.
        return static_cast<double>(bytes) / static_cast<double>(installedBytes);
    };
    sample.wiredFraction = share(sample.wired);
    sample.activeFraction = share(sample.active);
    sample.appMemoryFraction = share(sample.appMemory);
    sample.compressedFraction = share(sample.compressed);
    sample.availableFraction = share(sample.available);
    sample.usedFraction = share(sample.used);

    // Whole hundreds of pages, the remainder dropped, so that a handful of pages does not move the figure.
    const auto w = static_cast<double>(wiredPages / 100);
    // Integer division happens before the conversion to double: 6550 available pages count as 65.
    const auto a = static_cast<double>(activePages / 100);
    const auto v = static_cast<double>(availablePages / 100);
    const auto c = static_cast<double>(compressedPages / 100);
    const double denominator = a + v + w + c;
    // With 1000 wired, 2000 active, 6550 available and 500 compressed pages, this is (10 + 5) /
    // (20 + 65 + 10 + 5) = 0.15. If each count is below 100, the denominator is 0 and so is the
    // pressure.
    sample.pressureFraction = denominator > 0 ? (w + c) / denominator : 0;
    return sample;
}

// Pairs each byte figure with its share, ordered by the enum. Pressure is left out because it has
// no byte count to pair with.
std::map<RAMUsageSample::UsageType, std::pair<std::uint64_t, double>> RAMUsageSample::usageByType() const {
    return {
        {UsageType::wired, {wired, wiredFraction}},
        {UsageType::active, {active, activeFraction}},
        {UsageType::appMemory, {appMemory, appMemoryFraction}},
        {UsageType::compressed, {compressed, compressedFraction}},
        {UsageType::available, {available, availableFraction}},
        {UsageType::used, {used, usedFraction}},
    };
}

std::string_view displayName(RAMUsageSample::UsageType type) {
    static constexpr std::array<std::string_view, 7> kNames{"Wired",     "Active", "App Memory", "Compressed",
                                                            "Available", "Used",   "Pressure"};
    // The type's numeric value is the position, so the names must stay in enum order; a value past
    // the seventh name makes at throw std::out_of_range.
    return kNames.at(static_cast<std::size_t>(type));
}

void to_json(JSON& json, const RAMUsageSample& sample) {
    KeyedEncoder encoder(json);
    encoder.required("wired", sample.wired);
    encoder.required("active", sample.active);
    encoder.required("appMemory", sample.appMemory);
    encoder.required("compressed", sample.compressed);
    encoder.required("available", sample.available);
    encoder.required("used", sample.used);
    encoder.required("wiredFraction", sample.wiredFraction);
    encoder.required("activeFraction", sample.activeFraction);
    encoder.required("appMemoryFraction", sample.appMemoryFraction);
    encoder.required("compressedFraction", sample.compressedFraction);
    encoder.required("availableFraction", sample.availableFraction);
    encoder.required("usedFraction", sample.usedFraction);
    encoder.required("pressureFraction", sample.pressureFraction);
}

// All thirteen keys are required, and nothing checks that the fractions fit the byte figures
// beside them.
void from_json(const JSON& json, RAMUsageSample& sample) {
    KeyedDecoder decoder(json);
    decoder.required("wired", sample.wired);
    decoder.required("active", sample.active);
    decoder.required("appMemory", sample.appMemory);
    decoder.required("compressed", sample.compressed);
    decoder.required("available", sample.available);
    decoder.required("used", sample.used);
    decoder.required("wiredFraction", sample.wiredFraction);
    decoder.required("activeFraction", sample.activeFraction);
    decoder.required("appMemoryFraction", sample.appMemoryFraction);
    decoder.required("compressedFraction", sample.compressedFraction);
    decoder.required("availableFraction", sample.availableFraction);
    decoder.required("usedFraction", sample.usedFraction);
    decoder.required("pressureFraction", sample.pressureFraction);
}

}  // namespace korvel
