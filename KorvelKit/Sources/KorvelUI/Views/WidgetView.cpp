/*
 * Turns one widget and its data provider into drawings: a panel stack, a status row, image or
 * painting, and a tray face. refresh() runs in both constructors, looks up the data for the
 * widget's kind and records the outcome in content_; at most one of the typed data pointers is
 * then set, and observed_ refers to the same object. The drawing methods switch on content_ and
 * dereference the matching pointer without testing it, so the two must change together. The
 * paintings made for hosts carry observed_ with them, since the kind views read the data in place.
 */
#include "KorvelUI/Views/WidgetView.hpp"

#include <QTextBoundaryFinder>

#include "KorvelFoundation/Formatters/SharedFormatters.hpp"

#include "KorvelUI/Components/PanelComponents.hpp"
#include "KorvelUI/Components/StatusComponents.hpp"
#include "KorvelUI/Core/MonitorWidget.hpp"
#include "KorvelUI/Presentation/LocalizedText.hpp"
#include "KorvelUI/Views/NetworkViews.hpp"
#include "KorvelUI/Views/ShortcutView.hpp"
#include "KorvelUI/Views/StatusWidgetImage.hpp"
#include "KorvelUI/Views/StorageViews.hpp"
#include "KorvelUI/Views/WidgetContainers.hpp"

