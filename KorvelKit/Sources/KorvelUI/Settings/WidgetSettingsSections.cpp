/*
 * Builds the rows that link a widget to a panel, edit its title and edit a list of shortcuts. The
 * link and title rows read the widget through getters at each refresh and write straight back to
 * it, so the widget stays the one place the values live. The shortcut group edits the model
 * through modifyModel and leaves its own child widgets alone while doing so. They are rebuilt by a
 * later refresh(), when the ids in the model differ from those it last drew.
 */
#include "KorvelUI/Settings/WidgetSettingsSections.hpp"

#include <algorithm>
#include <filesystem>

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>

#include "KorvelUI/Data/DesktopEntry.hpp"
#include "KorvelUI/Presentation/LocalizedText.hpp"
#include "KorvelUI/Views/ShortcutView.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"

namespace korvel {
namespace {

std::string text(std::string_view key, std::string_view english) { return LocalizedText::text(key, english); }

// Colour and scale are fixed when the pixmap is drawn, so an icon made here does not follow a
// later change of either; it has to be made again.
QIcon symbolIcon(const char* name, const QColor& color, double scale) {
    return QIcon(QPixmap::fromImage(platform::SymbolImage::image(name, QSizeF(16, 16), color, scale)));
}

// A row holding any widgets, with the 38-point height of the form.
class PlainRow : public WidgetSettingRow {
public:
    using WidgetSettingRow::WidgetSettingRow;
    // Assigned after construction; while it is empty, refresh() does nothing.
    std::function<void()> onRefresh;
    void refresh() override {
        if (onRefresh) onRefresh();
    }
};

}  // namespace

// -- Link

WidgetLinkSettingsSection::WidgetLinkSettingsSection(std::shared_ptr<BaseWidget> widget, std::shared_ptr<PanelStore> panelStore,
                                                     std::function<std::optional<UUID>()> editedPanel, QWidget* parent)
    : WidgetSettingsSection(WidgetSettingsSectionKind::link, parent),
      widget_(std::move(widget)),
      panelStore_(std::move(panelStore)),
      editedPanel_(std::move(editedPanel)) {
    add(new WidgetToggleSetting(
        text("settings_connect_panel", "Connect to Panel"), [this] { return widget_->linkedPanel().has_value(); },
        [this](bool on) {
            if (!on) return widget_->setLinkedPanel(std::nullopt);
            const auto offered = offeredPanels();
            // With nothing to offer the link is written as empty, so the getter above still says
            // false and the switch shows off at the next refresh.
            widget_->setLinkedPanel(offered.empty() ? std::nullopt : std::optional<UUID>(offered.front()->id()));
        }));
    // Position of the linked panel in a freshly built list: with A, B and C offered and C linked
    // it is 2. It is -1 without a link, and also when the linked panel is not offered, being gone
    // from the store, combined or the one under edit. The picker's selection and its condition
    // share this.
    const auto index = [this]() -> int {
        const auto linked = widget_->linkedPanel();
        const auto offered = offeredPanels();
        for (std::size_t i = 0; linked && i < offered.size(); ++i)
            if (offered[i]->id() == *linked) return static_cast<int>(i);
        return -1;
    };
    auto* picker = add(new WidgetPickerSetting(
        text("settings_panel", "Panel"),
        [this] {
            std::vector<PickerOption> options;
            for (const auto& panel : offeredPanels()) options.push_back({panel->title(), std::string(panelKindSymbolName(panel->kind()))});
            return options;
        },
        index,
        [this](int chosen) {
            // The list is taken again at the moment of choice, so the bounds check turns down -1
            // as well as a position beyond a list that has shrunk since the menu was filled.
            const auto offered = offeredPanels();
            if (chosen >= 0 && static_cast<std::size_t>(chosen) < offered.size()) widget_->setLinkedPanel(offered[chosen]->id());
        }));
    // Tests the index, not linkedPanel(): a link to a panel that is not offered hides this row
    // while the switch above stays on.
    picker->setCondition([index] { return index() >= 0; });
    refresh();
}

// Computed afresh on each call and kept in store order, because the picker's texts, its selection
// and its setter match panels by position. Without a store the list is empty; without an
// editedPanel function, or when it returns nothing, no panel is left out for being edited.
std::vector<std::shared_ptr<PanelItem>> WidgetLinkSettingsSection::offeredPanels() const {
    std::vector<std::shared_ptr<PanelItem>> offered;
    if (!panelStore_) return offered;
    const auto edited = editedPanel_ ? editedPanel_() : std::nullopt;
    for (const auto& panel : panelStore_->panelItems()) {
        // Dropping null entries here lets the callers use the pointers unchecked.
        if (!panel || panel->kind() == PanelItemKind::combined) continue;
        if (edited && panel->id() == *edited) continue;
        offered.push_back(panel);
    }
    return offered;
}

// -- Title

WidgetTitleSettingsSection::WidgetTitleSettingsSection(std::shared_ptr<BaseWidget> widget, QWidget* parent)
    : WidgetSettingsSection(WidgetSettingsSectionKind::title, parent), widget_(std::move(widget)) {
    add(new WidgetToggleSetting(
        text("settings_show_title", "Show title"), [this] { return widget_->titleSettings().showTitle; },
        [this](bool on) {
            // The settings are stored as a whole, so the current ones are copied first; a fresh
            // struct would wipe the custom title.
            auto settings = widget_->titleSettings();
            settings.showTitle = on;
            widget_->setTitleSettings(settings);
        }));
    auto* custom = add(new WidgetToggleSetting(
        text("settings_custom_title", "Custom title"), [this] { return widget_->titleSettings().customOverride; },
        [this](bool on) {
            // Switching it off forgets the text, in the same write.
            auto settings = widget_->titleSettings();
            if (!on) settings.customTitle.clear();
            settings.customOverride = on;
            widget_->setTitleSettings(settings);
        }));
    // Hiding this row leaves customOverride as it is: the setter of the first switch touches
    // showTitle alone, so showing the title again brings the custom one back.
    custom->setCondition([this] { return widget_->titleSettings().showTitle; });

    // Created without a parent; add(row) below hands it to the section once its condition, refresh
    // hook and signal are in place.
    auto* row = new PlainRow;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QString::fromStdString(text("Title", "Title")), row);
    label->setFont(settingsFont(13));
    field_ = new QLineEdit(row);
    field_->setMaximumWidth(140);
    field_->setAccessibleName(label->text());
    layout->addWidget(label);
    layout->addStretch(1);
    layout->addWidget(field_);
    row->setFixedHeight(38);
    // Both flags are needed, since customOverride can still be set while the title is not shown.
    row->setCondition([this] { return widget_->titleSettings().showTitle && widget_->titleSettings().customOverride; });
    // The field shows and keeps what the user typed; only the panel's title header draws titles in capitals.
    row->onRefresh = [this] {
        const QString stored = QString::fromStdString(widget_->titleSettings().customTitle);
        // Typing writes to the widget, and a refresh then comes back here with the same text.
        // Calling setText regardless would move the cursor to the end after a keystroke in the
        // middle of the title.
        if (field_->text() != stored) field_->setText(stored);
    };
    // textEdited reports the user's typing but not setText, so a refresh does not write the title
    // back. With the row as context the connection ends when the row goes.
    QObject::connect(field_, &QLineEdit::textEdited, row, [this](const QString& typed) {
        auto settings = widget_->titleSettings();
        settings.customTitle = typed.toStdString();
        widget_->setTitleSettings(settings);
    });
    add(row);
    refresh();
}

