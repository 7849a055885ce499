#include "Korvel/Legacy/LegacyUI/Controllers/StatisticsViewerViewController.hpp"

#include <algorithm>

#include <QAbstractTableModel>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QUuid>

#include "BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/SectionLayouts.hpp"
#include "Korvel/Legacy/LegacyUI/Views/ListCellViews.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel {

using platform::SystemColor;
namespace sc = platform::systemcolor;

/// The rows the table shows: only a count, fixed at each reload. Each row's text is a cell view of its own.
class StatisticsListModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    void reset(int rows) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
    }

private:
    int rows_ = 0;
};

namespace {

std::string freshIdentifier() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString(); }

// Selected rows are rounded tiles inset from the list's edges: in the accent colour while the list has the
// focus, in the quiet selection colour otherwise. The text is the row's own cell view.
class SelectionTileDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex&) const override {
        if (!(option.state & QStyle::State_Selected)) return;
        const bool focused = option.widget && option.widget->hasFocus();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath tile;
        tile.addRoundedRect(QRectF(option.rect).adjusted(2, 1, -2, -1), 5, 5);
        painter->fillPath(tile, sc::resolve(focused ? SystemColor::selectedContentBackground
                                                    : SystemColor::unemphasizedSelectedContentBackground));
        painter->restore();
    }
};

}  // namespace

StatisticsViewerViewController::StatisticsViewerViewController(QWidget* parent) : QWidget(parent) {}

StatisticsViewerViewController::~StatisticsViewerViewController() {
    if (provider_ && provider_->viewerViewController == this) provider_->viewerViewController = nullptr;
}

void StatisticsViewerViewController::loadViewIfNeeded() {
    if (loaded_) return;
    loaded_ = true;
    viewDidLoad();
}

void StatisticsViewerViewController::viewDidLoad() {
    tableView_ = new QTableView(this);
    listModel_ = new StatisticsListModel(tableView_);
    tableView_->setModel(listModel_);
    tableView_->setItemDelegate(new SelectionTileDelegate(tableView_));
    tableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The viewer selects every row at first and shows one chart per selected row.
    tableView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tableView_->setShowGrid(false);
    tableView_->setFrameShape(QFrame::NoFrame);
    tableView_->horizontalHeader()->hide();
    tableView_->horizontalHeader()->setStretchLastSection(true);
    tableView_->verticalHeader()->hide();
    tableView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tableView_->verticalHeader()->setDefaultSectionSize(rowHeight);
    tableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableView_->setFocusPolicy(Qt::StrongFocus);
    // The list lies on the window's own background, and only the delegate draws selected rows (the style would
    // paint a full-width highlight under the tiles).
    QPalette palette = tableView_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Highlight, Qt::transparent);
    tableView_->setPalette(palette);
    tableView_->setAutoFillBackground(false);
    tableView_->viewport()->setAutoFillBackground(false);
    tableView_->installEventFilter(this);
    QObject::connect(tableView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                     [this] { selectionDidChange(); });

    separatorView_ = new brenlow::BackgroundView(this);
    separatorView_->setBackgroundColorProvider([] { return sc::resolve(SystemColor::separator); });

    collectionView_ = new CollectionView(this);
    collectionView_->setFrameShape(QFrame::NoFrame);
    collectionView_->setAutoFillBackground(false);
    collectionView_->viewport()->setAutoFillBackground(false);
    dataSource_.setup(*collectionView_, true);
    applyListColours();
    resizeEvent(nullptr);
}

void StatisticsViewerViewController::resizeEvent(QResizeEvent* event) {
    if (event) QWidget::resizeEvent(event);
    if (!loaded_) return;
    // The list's rows start level with the first chart's title; a hairline parts the list from the charts.
    const int list = std::min(listWidth, width() / 2);
    tableView_->setGeometry(listInset, listTopInset, std::max(0, list - 2 * listInset), std::max(0, height() - listTopInset));
    separatorView_->setGeometry(list, 0, 1, height());
    collectionView_->setGeometry(list + 1, 0, std::max(0, width() - list - 1), height());
}

void StatisticsViewerViewController::setProvider(std::shared_ptr<StatisticsDataProvider> provider) {
    std::shared_ptr<StatisticsDataProvider> old = std::move(provider_);
    provider_ = std::move(provider);
    if (old && old != provider_) {
        // The provider being replaced would otherwise go on sampling with no one to stop it.
        if (appeared_) old->stopUpdating();
        if (old->viewerViewController == this) old->viewerViewController = nullptr;
    }
    if (provider_) {
        configure(provider_);
        if (appeared_ && old != provider_) provider_->startUpdating();
    } else if (loaded_) {
        // The table's rows came from the provider that went: show none rather than rows nothing stands for.
        rendered_.reset();
        reloadList();
        dataSource_.apply(makeChartSections(), false);
    }
}

void StatisticsViewerViewController::configure(const std::shared_ptr<StatisticsDataProvider>& provider) {
    loadViewIfNeeded();
    if (!provider) return;
    provider->viewerViewController = this;
    setWindowTitle(provider->title());
    rendered_.reset();
    reloadList();
}

