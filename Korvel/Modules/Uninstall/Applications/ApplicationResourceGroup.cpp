/*
 * Derives what an application's files show of themselves: a resource's name from its path, a
 * group's size from its files, a category's title from the localized strings. A group's size is
 * summed at each call, so it follows the sizes that scan steps write into the shared resources.
 */
#include "Korvel/Modules/Uninstall/Applications/ApplicationResourceGroup.hpp"

#include "Korvel/LocalizedText/LocalizedString.hpp"

namespace korvel {

namespace L = LocalizedString;

ApplicationResource::ApplicationResource(std::string url, std::int64_t size, NodeType type)
    : url(std::move(url)), size(size), type(type) {
    // The parameter `url` has been moved from and hides the member, hence `this->`.
    // "/opt/SkyProbe" gives "SkyProbe"; text without a slash is its own name.
    const auto slash = this->url.rfind('/');
    name = slash == std::string::npos ? this->url : this->url.substr(slash + 1);
}

std::shared_ptr<ApplicationResource> ApplicationResource::make(const FileNode& node) {
    return std::make_shared<ApplicationResource>(node.url(), node.size(), node.type());
}

std::int64_t ApplicationResourceGroup::size() const {
    std::int64_t total = 0;
    for (const auto& file : files) total += file->size;
    return total;
}

const std::string& title(ApplicationResourceGroup::Category category) {
    using C = ApplicationResourceGroup::Category;
    // With no default case, `other` and a value outside the enum both end at the last return.
    switch (category) {
        case C::binaries: return L::applicationResourceBinaries();
        case C::caches: return L::applicationResourceCaches();
        case C::containers: return L::applicationResourceContainers();
        case C::groupContainers: return L::applicationResourceGroupContainers();
        case C::supportFiles: return L::applicationResourceSupportFiles();
        case C::preferences: return L::applicationResourcePreferences();
        case C::helperTools: return L::applicationResourceHelperTools();
        case C::loginItems: return L::applicationResourceLoginItems();
        case C::scripts: return L::applicationResourceScripts();
        case C::plugins: return L::applicationResourcePlugins();
        case C::logs: return L::applicationResourceLogs();
        case C::other: break;
    }
    return L::applicationResourceOther();
}

}  // namespace korvel
