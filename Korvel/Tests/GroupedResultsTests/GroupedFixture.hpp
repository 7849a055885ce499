/*
 * Supplies a ready-made tree of groups and entries, and a provider that stands in for the feature
 * behind the browser. makeFixture builds the nodes and FixtureProvider wraps them in one
 * GroupedResultsState, which the browser and a test share, so a change made by one is seen by the
 * other. Search text narrows that state through filterDidChange, and ticks come back through the
 * browser as its selected top items. The delete sheet and the deletion work on those items, so
 * both need the provider to be attached to a browser first.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QStyle>

#include "GroupedTestSupport.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsText.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsViewController.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"

namespace korvel::testing {

class IconGroup : public TestGroup {
public:
    using TestGroup::TestGroup;
    // The icon comes from the application's style, so a QApplication has to exist before this is
    // called.
    std::optional<QIcon> image() const override { return QApplication::style()->standardIcon(QStyle::SP_DirIcon); }
};

class IconEntry : public TestEntry {
public:
    using TestEntry::TestEntry;
    std::optional<QIcon> icon() const override { return QApplication::style()->standardIcon(QStyle::SP_FileIcon); }
};

/// A feature over fixed trees: a title filter, a delete sheet naming the selected size, and a deletion
/// that fails for entries whose name starts with "locked".
class FixtureProvider : public GroupedResultsProvider {
public:
    explicit FixtureProvider(GroupedNodeList groups) : state_(std::make_shared<GroupedResultsState>(std::move(groups))) {
        title = QStringLiteral("Fixture");
        identifier = "fixture";
        searchEnabled = true;
    }
    std::shared_ptr<GroupedResultsState> state() override { return state_; }
    std::optional<LoginItemDeleteViewModel> deleteViewModel() override {
        if (!resultsViewController) return std::nullopt;
        const auto& items = resultsViewController->selectedTopItems();
        LoginItemDeleteViewModel model;
        model.title = QString::fromStdString(LocalizedString::generalSizeSelected(resultSizeText(totalSize(items)).toStdString()));
        // Items without an icon add nothing to the row of icons, though their size is still part
        // of the title.
        for (const auto& item : items)
            if (auto* entry = dynamic_cast<GroupedResultsItem*>(item.get()))
                if (auto icon = entry->icon()) model.icons.push_back(*icon);
        return model;
    }
    std::optional<GroupedResultsMenu> entryMenuItems(const GroupedNodePtr& node) override {
        auto* item = dynamic_cast<GroupedResultsItem*>(node.get());
        return GroupedResultsMenu{{QString::fromStdString("Reveal " + item->name()), {}, true, false, {}}};
    }
    std::optional<GroupedResultsMenu> groupMenuItems(const GroupedNodePtr& node) override {
        auto* group = dynamic_cast<GroupedResultsGroup*>(node.get());
        // Matches "Group 0", "Group 10", "Group 20" and so on, which lets a test go from a group
        // with a menu to one without.
        if (group->title().ends_with("0")) return std::nullopt;  // some groups have no menu
        return GroupedResultsMenu{{QString::fromStdString("Forget " + group->title()), {}, true, false, {}}};
    }
    // The state is narrowed before the reload, as the browser shows its groups from there. The
    // call is counted even with no browser attached.
    void filterDidChange() override {
        state_->applyTitleFilter(filter);
        if (resultsViewController) resultsViewController->reload(true);
        ++filterCalls;
    }
    // Nothing on disk is touched: the deletion only decides which nodes the browser takes out.
    // They are collected first and removed in one call at the end, so the tree does not change
    // while it is being walked.
    void deleteAction() override {
        if (!resultsViewController) return;
        GroupedNodeList deleted;
        // Deleting a file tree: a folder goes when nothing inside it is locked.
        std::function<bool(const GroupedNodePtr&)> remove = [&](const GroupedNodePtr& node) {
            auto* item = dynamic_cast<GroupedResultsItem*>(node.get());
            // Returns before looking at the children, so a locked folder keeps everything inside
            // it.
            if (item && item->name().starts_with("locked")) return false;
            bool all = true;
            // remove(child) stands before "&& all" so that it runs for every child. The other way
            // round, the first locked file would stop its later siblings from being deleted. With
            // children a, locked and b, both a and b go while the folder stays.
            for (const auto& child : node->children()) all = remove(child) && all;
            // Children are added to the list before their folder, since the folder's fate depends
            // on theirs.
            if (node->children().empty() || all) deleted.push_back(node);
            return all;
        };
        for (const auto& item : resultsViewController->selectedTopItems()) remove(item);
        ++deleteCalls;
        resultsViewController->removeItems(deleted);
    }
    int filterCalls = 0;
    int deleteCalls = 0;

private:
    std::shared_ptr<GroupedResultsState> state_;
};

/// `groups` groups named "Group N" of `perGroup` entries each: every fifth entry is a folder of three files,
/// the rest are files; sizes grow with the entry's number.
inline GroupedNodeList makeFixture(int groups, int perGroup) {
    GroupedNodeList result;
    for (int g = 0; g < groups; ++g) {
        auto group = std::make_shared<IconGroup>("Group " + std::to_string(g), "Entries found in place " + std::to_string(g));
        for (int e = 0; e < perGroup; ++e) {
            const std::string name = "entry-" + std::to_string(g) + "-" + std::to_string(e);
            auto entry = std::make_shared<IconEntry>(name, "/tmp/results/" + name);
            group->appendChild(entry);
            // With perGroup 6, entries 0 and 5 are folders and 1 to 4 are files.
            if (e % 5 == 0) {
                for (int f = 0; f < 3; ++f) {
                    auto file = std::make_shared<IconEntry>(name + "." + std::to_string(f), "/tmp/results/" + name + "/" + std::to_string(f));
                    // The file number is added so that siblings differ in size: for entry 5, file
                    // 2 has 1024 * 6 + 2 = 6146 bytes.
                    file->setSize(static_cast<std::uint64_t>(1024 * (e + 1) + f));
                    entry->appendChild(file);
                }
            } else {
                entry->setSize(static_cast<std::uint64_t>(4096 * (e + 1)));
            }
        }
        // Folders and the group are given no size above, so this has to wait until all their
        // children are in place.
        settle(group);
        result.push_back(group);
    }
    return result;
}

}  // namespace korvel::testing
