/*
 * Builds the editor: a main area that switches between the widget builder and the settings page,
 * with the inspector beside it. The settings page and its style picker work on one shared
 * PanelStyle, which their controls write to directly. Changes come back by subscription: the style
 * or the editor state announces, and the view queues a refresh for a later turn of the event loop,
 * when the new values can be read. Darkness and toolbar height are pushed down from
 * MonitorEditorView, which remembers the darkness for a settings page that is made only when first
 * needed.
 */
#include "KorvelUI/Editor/EditorViews.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "KorvelUI/Editor/BuilderView.hpp"
#include "KorvelUI/Editor/EditorSidebar.hpp"
#include "KorvelUI/Panel/PanelBackgrounds.hpp"
#include "KorvelUI/Presentation/LocalizedText.hpp"
#include "KorvelUI/Settings/WidgetSettingsForm.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"
#include "Platform/UI/Views/FocusRing.hpp"

namespace korvel {
namespace {

// The picker's grid, in pixels: a preview is 126 + 2 * 12 = 150 wide, and two with the gap of 14
// take 314. That fits the settings column of 340, which has 316 left inside the picker holder's
// margins.
constexpr double kPreviewWidth = 126;
constexpr double kPreviewInset = 12;
constexpr double kCaptionHeight = 20;
constexpr double kPreviewSpacing = 14;

QFont pixelFont(double pixels, QFont::Weight weight = QFont::Normal) {
    QFont font;
    // Font sizes in pixels are whole numbers, and halves round up here: 13.5 becomes 14 and 14.5
    // becomes 15.
    font.setPixelSize(static_cast<int>(std::lround(pixels)));
    font.setWeight(weight);
    return font;
}

double sampleHeight(PanelAppearance::Theme theme) { return theme == PanelAppearance::Theme::macOS ? 67 : 55; }

// A rounded tile behind a setting row.
class SettingTile : public QWidget {
public:
    explicit SettingTile(QWidget* parent) : QWidget(parent) {}
protected:
    void paintEvent(QPaintEvent*) override {
        // A property that was never set reads as false, so a tile is light until
        // MonitorSettingsView::setDark writes it.
        const bool dark = property("darkTile").toBool();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(panelShape(QRectF(rect()), 8), platform::palettecolor::resolve(platform::PaletteColor::cardFill, dark));
    }
};

// Wraps the control in a tile and returns the tile for the caller's layout. The Qt parent owns
// both; the list holds plain pointers, kept so that setDark can reach the tiles.
QWidget* tiled(QWidget* content, QWidget* parent, std::vector<QWidget*>& tiles) {
    auto* tile = new SettingTile(parent);
    auto* layout = new QHBoxLayout(tile);
    // The rows keep their own height (38 points): the tile adds the sides and a little above and below.
    layout->setContentsMargins(12, 2, 12, 2);
    content->setParent(tile);
    layout->addWidget(content);
    tiles.push_back(tile);
    return tile;
}

}  // namespace

// The editor's main area: over the host's wallpaper it lays a soft wash of the control background while the
// settings page is shown, fading in and out.
class EditorMainArea : public QWidget {
public:
    explicit EditorMainArea(QWidget* parent) : QWidget(parent), wash_(0.0, [this] { update(); }) {
        setObjectName(QStringLiteral("editorMainArea"));
    }
    void showSettings(bool settings, bool animated) {
        const double target = settings ? 1.0 : 0.0;
        // Compares with the target and not the present value, so a repeated call during a fade
        // does not start it again.
        if (wash_.target() == target) return;
        wash_.set(target, animated ? std::optional(platform::ViewAnimation::easeOut(0.35)) : std::nullopt);
    }
    double wash() const { return wash_.value(); }

protected:
    void paintEvent(QPaintEvent*) override {
        const double wash = std::clamp(wash_.value(), 0.0, 1.0);
        if (wash <= 0) return;
        QPainter painter(this);
        QColor colour = palette().color(QPalette::Base);
        // At its strongest the wash is half opaque, and halfway through the fade its alpha is
        // 0.25, so the wallpaper stays visible under the settings.
        colour.setAlphaF(0.5 * wash);
        painter.fillRect(rect(), colour);
    }

private:
    platform::AnimatedValue<double> wash_;
};

// -- Style picker

QString WidgetStylePicker::themeTitle(PanelAppearance::Theme theme) {
    // The stored name of the tiled theme is another platform's; users read our own.
    return QString::fromStdString(theme == PanelAppearance::Theme::macOS
                                      ? LocalizedText::text("monitor_theme_tiled", "Tiled")
                                      : LocalizedText::text("monitor_theme_minimal", "Minimal"));
}

QString WidgetStylePicker::previewCaption(PanelAppearance::Theme theme, PanelAppearance::Mode mode) {
    const std::string& modeTitle = mode == PanelAppearance::Mode::dark    ? LocalizedText::text("monitor_mode_dark", "Dark")
                                   : mode == PanelAppearance::Mode::light ? LocalizedText::text("monitor_mode_light", "Light")
                                                                          : LocalizedText::text("monitor_mode_system", "System");
    // Both titles are filled in by one call, so a percent sign in the first cannot be taken for
    // the second placeholder. The fallback texts give, for instance, "Minimal (Dark)".
    return QString::fromStdString(LocalizedText::text("monitor_theme_caption", "%1 (%2)"))
        .arg(themeTitle(theme), QString::fromStdString(modeTitle));
}

// The highlight starts as a null rectangle, which syncHighlight takes as the sign that nothing has
// been placed yet.
WidgetStylePicker::WidgetStylePicker(std::shared_ptr<PanelStyle> style, QWidget* parent)
    : QWidget(parent), style_(std::move(style)), highlight_(QRectF(), [this] { update(); }) {
    setObjectName(QStringLiteral("widgetStylePicker"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QString::fromStdString(LocalizedText::text("monitor_style", "Panel style")));
    keyboardRing_ = new platform::FocusRing(this, 10);
    keyboardRing_->setObjectName(QStringLiteral("styleKeyboardRing"));
    keyboardRing_->hide();
    // The style announces before it changes: look at it once the change is made.
    subscription_ = style_->objectWillChange().publisher().sink(
        [this](platform::Void) { QTimer::singleShot(0, this, [this] { syncHighlight(true); }); });
    setMinimumSize(sizeHint());
    syncHighlight(false);
}

WidgetStylePicker::~WidgetStylePicker() = default;

// In system mode the choice is a theme alone, so the frame spans both of its previews; otherwise
// it is the one preview of that theme and mode.
QRectF WidgetStylePicker::chosenFrame() const {
    const auto active = style_->appearance();
    return active.mode == PanelAppearance::Mode::system ? groupFrame(active.theme)
                                                        : previewFrame(active.theme, active.mode);
}

// Brings the spoken description, the highlight and the keyboard ring into line with the style. It
// runs after style changes and on resizing, since the frames depend on the width.
void WidgetStylePicker::syncHighlight(bool animated) {
    const auto active = style_->appearance();
    setAccessibleDescription(active.mode == PanelAppearance::Mode::system ? themeTitle(active.theme)
                                                                         : previewCaption(active.theme, active.mode));
    const QRectF target = chosenFrame();
    // The first placement, or a change of size, puts it there at once; a new choice glides.
    const bool glide = animated && !highlight_.target().isNull();
    // Testing the target keeps a glide already heading for this frame from starting over.
    if (highlight_.target() != target)
        highlight_.set(target, glide ? std::optional(platform::ViewAnimation::easeInOut()) : std::nullopt);
    // The ring goes straight to the chosen frame, while the highlight may still be gliding there.
    placeKeyboardRing();
    // Needed even when the frame stays the same: a change of shape alters the samples and the
    // cut-outs in the highlight.
    update();
}

void WidgetStylePicker::placeKeyboardRing() {
    if (!keyboardRing_) return;
    // Having the focus is not enough: the ring shows only while the keyboard flag is set as well.
    if (!keyboardFocus_ || !hasFocus()) return keyboardRing_->hide();
    // Rounds outwards to whole pixels and then leaves 3 on each side, so a preview of 150 by 111
    // gets a rectangle of 156 by 117.
    static_cast<platform::FocusRing*>(keyboardRing_)->showAround(chosenFrame().toAlignedRect().adjusted(-3, -3, 3, 3));
}

void WidgetStylePicker::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    keyboardFocus_ = platform::focusCameFromKeyboard(*event);
    // A pointer press ends the keyboard look although the focus may stay. The guarded pointer
    // covers a press that comes after the picker is gone.
    if (keyboardFocus_)
        platform::onNextPointerPress(this, [self = QPointer<WidgetStylePicker>(this)] {
            if (!self) return;
            self->keyboardFocus_ = false;
            self->placeKeyboardRing();
        });
    placeKeyboardRing();
}

void WidgetStylePicker::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // Has to come before the flag is cleared below, because it is told whether the focus was the
    // keyboard's.
    platform::focusLeaves(this, keyboardFocus_);
    platform::forgetPointerPress(this);
    keyboardFocus_ = false;
    placeKeyboardRing();
}

