#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QLineEdit>

#include "KorvelFoundation/Coding/UUID.hpp"
#include "KorvelUI/Core/MonitorWidget.hpp"
#include "KorvelUI/Panel/PanelStore.hpp"
#include "KorvelUI/Settings/WidgetSettingsForm.hpp"

// The sections every widget's form ends with (link, title) and the shortcut list editor.
namespace korvel {

// "Connect to Panel" and, while linked to an offered panel, the panel picker. Offered: the store's panels less
// the combined one and the panel being edited (`editedPanel`, the editor's builder panel).
class WidgetLinkSettingsSection : public WidgetSettingsSection {
public:
    WidgetLinkSettingsSection(std::shared_ptr<BaseWidget> widget, std::shared_ptr<PanelStore> panelStore,
                              std::function<std::optional<UUID>()> editedPanel, QWidget* parent = nullptr);
    std::vector<std::shared_ptr<PanelItem>> offeredPanels() const;

private:
    std::shared_ptr<BaseWidget> widget_;
    std::shared_ptr<PanelStore> panelStore_;
    std::function<std::optional<UUID>()> editedPanel_;
};

// "Show title", "Custom title" and the custom title field (drawn in capitals, stored as typed; at most 140 wide).
class WidgetTitleSettingsSection : public WidgetSettingsSection {
public:
    explicit WidgetTitleSettingsSection(std::shared_ptr<BaseWidget> widget, QWidget* parent = nullptr);
    QLineEdit* titleField() const { return field_; }

private:
    std::shared_ptr<BaseWidget> widget_;
    QLineEdit* field_ = nullptr;
};

// The application of a shortcut: its entry's name (the file name when it has none).
std::string shortcutApplicationName(const std::string& path);

// The shortcut list: one row per shortcut with its application picker, a remove button while there are two or
// more, and an add button under the last row while there are fewer than `maxCount`.
class ShortcutSettingsGroup : public WidgetSettingRow {
public:
    static constexpr std::size_t maxCount = 8;
    explicit ShortcutSettingsGroup(std::shared_ptr<MonitorWidget<ShortcutWidget>> widget, QWidget* parent = nullptr);
    void refresh() override;
    // The edits the buttons and pickers make, on the widget's list.
    void add();
    void remove(std::size_t offset);
    void choose(std::size_t offset, std::size_t allIndex);
    // The default applications, then the custom ones (the picker's items, in order).
    static std::vector<std::string> allURLs();

private:
    void rebuild();
    std::shared_ptr<MonitorWidget<ShortcutWidget>> widget_;
    std::vector<UUID> shownIds_;
};

}  // namespace korvel
