/*
 * Shows a provider's statistics as a list of selectable rows beside the charts of the chosen ones.
 * `reloadList` compares the provider's identifiers with `rendered_` and rebuilds the rows only
 * when they differ; `selected_` holds the choice by identifier, whether it came from the user,
 * from `selectRows` or from a rebuild. Changes of either go through `scheduleReload`, which
 * rebuilds the charts on a later turn of the event loop. Showing and hiding the viewer starts and
 * stops the provider, and `showEmptyViewIfNeeded` decides between the lists, the empty view and a
 * blank page.
 */
#include "Korvel/Legacy/LegacyUI/Controllers/StatisticsViewerViewController.hpp"

#include <algorithm>
#include <set>

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QTimer>

#include "BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewCellModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewItem.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/SectionLayouts.hpp"
#include "Korvel/Legacy/LegacyUI/Views/ListCellViews.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel {

using platform::SystemColor;
namespace sc = platform::systemcolor;

namespace {

constexpr std::string_view kListSection = "statistic-rows";

}  // namespace

/// A row of the list: the statistic's text cell over a rounded tile while it is chosen, in the accent colour
/// while the list has the focus (the text then turns light) and in the quiet selection colour otherwise.
class StatisticsListItem final : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "StatisticsListItem";
    using Model = StatisticsListCellView::Model;

    StatisticsListItem() : cell_(new StatisticsListCellView(this)) {
        // Clicks pass through the text cell to the item itself, which fills the same area.
        cell_->setAttribute(Qt::WA_TransparentForMouseEvents);
        platform::onAppearanceChange(this, [this] { applyLook(); });
    }
    void setup(const Model& model) { cell_->setup(model); }
    StatisticsListCellView* cell() const { return cell_; }
    void setListFocused(bool focused) {
        if (focused == listFocused_) return;
        listFocused_ = focused;
        applyLook();
    }
    void setSelected(bool selected) override {
        // The base class stores the flag first, because `applyLook` reads it back through
        // `isSelected`.
        CollectionViewItem::setSelected(selected);
        applyLook();
    }

protected:
    void resizeEvent(QResizeEvent*) override { cell_->setGeometry(rect()); }
    void paintEvent(QPaintEvent*) override {
        if (!isSelected()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath tile;
        // The tile stays two pixels off the sides and one off the top and bottom: an item of 208
        // by 28 gets a tile of 204 by 26.
        tile.addRoundedRect(QRectF(rect()).adjusted(2, 1, -2, -1), 5, 5);
        painter.fillPath(tile, sc::resolve(listFocused_ ? SystemColor::selectedContentBackground
                                                        : SystemColor::unemphasizedSelectedContentBackground));
    }

private:
    // Text and tile must change together: the light ink is used under the same two conditions that
    // give the accent tile in `paintEvent`, and the closing `update` has the tile painted again.
    void applyLook() {
        const QColor ink = sc::resolve(isSelected() && listFocused_ ? SystemColor::alternateSelectedControlText
                                                                    : SystemColor::label);
        QPalette palette = cell_->textField()->palette();
        palette.setColor(QPalette::WindowText, ink);
        palette.setColor(QPalette::Text, ink);
        cell_->textField()->setPalette(palette);
        update();
    }

    StatisticsListCellView* cell_;
    bool listFocused_ = false;
};

StatisticsViewerViewController::StatisticsViewerViewController(QWidget* parent) : QWidget(parent) {
    platform::onAppearanceChange(this, [this] {
        if (separatorView_) separatorView_->update();
        refreshRowLooks();
    });
}

StatisticsViewerViewController::~StatisticsViewerViewController() {
    // The provider is shared and may outlive this viewer. Its link is cleared only while it still
    // points here, so another viewer configured with the same provider since then keeps its own.
    if (provider_ && provider_->viewerViewController == this) provider_->viewerViewController = nullptr;
}

void StatisticsViewerViewController::loadViewIfNeeded() {
    if (loaded_) return;
    // Set before `viewDidLoad`, which ends with a layout call that returns early unless the flag
    // is already true.
    loaded_ = true;
    viewDidLoad();
}