// For a preview at 0, 0 in the taller theme the sample is at 12, 12 and 126 by 67. Of the frame's
// 111 pixels of height, 32 remain below it: the inset of 12 and the caption's 20.
QRectF WidgetStylePicker::sampleFrame(PanelAppearance::Theme theme, PanelAppearance::Mode mode) const {
    const QRectF frame = previewFrame(theme, mode);
    return QRectF(frame.left() + kPreviewInset, frame.top() + kPreviewInset, kPreviewWidth, sampleHeight(theme));
}

QPainterPath WidgetStylePicker::highlightArea(const QRectF& frame) const {
    QPainterPath area = panelShape(frame, 8);
    // Must equal the corner radius paintSample gives the panel, or the cut-out and the sample
    // would not meet at the corners.
    const double radius = style_->shape() == PanelStyle::Shape::rectangular ? 6 : 16;
    QPainterPath samples;
    // All four samples are cut out and not just the chosen one, because a gliding highlight can
    // pass over the others.
    for (auto theme : {PanelAppearance::Theme::macOS, PanelAppearance::Theme::minimal})
        for (auto mode : {PanelAppearance::Mode::light, PanelAppearance::Mode::dark})
            samples.addPath(panelShape(sampleFrame(theme, mode), radius));
    return area.subtracted(samples);
}

