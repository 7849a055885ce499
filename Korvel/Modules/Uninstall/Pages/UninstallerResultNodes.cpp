#include "Korvel/Modules/Uninstall/Pages/UninstallerResultNodes.hpp"

#include <map>

#include <QPixmap>

#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/Modules/Clean/CleanResultNodes.hpp"
#include "KorvelUI/Data/DesktopEntry.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"

namespace korvel {

namespace L = LocalizedString;

namespace {

std::uint64_t nonNegative(std::int64_t size) { return size > 0 ? static_cast<std::uint64_t>(size) : 0; }

}  // namespace

std::shared_ptr<ApplicationResultGroup> ApplicationResultGroup::make(const ApplicationItem& application) {
    auto node = std::make_shared<ApplicationResultGroup>(
        ApplicationInfo{application.bundleInfo.name, application.identifier(), application.icon,
                        application.removalCommand,
                        application.binaries->files.empty() ? application.url : application.binaries->files.front()->url});
    std::vector<ApplicationResourceGroupPtr> kept;
    for (const auto& group : application.allGroups())
        if (!group->files.empty()) kept.push_back(group);
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a->size() > b->size(); });
    std::uint64_t total = 0;
    for (const auto& group : kept) {
        auto child = ApplicationResultResourceGroup::make(*group);
        total = saturatingAdd(total, child->size());
        node->appendChild(child);
    }
    node->setSize(total);
    return node;
}

std::string ApplicationResultGroup::subtitle() const {
    const auto& information = info();
    if (information.removalCommand.empty()) return information.location;
    return L::uninstallerPackageManagerNote(information.removalCommand);
}

std::optional<QIcon> ApplicationResultGroup::image() const {
    // One icon per name, made once: the rows ask for it each time they are drawn.
    static std::map<std::string, QIcon> cache;
    const std::string name = info().icon.value_or("");
    auto found = cache.find(name);
    if (found != cache.end()) return found->second;
    QIcon icon = name.empty() ? QIcon() : desktopEntryIcon(name);
    if (icon.isNull()) icon = QIcon::fromTheme("application-x-executable");
    if (icon.isNull()) {
        const QColor accent = platform::systemcolor::resolve(platform::SystemColor::controlAccent);
        icon = QIcon(QPixmap::fromImage(platform::SymbolImage::image("app", {64, 64}, accent, 2)));
    }
    cache.emplace(name, icon);
    return icon;
}

std::shared_ptr<ApplicationResultResourceGroup> ApplicationResultResourceGroup::make(const ApplicationResourceGroup& group) {
    auto node = std::make_shared<ApplicationResultResourceGroup>(group.category);
    auto files = group.files;
    std::stable_sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a->size > b->size; });
    std::uint64_t total = 0;
    for (const auto& file : files) {
        auto child = ApplicationResultResourceItem::make(file);
        total = saturatingAdd(total, child->size());
        node->appendChild(child);
    }
    node->setSize(total);
    return node;
}

ApplicationResultResourceItem::ApplicationResultResourceItem(const ApplicationResourcePtr& resource)
    : GroupedResultNode(resource) {
    setSize(nonNegative(resource->size));
}

std::optional<QIcon> ApplicationResultResourceItem::icon() const {
    return fileIcon(resource()->url, resource()->type == NodeType::directory);
}

std::optional<QUrl> ApplicationResultResourceItem::previewURL() const {
    return QUrl::fromLocalFile(QString::fromStdString(resource()->url));
}

GroupedNodeList makeApplicationGroups(const std::vector<ApplicationItemPtr>& applications) {
    GroupedNodeList groups;
    for (const auto& application : applications) groups.push_back(ApplicationResultGroup::make(*application));
    sortBySize(groups);
    return groups;
}

}  // namespace korvel