void StatisticsViewerViewController::reloadData() { scheduleReload(false); }

void StatisticsViewerViewController::scheduleReload(bool animated) {
    // Later, on the main queue; a viewer gone meanwhile does nothing.
    QMetaObject::invokeMethod(
        this,
        [this, animated] {
            loadViewIfNeeded();
            reloadList();
            dataSource_.apply(makeChartSections(), animated);
        },
        Qt::QueuedConnection);
}

std::vector<int> StatisticsViewerViewController::selectedRows() const {
    std::vector<int> rows;
    if (!tableView_) return rows;
    for (const QModelIndex& index : tableView_->selectionModel()->selectedRows()) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void StatisticsViewerViewController::reloadList() {
    std::vector<std::string> identifiers;
    if (provider_)
        for (const auto& statistic : provider_->statistics) identifiers.push_back(statistic.identifier);
    if (rendered_ && *rendered_ == identifiers) return;

    std::vector<std::string> previouslySelected;
    if (rendered_)
        for (int row : selectedRows())
            if (row >= 0 && static_cast<std::size_t>(row) < rendered_->size()) previouslySelected.push_back((*rendered_)[row]);

    rendered_ = identifiers;
    selectingRows_ = true;
    listModel_->reset(static_cast<int>(identifiers.size()));
    for (int row = 0; row < static_cast<int>(identifiers.size()); ++row) {
        auto* cell = new StatisticsListCellView;
        const auto& title = provider_->statistics[row].statisticsModel.title;
        cell->textField()->setText(title.value_or(QString()));
        cell->setAttribute(Qt::WA_TransparentForMouseEvents);
        tableView_->setIndexWidget(listModel_->index(row, 0), cell);
    }
    ++listReloads_;

    std::vector<int> selection;
    if (!previouslySelected.empty()) {
        for (const auto& identifier : previouslySelected) {
            auto found = std::find(identifiers.begin(), identifiers.end(), identifier);
            if (found != identifiers.end()) selection.push_back(static_cast<int>(found - identifiers.begin()));
        }
        std::sort(selection.begin(), selection.end());
        selection.erase(std::unique(selection.begin(), selection.end()), selection.end());
    } else {
        for (int row = 0; row < static_cast<int>(identifiers.size()); ++row) selection.push_back(row);
    }
    QItemSelection rows;
    for (int row : selection) rows.select(listModel_->index(row, 0), listModel_->index(row, 0));
    selectingRows_ = false;
    // Replaces the selection; the change reloads the charts, animated.
    tableView_->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    refreshRowLooks();
}

std::vector<SectionPtr> StatisticsViewerViewController::makeChartSections() const {
    std::vector<CellModelPtr> charts;
    if (provider_) {
        const auto& statistics = provider_->statistics;
        for (int row : selectedRows()) {
            if (row < 0 || static_cast<std::size_t>(row) >= statistics.size()) continue;
            // A fresh identity for every chart: each apply replaces every chart item.
            charts.push_back(CollectionViewCellModel::make<items::LargeLineChartViewItem>(
                {.identifier = freshIdentifier(), .data = statistics[row].statisticsModel}));
        }
    }
    return {makeSection("statistics", std::move(charts), FullWidthLayout(180, false, 12, {20, 40, 20, 40}, 20))};
}

void StatisticsViewerViewController::selectionDidChange() {
    refreshRowLooks();
    if (selectingRows_) return;
    scheduleReload(true);
}

void StatisticsViewerViewController::refreshRowLooks() {
    if (!tableView_) return;
    const bool focused = tableView_->hasFocus();
    const QColor normal = sc::resolve(SystemColor::label);
    const QColor onAccent = sc::resolve(SystemColor::alternateSelectedControlText);
    for (int row = 0; row < listModel_->rowCount(); ++row) {
        auto* cell = static_cast<StatisticsListCellView*>(tableView_->indexWidget(listModel_->index(row, 0)));
        if (!cell) continue;
        const bool selected = tableView_->selectionModel()->isRowSelected(row, {});
        QPalette palette = cell->textField()->palette();
        // A label in an item view's viewport draws in the text role (the viewport's background is the base role).
        palette.setColor(QPalette::WindowText, selected && focused ? onAccent : normal);
        palette.setColor(QPalette::Text, selected && focused ? onAccent : normal);
        cell->textField()->setPalette(palette);
    }
    tableView_->viewport()->update();
}

void StatisticsViewerViewController::applyListColours() {
    if (!tableView_) return;
    separatorView_->update();
    refreshRowLooks();
}

void StatisticsViewerViewController::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) applyListColours();
}

bool StatisticsViewerViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tableView_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        refreshRowLooks();
    return QWidget::eventFilter(watched, event);
}

void StatisticsViewerViewController::showEvent(QShowEvent* event) {
    loadViewIfNeeded();
    QWidget::showEvent(event);
    if (event->spontaneous() || appeared_) return;
    appeared_ = true;
    if (provider_) provider_->startUpdating();
}

void StatisticsViewerViewController::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous() || !appeared_) return;
    appeared_ = false;
    if (provider_) provider_->stopUpdating();
}

}  // namespace korvel
