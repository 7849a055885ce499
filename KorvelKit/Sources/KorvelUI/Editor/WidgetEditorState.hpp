#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "KorvelUI/Editor/EditorScheduler.hpp"
#include "KorvelUI/Editor/WidgetBuilder.hpp"
#include "KorvelUI/Panel/MonitorSettings.hpp"
#include "Platform/Core/Publishers/ObservableObject.hpp"

namespace korvel {

enum class EditorColorScheme { light, dark };

// What the toolbar of the monitor page reads: whether the working copy differs from the saved panel, and whether
// the saved panel differs from its default. Each setter announces only a real change.
class WidgetEditorChangeState : public platform::ObservableObject {
public:
    bool hasChanged() const { return hasChanged_; }
    bool hasChangedFromDefault() const { return hasChangedFromDefault_; }
    void setHasChanged(bool value) {
        if (value == hasChanged_) return;
        objectWillChange().send();
        hasChanged_ = value;
    }
    void setHasChangedFromDefault(bool value) {
        if (value == hasChangedFromDefault_) return;
        objectWillChange().send();
        hasChangedFromDefault_ = value;
    }

private:
    bool hasChanged_ = false;
    bool hasChangedFromDefault_ = false;
};

// The model behind the monitor editor: the user's layout document, what the editor shows (the settings page or
// one panel), and a working copy of the shown panel in a WidgetBuilder. Copy and commit: every drag and setting
// changes the copy; saveChanges copies it back into the document, endEditing drops it. GUI thread only.
class WidgetEditorState : public platform::ObservableObject, public std::enable_shared_from_this<WidgetEditorState> {
public:
    // The settings page (no panel) or one panel of the document.
    struct Selection {
        std::shared_ptr<PanelItem> panel;
        static Selection settings() { return {}; }
        static Selection of(std::shared_ptr<PanelItem> panel) { return {std::move(panel)}; }
        bool isSettings() const { return !panel; }
    };

    // Selects the first enabled panel in list order, else the first panel. The scheduler runs the deferred
    // change-flag updates (the GUI loop's unless a test gives its own).
    static std::shared_ptr<WidgetEditorState> make(std::shared_ptr<MonitorSettings> model,
                                                   MonitorDeviceCapabilities capabilities,
                                                   std::shared_ptr<EditorScheduler> scheduler = nullptr);

    EditorColorScheme statusBarColorScheme() const { return statusBarColorScheme_; }
    void setStatusBarColorScheme(EditorColorScheme scheme);
    bool editorMode() const { return editorMode_; }
    void setEditorMode(bool on);
    const std::shared_ptr<WidgetBuilder>& builder() const { return builder_; }
    const Selection& selection() const { return selection_; }
    // Shows another panel (its working copy replaces the current one, unsaved changes dropped) or the settings
    // page; the same panel again keeps the working copy.
    void setSelection(Selection selection);
    const std::shared_ptr<MonitorSettings>& model() const { return model_; }
    const std::shared_ptr<WidgetEditorChangeState>& changeState() const { return changeState_; }
    const MonitorDeviceCapabilities& capabilities() const { return capabilities_; }
    const std::shared_ptr<PanelItem>& defaultItem() const { return defaultItem_; }

    // Every statistic the editor's widgets can show.
    std::set<WidgetStatistic> requiredStatistics() const;
    void updateCapabilities(MonitorDeviceCapabilities capabilities);
    std::shared_ptr<PanelItem> defaultPanel(const PanelItem& panel) const;

    // The working copy takes the default's name and widgets.
    void resetToDefault();
    // 1 to 20 user-perceived characters, equal to no panel's title (the renamed panel's own included).
    bool isValidPanelName(const std::string& name) const;
    bool renamePanel(const std::string& name);
    void saveChanges();
    // A new custom panel with no widgets, appended, selected, switched off.
    bool addCustomPanel(const std::string& name);
    // Removes a panel and shows its neighbour; widgets linking to it lose the link. Refuses (false) the combined
    // panel, the last panel of the list and a panel that is not in it.
    bool deletePanel(const std::shared_ptr<PanelItem>& panel);
    // Cancels editing: the working copy shows the saved panel again and no drag or selection remains.
    void endEditing();
    void discardChanges();
    void updateChangeState(const std::shared_ptr<PanelItem>& panel);

private:
    WidgetEditorState(std::shared_ptr<MonitorSettings> model, MonitorDeviceCapabilities capabilities,
                      std::shared_ptr<EditorScheduler> scheduler);
    void selectionWillChange(const Selection& next);
    void configureBuilder(const std::shared_ptr<PanelItem>& panel);
    void observeBuilderPanel();

    EditorColorScheme statusBarColorScheme_ = EditorColorScheme::light;
    bool editorMode_ = false;
    std::shared_ptr<WidgetBuilder> builder_;
    Selection selection_;
    std::shared_ptr<MonitorSettings> model_;
    std::shared_ptr<WidgetEditorChangeState> changeState_ = std::make_shared<WidgetEditorChangeState>();
    MonitorDeviceCapabilities capabilities_;
    std::shared_ptr<EditorScheduler> scheduler_;
    std::vector<platform::AnyCancellable> cancellables_;
    std::shared_ptr<PanelItem> defaultItem_;
};

// The number of user-perceived characters of a UTF-8 text.
std::size_t userPerceivedLength(const std::string& text);

}  // namespace korvel