// The groups are centred in the width, so a new size moves their frames; the highlight follows at
// once instead of gliding.
void WidgetStylePicker::resizeEvent(QResizeEvent*) { syncHighlight(false); }

// Affects the captions and the highlight wash. The samples keep the light or dark mode they stand
// for.
void WidgetStylePicker::setDark(bool dark) {
    dark_ = dark;
    update();
}

QSize WidgetStylePicker::sizeHint() const {
    const double w = 2 * (kPreviewWidth + 2 * kPreviewInset) + kPreviewSpacing;
    // Two groups of 111 less the 12 by which the second theme's sample is shorter, plus the gap of
    // 8 and 10 below, make 228. The 67 and 12 repeat what sampleHeight returns and must change
    // with it.
    const double h = 2 * (67 + 2 * kPreviewInset + kCaptionHeight) - 12 + 8 + 10;
    return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

QRectF WidgetStylePicker::groupFrame(PanelAppearance::Theme theme) const {
    const double w = 2 * (kPreviewWidth + 2 * kPreviewInset) + kPreviewSpacing;
    // Rounded to a whole pixel, so the frames do not blur: a picker 316 wide starts its 314 at 1.
    const double left = std::round((width() - w) / 2);
    const double first = sampleHeight(PanelAppearance::Theme::macOS) + 2 * kPreviewInset + kCaptionHeight;
    // The second group starts 8 below the first, at 111 + 8 = 119, and ends at 218.
    const double top = theme == PanelAppearance::Theme::macOS ? 0 : first + 8;
    return QRectF(left, top, w, sampleHeight(theme) + 2 * kPreviewInset + kCaptionHeight);
}

// Light is on the left and dark on the right; a mode other than dark gets the left place. With the
// group at 1 the dark preview starts at 1 + 150 + 14 = 165.
QRectF WidgetStylePicker::previewFrame(PanelAppearance::Theme theme, PanelAppearance::Mode mode) const {
    const QRectF group = groupFrame(theme);
    const double w = kPreviewWidth + 2 * kPreviewInset;
    const double x = mode == PanelAppearance::Mode::dark ? group.left() + w + kPreviewSpacing : group.left();
    return QRectF(x, group.top(), w, group.height());
}

// Draws a small panel with one widget through the panel's own background functions. Darkness comes
// from the sample's mode and not from the editor, so a dark sample stays dark in a light editor.
void WidgetStylePicker::paintSample(QPainter& painter, const QRectF& frame, const PanelStyle& sample) const {
    const bool dark = sample.appearance().mode == PanelAppearance::Mode::dark;
    PanelDrawingEnvironment environment;
    environment.appearance.darkColorScheme = dark;
    environment.previewMode = true;
    const bool rectangular = sample.shape() == PanelStyle::Shape::rectangular;
    paintPanelBackground(painter, frame, sample, environment, rectangular ? 6 : 16);
    const bool macOS = sample.appearance().theme == PanelAppearance::Theme::macOS;
    // One theme insets its widget on all sides, giving 106 by 47; the other runs it across the
    // full width, giving 126 by 39.
    const QRectF tile = macOS ? frame.adjusted(10, 10, -10, -10) : frame.adjusted(0, 8, 0, -8);
    paintPanelWidgetBackground(painter, tile, sample, environment, 1, false, rectangular ? 4 : 10);
    const auto padding = sample.widgetPadding();
    // The style's own widget padding places the symbol, title and bar, so they move in when the
    // padding grows.
    const QRectF content = tile.adjusted(padding.leading, padding.top, -padding.trailing, -padding.bottom);
    const QColor text = platform::palettecolor::resolve(platform::PaletteColor::primaryText, dark);
    if (platform::SymbolImage::exists(QStringLiteral("internaldrive")))
        platform::SymbolImage::paint(painter, QStringLiteral("internaldrive"),
                                     QRectF(content.left(), content.top(), 12, 12), text);
    painter.setFont(pixelFont(10, QFont::Medium));
    painter.setPen(text);
    painter.drawText(QRectF(content.left() + 16, content.top() - 1, content.width() - 16, 14),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("TITLE"));
    const QRectF bar(content.left(), content.bottom() - 10, content.width(), 10);
    painter.setPen(Qt::NoPen);
    painter.setBrush(platform::palettecolor::resolve(platform::PaletteColor::controlTrack, dark));
    painter.drawRoundedRect(bar, 4, 4);
    painter.setBrush(platform::Appearance::current().accent);
    // A sample reading of one half, drawn over the track.
    painter.drawRoundedRect(QRectF(bar.left(), bar.top(), bar.width() / 2, bar.height()), 4, 4);
}

// Paints from back to front: the highlight wash, the samples with their captions, and last the
// accent outline, which must not be covered by a sample.
void WidgetStylePicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto active = style_->appearance();
    const bool system = active.mode == PanelAppearance::Mode::system;
    const QColor accent = platform::Appearance::current().accent;
    const QColor caption = platform::palettecolor::resolve(platform::PaletteColor::secondaryText, dark_);
    // The highlight behind the chosen preview (or group), leaving its sample panels uncovered.
    const QRectF highlight = highlight_.value();
    if (!highlight.isNull())
        painter.fillPath(highlightArea(highlight), platform::palettecolor::resolve(platform::PaletteColor::subtleWash, dark_));
    for (auto theme : {PanelAppearance::Theme::macOS, PanelAppearance::Theme::minimal}) {
        const QRectF group = groupFrame(theme);
        for (auto mode : {PanelAppearance::Mode::light, PanelAppearance::Mode::dark}) {
            const QRectF frame = previewFrame(theme, mode);
            // Works on a copy, since setting the theme and mode on the shared style would change
            // the user's choice and set off another repaint.
            auto sample = style_->copy();
            sample->setAppearance({theme, mode});
            const QRectF panel = sampleFrame(theme, mode);
            paintSample(painter, panel, *sample);
            if (!system) {
                painter.setFont(pixelFont(13.5));
                painter.setPen(caption);
                painter.drawText(QRectF(frame.left(), panel.bottom() + 3, frame.width(), kCaptionHeight - 3),
                                 Qt::AlignHCenter | Qt::AlignTop, previewCaption(theme, mode));
            }
        }
        // In system mode a theme is chosen as a whole, so one caption is centred under both
        // previews in place of one under each.
        if (system) {
            painter.setFont(pixelFont(13.5));
            painter.setPen(caption);
            painter.drawText(QRectF(group.left(), group.bottom() - kCaptionHeight, group.width(), kCaptionHeight),
                             Qt::AlignHCenter | Qt::AlignTop, themeTitle(theme));
        }
    }
    if (!highlight.isNull()) {
        painter.setPen(QPen(accent, 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on its path, so a path 1 pixel in keeps the whole stroke
        // inside the highlight; the radius drops from 8 to 7 to match.
        painter.drawPath(panelShape(highlight.adjusted(1, 1, -1, -1), 7));
    }
}

// The previews form a grid of two by two that wraps, so Left and Right do the same, as do Up and
// Down. From light, Right gives dark and Right again gives light.
void WidgetStylePicker::keyPressEvent(QKeyEvent* event) {
    using Theme = PanelAppearance::Theme;
    using Mode = PanelAppearance::Mode;
    auto appearance = style_->appearance();
    const bool across = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
    const bool down = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    if (!across && !down) return QWidget::keyPressEvent(event);
    const auto other = [](Theme theme) { return theme == Theme::macOS ? Theme::minimal : Theme::macOS; };
    // In system mode there is no light or dark to choose between, so Left and Right change the
    // theme too.
    if (appearance.mode == Mode::system || down) appearance.theme = other(appearance.theme);
    else appearance.mode = appearance.mode == Mode::light ? Mode::dark : Mode::light;
    style_->setAppearance(appearance);
    // Arrow keys turn on the keyboard look for a picker that was focused by the mouse. The ring
    // itself appears in the queued syncHighlight that follows the style's announcement.
    if (!keyboardFocus_) {
        keyboardFocus_ = true;
        platform::onNextPointerPress(this, [self = QPointer<WidgetStylePicker>(this)] {
            if (!self) return;
            self->keyboardFocus_ = false;
            self->placeKeyboardRing();
        });
    }
    event->accept();
}

// The release point alone decides. In system mode a whole group is the target and the mode is
// kept; otherwise it is one preview. A release in the gaps between the frames changes nothing.
void WidgetStylePicker::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const auto active = style_->appearance();
    for (auto theme : {PanelAppearance::Theme::macOS, PanelAppearance::Theme::minimal}) {
        if (active.mode == PanelAppearance::Mode::system) {
            if (groupFrame(theme).contains(event->position())) style_->setAppearance({theme, active.mode});
            continue;
        }
        for (auto mode : {PanelAppearance::Mode::light, PanelAppearance::Mode::dark})
            if (previewFrame(theme, mode).contains(event->position())) style_->setAppearance({theme, mode});
    }
}

// -- Settings page

MonitorSettingsView::MonitorSettingsView(std::shared_ptr<PanelStyle> style, QWidget* parent)
    : QWidget(parent), style_(std::move(style)) {
    setObjectName(QStringLiteral("monitorSettingsView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // Not a Tab stop of its own: the controls inside are, and the area scrolls to the one with the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page takes the width of the viewport, which gives the stretches beside the fixed column
    // room to centre it.
    scroll->setWidgetResizable(true);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(0, 40, 0, 20);
    auto* column = new QWidget(page);
    column->setFixedWidth(340);
    centre->addStretch(1);
    centre->addWidget(column, 0, Qt::AlignTop);
    centre->addStretch(1);
    scroll->setWidget(page);
    // Repeated because QScrollArea::setWidget turns background filling on for the widget it takes,
    // which would hide the wash and the wallpaper.
    page->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto header = [&](const QString& text) {
        auto* label = new QLabel(text, column);
        label->setFont(pixelFont(14.5, QFont::Medium));
        label->setContentsMargins(12, 8, 0, 4);
        layout->addWidget(label);
    };
    header(QString::fromStdString(LocalizedText::text("appearance", "Appearance")));
    // Callbacks that go through this pointer do not keep the style alive. Without a style the
    // toggles read as off and the shape as index 0.
    std::weak_ptr<PanelStyle> weak = style_;
    systemAppearance_ = new WidgetToggleSetting(
        "System Appearance",
        [weak] { return weak.lock() && weak.lock()->appearance().mode == PanelAppearance::Mode::system; },
        [this](bool on) {
            // Off keeps the look the panels have at that moment.
            auto appearance = style_->appearance();
            // With the editor dark, switching off stores dark; with it light, light. The answer
            // depends on setDark having been called with the present appearance.
            const auto mode = on ? PanelAppearance::Mode::system
                                 : (dark_ ? PanelAppearance::Mode::dark : PanelAppearance::Mode::light);
            if (appearance.mode == mode) return;
            appearance.mode = mode;
            style_->setAppearance(appearance);
        },
        {}, true);
    layout->addWidget(tiled(systemAppearance_, column, tiles_));
    picker_ = new WidgetStylePicker(style_, column);
    auto* pickerHolder = new QWidget(column);
    auto* pickerLayout = new QHBoxLayout(pickerHolder);
    pickerLayout->setContentsMargins(12, 12, 12, 12);
    pickerLayout->addWidget(picker_);
    layout->addWidget(pickerHolder);
    shape_ = new WidgetPickerSetting(
        "Shape",
        [] {
            // The order is fixed by the two functions below, which take index 0 as rounded and 1
            // as rectangular.
            return std::vector<PickerOption>{{localizedTitle(PanelStyle::Shape::rounded), std::nullopt},
                                             {localizedTitle(PanelStyle::Shape::rectangular), std::nullopt}};
        },
        [weak] { return weak.lock() && weak.lock()->shape() == PanelStyle::Shape::rectangular ? 1 : 0; },
        [weak](int index) {
            auto style = weak.lock();
            const auto shape = index == 1 ? PanelStyle::Shape::rectangular : PanelStyle::Shape::rounded;
            // Leaves the style alone when the choice is the one it already has, so a refresh of
            // the control cannot set off another change.
            if (style && style->shape() != shape) style->setShape(shape);
        },
        true);
    layout->addWidget(tiled(shape_, column, tiles_));
    header(QString::fromStdString(LocalizedText::text("behaviour", "Behaviour")));
    animate_ = new WidgetToggleSetting(
        "Animated Panel updates", [weak] { return weak.lock() && weak.lock()->animate(); },
        [weak](bool on) {
            if (auto style = weak.lock(); style && style->animate() != on) style->setAnimate(on);
        },
        {}, true);
    layout->addWidget(tiled(animate_, column, tiles_));
    layout->addStretch(1);
    subscription_ = style_->objectWillChange().publisher().sink([this](platform::Void) {
        // The view is the timer's context object, so a queued refresh is dropped if the view is
        // destroyed first.
        QTimer::singleShot(0, this, [this] { refresh(); });
    });
    refresh();
}

// Besides the colours, this sets which mode is stored when the system appearance is switched off.
void MonitorSettingsView::setDark(bool dark) {
    dark_ = dark;
    picker_->setDark(dark);
    for (auto* tile : tiles_) {
        tile->setProperty("darkTile", dark);
        // Setting a dynamic property does not repaint a widget, so the tile is told to.
        tile->update();
    }
}

// The controls read the style again through the functions they were given, so changes made
// elsewhere show here too.
void MonitorSettingsView::refresh() {
    systemAppearance_->refresh();
    shape_->refresh();
    animate_->refresh();
    picker_->update();
}

// -- The editor

MonitorEditorView::MonitorEditorView(std::shared_ptr<WidgetEditorState> state,
                                     std::shared_ptr<WidgetDataProvider> provider, QWidget* parent)
    : QWidget(parent), state_(std::move(state)) {
    setObjectName(QStringLiteral("monitorEditorView"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mainHolder_ = new EditorMainArea(this);
    auto* mainLayout = new QVBoxLayout(mainHolder_);
    mainLayout->setContentsMargins(0, static_cast<int>(MenuEditorInspector::defaultTopInset), 0, 0);
    main_ = new QStackedWidget(mainHolder_);
    mainLayout->addWidget(main_);
    // The builder scrolls its panel itself, under the status row that stays at the top.
    builderView_ = new WidgetBuilderView(state_, provider, main_);
    // The host's wallpaper shows behind the builder.
    builderView_->setAutoFillBackground(false);
    main_->addWidget(builderView_);
    layout->addWidget(mainHolder_, 1);
    inspector_ = new MenuEditorInspector(state_, builderView_, this);
    layout->addWidget(inspector_);
    // Both the announcement and the first call below end in refresh, which derives the page from
    // the selection, so several queued calls do no harm.
    subscription_ = state_->objectWillChange().publisher().sink(
        [this](platform::Void) { QTimer::singleShot(0, this, [this] { refresh(); }); });
    refresh();
}

MonitorEditorView::~MonitorEditorView() = default;

void MonitorEditorView::setDark(bool dark) {
    // The status row shows the status item as the desktop's top bar would in this appearance: a light row in
    // a dark editor looked like a hole in it.
    state_->setStatusBarColorScheme(dark ? EditorColorScheme::dark : EditorColorScheme::light);
    builderView_->setSystemDark(dark);
    // A settings page not yet made gets the value from settingsView, through the member stored
    // below.
    if (settingsView_) settingsView_->setDark(dark);
    inspector_->setDark(dark);
    dark_ = dark;
}

// Makes the page on the first call and returns the same one afterwards; the stack owns it.
MonitorSettingsView* MonitorEditorView::settingsView() {
    if (!settingsView_) {
        settingsView_ = new MonitorSettingsView(state_->model()->panelStyle(), main_);
        // Until setDark has been called there is no value to pass on, and the page keeps its own
        // default.
        if (dark_) settingsView_->setDark(*dark_);
        // Inserting before the current page leaves that page showing, so refresh can still see
        // which page it is leaving.
        main_->insertWidget(0, settingsView_);
    }
    return settingsView_;
}

// A negative height counts as 0. The main area needs whole pixels, so 52.4 becomes a margin of 52,
// while the inspector is given the exact value.
void MonitorEditorView::setToolbarHeight(double height) {
    height = std::max(0.0, height);
    mainHolder_->layout()->setContentsMargins(0, static_cast<int>(std::lround(height)), 0, 0);
    inspector_->setTopInset(height);
}

double MonitorEditorView::toolbarHeight() const { return inspector_->topInset(); }

// The cast holds because the constructor always makes the holder an EditorMainArea.
double MonitorEditorView::settingsWash() const { return static_cast<EditorMainArea*>(mainHolder_)->wash(); }

void MonitorEditorView::refresh() {
    const bool settings = state_->selection().isSettings();
    QWidget* shown = settings ? static_cast<QWidget*>(settingsView()) : builderView_;
    // Comes before the page is switched, since it compares the current page with the new one: the
    // wash fades when the page changes and is set at once when it does not.
    static_cast<EditorMainArea*>(mainHolder_)->showSettings(settings, main_->currentWidget() != shown);
    main_->setCurrentWidget(shown);
}

}  // namespace korvel
