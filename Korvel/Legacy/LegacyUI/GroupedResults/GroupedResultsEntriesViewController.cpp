#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsEntriesViewController.hpp"

#include <algorithm>

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>

#include "Korvel/Legacy/LegacyUI/GroupedResults/EntryPreviewWindow.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsText.hpp"
#include "Korvel/Legacy/LegacyUI/Views/OutlineCellViews.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"

namespace korvel {

namespace {

int rowOf(const GroupedResultNode* node) {
    auto up = node->parentNode();
    if (!up) return -1;
    const auto& kids = up->childNodes();
    auto it = std::find_if(kids.begin(), kids.end(), [&](const auto& kid) { return kid.get() == node; });
    return it == kids.end() ? -1 : static_cast<int>(it - kids.begin());
}

Qt::CheckState checkState(int state) {
    return state == 1 ? Qt::Checked : state == -1 ? Qt::PartiallyChecked : Qt::Unchecked;
}

}  // namespace

// --- model ---

void GroupedResultsEntriesModel::setGroup(GroupedNodePtr group) {
    beginResetModel();
    group_ = std::move(group);
    seen_.clear();
    endResetModel();
}

GroupedResultNode* GroupedResultsEntriesModel::nodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<GroupedResultNode*>(index.internalPointer()) : nullptr;
}

GroupedNodePtr GroupedResultsEntriesModel::nodeAt(const QModelIndex& index) const {
    auto* node = nodeOf(index);
    return node ? node->sharedNode() : nullptr;
}

const GroupedResultNode* GroupedResultsEntriesModel::containerOf(const QModelIndex& parent) const {
    if (!parent.isValid()) return group_.get();
    return parent.column() == 0 ? nodeOf(parent) : nullptr;
}

QModelIndex GroupedResultsEntriesModel::index(int row, int column, const QModelIndex& parent) const {
    const auto* container = containerOf(parent);
    if (!container || row < 0 || column < 0 || column > 1) return {};
    const auto& kids = container->childNodes();
    if (row >= static_cast<int>(kids.size())) return {};
    auto node = std::dynamic_pointer_cast<GroupedResultNode>(kids[static_cast<std::size_t>(row)]);
    if (!node) return {};
    seen_.try_emplace(node.get(), node);
    return createIndex(row, column, node.get());
}

QModelIndex GroupedResultsEntriesModel::indexOf(const GroupedResultNode* node, int column) const {
    if (!node || !group_ || node == group_.get()) return {};
    for (auto up = node->parent(); up; up = up->parent())
        if (up == group_) {
            const int row = rowOf(node);
            if (row < 0) return {};
            seen_.try_emplace(node, const_cast<GroupedResultNode*>(node)->sharedNode());
            return createIndex(row, column, const_cast<GroupedResultNode*>(node));
        }
    return {};
}

QModelIndex GroupedResultsEntriesModel::parent(const QModelIndex& child) const {
    auto* node = nodeOf(child);
    if (!node) return {};
    auto up = node->parent();
    if (!up || up == group_) return {};
    return indexOf(up.get());
}

int GroupedResultsEntriesModel::rowCount(const QModelIndex& parent) const {
    const auto* container = containerOf(parent);
    return container ? static_cast<int>(container->childNodes().size()) : 0;
}

int GroupedResultsEntriesModel::columnCount(const QModelIndex&) const { return 2; }

QVariant GroupedResultsEntriesModel::data(const QModelIndex& index, int role) const {
    auto* node = nodeOf(index);
    auto* item = dynamic_cast<GroupedResultsItem*>(node);
    if (!item) return role == Qt::SizeHintRole ? QVariant(QSize(0, static_cast<int>(GroupedResultsItemCellView::staticHeight))) : QVariant();
    const bool nameColumn = index.column() == 0;
    switch (role) {
    case Qt::DisplayRole:
        return nameColumn ? QString::fromStdString(item->name()) : resultSizeText(node->size());
    case Qt::DecorationRole:
        if (!nameColumn) return {};
        if (auto icon = item->icon()) return *icon;
        return {};
    case Qt::ToolTipRole: {
        auto path = QString::fromStdString(item->path());
        return path.isEmpty() ? QVariant() : QVariant(path);
    }
    case Qt::CheckStateRole:
        return nameColumn ? QVariant(checkState(node->selectionState())) : QVariant();
    case Qt::TextAlignmentRole:
        return nameColumn ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::SizeHintRole: {
        const bool subGroup = dynamic_cast<GroupedResultsSubGroup*>(node) != nullptr;
        const double height = GroupedResultsItemCellView::rowHeight(subGroup, item->icon().has_value());
        return QSize(nameColumn ? 200 : 90, static_cast<int>(height));
    }
    default:
        return {};
    }
}