void StatisticsViewerViewController::viewDidLoad() {
    listView_ = new CollectionView(this);
    listView_->setFrameShape(QFrame::NoFrame);
    listView_->setAutoFillBackground(false);
    listView_->viewport()->setAutoFillBackground(false);
    listView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listView_->setAccessibleName(QStringLiteral("Statistics"));
    // The viewer chooses every row at first and shows one chart per chosen row; the keys choose as they move.
    listView_->setAllowsMultipleSelection(true);
    listView_->setUsesExtendedSelection(true);
    listView_->setAllowsEmptySelection(true);
    listView_->setSelectionFollowsCurrentItem(true);
    listSource_.momentarySelection = false;
    listSource_.setup(*listView_, true);
    // Focus changes of the list reach `eventFilter`, which recolours the chosen rows.
    listView_->installEventFilter(this);

    separatorView_ = new brenlow::BackgroundView(this);
    separatorView_->setBackgroundColorProvider([] { return sc::resolve(SystemColor::separator); });

    collectionView_ = new CollectionView(this);
    collectionView_->setFrameShape(QFrame::NoFrame);
    collectionView_->setAutoFillBackground(false);
    collectionView_->viewport()->setAutoFillBackground(false);
    dataSource_.setup(*collectionView_, true);
    // Lays the new children out at the present size; the null event tells `resizeEvent` to leave
    // the base class out.
    resizeEvent(nullptr);
}

void StatisticsViewerViewController::resizeEvent(QResizeEvent* event) {
    if (event) QWidget::resizeEvent(event);
    if (!loaded_) return;
    // The list's rows start level with the first chart's title; a hairline parts the list from the charts.
    const int list = std::min(listWidth, width() / 2);
    // At a width of 600 the list column is 220: the list takes 208 from x 6, the hairline stands
    // at 220 and the charts get 379 from 221. At a width of 300 the column shrinks to 150, so the
    // charts keep about half. The lower bounds of zero keep a very small viewer from asking for
    // negative sizes.
    listView_->setGeometry(listInset, listTopInset, std::max(0, list - 2 * listInset), std::max(0, height() - listTopInset));
    separatorView_->setGeometry(list, 0, 1, height());
    collectionView_->setGeometry(list + 1, 0, std::max(0, width() - list - 1), height());
    if (emptyView_) emptyView_->setGeometry(rect());
}

void StatisticsViewerViewController::setEmptyView(QWidget* view) {
    loadViewIfNeeded();
    // The viewer owns its empty view, so a replaced one is deleted here; handing in the same view
    // again keeps it.
    if (emptyView_ && emptyView_ != view) delete emptyView_.data();
    emptyView_ = view;
    if (view) {
        view->setParent(this);
        view->setGeometry(rect());
    }
    showEmptyViewIfNeeded();
}

void StatisticsViewerViewController::showEmptyViewIfNeeded() {
    if (!loaded_) return;
    // Without an empty view this is false and the list and charts stay visible even with no
    // statistics. With one, the lists hide as soon as there are none, while the empty view itself
    // also waits for `emptyMayShow_`.
    const bool empty = emptyView_ && (!provider_ || provider_->statistics.empty());
    // Statistics that go again leave nothing to wait for.
    if (!empty) emptyMayShow_ = true;
    if (emptyView_) {
        emptyView_->setVisible(empty && emptyMayShow_);
        if (empty && emptyMayShow_) emptyView_->raise();
    }
    for (QWidget* view : {static_cast<QWidget*>(listView_.data()), static_cast<QWidget*>(separatorView_),
                          static_cast<QWidget*>(collectionView_.data())})
        if (view) view->setVisible(!empty);
}

void StatisticsViewerViewController::setProvider(std::shared_ptr<StatisticsDataProvider> provider) {
    // Keeps the replaced provider alive to the end of the method, so it can still be stopped after
    // `provider_` has changed. Setting the same provider again neither stops nor restarts it, but
    // does configure the viewer anew.
    std::shared_ptr<StatisticsDataProvider> old = std::move(provider_);
    provider_ = std::move(provider);
    if (old && old != provider_) {
        // The provider being replaced would otherwise go on sampling with no one to stop it.
        if (appeared_) old->stopUpdating();
        if (old->viewerViewController == this) old->viewerViewController = nullptr;
    }
    if (provider_) {
        configure(provider_);
        // Started after `configure`, so the provider already has its link to the viewer when its
        // first figures come.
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
    // The charts take the Tab focus as the list beside them does: screen readers hear them by the viewer's title.
    collectionView_->setAccessibleName(windowTitle());
    // Forgetting the rendered identifiers keeps `reloadList` from returning early when the new
    // provider lists the same ones, and makes it choose all rows instead of carrying over the old
    // choice.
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
            // The list comes first, since the charts are made from `rendered_` and `selected_`. A
            // rebuild in here queues one more reload; that one finds the identifiers unchanged,
            // unless the provider has replaced them again, and so the chain ends.
            reloadList();
            dataSource_.apply(makeChartSections(), animated);
            showEmptyViewIfNeeded();
        },
        Qt::QueuedConnection);
}

