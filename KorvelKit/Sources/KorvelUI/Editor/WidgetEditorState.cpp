/*
 * Keeps one panel of the document selected and gives the builder a duplicate of it, so layout
 * changes and renames leave the document alone until saveChanges writes name and widgets back.
 * Adding or deleting a panel acts on the document at once. A selection change first swaps the
 * duplicate, the default to compare with and the subscription, and only then selection_. Changes
 * the duplicate announces return through the scheduler to updateChangeState, which refreshes the
 * two flags of the change state.
 */
#include "KorvelUI/Editor/WidgetEditorState.hpp"

#include <QString>
#include <QTextBoundaryFinder>

namespace korvel {

// Counts grapheme clusters, not bytes: an "e" followed by a combining acute accent is three UTF-8
// bytes but counts as 1.
std::size_t userPerceivedLength(const std::string& text) {
    const QString string = QString::fromStdString(text);
    if (string.isEmpty()) return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, string);
    // The finder starts at position 0 and returns -1 once past the end: "abc" gives 1, 2, 3, then
    // -1, so the count is 3.
    std::size_t count = 0;
    while (finder.toNextBoundary() != -1) ++count;
    return count;
}

std::shared_ptr<WidgetEditorState> WidgetEditorState::make(std::shared_ptr<MonitorSettings> model,
                                                           MonitorDeviceCapabilities capabilities,
                                                           std::shared_ptr<EditorScheduler> scheduler) {
    // The constructor is private, out of reach of make_shared. The shared_ptr must own the state
    // before configureBuilder runs, because weak_from_this gives an empty pointer without an owner
    // and the subscription would then do nothing.
    std::shared_ptr<WidgetEditorState> state(new WidgetEditorState(
        std::move(model), capabilities, scheduler ? std::move(scheduler) : EditorScheduler::qt()));
    const auto& panels = state->model_->panelStore()->panelItems();
    const auto& enabled = state->model_->panelStore()->enabledIds();
    std::shared_ptr<PanelItem> first;
    for (const auto& panel : panels)
        if (enabled.count(panel->id())) {
            first = panel;
            break;
        }
    if (!first && !panels.empty()) first = panels.front();
    // A document always has panels once decoded; without any the settings page is all there is to show.
    if (first) {
        state->selection_ = Selection::of(first);
        state->defaultItem_ = state->defaultPanel(*first);
        state->configureBuilder(first);
    }
    return state;
}

WidgetEditorState::WidgetEditorState(std::shared_ptr<MonitorSettings> model, MonitorDeviceCapabilities capabilities,
                                     std::shared_ptr<EditorScheduler> scheduler)
    : model_(std::move(model)), capabilities_(capabilities), scheduler_(std::move(scheduler)) {}

void WidgetEditorState::setStatusBarColorScheme(EditorColorScheme scheme) {
    if (scheme == statusBarColorScheme_) return;
    objectWillChange().send();
    statusBarColorScheme_ = scheme;
}

void WidgetEditorState::setEditorMode(bool on) {
    if (on == editorMode_) return;
    objectWillChange().send();
    editorMode_ = on;
}

void WidgetEditorState::setSelection(Selection selection) {
    // Runs while selection_ still holds the old panel, which it compares with the next one to
    // decide whether the duplicate stays.
    selectionWillChange(selection);
    objectWillChange().send();
    selection_ = std::move(selection);
}

void WidgetEditorState::selectionWillChange(const Selection& next) {
    // Compared by id, so a different object standing for the same panel also keeps the duplicate
    // and its unsaved changes.
    if (selection_.panel && next.panel && selection_.panel->id() == next.panel->id()) return;
    if (next.isSettings()) {
        if (selection_.panel) {
            // The builder is handed out as a shared pointer and may outlive the reset below, so
            // its waiting event is cancelled first.
            if (builder_) builder_->cancelPendingEvents();
            objectWillChange().send();
            builder_.reset();
            cancellables_.clear();
            updateChangeState(nullptr);
        }
        return;
    }
    defaultItem_ = defaultPanel(*next.panel);
    configureBuilder(next.panel);
    // The next panel is passed in because selection_ still names the old one here.
    updateChangeState(next.panel);
}

