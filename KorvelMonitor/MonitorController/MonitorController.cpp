/*
 * Keeps the status items of the menu bar and the two windows that open from them. updateModel
 * turns a settings object into items, which renderStatusItem draws and hands to the host; a click
 * comes back from the host through handleStatusItemClick and ends in showPanel or hidePanel.
 * Pointer reports from the panel go to the hover object, whose effects call presentDetail and
 * hideDetail for the second window. These paths share model_, activeItem_, detailWidget_ and
 * widgetFrames_. updateLinks reads model_, so it has to run after model_ is replaced.
 */
#include "MonitorController/MonitorController.hpp"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelUI/Views/StatusIconImage.hpp"
#include "KorvelUI/Views/WidgetView.hpp"
#include "MonitorController/StatusItemPlan.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/Core/QualityOfService.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Session/PanelWindow.hpp"
#include "Platform/UI/Session/StatusItemHost.hpp"

namespace korvel {

void QtMainQueue::post(std::function<void()> work) {
    // A zero timer fires only after control is back in the event loop, so work never runs inside
    // the caller. With qApp as context, it runs on the application's thread.
    QTimer::singleShot(0, qApp, std::move(work));
}

void QtMainQueue::postAfter(std::chrono::milliseconds delay, std::function<void()> work) {
    QTimer::singleShot(delay, qApp, std::move(work));
}

namespace {

class DispatchQueueExecutor final : public SerialExecutor {
public:
    DispatchQueueExecutor()
        : queue_("org.brenlow.KorvelMonitor.MonitorController", platform::QualityOfService::userInteractive) {}
    void post(std::function<void()> work) override { queue_.async(std::move(work)); }
    void postAfter(std::chrono::milliseconds delay, std::function<void()> work) override {
        queue_.asyncAfter(delay, std::move(work));
    }

private:
    platform::DispatchQueue queue_;
};

// Screens are told apart by the rectangle's centre: a 24 pixel wide item at x = 1900 is looked up
// at x = 1911. An empty rectangle gives no name, and two missing names compare equal, so for a
// host that reports no position a second click still closes the panel.
std::optional<QString> screenName(const QRect& rect) {
    if (rect.isEmpty()) return std::nullopt;
    if (auto* screen = QGuiApplication::screenAt(rect.center())) return screen->name();
    return std::nullopt;
}

// New data reaches the cached answers a turn or two after a batch; drawing a little later draws it once.
constexpr int renderDelayMilliseconds = 60;

}  // namespace

std::shared_ptr<SerialExecutor> makeHoverQueue() { return std::make_shared<DispatchQueueExecutor>(); }

platform::Appearance MonitorController::barAppearance() {
    // A menu bar is a vibrant surface in either appearance: its labels take the vibrant colours, which in dark
    // are light enough to read on the dark bar.
    platform::Appearance appearance = platform::Appearance::current();
    // Only the local copy is changed. Callers ask again at each use, so the result follows the
    // current appearance.
    appearance.vibrant = true;
    return appearance;
}

// The last step, updateModel, uses both windows, both panel models and the hover object, so all of
// them must exist by then. Both models start with a null panel; showPanel and presentDetail fill
// them in.
MonitorController::MonitorController(std::shared_ptr<MonitorSettings> settings, bool enabled,
                                     std::shared_ptr<WidgetDataProvider> dataProvider,
                                     TrackingUpdater trackingUpdater,
                                     std::unique_ptr<platform::session::StatusItemHost> host, Options options)
    : dataProvider_(std::move(dataProvider)),
      trackingUpdater_(std::move(trackingUpdater)),
      host_(std::move(host)),
      options_(std::move(options)) {
    // Both executors are settled here because HoverDetail::make takes them below and hidePanel
    // posts to options_.main without checking it.
    if (!options_.hoverQueue) options_.hoverQueue = makeHoverQueue();
    if (!options_.main) options_.main = std::make_shared<QtMainQueue>();
    panelModel_ = std::make_shared<PanelViewModel>(nullptr, settings->panelStyle(), dataProvider_);
    detailPanelModel_ = std::make_shared<PanelViewModel>(nullptr, settings->panelStyle(), dataProvider_);

    // The pointer turns null once the controller is destroyed, so an effect that arrives late from
    // an executor does nothing.
    const QPointer<MonitorController> self(this);
    HoverDetail::Effects effects;
    effects.setHovered = [this, self](std::optional<UUID> widget) {
        if (self) panelModel_->setHoveredId(widget);
    };
    effects.presentDetail = [this, self](std::shared_ptr<PanelItem> panel, UUID widget) {
        if (self) presentDetail(panel, widget);
    };
    effects.hideDetail = [this, self] {
        if (self) hideDetail();
    };
    hover_ = HoverDetail::make(options_.hoverQueue, options_.main, std::move(effects));

    // The view holds the hover object weakly: its callback doesn't prolong the object's life and
    // does nothing once it is gone.
    panelView_ = new PanelView(
        panelModel_,
        [weak = std::weak_ptr<HoverDetail>(hover_)](bool inside, std::optional<QPointF> point) {
            if (auto hover = weak.lock()) hover->handlePanelHover(inside, point);
        },
        [this, self](const std::map<UUID, QRectF>& frames) {
            if (!self) return;
            // The frames go to two places: the hover object gets its own set, and widgetFrames_
            // lets placeDetail find the rectangle of the widget whose detail is shown.
            hover_->updateFrames(frames);
            widgetFrames_ = frames;
        });
    panelWindow_ = new platform::session::PanelWindow(panelView_, platform::session::PanelWindow::Kind::popup);
    panelWindow_->setObjectName(QStringLiteral("KorvelMonitorPanel"));
    panelWindow_->setWindowTitle(QStringLiteral("Panel — Korvel Monitor"));
    // hidePanel clears activeItem_ before it hides the window, so a close reported because of that
    // hide does not enter hidePanel a second time.
    panelWindow_->setClosedHandler([this, self] {
        if (self && activeItem_) hidePanel();
    });
    panelWindow_->installEventFilter(this);

    // The detail view reports only whether the pointer is inside. It gets no frames callback, so
    // widgetFrames_ holds nothing but the main panel's widgets.
    detailView_ = new PanelView(detailPanelModel_, [weak = std::weak_ptr<HoverDetail>(hover_)](
                                                       bool inside, std::optional<QPointF>) {
        if (auto hover = weak.lock()) hover->handleDetailHover(inside);
    });
    detailWindow_ = new platform::session::PanelWindow(detailView_, platform::session::PanelWindow::Kind::tool);
    detailWindow_->setObjectName(QStringLiteral("KorvelMonitorDetail"));
    detailWindow_->setWindowTitle(QStringLiteral("Detail — Korvel Monitor"));
    // The detail window opens beside a panel that is in use, so showing it must not take the
    // activation away from that panel.
    detailWindow_->setAttribute(Qt::WA_ShowWithoutActivating);

    renderTimer_ = new QTimer(this);
    renderTimer_->setSingleShot(true);
    renderTimer_->setInterval(renderDelayMilliseconds);
    connect(renderTimer_, &QTimer::timeout, this, [this] { renderStatusItems(); });
    // Without a publisher, the items are drawn again only on a layout or appearance change, or
    // when renderStatusItems is called.
    if (options_.dataChanged)
        subscriptions_.push_back(options_.dataChanged->sink([this](platform::Void) { scheduleRender(); }));
    platform::onAppearanceChange(this, [this](const platform::Appearance&) {
        // Each view needs the new appearance before the redraw, since the pictures are drawn by
        // the views.
        for (auto& [id, item] : statusItems_) item.view->setAppearance(barAppearance());
        renderStatusItems();
    });

    host_->setClickHandler([this, self](const std::string& id, const QRect& rect) {
        if (self) handleStatusItemClick(id, rect);
    });

    // model_ is still null here, so an enabled start takes the first-layout path of updateModel.
    // The call gets its own copy of the pointer, which leaves settings valid for the tracking
    // updater after it.
    updateModel(settings, enabled);
    if (trackingUpdater_) trackingUpdater_(*settings);
}

MonitorController::~MonitorController() {
    // The host is silenced first, so that no click reaches the controller while its items and
    // windows go.
    host_->setClickHandler({});
    statusItems_.clear();
    // Going, this controller hears nothing more from its windows.
    panelWindow_->setClosedHandler({});
    // The windows are created without a parent, so no Qt parent deletes them; that is done by hand
    // here.
    delete detailWindow_;
    delete panelWindow_;
}

// There are three paths. Disabled removes each item; the first enabled call, with model_ still
// null, makes the items from initialPanels; later calls apply the difference found by
// StatusItemPlan. In all three, model_ is replaced after the items change and before updateLinks
// reads it.
void MonitorController::updateModel(std::shared_ptr<MonitorSettings> settings, bool enabled) {
    brenlow::AppLogger::info("Monitor model update...");
    panelModel_->setStyle(settings->panelStyle());
    detailPanelModel_->setStyle(settings->panelStyle());
    panelWindow_->setCornerRadius(settings->panelStyle()->panelCornerRadius());
    detailWindow_->setCornerRadius(settings->panelStyle()->panelCornerRadius());
    const auto& store = *settings->panelStore();

    if (!enabled) {
        for (auto it = statusItems_.begin(); it != statusItems_.end();) {
            // The host is told first, because the erase destroys the key this call reads. The
            // erase then returns the next valid iterator.
            host_->removeItem(it->first.uuidString());
            it = statusItems_.erase(it);
        }
        // The model is kept even while disabled. Enabling later therefore takes the plan path with
        // an empty current set, so that each target panel with status statistics counts as added.
        model_ = std::move(settings);
        updateLinks();
        brenlow::AppLogger::info("Monitor disabled. Cleared all status items.");
        return;
    }
    if (!model_) {
        for (const auto& panel : StatusItemPlan::initialPanels(store)) makeStatusItem(panel);
        model_ = std::move(settings);
        updateLinks();
        logStatusItems();
        return;
    }

    // The current set comes from the items that exist, not from the previous model, since a panel
    // in the model need not have an item.
    std::set<UUID> current;
    for (const auto& [id, item] : statusItems_) current.insert(id);
    const auto plan = StatusItemPlan::make(current, store);
    for (const auto& id : plan.removed) removeStatusItem(id);
    // The loop walks the store rather than plan.added, so new items are made in layout order; the
    // set itself is ordered by id.
    for (const auto& panel : store.panelItems())
        if (panel && plan.added.count(panel->id())) makeStatusItem(panel);
    for (const auto& panel : store.panelItems()) {
        if (!panel || !plan.updated.count(panel->id())) continue;
        auto found = statusItems_.find(panel->id());
        // An id can be both removed and updated: a combined panel that lost its last status
        // statistic is in both sets. Its item was erased above, so it is passed over here.
        if (found == statusItems_.end()) continue;
        // The view observes the new panel object from now on.
        found->second.panel = panel;
        found->second.view = std::make_unique<StatusView>(panel, dataProvider_);
        found->second.view->setItemHeight(options_.itemHeight);
        found->second.view->setAppearance(barAppearance());
        renderStatusItem(found->first, found->second);
    }
    brenlow::AppLogger::info(plan.summary());
    model_ = std::move(settings);
    updateLinks();
    logStatusItems();
}

void MonitorController::logStatusItems() const {
    // What the menu bar shows now, in layout order: "Status items: Combined (4 widgets)."
    std::string text = "Status items:";
    bool first = true;
    for (const auto& panel : model_->panelStore()->panelItems()) {
        if (!panel || !statusItems_.count(panel->id())) continue;
        text += (first ? " " : ", ") + panel->title() + " (" +
                std::to_string(panel->widgetStore()->statusWidgets()->count()) + " widgets)";
        first = false;
    }
    // With no item shown the text becomes "Status items: none."
    if (first) text += " none";
    brenlow::AppLogger::info(text + ".");
}

// Maps each widget to the panel it opens, leaving out links to panels that are not enabled, so
// these never reach the hover object. The map is built anew and replaces the old one whole;
// without a model it is empty, which clears the links.
void MonitorController::updateLinks() {
    HoverDetail::Links links;
    if (model_) {
        const auto& store = *model_->panelStore();
        const auto& enabled = store.enabledIds();
        for (const auto& panel : store.panelItems()) {
            if (!panel) continue;
            for (const auto& [widgetID, widget] : panel->widgetStore()->allWidgets()) {
                auto linked = store.linkedPanel(widgetID);
                if (linked && enabled.count(linked->id())) links.emplace(widgetID, linked);
            }
        }
    }
    hover_->setLinks(std::move(links));
}

void MonitorController::makeStatusItem(const std::shared_ptr<PanelItem>& panel) {
    if (!panel) return;
    StatusItem item;
    item.panel = panel;
    item.view = std::make_unique<StatusView>(panel, dataProvider_);
    item.view->setItemHeight(options_.itemHeight);
    item.view->setAppearance(barAppearance());
    // The item moves into the map before it is drawn, because renderStatusItem stores the last
    // image and summary in the object it is given. An item already held under this id is replaced.
    auto& stored = statusItems_[panel->id()];
    stored = std::move(item);
    renderStatusItem(panel->id(), stored);
}

void MonitorController::removeStatusItem(const UUID& id) {
    auto found = statusItems_.find(id);
    // The plan may name panels that never had an item, so an unknown id is simply ignored.
    if (found == statusItems_.end()) return;
    host_->removeItem(id.uuidString());
    statusItems_.erase(found);
}

void MonitorController::renderStatusItem(const UUID& id, StatusItem& item) {
    qreal ratio = 1;
    // The picture is drawn at the primary screen's pixel ratio, or at 1 when there is no screen.
    if (auto* screen = QGuiApplication::primaryScreen()) ratio = screen->devicePixelRatio();
    item.view->layoutNow();
    QImage image = item.view->render(ratio);
    auto content = statusItemContent(item);
    // A repeated draw with the same picture and the same words stops here and spares the host a
    // call. A new item has a null image, so its first draw goes through.
    if (!item.image.isNull() && image == item.image && content.summary == item.summary) return;
    item.image = image;
    item.summary = content.summary;
    content.image = std::move(image);
    host_->setItem(id.uuidString(), content);
}

// Collects one icon and one phrase for each status widget that has a face; the phrases are joined
// into the summary that renderStatusItem compares. Faces reading "12%" and "40%" give the summary
// "12%, 40%".
platform::session::StatusItemContent MonitorController::statusItemContent(const StatusItem& item) const {
    platform::session::StatusItemContent content;
    content.title = QString::fromStdString(item.panel->title());
    QStringList words;
    const auto icon = [](std::string key, StatusIconFace face) {
        platform::session::StatusIcon icon;
        icon.key = std::move(key);
        icon.words = QString::fromStdString(face.words);
        // The function owns its copy of the face, so the host can draw at another size or scale
        // later, without the item. The words are read one line earlier because the face is moved
        // away here.
        icon.draw = [face = std::move(face)](int side, double scale, const platform::Appearance& look) {
            return StatusIconImage::render(face, side, scale, look);
        };
        return icon;
    };
    // In a tray each status widget is a square icon of its own, its figures in words beside it.
    for (const auto& widget : item.panel->widgetStore()->statusWidgets()->items()) {
        if (!widget) continue;
        const WidgetView view(widget, dataProvider_);
        auto face = view.statusIconFace();
        if (!face) continue;
        // The words must be taken before the next line moves the face into the icon.
        words << QString::fromStdString(face->words);
        content.icons.push_back(icon(widget->id().uuidString(), std::move(*face)));
    }
    // An item whose widgets give no face still gets one icon and one phrase, so it is never handed
    // over blank.
    if (content.icons.empty()) {
        StatusIconFace face;
        face.figure = StatusIconFace::missingFigure();
        face.words = StatusView::missingWidgetsText().toStdString();
        words << QString::fromStdString(face.words);
        content.icons.push_back(icon("missing", std::move(face)));
    }
    content.summary = words.join(QStringLiteral(", "));
    return content;
}

void MonitorController::renderStatusItems() {
    for (auto& [id, item] : statusItems_) renderStatusItem(id, item);
}

void MonitorController::scheduleRender() {
    // A running timer is not started again, so steady data cannot keep putting the drawing off.
    // Data arriving at 0, 20 and 50 ms leads to one draw at about 60 ms; data at 70 ms starts the
    // next wait.
    if (!renderTimer_->isActive()) renderTimer_->start();
}

// Text that is not an id, or an id the model does not know, is ignored. While a panel is open, the
// screen decides and not the item: a click on the same screen closes the panel, even on another
// item.
void MonitorController::handleStatusItemClick(const std::string& text, const QRect& itemRect) {
    const auto id = UUID::fromString(text);
    if (!id || !model_) return;
    auto panel = model_->panelStore()->panel(*id);
    if (!panel) return;
    const auto screen = screenName(itemRect);
    if (panelWindow_->isVisible()) {
        if (screen == lastScreen_)
            hidePanel();
        else
            showPanel(panel, itemRect);  // the panel follows the click to the other screen
    } else {
        showPanel(panel, itemRect);
    }
    lastScreen_ = screen;
}

// Goes through the items in the host's order and takes the first that parses, is in the model and
// has an item here.
void MonitorController::showFirstPanel() {
    if (!model_) return;
    for (const std::string& text : host_->itemIDs()) {
        const auto id = UUID::fromString(text);
        auto panel = id ? model_->panelStore()->panel(*id) : nullptr;
        if (!panel || !statusItems_.count(panel->id())) continue;
        if (activeItem_ == panel->id() && panelWindow_->isVisible()) return;
        const QRect itemRect = host_->itemRect(text);
        showPanel(panel, itemRect);
        // Recording the screen makes the next click on an item of that screen close this panel.
        lastScreen_ = screenName(itemRect);
        return;
    }
}

// The order matters: the model gets the panel, the view is laid out, the window takes the new
// size, and only then is it placed under the item.
void MonitorController::showPanel(const std::shared_ptr<PanelItem>& panel, const QRect& itemRect) {
    if (!panel || !statusItems_.count(panel->id())) return;
    panelModel_->setPanel(panel);
    activeItem_ = panel->id();
    panelView_->layoutNow();
    panelWindow_->adjustSize();
    // A caller without a position passes an empty rectangle, and the host is asked for the item's
    // place instead.
    panelWindow_->showUnder(itemRect.isEmpty() ? host_->itemRect(panel->id().uuidString()) : itemRect,
                            panelDistance);
}

void MonitorController::hidePanel() {
    // Also when the panel closed itself (a press outside it): the windows may already be hidden.
    const bool shown = activeItem_ || panelWindow_->isVisible() || detailWindow_->isVisible();
    activeItem_.reset();
    if (!shown) return;
    detailWindow_->hide();
    panelWindow_->hide();
    hover_->reset();
    const QPointer<MonitorController> self(this);
    // The models are emptied on a later turn, after the windows are hidden. If a panel was opened
    // again in between, activeItem_ is set and the main model keeps its new panel.
    options_.main->post([this, self] {
        if (!self) return;
        detailWidget_.reset();
        detailPanelModel_->setPanel(nullptr);
        panelModel_->setHoveredId(std::nullopt);
        if (!activeItem_) panelModel_->setPanel(nullptr);
    });
}

void MonitorController::presentDetail(const std::shared_ptr<PanelItem>& panel, const UUID& widget) {
    if (!activeItem_) return;  // the panel closed meanwhile
    const auto& shown = detailPanelModel_->panel();
    // Moving between widgets that link to the same panel leaves the model alone and only moves the
    // window.
    if (!shown || shown->id() != panel->id()) detailPanelModel_->setPanel(panel);
    detailWidget_ = widget;
    detailView_->layoutNow();
    detailWindow_->adjustSize();
    // Placing comes before showing, so the window does not first appear where it last stood.
    placeDetail();
    if (!detailWindow_->isVisible()) {
        detailWindow_->show();
        detailWindow_->raise();
    }
}

void MonitorController::hideDetail() {
    if (panelModel_->hoveredId()) panelModel_->setHoveredId(std::nullopt);
    // With no detail widget set, placeDetail does nothing until presentDetail runs again.
    detailWidget_.reset();
    if (detailWindow_->isVisible()) detailWindow_->hide();
}

// Runs when a detail is presented and whenever the panel window moves or changes size. It leaves
// the window where it is if no detail is shown or the widget's frame is not known.
void MonitorController::placeDetail() {
    if (!detailWidget_ || !model_) return;
    auto frame = widgetFrames_.find(*detailWidget_);
    if (frame == widgetFrames_.end()) return;
    std::optional<QRect> screen;
    if (auto* s = panelWindow_->screen()) screen = s->availableGeometry();
    const double inset = model_->panelStyle()->contentInsets().top;
    detailWindow_->move(
        detailOrigin(panelWindow_->geometry(), frame->second, inset, detailWindow_->sizeHint(), screen));
}

bool MonitorController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panelWindow_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_W && (key->modifiers() & Qt::ControlModifier)) hidePanel();
        // Each key press on the panel window is consumed here, whether or not it was Ctrl+W. Move
        // and resize events are only watched and go on to the window.
        return true;  // the panel takes no typing
    }
    if (watched == panelWindow_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeDetail();
    return QObject::eventFilter(watched, event);
}

}  // namespace korvel