// Turns the chosen identifiers into positions in `rendered_`, not in the provider's current
// statistics, which may already differ. With a, b, c rendered and a and c chosen, the result is 0
// and 2. An identifier listed twice gives its first row.
std::vector<int> StatisticsViewerViewController::selectedRows() const {
    std::vector<int> rows;
    if (!rendered_) return rows;
    for (const auto& identifier : selected_) {
        auto found = std::find(rendered_->begin(), rendered_->end(), identifier);
        if (found != rendered_->end()) rows.push_back(static_cast<int>(found - rendered_->begin()));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void StatisticsViewerViewController::selectRows(const std::vector<int>& rows) {
    if (!rendered_) return;
    std::vector<std::string> chosen;
    // Walking the list rather than the argument gives list order and drops repeated and outlying
    // rows: 5, 1, 1 in a list of three chooses just the second row.
    for (std::size_t row = 0; row < rendered_->size(); ++row)
        if (std::find(rows.begin(), rows.end(), static_cast<int>(row)) != rows.end()) chosen.push_back((*rendered_)[row]);
    selected_ = std::move(chosen);
    showSelectionInList();
    scheduleReload(true);
}

int StatisticsViewerViewController::listRowCount() const {
    const auto& snapshot = listSource_.currentSnapshot();
    return snapshot && snapshot->numberOfSections() > 0 ? snapshot->numberOfItems(0) : 0;
}

StatisticsListCellView* StatisticsViewerViewController::listCell(int row) const {
    auto* item = listView_ ? dynamic_cast<StatisticsListItem*>(listView_->item({0, row})) : nullptr;
    return item ? item->cell() : nullptr;
}

void StatisticsViewerViewController::reloadList() {
    std::vector<std::string> identifiers;
    if (provider_)
        for (const auto& statistic : provider_->statistics) identifiers.push_back(statistic.identifier);
    // New figures under the same identifiers in the same order stop here, so neither the rows nor
    // the choice is touched.
    if (rendered_ && *rendered_ == identifiers) return;

    // What was chosen stays chosen where it is still listed; a first list, or one after nothing was chosen,
    // starts with every row chosen.
    const bool keep = rendered_ && !selected_.empty();
    // With a, b, c listed, a and c chosen, and a, c, d arriving, the choice stays a and c. Had
    // nothing been chosen, it would become a, c and d. A repeated identifier is taken once.
    std::vector<std::string> selection;
    for (const auto& identifier : identifiers)
        if (!keep || std::find(selected_.begin(), selected_.end(), identifier) != selected_.end())
            if (std::find(selection.begin(), selection.end(), identifier) == selection.end())
                selection.push_back(identifier);
    // Both are stored before the rows are applied, because the completion below reads them to put
    // the selection back.
    rendered_ = identifiers;
    selected_ = std::move(selection);

    std::vector<CellModelPtr> rows;
    // The handlers are held by the row models, so they check that the viewer still exists before
    // they use it.
    QPointer<StatisticsViewerViewController> self(this);
    for (std::size_t row = 0; row < identifiers.size(); ++row) {
        const QString title = provider_->statistics[row].statisticsModel.title.value_or(QString());
        // One handler serves choosing and dropping a row, since `listSelectionChanged` reads the
        // whole choice again either way.
        auto changed = [self](CollectionView&, const IndexPath&, StatisticsListItem&) {
            if (self) self->listSelectionChanged();
        };
        rows.push_back(CollectionViewCellModel::make<StatisticsListItem>(
            {.identifier = identifiers[row],
             .data = {title},
             .selectionHandler = changed,
             .deselectionHandler = changed,
             .willDisplayHandler =
                 [self](CollectionView& view, const IndexPath&, StatisticsListItem& item) {
                     // `refreshRowLooks` reaches only the rows visible at that moment, so a row
                     // about to come on screen takes the focus look here.
                     if (self) item.setListFocused(view.hasFocus());
                 },
             .title = title}));
    }
    ++listReloads_;
    listSource_.apply({makeSection(std::string(kListSection), std::move(rows),
                                   FullWidthLayout(rowHeight, false, 0, {0, 0, 0, 0}, 0))},
                      false, [self] {
                          if (self) self->showSelectionInList();
                      });
    // The charts follow the new choice, animated.
    scheduleReload(true);
}

void StatisticsViewerViewController::showSelectionInList() {
    if (!listView_) return;
    const auto& snapshot = listSource_.currentSnapshot();
    if (!snapshot || snapshot->numberOfSections() == 0) return;
    std::vector<IndexPath> paths;
    // Rows beyond what the list's snapshot holds are left out.
    for (int row : selectedRows())
        if (row < snapshot->numberOfItems(0)) paths.push_back({0, row});
    // The list shows the viewer's choice; what it says of the change is not the user's.
    showingSelection_ = true;
    // The old choice is cleared and the new one set in two steps. While the flag is up,
    // `listSelectionChanged` returns at once, so the empty moment between them cannot overwrite
    // `selected_`.
    listView_->deselectAll();
    listView_->selectItems(paths);
    showingSelection_ = false;
    refreshRowLooks();
}

std::vector<SectionPtr> StatisticsViewerViewController::makeChartSections() const {
    std::vector<CellModelPtr> charts;
    if (provider_) {
        const auto& statistics = provider_->statistics;
        std::set<std::string> made;
        for (int row : selectedRows()) {
            // The rows were counted in `rendered_`; a provider that has published fewer statistics
            // since then would otherwise be read past its end.
            if (row < 0 || static_cast<std::size_t>(row) >= statistics.size()) continue;
            // A chart is known by its statistic: new figures set it up again in place, and the keyboard's place in
            // the charts stays with it.
            const std::string& identifier = statistics[row].identifier;
            // `insert` reports false for an identifier already seen, so a second row with the same
            // one makes no chart.
            if (!made.insert(identifier).second) continue;
            charts.push_back(CollectionViewCellModel::make<items::LargeLineChartViewItem>(
                {.identifier = identifier, .data = statistics[row].statisticsModel}));
        }
    }
    return {makeSection("statistics", std::move(charts), FullWidthLayout(180, false, 12, {20, 40, 20, 40}, 20))};
}

void StatisticsViewerViewController::listSelectionChanged() {
    // The user changed the list's choice: it becomes the viewer's, and the charts follow, animated.
    if (showingSelection_) return;
    std::vector<std::string> chosen;
    for (const IndexPath& path : listView_->selectionIndexPaths())
        if (auto model = listSource_.cellModel(path)) chosen.push_back(model->identifier);
    std::vector<std::string> ordered;
    // Sorted back into list order, whatever order the rows were clicked in: c and then a gives a,
    // c. The comparison with `selected_`, kept in the same order, therefore finds real changes
    // only.
    if (rendered_)
        for (const auto& identifier : *rendered_)
            if (std::find(chosen.begin(), chosen.end(), identifier) != chosen.end()) ordered.push_back(identifier);
    // One user action may call the handlers for several rows; a call that finds the choice
    // unchanged queues no further reload.
    if (ordered == selected_) return;
    selected_ = std::move(ordered);
    refreshRowLooks();
    scheduleReload(true);
}

void StatisticsViewerViewController::refreshRowLooks() {
    if (!listView_) return;
    const bool focused = listView_->hasFocus();
    for (auto* item : listView_->visibleItems())
        if (auto* row = dynamic_cast<StatisticsListItem*>(item)) row->setListFocused(focused);
}

bool StatisticsViewerViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == listView_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        refreshRowLooks();
    // The focus event is only observed here and goes on to the list.
    return QWidget::eventFilter(watched, event);
}

void StatisticsViewerViewController::showEvent(QShowEvent* event) {
    loadViewIfNeeded();
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as a minimised window being restored,
    // and do not count as appearing. `appeared_` keeps the provider from being started twice in a
    // row.
    if (event->spontaneous() || appeared_) return;
    appeared_ = true;
    // The flag is never lowered again, so a viewer shown anew after the wait has passed, or after
    // statistics were seen, does not wait a second time. The timer is tied to the viewer and dies
    // with it.
    if (!emptyMayShow_) {
        // Precise: a coarse timer of two seconds may fire a twentieth early.
        QTimer::singleShot(emptyViewGrace, Qt::PreciseTimer, this, [this] {
            emptyMayShow_ = true;
            showEmptyViewIfNeeded();
        });
    }
    if (provider_) provider_->startUpdating();
}

void StatisticsViewerViewController::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Minimising the window leaves the provider sampling; only a real hide after an appearance
    // stops it, so starts and stops stay paired.
    if (event->spontaneous() || !appeared_) return;
    appeared_ = false;
    if (provider_) provider_->stopUpdating();
}

}  // namespace korvel
