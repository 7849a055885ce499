#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsListViewController.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsText.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"

namespace korvel {

namespace {

Qt::CheckState checkState(int state) {
    return state == 1 ? Qt::Checked : state == -1 ? Qt::PartiallyChecked : Qt::Unchecked;
}

// Title and item count on the left, the size right-aligned on the title's line.
class GroupRowDelegate : public ResultRowDelegate {
public:
    using ResultRowDelegate::ResultRowDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QString size = index.data(GroupedResultsGroupsModel::sizeTextRole).toString();
        const int sizeWidth = option.fontMetrics.horizontalAdvance(size) + 20;
        // The row's background across the whole width, then the content clear of the size.
        QStyleOptionViewItem full(option);
        initStyleOption(&full, index);
        full.text.clear();
        full.icon = QIcon();
        full.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &full, painter, widget);
        QStyleOptionViewItem rest(option);
        rest.rect.setRight(option.rect.right() - sizeWidth);
        QStyledItemDelegate::paint(painter, rest, index);
        QStyleOptionViewItem restFull(rest);
        initStyleOption(&restFull, index);
        outlineCheckBox(painter, restFull);
        painter->save();
        const QRect sizeRect = option.rect.adjusted(option.rect.width() - sizeWidth, 0, -8, 0);
        const bool selected = option.state & QStyle::State_Selected;
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(sizeRect, Qt::AlignRight | Qt::AlignVCenter, size);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), GroupedResultsGroupsModel::rowHeight};
    }
};

}  // namespace

namespace {

// The entries a group holds, looking through sub-groups (the uninstaller's categories, the cleaner's bundles),
// which stand for entries rather than being one.
std::size_t entryCount(const GroupedResultNode& node) {
    std::size_t count = 0;
    for (const auto& child : node.children()) count += isSubGroup(*child) ? entryCount(*child) : 1;
    return count;
}

}  // namespace

void GroupedResultsGroupsModel::setGroups(GroupedNodeList groups) {
    beginResetModel();
    groups_ = std::move(groups);
    endResetModel();
}

int GroupedResultsGroupsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(groups_.size());
}

QVariant GroupedResultsGroupsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(groups_.size())) return {};
    const auto& node = groups_[static_cast<std::size_t>(index.row())];
    auto* group = dynamic_cast<const GroupedResultsGroup*>(node.get());
    namespace L = LocalizedString;
    const std::size_t entries = entryCount(*node);
    switch (role) {
    case Qt::DisplayRole:
        // An empty category, or a packaged application without support files, has nothing to count or weigh.
        return QStringLiteral("%1\n%2").arg(
            group ? QString::fromStdString(group->title()) : QString(),
            QString::fromStdString(entries == 0   ? L::groupedNothingToDelete()
                                   : entries == 1 ? L::groupedItemsOne()
                                                  : L::groupedItems(static_cast<std::int64_t>(entries))));
    case sizeTextRole:
        return entries == 0 ? QString() : resultSizeText(node->size());
    case Qt::DecorationRole:
        if (group)
            if (auto image = group->image()) return *image;
        return {};
    case Qt::CheckStateRole:
        return checkState(node->selectionState());
    case Qt::ToolTipRole:
        return group ? QString::fromStdString(group->subtitle()) : QString();
    default:
        return {};
    }
}

bool GroupedResultsGroupsModel::setData(const QModelIndex& index, const QVariant&, int role) {
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= static_cast<int>(groups_.size())) return false;
    const auto& node = groups_[static_cast<std::size_t>(index.row())];
    // A click leads only to on or off: mixed and on go off, off goes on. The browser does the ticking.
    if (checkHandler_) checkHandler_(node, node->selectionState() == 0);
    return true;
}

Qt::ItemFlags GroupedResultsGroupsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

GroupedResultsListViewController::GroupedResultsListViewController(QWidget* parent)
    : QWidget(parent), searchField_(new QLineEdit(this)), list_(new QListView(this)),
      model_(new GroupedResultsGroupsModel(this)) {
    setObjectName("GroupedResultsListViewController");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 12, 20);
    layout->setSpacing(8);
    searchField_->setPlaceholderText(tr("Search"));
    searchField_->setClearButtonEnabled(true);
    searchField_->setObjectName("searchField");
    layout->addWidget(searchField_);
    layout->addWidget(list_, 1);
    list_->setModel(model_);
    list_->setItemDelegate(new GroupRowDelegate(list_));
    list_->setIconSize(QSize(32, 32));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setUniformItemSizes(true);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    model_->setCheckHandler([this](const GroupedNodePtr& group, bool on) {
        if (callbacks.selectionDidChange) callbacks.selectionDidChange(group, on);
    });
    connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (aligning_ || !current.isValid()) return;
        if (callbacks.highlightDidChange) callbacks.highlightDidChange(current.row() + 1);
    });
    connect(searchField_, &QLineEdit::textChanged, this, &GroupedResultsListViewController::searchTextChanged);
    connect(list_, &QWidget::customContextMenuRequested, this, &GroupedResultsListViewController::showContextMenu);
    setResultsProvider(nullptr);
}

void GroupedResultsListViewController::setResultsProvider(std::shared_ptr<GroupedResultsProvider> provider) {
    provider_ = std::move(provider);
    const bool search = provider_ && provider_->searchEnabled;
    searchField_->setVisible(search);
    searchField_->setEnabled(search);
}

void GroupedResultsListViewController::reloadData(bool, std::function<void()> completion) {
    auto state = provider_ ? provider_->state() : nullptr;
    aligning_ = true;
    model_->setGroups(state ? state->groups : GroupedNodeList{});
    aligning_ = false;
    selectHighlightedGroup();
    if (completion) completion();
}

void GroupedResultsListViewController::selectHighlightedGroup() {
    auto state = provider_ ? provider_->state() : nullptr;
    aligning_ = true;
    const auto row = state ? state->highlightedGroupIndex : std::nullopt;
    if (!row || *row < 1 || *row > model_->rowCount()) {
        // No row, or the search row: no group is selected.
        list_->selectionModel()->clear();
    } else {
        auto index = model_->index(*row - 1);
        if (list_->currentIndex() != index || !list_->selectionModel()->isSelected(index)) {
            list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
            list_->scrollTo(index, QAbstractItemView::EnsureVisible);
        }
    }
    aligning_ = false;
}

void GroupedResultsListViewController::searchTextChanged(const QString& text) {
    if (!provider_) return;
    provider_->filter = text;
    provider_->filterDidChange();
}

GroupedResultsMenu GroupedResultsListViewController::menuItems() const {
    auto state = provider_ ? provider_->state() : nullptr;
    auto current = list_->selectionModel()->selectedIndexes();
    if (!state || current.isEmpty()) return {};
    const auto position = static_cast<std::size_t>(current.front().row());
    if (position >= state->groups.size()) return {};
    return provider_->groupMenuItems(state->groups[position]).value_or(GroupedResultsMenu{});
}

void GroupedResultsListViewController::showContextMenu(const QPoint& position) {
    // Built from nothing every time: items of another group never linger.
    QMenu menu(this);
    for (const auto& entry : menuItems()) {
        if (entry.separator) {
            menu.addSeparator();
            continue;
        }
        auto* action = menu.addAction(entry.icon, entry.title);
        action->setEnabled(entry.enabled);
        if (entry.action) connect(action, &QAction::triggered, this, entry.action);
    }
    if (!menu.isEmpty()) menu.exec(list_->viewport()->mapToGlobal(position));
}

void GroupedResultsListViewController::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    emit disappeared();
}

}  // namespace korvel