// An existing builder is kept and only given a new duplicate, so whoever holds it or its selection
// state stays connected. The announcement is needed only where builder_ itself changes.
void WidgetEditorState::configureBuilder(const std::shared_ptr<PanelItem>& panel) {
    auto copy = panel->duplicate();
    if (builder_) {
        builder_->setPanel(copy);
    } else {
        objectWillChange().send();
        builder_ = WidgetBuilder::make(copy, scheduler_);
    }
    // Both subscriptions are tied to one panel object, so they are renewed after each swap.
    observeBuilderPanel();
    builder_->observePanelWidgets();
}

void WidgetEditorState::observeBuilderPanel() {
    cancellables_.clear();
    if (!builder_ || !builder_->panel()) return;
    // This state owns the subscription, so a strong pointer in the callback would form a cycle and
    // keep the state alive.
    std::weak_ptr<WidgetEditorState> weak = weak_from_this();
    cancellables_.push_back(builder_->panel()->objectWillChange().publisher().sink([weak](platform::Void) {
        auto self = weak.lock();
        if (!self) return;
        self->objectWillChange().send();
        // The notification comes before the change is stored: compare once it has been applied.
        self->scheduler_->schedule(0, [weak] {
            if (auto state = weak.lock()) state->updateChangeState(state->selection_.panel);
        });
    }));
}

std::shared_ptr<PanelItem> WidgetEditorState::defaultPanel(const PanelItem& panel) const {
    // The combined default is derived from the document's current panels, the others from their
    // kind and the device's capabilities.
    if (panel.kind() == PanelItemKind::combined)
        return PanelItem::defaultCombinedItem(model_->panelStore()->panelItems(), capabilities_.hasBattery);
    return PanelItem::defaultItem(panel.kind(), capabilities_);
}

// Joins the document's tracked statistics with those of both lists of the duplicate, so a widget
// added but not yet saved is covered too.
std::set<WidgetStatistic> WidgetEditorState::requiredStatistics() const {
    auto statistics = model_->panelStore()->trackedStatistics();
    if (builder_ && builder_->panel()) {
        const auto& store = builder_->panel()->widgetStore();
        for (auto context : {WidgetContext::panel, WidgetContext::status}) {
            auto more = store->statistics(context);
            statistics.insert(more.begin(), more.end());
        }
    }
    return statistics;
}

void WidgetEditorState::updateCapabilities(MonitorDeviceCapabilities capabilities) {
    if (capabilities == capabilities_) return;
    capabilities_ = capabilities;
    if (selection_.panel) {
        // The default depends on the capabilities, so it is rebuilt before the flags are compared
        // against it.
        defaultItem_ = defaultPanel(*selection_.panel);
        updateChangeState(selection_.panel);
    }
    objectWillChange().send();
}

// The first flag compares the duplicate with the given panel, the second that panel with its
// default. A reset to default on a customised panel therefore leaves the second flag set until the
// changes are saved. Custom panels never set it.
void WidgetEditorState::updateChangeState(const std::shared_ptr<PanelItem>& panel) {
    if (!defaultItem_ || !builder_ || !panel) {
        changeState_->setHasChanged(false);
        changeState_->setHasChangedFromDefault(false);
        return;
    }
    changeState_->setHasChanged(!builder_->panel()->isEqual(*panel));
    changeState_->setHasChangedFromDefault(panel->kind() != PanelItemKind::custom && !defaultItem_->isEqual(*panel));
}

void WidgetEditorState::resetToDefault() {
    if (!builder_ || !defaultItem_) return;
    // An event still waiting would otherwise be applied on top of the restored default.
    builder_->cancelPendingEvents();
    builder_->panel()->setCustomName(defaultItem_->customName());
    builder_->panel()->widgetStore()->update(*defaultItem_->widgetStore());
}

