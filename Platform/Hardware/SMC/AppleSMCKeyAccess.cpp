/*
 * Turns the driver's select-then-read files into one AppleSMCEntry per index. entry holds the
 * shared lock from writing the index until the last attribute is read, so that no other thread
 * using this code can move the selection in between. A missing or malformed attribute makes the
 * whole entry absent, so callers get no partly filled result. keyCount depends on no selection and
 * takes no lock.
 */
#include "Platform/Hardware/SMC/AppleSMCKeyAccess.hpp"

#include <fstream>
#include <iterator>

#include "Platform/Hardware/Hwmon/HwmonTree.hpp"

namespace platform {

namespace {

std::mutex& selectionLock() {
    static std::mutex lock;
    return lock;
}

// Values outside 32 bits are refused, not narrowed: 4294967296 would otherwise become 0.
std::optional<std::uint32_t> readCount(const std::filesystem::path& file) {
    const HwmonReading reading = HwmonTree::readInteger(file);
    if (reading.status != HwmonReadStatus::ok || reading.value < 0 || reading.value > 0xFFFFFFFFLL) return std::nullopt;
    return static_cast<std::uint32_t>(reading.value);
}

}  // namespace

SysfsAppleSMCKeyAccess::SysfsAppleSMCKeyAccess(std::filesystem::path root) : folder_(deviceFolder(root)) {}

std::filesystem::path SysfsAppleSMCKeyAccess::deviceFolder(const std::filesystem::path& root) {
    return root / "sys/devices/platform/applesmc.768";
}

std::optional<std::uint32_t> SysfsAppleSMCKeyAccess::keyCount() { return readCount(folder_ / "key_count"); }

std::optional<AppleSMCEntry> SysfsAppleSMCKeyAccess::entry(std::uint32_t index, bool withData) {
    const std::lock_guard guard(selectionLock());
    {
        std::ofstream select(folder_ / "key_at_index", std::ios::trunc);
        if (!select) return std::nullopt;
        select << index;
        // The index sits in the stream's buffer until flushed, so a refused write shows only after
        // this; unchecked, the reads below would describe the previously selected key.
        select.flush();
        if (!select) return std::nullopt;
    }
    AppleSMCEntry result;
    const auto name = HwmonTree::readText(folder_ / "key_at_index_name");
    if (!name || name->size() != 4) return std::nullopt;
    result.name = *name;
    // The blank that pads types such as "ui8 " is part of the type.
    auto type = HwmonTree::readText(folder_ / "key_at_index_type");
    if (!type || type->empty() || type->size() > 4) return std::nullopt;
    type->resize(4, ' ');
    result.type = *type;
    const auto length = readCount(folder_ / "key_at_index_data_length");
    if (!length) return std::nullopt;
    result.length = *length;
    if (withData) {
        std::ifstream data(folder_ / "key_at_index_data", std::ios::binary);
        if (!data) return std::nullopt;
        result.data.assign(std::istreambuf_iterator<char>(data), std::istreambuf_iterator<char>());
        if (data.bad()) return std::nullopt;
    }
    return result;
}

}  // namespace platform
