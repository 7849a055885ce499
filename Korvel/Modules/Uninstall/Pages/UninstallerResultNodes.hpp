#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Korvel/Legacy/LegacyUI/Source/Protocols/GroupedResultNode.hpp"
#include "Korvel/Modules/Uninstall/Applications/ApplicationItem.hpp"

namespace korvel {

/// One application: a row of the application list. Its children are its categories, largest first (stable,
/// so Binaries stays ahead of an equal support-file group); categories without files are left out. Its size is
/// every file's of the application.
class ApplicationResultGroup final : public GroupedResultNode, public GroupedResultsGroup {
public:
    struct ApplicationInfo {
        std::string name;
        std::string identifier;
        std::optional<std::string> icon;
        /// How the system's package manager removes what Korvel does not; empty otherwise.
        std::string removalCommand;
        /// Where it is installed: its first binary, else its desktop entry.
        std::string location;
    };

    explicit ApplicationResultGroup(ApplicationInfo info) : GroupedResultNode(std::move(info)) {}
    static std::shared_ptr<ApplicationResultGroup> make(const ApplicationItem& application);

    const ApplicationInfo& info() const { return std::any_cast<const ApplicationInfo&>(representedObject()); }
    std::string title() const override { return info().name; }
    /// The package manager's note for what Korvel does not delete; otherwise where it is installed.
    std::string subtitle() const override;
    std::string identifier() const override { return info().identifier; }
    /// The entry's icon; the application symbol when it has none or the icon theme lacks it.
    std::optional<QIcon> image() const override;
};

/// One category of an application's files (an expandable row of the entries), its files largest first.
class ApplicationResultResourceGroup final : public GroupedResultNode, public GroupedResultsSubGroup {
public:
    explicit ApplicationResultResourceGroup(ApplicationResourceGroup::Category category)
        : GroupedResultNode(category) {}
    static std::shared_ptr<ApplicationResultResourceGroup> make(const ApplicationResourceGroup& group);

    ApplicationResourceGroup::Category category() const {
        return std::any_cast<ApplicationResourceGroup::Category>(representedObject());
    }
    std::string name() const override { return korvel::title(category()); }
    std::string path() const override { return {}; }
    std::optional<QIcon> icon() const override { return std::nullopt; }
    bool isExpanded() const override { return expanded_; }
    void setExpanded(bool expanded) override { expanded_ = expanded; }

private:
    bool expanded_ = true;
};

/// One file or folder: what a deletion deletes (its path, a link as itself).
class ApplicationResultResourceItem final : public GroupedResultNode, public GroupedResultsItem, public Previewable {
public:
    explicit ApplicationResultResourceItem(const ApplicationResourcePtr& resource);
    static std::shared_ptr<ApplicationResultResourceItem> make(const ApplicationResourcePtr& resource) {
        return std::make_shared<ApplicationResultResourceItem>(resource);
    }

    const ApplicationResourcePtr& resource() const {
        return std::any_cast<const ApplicationResourcePtr&>(representedObject());
    }
    std::string name() const override { return resource()->name; }
    std::string path() const override { return resource()->url; }
    std::optional<QIcon> icon() const override;
    bool isExpanded() const override { return expanded_; }
    void setExpanded(bool expanded) override { expanded_ = expanded; }
    std::optional<QUrl> previewURL() const override;

private:
    bool expanded_ = false;
};

/// One group per application, largest first (stable).
GroupedNodeList makeApplicationGroups(const std::vector<ApplicationItemPtr>& applications);

}  // namespace korvel
