#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QLabel>
#include <QWidget>

#include "KorvelUI/Core/BaseWidget.hpp"
#include "KorvelUI/Panel/PanelStore.hpp"
#include "KorvelUI/Settings/WidgetSettingsForm.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"

namespace korvel {

// The whole settings form of one widget, for the editor's sidebar: the kind's name, the kind's own sections
// ("Unknown widget." for a kind without settings), then the link and title sections. Every control writes into
// the widget at once; when the widget announces a change the form shows its values again on the next turn of
// the event loop (the change is stored by then), without rebuilding the controls the user is using.
class WidgetSettingsView : public QWidget {
public:
    // `editedPanel` gives the panel the editor is arranging (left out of the link picker).
    WidgetSettingsView(std::shared_ptr<BaseWidget> widget, std::shared_ptr<PanelStore> panelStore,
                       std::function<std::optional<UUID>()> editedPanel = {}, QWidget* parent = nullptr);

    const std::shared_ptr<BaseWidget>& widget() const { return widget_; }
    // The kind's sections (empty for kinds without settings), then link and title.
    WidgetSettingsStack* kindSettings() const { return kindSettings_; }
    WidgetSettingsSection* linkSection() const { return link_; }
    WidgetSettingsSection* titleSection() const { return title_; }
    QLabel* header() const { return header_; }
    // Shows the widget's current values (also called on the next turn after every change it announces).
    void refresh();

private:
    std::shared_ptr<BaseWidget> widget_;
    QLabel* header_;
    WidgetSettingsStack* kindSettings_;
    WidgetSettingsSection* link_;
    WidgetSettingsSection* title_;
    platform::AnyCancellable subscription_;
    bool pending_ = false;
};

// The kind's own sections for a widget, added to the stack; false when the kind has none.
bool addKindSettings(WidgetSettingsStack& stack, const std::shared_ptr<BaseWidget>& widget);

}  // namespace korvel
