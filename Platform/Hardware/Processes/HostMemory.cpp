/*
 * Takes MemTotal from one fresh MemInfoReader reading, with a failed reading and a missing entry
 * both giving 0.
 */
#include "Platform/Hardware/Processes/HostMemory.hpp"

#include "Platform/Hardware/Proc/MemInfoReader.hpp"

namespace platform {

std::uint64_t physicalMemoryBytes(const std::filesystem::path& root) {
    const auto memory = MemInfoReader(root).read();
    if (!memory) return 0;
    return memory->value("MemTotal").value_or(0);
}

}  // namespace platform
