#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QIcon>

#include "Korvel/Legacy/LegacyUI/Source/Protocols/GroupedResultNode.hpp"
#include "Korvel/Modules/Clean/Scanner/CleanScanGroup.hpp"
#include "Korvel/Modules/Clean/Scanner/CleanScanItem.hpp"

namespace korvel {

/// The localized description of a file's type ("plain text document"); empty when the file does not exist.
QString fileKind(const std::string& path);
/// The icon of a file from its path (by its type, from the icon theme, else the style's file or folder icon).
QIcon fileIcon(const std::string& path, bool folder);
/// An icon named by the engine: a theme icon name, an image file, or (for a bundle of copies) a file's path.
std::optional<QIcon> namedIcon(const std::optional<std::string>& name);
/// The icon of a category in the group list.
QIcon groupIcon(CleanScanGroup group);

/// One row of the group list: a category, its title and explanation.
class CleanScanResultGroup final : public GroupedResultNode, public GroupedResultsGroup {
public:
    explicit CleanScanResultGroup(CleanScanGroup group) : GroupedResultNode(group), category_(group) {}
    /// The category with its items, sub-groups (items without a file) after file entries of the same size.
    static std::shared_ptr<CleanScanResultGroup> make(CleanScanGroup group, const std::vector<CleanScanItemPtr>& items);
    CleanScanGroup category() const { return category_; }
    std::string title() const override { return korvel::title(category_); }
    std::string subtitle() const override { return details(category_); }
    std::string identifier() const override { return std::string(rawValue(category_)); }
    std::optional<QIcon> image() const override { return groupIcon(category_); }

private:
    CleanScanGroup category_;
};

/// One file or folder of the results; its children (a folder item's entries) largest first.
class CleanScanResultItem final : public GroupedResultNode, public GroupedResultsItem, public Previewable {
public:
    explicit CleanScanResultItem(const CleanScanItemPtr& item);
    /// The entry with its children, made the same way at every depth.
    static std::shared_ptr<CleanScanResultItem> make(const CleanScanItemPtr& item);
    const FileNodePtr& file() const { return file_; }
    std::string name() const override;
    std::string path() const override { return file_->url(); }
    std::optional<QIcon> icon() const override;
    bool isExpanded() const override { return expanded_; }
    void setExpanded(bool expanded) override { expanded_ = expanded; }
    std::optional<QUrl> previewURL() const override;

private:
    FileNodePtr file_;
    std::optional<std::string> name_;
    std::optional<std::string> icon_;
    bool expanded_ = false;
};

/// A bundle of entries without a file of its own (one mail account's attachments, the copies of one name).
class CleanScanResultSubGroupItem final : public GroupedResultNode, public GroupedResultsSubGroup, public Previewable {
public:
    CleanScanResultSubGroupItem(const CleanScanItemPtr& item, bool expanded);
    static std::shared_ptr<CleanScanResultSubGroupItem> make(const CleanScanItemPtr& item, bool expanded);
    std::string name() const override { return name_; }
    std::string path() const override { return {}; }
    std::optional<QIcon> icon() const override { return namedIcon(icon_); }
    bool isExpanded() const override { return expanded_; }
    void setExpanded(bool expanded) override { expanded_ = expanded; }
    /// The first previewable child's.
    std::optional<QUrl> previewURL() const override;

private:
    std::string name_;
    std::optional<std::string> icon_;
    bool expanded_;
};

/// Sorts nodes by size, largest first, keeping the order of equal sizes.
void sortBySize(GroupedNodeList& nodes);

}  // namespace korvel
