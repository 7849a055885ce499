/*
 * Serves controller keys by name on top of an index-only interface. open walks the indexes once to
 * map names to them; keyInfo and readKey look the name up there and fetch the entry afresh, so
 * types and bytes are not cached. close empties the map and count, after which lookups find
 * nothing.
 */
#include "Platform/Hardware/SMC/AppleSMCSysfsTransport.hpp"

namespace platform {

AppleSMCSysfsTransport::AppleSMCSysfsTransport(std::unique_ptr<AppleSMCKeyAccess> access)
    : access_(std::move(access)) {}

bool AppleSMCSysfsTransport::open() {
    if (open_) return true;
    const auto count = access_->keyCount();
    if (!count || *count == 0) return false;
    indexByName_.clear();
    for (std::uint32_t index = 0; index < *count; ++index) {
        // An index that cannot be read is skipped without failing open; if a name occurs twice,
        // the lower index stays.
        if (const auto entry = access_->entry(index, false)) indexByName_.try_emplace(entry->name, index);
    }
    count_ = *count;
    open_ = true;
    return true;
}

void AppleSMCSysfsTransport::close() {
    open_ = false;
    count_ = 0;
    indexByName_.clear();
}

std::optional<std::string> AppleSMCSysfsTransport::keyAt(std::uint32_t index) {
    if (index >= count_) return std::nullopt;
    const auto entry = access_->entry(index, false);
    if (!entry) return std::nullopt;
    return entry->name;
}

std::optional<SMCKeyInfo> AppleSMCSysfsTransport::keyInfo(const std::string& key) {
    const auto found = indexByName_.find(key);
    if (found == indexByName_.end()) return std::nullopt;
    const auto entry = access_->entry(found->second, false);
    // Another program can move the machine-wide index between select and read; the name check
    // rejects an entry that belongs to a different key.
    if (!entry || entry->name != key) return std::nullopt;
    return SMCKeyInfo{entry->type, entry->length};
}

std::optional<std::vector<std::uint8_t>> AppleSMCSysfsTransport::readKey(const std::string& key) {
    const auto found = indexByName_.find(key);
    if (found == indexByName_.end()) return std::nullopt;
    const auto entry = access_->entry(found->second, true);
    if (!entry || entry->name != key) return std::nullopt;
    return entry->data;
}

}  // namespace platform
