#include "KorvelFoundation/Inventory/HardwareStorageCatalog.hpp"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <system_error>

namespace korvel {
namespace {

using Items = std::vector<HardwareDiskCatalogItem>;

Items sorted(Items items) {
    std::stable_sort(items.begin(), items.end());
    return items;
}

// Lower-casing is ASCII only: no other character lower-cases to a plain a, d, i or r, so full Unicode
// lower-casing would find the same markers.
std::string asciiLowercased(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

// The GPT partition type of RAID members.
constexpr std::string_view kRAIDPartitionType = "52414944-0000-11aa-aa11-00306543ecac";

bool hasRAIDMarker(const std::optional<std::string>& text) {
    if (!text) return false;
    const std::string lowered = asciiLowercased(*text);
    return lowered.find("raid") != std::string::npos || lowered == kRAIDPartitionType;
}

// A path in standard form for comparing mount points: absolute (against the current directory), with "."
// and ".." resolved and no trailing "/" except for the root. No value for an empty text.
std::optional<std::string> pathForm(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    std::filesystem::path path(*text);
    if (!path.is_absolute()) {
        std::error_code error;
        const auto current = std::filesystem::current_path(error);
        // Without a current directory a relative text cannot name a mount point.
        if (error) return std::nullopt;
        path = current / path;
    }
    std::string standard = path.lexically_normal().string();
    while (standard.size() > 1 && standard.back() == '/') standard.pop_back();
    return standard;
}

}  // namespace

Items HardwareStorageCatalog::physicalDrives() const {
    Items candidates;
    for (const auto& item : disks) {
        if (item.isDrive() && !item.parentIdentifier) candidates.push_back(item);
    }
    const bool listsRAIDSet = std::any_of(candidates.begin(), candidates.end(), [](const auto& drive) {
        return hasRAIDMarker(drive.protocolName) || hasRAIDMarker(drive.mediaName) ||
               hasRAIDMarker(drive.content);
    });
    if (!listsRAIDSet) return sorted(std::move(candidates));

    Items drives;
    for (const auto& candidate : candidates) {
        const Items below = descendants(candidate);
        const bool isRAIDMember = std::any_of(below.begin(), below.end(), [](const auto& item) {
            return hasRAIDMarker(item.content) || hasRAIDMarker(item.mediaName) ||
                   hasRAIDMarker(item.filesystemName);
        });
        if (!isRAIDMember) drives.push_back(candidate);
    }
    return sorted(std::move(drives));
}

Items HardwareStorageCatalog::rootDisks() const {
    Items roots;
    for (const auto& item : disks) {
        if (!item.parentIdentifier) roots.push_back(item);
    }
    return sorted(std::move(roots));
}

std::optional<HardwareDiskCatalogItem> HardwareStorageCatalog::disk(std::string_view identifier) const {
    const auto found = std::find_if(disks.begin(), disks.end(),
                                    [&](const auto& item) { return item.identifier == identifier; });
    if (found == disks.end()) return std::nullopt;
    return *found;
}

std::optional<HardwareDiskCatalogItem> HardwareStorageCatalog::matchingVolume(
    std::string_view identifier, const std::optional<std::string>& name) const {
    // An empty identifier has no path form and so matches no mount point; only the name can find it then.
    const auto identifierPath = pathForm(std::string(identifier));
    for (const auto& item : disks) {
        if (item.identifier == identifier) return item;
        if (identifierPath && pathForm(item.mountPoint) == identifierPath) return item;
    }
    if (name) {
        for (const auto& item : disks) {
            if (item.kind == HardwareDiskKind::volume && item.name == *name) return item;
        }
    }
    return std::nullopt;
}

std::optional<HardwareDiskCatalogItem> HardwareStorageCatalog::parentDrive(
    const HardwareDiskCatalogItem& item) const {
    std::set<std::string> visited;
    HardwareDiskCatalogItem current = item;
    while (!current.isDrive()) {
        if (!current.parentIdentifier) return std::nullopt;
        if (!visited.insert(*current.parentIdentifier).second) return std::nullopt;
        auto parent = disk(*current.parentIdentifier);
        if (!parent) return std::nullopt;
        current = std::move(*parent);
    }
    return current;
}

Items HardwareStorageCatalog::children(const HardwareDiskCatalogItem& item) const {
    Items taken;
    for (const auto& childIdentifier : item.childIdentifiers) {
        if (auto child = disk(childIdentifier)) taken.push_back(std::move(*child));
    }
    return sorted(std::move(taken));
}

Items HardwareStorageCatalog::descendants(const HardwareDiskCatalogItem& item) const {
    // A catalogue from outside may carry cyclic or repeated child links; each item is taken once, so the
    // walk always ends. A well-formed tree gives the same result either way.
    std::set<std::string> seen{item.identifier};
    std::deque<HardwareDiskCatalogItem> queue;
    const auto enqueueChildren = [&](const HardwareDiskCatalogItem& parent) {
        for (auto& child : children(parent)) {
            if (seen.insert(child.identifier).second) queue.push_back(std::move(child));
        }
    };
    Items result;
    enqueueChildren(item);
    while (!queue.empty()) {
        result.push_back(std::move(queue.front()));
        queue.pop_front();
        enqueueChildren(result.back());
    }
    return result;
}

std::optional<std::int64_t> HardwareStorageCatalog::sharedVolumeCount(
    const HardwareDiskCatalogItem& item) const {
    std::optional<HardwareDiskCatalogItem> container;
    if (item.kind == HardwareDiskKind::container) {
        container = item;
    } else if (item.kind == HardwareDiskKind::volume && item.parentIdentifier) {
        container = disk(*item.parentIdentifier);
        if (container && container->kind != HardwareDiskKind::container) container.reset();
    }
    if (!container) return std::nullopt;
    const Items volumes = children(*container);
    const auto count = std::count_if(volumes.begin(), volumes.end(), [](const auto& child) {
        return child.kind == HardwareDiskKind::volume;
    });
    if (count < 2) return std::nullopt;
    return static_cast<std::int64_t>(count);
}

std::set<std::string> HardwareStorageCatalog::relatedIdentifiers(std::string_view identifier) const {
    const auto item = disk(identifier);
    if (!item) return {};
    std::vector<std::string> stack = item->childIdentifiers;
    std::set<std::string> related;
    while (!stack.empty()) {
        std::string next = std::move(stack.back());
        stack.pop_back();
        if (related.contains(next)) continue;
        related.insert(next);
        if (const auto child = disk(next))
            stack.insert(stack.end(), child->childIdentifiers.begin(), child->childIdentifiers.end());
    }
    return related;
}

void to_json(JSON& json, const HardwareStorageCatalog& catalog) {
    KeyedEncoder encoder(json);
    encoder.required("disks", catalog.disks);
}

void from_json(const JSON& json, HardwareStorageCatalog& catalog) {
    KeyedDecoder decoder(json);
    decoder.required("disks", catalog.disks);
}

}  // namespace korvel