// -- Shortcuts

std::string shortcutApplicationName(const std::string& path) {
    if (const auto entry = DesktopEntry::forShortcut(path); entry && !entry->name.empty()) return entry->name;
    // Not installed: a desktop entry by the last part of its identifier ("org.gnome.Terminal.desktop" is
    // "Terminal"); an image by its file name without the extension, version dots and all.
    std::string name = std::filesystem::path(path).filename().string();
    const std::string entrySuffix = ".desktop", imageSuffix = ".AppImage";
    // The strict size comparison leaves a file called just ".desktop" whole instead of giving an
    // empty name.
    if (name.size() > entrySuffix.size() && name.ends_with(entrySuffix)) {
        name.resize(name.size() - entrySuffix.size());
        // A dot at the very end is not split on, as nothing would be left: "foo." stays "foo.".
        if (const auto dot = name.rfind('.'); dot != std::string::npos && dot + 1 < name.size()) name = name.substr(dot + 1);
    } else if (name.size() > imageSuffix.size() && name.ends_with(imageSuffix)) {
        name.resize(name.size() - imageSuffix.size());
    }
    // Applies to both kinds of name: "My-App-1.2.AppImage" ends up as "My App 1.2".
    std::replace(name.begin(), name.end(), '-', ' ');
    return name;
}

