#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsEntriesViewController.hpp"

#include <algorithm>
#include <unordered_set>

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/SectionLayouts.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/OutlineViewCellModel.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/EntryPreviewWindow.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsRows.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsText.hpp"
#include "Korvel/Legacy/LegacyUI/Views/OutlineCellViews.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"

namespace korvel {

namespace {

CheckState checkState(int state) { return state == 1 ? CheckState::on : state == -1 ? CheckState::mixed : CheckState::off; }

GroupedNodePtr representedNode(const CellModelPtr& model) {
    auto* row = dynamic_cast<const OutlineViewCellModel*>(model.get());
    if (!row) return nullptr;
    const auto* node = std::any_cast<GroupedNodePtr>(&row->representedObject);
    return node ? *node : nullptr;
}

}  // namespace

GroupedResultsEntriesViewController::GroupedResultsEntriesViewController(QWidget* parent)
    : QWidget(parent), header_(new GroupResultHeaderView(this)), list_(new CollectionView(this)), empty_(new QLabel(this)) {
    setObjectName("GroupedResultsEntriesViewController");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 6, 4, 12);
    layout->setSpacing(0);
    // The group header view: title, description (at most four lines) and a separator. Group names come from
    // disk (an application's name, a folder's): its labels show them as they are, never as markup.
    header_->titleLabel()->setObjectName("groupTitle");
    header_->descriptionLabel()->setObjectName("groupSubtitle");
    header_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    layout->addWidget(header_);
    layout->addSpacing(8);
    // The outline lines up with the header's texts and separator (the header keeps 20 points at each side); a
    // group with nothing in it shows its placeholder there instead.
    auto* outlineColumn = new QVBoxLayout;
    outlineColumn->setContentsMargins(20, 0, 20, 0);
    outlineColumn->addWidget(list_);
    empty_->setObjectName("emptyGroup");
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setForegroundRole(QPalette::PlaceholderText);
    empty_->setText(QString::fromStdString(LocalizedString::groupedNothingToDelete()));
    empty_->setAutoFillBackground(true);
    empty_->setBackgroundRole(QPalette::Base);
    outlineColumn->addWidget(empty_);
    layout->addLayout(outlineColumn, 1);
    // Without a group the outline is hidden: the header stays at the top and the room goes below it.
    layout->addStretch(0);

    list_->setObjectName("entryList");
    list_->setAccessibleName(tr("Entries"));
    list_->setDrawsContentBase(true);
    list_->setAllowsMultipleSelection(false);
    list_->setAllowsEmptySelection(false);
    list_->setSelectionFollowsCurrentItem(true);
    list_->installEventFilter(this);
    list_->setContextMenuHandler(
        [this](std::optional<IndexPath> path, const QPoint& global) { showContextMenu(path, global); });
    dataSource_.momentarySelection = false;
    dataSource_.setup(*list_);
    reloadGroup(true);
}

GroupedResultsEntriesViewController::~GroupedResultsEntriesViewController() {
    if (preview_) preview_->deleteLater();
}

void GroupedResultsEntriesViewController::reloadGroup(bool fullReload) {
    auto state = resultsProvider ? resultsProvider->state() : nullptr;
    auto highlighted = state ? state->highlightedGroup() : nullptr;
    auto* group = dynamic_cast<GroupedResultsGroup*>(highlighted.get());
    namespace L = LocalizedString;
    // Without a group the page's own words ("No application selected"), else the generic ones.
    const auto orDefault = [](const QString& text, const std::string& fallback) {
        return text.isEmpty() ? QString::fromStdString(fallback) : text;
    };
    header_->setup({group ? QString::fromStdString(group->title())
                          : orDefault(resultsProvider ? resultsProvider->noSelectionTitle : QString(),
                                      L::groupedNoGroupSelected()),
                    group ? QString::fromStdString(group->subtitle())
                          : orDefault(resultsProvider ? resultsProvider->noSelectionDescription : QString(),
                                      L::groupedNoGroupSelectedDescription())});
    if (!fullReload && group_ == (group ? highlighted : nullptr)) {
        reloadAll();
        return;
    }
    // The tree may have changed under the rows: they are rebuilt at once, never left stale for a turn.
    const bool otherGroup = group_ != (group ? highlighted : nullptr);
    group_ = group ? highlighted : nullptr;
    if (otherGroup) icons_.clear();
    rebuild(!otherGroup);
    // No group: the header's two texts alone, not an empty box below them; an empty group says so.
    const bool empty = group && highlighted->children().empty();
    list_->setVisible(group != nullptr && !empty);
    empty_->setVisible(empty);
}