namespace korvel {

// Shares ownership of both objects. The raw pointers are read from the owning members, so those
// have to be declared first in the class, and neither argument may be null because refresh()
// dereferences both.
WidgetView::WidgetView(std::shared_ptr<BaseWidget> widget, std::shared_ptr<WidgetDataProvider> provider, bool previewMode)
    : ownedWidget_(std::move(widget)),
      ownedProvider_(std::move(provider)),
      widget_(ownedWidget_.get()),
      provider_(ownedProvider_.get()),
      previewMode_(previewMode) {
    refresh();
}

// Owns neither object: widget and provider must outlive the view. panelMaker uses this one for a
// view that lives for a single call.
WidgetView::WidgetView(const BaseWidget& widget, WidgetDataProvider& provider, bool previewMode,
                       std::optional<WidgetContext> form)
    : widget_(&widget), provider_(&provider), previewMode_(previewMode), form_(form) {
    refresh();
}

// Fetches the typed list for a kind whose statistics come from its model. The early returns leave
// content_ at nothing, as refresh() set it, so these kinds show no missing-data card even in
// previews. An empty list is accepted as content, unlike in the branches of refresh() that check
// items().
template <class Data, class Model>
void WidgetView::lookUpModelList() {
    const auto* model = modelOf<Model>(*widget_);
    if (!model) return;
    auto list = provider_->cachedDataList<Data>(model->statistics);
    if (!list) return;
    if (form() == WidgetContext::status && Model::kind == WidgetKind::networkInterface) return;
    // Copied before the move below empties `list`.
    observed_ = list;
    if constexpr (std::is_same_v<Data, StorageWidgetData>) storage_ = std::move(list), content_ = Content::storage;
    else if constexpr (std::is_same_v<Data, NetworkServiceWidgetData>)
        services_ = std::move(list), content_ = Content::networkService;
    else interfaces_ = std::move(list), content_ = Content::networkInterface;
}

// Clears the previous answer in full before the lookup, so a second call cannot leave data of an
// earlier one beside the new content_.
void WidgetView::refresh() {
    content_ = Content::nothing;
    list_.reset();
    group_.reset();
    groups_.reset();
    storage_.reset();
    services_.reset();
    interfaces_.reset();
    observed_.reset();
    title_ = provider_->widgetTitle(*widget_);

    const bool panel = form() == WidgetContext::panel;
    const auto statistics = widget_->statistics();
    const Content fallback = previewMode_ ? Content::missingData : Content::nothing;
    switch (WidgetKindInfo::viewKind(widget_->kind())) {
    case WidgetViewKind::list:
        // An empty list is dropped again, so a list_ that stays set has items. The same holds for
        // group_ and groups_ below.
        list_ = provider_->cachedDataList<WidgetValueData>(statistics);
        if (list_ && !list_->items().empty()) observed_ = list_, content_ = Content::list;
        else list_.reset(), content_ = fallback;
        break;
    case WidgetViewKind::grouped:
        group_ = provider_->singleGroup(statistics);
        if (group_ && !group_->data().empty()) observed_ = group_, content_ = Content::grouped;
        else group_.reset(), content_ = fallback;
        break;
    case WidgetViewKind::groupedList:
        groups_ = provider_->groupedDataCollection(statistics);
        if (groups_ && !groups_->items().empty()) observed_ = groups_, content_ = Content::groupedList;
        else groups_.reset(), content_ = fallback;
        break;
    case WidgetViewKind::storage: lookUpModelList<StorageWidgetData, StorageUsageWidget>(); break;
    case WidgetViewKind::networkService: lookUpModelList<NetworkServiceWidgetData, NetworkServiceWidget>(); break;
    case WidgetViewKind::networkInterface: lookUpModelList<NetworkInterfaceWidgetData, NetworkInterfaceWidget>(); break;
    case WidgetViewKind::plain:
        // Plain widgets have no data and no status form, so in a status strip content_ stays at
        // nothing.
        if (panel) content_ = Content::plain;
        break;
    }
}

// Kinds not named here count as having a status form, and statusIconFace() then gives them at
// least a dash. A new kind without one has to be added.
bool WidgetView::hasStatusForm(WidgetKind kind) {
    switch (kind) {
    case WidgetKind::shortcuts:
    case WidgetKind::uptime:
    case WidgetKind::networkInterface: return false;
    default: return true;
    }
}

std::string WidgetView::symbol() const { return symbolOf(*widget_); }

std::string WidgetView::symbolOf(const BaseWidget& widget) {
    if (auto name = widget.iconName()) return *name;
    return std::string(WidgetKindInfo::iconName(widget.kind()));
}

std::optional<std::string> WidgetView::shownTitle() const {
    // An empty title the user chose is still a title: the header keeps its place and shows the symbol alone.
    if (!widget_->titleSettings().showTitle || !title_) return std::nullopt;
    return title_;
}

// The order is left, top, right, bottom. A 200 point panel leaves 176 for the content in the
// minimal theme and 180 otherwise.
QMarginsF WidgetView::panelPadding(PanelTheme theme) {
    return theme == PanelTheme::minimal ? QMarginsF(12, 4, 12, 4) : QMarginsF(10, 7, 10, 7);
}

// Absence is stated once the provider knows of it; until then the words speak of a wait. The panel
// card and the tray tooltip both take their words from here.
std::string WidgetView::missingDataWords(const BaseWidget& widget, const WidgetDataProvider& provider) {
    if (!provider.isKnownAbsent(widget.statistics()))
        return LocalizedText::text("panel_missing_data_yet", "Waiting for readings");
    switch (widget.kind()) {
    case WidgetKind::gpuUsage:
        return LocalizedText::text("panel_missing_graphics_statistics", "No graphics statistics on this computer");
    case WidgetKind::fanSensor: return LocalizedText::text("panel_missing_fans", "No fans on this computer");
    case WidgetKind::temperatureSensor:
        return LocalizedText::text("panel_missing_sensors", "No such sensors on this computer");
    default: break;
    }
    return LocalizedText::text("panel_missing_data_here", "Not available on this computer");
}

PaintStack WidgetView::missingDataContent(const BaseWidget& widget, const WidgetDataProvider& provider,
                                          const WidgetPaintContext& context, double width) {
    PaintStack stack;
    const MissingDataLabel label{true, missingDataWords(widget, provider), width};
    stack.add(label.height(), [label, context](QPainter& painter, const QRectF& frame) { label.paint(painter, frame, context); });
    return stack;
}

// The content alone, without title and padding, and empty outside the panel form. The width is
// passed to the missing-data card alone.
PaintStack WidgetView::panelContent(const WidgetPaintContext& context, double width) const {
    const BaseWidget& widget = *widget_;
    if (form() != WidgetContext::panel) return {};
    switch (content_) {
    case Content::nothing: return {};
    case Content::missingData: return missingDataContent(widget, *provider_, context, width);
    case Content::list: return PanelListWidgetView{widget, *list_}.panel(context);
    case Content::grouped: return PanelGroupedWidgetView{widget, *group_}.panel(context);
    case Content::groupedList: return PanelGroupedListWidgetView{widget, *groups_}.panel(context);
    case Content::plain: return PanelWidgetView{widget}.panel(context);
    case Content::storage:
        // content_ says which list is set but not the model's type, so the widget is asked for it
        // once more.
        if (const auto* model = modelOf<StorageUsageWidget>(widget)) return PanelStorageUsageView{*storage_, *model}.panel(context);
        return {};
    case Content::networkService:
        if (const auto* model = modelOf<NetworkServiceWidget>(widget))
            return PanelNetworkServiceView{*services_, *model}.panel(context);
        return {};
    case Content::networkInterface:
        if (const auto* model = modelOf<NetworkInterfaceWidget>(widget))
            return PanelNetworkInterfaceView{*interfaces_, *model}.panel(context);
        return {};
    }
    return {};
}

// Wraps the content in the theme's padding and the title header. Without content there is no
// header either, so a widget with nothing to say takes no room. The stack does not hold the data,
// so the view or the data must be kept alive until it has been painted.
PaintStack WidgetView::panel(const WidgetPaintContext& context, double width) const {
    const QMarginsF padding = panelPadding(context.theme);
    auto content = std::make_shared<PaintStack>(panelContent(context, width - padding.left() - padding.right()));
    if (content->count() == 0) return {};
    std::optional<PanelTitleHeaderView> header;
    if (auto shown = shownTitle()) header = PanelTitleHeaderView{*shown, symbol(), context.titleAlignment};
    // Minimal theme, no title and 30 points of content: 4 + 30 + 4 = 38.
    const double height = padding.top() + (header ? header->height() : 0) + content->height() + padding.bottom();
    PaintStack stack;
    stack.add(height, [content, header, padding, context](QPainter& painter, const QRectF& frame) {
        QRectF inner = frame.marginsRemoved(padding);
        if (header) {
            header->paint(painter, QRectF(inner.left(), inner.top(), inner.width(), header->height()), context);
            inner.setTop(inner.top() + header->height());
        }
        content->paint(painter, inner);
    });
    return stack;
}

PaintRow WidgetView::status(const WidgetPaintContext& context, double height) const {
    const BaseWidget& widget = *widget_;
    if (form() != WidgetContext::status) return {};
    switch (content_) {
    case Content::nothing:
    case Content::plain:
    case Content::networkInterface: return {};
    case Content::missingData: return {};  // the status form's dash, as in a status item
    case Content::list: return StatusListWidgetView{widget, *list_}.status(context, height);
    case Content::grouped: return StatusGroupedWidgetView{widget, *group_}.status(context, height);
    case Content::groupedList: return StatusGroupedListWidgetView{widget, *groups_}.status(context, height);
    case Content::storage:
        if (const auto* model = modelOf<StorageUsageWidget>(widget))
            return StatusStorageUsageView{*storage_, *model}.status(context, height);
        return {};
    case Content::networkService:
        if (const auto* model = modelOf<NetworkServiceWidget>(widget))
            return StatusNetworkServiceView{*services_, *model}.status(context, height);
        return {};
    }
    return {};
}

// Gives the row to draw and, through `title`, the title that goes with it. A row with width is
// returned as it is. An empty row with a title gets a dash or, for kinds without a status form,
// loses the title too. An empty row without a title stays empty, so the widget takes no room.
PaintRow WidgetView::statusForm(const WidgetPaintContext& context, double height,
                                std::optional<std::string>& title) const {
    title = shownTitle();
    PaintRow row = status(context, height);
    if (row.width() > 0 || !title) return row;
    // A title alone tells nothing: a widget whose figures are missing shows the dash its tray icon shows, in a
    // status item and in the editor's preview of one alike (a status item is read at a glance, and five words in
    // a row would crowd out the figures that are there); a kind that never draws anything in a status item
    // (shortcuts, uptime) draws nothing at all.
    if (!hasStatusForm(widget_->kind())) {
        // Callers measure the title they get back, so it has to go as well for the width to be 0.
        title.reset();
        return row;
    }
    const StatusValueLabel dash{StatusIconFace::missingFigure()};
    row.add(dash.width(), [dash, context](QPainter& painter, const QRectF& frame) { dash.paint(painter, frame, context); });
    return row;
}

// The painting for a host's status strip. Its extent is the width of title and row together, and
// the data is listed as a source before the check for an empty extent, so a widget that draws
// nothing yet still names what it depends on.
WidgetPainting WidgetView::statusPainting(const WidgetPaintContext& context, double height) const {
    WidgetPainting painting;
    if (form() != WidgetContext::status) return painting;
    std::optional<std::string> title;
    auto row = std::make_shared<PaintRow>(statusForm(context, height, title));
    painting.extent = (title ? StatusTitleLabel{*title}.width() : 0) + row->width();
    if (observed_) painting.sources.push_back(observed_);
    if (painting.extent <= 0) return painting;
    // The answer stays alive with the routine: the kind views read it in place.
    painting.paint = [row, title, context, data = observed_](QPainter& painter, const QRectF& frame) {
        // Read at paint time because the scale belongs to the device painted on; the image is then
        // drawn at its size in points.
        const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
        const QImage image = StatusWidgetImage::render(*row, title, context, frame.height(), scale);
        if (!image.isNull()) painter.drawImage(frame.topLeft(), image);
    };
    return painting;
}

QImage WidgetView::statusImage(const WidgetPaintContext& context, double height, double scale) const {
    if (form() != WidgetContext::status) return {};
    std::optional<std::string> title;
    const PaintRow row = statusForm(context, height, title);
    return StatusWidgetImage::render(row, title, context, height, scale);
}

namespace {

// Null when the group has no such member, so callers test the pointer before use.
std::shared_ptr<WidgetValueData> memberOf(const WidgetDataGroup& group, WidgetStatistic statistic) {
    const auto found = group.data().find(statistic);
    return found == group.data().end() ? nullptr : found->second;
}

// The first three characters as the reader sees them, as the stacked title shows them.
std::string firstCharacters(const std::string& text, int count) {
    const QString whole = QString::fromStdString(text);
    // Boundaries are counted by grapheme, so a letter with a combining accent is one character and
    // is not split; QString's own left() would count UTF-16 units.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, whole);
    int end = 0;
    for (int i = 0; i < count; ++i) {
        const int next = finder.toNextBoundary();
        // The finder gives -1 past the end, so a shorter text is returned whole.
        if (next < 0) break;
        end = next;
    }
    return whole.left(end).toStdString();
}

}  // namespace

// The name used in the tooltip words. It ignores showTitle, so a widget whose caption is hidden is
// still named. A title the user typed replaces the name of the kind, while the widget's own title
// is added to it unless both are equal.
std::string WidgetView::spokenTitle() const {
    const auto& settings = widget_->titleSettings();
    if (settings.customOverride && !settings.customTitle.empty()) return settings.customTitle;
    // The kind first: a sensor widget's own title is its group ("CPU"), which alone reads as the processor.
    std::string name(WidgetKindInfo::title(widget_->kind()));
    if (const auto title = widget_->title(); title && !title->empty() && *title != name) name += " " + *title;
    return name;
}

// Builds the tray face from the same data as the status row. It is none outside the status form
// and for kinds without one; otherwise a face comes back in every case. A branch sets `shown` once
// it has filled in its marks and words; one that finds no reading leaves it false, which leads to
// the dash at the end.
std::optional<StatusIconFace> WidgetView::statusIconFace() const {
    if (form() != WidgetContext::status || !hasStatusForm(widget_->kind())) return std::nullopt;
    StatusIconFace face;
    if (const auto title = shownTitle()) face.caption = firstCharacters(*title, 3);
    const std::string name = spokenTitle();
    const auto say = [&](const std::optional<std::string>& value) { face.words = name + " " + value.value_or(""); };
    // A figure with its gauge, from a value that has one.
    const auto figureOf = [&](const WidgetValueData& data, bool gauge) {
        // Without a formatted value the face stays untouched and false is returned, which lets the
        // loops below go on to the next item. The square gets formattedValue() and the words
        // displayValue().
        const auto value = data.formattedValue();
        if (!value) return false;
        face.figure = *value;
        if (gauge) face.fraction = data.latestFraction();
        say(data.displayValue());
        return true;
    };
    bool shown = false;
    switch (widget_->kind()) {
    case WidgetKind::cpuUsage:
        if (group_)
            if (auto usage = memberOf(*group_, WidgetStatistic::cpuUsage); usage && usage->latestReading()) {
                face.form = StatusIconFace::Form::chart;
                face.chart = usage;
                say(usage->formattedFraction());
                shown = true;
            }
        break;
    case WidgetKind::cpuCores:
        if (list_ && !list_->items().empty()) {
            face.form = StatusIconFace::Form::bars;
            double sum = 0;
            for (const auto& core : list_->items()) {
                // A core without a reading keeps its place as an empty bar and counts as 0 in the
                // mean: 0.5, none, 0.25 and 0.25 give 1.0 / 4 = 0.25.
                const float fraction = core ? core->latestFraction().value_or(0.0f) : 0.0f;
                face.bars.push_back(fraction);
                sum += fraction;
            }
            say(NumberFormatter::percentWhole().string(sum / static_cast<double>(face.bars.size())));
            shown = true;
        }
        break;
    case WidgetKind::ramUsage:
        if (group_)
            if (auto pressure = memberOf(*group_, WidgetStatistic::memoryPressure)) shown = figureOf(*pressure, true);
        break;
    case WidgetKind::batteryUsage:
        if (group_)
            if (auto charge = memberOf(*group_, WidgetStatistic::batteryCharge)) shown = figureOf(*charge, true);
        break;
    case WidgetKind::gpuUsage:
        // The first graphics processor with a value is shown; the assignment inside the condition
        // is intended and stops the loop.
        if (groups_)
            for (const auto& group : groups_->items())
                if (auto usage = group ? memberOf(*group, WidgetStatistic::gpuUsage) : nullptr)
                    if ((shown = figureOf(*usage, true))) break;
        break;
    case WidgetKind::processUsage:
        // The first entry stands for the list, and its name goes into the words. No gauge is asked
        // for, which leaves the figure more height.
        if (list_ && !list_->items().empty() && list_->items().front()) {
            const auto& top = *list_->items().front();
            shown = figureOf(top, false);
            if (shown) face.words = name + " " + top.title() + " " + top.displayValue().value_or("");
        }
        break;
    case WidgetKind::temperatureSensor:
    case WidgetKind::fanSensor:
        if (list_)
            for (const auto& item : list_->items())
                if (item && (shown = figureOf(*item, false))) break;
        break;
    case WidgetKind::storageUsage:
        if (storage_)
            for (const auto& volume : storage_->items())
                if (volume && volume->formattedUsage()) {
                    face.figure = *volume->formattedUsage();
                    face.fraction = volume->latestFraction();
                    face.words = name + " " + volume->title() + " " + *volume->formattedUsage();
                    shown = true;
                    break;
                }
        break;
    case WidgetKind::networkService:
        if (services_)
            for (const auto& service : services_->items()) {
                const auto latest = service ? service->latestReading() : std::nullopt;
                if (!latest) continue;
                // Tested before the quality, since a service without one would be skipped by the
                // check further down. One with neither quality nor title is skipped.
                if (!latest->linkQuality && !service->title().empty()) {
                    // A wired link has no quality to show: its symbol says it is there, as its name does in the
                    // strip and the panel.
                    face.form = StatusIconFace::Form::symbol;
                    face.symbol = std::string(networkInterfaceSymbol(service->interfaceType()));
                    face.words = name + " " + service->title();
                    shown = true;
                    break;
                }
                if (!latest->linkQuality || !service->formattedValue()) continue;
                face.figure = *service->formattedValue();
                // The quality is a percentage: 75 gives a gauge of 0.75.
                face.fraction = static_cast<float>(*latest->linkQuality) / 100.0f;
                face.words = name + " " + service->title() + " " + face.figure;
                shown = true;
                break;
            }
        break;
    default: break;
    }
    // Starting from a new face drops whatever a branch had filled in, so the caption has to be set
    // again.
    if (!shown) {
        // What the strip shows: the title and a dash, in the square and in the words.
        face = StatusIconFace{};
        if (const auto title = shownTitle()) face.caption = firstCharacters(*title, 3);
        face.figure = StatusIconFace::missingFigure();
        face.words = name + " " + StatusIconFace::missingFigure();
        // The tooltip has room to say why, as the panel's card does, once that is known.
        if (provider_->isKnownAbsent(widget_->statistics())) face.words += " " + missingDataWords(*widget_, *provider_);
    }
    return face;
}

// Returns a function without captures. It builds a view for the one call, takes a painting from it
// and lets the view go, so whatever the painting needs later has to be held by its closures. For a
// status widget the last argument is handed on as the height.
PanelWidgetViews::Maker WidgetView::panelMaker() {
    return [](const BaseWidget& widget, WidgetDataProvider& provider, const WidgetPaintContext& context,
                          WidgetContext where, double width) -> std::optional<WidgetPainting> {
        const WidgetView view(widget, provider, context.previewMode, where);
        // A status widget is its title and its content, whatever the content is (nothing while data is missing).
        if (where == WidgetContext::status) return view.statusPainting(context, width);
        if (view.content() == Content::nothing) return std::nullopt;
        WidgetPainting painting;
        // The paint routine keeps the answer alive: the kind views read it in place.
        auto data = view.observedData();
        if (data) painting.sources.push_back(data);
        if (where == WidgetContext::panel) {
            // panelContent() rather than panel(): the painting has neither title nor padding, and
            // its extent is the content's height.
            auto stack = std::make_shared<PaintStack>(view.panelContent(context, width));
            painting.extent = stack->height();
            painting.paint = [stack, data](QPainter& painter, const QRectF& frame) { stack->paint(painter, frame); };
            painting.helpAt = [stack](const QRectF& frame, const QPointF& point) { return stack->helpAt(frame, point); };
            // The icon row is the content's first row, so the painted frame is the row's frame.
            if (const auto* shortcuts = modelOf<ShortcutWidget>(widget)) {
                // The model is copied, as `widget` is a reference that may be gone when the click
                // comes; the view made inside refers to that copy.
                painting.shortcutAt = [model = *shortcuts, preview = context.previewMode](
                                          const QRectF& frame, const QPointF& point) -> std::optional<std::string> {
                    if (auto url = PanelShortcutView{model}.urlAt(frame, point, preview)) return url->path;
                    return std::nullopt;
                };
            }
        }
        return painting;
    };
}

}  // namespace korvel
