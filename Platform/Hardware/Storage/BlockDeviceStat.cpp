/*
 * Reads a block device's I/O counters by splitting the first eight fields of its stat text and
 * keeping six of them. Parsing is all or nothing: one missing or malformed field makes the whole
 * result absent.
 */
#include "Platform/Hardware/Storage/BlockDeviceStat.hpp"

#include <array>

#include "Platform/Hardware/Proc/ProcFile.hpp"
#include "Platform/Hardware/Storage/SysfsBlockDevices.hpp"

namespace platform {

std::optional<BlockDeviceCounters> parseBlockDeviceStat(std::string_view text) {
    std::array<std::uint64_t, 8> fields{};
    std::size_t count = 0;
    std::size_t position = 0;
    while (count < fields.size()) {
        while (position < text.size() && (text[position] == ' ' || text[position] == '\t')) ++position;
        const std::size_t start = position;
        while (position < text.size() && text[position] != ' ' && text[position] != '\t' && text[position] != '\n')
            ++position;
        // A newline ends a field but is not skipped as a blank, so a first line with fewer than
        // eight fields stops here with an empty field. Text after the eighth field is never looked
        // at.
        if (start == position) return std::nullopt;
        const auto value = parseUnsigned(text.substr(start, position - start));
        if (!value) return std::nullopt;
        fields[count++] = *value;
    }
    // Field order: reads, reads merged, sectors read, read ms, writes, writes merged, sectors written, write ms.
    return BlockDeviceCounters{fields[0], fields[2], fields[3], fields[4], fields[6], fields[7]};
}

std::optional<BlockDeviceCounters> readBlockDeviceStat(const std::filesystem::path& root, const std::string& name) {
    // The name becomes part of a path, so it is checked before the path is built.
    if (!isBlockDeviceName(name)) return std::nullopt;
    const auto text = readProcFile(root, "sys/block/" + name + "/stat");
    if (!text) return std::nullopt;
    return parseBlockDeviceStat(*text);
}

}  // namespace platform