void GroupedResultsEntriesViewController::rebuild(bool keepScroll) {
    const double offset = list_->scrollOffset();
    std::vector<CellModelPtr> rows;
    std::unordered_set<std::string> taken;
    // An entry is known by its path; one without (a sub-group) by its name under its parent's identity. A repeat
    // takes a mark, so every row keeps a place of its own.
    std::function<OutlineModelPtr(const GroupedNodePtr&, const std::string&)> make =
        [&](const GroupedNodePtr& node, const std::string& parentKey) -> OutlineModelPtr {
        auto* item = dynamic_cast<GroupedResultsItem*>(node.get());
        if (!item) return nullptr;
        std::string key = item->path().empty() ? parentKey + "/" + item->name() : item->path();
        while (!taken.insert(key).second) key += "#";
        const bool subGroup = dynamic_cast<GroupedResultsSubGroup*>(node.get()) != nullptr;
        std::vector<OutlineModelPtr> children;
        bool expandable = false;
        for (const auto& child : node->childNodes()) {
            auto entry = std::dynamic_pointer_cast<GroupedResultNode>(child);
            if (!entry || !dynamic_cast<GroupedResultsItem*>(entry.get())) continue;
            expandable = true;
            // Only an open entry's children are made: a closed folder of thousands costs one row.
            if (item->isExpanded())
                if (auto made = make(entry, key)) children.push_back(std::move(made));
        }
        // Only a sub-group's height depends on its icon; the others ask for theirs when they are shown.
        const bool hasIcon = subGroup ? !iconFor(key, *item).isNull() : true;
        GroupedResultEntryItem::Model data{
            .title = QString::fromStdString(item->name()),
            .size = resultSizeText(node->size()),
            .toolTip = QString::fromStdString(item->path()),
            .selectionState = checkState(node->selectionState()),
            .expandable = expandable,
            .expanded = expandable && item->isExpanded(),
            .height = static_cast<int>(GroupedResultsItemCellView::rowHeight(subGroup, hasIcon))};
        std::weak_ptr<GroupedResultNode> weak = node;
        auto row = OutlineViewCellModel::make<GroupedResultEntryItem>(
            {.representedObject = node,
             .identifier = key,
             .children = std::move(children),
             .isExpanded = expandable && item->isExpanded(),
             .data = std::move(data),
             .cellConfigurator =
                 [this, weak, key](CollectionView&, GroupedResultEntryItem& cell, OutlineViewCellModel&) {
                     auto node = weak.lock();
                     auto* entry = dynamic_cast<GroupedResultsItem*>(node.get());
                     cell.setIcon(entry ? iconFor(key, *entry) : QIcon());
                     cell.checkClicked = [this, weak] {
                         if (auto node = weak.lock()) tick(node);
                     };
                     cell.disclosureClicked = [this, weak] {
                         if (auto node = weak.lock()) toggleExpansion(node);
                     };
                 },
             .title = QString::fromStdString(item->name())});
        row->selectionHandler = [this](CollectionView&, const IndexPath&) { selectionChanged(); };
        return row;
    };
    if (group_) {
        auto* group = dynamic_cast<GroupedResultsGroup*>(group_.get());
        const std::string groupKey = group ? group->identifier() : std::string("group");
        for (const auto& child : group_->childNodes())
            if (auto entry = std::dynamic_pointer_cast<GroupedResultNode>(child))
                if (auto made = make(entry, groupKey)) rows.push_back(std::move(made));
    }
    dataSource_.applyNow({makeSection("entries", std::move(rows), FullWidthLayout(std::nullopt, false, std::nullopt, {}, 0))});
    list_->setScrollOffset(keepScroll ? offset : 0);
}

const QIcon& GroupedResultsEntriesViewController::iconFor(const std::string& key, const GroupedResultsItem& entry) {
    auto known = icons_.find(key);
    if (known == icons_.end()) known = icons_.emplace(key, entry.icon().value_or(QIcon())).first;
    return known->second;
}

