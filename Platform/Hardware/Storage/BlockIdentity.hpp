#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What a device's content says about itself: the file system or other content found on it, its label, and the
// partition-table entry that describes it.
struct BlockIdentity {
    std::optional<std::string> type;                // "ext4", "vfat", "crypto_LUKS", "LVM2_member", "swap"…
    std::optional<std::string> usage;               // "filesystem", "crypto", "raid", "other"
    std::optional<std::string> label;
    std::optional<std::string> partitionTableType;  // a whole device's partition table: "gpt", "dos"
    std::optional<std::string> partitionName;       // a partition's name in a GPT table
    std::optional<std::string> partitionType;       // a partition's type: a GUID for GPT, "0x83" for DOS

    friend bool operator==(const BlockIdentity&, const BlockIdentity&) = default;
};

// Identifies the content of block devices by kernel name. Absent when the device cannot be probed.
class BlockIdentityProbing {
public:
    virtual ~BlockIdentityProbing() = default;
    virtual std::optional<BlockIdentity> identity(const std::string& deviceName) const = 0;
};

// Probes /dev/<name> with libblkid (superblocks and partition tables, read-only). Needs the right to read
// the device, which the daemon has as root.
class LibblkidIdentityProbe final : public BlockIdentityProbing {
public:
    explicit LibblkidIdentityProbe(std::string deviceFolder = "/dev") : deviceFolder_(std::move(deviceFolder)) {}
    std::optional<BlockIdentity> identity(const std::string& deviceName) const override;

private:
    std::string deviceFolder_;
};

// Identities parsed from the export format of the blkid tool ("KEY=value" lines, devices separated by blank
// lines, each starting with DEVNAME=/dev/<name>): fixture trees keep one such file.
class ExportedBlockIdentities final : public BlockIdentityProbing {
public:
    explicit ExportedBlockIdentities(std::string_view exportText);
    std::optional<BlockIdentity> identity(const std::string& deviceName) const override;
    std::size_t size() const { return identities_.size(); }

private:
    std::map<std::string, BlockIdentity> identities_;
};

// The libblkid probe when this build has libblkid, else none.
std::shared_ptr<BlockIdentityProbing> systemBlockIdentityProbe();

}  // namespace platform
