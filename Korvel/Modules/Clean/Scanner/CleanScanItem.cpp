/*
 * Sizes a found item when it is built and lets sets compare items by value. Equality and hash both
 * go by path, effective name and children, recursing through bundles; size and icon stay out, so
 * the scanner can correct sizes of items already in a set.
 */
#include "Korvel/Modules/Clean/Scanner/CleanScanItem.hpp"

#include <functional>

namespace korvel {

CleanScanItem::CleanScanItem(FileNodePtr file, std::vector<CleanScanItemPtr> children, std::optional<std::string> name,
                             std::optional<std::string> icon)
    : file(std::move(file)), _name(std::move(name)), _icon(std::move(icon)), children(std::move(children)) {
    // The parameter was moved from above, so only the member still holds the file.
    if (this->file) {
        // A negative size becomes 0 instead of wrapping to a huge unsigned value.
        size = static_cast<std::uint64_t>(std::max<std::int64_t>(0, this->file->size()));
    } else {
        for (const auto& child : this->children) size += child ? child->size : 0;
    }
}

std::optional<std::string> CleanScanItem::name() const {
    if (_name) return _name;
    if (file) return std::string(file->name());
    return std::nullopt;
}

bool operator==(const CleanScanItem& a, const CleanScanItem& b) {
    if (static_cast<bool>(a.file) != static_cast<bool>(b.file)) return false;
    if (a.file && a.file->url() != b.file->url()) return false;
    // Compares effective names: a given name "a" equals a file called "a".
    if (a.name() != b.name()) return false;
    if (a.children.size() != b.children.size()) return false;
    for (std::size_t i = 0; i < a.children.size(); ++i) {
        if (!CleanScanItemEqual{}(a.children[i], b.children[i])) return false;
    }
    return true;
}

std::size_t CleanScanItem::hash() const {
    auto combine = [](std::size_t seed, std::size_t value) {
        return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
    };
    // Fixed seeds stand in for an absent file or name.
    std::size_t seed = file ? std::hash<std::string>{}(file->url()) : 0x51ed270b;
    const auto n = name();
    seed = combine(seed, n ? std::hash<std::string>{}(*n) : 0x2545f491);
    for (const auto& child : children) seed = combine(seed, child ? child->hash() : 0);
    return seed;
}

}  // namespace korvel
