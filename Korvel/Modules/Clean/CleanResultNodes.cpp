/*
 * Turns scan items into the tree of nodes that the results page shows, and finds the icons for its
 * rows. A category builds a node for each of its items, and every item builds its own children the
 * same way, so a subtree is complete before it is attached to its parent. Siblings are sorted by
 * size before they are attached. The icon functions keep what they have made in static maps
 * without a lock and use Qt's GUI classes, so they belong on the GUI thread.
 */
#include "Korvel/Modules/Clean/CleanResultNodes.hpp"

#include <algorithm>
#include <map>
#include <tuple>

#include <QApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QStyle>

#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"

namespace korvel {

namespace {

GroupedNodePtr makeEntry(const CleanScanItemPtr& item) {
    // The missing file is what marks a bundle. CleanScanResultItem uses its file unchecked for its
    // path, icon and preview, so an item without one must not become that type.
    if (!item->file) return CleanScanResultSubGroupItem::make(item, false);
    return CleanScanResultItem::make(item);
}

// Children are attached once the node is owned, so that they know their parent.
void addChildren(GroupedResultNode& node, const std::vector<CleanScanItemPtr>& items) {
    GroupedNodeList children;
    // Recursion: makeEntry comes back here for the child's own children and ends at items that
    // have none.
    for (const auto& child : items) children.push_back(makeEntry(child));
    sortBySize(children);
    for (const auto& child : children) node.appendChild(child);
}

}  // namespace

void sortBySize(GroupedNodeList& nodes) {
    // The comparison has to stay strict, as the sort requires: with "at least as large" two equal
    // nodes would each come before the other. Sizes 5, 9, 5 become 9, then the two fives in their
    // old order.
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const GroupedNodePtr& a, const GroupedNodePtr& b) { return a->size() > b->size(); });
}

QString fileKind(const std::string& path) {
    const QFileInfo info(QString::fromStdString(path));
    // QFileInfo follows links, so a link whose target is gone does not "exist"; the second test
    // still lets it have a description.
    if (!info.exists() && !info.isSymLink()) return {};
    return QMimeDatabase().mimeTypeForFile(info).comment();
}

QIcon fileIcon(const std::string& path, bool folder) {
    // One icon per file type, made once: the rows ask for it each time they are drawn.
    static std::map<QString, QIcon> cache;
    const QMimeDatabase database;
    // Matching by extension looks at the name alone and does not open the file, which keeps this
    // cheap while rows are drawn and works for a file that is already gone.
    const auto type = folder ? database.mimeTypeForName("inode/directory")
                             : database.mimeTypeForFile(QString::fromStdString(path), QMimeDatabase::MatchExtension);
    auto found = cache.find(type.name());
    if (found != cache.end()) return found->second;
    const QIcon fallback = QApplication::style()->standardIcon(folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    // The inner call provides the fallback of the outer one, so the order is the type's own icon,
    // its generic icon, then the style's.
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), fallback));
    cache.emplace(type.name(), icon);
    return icon;
}

std::optional<QIcon> namedIcon(const std::optional<std::string>& name) {
    if (!name || name->empty()) return std::nullopt;
    const QString text = QString::fromStdString(*name);
    // A path to a readable picture shows the picture itself, while one to a text file or a folder
    // shows the icon of its type.
    if (text.startsWith('/')) {
        if (!QImageReader::imageFormat(text).isEmpty()) return QIcon(text);
        return fileIcon(*name, QFileInfo(text).isDir());
    }
    QIcon icon = QIcon::fromTheme(text);
    // No value rather than a null icon, so that a file entry can fall back to the icon of its file
    // type.
    if (icon.isNull()) return std::nullopt;
    return icon;
}

