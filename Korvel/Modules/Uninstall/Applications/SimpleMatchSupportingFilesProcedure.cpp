/*
 * Sorts the shared candidate lists into one application's resource groups, category by category.
 * Excluded paths drop out first, then login items with a known owner are set aside, and the
 * matcher decides on the rest by name. The shared lists are only copied from, so one scan's record
 * can serve the procedure of every application.
 */
#include "Korvel/Modules/Uninstall/Applications/SimpleMatchSupportingFilesProcedure.hpp"

#include <algorithm>

namespace korvel {

using Category = ApplicationResourceGroup::Category;

const std::vector<Category>& SimpleMatchSupportingFilesProcedure::categoryOrder() {
    static const std::vector<Category> order{Category::preferences,  Category::supportFiles, Category::logs,
                                             Category::caches,       Category::containers,   Category::groupContainers,
                                             Category::scripts,      Category::plugins,      Category::helperTools,
                                             Category::loginItems,   Category::other};
    return order;
}

std::vector<ApplicationResourceGroupPtr> SimpleMatchSupportingFilesProcedure::groups() const {
    std::vector<ApplicationResourceGroupPtr> groups;
    for (const auto category : categoryOrder()) {
        auto candidates = supportFiles_ ? supportFiles_->candidates(category) : std::vector<FileNodePtr>{};
        if (excluded_)
            std::erase_if(candidates, [&](const FileNodePtr& node) { return excluded_->contains(node->url()); });
        std::vector<FileNodePtr> ownedByProgram;
        if (category == Category::loginItems && loginItemOwners_)
            std::erase_if(candidates, [&](const FileNodePtr& node) {
                // An owned login item leaves the candidates whoever owns it, so the matcher cannot
                // give it to another application by name. With owner 2, the procedure of index 0
                // just drops it and that of index 2 adds it below.
                const auto owner = loginItemOwners_->find(node->url());
                if (owner == loginItemOwners_->end()) return false;
                // The same path can be listed twice; it is added once.
                const bool listed = std::any_of(ownedByProgram.begin(), ownedByProgram.end(),
                                                [&](const FileNodePtr& other) { return other->url() == node->url(); });
                if (owner->second == index_ && !listed) ownedByProgram.push_back(node);
                return true;
            });
        std::vector<ApplicationResourcePtr> files;
        if (matcher_)
            for (const auto& node : matcher_->matchingFiles(index_, candidates))
                files.push_back(ApplicationResource::make(*node));
        // Added outside the matcher check, so owned login items appear even without a matcher.
        for (const auto& node : ownedByProgram) files.push_back(ApplicationResource::make(*node));
        groups.push_back(std::make_shared<ApplicationResourceGroup>(category, std::move(files)));
    }
    return groups;
}

void SimpleMatchSupportingFilesProcedure::execute() {
    setOutput(groups());
    finish();
}

}  // namespace korvel