// The order matters: rebuild() puts its separator where the defaults end, and the index it stores
// with an item is looked up in this list again by choose().
std::vector<std::string> ShortcutSettingsGroup::allURLs() {
    auto all = ShortcutWidget::defaultURLs();
    for (auto& custom : ShortcutWidget::customURLs()) all.push_back(std::move(custom));
    return all;
}

ShortcutSettingsGroup::ShortcutSettingsGroup(std::shared_ptr<MonitorWidget<ShortcutWidget>> widget, QWidget* parent)
    : WidgetSettingRow(parent), widget_(std::move(widget)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(8);
    rebuild();
}

void ShortcutSettingsGroup::add() {
    const auto& urls = widget_->model().urls;
    if (urls.size() >= maxCount) return;
    std::string chosen;
    for (const auto& candidate : ShortcutWidget::defaultURLs()) {
        // Compared by path, so the first default not yet in the list is taken: with the first two
        // in use, the third is added.
        const bool used = std::any_of(urls.begin(), urls.end(), [&](const auto& option) { return option.path == candidate; });
        if (!used) {
            chosen = candidate;
            break;
        }
    }
    // With the defaults used up the last one is added once more, so two shortcuts can share a
    // path; their random ids tell them apart. back() needs the default list to hold something.
    if (chosen.empty()) chosen = ShortcutWidget::defaultURLs().back();  // the system settings
    widget_->modifyModel([&](ShortcutWidget& model) {
        model.urls.push_back({UUID::random(), chosen});
        // Called after the push so that the list passed on includes the new path.
        ShortcutWidget::registerURLs(model.urls);
    });
}

void ShortcutSettingsGroup::remove(std::size_t offset) {
    // The last remaining shortcut cannot be removed, and an offset past the end is ignored.
    if (offset >= widget_->model().urls.size() || widget_->model().urls.size() < 2) return;
    widget_->modifyModel([offset](ShortcutWidget& model) {
        model.urls.erase(model.urls.begin() + static_cast<std::ptrdiff_t>(offset));
    });
}

// `allIndex` counts in allURLs(), not in the menu, where the separator shifts the custom entries
// by one.
void ShortcutSettingsGroup::choose(std::size_t offset, std::size_t allIndex) {
    const auto all = allURLs();
    if (offset >= widget_->model().urls.size() || allIndex >= all.size()) return;
    widget_->modifyModel([&](ShortcutWidget& model) {
        // A new identity: the row is built again for the new application.
        model.urls[offset] = {UUID::random(), all[allIndex]};
        ShortcutWidget::registerURLs(model.urls);
    });
}