QIcon groupIcon(CleanScanGroup group) {
    // Each category needs an entry here: the lookup below uses at, which throws for a missing one.
    static const std::map<CleanScanGroup, const char*> symbols{
        {CleanScanGroup::downloads, "tray"},
        {CleanScanGroup::userCache, "internaldrive"},
        {CleanScanGroup::systemLogs, "doc.text.magnifyingglass"},
        {CleanScanGroup::userLogs, "doc"},
        {CleanScanGroup::developer, "gearshape.fill"},
        {CleanScanGroup::packages, "shippingbox"},
        {CleanScanGroup::diskImages, "externaldrive"},
        {CleanScanGroup::largeFiles, "squareshape.dashed.squareshape"},
        {CleanScanGroup::mailAttachments, "paperclip"},
    };
    // The accent colour on the list, the selection's text colour on a selected row.
    const QColor color = platform::systemcolor::resolve(platform::SystemColor::controlAccent);
    const QColor selected = QApplication::palette().color(QPalette::HighlightedText);
    // Drawn once for each pair of colours: the results ask for it as they are laid out and drawn.
    static std::map<std::tuple<CleanScanGroup, QRgb, QRgb>, QIcon> drawn;
    // Both colours are part of the key, so a change of accent or palette leads to newly drawn
    // icons instead of stale ones.
    const auto key = std::make_tuple(group, color.rgba(), selected.rgba());
    if (const auto found = drawn.find(key); found != drawn.end()) return found->second;
    QIcon icon;
    // With both scales in the icon, Qt can pick the sharper picture on a high-density screen.
    for (double scale : {1.0, 2.0}) {
        icon.addPixmap(QPixmap::fromImage(platform::SymbolImage::image(symbols.at(group), {32, 32}, color, scale)));
        icon.addPixmap(QPixmap::fromImage(platform::SymbolImage::image(symbols.at(group), {32, 32}, selected, scale)),
                       QIcon::Selected);
    }
    drawn.emplace(key, icon);
    return icon;
}

std::shared_ptr<CleanScanResultGroup> CleanScanResultGroup::make(CleanScanGroup group,
                                                                 const std::vector<CleanScanItemPtr>& items) {
    auto node = std::make_shared<CleanScanResultGroup>(group);
    GroupedNodeList files, subGroups;
    for (const auto& item : items) {
        if (item->file) {
            files.push_back(CleanScanResultItem::make(item));
        } else {
            subGroups.push_back(CleanScanResultSubGroupItem::make(item, false));
        }
    }
    // Files go in ahead of sub-groups because the stable sort keeps this order among equals: files
    // of 5 and 3 with sub-groups of 8 and 5 end up as 8, file 5, sub-group 5, 3.
    GroupedNodeList children = files;
    children.insert(children.end(), subGroups.begin(), subGroups.end());
    sortBySize(children);
    for (const auto& child : children) node->appendChild(child);
    // A category has no scan item to take a size from, so it gets one from its children; entries
    // below it keep the size their item carries. It must be set here, as the categories are later
    // sorted by it.
    if (!children.empty()) node->setSize(totalSize(children));
    return node;
}

CleanScanResultItem::CleanScanResultItem(const CleanScanItemPtr& item)
    : GroupedResultNode(item->file), file_(item->file), name_(item->_name), icon_(item->_icon) {
    setSize(item->size);
}

std::shared_ptr<CleanScanResultItem> CleanScanResultItem::make(const CleanScanItemPtr& item) {
    auto node = std::make_shared<CleanScanResultItem>(item);
    addChildren(*node, item->children);
    return node;
}

// Only a missing name falls back to the file's; an empty one is returned as it is, unlike an empty
// icon name, which counts as none.
std::string CleanScanResultItem::name() const { return name_ ? *name_ : std::string(file_->name()); }

std::optional<QIcon> CleanScanResultItem::icon() const {
    if (auto named = namedIcon(icon_)) return named;
    return fileIcon(file_->url(), file_->isDirectory());
}

std::optional<QUrl> CleanScanResultItem::previewURL() const {
    return QUrl::fromLocalFile(QString::fromStdString(file_->url()));
}

CleanScanResultSubGroupItem::CleanScanResultSubGroupItem(const CleanScanItemPtr& item, bool expanded)
    : GroupedResultNode(item->file), icon_(item->_icon), expanded_(expanded) {
    if (item->_name) {
        name_ = *item->_name;
    } else if (item->file) {
        name_ = std::string(item->file->name());
    } else {
        name_ = LocalizedString::generalUnknown();
    }
    setSize(item->size);
}

std::shared_ptr<CleanScanResultSubGroupItem> CleanScanResultSubGroupItem::make(const CleanScanItemPtr& item, bool expanded) {
    auto node = std::make_shared<CleanScanResultSubGroupItem>(item, expanded);
    addChildren(*node, item->children);
    return node;
}

std::optional<QUrl> CleanScanResultSubGroupItem::previewURL() const {
    // Children are stored largest first, so the preview is that of the largest child that has one.
    // A nested sub-group searches its own children in turn, and if it finds nothing the loop goes
    // on to the next child.
    for (const auto& child : childNodes()) {
        if (auto* previewable = dynamic_cast<const Previewable*>(child.get()))
            if (auto url = previewable->previewURL()) return url;
    }
    return std::nullopt;
}

}  // namespace korvel
