#include "BrenlowCore/Controls/SwitchStyle.hpp"
#include "KorvelUI/Editor/EditorSidebar.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QAbstractButton>
#include <QPushButton>
#include <QRadialGradient>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelUI/Editor/BuilderView.hpp"
#include "KorvelUI/Panel/PanelBackgrounds.hpp"
#include "KorvelUI/Settings/WidgetSettingsView.hpp"
#include "KorvelUI/SharedViews.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"
#include "Platform/UI/Views/FocusRing.hpp"
#include "BrenlowCore/Controls/Dialogs.hpp"

namespace korvel {
namespace {

constexpr double kTileSpacing = 12;
constexpr double kTileHeight = 78;
constexpr double kGroupHeaderHeight = 18;

QColor named(platform::PaletteColor color, bool dark, double opacity = 1) {
    QColor colour = platform::palettecolor::resolve(color, dark);
    colour.setAlphaF(static_cast<float>(colour.alphaF() * opacity));
    return colour;
}

QColor textColour(bool dark, double opacity = 1) { return named(platform::PaletteColor::primaryText, dark, opacity); }

QFont systemFont(double points, QFont::Weight weight = QFont::Normal) {
    QFont font = QApplication::font();
    font.setPointSizeF(points * 0.75);  // points of the design are pixels at 1x
    font.setPixelSize(static_cast<int>(std::lround(points)));
    font.setWeight(weight);
    return font;
}

QString panelSymbol(PanelItemKind kind) {
    switch (kind) {
    case PanelItemKind::cpuGpu: return QStringLiteral("squareshape.dashed.squareshape");
    case PanelItemKind::memory: return QStringLiteral("memorychip");
    case PanelItemKind::storage: return QStringLiteral("externaldrive");
    case PanelItemKind::network: return QStringLiteral("antenna.radiowaves.left.and.right");
    case PanelItemKind::sensors: return QStringLiteral("thermometer");
    case PanelItemKind::power: return QStringLiteral("bolt.circle");
    case PanelItemKind::combined: return QStringLiteral("rectangle.split.2x1");
    case PanelItemKind::custom: return QStringLiteral("rectangle.portrait");
    }
    return {};
}

void paintSymbol(QPainter& painter, const QString& name, const QRectF& rect, const QColor& colour) {
    if (platform::SymbolImage::exists(name)) platform::SymbolImage::paint(painter, name, rect, colour);
    else painter.fillPath(panelShape(rect.adjusted(3, 3, -3, -3), 3), colour);
}

// One row of the side column: symbol, title, optional switch; selected rows get a soft wash.
// Screen readers' view of the rows and the library (below).
void installEditorAccessibility();

class SidebarRow : public QWidget {
public:
    SidebarRow(QString title, QString symbol, bool hasSwitch, QWidget* parent)
        : QWidget(parent), title_(std::move(title)), symbol_(std::move(symbol)), hasSwitch_(hasSwitch) {
        setFixedHeight(42);
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("sidebarRow:") + title_);
        setAccessibleName(title_);
        installEditorAccessibility();
        // Tab reaches every row; Up and Down go to the row above or below.
        setFocusPolicy(Qt::StrongFocus);
        ring_ = new platform::FocusRing(this, 5);
    }
    const QString& title() const { return title_; }
    bool hasSwitch() const { return hasSwitch_; }
    bool showsFocusRing() const { return !ring_->isHidden(); }
    void toggle() {
        if (hasSwitch_ && onToggle) onToggle(!on);
    }
    void choose() {
        if (onSelection) onSelection();
    }
    std::function<void()> onSelection;
    std::function<void(bool)> onToggle;
    bool selected = false;
    bool on = false;
    bool dark = false;
    // The row is made afresh with each change of the list: the wash fades from how the row looked before.
    void setSelected(bool now, bool before) {
        selected = now;
        wash_.set(before ? 1.0 : 0.0, std::nullopt);
        if (now != before) wash_.set(now ? 1.0 : 0.0, platform::ViewAnimation::easeOut(0.15));
    }
    double wash() const { return wash_.value(); }

