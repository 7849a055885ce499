#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Korvel/Modules/Clean/Scanning/FileNode.hpp"
#include "KorvelFoundation/Coding/RawValueTable.hpp"

namespace korvel {

/// One file or folder of an application. Shared by reference: the scanner fills in sizes, the result tree
/// points at it. Two resources are the same when their paths are.
class ApplicationResource {
public:
    ApplicationResource(std::string url, std::int64_t size, NodeType type);
    /// From a scanned node: its path, its size as the scan saw it, its type.
    static std::shared_ptr<ApplicationResource> make(const FileNode& node);

    /// The last path component.
    std::string name;
    std::string url;
    std::int64_t size = 0;
    /// A link is listed and deleted as itself, never as what it points to.
    NodeType type = NodeType::none;

    friend bool operator==(const ApplicationResource& a, const ApplicationResource& b) { return a.url == b.url; }
};
using ApplicationResourcePtr = std::shared_ptr<ApplicationResource>;

/// An application's files of one category. Groups are equal when their categories are.
class ApplicationResourceGroup {
public:
    enum class Category { binaries, caches, containers, groupContainers, supportFiles, preferences, helperTools,
                          loginItems, scripts, plugins, logs, other };

    ApplicationResourceGroup(Category category, std::vector<ApplicationResourcePtr> files)
        : category(category), files(std::move(files)) {}

    Category category;
    std::vector<ApplicationResourcePtr> files;

    /// The sum of the files' sizes.
    std::int64_t size() const;
    friend bool operator==(const ApplicationResourceGroup& a, const ApplicationResourceGroup& b) {
        return a.category == b.category;
    }
};
using ApplicationResourceGroupPtr = std::shared_ptr<ApplicationResourceGroup>;

inline constexpr RawValueTable<ApplicationResourceGroup::Category, std::string_view, 12>
    kApplicationResourceCategoryRawValues{{{
        {ApplicationResourceGroup::Category::binaries, "binaries"},
        {ApplicationResourceGroup::Category::caches, "caches"},
        {ApplicationResourceGroup::Category::containers, "containers"},
        {ApplicationResourceGroup::Category::groupContainers, "groupContainers"},
        {ApplicationResourceGroup::Category::supportFiles, "supportFiles"},
        {ApplicationResourceGroup::Category::preferences, "preferences"},
        {ApplicationResourceGroup::Category::helperTools, "helperTools"},
        {ApplicationResourceGroup::Category::loginItems, "loginItems"},
        {ApplicationResourceGroup::Category::scripts, "scripts"},
        {ApplicationResourceGroup::Category::plugins, "plugins"},
        {ApplicationResourceGroup::Category::logs, "logs"},
        {ApplicationResourceGroup::Category::other, "other"},
    }}};
constexpr const auto& rawValueTable(ApplicationResourceGroup::Category) { return kApplicationResourceCategoryRawValues; }

/// The category's localized title ("Binaries", "Caches", ...).
const std::string& title(ApplicationResourceGroup::Category category);

}  // namespace korvel
