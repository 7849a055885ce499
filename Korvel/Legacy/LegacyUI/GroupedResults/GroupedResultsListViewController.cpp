/*
 * Shows the groups of a provider's state as a list of rows under a search field, and hands clicks,
 * ticks and search text on without ticking or highlighting anything in the tree itself. reloadData
 * copies the groups, builds a row for each and then lines the selection up with the state's
 * highlighted group. While the code itself changes rows or selection, aligning_ keeps the row
 * handlers quiet, so only the user's choices reach the callbacks. Rows count from 0 but the
 * highlight counts from 1, so indexes are shifted on the way in and out.
 */
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsListViewController.hpp"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewCellModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/SectionLayouts.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ResultRowItems.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsText.hpp"
#include "Korvel/Legacy/LegacyUI/Views/OutlineCellViews.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Platform/UI/Views/PlainText.hpp"

namespace korvel {

namespace {

// An icon that has only smaller artwork may give a picture smaller than this.
constexpr int kImageSide = 36;

// Any value other than 1 and -1 counts as off.
CheckState checkState(int state) { return state == 1 ? CheckState::on : state == -1 ? CheckState::mixed : CheckState::off; }

}  // namespace

// Counts entries through nested sub-groups; a sub-group adds its contents but not itself. Two
// files beside a sub-group of three give 1 + 1 + 3 = 5, and an empty sub-group adds 0. An entry
// that is no sub-group counts as 1 even if it has children.
std::size_t GroupedResultsListViewController::entryCount(const GroupedResultNode& group) {
    std::size_t count = 0;
    for (const auto& child : group.children()) count += isSubGroup(*child) ? entryCount(*child) : 1;
    return count;
}

QString GroupedResultsListViewController::countText(const GroupedResultNode& group) {
    namespace L = LocalizedString;
    const std::size_t entries = entryCount(group);
    // An empty category, or a packaged application without support files, has nothing to count or weigh.
    return QString::fromStdString(entries == 0   ? L::groupedNothingToDelete()
                                  : entries == 1 ? L::groupedItemsOne()
                                                 : L::groupedItems(static_cast<std::int64_t>(entries)));
}

GroupedResultsListViewController::GroupedResultsListViewController(QWidget* parent)
    : QWidget(parent), searchField_(new QLineEdit(this)), list_(new CollectionView(this)) {
    setObjectName("GroupedResultsListViewController");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 12, 20);
    layout->setSpacing(8);
    searchField_->setPlaceholderText(tr("Search"));
    searchField_->setAccessibleName(searchField_->placeholderText());  // screen readers do not read a placeholder
    searchField_->setClearButtonEnabled(true);
    searchField_->setObjectName("searchField");
    layout->addWidget(searchField_);
    layout->addWidget(list_, 1);
    list_->setObjectName("groupList");
    list_->setAccessibleName(tr("Groups"));
    list_->setDrawsContentBase(true);
    list_->setAllowsMultipleSelection(false);
    list_->setAllowsEmptySelection(false);
    // The arrows move the highlight, and the entries beside follow it, as a click does.
    list_->setSelectionFollowsCurrentItem(true);
    // Lets eventFilter see Space before the list does.
    list_->installEventFilter(this);
    dataSource_.momentarySelection = false;
    dataSource_.setup(*list_);
    list_->setContextMenuHandler([this](std::optional<IndexPath> path, const QPoint& global) {
        // The row under the pointer is the one the menu is for.
        const auto chosen = list_->selectionIndexPaths();
        // Must come before showContextMenu, because menuItems goes by the list's selection.
        // Without a path the selection stays, and the menu is for the group already chosen.
        if (path && (chosen.empty() || chosen.front() != *path)) list_->clickItem(*path);
        showContextMenu(global);
    });
    connect(searchField_, &QLineEdit::textChanged, this, &GroupedResultsListViewController::searchTextChanged);
    setResultsProvider(nullptr);
    dataSource_.applyNow({makeSection("groups", {}, FullWidthLayout(rowHeight, false, std::nullopt, {}, 0))});
}

GroupedResultsListViewController::~GroupedResultsListViewController() = default;