bool GroupedResultsEntriesModel::setData(const QModelIndex& index, const QVariant&, int role) {
    auto* node = nodeOf(index);
    if (role != Qt::CheckStateRole || !dynamic_cast<GroupedResultsItem*>(node)) return false;
    // A click leads only to on or off: mixed and on go off, off goes on.
    const bool on = node->selectionState() == 0;
    if (checkHandler_) checkHandler_(node->sharedNode(), on);
    return true;
}

Qt::ItemFlags GroupedResultsEntriesModel::flags(const QModelIndex& index) const {
    auto* node = nodeOf(index);
    if (!dynamic_cast<GroupedResultsItem*>(node)) return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0) result |= Qt::ItemIsUserCheckable;
    return result;
}

void GroupedResultsEntriesModel::refresh(const GroupedNodeList& nodes) {
    for (const auto& node : nodes) {
        auto first = indexOf(node.get(), 0);
        if (first.isValid()) emit dataChanged(first, indexOf(node.get(), 1));
    }
}

void GroupedResultsEntriesModel::refreshBelow(const QModelIndex& parent) {
    const int rows = rowCount(parent);
    if (rows == 0) return;
    emit dataChanged(index(0, 0, parent), index(rows - 1, 1, parent));
    for (int row = 0; row < rows; ++row) refreshBelow(index(row, 0, parent));
}

void GroupedResultsEntriesModel::refreshAll() { refreshBelow({}); }

// --- controller ---

GroupedResultsEntriesViewController::GroupedResultsEntriesViewController(QWidget* parent)
    : QWidget(parent), header_(new GroupResultHeaderView(this)), outline_(new QTreeView(this)),
      empty_(new QLabel(this)), model_(new GroupedResultsEntriesModel(this)) {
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
    outlineColumn->addWidget(outline_);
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

    outline_->setModel(model_);
    outline_->setItemDelegate(new ResultRowDelegate(outline_));
    outline_->setHeaderHidden(true);
    outline_->setUniformRowHeights(false);
    outline_->setSelectionMode(QAbstractItemView::SingleSelection);
    outline_->setContextMenuPolicy(Qt::CustomContextMenu);
    outline_->setFrameShape(QFrame::NoFrame);
    outline_->setAnimated(true);
    outline_->setIconSize(QSize(24, 24));
    outline_->header()->setStretchLastSection(false);
    outline_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    outline_->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    outline_->header()->resizeSection(1, 96);
    outline_->installEventFilter(this);

    model_->setCheckHandler([this](const GroupedNodePtr& node, bool on) {
        if (callbacks.selectionDidChange) callbacks.selectionDidChange(node, on);
    });
    connect(outline_, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (auto* item = dynamic_cast<GroupedResultsItem*>(model_->nodeAt(index).get())) {
            if (!item->isExpanded()) {
                item->setExpanded(true);
                restoreExpansion(index);
            }
        }
    });
    connect(outline_, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (auto* item = dynamic_cast<GroupedResultsItem*>(model_->nodeAt(index).get())) item->setExpanded(false);
    });
    connect(outline_, &QWidget::customContextMenuRequested, this, &GroupedResultsEntriesViewController::showContextMenu);
    connect(outline_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &GroupedResultsEntriesViewController::selectionChanged);
    reloadGroup(true);
}

GroupedResultsEntriesViewController::~GroupedResultsEntriesViewController() {
    if (preview_) preview_->deleteLater();
}

void GroupedResultsEntriesViewController::reloadGroup(bool fullReload) {
    auto state = resultsProvider ? resultsProvider->state() : nullptr;
    auto* group = state ? dynamic_cast<GroupedResultsGroup*>(state->highlightedGroup().get()) : nullptr;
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
    if (!fullReload && model_->group() == (state ? state->highlightedGroup() : nullptr)) {
        reloadAll();
        return;
    }
    // The tree may have changed under the rows: the model is rebuilt at once, never left stale for a turn.
    model_->setGroup(group ? state->highlightedGroup() : nullptr);
    restoreExpansion({});
    // No group: the header's two texts alone, not an empty box below them; an empty group says so.
    const bool empty = group && state->highlightedGroup()->children().empty();
    outline_->setVisible(group != nullptr && !empty);
    empty_->setVisible(empty);
}

