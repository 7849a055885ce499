#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include "../Views/WidgetFixture.hpp"
#include "KorvelUI/Editor/BuilderView.hpp"
#include "KorvelUI/Editor/EditorSidebar.hpp"
#include "KorvelUI/Editor/EditorViews.hpp"
#include "KorvelUI/Settings/WidgetSettingsView.hpp"

namespace korvel {
namespace {

// The editor in an offscreen window, driven with QTest's pointer; layout events wait on a manual clock.
class EditorViewTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }

    void SetUp() override {
        window.resize(900, 700);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        editor = new MonitorEditorView(state, fixture.provider, &window);
        layout->addWidget(editor);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        state->setEditorMode(true);
        QApplication::processEvents();
        relayout();
    }

    void relayout() {
        QApplication::processEvents();
        builderView()->layoutNow();
        library()->layoutNow();
    }
    WidgetBuilderView* builderView() const { return editor->builderView(); }
    WidgetLibraryView* library() const { return editor->inspector()->library(); }
    const WidgetStore& working() const { return *state->builder()->panel()->widgetStore(); }
    const WidgetStore& saved() const { return *state->selection().panel->widgetStore(); }

    // A point of the builder view in the coordinates of `widget` (the grabbing source).
    static QPoint over(QWidget* widget, WidgetBuilderView* builder, QPointF point) {
        return widget->mapFromGlobal(builder->mapToGlobal(point)).toPoint();
    }
    // Presses on `source` at `start`, drags past the start distance, then to `target` (in the source's
    // coordinates) and rests there for the debounce.
    void dragAndRest(QWidget* source, QPoint start, QPoint target) {
        QTest::mousePress(source, Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(source, start + QPoint(12, 12));
        QTest::mouseMove(source, target);
        clock->advance(WidgetBuilder::debounceSeconds);
        relayout();
    }
    QPointF statusPoint() const { return QPointF(builderView()->width() - 20, 17); }
    QPointF panelTop() const {
        const auto& frames = state->builder()->panelWidgetFrames;
        return frames.front().second.topLeft() + QPointF(40, 5);
    }
    QPoint tileCentre(WidgetLibraryItem item) { return library()->coordinator().itemFrames.at(item).center().toPoint(); }

    std::shared_ptr<ManualEditorScheduler> clock = std::make_shared<ManualEditorScheduler>();
    testing_support::WidgetFixture fixture =
        testing_support::WidgetFixture::make([](std::function<void()> work) { work(); });
    std::shared_ptr<MonitorSettings> settings = MonitorSettings::make(MonitorDeviceCapabilities{true});
    std::shared_ptr<WidgetEditorState> state = WidgetEditorState::make(settings, MonitorDeviceCapabilities{true}, clock);
    QWidget window;
    MonitorEditorView* editor = nullptr;
};

TEST_F(EditorViewTest, LibraryTileDroppedOnTheStatusRowIsSaved) {
    const auto before = working().statusWidgets()->count();
    const QPoint start = tileCentre(WidgetLibraryItem::fanSensor);
    dragAndRest(library(), start, over(library(), builderView(), statusPoint()));
    ASSERT_TRUE(builderView()->dragController().isDragging());
    EXPECT_NE(builderView()->dragController().preview(), nullptr) << "a floating preview follows the pointer";
    EXPECT_NE(builderView()->dragController().payload().find("fanSensor"), std::string::npos);
    QTest::mouseRelease(library(), Qt::LeftButton, Qt::NoModifier, over(library(), builderView(), statusPoint()));
    ASSERT_EQ(working().statusWidgets()->count(), before + 1);
    const auto added = working().statusWidgets()->items().back();
    EXPECT_EQ(added->kind(), WidgetKind::fanSensor);
    EXPECT_EQ(added->context(), WidgetContext::status);
    EXPECT_FALSE(builderView()->dragController().isDragging());

    clock->drain();
    EXPECT_TRUE(state->changeState()->hasChanged());
    state->saveChanges();
    EXPECT_EQ(saved().statusWidgets()->items().back()->kind(), WidgetKind::fanSensor);
    EXPECT_EQ(MonitorSettings::decode(settings->encode())->panelStore()->panelItems().front()
                  ->widgetStore()->statusWidgets()->items().back()->kind(),
              WidgetKind::fanSensor);
}

TEST_F(EditorViewTest, LibraryTileDroppedAtTheTopOfThePanelGoesFirst) {
    dragAndRest(library(), tileCentre(WidgetLibraryItem::uptime), over(library(), builderView(), panelTop()));
    QTest::mouseRelease(library(), Qt::LeftButton, Qt::NoModifier, over(library(), builderView(), panelTop()));
    EXPECT_EQ(working().panelWidgets()->items().front()->kind(), WidgetKind::uptime);
}

TEST_F(EditorViewTest, StatusWidgetDraggedIntoThePanelChangesContext) {
    const auto moved = working().statusWidgets()->items().front();
    const QPoint start = state->builder()->statusWidgetFrames.front().second.center().toPoint();
    dragAndRest(builderView(), start, panelTop().toPoint());
    EXPECT_EQ(builderView()->dragController().isDragging(), true);
    QTest::mouseRelease(builderView(), Qt::LeftButton, Qt::NoModifier, panelTop().toPoint());
    EXPECT_EQ(working().panelWidgets()->items().front(), moved);
    EXPECT_EQ(moved->context(), WidgetContext::panel);
    EXPECT_EQ(working().statusWidgets()->count(), 2u);
}

TEST_F(EditorViewTest, WidgetDraggedOutOfTheBuilderIsDeletedEscapeKeepsIt) {
    const auto count = working().panelWidgets()->count();
    const QPoint start = state->builder()->panelWidgetFrames.back().second.center().toPoint();
    const QPoint outside = builderView()->mapFromGlobal(library()->mapToGlobal(QPoint(40, 40)));

    dragAndRest(builderView(), start, outside);
    EXPECT_EQ(state->builder()->dragState(), DragState::removing);
    QTest::keyClick(&window, Qt::Key_Escape);
    QTest::mouseRelease(builderView(), Qt::LeftButton, Qt::NoModifier, outside);
    relayout();
    EXPECT_EQ(working().panelWidgets()->count(), count) << "cancelled with Escape";

    const auto last = working().panelWidgets()->items().back();
    dragAndRest(builderView(), state->builder()->panelWidgetFrames.back().second.center().toPoint(), outside);
    QTest::mouseRelease(builderView(), Qt::LeftButton, Qt::NoModifier, outside);
    EXPECT_EQ(working().panelWidgets()->count(), count - 1);
    EXPECT_FALSE(working().allWidgets().count(last->id()));
    EXPECT_EQ(state->builder()->interactionState()->draggedWidget(), nullptr);
}

TEST_F(EditorViewTest, ClickSelectsAndTheSideColumnShowsTheWidget) {
    const QPoint centre = state->builder()->panelWidgetFrames.front().second.center().toPoint();
    QTest::mouseClick(builderView(), Qt::LeftButton, Qt::NoModifier, centre);
    ASSERT_NE(state->builder()->selectionState()->widget(), nullptr);
    EXPECT_EQ(state->builder()->selectionState()->widget(), working().panelWidgets()->items().front());
    QApplication::processEvents();
    auto* form = editor->inspector()->findChild<WidgetSettingsView*>(QStringLiteral("selectedWidgetSettings"));
    ASSERT_NE(form, nullptr) << "the side column shows the selected widget's settings";
    EXPECT_EQ(form->widget(), working().panelWidgets()->items().front());
    QTest::mouseClick(builderView(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 300));
    EXPECT_EQ(state->builder()->selectionState()->widget(), nullptr);
}

TEST_F(EditorViewTest, OutsideEditorModeThePointerChangesNothing) {
    state->endEditing();
    relayout();
    const auto count = working().statusWidgets()->count();
    const QPoint start = state->builder()->statusWidgetFrames.front().second.center().toPoint();
    dragAndRest(builderView(), start, panelTop().toPoint());
    QTest::mouseRelease(builderView(), Qt::LeftButton, Qt::NoModifier, panelTop().toPoint());
    EXPECT_EQ(working().statusWidgets()->count(), count);
    EXPECT_EQ(state->builder()->selectionState()->widget(), nullptr);
}

TEST_F(EditorViewTest, StylePickerChoosesThemeAndMode) {
    auto style = settings->panelStyle();
    style->setAppearance({PanelAppearance::Theme::macOS, PanelAppearance::Mode::light});
    state->setSelection(WidgetEditorState::Selection::settings());
    QApplication::processEvents();
    auto* picker = editor->settingsView()->picker();
    const QRectF target = picker->previewFrame(PanelAppearance::Theme::minimal, PanelAppearance::Mode::dark);
    QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, target.center().toPoint());
    EXPECT_EQ(style->appearance(), (PanelAppearance{PanelAppearance::Theme::minimal, PanelAppearance::Mode::dark}));

    style->setAppearance({PanelAppearance::Theme::macOS, PanelAppearance::Mode::system});
    QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier,
                      picker->groupFrame(PanelAppearance::Theme::minimal).center().toPoint());
    EXPECT_EQ(style->appearance(), (PanelAppearance{PanelAppearance::Theme::minimal, PanelAppearance::Mode::system}));
}

}  // namespace
}  // namespace korvel
