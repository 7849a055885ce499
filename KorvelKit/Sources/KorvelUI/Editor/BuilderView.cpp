#include "KorvelUI/Editor/BuilderView.hpp"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "KorvelUI/Components/PanelComponents.hpp"
#include "KorvelUI/Panel/PanelWidgetViews.hpp"

namespace korvel {
namespace {

constexpr double kTitleHeight = 16;
constexpr double kTitleGap = 4;
constexpr double kStatusWidgetHeight = PanelMetrics::statusBandHeight - 8;

WidgetPaintContext paintContextFor(const PanelStyle& style, bool dark) {
    WidgetPaintContext context;
    context.appearance = dark ? platform::Appearance::darkAppearance() : platform::Appearance::light();
    context.theme = style.appearance().theme == PanelAppearance::Theme::macOS ? PanelTheme::macOS : PanelTheme::minimal;
    context.previewMode = true;
    context.foreground = dark ? QColor(255, 255, 255, 235) : QColor(0, 0, 0, 220);
    return context;
}

QColor accentColor() { return platform::Appearance::current().accent; }

class DragPreview : public QWidget {
public:
    explicit DragPreview(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setObjectName(QStringLiteral("editorDragPreview"));
    }
    void setImage(QImage image) {
        image_ = std::move(image);
        resize((QSizeF(image_.size()) / image_.devicePixelRatio()).toSize());
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(0.92);
        painter.drawImage(QPointF(0, 0), image_);
    }

private:
    QImage image_;
};

}  // namespace

BuilderWidgetImage renderBuilderWidget(const BaseWidget& widget, WidgetContext context, const PanelStyle& style,
                                       WidgetDataProvider& provider, bool dark, qreal devicePixelRatio) {
    BuilderWidgetImage result;
    const auto paintContext = paintContextFor(style, dark);
    std::optional<QString> title;
    if (context == WidgetContext::panel && widget.titleSettings().showTitle) {
        if (auto text = provider.widgetTitle(widget); text && !text->empty()) title = QString::fromStdString(*text);
    }
    QSizeF size;
    QRectF content;
    WidgetPainting painting;
    if (context == WidgetContext::panel) {
        const auto padding = style.widgetPadding();
        const double inner = style.contentWidth() - padding.leading - padding.trailing;
        painting = PanelWidgetViews::make(widget, provider, paintContext, WidgetContext::panel, inner);
        const double titleHeight = title ? kTitleHeight + kTitleGap : 0;
        size = QSizeF(style.contentWidth(), padding.top + titleHeight + painting.extent + padding.bottom);
        content = QRectF(padding.leading, padding.top + titleHeight, inner, painting.extent);
    } else {
        painting = PanelWidgetViews::make(widget, provider, paintContext, WidgetContext::status, kStatusWidgetHeight);
        size = QSizeF(std::max(8.0, painting.extent), kStatusWidgetHeight);
        content = QRectF(0, 0, size.width(), size.height());
    }
    QImage image((size * devicePixelRatio).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        platform::AppearanceScope scope(paintContext.appearance);
        if (title) {
            const auto padding = style.widgetPadding();
            painter.setFont(PanelText::titleFont(paintContext));
            painter.setPen(PanelText::primary(paintContext));
            painter.drawText(QRectF(padding.leading, padding.top, content.width(), kTitleHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, *title);
        }
        if (painting.paint) painting.paint(painter, content);
    }
    result.image = std::move(image);
    result.size = size;
    result.sources = std::move(painting.sources);
    return result;
}

QImage renderDragPreview(const BaseWidget& widget, const PanelStyle& style, WidgetDataProvider& provider,
                         bool panelDark, bool statusDark, qreal devicePixelRatio) {
    const bool panel = widget.context() == WidgetContext::panel;
    const bool dark = panel ? panelDark : statusDark;
    const auto content = renderBuilderWidget(widget, widget.context(), style, provider, dark, devicePixelRatio);
    const double margin = panel ? 0 : 4;
    const QSizeF size(content.size.width() + 2 * margin, content.size.height() + 2 * margin);
    QImage image((size * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (panel) {
        const auto material = style.appearance().material(dark, false, false);
        const auto description = panelMaterialConfiguration(material, PanelMaterialStyle::background);
        QColor fill = description ? description->backgroundColor : QColor(Qt::black);
        fill.setAlphaF(fill.alphaF() * 0.5);
        const double radius = style.shape() == PanelStyle::Shape::rounded ? 10 : 4;
        const QPainterPath outline = panelShape(QRectF(QPointF(0, 0), size), radius);
        // Over the live panel a nearly clear fill would leave the preview's text on top of the widgets' text:
        // lay it on the panel's own base first.
        painter.fillPath(outline, dark ? QColor(44, 44, 48, 235) : QColor(250, 250, 252, 235));
        painter.fillPath(outline, fill);
        painter.setPen(QPen(dark ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 30), 1));
        painter.drawPath(panelShape(QRectF(QPointF(0.5, 0.5), size - QSizeF(1, 1)), radius - 0.5));
    }
    painter.drawImage(QPointF(margin, margin), content.image);
    return image;
}

// -- The drag

EditorDragController::EditorDragController(WidgetBuilderView* target, std::shared_ptr<WidgetEditorState> state,
                                           std::shared_ptr<WidgetDataProvider> provider)
    : target_(target), state_(std::move(state)), provider_(std::move(provider)) {}

EditorDragController::~EditorDragController() {
    if (cursorSet_) QGuiApplication::restoreOverrideCursor();
    if (qApp) qApp->removeEventFilter(this);
    delete preview_.data();
}

QWidget* EditorDragController::preview() const { return preview_.data(); }

bool EditorDragController::begin(std::shared_ptr<BaseWidget> widget, QPointF start, QPoint globalPosition) {
    if (dragging_ || !target_ || !widget) return false;
    builder_ = state_->builder();
    if (!builder_ || !state_->editorMode()) return false;
    auto result = builder_->beginDragging(widget, start, [] {});
    if (!result.started) {
        builder_.reset();
        return false;
    }
    widget_ = std::move(widget);
    payload_ = std::move(result.payload);
    dragging_ = true;
    inside_ = false;
    builder_->previewContextChanged = [this](WidgetContext) { renderPreview(); };
    QWidget* window = target_->window();
    preview_ = new DragPreview(window);
    const bool adding = builder_->dragState() == DragState::adding;
    hotSpot_ = globalPosition - target_->mapToGlobal(result.origin).toPoint();
    renderPreview();
    // A new widget comes from the library, not from a place in the builder: hold it by its top middle.
    if (adding) hotSpot_ = QPoint(preview_->width() / 2, std::min(preview_->height() / 2, 18));
    preview_->show();
    preview_->raise();
    qApp->installEventFilter(this);
    move(globalPosition);
    return true;
}

void EditorDragController::renderPreview() {
    if (!preview_ || !widget_ || !target_) return;
    const bool statusDark = state_->statusBarColorScheme() == EditorColorScheme::dark;
    const auto image = renderDragPreview(*widget_, *state_->model()->panelStyle(), *provider_, target_->panelDark(),
                                         statusDark, target_->devicePixelRatioF());
    static_cast<DragPreview*>(preview_.data())->setImage(image);
    const QSize size = preview_->size();
    hotSpot_.setX(std::clamp(hotSpot_.x(), 0, std::max(0, size.width())));
    hotSpot_.setY(std::clamp(hotSpot_.y(), 0, std::max(0, size.height())));
}

void EditorDragController::move(QPoint globalPosition) {
    if (!dragging_ || !builder_ || !target_) return;
    if (preview_) preview_->move(preview_->parentWidget()->mapFromGlobal(globalPosition - hotSpot_));
    const QPointF local = target_->mapFromGlobal(QPointF(globalPosition));
    const bool inside = target_->rect().contains(local.toPoint());
    if (inside && !inside_) builder_->draggingEntered();
    if (!inside && inside_) builder_->draggingExited();
    inside_ = inside;
    if (inside) builder_->draggingUpdated(local);
    builder_->sourceMoved();
    applyCursor();
}

void EditorDragController::applyCursor() {
    QCursor cursor(Qt::ArrowCursor);
    switch (builder_->cursor()) {
    case DragCursor::unchanged: return;
    case DragCursor::arrow: cursor = QCursor(Qt::ArrowCursor); break;
    case DragCursor::dragCopy: cursor = QCursor(Qt::DragCopyCursor); break;
    case DragCursor::disappearingItem: {
        // A small "gone" mark: a grey disc with a white bar.
        const qreal ratio = target_ ? target_->devicePixelRatioF() : 1;
        QPixmap pixmap(QSize(24, 24) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(255, 255, 255), 1.5));
        painter.setBrush(QColor(90, 90, 90));
        painter.drawEllipse(QRectF(4.75, 4.75, 14.5, 14.5));
        painter.fillRect(QRectF(8, 11, 8, 2), Qt::white);
        cursor = QCursor(pixmap, 12, 12);
        break;
    }
    case DragCursor::operationNotAllowed: cursor = QCursor(Qt::ForbiddenCursor); break;
    }
    if (cursorSet_) QGuiApplication::changeOverrideCursor(cursor);
    else QGuiApplication::setOverrideCursor(cursor);
    cursorSet_ = true;
}

void EditorDragController::release(QPoint globalPosition) {
    if (!dragging_) return;
    move(globalPosition);
    finish(false);
}

void EditorDragController::cancel() {
    if (dragging_) finish(true);
}

void EditorDragController::finish(bool escape) {
    dragging_ = false;
    qApp->removeEventFilter(this);
    if (builder_) {
        builder_->previewContextChanged = nullptr;
        builder_->endDragging(escape);
    }
    builder_.reset();
    widget_.reset();
    payload_.clear();
    if (cursorSet_) QGuiApplication::restoreOverrideCursor();
    cursorSet_ = false;
    if (preview_) preview_->deleteLater();
    preview_.clear();
}

bool EditorDragController::eventFilter(QObject* watched, QEvent* event) {
    if (dragging_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        finish(true);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// -- The builder area

WidgetBuilderView::WidgetBuilderView(std::shared_ptr<WidgetEditorState> state,
                                     std::shared_ptr<WidgetDataProvider> provider, QWidget* parent)
    : QWidget(parent), state_(std::move(state)), provider_(std::move(provider)) {
    drag_ = std::make_unique<EditorDragController>(this, state_, provider_);
    setMouseTracking(true);
    setObjectName(QStringLiteral("widgetBuilderView"));
    observe();
    layoutNow();
}

WidgetBuilderView::~WidgetBuilderView() {
    *alive_ = false;
    drag_.reset();
}

bool WidgetBuilderView::panelDark() const {
    return state_->model()->panelStyle()->appearance().isDark(systemDark_);
}

void WidgetBuilderView::setSystemDark(bool dark) {
    if (dark == systemDark_) return;
    systemDark_ = dark;
    scheduleLayout();
}

void WidgetBuilderView::observe() {
    subscriptions_.clear();
    auto redo = [this](platform::Void) { scheduleLayout(); };
    subscriptions_.push_back(state_->objectWillChange().publisher().sink(redo));
    subscriptions_.push_back(state_->model()->panelStyle()->objectWillChange().publisher().sink(redo));
}

void WidgetBuilderView::scheduleLayout() {
    if (layoutPending_) return;
    layoutPending_ = true;
    std::weak_ptr<bool> alive = alive_;
    QTimer::singleShot(0, this, [this, alive] {
        if (alive.lock() && *alive.lock()) layoutNow();
    });
}

void WidgetBuilderView::resizeEvent(QResizeEvent*) { layoutNow(); }

void WidgetBuilderView::layoutNow() {
    layoutPending_ = false;
    items_.clear();
    dataSubscriptions_.clear();
    const auto& builder = state_->builder();
    if (builder != observedBuilder_) {
        builderSubscriptions_.clear();
        observedBuilder_ = builder;
        if (builder) {
            auto redo = [this](platform::Void) { scheduleLayout(); };
            auto repaint = [this](platform::Void) { update(); };
            builderSubscriptions_.push_back(builder->objectWillChange().publisher().sink(redo));
            builderSubscriptions_.push_back(builder->interactionState()->objectWillChange().publisher().sink(repaint));
            builderSubscriptions_.push_back(builder->selectionState()->objectWillChange().publisher().sink(repaint));
        }
    }
    const auto& style = *state_->model()->panelStyle();
    const double w = width();
    statusRect_ = QRectF(0, 0, w, PanelMetrics::statusBandHeight);
    const double panelWidth = style.panelWidth();
    const double left = std::round((w - panelWidth) / 2);
    const double top = PanelMetrics::statusBandHeight + panelTopInset;
    if (!builder) {
        panelRect_ = QRectF();
        update();
        return;
    }
    const auto& store = builder->panel()->widgetStore();
    const qreal ratio = devicePixelRatioF();
    const bool statusDark = state_->statusBarColorScheme() == EditorColorScheme::dark;
    const bool dark = panelDark();

    // Status row: centred, 2 apart.
    std::vector<Item> status;
    double total = 0;
    for (const auto& widget : store->statusWidgets()->items()) {
        Item item{widget, WidgetContext::status, {},
                  renderBuilderWidget(*widget, WidgetContext::status, style, *provider_, statusDark, ratio)};
        total += item.image.size.width() + 8;
        status.push_back(std::move(item));
    }
    if (!status.empty()) total += 2 * (status.size() - 1);
    double x = std::round((w - total) / 2);
    builder->statusWidgetFrames.clear();
    for (auto& item : status) {
        item.frame = QRectF(x, 0, item.image.size.width() + 8, kStatusWidgetHeight + 8).adjusted(0, 0, 0, 0);
        item.frame = QRectF(x, 4 - 4, item.image.size.width() + 8, PanelMetrics::statusBandHeight);
        item.frame = QRectF(x, 4, item.image.size.width() + 8, kStatusWidgetHeight);
        builder->statusWidgetFrames.emplace_back(item.widget->id(), item.frame);
        x += item.frame.width() + 2;
        items_.push_back(std::move(item));
    }

    // Panel: the theme's padding and spacing around a column of tiles.
    const bool macOS = style.appearance().theme == PanelAppearance::Theme::macOS;
    const double spacing = macOS ? 10 : 6;
    const double padV = macOS ? 10 : 8;
    const double padH = macOS ? 10 : 0;
    double y = top + padV;
    builder->panelWidgetFrames.clear();
    bool first = true;
    for (const auto& widget : store->panelWidgets()->items()) {
        if (!first) y += spacing;
        first = false;
        Item item{widget, WidgetContext::panel, {},
                  renderBuilderWidget(*widget, WidgetContext::panel, style, *provider_, dark, ratio)};
        item.frame = QRectF(left + padH, y, item.image.size.width(), item.image.size.height());
        y += item.frame.height();
        builder->panelWidgetFrames.emplace_back(widget->id(), item.frame);
        items_.push_back(std::move(item));
    }
    if (store->panelWidgets()->count() == 0) y += 12 + QFontMetricsF(font()).height() + 12;
    panelRect_ = QRectF(left, top, panelWidth, y + padV - top);
    builder->panelBuilderFrame = panelRect_;
    for (const auto& item : items_)
        for (const auto& source : item.image.sources)
            dataSubscriptions_.push_back(
                source->objectWillChange().publisher().sink([this](platform::Void) { scheduleLayout(); }));
    const int wanted = static_cast<int>(std::ceil(panelRect_.bottom() + panelTopInset));
    if (minimumHeight() != wanted) setMinimumHeight(wanted);
    update();
}

void WidgetBuilderView::paintItem(QPainter& painter, const Item& item) const {
    const auto& builder = *state_->builder();
    const auto& interaction = *builder.interactionState();
    const auto& style = *state_->model()->panelStyle();
    const bool hovered = interaction.hoveredWidget() == item.widget->id();
    const QPointF p = hovered ? interaction.hoverPoint() : QPointF();
    const auto& selectedWidget = builder.selectionState()->widget();
    const bool selected = selectedWidget && selectedWidget->id() == item.widget->id();
    const auto& draggedWidget = interaction.draggedWidget();
    const bool dragged = draggedWidget && draggedWidget->id() == item.widget->id();
    const bool panel = item.context == WidgetContext::panel;
    const bool dark = panel ? panelDark() : state_->statusBarColorScheme() == EditorColorScheme::dark;
    const double radius = panel ? (style.shape() == PanelStyle::Shape::rectangular ? 4 : 10) : 6;
    const QRectF frame = item.frame;

    painter.save();
    painter.setOpacity(dragged ? 0.65 : 1);
    // The tilt: 3 degrees about the axis (p.y, p.x), towards the pointer, seen in perspective.
    const double magnitude = std::hypot(p.x(), p.y());
    if (hovered && magnitude > 0) {
        QTransform tilt;
        tilt.translate(frame.center().x(), frame.center().y());
        tilt.rotate(-3.0 * p.y() / magnitude, Qt::XAxis);
        tilt.rotate(3.0 * p.x() / magnitude, Qt::YAxis);
        tilt.translate(-frame.center().x(), -frame.center().y());
        painter.setTransform(tilt, true);
    }
    const QPainterPath shape = panelShape(frame, radius);
    // Shadow, drawn outside the shape only.
    double shadowOpacity = 0, shadowRadius = 0, shadowOffset = 0;
    if (!panel && hovered) shadowOpacity = 0.25, shadowRadius = 4, shadowOffset = 2;
    if (panel && hovered) shadowOpacity = dark ? 0.5 : 0.4, shadowRadius = 12, shadowOffset = 8;
    if (panel && !hovered && style.appearance().theme == PanelAppearance::Theme::macOS)
        shadowOpacity = dark ? 0.3 : 0.2, shadowRadius = 4, shadowOffset = 3;
    if (shadowOpacity > 0) {
        painter.save();
        QPainterPath outside;
        outside.addRect(frame.adjusted(-40, -40, 40, 40));
        painter.setClipPath(outside.subtracted(shape));
        const int steps = 6;
        for (int i = steps; i >= 1; --i) {
            const double grow = shadowRadius * i / steps;
            QColor colour(8, 8, 8);
            colour.setAlphaF(shadowOpacity / steps);
            painter.fillPath(panelShape(frame.adjusted(-grow, -grow + shadowOffset, grow, grow + shadowOffset),
                                        radius + grow),
                             colour);
        }
        painter.restore();
    }
    if (panel) {
        PanelDrawingEnvironment environment;
        environment.appearance.darkColorScheme = dark;
        environment.previewMode = true;
        paintPanelWidgetBackground(painter, frame, style, environment, hovered ? 0.95 : 1, false, radius);
    }
    const QColor accent = accentColor();
    if (selected) {
        QColor fill = accent;
        fill.setAlphaF(panel ? 0.05 : 0.2);
        painter.fillPath(shape, fill);
        painter.setPen(QPen(accent, panel ? 2 : 1));
        painter.drawPath(panel ? shape : panelShape(frame.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5));
    } else if (!panel && state_->editorMode() && hovered) {
        QColor border(255, 255, 255);
        border.setAlphaF(dark ? 0.15 : 0.3);
        painter.setPen(QPen(border, 1));
        painter.drawPath(panelShape(frame.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5));
    }
    const QPointF contentOrigin = panel ? frame.topLeft() : frame.topLeft() + QPointF(4, 0);
    painter.drawImage(contentOrigin + QPointF(8 * p.x(), p.y()), item.image.image);
    // Glare: a soft white light that moves opposite to the pointer.
    if (hovered && magnitude > 0) {
        const double w = frame.width(), h = frame.height(), m = std::max(w, h);
        const QPointF centre = frame.topLeft() + QPointF(m / 2 - 2 * w * p.x(), m / 2 + 2 * h * p.y());
        const double blur = panel ? 40 + m * 40 / 200 : 16;
        QRadialGradient gradient(centre, m / 2 + blur);
        QColor white(255, 255, 255);
        white.setAlphaF(dark ? 0.1 : 0.35);
        gradient.setColorAt(0, white);
        white.setAlphaF(0);
        gradient.setColorAt(1, white);
        painter.setClipPath(shape);
        painter.fillRect(frame, gradient);
    }
    painter.restore();
}

void WidgetBuilderView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const auto& builder = state_->builder();
    if (!builder) return;
    const auto& style = *state_->model()->panelStyle();
    const bool statusDark = state_->statusBarColorScheme() == EditorColorScheme::dark;
    const double areaRadius = style.shape() == PanelStyle::Shape::rectangular ? 6 : 16;

    // The status row: a translucent bar like the menu bar's.
    painter.fillRect(statusRect_, statusDark ? QColor(30, 30, 32, 215) : QColor(246, 246, 248, 205));
    painter.fillRect(QRectF(statusRect_.left(), statusRect_.bottom() - 1, statusRect_.width(), 1),
                     statusDark ? QColor(255, 255, 255, 30) : QColor(0, 0, 0, 30));

    PanelDrawingEnvironment environment;
    environment.appearance.darkColorScheme = panelDark();
    environment.previewMode = true;
    paintPanelBackground(painter, panelRect_, style, environment, areaRadius);

    const auto& store = builder->panel()->widgetStore();
    const auto context = paintContextFor(style, panelDark());
    painter.setFont(PanelText::titleFont(context));
    if (store->statusWidgets()->count() == 0) {
        painter.setPen(statusDark ? QColor(255, 255, 255, 200) : QColor(0, 0, 0, 180));
        painter.drawText(statusRect_, Qt::AlignCenter, QStringLiteral("No widgets"));
    }
    if (store->panelWidgets()->count() == 0) {
        painter.setPen(PanelText::secondary(context));
        painter.drawText(panelRect_, Qt::AlignCenter, QStringLiteral("No widgets"));
    }
    for (const auto& item : items_) paintItem(painter, item);
}

void WidgetBuilderView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !state_->editorMode()) return QWidget::mousePressEvent(event);
    pressPoint_ = event->position();
    pressGlobal_ = event->globalPosition().toPoint();
}

void WidgetBuilderView::mouseMoveEvent(QMouseEvent* event) {
    const auto& builder = state_->builder();
    if (!builder || !state_->editorMode()) return;
    if (drag_->isDragging()) {
        drag_->move(event->globalPosition().toPoint());
        return;
    }
    if (pressPoint_ && (event->buttons() & Qt::LeftButton)) {
        if ((event->globalPosition().toPoint() - pressGlobal_).manhattanLength() >= QApplication::startDragDistance()) {
            const QPointF start = *pressPoint_;
            pressPoint_.reset();
            if (auto hit = builder->widgetHit(start)) {
                const auto& all = builder->panel()->widgetStore()->allWidgets();
                if (auto it = all.find(hit->id); it != all.end()) {
                    drag_->begin(it->second, start, pressGlobal_);
                    drag_->move(event->globalPosition().toPoint());
                }
            }
        }
        return;
    }
    builder->updateHover(event->position());
}

void WidgetBuilderView::mouseReleaseEvent(QMouseEvent* event) {
    const auto& builder = state_->builder();
    if (drag_->isDragging()) {
        drag_->release(event->globalPosition().toPoint());
        return;
    }
    if (pressPoint_ && builder && state_->editorMode()) builder->selectWidget(event->position());
    pressPoint_.reset();
}

void WidgetBuilderView::leaveEvent(QEvent*) {
    if (const auto& builder = state_->builder(); builder && !drag_->isDragging()) builder->updateHover({-1, -1e6});
}

}  // namespace korvel
