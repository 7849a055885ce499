/*
 * Turns the exported text of a block identity tool into a lookup from short device name to
 * identity. The constructor walks the text once, gathering KEY=value lines into one identity, and
 * files it under the current device when a blank line, a new DEVNAME or the end of the text closes
 * the block. identity() then answers from that map alone.
 */
#include "Platform/Hardware/Storage/BlockIdentity.hpp"

namespace platform {
namespace {

// The tool quotes nothing in export form but escapes blanks and specials with a backslash.
std::string unescapedValue(std::string_view text) {
    std::string value;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        value.push_back(text[i]);
    }
    return value;
}

void assign(BlockIdentity& identity, std::string_view key, std::string value) {
    // An empty value leaves the field absent rather than present and blank.
    if (value.empty()) return;
    if (key == "TYPE") identity.type = std::move(value);
    else if (key == "USAGE") identity.usage = std::move(value);
    else if (key == "LABEL") identity.label = std::move(value);
    else if (key == "PTTYPE") identity.partitionTableType = std::move(value);
    else if (key == "PART_ENTRY_NAME") identity.partitionName = std::move(value);
    else if (key == "PART_ENTRY_TYPE") identity.partitionType = std::move(value);
}

}  // namespace

ExportedBlockIdentities::ExportedBlockIdentities(std::string_view exportText) {
    std::optional<std::string> device;
    BlockIdentity identity;
    const auto finish = [&] {
        // A block without DEVNAME is dropped, and a later block for the same device replaces the
        // earlier one.
        if (device) identities_[*device] = identity;
        device.reset();
        identity = {};
    };
    std::size_t start = 0;
    while (start <= exportText.size()) {
        std::size_t end = exportText.find('\n', start);
        if (end == std::string_view::npos) end = exportText.size();
        const std::string_view line = exportText.substr(start, end - start);
        start = end + 1;
        if (line.empty()) {
            finish();
            if (end == exportText.size()) break;
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, equals);
        std::string value = unescapedValue(line.substr(equals + 1));
        if (key == "DEVNAME") {
            // Closing here also separates blocks with no blank line between them. It clears the
            // fields too, so DEVNAME has to come first in its block.
            finish();
            const auto slash = value.rfind('/');
            // Keyed by the last path component: "/dev/sda1" is stored as "sda1".
            device = slash == std::string::npos ? value : value.substr(slash + 1);
        } else {
            assign(identity, key, std::move(value));
        }
        if (end == exportText.size()) break;
    }
    finish();
}

std::optional<BlockIdentity> ExportedBlockIdentities::identity(const std::string& deviceName) const {
    const auto found = identities_.find(deviceName);
    if (found == identities_.end()) return std::nullopt;
    return found->second;
}

}  // namespace platform