// A name of 20 characters passes and one of 21 fails. Titles come from the document's panels, so
// an unsaved rename in the duplicate does not count.
bool WidgetEditorState::isValidPanelName(const std::string& name) const {
    const auto length = userPerceivedLength(name);
    if (length == 0 || length > 20) return false;
    for (const auto& panel : model_->panelStore()->panelItems())
        if (panel->title() == name) return false;
    return true;
}

bool WidgetEditorState::renamePanel(const std::string& name) {
    if (!builder_) return false;
    if (!isValidPanelName(name)) return false;
    builder_->panel()->setCustomName(name);
    return true;
}

void WidgetEditorState::saveChanges() {
    if (!builder_ || !selection_.panel) return;
    // A layout event still waiting would change the copy after it was saved.
    builder_->cancelPendingEvents();
    const auto& saved = selection_.panel;
    saved->setCustomName(builder_->panel()->customName());
    saved->widgetStore()->update(*builder_->panel()->widgetStore());
    builder_->selectionState()->setWidget(nullptr);
    setEditorMode(false);
    updateChangeState(saved);
}

bool WidgetEditorState::addCustomPanel(const std::string& name) {
    if (!isValidPanelName(name)) return false;
    // The new id is not added to the enabled ids, which is what leaves the panel switched off.
    auto panel = PanelItem::make(UUID::random(), PanelItemKind::custom, name, WidgetStore::make());
    auto items = model_->panelStore()->panelItems();
    items.push_back(panel);
    model_->panelStore()->setPanels(std::move(items));
    setSelection(Selection::of(panel));
    return true;
}

bool WidgetEditorState::deletePanel(const std::shared_ptr<PanelItem>& panel) {
    if (!panel) return false;
    const auto& store = model_->panelStore();
    const auto& panels = store->panelItems();
    // The list size serves as the "not found" value.
    std::size_t index = panels.size();
    for (std::size_t i = 0; i < panels.size(); ++i)
        if (panels[i]->id() == panel->id()) {
            index = i;
            break;
        }
    // Without a neighbour there is nothing to show next; the combined panel is the document's overview.
    if (index == panels.size() || panels.size() < 2 || panels[index]->kind() == PanelItemKind::combined) return false;
    // The following panel is taken, or the previous one at the end: of three panels, deleting
    // index 1 shows index 2, and deleting index 2 shows index 1. The pointer is copied before the
    // removal changes the list.
    const auto neighbour = index == panels.size() - 1 ? panels[index - 1] : panels[index + 1];
    for (const auto& other : panels)
        for (const auto& [id, widget] : other->widgetStore()->allWidgets())
            if (widget->linkedPanel() == panel->id()) widget->setLinkedPanel(std::nullopt);
    auto enabled = store->enabledIds();
    if (enabled.erase(panel->id())) store->setEnabledIds(std::move(enabled));
    if (!store->removePanel(panel->id())) return false;
    setSelection(Selection::of(neighbour));
    return true;
}

void WidgetEditorState::endEditing() {
    // Cancelled here as well because discardChanges returns early when the flag shows no change.
    if (builder_) builder_->cancelPendingEvents();
    discardChanges();
    if (builder_) {
        builder_->resetDrag();
        builder_->selectionState()->setWidget(nullptr);
    }
    setEditorMode(false);
    updateChangeState(selection_.panel);
}

void WidgetEditorState::discardChanges() {
    if (!changeState_->hasChanged() || !builder_ || !selection_.panel) return;
    builder_->cancelPendingEvents();
    const auto& copy = builder_->panel();
    copy->setCustomName(selection_.panel->customName());
    copy->widgetStore()->update(*selection_.panel->widgetStore());
    const auto& selected = builder_->selectionState()->widget();
    // The selection is looked up again by id among the restored widgets. A widget added since the
    // last save is not found there, so the selection becomes empty.
    std::shared_ptr<BaseWidget> again;
    if (selected) {
        const auto& all = copy->widgetStore()->allWidgets();
        if (auto it = all.find(selected->id()); it != all.end()) again = it->second;
    }
    builder_->selectionState()->setWidget(again);
}

}  // namespace korvel