// Takes null as "no provider", which hides the search field. Pictures are dropped because they are
// kept by identifier, and another provider may use the same ones. The rows stay as they are until
// reloadData.
void GroupedResultsListViewController::setResultsProvider(std::shared_ptr<GroupedResultsProvider> provider) {
    provider_ = std::move(provider);
    images_.clear();
    const bool search = provider_ && provider_->searchEnabled;
    searchField_->setVisible(search);
    searchField_->setEnabled(search);
}

// Rebuilds all rows from the current state; without a provider or state the list becomes empty.
// The completion is called before this returns, once the highlight is in place.
void GroupedResultsListViewController::reloadData(bool animated, std::function<void()> completion) {
    auto state = provider_ ? provider_->state() : nullptr;
    // A copy, so groupAt keeps matching the rows on screen if the state's list changes before the
    // next reload.
    shown_ = state ? state->groups : GroupedNodeList{};
    std::vector<CellModelPtr> rows;
    rows.reserve(shown_.size());
    for (std::size_t position = 0; position < shown_.size(); ++position) {
        const GroupedNodePtr& node = shown_[position];
        auto* group = dynamic_cast<const GroupedResultsGroup*>(node.get());
        const QString title = group ? QString::fromStdString(group->title()) : QString();
        const QString count = countText(*node);
        const bool empty = entryCount(*node) == 0;
        // A node that is not a GroupedResultsGroup still gets a row, without title or picture, and
        // is known by its position, such as "group 2".
        const std::string identifier = group ? group->identifier() : "group " + std::to_string(position);
        // A group's picture is drawn once: drawing it anew at every tick would decode its artwork each time.
        auto known = images_.find(identifier);
        if (known == images_.end()) {
            std::optional<QImage> drawn;
            if (group)
                if (auto icon = group->image(); icon && !icon->isNull()) drawn = icon->pixmap(kImageSide, kImageSide).toImage();
            // A missing picture is stored too, so the group is not asked again. A picture that
            // changes later shows only after setResultsProvider has emptied the cache.
            known = images_.emplace(identifier, std::move(drawn)).first;
        }
        // A copy for the row to move from; the cached one must stay intact for the next reload.
        std::optional<QImage> image = known->second;
        items::GroupResultViewItem::Model data{.title = title,
                                               .subtitle = count,
                                               .value = empty ? std::nullopt : std::optional<QString>(resultSizeText(node->size())),
                                               .image = std::move(image),
                                               .selectionState = checkState(node->selectionState()),
                                               .checkable = !empty};
        const QString tip = group ? QString::fromStdString(group->subtitle()) : QString();
        // The row's callbacks must not keep the group alive; a click after it is gone does
        // nothing.
        std::weak_ptr<GroupedResultNode> weak = node;
        auto row = CollectionViewCellModel::make<items::GroupResultViewItem>(
            {.identifier = identifier,
             .data = std::move(data),
             .cellConfigurator =
                 [this, weak, tip](CollectionView&, items::GroupResultViewItem& item, CollectionViewCellModel&) {
                     item.setToolTip(tip.isEmpty() ? QString() : platform::plainToolTip(tip));
                     // Tab stops at the list, whose Space ticks the current group.
                     item.checkButton()->setFocusPolicy(Qt::NoFocus);
                     // The box's own new value is ignored: tick decides from the group's state.
                     item.callbacks.checkSelectionChanged = [this, weak](bool) {
                         if (auto group = weak.lock()) tick(group);
                     };
                 },
             .title = title});
        row->selectionHandler = [this](CollectionView&, const IndexPath& path) {
            if (aligning_) return;
            // Row 0 is reported as 1, the numbering selectHighlightedGroup reads back.
            if (callbacks.highlightDidChange) callbacks.highlightDidChange(path.item + 1);
        };
        rows.push_back(std::move(row));
    }
    aligning_ = true;
    dataSource_.applyNow({makeSection("groups", std::move(rows), FullWidthLayout(rowHeight, false, std::nullopt, {}, 0))},
                         animated && isVisible());
    aligning_ = false;
    // Runs after the rows are applied, since it checks the highlight against rowCount. It also
    // clears aligning_ at its end, so calling it inside the guarded stretch above would end that
    // early.
    selectHighlightedGroup();
    if (completion) completion();
}