void ShortcutSettingsGroup::refresh() {
    std::vector<UUID> ids;
    for (const auto& option : widget_->model().urls) ids.push_back(option.id);
    // Compares ids in order, not paths. This is why choose() gives the entry a new id: a new path
    // under the old id would go unnoticed here. When nothing differs the rows are left alone, so a
    // refresh for some other setting does not tear down a menu in use.
    if (ids != shownIds_) rebuild();
}

void ShortcutSettingsGroup::rebuild() {
    // The cast holds because the constructor installs a QVBoxLayout before its first rebuild().
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    while (auto* item = layout->takeAt(0)) {
        // takeAt hands over the layout item but not the widget in it, so the two are released
        // separately. deleteLater lets a button or menu whose signal is still being handled finish
        // first.
        if (auto* child = item->widget()) child->deleteLater();
        delete item;
    }
    const auto& urls = widget_->model().urls;
    shownIds_.clear();
    const auto addButton = [this](double scale) {
        auto* button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setFixedSize(24, 24);
        button->setIconSize(QSize(20, 20));
        button->setIcon(symbolIcon("plus.square.fill", platform::Appearance::current().accent, scale));
        button->setAccessibleName(QString::fromStdString(text("settings_add_shortcut", "Add")));
        QObject::connect(button, &QToolButton::clicked, this, [this] { add(); });
        static_cast<QVBoxLayout*>(this->layout())->addWidget(button, 0, Qt::AlignHCenter);
    };
    const auto defaults = ShortcutWidget::defaultURLs();
    const auto all = allURLs();
    const double scale = devicePixelRatioF();
    const QColor secondary = platform::systemcolor::resolve(platform::SystemColor::secondaryLabel, platform::Appearance::current());
    for (std::size_t offset = 0; offset < urls.size(); ++offset) {
        shownIds_.push_back(urls[offset].id);
        auto* row = new QWidget(this);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* picker = new QComboBox(row);
        picker->setAccessibleName(QString::fromStdString(text("settings_application", "Application")));
        int selected = -1;
        for (std::size_t i = 0; i < all.size(); ++i) {
            // The separator takes a menu position of its own. With three defaults and two custom
            // entries, the first custom one has index 3 in `all` but sits at 4 in the menu, which
            // is why the index in `all` travels as item data.
            if (i == defaults.size()) picker->insertSeparator(picker->count());
            const auto icon = shortcutIcon(all[i]);
            picker->addItem(icon ? *icon : QIcon(), QString::fromStdString(shortcutApplicationName(all[i])),
                            QVariant::fromValue(static_cast<qulonglong>(i)));
            // The first match wins if a path is listed twice. A path that is not in the list
            // leaves -1, and the menu shows no choice.
            if (selected < 0 && all[i] == urls[offset].path) selected = picker->count() - 1;
        }
        picker->setCurrentIndex(selected);
        // activated comes from the user, not from setCurrentIndex, so building the row writes
        // nothing. The captured offset fits the list as it was drawn; a change of ids leads to new
        // rows with new offsets.
        QObject::connect(picker, &QComboBox::activated, this, [this, picker, offset](int index) {
            const auto data = picker->itemData(index);
            if (data.isValid()) choose(offset, static_cast<std::size_t>(data.toULongLong()));
        });
        line->addWidget(picker, 1);
        if (urls.size() >= 2) {
            auto* removeButton = new QToolButton(row);
            removeButton->setAutoRaise(true);
            removeButton->setIcon(symbolIcon("xmark.circle.fill", secondary, scale));
            removeButton->setAccessibleName(QString::fromStdString(text("settings_remove_shortcut", "Remove")));
            QObject::connect(removeButton, &QToolButton::clicked, this, [this, offset] { remove(offset); });
            line->addWidget(removeButton);
        }
        layout->addWidget(row);
        if (offset + 1 == urls.size() && urls.size() < maxCount) addButton(scale);
    }
    // With no shortcut at all there is still a way to add one.
    if (urls.empty()) addButton(scale);
}

}  // namespace korvel
