/*
 * Builds a settings form as a stack of sections, each with a header and rows, where toggle and
 * picker rows reach their values through callbacks. Refreshing runs downwards: the stack refreshes
 * its sections, and a section shows, hides and refreshes its rows and the dividers between them.
 * Edits run the other way, from a control's signal to the row's setter, and a flag keeps a refresh
 * from being reported as an edit. Colours are resolved from the current appearance while painting,
 * apart from the picker's icons, which are drawn when its menu is filled.
 */
#include "BrenlowCore/Controls/SwitchStyle.hpp"
#include "KorvelUI/Settings/WidgetSettingsForm.hpp"

#include <cmath>

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "KorvelUI/Presentation/LocalizedText.hpp"
#include "KorvelUI/SharedViews.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"

namespace korvel {
namespace {

platform::Appearance appearance() { return platform::Appearance::current(); }

QColor color(platform::SystemColor name) { return platform::systemcolor::resolve(name, appearance()); }

}  // namespace

QFont settingsFont(double size, QFont::Weight weight) {
    QFont font;
    font.setPixelSize(static_cast<int>(std::lround(size)));
    // Setting a point size replaces the pixel size set above, which can only be whole. 13.5
    // becomes 10.125 points, equal to 13.5 pixels at 96 dots per inch, where the rounded pixel
    // size would be 14.
    if (size != std::round(size)) font.setPointSizeF(size * 0.75);  // 13.5: keep the half point
    font.setWeight(weight);
    return font;
}

// The tracking and sensor kinds share one title and differ only in their symbol. The title kind
// leaves the switch and takes the text after it.
std::string WidgetSettingsSectionInfo::title(WidgetSettingsSectionKind kind) {
    switch (kind) {
    case WidgetSettingsSectionKind::tracking:
    case WidgetSettingsSectionKind::sensor: return LocalizedText::text("settings_section_tracking", "Tracking");
    case WidgetSettingsSectionKind::appearance: return LocalizedText::text("settings_section_appearance", "Appearance");
    case WidgetSettingsSectionKind::link: return LocalizedText::text("settings_section_link", "Link");
    case WidgetSettingsSectionKind::apps: return LocalizedText::text("settings_section_apps", "Apps");
    case WidgetSettingsSectionKind::title: break;
    }
    return LocalizedText::text("settings_section_title", "Title");
}

std::string WidgetSettingsSectionInfo::symbol(WidgetSettingsSectionKind kind) {
    switch (kind) {
    case WidgetSettingsSectionKind::tracking: return "chart.bar.xaxis";
    case WidgetSettingsSectionKind::appearance: return "paintpalette.fill";
    case WidgetSettingsSectionKind::link: return "link";
    case WidgetSettingsSectionKind::apps: return "arrow.up.forward.app";
    case WidgetSettingsSectionKind::sensor: return "thermometer";
    case WidgetSettingsSectionKind::title: break;
    }
    return "textformat";
}

WidgetSettingRow::WidgetSettingRow(QWidget* parent) : QWidget(parent) {}

// -- Switch

SettingSwitch::SettingSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
}

void SettingSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = track.height() / 2;
    {
        // The appearance scope lasts only for these braces, around the call that paints the
        // switch; the focus ring below is drawn after it has ended.
        platform::AppearanceScope scope(appearance());
        brenlow::SwitchStyle::paint(painter, QRectF(rect()), isChecked() ? 1 : 0, isEnabled());
    }
    if (hasFocus()) {
        // Without a brush only the outline is drawn, so the ring does not cover the switch just
        // painted. A radius of half the height gives it round ends.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(color(platform::SystemColor::keyboardFocusIndicator), 2));
        painter.drawRoundedRect(track, radius, radius);
    }
}

// -- Header and divider

SettingHeaderLabel::SettingHeaderLabel(std::string title, std::optional<std::string> symbol, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), symbol_(std::move(symbol)) {
    setFixedHeight(32);
}

QSize SettingHeaderLabel::sizeHint() const {
    const QFontMetrics metrics(settingsFont(12, QFont::DemiBold));
    // The 18 is the symbol's 14 pixels and a gap of 4, the same step paintEvent() takes before the
    // text. Font, symbol size and gap must change in both places, or the title is cut off or
    // leaves empty space.
    return {(symbol_ ? 18 : 0) + metrics.horizontalAdvance(QString::fromStdString(title_)) + 2, 32};
}

void SettingHeaderLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The content is centred in the lower 30 of the 32 pixels, so its middle lies at 17 and the
    // symbol's top at 10.
    const QRectF line(0, 2, width(), 30);
    double x = 0;
    if (symbol_) {
        platform::SymbolImage::paint(painter, QString::fromStdString(*symbol_), QRectF(x, line.center().y() - 7, 14, 14),
                                     appearance().accent);
        x += 18;
    }
    painter.setFont(settingsFont(12, QFont::DemiBold));
    painter.setPen(color(platform::SystemColor::label));
    painter.drawText(QRectF(x, line.top(), width() - x, line.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(title_));
}

WidgetSettingsDivider::WidgetSettingsDivider(QWidget* parent) : QFrame(parent) { setFixedHeight(1); }

// The section draws the line across its whole width; the divider holds its place in the rows.
void WidgetSettingsDivider::paintEvent(QPaintEvent*) {}

// -- Section

WidgetSettingsSection::WidgetSettingsSection(WidgetSettingsSectionKind kind, QWidget* parent)
    : QWidget(parent), kind_(kind), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(10, 0, 10, 0);
    layout_->setSpacing(0);
    layout_->addWidget(new SettingHeaderLabel(WidgetSettingsSectionInfo::title(kind), WidgetSettingsSectionInfo::symbol(kind), this));
    // The fixed vertical policy holds the section at the height its visible rows ask for, while
    // its width follows the form.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The section becomes the row's parent and so its owner. Each row after the first brings one
// divider, which keeps dividers_[i - 1] directly above rows_[i]; refresh() relies on that pairing.
void WidgetSettingsSection::addRow(WidgetSettingRow* row) {
    row->setParent(this);
    if (!rows_.empty()) {
        auto* divider = new WidgetSettingsDivider(this);
        // Past the rows' side padding, to the section's edges.
        layout_->addWidget(divider);
        dividers_.push_back(divider);
    }
    layout_->addWidget(row);
    rows_.push_back(row);
}

// A divider shows only if its row is shown, wants one and has a shown row somewhere above it. With
// three rows of which the first is not wanted, the divider above the second is hidden and the one
// above the third stays. A row that is not wanted is hidden without being refreshed.
void WidgetSettingsSection::refresh() {
    bool anyBefore = false;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const bool shown = rows_[i]->wanted();
        if (shown) rows_[i]->refresh();
        rows_[i]->setVisible(shown);
        if (i > 0) dividers_[i - 1]->setVisible(shown && anyBefore && rows_[i]->dividerBefore);
        // Updated only after the divider is decided, so a row never counts as standing above
        // itself.
        anyBefore = anyBefore || shown;
    }
    // A section without a shown row disappears together with its header.
    setVisible(anyBefore);
}

// Asks the rows themselves instead of the widgets' visibility, which Qt reports as false for every
// child while the section or a parent is hidden.
bool WidgetSettingsSection::hasVisibleRows() const {
    for (const auto* row : rows_)
        if (row->wanted()) return true;
    return false;
}

bool WidgetSettingsSection::event(QEvent* event) {
    // The background follows the window's active state.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) update();
    return QWidget::event(event);
}

void WidgetSettingsSection::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    // The overlay background: lighter and fainter while the window is active, denser while it is not.
    const bool dark = appearance().dark;
    painter.fillPath(shape, overlayBackgroundColor(dark, isActiveWindow()));
    // The painter has no brush, so the path drawn next adds only the hairline outline on top of
    // the fill.
    painter.setPen(QPen(platform::palettecolor::resolve(platform::PaletteColor::faintHairline, dark), 1));
    painter.drawPath(shape);
    // Dividers reach the edges: draw them here across the full width.
    for (const auto* divider : dividers_)
        if (divider->isVisible())
            painter.fillRect(QRectF(0, divider->y(), width(), 1), color(platform::SystemColor::separator));
}

// -- Toggle row

WidgetToggleSetting::WidgetToggleSetting(std::string title, std::function<bool()> value, std::function<void(bool)> setValue,
                                         std::function<bool()> isEnabled, bool large, QWidget* parent)
    : WidgetSettingRow(parent),
      title_(new QLabel(QString::fromStdString(title), this)),
      switch_(new SettingSwitch(this)),
      value_(std::move(value)),
      setValue_(std::move(setValue)),
      isEnabled_(std::move(isEnabled)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    title_->setFont(settingsFont(large ? 13.5 : 13));
    layout->addWidget(title_);
    layout->addStretch(1);
    layout->addWidget(switch_);
    setFixedHeight(38);
    switch_->setAccessibleName(QString::fromStdString(title));
    // The signal also fires when refresh() changes the switch, and refreshing_ keeps that change
    // from being written back as if the user had made it.
    QObject::connect(switch_, &QAbstractButton::toggled, this, [this](bool on) {
        if (!refreshing_ && setValue_) setValue_(on);
    });
    // Calls the value and enabled callbacks already during construction, so whatever they refer to
    // must exist by then.
    refresh();
}