void GroupedResultsEntriesViewController::reloadAll() { rebuild(); }

void GroupedResultsEntriesViewController::reloadItems(const GroupedNodeList& nodes) {
    // The rows are built again from the tree; only the rows whose texts or ticks changed are set up anew.
    if (!nodes.empty()) rebuild();
}

void GroupedResultsEntriesViewController::applyRemoval(const NodeMap<NodeMap<NodeSet>>& removedChildren,
                                                       const NodeMap<NodeSet>& changedNodes) {
    auto state = resultsProvider ? resultsProvider->state() : nullptr;
    auto group = state ? state->highlightedGroup() : nullptr;
    if (!group || !removedChildren.contains(group)) {
        if (group && changedNodes.contains(group))
            reloadItems(GroupedNodeList(changedNodes.at(group).begin(), changedNodes.at(group).end()));
        return;
    }
    // The detached rows are already gone from the tree; the rows are rebuilt keeping expansion and scroll.
    group_ = group;
    rebuild(true);
}

void GroupedResultsEntriesViewController::expand(const GroupedNodePtr& node) {
    auto* entry = dynamic_cast<GroupedResultsItem*>(node.get());
    if (!entry || !rowOf(node.get())) return;
    entry->setExpanded(true);
    rebuild();
}

void GroupedResultsEntriesViewController::setRowExpanded(int row, bool expanded) {
    auto node = nodeAt(row);
    auto* entry = dynamic_cast<GroupedResultsItem*>(node.get());
    if (!entry || node->childNodes().empty() || entry->isExpanded() == expanded) return;
    entry->setExpanded(expanded);
    rebuild();
}

void GroupedResultsEntriesViewController::toggleExpansion(const GroupedNodePtr& node) {
    auto* entry = dynamic_cast<GroupedResultsItem*>(node.get());
    if (!entry) return;
    entry->setExpanded(!entry->isExpanded());
    rebuild();
}

void GroupedResultsEntriesViewController::tick(const GroupedNodePtr& node) {
    // A click leads only to on or off: mixed and on go off, off goes on.
    if (callbacks.selectionDidChange) callbacks.selectionDidChange(node, node->selectionState() == 0);
}

int GroupedResultsEntriesViewController::rowCount() const {
    const auto& snapshot = list_->snapshot();
    return snapshot ? snapshot->numberOfItems() : 0;
}

GroupedResultEntryItem* GroupedResultsEntriesViewController::entryRow(int row) const {
    list_->layoutNow();
    return dynamic_cast<GroupedResultEntryItem*>(list_->item({0, row}));
}

GroupedNodePtr GroupedResultsEntriesViewController::nodeAt(int row) const {
    const auto& snapshot = list_->snapshot();
    const CellModelPtr* model = snapshot ? snapshot->item({0, row}) : nullptr;
    return model ? representedNode(*model) : nullptr;
}

std::optional<int> GroupedResultsEntriesViewController::rowOf(const GroupedResultNode* node) const {
    for (int row = 0, rows = rowCount(); row < rows && node; ++row)
        if (nodeAt(row).get() == node) return row;
    return std::nullopt;
}

bool GroupedResultsEntriesViewController::isRowExpanded(int row) const {
    const auto& snapshot = list_->snapshot();
    const CellModelPtr* model = snapshot ? snapshot->item({0, row}) : nullptr;
    auto* outline = model ? dynamic_cast<const OutlineViewCellModel*>(model->get()) : nullptr;
    return outline && outline->isExpanded();
}

std::optional<int> GroupedResultsEntriesViewController::selectedRow() const {
    const auto chosen = list_->selectionIndexPaths();
    if (chosen.empty()) return std::nullopt;
    return chosen.front().item;
}

void GroupedResultsEntriesViewController::selectRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    list_->setCurrentItem({0, row});
    if (selectedRow() != row) list_->clickItem({0, row});
}

GroupedResultsMenu GroupedResultsEntriesViewController::menuItemsFor(std::optional<int> row) const {
    auto node = row ? nodeAt(*row) : nullptr;
    if (!node || !isItem(*node) || isSubGroup(*node) || !resultsProvider) return {};
    return resultsProvider->entryMenuItems(node).value_or(GroupedResultsMenu{});
}

