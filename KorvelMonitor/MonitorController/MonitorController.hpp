#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QImage>
#include <QObject>
#include <QRect>

#include "KorvelFoundation/Coding/UUID.hpp"
#include "KorvelUI/Panel/MonitorSettings.hpp"
#include "KorvelUI/Panel/PanelView.hpp"
#include "KorvelUI/Panel/StatusView.hpp"
#include "MonitorAppDelegate.hpp"
#include "MonitorController/HoverDetail.hpp"
#include "Platform/Core/Publishers/Publisher.hpp"
#include "Platform/UI/Session/StatusItemHost.hpp"

class QTimer;

namespace platform::session {
class PanelWindow;
class StatusItemHost;
}  // namespace platform::session

namespace korvel {

// Runs work on a later turn of the Qt event loop (the main queue), now or after a delay.
class QtMainQueue final : public SerialExecutor {
public:
    void post(std::function<void()> work) override;
    void postAfter(std::chrono::milliseconds delay, std::function<void()> work) override;
};

// A serial queue of its own for the hover work.
std::shared_ptr<SerialExecutor> makeHoverQueue();

// The menu-bar program's user interface: a status item for each panel shown in the menu bar, that panel under
// its item on click, and the detail panel beside it while the pointer rests on a widget that opens another
// panel. Main thread.
class MonitorController final : public QObject, public MonitorStatusController {
public:
    struct StatusItem {
        std::shared_ptr<PanelItem> panel;
        std::unique_ptr<StatusView> view;
        QImage image;
        QString summary;  // the figures in words, as last handed to the host
    };
    struct Options {
        std::shared_ptr<SerialExecutor> hoverQueue;  // none: a queue of its own
        std::shared_ptr<SerialExecutor> main;        // none: the Qt event loop
        // Tells when new data arrived, so that the items are drawn again (none: only on layout changes).
        std::optional<platform::Publisher<platform::Void>> dataChanged;
        double itemHeight = 18;
    };
    // How far below its status item a panel opens.
    static constexpr int panelDistance = 6;

    MonitorController(std::shared_ptr<MonitorSettings> settings, bool enabled,
                      std::shared_ptr<WidgetDataProvider> dataProvider, TrackingUpdater trackingUpdater,
                      std::unique_ptr<platform::session::StatusItemHost> host, Options options);
    ~MonitorController() override;

    void updateModel(std::shared_ptr<MonitorSettings> settings, bool enabled) override;
    const TrackingUpdater& trackingUpdater() const override { return trackingUpdater_; }

    // A click on an item: opens its panel under it; a click while a panel is shown on that screen closes it.
    void handleStatusItemClick(const std::string& id, const QRect& itemRect);
    void showPanel(const std::shared_ptr<PanelItem>& panel, const QRect& itemRect);
    // The panel of the first item the host shows, under it (kept open when it is open already).
    void showFirstPanel() override;
    void hidePanel();
    // Draws every item again and hands the host the images that changed.
    void renderStatusItems();

    const std::shared_ptr<MonitorSettings>& model() const { return model_; }
    const std::map<UUID, StatusItem>& statusItems() const { return statusItems_; }
    const std::optional<UUID>& activeStatusItem() const { return activeItem_; }
    const std::shared_ptr<PanelViewModel>& panelModel() const { return panelModel_; }
    const std::shared_ptr<PanelViewModel>& detailPanelModel() const { return detailPanelModel_; }
    platform::session::PanelWindow* panelWindow() const { return panelWindow_; }
    platform::session::PanelWindow* detailWindow() const { return detailWindow_; }
    PanelView* panelView() const { return panelView_; }
    const std::shared_ptr<HoverDetail>& hoverDetail() const { return hover_; }
    platform::session::StatusItemHost& host() const { return *host_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    /// The appearance status items draw in: the desktop's, as a vibrant bar.
    static platform::Appearance barAppearance();

private:
    void makeStatusItem(const std::shared_ptr<PanelItem>& panel);
    void removeStatusItem(const UUID& id);
    void renderStatusItem(const UUID& id, StatusItem& item);
    // The item for the host: its icons (one per status widget), its title and its figures in words.
    platform::session::StatusItemContent statusItemContent(const StatusItem& item) const;
    void scheduleRender();
    void updateLinks();
    void logStatusItems() const;
    void presentDetail(const std::shared_ptr<PanelItem>& panel, const UUID& widget);
    void hideDetail();
    void placeDetail();

    std::shared_ptr<MonitorSettings> model_;
    std::map<UUID, StatusItem> statusItems_;
    std::optional<UUID> activeItem_;
    std::optional<QString> lastScreen_;
    std::optional<UUID> detailWidget_;  // the widget whose linked panel the detail window shows (main's copy)
    std::map<UUID, QRectF> widgetFrames_;
    std::shared_ptr<WidgetDataProvider> dataProvider_;
    TrackingUpdater trackingUpdater_;
    std::unique_ptr<platform::session::StatusItemHost> host_;
    Options options_;
    std::shared_ptr<PanelViewModel> panelModel_;
    std::shared_ptr<PanelViewModel> detailPanelModel_;
    PanelView* panelView_ = nullptr;
    PanelView* detailView_ = nullptr;
    platform::session::PanelWindow* panelWindow_ = nullptr;
    platform::session::PanelWindow* detailWindow_ = nullptr;
    std::shared_ptr<HoverDetail> hover_;
    QTimer* renderTimer_ = nullptr;
    std::vector<platform::AnyCancellable> subscriptions_;
};

}  // namespace korvel
