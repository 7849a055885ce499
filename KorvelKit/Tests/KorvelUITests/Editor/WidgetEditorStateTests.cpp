/*
 * Checks how a WidgetEditorState moves panels between the saved settings and the copy that its
 * builder edits. Edits reach the copy through the builder; saving writes them to the settings,
 * while cancelling restores the copy from there. One change flag compares the copy with the saved
 * panel, the other the saved panel with its default, and after an edit they follow only once the
 * scheduler has run. The remaining tests cover naming, adding and deleting panels, device
 * capabilities and the statistics in demand.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.hpp"
#include "KorvelUI/Editor/WidgetEditorState.hpp"

namespace korvel {
namespace {

using namespace editor_testing;

class WidgetEditorStateTest : public testing::Test {
protected:
    void SetUp() override { ensureApplication(); }

    // The clock and the settings come before the state because its initialiser uses both. The
    // state and its builder share this clock, so a test decides when flags update and when
    // debounced events fire.
    std::shared_ptr<ManualEditorScheduler> clock = std::make_shared<ManualEditorScheduler>();
    std::shared_ptr<MonitorSettings> settings = MonitorSettings::make(MonitorDeviceCapabilities{true});
    std::shared_ptr<WidgetEditorState> state =
        WidgetEditorState::make(settings, MonitorDeviceCapabilities{true}, clock);

    // A reference to the store's current list, so an index or front() may name another panel after
    // an add or a delete. Tests that need one panel throughout copy its pointer first.
    const std::vector<std::shared_ptr<PanelItem>>& panels() const { return settings->panelStore()->panelItems(); }
    std::shared_ptr<PanelItem> panelOfKind(PanelItemKind kind) const {
        for (const auto& panel : panels())
            if (panel->kind() == kind) return panel;
        // Null when no panel has the kind.
        return nullptr;
    }
    // Drops a widget into the working copy's status row, as the builder does.
    void dropIntoWorkingCopy() {
        auto widget = cpu();
        // Goes straight to handleEvent, so there is no drag and no debounce; only the change flags
        // still wait for the scheduler. A panel must be selected, since builder() is null on the
        // settings page.
        state->builder()->handleEvent(BuilderEvent::add(widget, WidgetContext::status, 0));
    }
};

TEST_F(WidgetEditorStateTest, StartsOnTheFirstEnabledPanelInListOrder) {
    EXPECT_EQ(state->selection().panel, panels().front());
    auto store = settings->panelStore();
    // With panels 2 and 4 enabled the editor starts on 2, the first in list order. With none
    // enabled it falls back to the front of the list instead of showing nothing.
    store->setEnabledIds({panels()[2]->id(), panels()[4]->id()});
    auto second = WidgetEditorState::make(settings, MonitorDeviceCapabilities{true}, clock);
    EXPECT_EQ(second->selection().panel, panels()[2]);
    store->setEnabledIds({});
    auto third = WidgetEditorState::make(settings, MonitorDeviceCapabilities{true}, clock);
    EXPECT_EQ(third->selection().panel, panels().front());
    ASSERT_TRUE(third->builder());
    EXPECT_NE(third->builder()->panel(), panels().front()) << "the builder edits a copy";
    EXPECT_TRUE(third->builder()->panel()->isEqual(*panels().front()));
}

// The flags answer different questions: after the drop only the copy differs from the saved panel,
// and after the save only the saved panel differs from its default, so the two swap.
TEST_F(WidgetEditorStateTest, ChangeFlagsFollowTheWorkingCopyAfterTheLoopRuns) {
    state->setEditorMode(true);
    dropIntoWorkingCopy();
    EXPECT_FALSE(state->changeState()->hasChanged()) << "the flags update once the change has been applied";
    clock->drain();
    EXPECT_TRUE(state->changeState()->hasChanged());
    EXPECT_FALSE(state->changeState()->hasChangedFromDefault());

    // Saving updates both flags before it returns; no drain is needed here.
    state->saveChanges();
    EXPECT_FALSE(state->changeState()->hasChanged());
    EXPECT_TRUE(state->changeState()->hasChangedFromDefault());
    EXPECT_FALSE(state->editorMode());
    // The default row holds three widgets, and the dropped one makes four in the saved panel.
    EXPECT_EQ(panels().front()->widgetStore()->statusWidgets()->count(), 4u);
}

TEST_F(WidgetEditorStateTest, CancelRestoresTheSavedPanelAndLeavesNoDrag) {
    const auto saved = panels().front();
    state->setEditorMode(true);
    // The checks after endEditing read through this reference, so they rely on cancelling to
    // restore the panel inside this same builder.
    auto& builder = *state->builder();
    auto first = builder.panel()->widgetStore()->statusWidgets()->items().front();
    // One frame set by hand is enough for the click at (10, 10) to select the first widget, giving
    // the cancel a selection to clear.
    builder.statusWidgetFrames = {{first->id(), QRectF(0, 0, 50, 30)}};
    builder.selectWidget({10, 10});
    dropIntoWorkingCopy();
    clock->drain();
    builder.beginDragging(cpu(), {0, 0}, [] {});
    builder.draggingEntered();
    builder.draggingUpdated({10, 10});  // an add waiting for the debounce

    state->endEditing();
    // Well past the debounce, so an add that had survived the cancel would land in the restored
    // copy and fail the comparison.
    clock->advance(1);
    EXPECT_TRUE(builder.panel()->isEqual(*saved)) << "the pending add was dropped and the copy restored";
    EXPECT_EQ(builder.dragState(), DragState::none);
    EXPECT_EQ(builder.interactionState()->draggedWidget(), nullptr);
    EXPECT_EQ(builder.selectionState()->widget(), nullptr);
    EXPECT_FALSE(state->editorMode());
    EXPECT_FALSE(state->changeState()->hasChanged());
}

TEST_F(WidgetEditorStateTest, PendingEventNeverChangesTheCopyAfterASave) {
    state->setEditorMode(true);
    auto& builder = *state->builder();
    builder.beginDragging(cpu(), {0, 0}, [] {});
    builder.draggingEntered();
    builder.draggingUpdated({10, 10});
    state->saveChanges();
    clock->advance(1);
    // Leaves open whether the waiting add is saved or dropped. What must hold is that the copy and
    // the saved panel agree once the clock has run on.
    EXPECT_TRUE(builder.panel()->isEqual(*panels().front()));
    EXPECT_FALSE(state->changeState()->hasChanged());
}

TEST_F(WidgetEditorStateTest, SelectingTheSamePanelKeepsTheWorkingCopy) {
    dropIntoWorkingCopy();
    // This panel is already selected, so the call must not replace the copy, or the unsaved drop
    // would be lost. Choosing another panel does replace it and the drop is gone.
    state->setSelection(WidgetEditorState::Selection::of(panels().front()));
    clock->drain();
    EXPECT_TRUE(state->changeState()->hasChanged());
    state->setSelection(WidgetEditorState::Selection::of(panels()[1]));
    EXPECT_TRUE(state->builder()->panel()->isEqual(*panels()[1]));
    EXPECT_FALSE(state->changeState()->hasChanged());
    state->setSelection(WidgetEditorState::Selection::settings());
    EXPECT_EQ(state->builder(), nullptr);
}

TEST_F(WidgetEditorStateTest, DiscardWithoutChangesTouchesNothing) {
    auto& builder = *state->builder();
    auto first = builder.panel()->widgetStore()->statusWidgets()->items().front();
    builder.selectionState()->setWidget(first);
    // Restoring the copy clears the selection, as the cancel test shows, so with nothing to
    // discard the call has to leave the builder alone.
    state->discardChanges();
    EXPECT_EQ(builder.selectionState()->widget(), first);
}

TEST_F(WidgetEditorStateTest, ResetToDefaultChangesOnlyTheWorkingCopy) {
    auto& builder = *state->builder();
    // Saving a panel with one widget fewer makes saved and default differ, so the reset below has
    // something to bring back.
    builder.handleEvent(BuilderEvent::remove(builder.panel()->widgetStore()->panelWidgets()->items().front()->id(),
                                             WidgetContext::panel, 0));
    state->saveChanges();
    EXPECT_TRUE(state->changeState()->hasChangedFromDefault());
    state->resetToDefault();
    clock->drain();
    // The copy equals the default again while the saved panel still lacks the widget, so both
    // flags are set until the next save.
    EXPECT_TRUE(state->builder()->panel()->isEqual(*state->defaultItem()));
    EXPECT_TRUE(state->changeState()->hasChanged());
    EXPECT_TRUE(state->changeState()->hasChangedFromDefault()) << "the saved panel still differs";
}

struct NameCase {
    // Kept apart from text because gtest takes it as part of the test name, where an empty string
    // or an emoji is not allowed.
    const char* name;
    std::string text;
    bool valid;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class PanelNameTest : public WidgetEditorStateTest, public testing::WithParamInterface<NameCase> {};

TEST_P(PanelNameTest, NamesAreOneToTwentyCharactersAndUnique) {
    // The new panel becomes the selected one, so the rename below acts on "Mine" and the cases are
    // judged against that name.
    ASSERT_TRUE(state->addCustomPanel("Mine"));
    EXPECT_EQ(state->isValidPanelName(GetParam().text), GetParam().valid);
    // The rename must follow the same rule as the check, so one expected value serves both.
    EXPECT_EQ(state->renamePanel(GetParam().text), GetParam().valid);
}

// The limits are tested on both sides, 20 and 21. Uniqueness respects letter case, so "mine"
// passes beside "Mine", while the panel's own unchanged name counts as taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelNameTest,
    testing::Values(NameCase{"empty", "", false}, NameCase{"twentyOneCharacters", std::string(21, 'x'), false},
                    NameCase{"twentyCharacters", std::string(20, 'x'), true},
                    NameCase{"itsOwnName", "Mine", false}, NameCase{"aBuiltInTitle", "Memory", false},
                    NameCase{"otherLetterCase", "mine", true},
                    NameCase{"twentyEmojiAreTwentyCharacters",
                             [] {
                                 std::string s;
                                 // Each pass appends 8 bytes, 160 in all, so a length limit
                                 // counted in bytes would reject this name.
                                 for (int i = 0; i < 20; ++i) s += "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";
                                 return s;
                             }(),
                             true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetEditorStateTest, AddedCustomPanelIsLastSelectedAndOff) {
    const auto count = panels().size();
    // An empty name is refused and adds nothing, which is why the size below is only one more than
    // before.
    EXPECT_FALSE(state->addCustomPanel(""));
    ASSERT_TRUE(state->addCustomPanel("Work"));
    ASSERT_EQ(panels().size(), count + 1);
    EXPECT_EQ(panels().back()->title(), "Work");
    EXPECT_EQ(panels().back()->kind(), PanelItemKind::custom);
    EXPECT_EQ(state->selection().panel, panels().back());
    EXPECT_FALSE(settings->panelStore()->enabledIds().count(panels().back()->id()));
    EXPECT_FALSE(state->changeState()->hasChangedFromDefault()) << "a custom panel has no default to differ from";
}

TEST_F(WidgetEditorStateTest, DeletingShowsTheNeighbourAndUnlinksWidgets) {
    ASSERT_TRUE(state->addCustomPanel("One"));
    ASSERT_TRUE(state->addCustomPanel("Two"));
    // Copied pointers keep the panels alive after they are deleted, so their ids can still be read
    // below.
    const auto one = panels()[panels().size() - 2];
    const auto two = panels().back();
    auto combined = settings->panelStore()->combinedPanel();
    auto linking = combined->widgetStore()->panelWidgets()->items().front();
    linking->setLinkedPanel(one->id());
    // setEnabledIds takes the whole set, so the current ids are copied and extended; passing only
    // the new id would switch the other panels off.
    auto ids = settings->panelStore()->enabledIds();
    ids.insert(one->id());
    settings->panelStore()->setEnabledIds(ids);

    ASSERT_TRUE(state->deletePanel(two));
    EXPECT_EQ(state->selection().panel, one) << "the last panel's neighbour is the one before it";
    // Deleting a panel must also clear what refers to it: the link held by the widget in the
    // combined panel and the entry among the enabled ids.
    ASSERT_TRUE(state->deletePanel(one));
    EXPECT_EQ(linking->linkedPanel(), std::nullopt);
    EXPECT_FALSE(settings->panelStore()->enabledIds().count(one->id()));
    EXPECT_EQ(state->selection().panel, panels().back());

    // The pointer is kept because front() names the next panel after the delete, while the last
    // check has to pass the removed one again.
    const auto cpuGpu = panels().front();
    ASSERT_TRUE(state->deletePanel(cpuGpu));
    EXPECT_EQ(state->selection().panel, panels().front()) << "any other panel's neighbour is the one after it";
    EXPECT_FALSE(state->deletePanel(combined)) << "the combined panel stays";
    EXPECT_FALSE(state->deletePanel(cpuGpu)) << "no longer in the list";
}

TEST_F(WidgetEditorStateTest, CapabilitiesChangeTheDefaultOfThePowerPanel) {
    // Equal capabilities must cause no notice; only a real change may alter the default and the
    // flags.
    int announcements = 0;
    auto watch = state->objectWillChange().publisher().sink([&](platform::Void) { ++announcements; });
    state->updateCapabilities(MonitorDeviceCapabilities{true});
    EXPECT_EQ(announcements, 0);
    state->setSelection(WidgetEditorState::Selection::of(panelOfKind(PanelItemKind::power)));
    EXPECT_FALSE(state->changeState()->hasChangedFromDefault());
    // The panel was made with {true} and is not edited here. Only the default it is compared with
    // changes, which is enough to set the flag.
    state->updateCapabilities(MonitorDeviceCapabilities{false});
    EXPECT_TRUE(state->changeState()->hasChangedFromDefault()) << "the default lost its battery widgets";
}

TEST_F(WidgetEditorStateTest, RequiredStatisticsIncludeTheWorkingCopy) {
    auto widget = makeLibraryWidget(WidgetLibraryItem::fanSensor);
    // An empty panel as the only one makes sure that no saved widget already asks for the fan
    // speed.
    settings->panelStore()->setPanels({panelWith({}, {}, PanelItemKind::combined, "")});
    auto bare = WidgetEditorState::make(settings, MonitorDeviceCapabilities{true}, clock);
    EXPECT_FALSE(bare->requiredStatistics().count(WidgetStatistic::fanSpeed));
    // The widget is only in the copy and nothing is saved, yet its statistic must be listed, so
    // that the editor can show live values for it.
    bare->builder()->handleEvent(BuilderEvent::add(widget, WidgetContext::panel, 0));
    EXPECT_TRUE(bare->requiredStatistics().count(WidgetStatistic::fanSpeed));
}

}  // namespace
}  // namespace korvel
