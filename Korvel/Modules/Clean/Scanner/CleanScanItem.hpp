#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "Korvel/Modules/Clean/Scanning/FileNode.hpp"

namespace korvel {

class CleanScanItem;
using CleanScanItemPtr = std::shared_ptr<CleanScanItem>;

/// One removable thing a scan found: a file or folder, or a named bundle of such items (all attachments of one
/// mail account, the copies of one file name). Icons are names: a theme icon or an absolute image file, turned
/// into images on the GUI thread.
class CleanScanItem {
public:
    /// `size` is the file's size when there is a file, else the sum of the children's sizes.
    CleanScanItem(FileNodePtr file, std::vector<CleanScanItemPtr> children, std::optional<std::string> name,
                  std::optional<std::string> icon);
    static CleanScanItemPtr make(FileNodePtr file, std::vector<CleanScanItemPtr> children = {},
                                 std::optional<std::string> name = std::nullopt,
                                 std::optional<std::string> icon = std::nullopt) {
        return std::make_shared<CleanScanItem>(std::move(file), std::move(children), std::move(name), std::move(icon));
    }

    FileNodePtr file;
    std::optional<std::string> _name;
    std::optional<std::string> _icon;
    std::uint64_t size = 0;
    std::vector<CleanScanItemPtr> children;

    /// `_name`, else the file's last path component, else none.
    std::optional<std::string> name() const;
    /// `_icon` only; a file's own icon comes from its path on the GUI side.
    const std::optional<std::string>& icon() const { return _icon; }

    /// Equal when the files' paths (or both absent), the names and the children (in order) are equal.
    friend bool operator==(const CleanScanItem& a, const CleanScanItem& b);
    friend bool operator<(const CleanScanItem& a, const CleanScanItem& b) { return a.size < b.size; }
    std::size_t hash() const;
};

struct CleanScanItemHash {
    std::size_t operator()(const CleanScanItemPtr& item) const { return item ? item->hash() : 0; }
};
struct CleanScanItemEqual {
    bool operator()(const CleanScanItemPtr& a, const CleanScanItemPtr& b) const {
        if (!a || !b) return a == b;
        return *a == *b;
    }
};
/// A category's items: a set by the item's value.
using CleanScanItemSet = std::unordered_set<CleanScanItemPtr, CleanScanItemHash, CleanScanItemEqual>;

}  // namespace korvel