void GroupedResultsEntriesViewController::restoreExpansion(const QModelIndex& parent) {
    const int rows = model_->rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        auto index = model_->index(row, 0, parent);
        auto* item = dynamic_cast<GroupedResultsItem*>(model_->nodeAt(index).get());
        if (item && item->isExpanded() && model_->rowCount(index) > 0) {
            outline_->expand(index);
            restoreExpansion(index);
        }
    }
}

void GroupedResultsEntriesViewController::reloadAll() { model_->refreshAll(); }

void GroupedResultsEntriesViewController::reloadItems(const GroupedNodeList& nodes) { model_->refresh(nodes); }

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
    const int scroll = outline_->verticalScrollBar()->value();
    model_->setGroup(group);
    restoreExpansion({});
    outline_->verticalScrollBar()->setValue(scroll);
}

void GroupedResultsEntriesViewController::expand(const GroupedNodePtr& item) {
    auto index = model_->indexOf(item.get());
    if (!index.isValid()) return;
    if (auto* entry = dynamic_cast<GroupedResultsItem*>(item.get())) entry->setExpanded(true);
    outline_->expand(index);
    restoreExpansion(index);
}

GroupedResultsMenu GroupedResultsEntriesViewController::menuItemsFor(const QModelIndex& index) const {
    auto node = model_->nodeAt(index);
    if (!node || !isItem(*node) || isSubGroup(*node) || !resultsProvider) return {};
    return resultsProvider->entryMenuItems(node).value_or(GroupedResultsMenu{});
}

void GroupedResultsEntriesViewController::showContextMenu(const QPoint& position) {
    auto index = outline_->indexAt(position);
    previewItemOverride_ = index.sibling(index.row(), 0);
    QMenu menu(this);
    for (const auto& entry : menuItemsFor(index)) {
        if (entry.separator) {
            menu.addSeparator();
            continue;
        }
        auto* action = menu.addAction(entry.icon, entry.title);
        action->setEnabled(entry.enabled);
        if (entry.action) connect(action, &QAction::triggered, this, entry.action);
    }
    if (!menu.isEmpty()) menu.exec(outline_->viewport()->mapToGlobal(position));
}

void GroupedResultsEntriesViewController::selectionChanged() {
    if (callbacks.highlightDidChange) {
        auto current = outline_->currentIndex();
        callbacks.highlightDidChange(current.isValid() ? std::optional<int>(current.row()) : std::nullopt);
    }
    previewItemOverride_ = QPersistentModelIndex();
    updatePreview();
}

GroupedNodePtr GroupedResultsEntriesViewController::previewItem() const {
    auto index = previewItemOverride_.isValid() ? QModelIndex(previewItemOverride_) : outline_->currentIndex();
    auto node = model_->nodeAt(index);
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
        preview_ = new EntryPreviewWindow(nullptr);
        preview_->onArrowKey = [this](int step) { moveSelection(step); };
    }
    outline_->setFocus();
    if (!preview_->isVisible()) preview_->show();
    preview_->raise();
    updatePreview();
}

void GroupedResultsEntriesViewController::togglePreviewPanel() {
    if (preview_ && preview_->isVisible()) {
        preview_->hide();
        return;
    }
    previewItemOverride_ = QPersistentModelIndex();
    togglePreview();
}

void GroupedResultsEntriesViewController::moveSelection(int step) {
    auto current = outline_->currentIndex();
    auto next = step > 0 ? outline_->indexBelow(current) : outline_->indexAbove(current);
    if (!current.isValid()) next = model_->index(0, 0);
    if (next.isValid()) outline_->setCurrentIndex(next.sibling(next.row(), 0));
}

bool GroupedResultsEntriesViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == outline_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            togglePreviewPanel();
            return true;
        }
        // The outline keeps its own keys (arrows, expanding, paging); the rest belong to the selected entry.
        static const int outlineKeys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_PageUp,
                                          Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End, Qt::Key_Tab, Qt::Key_Backtab};
        if (std::find(std::begin(outlineKeys), std::end(outlineKeys), key->key()) != std::end(outlineKeys))
            return false;
        auto node = model_->nodeAt(outline_->currentIndex());
        if (node && isItem(*node)) {
            if (resultsProvider) resultsProvider->keyDown(key, node);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace korvel