void GroupedResultsEntriesViewController::showContextMenu(std::optional<IndexPath> path, const QPoint& globalPosition) {
    const std::optional<int> row = path ? std::optional<int>(path->item) : std::nullopt;
    previewItemOverride_ = row ? nodeAt(*row) : nullptr;
    QMenu menu(this);
    for (const auto& entry : menuItemsFor(row)) {
        if (entry.separator) {
            menu.addSeparator();
            continue;
        }
        auto* action = menu.addAction(entry.icon, entry.title);
        action->setEnabled(entry.enabled);
        if (entry.action) connect(action, &QAction::triggered, this, entry.action);
    }
    if (!menu.isEmpty()) menu.exec(globalPosition);
}

void GroupedResultsEntriesViewController::selectionChanged() {
    if (callbacks.highlightDidChange) callbacks.highlightDidChange(selectedRow());
    previewItemOverride_.reset();
    updatePreview();
}

GroupedNodePtr GroupedResultsEntriesViewController::previewItem() const {
    auto node = previewItemOverride_.lock();
    if (!node) node = selectedRow() ? nodeAt(*selectedRow()) : nullptr;
    // Without a selection, the row the keys act on.
    if (!node)
        if (const auto current = list_->currentIndexPath()) node = nodeAt(current->item);
    auto* previewable = dynamic_cast<Previewable*>(node.get());
    return previewable && previewable->previewURL() ? node : nullptr;
}

void GroupedResultsEntriesViewController::updatePreview() {
    if (!preview_ || !preview_->isVisible()) return;
    auto node = previewItem();
    if (node) preview_->showURL(*dynamic_cast<Previewable*>(node.get())->previewURL());
    else preview_->showNothing();
}

void GroupedResultsEntriesViewController::togglePreview() {
    if (!preview_) {
        // A window of its own that belongs to this one: kept above it, and gone with it.
        preview_ = new EntryPreviewWindow(this);
        preview_->onArrowKey = [this](int step) { moveSelection(step); };
    }
    list_->setFocus();
    if (!preview_->isVisible()) {
        preview_->placeOver(this);
        preview_->show();
    }
    preview_->raise();
    updatePreview();
}

void GroupedResultsEntriesViewController::togglePreviewPanel() {
    if (preview_ && preview_->isVisible()) {
        preview_->hide();
        return;
    }
    previewItemOverride_.reset();
    togglePreview();
}

void GroupedResultsEntriesViewController::moveSelection(int step) {
    const auto current = selectedRow();
    const int next = current ? *current + (step > 0 ? 1 : -1) : 0;
    if (next >= 0 && next < rowCount()) selectRow(next);
}

bool GroupedResultsEntriesViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        // The keys handled here act on the row the ring marks, as the list's own do.
        if (key->key() == Qt::Key_Space || key->key() == Qt::Key_Right || key->key() == Qt::Key_Left) list_->keyboardUsed();
        if (key->key() == Qt::Key_Space && modifiers == Qt::NoModifier) {
            togglePreviewPanel();
            return true;
        }
        const auto current = selectedRow();
        // Right opens the chosen entry, Left closes it (or goes to its parent), as in the desktop's outlines.
        if ((key->key() == Qt::Key_Right || key->key() == Qt::Key_Left) && modifiers == Qt::NoModifier && current) {
            auto node = nodeAt(*current);
            auto* entry = dynamic_cast<GroupedResultsItem*>(node.get());
            const bool open = key->key() == Qt::Key_Right;
            if (entry && !node->childNodes().empty() && entry->isExpanded() != open) {
                setRowExpanded(*current, open);
            } else if (!open && node) {
                if (auto parent = rowOf(dynamic_cast<const GroupedResultNode*>(node->parentNode().get()))) selectRow(*parent);
            } else if (open && entry && entry->isExpanded() && *current + 1 < rowCount()) {
                selectRow(*current + 1);
            }
            return true;
        }
        // The list keeps its own keys (arrows, paging, Tab); the rest belong to the selected entry.
        static const int listKeys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home,
                                       Qt::Key_End, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Left, Qt::Key_Right};
        if (std::find(std::begin(listKeys), std::end(listKeys), key->key()) != std::end(listKeys)) return false;
        auto node = current ? nodeAt(*current) : nullptr;
        if (node && isItem(*node)) {
            if (resultsProvider) resultsProvider->keyDown(key, node);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace korvel
