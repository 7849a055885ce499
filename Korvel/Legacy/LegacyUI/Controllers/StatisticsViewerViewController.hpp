#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionView.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewDataSource.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewSection.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ChartCardItems.hpp"

namespace brenlow {
class BackgroundView;
}

namespace korvel {

class StatisticsListCellView;
class StatisticsViewerViewController;

/// One statistic as the viewer shows it: the chart's model and the identity that stays across reloads.
struct StatisticsChartModel {
    items::LargeLineChartViewItem::Model statisticsModel;
    std::string identifier;
};

/// What a statistics page gives the viewer: a title and the current statistics, sampled while the viewer is
/// visible. A provider calls the viewer's `reloadData` whenever it has replaced `statistics`.
class StatisticsDataProvider {
public:
    virtual ~StatisticsDataProvider() = default;
    /// The viewer that shows this provider (held weakly: the viewer owns its provider).
    QPointer<StatisticsViewerViewController> viewerViewController;
    virtual QString title() const = 0;
    std::vector<StatisticsChartModel> statistics;
    virtual void startUpdating() = 0;
    virtual void stopUpdating() = 0;
};

/// The screen of one device's live statistics: a list with one row per statistic on the left, one large line
/// chart per selected row on the right. Both are lists of the list engine; the rows are named by their
/// statistic's identifier. The selection is the viewer's own, kept by identifier across updates: a provider
/// that publishes the same statistics with new values leaves the list alone and only the charts change; a
/// statistic that went leaves the selection, one that came joins unselected. GUI thread only.
class StatisticsViewerViewController : public QWidget {
public:
    explicit StatisticsViewerViewController(QWidget* parent = nullptr);
    ~StatisticsViewerViewController() override;

    const std::shared_ptr<StatisticsDataProvider>& provider() const { return provider_; }
    /// Storing a provider configures the viewer for it. While the viewer is shown, the provider it replaces is
    /// stopped (and forgets this viewer) and the new one started.
    void setProvider(std::shared_ptr<StatisticsDataProvider> provider);
    /// Shows the provider: takes its title, resets the list so that all its rows start selected.
    void configure(const std::shared_ptr<StatisticsDataProvider>& provider);

    /// A view shown in place of the list and the charts while the provider has no statistic (none for the device,
    /// or none any more): the viewer takes it over. The viewer stays shown under it, so its provider goes on
    /// sampling. For `emptyViewGrace` after the viewer appears, while the first figures may still be on their way,
    /// the page stays blank rather than saying there is nothing. Null: the empty list and charts show.
    void setEmptyView(QWidget* view);
    static constexpr int emptyViewGrace = 2000;  // ms
    QWidget* emptyView() const { return emptyView_; }

    /// Reloads the list (only when the identifiers changed) and the charts on the next turn of the main queue;
    /// returns at once. Chart changes are not animated.
    void reloadData();

    /// The list of statistics (several rows may be chosen: Shift and Ctrl with clicks and arrows).
    CollectionView* listView() const { return listView_; }
    /// The text cell of a row shown now (null while the row is not on screen).
    StatisticsListCellView* listCell(int row) const;
    /// The rows the list shows now.
    int listRowCount() const;
    brenlow::BackgroundView* separatorView() const { return separatorView_; }
    CollectionView* collectionView() const { return collectionView_; }
    CollectionViewDataSource& dataSource() { return dataSource_; }
    const std::optional<std::vector<std::string>>& renderedStatisticIdentifiers() const { return rendered_; }
    /// The selected rows, ascending.
    std::vector<int> selectedRows() const;
    /// Chooses `rows` in place of the current choice (rows outside the list are ignored); the charts follow.
    void selectRows(const std::vector<int>& rows);
    /// How often the list was reloaded (the table is left alone when the identifiers did not change).
    int listReloadCount() const { return listReloads_; }

    bool isViewLoaded() const { return loaded_; }
    void loadViewIfNeeded();

    static constexpr int rowHeight = 28;
    static constexpr int listWidth = 220;
    static constexpr int listInset = 6;
    static constexpr int listTopInset = 14;

    /// The one charts section: the selected statistics, each under a fresh identity.
    std::vector<SectionPtr> makeChartSections() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void viewDidLoad();
    void scheduleReload(bool animated);
    void reloadList();
    void listSelectionChanged();
    void showSelectionInList();
    void refreshRowLooks();
    void showEmptyViewIfNeeded();

    std::shared_ptr<StatisticsDataProvider> provider_;
    CollectionViewDataSource dataSource_;
    std::optional<std::vector<std::string>> rendered_;
    std::vector<std::string> selected_;  // identifiers, in list order
    CollectionViewDataSource listSource_;
    QPointer<CollectionView> listView_;
    brenlow::BackgroundView* separatorView_ = nullptr;
    QPointer<CollectionView> collectionView_;
    QPointer<QWidget> emptyView_;
    int listReloads_ = 0;
    bool loaded_ = false;
    bool appeared_ = false;
    bool emptyMayShow_ = false;  // the grace after appearing has passed, or statistics were seen
    bool showingSelection_ = false;
};

}  // namespace korvel