    QRectF switchRect() const { return QRectF(width() - 10 - 34, (height() - 20) / 2.0, 34, 20); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF row = QRectF(rect()).adjusted(0, 1, 0, -1);
        const double wash = std::clamp(wash_.value(), 0.0, 1.0);
        if (wash > 0)
            painter.fillPath(panelShape(row, 5), named(platform::PaletteColor::selectionWash, dark, wash));
        const QColor colour = textColour(dark, 0.85 + 0.15 * wash);
        paintSymbol(painter, symbol_, QRectF(10, (height() - 22) / 2.0, 22, 22), colour);
        painter.setFont(systemFont(15));
        painter.setPen(colour);
        const double right = hasSwitch_ ? switchRect().left() - 8 : width() - 10;
        painter.drawText(QRectF(40, 0, right - 40, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(title_, Qt::ElideRight, int(right - 40)));
        if (hasSwitch_) {
            platform::AppearanceScope scope(dark ? platform::Appearance::darkAppearance() : platform::Appearance::light());
            brenlow::SwitchStyle::paint(painter, switchRect(), on ? 1 : 0, isEnabled());
        }
    }
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
            case Qt::Key_Space:
                if (hasSwitch_) toggle();
                else choose();
                break;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                choose();
                break;
            case Qt::Key_Up:
            case Qt::Key_Down:
                focusNeighbour(event->key() == Qt::Key_Down);
                break;
            default:
                QWidget::keyPressEvent(event);
                return;
        }
        event->accept();
    }
    void focusInEvent(QFocusEvent* event) override {
        QWidget::focusInEvent(event);
        if (event->reason() != Qt::MouseFocusReason) ring_->showAround(rect().adjusted(0, 1, 0, -1));
    }
    void focusOutEvent(QFocusEvent* event) override {
        QWidget::focusOutEvent(event);
        ring_->hide();
    }
    void mousePressEvent(QMouseEvent* event) override {
        ring_->hide();
        QWidget::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
        if (hasSwitch_ && switchRect().adjusted(-4, -6, 4, 6).contains(event->position())) {
            if (onToggle) onToggle(!on);
        } else if (onSelection) {
            onSelection();
        }
    }

private:
    void focusNeighbour(bool down) {
        if (!parentWidget()) return;
        // The rows have no meta-object of their own, so they are told apart by their type.
        std::vector<SidebarRow*> rows;
        for (QObject* child : parentWidget()->children())
            if (auto* row = dynamic_cast<SidebarRow*>(child); row && row->isVisible()) rows.push_back(row);
        const auto at = std::find(rows.begin(), rows.end(), this);
        if (at == rows.end()) return;
        if (down && at + 1 != rows.end()) (*(at + 1))->setFocus(Qt::TabFocusReason);
        if (!down && at != rows.begin()) (*(at - 1))->setFocus(Qt::BacktabFocusReason);
    }

    QString title_;
    QString symbol_;
    bool hasSwitch_;
    platform::FocusRing* ring_;
    platform::AnimatedValue<double> wash_{0.0, [this] { update(); }};
};

// Screen readers hear a row of the panel list as a list item, selected while its page is shown, and, with a
// switch, as checkable: on while the panel is shown in the menu bar.
class SidebarRowAccessible final : public QAccessibleWidget {
public:
    explicit SidebarRowAccessible(SidebarRow* row) : QAccessibleWidget(row, QAccessible::ListItem) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return row()->title();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = row()->selected;
        if (row()->hasSwitch()) {
            s.checkable = true;
            s.checked = row()->on;
        }
        return s;
    }
    QStringList actionNames() const override {
        QStringList names{pressAction()};
        if (row()->hasSwitch()) names << toggleAction();
        return names;
    }
    void doAction(const QString& action) override {
        if (action == pressAction()) row()->choose();
        else if (action == toggleAction()) row()->toggle();
    }

private:
    SidebarRow* row() const { return static_cast<SidebarRow*>(widget()); }
};

