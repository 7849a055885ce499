/*
 * Reads what a block device holds by probing its content with libblkid, when KORVEL_HAVE_BLKID is
 * defined. identity() opens the device node, chooses which details to gather, runs one probe and
 * copies the values found into a BlockIdentity. Built without the library, identity() answers
 * absent and systemBlockIdentityProbe() returns null.
 */
#include "Platform/Hardware/Storage/BlockIdentity.hpp"

#include "Platform/Hardware/Storage/SysfsBlockDevices.hpp"

#ifdef KORVEL_HAVE_BLKID
#include <blkid/blkid.h>
#endif

namespace platform {

#ifdef KORVEL_HAVE_BLKID
namespace {

// Lets unique_ptr free the probe on each way out of identity().
struct ProbeDeleter {
    void operator()(blkid_struct_probe* probe) const { blkid_free_probe(probe); }
};

// Copies the value, since the data belongs to the probe and is gone once that is freed. A missing
// value and one that is empty after trimming both come back absent.
std::optional<std::string> lookup(blkid_probe probe, const char* key) {
    const char* data = nullptr;
    std::size_t length = 0;
    if (blkid_probe_lookup_value(probe, key, &data, &length) != 0 || data == nullptr) return std::nullopt;
    std::string value(data, length);
    while (!value.empty() && value.back() == '\0') value.pop_back();  // the length counts the terminator
    if (value.empty()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<BlockIdentity> LibblkidIdentityProbe::identity(const std::string& deviceName) const {
    // The name is joined to a folder to make a path, so it is checked before anything is opened.
    if (!isBlockDeviceName(deviceName)) return std::nullopt;
    const std::string path = deviceFolder_ + "/" + deviceName;
    std::unique_ptr<blkid_struct_probe, ProbeDeleter> probe(blkid_new_probe_from_filename(path.c_str()));
    if (!probe) return std::nullopt;
    blkid_probe_enable_superblocks(probe.get(), 1);
    // The flags select what the probe collects, so they have to be set before it runs; label,
    // type, usage and partition entry details are read below.
    blkid_probe_set_superblocks_flags(probe.get(), BLKID_SUBLKS_LABEL | BLKID_SUBLKS_TYPE | BLKID_SUBLKS_USAGE);
    blkid_probe_enable_partitions(probe.get(), 1);
    blkid_probe_set_partitions_flags(probe.get(), BLKID_PARTS_ENTRY_DETAILS);
    // 0: found something; 1: nothing recognisable (an identity with no fields); negative: error or ambiguity.
    const int result = blkid_do_safeprobe(probe.get());
    // Absent means the device could not be judged, unlike the empty identity returned for a result
    // of 1.
    if (result < 0) return std::nullopt;
    BlockIdentity identity;
    if (result == 0) {
        identity.type = lookup(probe.get(), "TYPE");
        identity.usage = lookup(probe.get(), "USAGE");
        identity.label = lookup(probe.get(), "LABEL");
        identity.partitionTableType = lookup(probe.get(), "PTTYPE");
        identity.partitionName = lookup(probe.get(), "PART_ENTRY_NAME");
        identity.partitionType = lookup(probe.get(), "PART_ENTRY_TYPE");
    }
    return identity;
}

std::shared_ptr<BlockIdentityProbing> systemBlockIdentityProbe() {
    return std::make_shared<LibblkidIdentityProbe>();
}

#else

std::optional<BlockIdentity> LibblkidIdentityProbe::identity(const std::string&) const { return std::nullopt; }

// Without libblkid there is no way to read labels: callers treat that as "no description".
std::shared_ptr<BlockIdentityProbing> systemBlockIdentityProbe() { return nullptr; }

#endif

}  // namespace platform
