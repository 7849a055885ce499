#pragma once

#include <cstdint>
#include <string>

namespace platform {

/// Byte counts as text ("500 bytes", "1.6 MB", "1.07 GB", "15.5 GiB").
///
/// The file and decimal styles count in units of 1000 (KB, MB, GB), the memory and binary styles in units of 1024,
/// named as such (KiB, MiB, GiB), so that a figure and its unit agree. The unit is
/// the largest allowed one that the count reaches (the smallest allowed one below that); kilobytes show no
/// fraction digits, megabytes one and larger units two, trailing zeros dropped, in the installed locale's
/// number conventions.
class ByteCountFormatter {
public:
    enum class CountStyle { file = 0, memory = 1, decimal = 2, binary = 3 };
    /// Bits of `allowedUnits`; 0 (or useAll) allows every unit.
    enum Units : std::uint32_t {
        useBytes = 1u << 0,
        useKB = 1u << 1,
        useMB = 1u << 2,
        useGB = 1u << 3,
        useTB = 1u << 4,
        usePB = 1u << 5,
        useEB = 1u << 6,
        useAll = 0xFFFFu,
    };

    std::uint32_t allowedUnits = useAll;
    CountStyle countStyle = CountStyle::file;

    std::string string(std::int64_t byteCount) const;
};

}  // namespace platform