// A tile of the widget library, which has no widget of its own: named by its entry, placed where it is drawn.
class LibraryTileAccessible final : public QAccessibleInterface {
public:
    LibraryTileAccessible(QWidget* library, WidgetLibraryItem item, const WidgetLibraryCoordinator& coordinator)
        : library_(library), item_(item), coordinator_(&coordinator) {}
    bool isValid() const override { return library_ != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return library_ ? library_->window()->windowHandle() : nullptr; }
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(library_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? QString::fromStdString(libraryItemTitle(item_)) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!library_) return {};
        const auto found = coordinator_->itemFrames.find(item_);
        if (found == coordinator_->itemFrames.end()) return {};
        const QRect frame = found->second.toAlignedRect();
        return QRect(library_->mapToGlobal(frame.topLeft()), frame.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invisible = !library_ || !library_->isVisible();
        s.movable = true;  // dragged into the status row or the panel
        return s;
    }

private:
    QPointer<QWidget> library_;
    WidgetLibraryItem item_;
    const WidgetLibraryCoordinator* coordinator_;
};

// The library as a list of its tiles, in the order they are drawn.
class LibraryAccessible final : public QAccessibleWidget {
public:
    LibraryAccessible(QWidget* library, WidgetLibraryCoordinator& coordinator)
        : QAccessibleWidget(library, QAccessible::List), coordinator_(coordinator) {}
    ~LibraryAccessible() override {
        for (const auto& [item, id] : tiles_) QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return static_cast<int>(items().size()); }
    QAccessibleInterface* child(int index) const override {
        const auto all = items();
        if (index < 0 || index >= static_cast<int>(all.size())) return nullptr;
        const WidgetLibraryItem item = all[static_cast<std::size_t>(index)];
        auto found = tiles_.find(item);
        if (found == tiles_.end())
            found = tiles_.emplace(item, QAccessible::registerAccessibleInterface(
                                             new LibraryTileAccessible(widget(), item, coordinator_))).first;
        return QAccessible::accessibleInterface(found->second);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child) return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (child(i)->rect().contains(x, y)) return child(i);
        return nullptr;
    }

private:
    // The tiles as laid out, top to bottom, left to right.
    std::vector<WidgetLibraryItem> items() const {
        std::vector<std::pair<QRectF, WidgetLibraryItem>> placed;
        for (const auto& [item, frame] : coordinator_.itemFrames) placed.emplace_back(frame, item);
        std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
            return std::pair(a.first.top(), a.first.left()) < std::pair(b.first.top(), b.first.left());
        });
        std::vector<WidgetLibraryItem> result;
        for (const auto& [frame, item] : placed) result.push_back(item);
        return result;
    }

    WidgetLibraryCoordinator& coordinator_;
    mutable std::map<WidgetLibraryItem, QAccessible::Id> tiles_;
};

// The rows and the library have no meta-object of their own: they ask under their Qt base class's name.
QAccessibleInterface* editorFactory(const QString& key, QObject* object) {
    if (key != QLatin1String("QWidget")) return nullptr;
    if (auto* row = dynamic_cast<SidebarRow*>(object)) return new SidebarRowAccessible(row);
    if (auto* library = dynamic_cast<WidgetLibraryView*>(object)) return new LibraryAccessible(library, library->coordinator());
    return nullptr;
}

void installEditorAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(editorFactory);
        return true;
    }();
    (void)installed;
}

// A borderless button showing one symbol at 15 points (the add button of the Custom section).
class SymbolButton : public QAbstractButton {
public:
    SymbolButton(QString symbol, bool dark, QWidget* parent) : QAbstractButton(parent), symbol_(std::move(symbol)), dark_(dark) {
        setFixedSize(18, 18);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor colour = textColour(dark_, isDown() ? 1 : 0.7);
        paintSymbol(painter, symbol_, QRectF(1.5, 1.5, 15, 15), colour);
    }

private:
    QString symbol_;
    bool dark_;
};