int GroupedResultsListViewController::rowCount() const {
    const auto& snapshot = list_->snapshot();
    return snapshot ? snapshot->numberOfItems() : 0;
}

items::GroupResultViewItem* GroupedResultsListViewController::groupRow(int row) const {
    list_->layoutNow();
    return dynamic_cast<items::GroupResultViewItem*>(list_->item({0, row}));
}

// Gives null for a row outside the groups last loaded.
GroupedNodePtr GroupedResultsListViewController::groupAt(int row) const {
    if (row < 0 || row >= static_cast<int>(shown_.size())) return nullptr;
    return shown_[static_cast<std::size_t>(row)];
}

// The group must not be null; callers check first. A group holding only empty sub-groups counts as
// empty here.
void GroupedResultsListViewController::tick(const GroupedNodePtr& group) {
    // A click leads only to on or off: mixed and on go off, off goes on. The browser does the ticking; a group
    // with nothing in it takes no tick.
    if (entryCount(*group) == 0) return;
    if (callbacks.selectionDidChange) callbacks.selectionDidChange(group, group->selectionState() == 0);
}

// With three rows, a highlight of 3 selects row 2, while 0, 4 or none clears the selection.
void GroupedResultsListViewController::selectHighlightedGroup() {
    auto state = provider_ ? provider_->state() : nullptr;
    aligning_ = true;
    const auto row = state ? state->highlightedGroupIndex : std::nullopt;
    if (!row || *row < 1 || *row > rowCount()) {
        // No row, or the search row: no group is selected.
        list_->deselectAll();
    } else {
        const IndexPath path{0, *row - 1};
        const auto chosen = list_->selectionIndexPaths();
        // A selection that already matches is left alone.
        if (chosen.size() != 1 || chosen.front() != path || list_->currentIndexPath() != path) {
            list_->deselectAll();
            list_->selectItems({path});
            // Space acts on the current item, so it has to follow the highlight as well.
            list_->setCurrentItem(path);
        }
    }
    aligning_ = false;
}

void GroupedResultsListViewController::searchTextChanged(const QString& text) {
    if (!provider_) return;
    // Set before the notice, so that filterDidChange finds the new text.
    provider_->filter = text;
    provider_->filterDidChange();
}

GroupedResultsMenu GroupedResultsListViewController::menuItems() const {
    auto state = provider_ ? provider_->state() : nullptr;
    const auto chosen = list_->selectionIndexPaths();
    if (!state || chosen.empty()) return {};
    const auto position = static_cast<std::size_t>(chosen.front().item);
    // The state may hold fewer groups than when the rows were built.
    if (position >= state->groups.size()) return {};
    return provider_->groupMenuItems(state->groups[position]).value_or(GroupedResultsMenu{});
}

void GroupedResultsListViewController::showContextMenu(const QPoint& globalPosition) {
    // Built from nothing every time: items of another group never linger.
    QMenu menu(this);
    for (const auto& entry : menuItems()) {
        if (entry.separator) {
            menu.addSeparator();
            continue;
        }
        auto* action = menu.addAction(entry.icon, entry.title);
        action->setEnabled(entry.enabled);
        // An entry without an action is still listed, but choosing it does nothing here.
        if (entry.action) connect(action, &QAction::triggered, this, entry.action);
    }
    // exec returns only when the menu closes, so the menu can live on the stack.
    if (!menu.isEmpty()) menu.exec(globalPosition);
}

bool GroupedResultsListViewController::eventFilter(QObject* watched, QEvent* event) {
    // Space ticks the current group (the box is not a stop of Tab of its own); the list keeps its other keys.
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            list_->keyboardUsed();
            if (auto path = list_->currentIndexPath())
                if (auto group = groupAt(path->item)) tick(group);
            // Plain Space is swallowed even when no row is current or the group takes no tick.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Qt also sends this event when the window is minimised, so the signal does not mean that the view
// is closed for good.
void GroupedResultsListViewController::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    emit disappeared();
}

}  // namespace korvel