// Reads the setting anew each time. Without a value callback the switch is off; without an enabled
// callback it can be used.
void WidgetToggleSetting::refresh() {
    refreshing_ = true;
    switch_->setChecked(value_ && value_());
    switch_->setEnabled(!isEnabled_ || isEnabled_());
    refreshing_ = false;
}

// -- Picker row

WidgetPickerSetting::WidgetPickerSetting(std::string title, std::function<std::vector<PickerOption>()> options,
                                         std::function<int()> selection, std::function<void(int)> setSelection,
                                         bool large, QWidget* parent)
    : WidgetSettingRow(parent),
      menu_(new QComboBox(this)),
      options_(std::move(options)),
      selection_(std::move(selection)),
      setSelection_(std::move(setSelection)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* label = new QLabel(QString::fromStdString(title), this);
    label->setFont(settingsFont(large ? 13.5 : 13));
    layout->addWidget(label);
    layout->addStretch(1);
    menu_->setMaximumWidth(140);
    // The menu widens to fit its entries, up to the maximum of 140 pixels set above.
    menu_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    menu_->setAccessibleName(QString::fromStdString(title));
    layout->addWidget(menu_);
    setFixedHeight(38);
    // Qt sends this signal only for a choice made by the user. The index is the position in the
    // list the menu was last filled with, so the setter must interpret it against the same order
    // of options.
    QObject::connect(menu_, &QComboBox::activated, this, [this](int index) {
        if (!refreshing_ && setSelection_) setSelection_(index);
    });
    refresh();
}

void WidgetPickerSetting::refresh() {
    refreshing_ = true;
    const auto options = options_ ? options_() : std::vector<PickerOption>{};
    std::vector<std::string> texts;
    // Joins text and symbol into one key per option, to be compared with the keys of the last
    // filling. The control character between them keeps pairs apart that would otherwise join to
    // the same string, such as "ab" with "c" and "a" with "bc".
    for (const auto& option : options) texts.push_back(option.text + "\x1f" + option.symbol.value_or(""));
    // The entries are rebuilt only when a text, a symbol or the order has changed; otherwise a
    // refresh touches just the selection and the enabled state.
    if (texts != shown_) {
        menu_->clear();
        for (const auto& option : options) {
            if (option.symbol)
                menu_->addItem(QIcon(QPixmap::fromImage(platform::SymbolImage::image(
                                   QString::fromStdString(*option.symbol), QSizeF(12, 12),
                                   color(platform::SystemColor::label), devicePixelRatioF()))),
                               QString::fromStdString(option.text));
            else
                menu_->addItem(QString::fromStdString(option.text));
        }
        shown_ = std::move(texts);
    }
    // Must follow the rebuild, because clearing the menu and adding the first entry both move the
    // current index. An index of -1 leaves nothing selected.
    menu_->setCurrentIndex(selection_ ? selection_() : -1);
    // The constructor takes no menuEnabled_ callback, so one assigned later has its effect from
    // the next refresh. Without it the menu can be used.
    menu_->setEnabled(!menuEnabled_ || menuEnabled_());
    refreshing_ = false;
}

// -- Stack

WidgetSettingsStack::WidgetSettingsStack(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    // The layout skips hidden widgets along with their spacing, so a section that hides itself
    // leaves no double gap.
    layout_->setSpacing(12);
}

// The stack owns the section; the returned pointer is for adding rows. The section's visibility is
// settled only by the next refresh().
WidgetSettingsSection* WidgetSettingsStack::addSection(WidgetSettingsSectionKind kind) {
    auto* section = new WidgetSettingsSection(kind, this);
    layout_->addWidget(section);
    sections_.push_back(section);
    return section;
}

// The widget joins the layout in the order of the calls but not sections_, so refresh() does not
// reach it and the caller must keep it up to date.
void WidgetSettingsStack::addWidget(QWidget* widget) { layout_->addWidget(widget); }

void WidgetSettingsStack::refresh() {
    for (auto* section : sections_) section->refresh();
}

}  // namespace korvel