// The picture of the column's previous page, fading out over the new one, then gone.
class ColumnCrossfade : public QWidget {
public:
    ColumnCrossfade(QWidget* parent, QPixmap picture)
        : QWidget(parent), picture_(std::move(picture)), opacity_(1.0, [this] { update(); }) {
        setObjectName(QStringLiteral("columnCrossfade"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(parent->rect());
        show();
        QPointer<ColumnCrossfade> self(this);
        opacity_.set(0.0, platform::ViewAnimation::easeInOut(), [self] {
            if (self) self->deleteLater();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(std::clamp(opacity_.value(), 0.0, 1.0));
        painter.drawPixmap(0, 0, picture_);
    }

private:
    QPixmap picture_;
    platform::AnimatedValue<double> opacity_;
};

// A hairline between sections.
class Divider : public QWidget {
public:
    Divider(bool dark, QWidget* parent) : QWidget(parent), dark_(dark) { setFixedHeight(21); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRectF(0, height() / 2.0, width(), 1), named(platform::PaletteColor::hairline, dark_));
    }

private:
    bool dark_;
};

QLabel* header(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(systemFont(13, QFont::Medium));
    label->setFixedHeight(18 + 10);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setContentsMargins(4, 0, 0, 10);
    return label;
}

void clearLayout(QVBoxLayout* layout) {
    while (auto* item = layout->takeAt(0)) {
        if (auto* widget = item->widget()) widget->deleteLater();
        delete item;
    }
}

}  // namespace

// -- Inset scroll area

InsetScrollArea::InsetScrollArea(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    spacer_ = new QWidget;
    spacer_->setFixedHeight(0);
    scrollerInset_ = new QWidget;
    scrollerInset_->setFixedHeight(0);
    scrollerInset_->hide();
    // A widget at the top of the scroll bar's place pushes the bar itself down.
    addScrollBarWidget(scrollerInset_, Qt::AlignTop);
}

void InsetScrollArea::setContent(QWidget* content, QMargins padding) {
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(padding);
    layout->setSpacing(0);
    spacer_->setParent(holder);
    layout->addWidget(spacer_);
    layout->addWidget(content);
    layout->addStretch(1);
    setWidget(holder);
}

void InsetScrollArea::setInsets(double topPadding, double scrollInset) {
    topPadding_ = topPadding;
    scrollInset_ = scrollInset;
    spacer_->setFixedHeight(static_cast<int>(std::lround(topPadding)));
    spacer_->setVisible(topPadding > 0);
    scrollerInset_->setFixedHeight(static_cast<int>(std::lround(scrollInset)));
    scrollerInset_->setVisible(scrollInset > 0);
}

// -- Library

WidgetLibraryView::WidgetLibraryView(std::shared_ptr<WidgetEditorState> state, WidgetBuilderView* builderView,
                                     QWidget* parent)
    : QWidget(parent), state_(std::move(state)), builderView_(builderView) {
    installEditorAccessibility();
    setMouseTracking(true);
    setObjectName(QStringLiteral("widgetLibraryView"));
    // The state announces before it changes: look at it once the change is made.
    hoverSubscription_ = coordinator_.interactionState()->objectWillChange().publisher().sink([this](platform::Void) {
        if (hoverPending_) return;
        hoverPending_ = true;
        QTimer::singleShot(0, this, [this] { syncHover(); });
    });
    layoutNow();
}

WidgetLibraryView::~WidgetLibraryView() = default;

void WidgetLibraryView::syncHover() {
    hoverPending_ = false;
    const auto& interaction = *coordinator_.interactionState();
    const auto animation = platform::ViewAnimation::easeIn(0.2);
    for (const auto& [item, frame] : coordinator_.itemFrames) {
        auto& tile = tiles_[item];
        if (!tile) tile = std::make_unique<TileFeedback>([this] { update(); });
        const bool hovered = interaction.hoveredItem() == item;
        const double hover = hovered ? 1.0 : 0.0;
        if (tile->hover.target() != hover) tile->hover.set(hover, animation);
        const QPointF point = hovered ? interaction.hoverPoint() : QPointF();
        if (tile->point.target() != point) tile->point.set(point, animation);
    }
    update();
}

double WidgetLibraryView::presentedHover(WidgetLibraryItem item) const {
    auto found = tiles_.find(item);
    return found == tiles_.end() ? 0 : found->second->hover.value();
}

void WidgetLibraryView::setDark(bool dark) {
    dark_ = dark;
    update();
}

QSize WidgetLibraryView::sizeHint() const { return QSize(MenuEditorInspector::columnWidth - 24, int(height_)); }

void WidgetLibraryView::resizeEvent(QResizeEvent*) { layoutNow(); }

void WidgetLibraryView::layoutNow() {
    coordinator_.itemFrames.clear();
    headers_.clear();
    const double w = std::max(100.0, double(width()));
    const double tileWidth = (w - kTileSpacing) / 2;
    double y = 18;  // "Widgets"
    for (auto group : allWidgetLibraryGroups) {
        y += kTileSpacing;
        headers_.push_back({group, QRectF(0, y, w, kGroupHeaderHeight)});
        y += kGroupHeaderHeight + kTileSpacing;
        const auto items = libraryGroupItems(group, state_->capabilities());
        for (std::size_t i = 0; i < items.size(); i += 2) {
            if (i > 0) y += kTileSpacing;
            coordinator_.itemFrames[items[i]] = QRectF(0, y, tileWidth, kTileHeight);
            if (i + 1 < items.size())
                coordinator_.itemFrames[items[i + 1]] = QRectF(tileWidth + kTileSpacing, y, tileWidth, kTileHeight);
            y += kTileHeight;
        }
    }
    height_ = y + 4;
    if (minimumHeight() != int(std::ceil(height_))) setMinimumHeight(int(std::ceil(height_)));
    update();
}

void WidgetLibraryView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setFont(systemFont(13, QFont::Medium));
    painter.setPen(textColour(dark_));
    painter.drawText(QRectF(4, 0, width(), 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Widgets"));
    for (const auto& header : headers_) {
        painter.setPen(textColour(dark_, 0.75));
        paintSymbol(painter, QString::fromStdString(libraryGroupSymbol(header.group)),
                    QRectF(header.frame.left() + 4, header.frame.top() + 1, 16, 16), textColour(dark_, 0.75));
        painter.drawText(header.frame.adjusted(25, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromStdString(libraryGroupTitle(header.group)));
    }
    for (const auto& [item, frame] : coordinator_.itemFrames) {
        const auto found = tiles_.find(item);
        const double hover = found == tiles_.end() ? 0 : std::clamp(found->second->hover.value(), 0.0, 1.0);
        const QPointF p = found == tiles_.end() ? QPointF() : found->second->point.value();
        const bool hovered = hover > 0;
        painter.save();
        const double magnitude = std::hypot(p.x(), p.y());
        const QPainterPath shape = panelShape(frame, 8);
        // Shadow below (flat: clipping under a perspective transform is not exact), then the tilted tile.
        for (int i = 4; i >= 1; --i) {
            QColor shadow(0, 0, 0);
            shadow.setAlphaF((dark_ ? 0.25 : 0.2) / 4);
            painter.fillPath(panelShape(frame.adjusted(-i, -i + 2, i, i + 2), 8 + i), shadow);
        }
        if (hovered && magnitude > 0) {
            QTransform tilt;
            tilt.translate(frame.center().x(), frame.center().y());
            tilt.rotate(-3.0 * hover * p.y() / magnitude, Qt::XAxis);
            tilt.rotate(3.0 * hover * p.x() / magnitude, Qt::YAxis);
            tilt.translate(-frame.center().x(), -frame.center().y());
            painter.setTransform(tilt, true);
        }
        painter.fillPath(shape, named(platform::PaletteColor::raisedFill, dark_));
        if (hovered) {
            painter.setPen(QPen(named(platform::PaletteColor::strongHairline, dark_, hover), 1));
            painter.drawPath(panelShape(frame.adjusted(0.5, 0.5, -0.5, -0.5), 7.5));
        }
        const QPointF shift(8 * p.x(), p.y());
        const QColor colour = textColour(dark_, 0.8 + 0.2 * hover);
        paintSymbol(painter, QString::fromStdString(libraryItemSymbol(item)),
                    QRectF(frame.center().x() - 12, frame.top() + 8, 24, 24).translated(shift), colour);
        painter.setFont(systemFont(12));
        painter.setPen(colour);
        const QRectF titleRect(frame.left() + 4, frame.top() + 36, frame.width() - 8, 34);
        painter.drawText(titleRect.translated(shift), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                         QString::fromStdString(libraryItemTitle(item)));
        if (hovered && magnitude > 0) {
            const double w = frame.width(), h = frame.height(), m = std::max(w, h);
            QRadialGradient gradient(frame.topLeft() + QPointF(m / 2 - 2 * w * p.x(), m / 2 + 2 * h * p.y()),
                                     m / 2 + m * 50 / 200);
            QColor white(255, 255, 255);
            white.setAlphaF((dark_ ? 0.08 : 0.35) * hover);
            gradient.setColorAt(0, white);
            white.setAlphaF(0);
            gradient.setColorAt(1, white);
            painter.fillPath(shape, gradient);
        }
        painter.restore();
    }
}

void WidgetLibraryView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !coordinator_.isInteractivePoint(event->position())) return;
    pressPoint_ = event->position();
    pressGlobal_ = event->globalPosition().toPoint();
}

void WidgetLibraryView::mouseMoveEvent(QMouseEvent* event) {
    auto& drag = builderView_->dragController();
    if (forwarding_) {
        drag.move(event->globalPosition().toPoint());
        return;
    }
    if (pressPoint_ && (event->buttons() & Qt::LeftButton)) {
        if ((event->globalPosition().toPoint() - pressGlobal_).manhattanLength() >= QApplication::startDragDistance()) {
            const QPointF start = *pressPoint_;
            pressPoint_.reset();
            if (auto widget = coordinator_.widget(start)) {
                forwarding_ = drag.begin(widget, start, pressGlobal_);
                if (forwarding_) drag.move(event->globalPosition().toPoint());
            }
        }
        return;
    }
    coordinator_.updateHover(event->position());
}

void WidgetLibraryView::mouseReleaseEvent(QMouseEvent* event) {
    pressPoint_.reset();
    if (!forwarding_) return;
    forwarding_ = false;
    builderView_->dragController().release(event->globalPosition().toPoint());
}

void WidgetLibraryView::leaveEvent(QEvent*) {
    if (!forwarding_) coordinator_.updateHover({-1e6, -1e6});
}

// -- Side column

MenuEditorInspector::MenuEditorInspector(std::shared_ptr<WidgetEditorState> state, WidgetBuilderView* builderView,
                                         QWidget* parent)
    : QWidget(parent), state_(std::move(state)), builderView_(builderView) {
    setFixedWidth(columnWidth);
    setObjectName(QStringLiteral("menuEditorInspector"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    outer->addWidget(stack_);

    // The panel list.
    auto* listScroll = new QScrollArea(stack_);
    listScroll->setFrameShape(QFrame::NoFrame);
    listScroll->setWidgetResizable(true);
    listScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panelList_ = new QWidget;
    panelList_->setObjectName(QStringLiteral("widgetPanelList"));
    panelRows_ = new QVBoxLayout(panelList_);
    panelRows_->setContentsMargins(12, static_cast<int>(topInset_) + 1 + 10, 12, 10);
    panelRows_->setSpacing(0);
    listScroll->setWidget(panelList_);
    stack_->addWidget(listScroll);

    // The widget sidebar: the selected widget's settings, then the library.
    sidebar_ = new QWidget(stack_);
    sidebar_->setObjectName(QStringLiteral("widgetEditorSidebar"));
    auto* sidebarLayout = new QVBoxLayout(sidebar_);
    sidebarLayout->setContentsMargins(0, 0, 0, 0);
    sidebarLayout->setSpacing(0);
    settingsPart_ = new QWidget(sidebar_);
    settingsRows_ = new QVBoxLayout(settingsPart_);
    settingsRows_->setContentsMargins(0, 0, 0, 0);
    settingsRows_->setSpacing(0);
    sidebarLayout->addWidget(settingsPart_, 1);
    libraryScroll_ = new InsetScrollArea(sidebar_);
    libraryScroll_->setObjectName(QStringLiteral("libraryScrollArea"));
    library_ = new WidgetLibraryView(state_, builderView_);
    libraryScroll_->setContent(library_, QMargins(12, 12, 12, 12));
    sidebarLayout->addWidget(libraryScroll_, 1);
    stack_->addWidget(sidebar_);

    auto later = [this](platform::Void) {
        if (rebuildPending_) return;
        rebuildPending_ = true;
        QTimer::singleShot(0, this, [this] { rebuild(); });
    };
    subscriptions_.push_back(state_->objectWillChange().publisher().sink(later));
    subscriptions_.push_back(state_->model()->panelStore()->objectWillChange().publisher().sink(later));
    subscriptions_.push_back(state_->model()->panelStore()->enabledIdsPublisher().sink(
        [later](const std::set<UUID>&) { later({}); }));
    rebuild();
}

MenuEditorInspector::~MenuEditorInspector() = default;

void MenuEditorInspector::setTopInset(double inset) {
    topInset_ = std::max(0.0, inset);
    panelRows_->setContentsMargins(12, static_cast<int>(std::lround(topInset_)) + 1 + 10, 12, 10);
    rebuild();
}

void MenuEditorInspector::setDark(bool dark) {
    dark_ = dark;
    library_->setDark(dark);
    rebuild();
}

void MenuEditorInspector::rebuild() {
    rebuildPending_ = false;
    const bool editing = state_->editorMode() && state_->builder();
    const int page = editing ? 1 : 0;
    if (stack_->currentIndex() != page && stack_->isVisible()) {
        // The column changes between the list and the sidebar in a cross-fade: the old page's picture fades out
        // over the new page.
        auto* fade = new ColumnCrossfade(stack_, stack_->currentWidget()->grab());
        fade->raise();
    }
    stack_->setCurrentIndex(page);
    if (editing) rebuildSidebar();
    else rebuildPanelList();
}

void MenuEditorInspector::rebuildPanelList() {
    // The rows are made anew: the focus goes back to the row it was on, as it came (keys or pointer).
    QString focusedRow;
    Qt::FocusReason focusReason = Qt::TabFocusReason;
    if (auto* row = dynamic_cast<SidebarRow*>(QApplication::focusWidget()); row && panelList_->isAncestorOf(row)) {
        focusedRow = row->objectName();
        if (!row->showsFocusRing()) focusReason = Qt::MouseFocusReason;
    }
    clearLayout(panelRows_);
    const auto& store = state_->model()->panelStore();
    const auto selected = state_->selection().panel;
    std::weak_ptr<WidgetEditorState> weak = state_;
    auto toggle = [store](UUID id) {
        return [store, id](bool value) {
            brenlow::AppLogger::info("Toggling " + widgetIDText(id) + " to " + (value ? "true" : "false") + "...");
            auto ids = store->enabledIds();
            if (value) ids.insert(id);
            else ids.erase(id);
            store->setEnabledIds(std::move(ids));
        };
    };
    QString nowSelected;
    std::vector<SidebarRow*> made;  // the rows of before are still there until their deletion runs
    auto addRow = [&](const QString& title, const QString& symbol, std::shared_ptr<PanelItem> panel) {
        auto* row = new SidebarRow(title, symbol, panel != nullptr, panelList_);
        made.push_back(row);
        row->dark = dark_;
        const QString key = panel ? QString::fromStdString(widgetIDText(panel->id())) : QStringLiteral("settings");
        const bool isSelected = panel ? (selected && selected->id() == panel->id()) : state_->selection().isSettings();
        row->setSelected(isSelected, key == selectedRowKey_);
        if (isSelected) nowSelected = key;
        if (panel) {
            row->on = store->enabledIds().count(panel->id()) > 0;
            row->onToggle = toggle(panel->id());
        }
        row->onSelection = [weak, panel] {
            if (auto state = weak.lock())
                state->setSelection(panel ? WidgetEditorState::Selection::of(panel)
                                          : WidgetEditorState::Selection::settings());
        };
        panelRows_->addWidget(row);
    };
    addRow(QStringLiteral("Settings"), QStringLiteral("gear"), nullptr);
    if (auto combined = store->combinedPanel())
        addRow(QStringLiteral("Combined"), QStringLiteral("rectangle.split.2x1"), combined);
    auto* divider = new Divider(dark_, panelList_);
    panelRows_->addWidget(divider);
    auto* panels = header(QStringLiteral("Panels"), panelList_);
    panels->setContentsMargins(4, 12, 0, 10);
    panels->setFixedHeight(18 + 22);
    panelRows_->addWidget(panels);
    for (const auto& panel : store->panelItems())
        if (panel->kind() != PanelItemKind::combined && panel->kind() != PanelItemKind::custom)
            addRow(QString::fromStdString(panel->title()), panelSymbol(panel->kind()), panel);
    auto* customHeader = new QWidget(panelList_);
    auto* customLayout = new QHBoxLayout(customHeader);
    customLayout->setContentsMargins(0, 12, 0, 0);
    auto* custom = header(QStringLiteral("Custom"), customHeader);
    customLayout->addWidget(custom);
    customLayout->addStretch(1);
    auto* add = new SymbolButton(QStringLiteral("plus.circle.fill"), dark_, customHeader);
    add->setObjectName(QStringLiteral("addCustomPanel"));
    add->setAccessibleName(QStringLiteral("Add Panel"));
    add->setToolTip(QStringLiteral("Add Panel"));
    QObject::connect(add, &QAbstractButton::clicked, this, [this] { askForCustomPanel(); });
    customLayout->addWidget(add, 0, Qt::AlignTop);
    customLayout->addSpacing(4);
    panelRows_->addWidget(customHeader);
    for (const auto& panel : store->panelItems())
        if (panel->kind() == PanelItemKind::custom)
            addRow(QString::fromStdString(panel->title()), panelSymbol(panel->kind()), panel);
    panelRows_->addStretch(1);
    for (SidebarRow* row : made)
        if (!focusedRow.isEmpty() && row->objectName() == focusedRow) {
            row->show();  // a hidden widget takes no focus; the layout would show it only on the next turn
            row->setFocus(focusReason);
        }
    selectedRowKey_ = nowSelected;
}

void MenuEditorInspector::askForCustomPanel() {
    auto* dialog = new QDialog(window());
    dialog->setObjectName(QStringLiteral("nameYourPanel"));
    dialog->setWindowTitle(QStringLiteral("Name your Panel"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(dialog);
    auto* message = new QLabel(QStringLiteral("Name your Panel"), dialog);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    layout->addWidget(message);
    auto* field = new QLineEdit(dialog);
    field->setPlaceholderText(QStringLiteral("Name"));
    field->setMinimumWidth(140);
    layout->addWidget(field);
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QStringLiteral("Create"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    std::weak_ptr<WidgetEditorState> weak = state_;
    QPointer<QWidget> owner = window();
    QObject::connect(dialog, &QDialog::accepted, dialog, [weak, field, owner] {
        auto state = weak.lock();
        if (!state) return;
        if (!state->addCustomPanel(field->text().toStdString())) {
            auto* alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Unable to create panel"),
                                          QStringLiteral("Unable to create panel"), QMessageBox::Ok, owner);
            alert->setInformativeText(QStringLiteral("Panel names must be unique and contain 1-20 characters."));
            brenlow::dialogs::prepare(*alert);
            alert->setAttribute(Qt::WA_DeleteOnClose);
            alert->open();
        }
    });
    field->setFocus();
    dialog->open();  // window-modal; the event loop keeps running
}

void MenuEditorInspector::rebuildSidebar() {
    const auto& builder = state_->builder();
    if (!builder) return;
    if (builder != sidebarBuilder_) {
        sidebarBuilder_ = builder;
        selectionSubscriptions_.clear();
        selectionSubscriptions_.push_back(builder->selectionState()->objectWillChange().publisher().sink(
            [this](platform::Void) { QTimer::singleShot(0, this, [this] { rebuild(); }); }));
    }
    const auto widget = builder->selectionState()->widget();
    settingsPart_->setVisible(widget != nullptr);
    // The top scroll area of the column carries the toolbar's inset: the settings while a widget is selected,
    // else the library.
    libraryScroll_->setInsets(widget ? 0 : topInset_, widget ? 0 : topInset_);
    if (settingsScroll_) settingsScroll_->setInsets(topInset_, topInset_);
    // The form of the widget being edited stays while its settings change; only another widget replaces it.
    if (widget == shownWidget_.lock() && widget) return;
    shownWidget_ = widget;
    clearLayout(settingsRows_);
    settingsScroll_ = nullptr;
    if (!widget) return;
    settingsScroll_ = new InsetScrollArea(settingsPart_);
    settingsScroll_->setObjectName(QStringLiteral("settingsScrollArea"));
    std::weak_ptr<WidgetEditorState> weak = state_;
    auto* form = new WidgetSettingsView(widget, state_->model()->panelStore(), [weak]() -> std::optional<UUID> {
        if (auto state = weak.lock(); state && state->selection().panel) return state->selection().panel->id();
        return std::nullopt;
    });
    form->setObjectName(QStringLiteral("selectedWidgetSettings"));
    settingsScroll_->setContent(form, QMargins(12, 12, 12, 12));
    settingsScroll_->setInsets(topInset_, topInset_);
    settingsRows_->addWidget(settingsScroll_, 1);
    auto* separator = new Separator(Qt::Horizontal, 1, settingsPart_);
    separator->setAttribute(Qt::WA_TransparentForMouseEvents);
    settingsRows_->addWidget(separator);
}

}  // namespace korvel
