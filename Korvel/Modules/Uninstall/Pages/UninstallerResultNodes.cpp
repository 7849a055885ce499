#include "Korvel/Modules/Uninstall/Pages/UninstallerResultNodes.hpp"

#include <map>
#include <tuple>

#include <QApplication>
#include <QPalette>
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

namespace {

// An icon that draws something: a named file that is no image, or a theme entry without pictures, does not.
bool draws(const QIcon& icon) { return !icon.isNull() && !icon.pixmap(QSize(32, 32)).isNull(); }

// An application's own icon drawn as itself on a selected row too: the style's selected form tints it with the
// selection's colour, which turns a blue icon into blue on blue.
QIcon untinted(const QIcon& icon) {
    QIcon same;
    for (const int side : {16, 24, 32, 48, 64}) {
        const QPixmap pixmap = icon.pixmap(QSize(side, side));
        same.addPixmap(pixmap, QIcon::Normal);
        same.addPixmap(pixmap, QIcon::Selected);
    }
    return same;
}

}  // namespace

std::optional<QIcon> ApplicationResultGroup::image() const {
    // One icon per name and colours, made once: the rows ask for it each time they are drawn.
    const QColor accent = platform::systemcolor::resolve(platform::SystemColor::controlAccent);
    const QColor selected = QApplication::palette().color(QPalette::HighlightedText);
    static std::map<std::tuple<std::string, QRgb, QRgb>, QIcon> cache;
    const std::string name = info().icon.value_or("");
    const auto key = std::make_tuple(name, accent.rgba(), selected.rgba());
    auto found = cache.find(key);
    if (found != cache.end()) return found->second;
    QIcon icon = name.empty() ? QIcon() : desktopEntryIcon(name);
    // Else the icon theme's generic application icon.
    for (const char* generic : {"application-x-executable", "application-default-icon", "applications-other"})
        if (!draws(icon)) icon = QIcon::fromTheme(generic);
    if (draws(icon)) {
        icon = untinted(icon);
    } else {
        // Our application window in the accent colour, and in the selection's text colour on a selected row.
        icon = QIcon(QPixmap::fromImage(platform::SymbolImage::image("app.window", {32, 32}, accent, 2)));
        icon.addPixmap(QPixmap::fromImage(platform::SymbolImage::image("app.window", {32, 32}, selected, 2)),
                       QIcon::Selected);
    }
    cache.emplace(key, icon);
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
