/*
 * Drives the editor's views with synthetic pointer, wheel and key events, then checks the model
 * they change and the pixels they paint. Time moves only when a test moves it: a manual scheduler
 * holds the drag debounce and a shared test clock holds the easings, so a state halfway through
 * can be looked at. EditorViewTest shows a whole editor in a window, while BuilderPreviewTest
 * makes builder views of one widget over a provider it feeds by hand. Views lay out and repaint on
 * a later turn of the event loop, so events are processed before frames or pixels are read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QAccessible>

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>
#include <QTextDocumentFragment>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "../Views/WidgetFixture.hpp"
#include "KorvelUI/Core/MonitorWidget.hpp"
#include "KorvelUI/Editor/BuilderView.hpp"
#include "KorvelUI/Editor/EditorSidebar.hpp"
#include "KorvelUI/Editor/EditorViews.hpp"
#include "KorvelUI/Panel/PanelView.hpp"
#include "KorvelUI/Settings/WidgetSettingsForm.hpp"
#include "KorvelUI/Settings/WidgetSettingsView.hpp"
#include "KorvelUI/SharedViews.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Views/FocusRing.hpp"

// Readable values in failure messages.
inline void PrintTo(const QPoint& p, std::ostream* os) { *os << "(" << p.x() << ", " << p.y() << ")"; }
// GoogleTest finds these overloads by argument-dependent lookup, so they stand in the global
// namespace, where Qt declares its point and rectangle types. Inside korvel they would not be
// found.
inline void PrintTo(const QPointF& p, std::ostream* os) { *os << "(" << p.x() << ", " << p.y() << ")"; }
inline void PrintTo(const QRectF& r, std::ostream* os) {
    *os << "(" << r.x() << ", " << r.y() << " " << r.width() << "x" << r.height() << ")";
}

namespace korvel {
namespace {

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // False passes the event on to the watched widget, so counting does not keep it from
        // painting.
        return false;
    }
};

// The ids as text in the list's order, so that two lists can be compared whole, searched with
// std::find and read in a failure message.
std::vector<std::string> editor_testing_ids(const WidgetStore::Widgets& list) {
    std::vector<std::string> out;
    for (const auto& widget : list.items()) out.push_back(widgetIDText(widget->id()));
    return out;
}

// Tests of widgets: one application for the whole program.
class WidgetTest : public testing::Test {
protected:
    // GoogleTest calls this once for each suite built on the fixture; from the second suite on the
    // instance is there and nothing is made. The application refers to argc and argv for as long
    // as it lives, hence the statics, and it is left to live until the process ends.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};

// The editor in an offscreen window, driven with QTest's pointer; layout events wait on a manual clock.
class EditorViewTest : public WidgetTest {
protected:

    // The test clock goes in before the editor is made, so no view here can begin an easing on
    // another clock. A fatal failure while waiting for the window skips the test body, which would
    // otherwise work with views that were not shown. Editor mode comes last, followed by a layout,
    // because the tests read the frames that the layout leaves in the builder and the library.
    void SetUp() override {
        platform::AnimationClock::setShared(animations);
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

    // Runs before the members are destroyed, so the clock is taken out of its shared place while
    // this fixture still owns it, and no later suite runs on this one's time.
    void TearDown() override { platform::AnimationClock::setShared(nullptr); }

    // Lets the views see what changed (they look after the announcement), then moves the animation clock.
    void settle(double seconds) {
        // Events come first and the clock second, so whatever the advance itself posts is still
        // waiting on return. That is why a test that reads paints afterwards calls settle(0) or
        // processes events once more.
        QApplication::processEvents();
        animations->advance(seconds);
    }
    // deleteLater only posts an event, and processEvents does not carry it out while no event loop
    // is running. Sending the posted deletions here lets a QPointer to a finished overlay turn
    // null.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Lays out both views at once instead of waiting for their own turn. Call it after anything
    // that moves widgets and before reading their frames: a drag begun from an old frame would
    // press in the wrong place.
    void relayout() {
        QApplication::processEvents();
        builderView()->layoutNow();
        library()->layoutNow();
    }
    WidgetBuilderView* builderView() const { return editor->builderView(); }
    WidgetLibraryView* library() const { return editor->inspector()->library(); }
    // The store the builder edits, where a drop shows at once, before anything is saved.
    const WidgetStore& working() const { return *state->builder()->panel()->widgetStore(); }
    // The store of the panel the state has selected, read after saveChanges to see the edit
    // arrive. It needs a selected panel, since the pointer is followed unchecked.
    const WidgetStore& saved() const { return *state->selection().panel->widgetStore(); }

    // A point of the builder view in the coordinates of `widget` (the grabbing source).
    static QPoint over(QWidget* widget, WidgetBuilderView* builder, QPointF point) {
        // The way leads through global coordinates because mapTo would need one of the two widgets
        // to be an ancestor of the other.
        return widget->mapFromGlobal(builder->mapToGlobal(point)).toPoint();
    }
    // Presses on `source` at `start`, drags past the start distance, then to `target` (in the source's
    // coordinates) and rests there for the debounce.
    void dragAndRest(QWidget* source, QPoint start, QPoint target) {
        // On return the button is still down. The caller looks at the drag in progress and then
        // ends it with a release, or cancels it with Escape and releases afterwards.
        QTest::mousePress(source, Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(source, start + QPoint(12, 12));
        QTest::mouseMove(source, target);
        // Moves the scheduler by exactly the debounce, so the rest is over without any real
        // waiting. The animation clock is not touched, so a glide that the drag sets off is still
        // at its start.
        clock->advance(WidgetBuilder::debounceSeconds);
        relayout();
    }
    // Halfway down the status row (34 / 2 = 17) and 20 points in from the trailing edge. The row's
    // widgets are centred, so this lies past the last of them and a drop goes to the end of the
    // row.
    QPointF statusPoint() const { return QPointF(builderView()->width() - 20, 17); }
    QPointF panelTop() const {
        // The panel must hold a widget, as front() on an empty list is undefined. The point is 5
        // points below the first widget's top edge, in its upper half, which means a place before
        // it.
        const auto& frames = state->builder()->panelWidgetFrames;
        return frames.front().second.topLeft() + QPointF(40, 5);
    }
    // at() throws for an item without a laid-out tile, so a wrong item ends the test here instead
    // of pressing at some made-up point.
    QPoint tileCentre(WidgetLibraryItem item) { return library()->coordinator().itemFrames.at(item).center().toPoint(); }

    // The order of these members counts: the state is made from the settings and the scheduler,
    // which must exist by then, and the window, declared after them, is destroyed before them
    // together with the editor inside it.
    std::shared_ptr<ManualEditorScheduler> clock = std::make_shared<ManualEditorScheduler>();
    std::shared_ptr<platform::TestAnimationClock> animations = std::make_shared<platform::TestAnimationClock>();
    // The function given here runs its work on the spot, so what a batch hands over is done by the
    // time the call returns.
    testing_support::WidgetFixture fixture =
        testing_support::WidgetFixture::make([](std::function<void()> work) { work(); });
    std::shared_ptr<MonitorSettings> settings = MonitorSettings::make(MonitorDeviceCapabilities{true});
    std::shared_ptr<WidgetEditorState> state = WidgetEditorState::make(settings, MonitorDeviceCapabilities{true}, clock);
    QWidget window;
    // Owned by the window, which becomes its parent, so it must not be deleted here.
    MonitorEditorView* editor = nullptr;
};

// Follows one widget the whole way: from the library tile to the working panel, to the change
// state, to the saved panel and through an encode and decode of the settings. A loss on the way
// shows at the step where it happens.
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

    // Lets work still waiting on the scheduler run before the change state is asked.
    clock->drain();
    EXPECT_TRUE(state->changeState()->hasChanged());
    state->saveChanges();
    EXPECT_EQ(saved().statusWidgets()->items().back()->kind(), WidgetKind::fanSensor);
    // Reads the settings back from their encoded form, so the widget has to survive the round trip
    // and not only sit in memory.
    EXPECT_EQ(MonitorSettings::decode(settings->encode())->panelStore()->panelItems().front()
                  ->widgetStore()->statusWidgets()->items().back()->kind(),
              WidgetKind::fanSensor);
}

// The counterpart of a drop past a widget's middle, which goes after that widget; the test of the
// scrolled panel covers that side.
TEST_F(EditorViewTest, LibraryTileDroppedAtTheTopOfThePanelGoesFirst) {
    dragAndRest(library(), tileCentre(WidgetLibraryItem::uptime), over(library(), builderView(), panelTop()));
    QTest::mouseRelease(library(), Qt::LeftButton, Qt::NoModifier, over(library(), builderView(), panelTop()));
    EXPECT_EQ(working().panelWidgets()->items().front()->kind(), WidgetKind::uptime);
}

TEST_F(EditorViewTest, StatusWidgetDraggedIntoThePanelChangesContext) {
    // The pointer is kept, not just the id: the check after the drop compares it with the panel's
    // first entry, so a move that made a copy would fail.
    const auto moved = working().statusWidgets()->items().front();
    const QPoint start = state->builder()->statusWidgetFrames.front().second.center().toPoint();
    dragAndRest(builderView(), start, panelTop().toPoint());
    EXPECT_EQ(builderView()->dragController().isDragging(), true);
    QTest::mouseRelease(builderView(), Qt::LeftButton, Qt::NoModifier, panelTop().toPoint());
    EXPECT_EQ(working().panelWidgets()->items().front(), moved);
    EXPECT_EQ(moved->context(), WidgetContext::panel);
    // The status row begins with three widgets, so one dragged out leaves 3 - 1 = 2.
    EXPECT_EQ(working().statusWidgets()->count(), 2u);
}

TEST_F(EditorViewTest, WidgetDraggedOutOfTheBuilderIsDeletedEscapeKeepsIt) {
    const auto count = working().panelWidgets()->count();
    const QPoint start = state->builder()->panelWidgetFrames.back().second.center().toPoint();
    // A point over the library, 40 points in from its corner, told in the builder's coordinates.
    // It lies outside the builder's rectangle, which is what turns the drag into a removal.
    const QPoint outside = builderView()->mapFromGlobal(library()->mapToGlobal(QPoint(40, 40)));

    dragAndRest(builderView(), start, outside);
    EXPECT_EQ(state->builder()->dragState(), DragState::removing);
    // Removing is only a state while the button is down, so Escape can still take it back. The
    // release that follows must then find no drag to finish.
    QTest::keyClick(&window, Qt::Key_Escape);
    QTest::mouseRelease(builderView(), Qt::LeftButton, Qt::NoModifier, outside);
    relayout();
    EXPECT_EQ(working().panelWidgets()->count(), count) << "cancelled with Escape";

    const auto last = working().panelWidgets()->items().back();
    // The frames are read again here, because the cancelled drag was followed by a new layout.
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
    // The side column follows the selection on a later turn of the event loop; searched before
    // that, it would have no settings view for the widget yet.
    QApplication::processEvents();
    auto* form = editor->inspector()->findChild<WidgetSettingsView*>(QStringLiteral("selectedWidgetSettings"));
    ASSERT_NE(form, nullptr) << "the side column shows the selected widget's settings";
    EXPECT_EQ(form->widget(), working().panelWidgets()->items().front());
    // A spot near the left edge where no widget lies: a click on nothing clears the selection.
    QTest::mouseClick(builderView(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 300));
    EXPECT_EQ(state->builder()->selectionState()->widget(), nullptr);
}

TEST_F(EditorViewTest, OutsideEditorModeThePointerChangesNothing) {
    state->endEditing();
    relayout();
    const auto count = working().statusWidgets()->count();
    // Taken after the layout that follows the end of editing, so the press truly lands on a
    // widget. A press beside it would also change nothing and prove nothing.
    const QPoint start = state->builder()->statusWidgetFrames.front().second.center().toPoint();
    dragAndRest(builderView(), start, panelTop().toPoint());
    QTest::mouseRelease(builderView(), Qt::LeftButton, Qt::NoModifier, panelTop().toPoint());
    EXPECT_EQ(working().statusWidgets()->count(), count);
    EXPECT_EQ(state->builder()->selectionState()->widget(), nullptr);
}

// Most visits of the page never open the settings: that page is made when it is first shown, in the editor's
// appearance, and kept from then on.
TEST_F(EditorViewTest, TheSettingsPageIsMadeWhenFirstShown) {
    // The views have no meta-object of their own, so they are told apart by their type.
    const auto pages = [&] {
        std::vector<MonitorSettingsView*> found;
        for (QWidget* child : editor->findChildren<QWidget*>())
            if (auto* page = dynamic_cast<MonitorSettingsView*>(child)) found.push_back(page);
        return found;
    };
    // findChildren finds hidden widgets too, so an empty list means that the page does not exist,
    // not merely that it is out of sight.
    EXPECT_TRUE(pages().empty());
    // Set while there is no page to hear of the change, so the page is made in an editor that is
    // already dark.
    editor->setDark(true);
    state->setSelection(WidgetEditorState::Selection::settings());
    QApplication::processEvents();
    ASSERT_EQ(pages().size(), 1u);
    MonitorSettingsView* made = pages().front();
    EXPECT_EQ(editor->settingsView(), made);
    EXPECT_TRUE(made->isVisible());
    EXPECT_FALSE(builderView()->isVisible());

    state->setSelection(WidgetEditorState::Selection::of(settings->panelStore()->panelItems().front()));
    QApplication::processEvents();
    EXPECT_TRUE(builderView()->isVisible());
    EXPECT_FALSE(made->isVisible());
    state->setSelection(WidgetEditorState::Selection::settings());
    QApplication::processEvents();
    // Compares the whole list with the one pointer: the second visit shows the same page and adds
    // no other.
    EXPECT_EQ(pages(), std::vector<MonitorSettingsView*>{made});
    EXPECT_TRUE(made->isVisible());
}

TEST_F(EditorViewTest, StylePickerChoosesThemeAndMode) {
    auto style = settings->panelStyle();
    // The start differs from the target in theme and in mode, so neither can be right by having
    // been so before.
    style->setAppearance({PanelAppearance::Theme::macOS, PanelAppearance::Mode::light});
    state->setSelection(WidgetEditorState::Selection::settings());
    QApplication::processEvents();
    auto* picker = editor->settingsView()->picker();
    const QRectF target = picker->previewFrame(PanelAppearance::Theme::minimal, PanelAppearance::Mode::dark);
    QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, target.center().toPoint());
    EXPECT_EQ(style->appearance(), (PanelAppearance{PanelAppearance::Theme::minimal, PanelAppearance::Mode::dark}));

    style->setAppearance({PanelAppearance::Theme::macOS, PanelAppearance::Mode::system});
    // In system mode a click chooses a whole theme group. The theme changes to minimal and the
    // mode stays at system, although the group holds a light and a dark sample.
    QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier,
                      picker->groupFrame(PanelAppearance::Theme::minimal).center().toPoint());
    EXPECT_EQ(style->appearance(), (PanelAppearance{PanelAppearance::Theme::minimal, PanelAppearance::Mode::system}));
}

TEST_F(EditorViewTest, StylePickerChoosesByTheKeys) {
    using Theme = PanelAppearance::Theme;
    using Mode = PanelAppearance::Mode;
    auto style = settings->panelStyle();
    style->setAppearance({Theme::macOS, Mode::light});
    state->setSelection(WidgetEditorState::Selection::settings());
    QApplication::processEvents();
    auto* picker = editor->settingsView()->picker();
    EXPECT_NE(picker->focusPolicy() & Qt::TabFocus, 0) << "Tab reaches it";
    struct Step {
        Qt::Key key;
        PanelAppearance after;
    };
    // Each step goes on from where the last one ended, so the four keys walk round the grid of two
    // themes by two modes and come back to the start: dark, the other theme, light, the first
    // theme again.
    for (const Step& step : {Step{Qt::Key_Right, {Theme::macOS, Mode::dark}}, Step{Qt::Key_Down, {Theme::minimal, Mode::dark}},
                             Step{Qt::Key_Left, {Theme::minimal, Mode::light}}, Step{Qt::Key_Up, {Theme::macOS, Mode::light}}}) {
        QTest::keyClick(picker, step.key);
        EXPECT_EQ(style->appearance(), step.after) << step.key;
    }
    // In system mode there is one choice for each theme, so Right moves to the next theme where it
    // moved to the next mode before.
    style->setAppearance({Theme::macOS, Mode::system});
    QTest::keyClick(picker, Qt::Key_Right);
    EXPECT_EQ(style->appearance(), (PanelAppearance{Theme::minimal, Mode::system})) << "in system mode the other theme";
    QApplication::processEvents();
    // With the system's mode the description is the theme's title alone, without a word for light
    // or dark.
    EXPECT_EQ(picker->accessibleDescription(), WidgetStylePicker::themeTitle(Theme::minimal));
}

TEST_F(EditorViewTest, StatusRowStaysWhileThePanelScrollsUnderIt) {
    // 280 points lower than the window of the set-up, so the default panel no longer fits and has
    // to scroll.
    window.resize(900, 420);
    relayout();
    auto* bar = builderView()->scrollBar();
    ASSERT_TRUE(bar->isVisible()) << "the default panel is taller than the area";
    EXPECT_GE(bar->geometry().top(), 34) << "the bar runs below the status row only";
    EXPECT_DOUBLE_EQ(state->builder()->panelBuilderFrame.top(), 34 + WidgetBuilderView::panelTopInset);
    // Copies, not references: the builder's own lists change as the panel scrolls, and the checks
    // below need the places from before.
    const auto status = state->builder()->statusWidgetFrames;
    const auto panel = state->builder()->panelWidgetFrames;

    // An angle delta counts eighths of a degree, 120 to a usual wheel notch, so -240 is two
    // notches towards the foot of the panel. The pixel delta is left empty, as with a plain mouse
    // wheel.
    QWheelEvent wheel(QPointF(300, 300), builderView()->mapToGlobal(QPointF(300, 300)), QPoint(), QPoint(0, -240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(builderView(), &wheel);
    const int offset = bar->value();
    ASSERT_GT(offset, 0) << "the wheel scrolls the panel";
    EXPECT_EQ(state->builder()->statusWidgetFrames, status) << "the status row does not move";
    ASSERT_EQ(state->builder()->panelWidgetFrames.size(), panel.size());
    for (std::size_t i = 0; i < panel.size(); ++i)
        EXPECT_EQ(state->builder()->panelWidgetFrames[i].second, panel[i].second.translated(0, -offset));
    // A point of the status band belongs to the status row even where the panel lies under it.
    const auto first = state->builder()->panelWidgetFrames.front();
    // Worth asking only when the first widget has moved under the 34-point row. The height 20 is
    // inside the row, so a hit must be a status widget; no hit is right as well, as the row may be
    // empty at that x.
    if (first.second.top() < 34) {
        const auto hit = state->builder()->widgetHit(QPointF(first.second.center().x(), 20));
        EXPECT_TRUE(!hit || hit->context == WidgetContext::status);
    }
    // Dragging onto the scrolled panel lands where the pointer is: past the middle of a widget in view.
    const auto& frames = state->builder()->panelWidgetFrames;
    // Looks for a widget wholly in view, below the status row and above the lower edge, so that
    // the point aimed at is covered by nothing.
    auto visible = std::find_if(frames.begin(), frames.end(), [&](const auto& entry) {
        return entry.second.top() >= 34 && entry.second.bottom() < builderView()->height();
    });
    ASSERT_NE(visible, frames.end());
    // The id is copied before the drag, because the iterator points into a list that the drop and
    // the layout after it change.
    const auto beside = visible->first;
    const QPoint target = (visible->second.topLeft() + QPointF(40, visible->second.height() - 4)).toPoint();
    const auto moved = working().statusWidgets()->items().front()->id();
    dragAndRest(builderView(), status.front().second.center().toPoint(), target);
    QTest::mouseRelease(builderView(), Qt::LeftButton, Qt::NoModifier, target);
    const auto ids = editor_testing_ids(*working().panelWidgets());
    const auto at = std::find(ids.begin(), ids.end(), widgetIDText(beside));
    ASSERT_NE(at, ids.end());
    // Checked before it is read: were that widget the last of the panel, at + 1 would be the end
    // and could not be dereferenced.
    ASSERT_NE(at + 1, ids.end());
    EXPECT_EQ(*(at + 1), widgetIDText(moved)) << "just after the widget it was dropped on";
}

// Records where a widget is painted.
class PaintRegionRecorder : public QObject {
public:
    // Adds up over the paints since it was last emptied, in the watched widget's coordinates.
    // Tests empty it to see one batch alone.
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The event's region is taken, not its rectangle: a rectangle round two widgets would also
        // cover the gap between them and make it look painted.
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// At rest the builder copies its kept backdrops (the materials, tiles, shadows, selection) and draws the widgets'
// contents over them: what it shows is what a whole paint draws, after each kind of change.
TEST_F(EditorViewTest, AtRestTheBuilderShowsWhatAWholePaintDraws) {
    // Low enough for the panel to scroll. If it fitted, the bar's maximum would be 0 and the
    // scrolling step below would change nothing.
    window.resize(900, 420);
    relayout();
    settle(1);
    auto* view = builderView();
    // The view alone at its screen's pixel ratio, without its children (the scroll bar, the help button).
    const auto shown = [&] {
        const qreal ratio = view->devicePixelRatioF();
        // The image is sized in device pixels: a view 600 points wide at a ratio of 2 needs 1200
        // pixels. With the ratio set on the image, painting goes on in points.
        QImage image((QSizeF(view->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        // The cast picks QWidget's render, which the view's own render(ratio) hides. Empty flags
        // leave out the children and the window's background, both of which the default flags
        // would draw.
        static_cast<QWidget*>(view)->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    };
    const auto whole = [&] { return view->render(view->devicePixelRatioF()); };
    const QImage first = shown();
    EXPECT_EQ(first, whole());
    // Keeps the comparison meaningful: a view that kept no backdrop and drew everything each time
    // would match the whole paint as well.
    ASSERT_GT(view->backdropDraws(), 0) << "the view at rest paints from its backdrops";

    // Asked for anew by each step that uses it, since scrolling and resizing move the frames.
    const auto frame = [&] { return state->builder()->panelWidgetFrames.front().second; };
    struct Step {
        const char* change;
        std::function<void()> make;
    };
    // The order counts, as each step goes on from what the last one left: the first widget is
    // selected before the panel scrolls, and the last one only after the look and the window have
    // changed.
    const std::vector<Step> steps = {
        {"a batch", [&] { fixture.applyBatch(7); }},
        {"a widget selected", [&] { state->builder()->selectWidget(frame().center()); }},
        {"another batch", [&] { fixture.applyBatch(13); }},
        {"the panel scrolled", [&] { view->scrollBar()->setValue(view->scrollBar()->maximum() / 2); }},
        {"the panel's look", [&] {
             settings->panelStyle()->setAppearance({PanelAppearance::Theme::minimal, PanelAppearance::Mode::dark});
         }},
        {"the dark status row", [&] { editor->setDark(true); }},
        {"the window narrower", [&] { window.resize(800, 420); }},
        {"another widget selected", [&] {
             state->builder()->selectWidget(state->builder()->panelWidgetFrames.back().second.center());
         }},
    };
    QImage before = first;
    for (const auto& step : steps) {
        step.make();
        // One second takes the easings to their end. The second call moves no time and handles
        // what the last frame posted, so the picture is one at rest.
        settle(1);
        settle(0);
        const QImage after = shown();
        // Without this a step that did nothing would pass, since two unchanged pictures also agree
        // with each other.
        EXPECT_NE(after, before) << step.change << " shows";
        EXPECT_EQ(after, whole()) << "after " << step.change;
        before = after;
    }
}

// A batch draws the widgets again where they are and nothing else: the backdrops stay as they were.
TEST_F(EditorViewTest, ABatchRepaintsOnlyTheWidgetsOverTheKeptBackdrops) {
    settle(1);
    auto* view = builderView();
    // Paints the view once, so the backdrops are made before their count is taken as the base.
    view->grab();
    const int draws = view->backdropDraws();
    PaintRegionRecorder recorder;
    // Qt drops a filter by itself when the filter object is destroyed, so the recorder, a local,
    // may go before the view does.
    view->installEventFilter(&recorder);
    QApplication::processEvents();  // what the set-up left to paint
    recorder.painted = QRegion();
    fixture.applyBatch(7);
    settle(0);
    QApplication::processEvents();
    ASSERT_FALSE(recorder.painted.isEmpty()) << "the new readings are painted";
    // The places a repaint may touch: each frame rounded outwards to whole points, with 2 points
    // more on each side.
    QRegion frames;
    for (const auto& list : {state->builder()->panelWidgetFrames, state->builder()->statusWidgetFrames})
        for (const auto& [id, at] : list) frames += at.toAlignedRect().adjusted(-2, -2, 2, 2);
    EXPECT_TRUE((recorder.painted - frames).isEmpty()) << "only the widgets' places";

    // An unchanged count shows that the new readings were drawn over the kept backdrops.
    EXPECT_EQ(view->backdropDraws(), draws);

    // A selection changes the backdrop: it is drawn again.
    state->builder()->selectWidget(state->builder()->panelWidgetFrames.front().second.center());
    settle(1);
    settle(0);
    // Makes the view paint now, so that the count read next includes the backdrop for the
    // selection.
    view->grab();
    EXPECT_GT(view->backdropDraws(), draws);
}

// A batch draws the widgets again, and repaints a widget's place only when the widget now looks different: the
// processes' shares that stay repaint neither their panel widget nor their status item, while the cores' and the
// graphics processors' new figures repaint theirs; what shows is still what a whole paint draws.
TEST_F(EditorViewTest, ABatchRepaintsOnlyTheWidgetsThatNowLookDifferent) {
    settle(1);
    auto* view = builderView();
    view->grab();
    PaintRegionRecorder recorder;
    view->installEventFilter(&recorder);
    // Repaints still waiting from earlier are handled first and then forgotten, so the region
    // returned belongs to this batch alone.
    const auto paintedBy = [&](int batch) {
        QApplication::processEvents();
        recorder.painted = QRegion();
        fixture.applyBatch(batch);
        settle(0);
        QApplication::processEvents();
        return recorder.painted;
    };
    // Each widget's inside (clear of the 2 points its neighbour's repaint may take) by kind and context.
    std::map<std::pair<WidgetKind, WidgetContext>, QRegion> inside;
    const auto& builder = *state->builder();
    // The frame lists hold ids and places but no kinds, so each widget's id is looked up in both
    // of them. Places are joined with +=, which lets several widgets of one kind and context count
    // together. A frame of 100 by 60 points leaves an inside of 92 by 52.
    for (const auto& store : {working().panelWidgets(), working().statusWidgets()})
        for (const auto& widget : store->items())
            for (const auto& [context, list] : {std::pair{WidgetContext::panel, builder.panelWidgetFrames},
                                                std::pair{WidgetContext::status, builder.statusWidgetFrames}})
                for (const auto& [id, at] : list)
                    if (id == widget->id())
                        inside[{widget->kind(), context}] += at.toAlignedRect().adjusted(4, 4, -4, -4);
    const auto repainted = [&](const QRegion& painted, WidgetKind kind, WidgetContext context) {
        // EXPECT_NE records the failure but does not leave the function, so the iterator is tested
        // again before it is read.
        const auto found = inside.find({kind, context});
        EXPECT_NE(found, inside.end()) << "no widget of kind " << static_cast<int>(kind);
        return found != inside.end() && !(painted & found->second).isEmpty();
    };
    // One panel widget and one status item for the processes must be there, or the checks that
    // they were not repainted would say nothing.
    ASSERT_EQ(inside.count({WidgetKind::processUsage, WidgetContext::panel}), 1U);
    ASSERT_EQ(inside.count({WidgetKind::processUsage, WidgetContext::status}), 1U);

    const QRegion painted = paintedBy(41);
    EXPECT_FALSE(repainted(painted, WidgetKind::processUsage, WidgetContext::panel)) << "the same shares";
    EXPECT_FALSE(repainted(painted, WidgetKind::processUsage, WidgetContext::status)) << "the same shares";
    EXPECT_TRUE(repainted(painted, WidgetKind::cpuCores, WidgetContext::panel)) << "the cores' new figures";
    EXPECT_TRUE(repainted(painted, WidgetKind::gpuUsage, WidgetContext::panel)) << "the new usage";
    EXPECT_TRUE(repainted(painted, WidgetKind::gpuUsage, WidgetContext::status)) << "the new usage";

    // One pixel to each point, which is the ratio that render(1) is asked for below; pictures of
    // different sizes could not be equal.
    QImage shown(view->size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    static_cast<QWidget*>(view)->render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(shown, view->render(1));
}

// A status widget's width follows its reading (a fan's speed, "0 RPM" or "1877 RPM"): the row is centred
// again, and the panel under it keeps its backdrop.
TEST_F(EditorViewTest, AStatusWidgetThatWidensCentresItsRowAgainAndKeepsThePanelsBackdrop) {
    auto* view = builderView();
    const auto fanSpeed = [&](int rpm) {
        StatsUpdateBatch batch;
        batch.services = {DaemonService::sensors};
        // Both fans get the same speed, so it does not matter which of them the widget shows.
        for (int fan = 0; fan < 2; ++fan) {
            StatsFanSnapshot s;
            s.index = fan;
            s.identifier = "fan" + std::to_string(fan + 1);
            s.name = fan == 0 ? "CPU Fan" : "Case Fan";
            s.currentRPM = rpm;
            s.maximumRPM = 4000;
            s.updatedAt = Date::fromUnixTime(1'700'000'100);
            batch.fans.push_back(s);
        }
        fixture.provider->apply(batch, fixture.tracked, HardwareCatalogSnapshot{});
        // Ends each feed with the view settled and painted, so frames and backdrop counts read
        // after the call already include the new speed.
        settle(1);
        settle(0);
        view->grab();
    };
    dragAndRest(library(), tileCentre(WidgetLibraryItem::fanSensor), over(library(), view, statusPoint()));
    QTest::mouseRelease(library(), Qt::LeftButton, Qt::NoModifier, over(library(), view, statusPoint()));
    ASSERT_EQ(working().statusWidgets()->items().back()->kind(), WidgetKind::fanSensor);
    relayout();
    fanSpeed(0);
    // A copy, to be held against the frames after the second speed. The count of backdrop draws is
    // taken at the same moment.
    const auto slow = state->builder()->statusWidgetFrames;
    const int draws = view->backdropDraws();
    fanSpeed(1877);
    const auto fast = state->builder()->statusWidgetFrames;
    ASSERT_EQ(fast.size(), slow.size());
    // "1877 RPM" has three characters more than "0 RPM".
    ASSERT_GT(fast.back().second.width(), slow.back().second.width()) << "the fan's speed is longer";
    // A centred row leaves the same gap on both sides, so its left and right edges add up to the
    // view's width. In a view 600 points wide a row from 200 to 400 gives 600; a point of rounding
    // is allowed.
    EXPECT_NEAR(fast.front().second.left() + fast.back().second.right(), view->width(), 1) << "centred";
    // The added width goes to both sides, so the first widget moves left although the one that
    // grew is at the other end.
    EXPECT_LT(fast.front().second.left(), slow.front().second.left());
    EXPECT_EQ(view->backdropDraws(), draws);
    QImage shown(view->size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    static_cast<QWidget*>(view)->render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(shown, view->render(1));
}

TEST_F(EditorViewTest, HelpButtonSpeaksOfThePanelOrOfTheCombinedPanel) {
    // Held across the change of selection below: the button stays the same one and its text has to
    // follow.
    auto* help = builderView()->helpButton();
    ASSERT_TRUE(help->isVisible());
    EXPECT_TRUE(help->toolTip().startsWith(QStringLiteral("<p><b>Editing a Panel</b></p><p>You can edit the Monitor panel")));
    EXPECT_EQ(help->toolTip(), builderHelpToolTip(builderHelpText(false)));
    EXPECT_EQ(builderHelpText(false).sections.size(), 3u);
    const auto panelArea = state->builder()->panelBuilderFrame;
    EXPECT_NEAR(help->geometry().center().y(), panelArea.center().y(), 1) << "at the middle of the trailing edge";
    EXPECT_GE(help->geometry().left(), panelArea.right()) << "beside the panel, not over its widgets";

    state->setSelection(WidgetEditorState::Selection::of(settings->panelStore()->combinedPanel()));
    relayout();
    EXPECT_TRUE(help->toolTip().startsWith(QStringLiteral("<p><b>Editing the Combined Panel</b></p>")));
    // The tooltip is HTML. As plain text the sentence can be searched for whole, without tags or
    // escapes in between.
    EXPECT_TRUE(QTextDocumentFragment::fromHtml(help->toolTip()).toPlainText().contains(
        QStringLiteral("Linked panels will only show if they are enabled in your panel list.")));
    EXPECT_EQ(builderHelpText(true).sections.size(), 3u);
}

TEST_F(EditorViewTest, ClipGrowsWhileEditingAndShrinksAfter) {
    // The set-up switched editor mode on, which set the growth going; half a second is enough for
    // it to end.
    settle(0.5);
    EXPECT_DOUBLE_EQ(builderView()->clipGrowth(), WidgetBuilderView::editingClipGrowth);
    state->endEditing();
    relayout();
    // Stops a tenth of a second into the way back, to tell an easing from a jump: a jump would
    // already stand at 0.
    settle(0.1);
    const double midway = builderView()->clipGrowth();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, WidgetBuilderView::editingClipGrowth);
    settle(0.5);
    EXPECT_DOUBLE_EQ(builderView()->clipGrowth(), 0);
    // An easing that did not end would go on asking for frames and keep the editor repainting at
    // rest.
    EXPECT_FALSE(animations->needsFrames()) << "no frames once nothing moves";
}

TEST_F(EditorViewTest, HoverAndSelectionEaseInAndFramesStopAfterwards) {
    settle(1);
    // Copies of the id and the place, so they stay good when the builder's list is laid out again.
    const auto [id, frame] = state->builder()->panelWidgetFrames.front();
    // From elsewhere first: a move to where the pointer already is (left there by an earlier test) is no move.
    QTest::mouseMove(builderView(), QPoint(2, builderView()->height() - 2));
    QTest::mouseMove(builderView(), (frame.topLeft() + QPointF(frame.width() * 0.8, frame.height() * 0.3)).toPoint());
    // The pointer's move is handled here while no time passes, so the hover has begun and still
    // stands at 0.
    settle(0);
    EXPECT_DOUBLE_EQ(builderView()->presentedHover(id), 0) << "the hover starts from rest";
    EXPECT_TRUE(animations->needsFrames());
    settle(0.1);
    EXPECT_GT(builderView()->presentedHover(id), 0);
    EXPECT_LT(builderView()->presentedHover(id), 1);
    // With the 0.1 before it this makes a quarter of a second, by which the hover is complete.
    settle(0.15);
    EXPECT_DOUBLE_EQ(builderView()->presentedHover(id), 1);
    EXPECT_FALSE(animations->needsFrames());

    QTest::mouseClick(builderView(), Qt::LeftButton, Qt::NoModifier, frame.center().toPoint());
    settle(0.1);
    EXPECT_GT(builderView()->presentedSelection(id), 0);
    EXPECT_LT(builderView()->presentedSelection(id), 1);
    // The selection gets 0.1 + 0.2 = 0.3 seconds in all and must be complete by then.
    settle(0.2);
    EXPECT_DOUBLE_EQ(builderView()->presentedSelection(id), 1);
}

TEST_F(EditorViewTest, WidgetsGlideToTheirNewPlaces) {
    settle(1);
    const auto [firstID, before] = state->builder()->panelWidgetFrames.front();
    dragAndRest(library(), tileCentre(WidgetLibraryItem::uptime), over(library(), builderView(), panelTop()));
    QTest::mouseRelease(library(), Qt::LeftButton, Qt::NoModifier, over(library(), builderView(), panelTop()));
    relayout();
    // Found by its id, not by its position: the new widget is now the first, so front() would give
    // the wrong frame.
    QRectF after;
    for (const auto& [id, frame] : state->builder()->panelWidgetFrames)
        if (id == firstID) after = frame;
    ASSERT_GT(after.top(), before.top()) << "the new widget went above it";
    // The builder's list already holds the final place, while presentedFrame is what is being
    // drawn. Neither the drag nor the layout moves the animation clock, so the glide has not yet
    // left its start.
    EXPECT_EQ(*builderView()->presentedFrame(firstID), before) << "it starts from where it was";
    settle(0.15);
    const QRectF midway = *builderView()->presentedFrame(firstID);
    EXPECT_GT(midway.top(), before.top());
    EXPECT_LT(midway.top(), after.top());
    // 0.15 + 0.2 = 0.35 seconds after the start the drawn place and the laid-out place are the
    // same again.
    settle(0.2);
    EXPECT_EQ(*builderView()->presentedFrame(firstID), after);
}

TEST_F(EditorViewTest, NewWidgetLetGoOutsideSlidesBackAndAddsNothing) {
    const auto before = working().allWidgets().size();
    const QPoint start = tileCentre(WidgetLibraryItem::fanSensor);
    // 30 points across and 60 down from the tile's centre is still over the library, so the
    // builder has no place for the widget.
    dragAndRest(library(), start, start + QPoint(30, 60));
    auto* preview = builderView()->dragController().preview();
    ASSERT_NE(preview, nullptr);
    // Read before the release, which ends the drag and hands the image over to the slide back.
    const QPoint away = preview->pos();
    QTest::mouseRelease(library(), Qt::LeftButton, Qt::NoModifier, start + QPoint(30, 60));
    EXPECT_EQ(working().allWidgets().size(), before);
    // A QPointer turns null when its widget is deleted, so the end of the slide can be seen
    // without touching a widget that is gone.
    QPointer<QWidget> sliding = window.findChild<QWidget*>(QStringLiteral("editorDragPreviewSlidingBack"));
    ASSERT_NE(sliding, nullptr) << "the image goes back to the library";
    // Half the time shows the image on its way. The whole time added after it makes one and a
    // half, well past the end, and the deletion is then flushed.
    settle(EditorDragController::slideBackSeconds / 2);
    EXPECT_NE(sliding->pos(), away);
    settle(EditorDragController::slideBackSeconds);
    flushDeletes();
    EXPECT_TRUE(sliding.isNull()) << "and goes away once it is there";
    // The puff belongs to a widget taken out of the panel; a new one that was never in it only
    // slides back.
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("editorPoof")), nullptr);
}

TEST_F(EditorViewTest, WidgetDraggedOutPuffsAwayButNotWhenCancelled) {
    const QPoint outside = builderView()->mapFromGlobal(library()->mapToGlobal(QPoint(40, 40)));
    dragAndRest(builderView(), state->builder()->panelWidgetFrames.back().second.center().toPoint(), outside);
    QTest::keyClick(&window, Qt::Key_Escape);
    QTest::mouseRelease(builderView(), Qt::LeftButton, Qt::NoModifier, outside);
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("editorPoof")), nullptr) << "Escape keeps the widget";
    // Brings the frames up to date after the cancelled drag, since the next one starts from the
    // last frame.
    relayout();

    dragAndRest(builderView(), state->builder()->panelWidgetFrames.back().second.center().toPoint(), outside);
    QTest::mouseRelease(builderView(), Qt::LeftButton, Qt::NoModifier, outside);
    QPointer<QWidget> poof = window.findChild<QWidget*>(QStringLiteral("editorPoof"));
    ASSERT_NE(poof, nullptr);
    // Both points are compared in the window's coordinates. A distance of 2 allows a point of
    // rounding across and another one down.
    EXPECT_LE((poof->geometry().center() - window.mapFromGlobal(builderView()->mapToGlobal(outside))).manhattanLength(), 2)
        << "the puff is where the widget was let go";
    EXPECT_EQ(builderView()->dragController().preview(), nullptr);
    // A little over the puff's length, so the last step is surely past its end and not just on it.
    settle(EditorDragController::poofSeconds + 0.05);
    flushDeletes();
    EXPECT_TRUE(poof.isNull());
    EXPECT_FALSE(animations->needsFrames());
}

TEST_F(EditorViewTest, TheTopScrollAreaOfTheColumnCarriesTheToolbarInset) {
    auto* inspector = editor->inspector();
    const double inset = MenuEditorInspector::defaultTopInset;
    EXPECT_EQ(inspector->libraryScrollArea()->topPadding(), inset);
    EXPECT_EQ(inspector->libraryScrollArea()->scrollInset(), inset);
    // Nothing is selected yet, so the library is the topmost area of the column and has the inset
    // to itself.
    EXPECT_EQ(inspector->settingsScrollArea(), nullptr);
    auto* bar = inspector->libraryScrollArea()->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_GE(bar->mapTo(inspector->libraryScrollArea(), QPoint(0, 0)).y(), inset) << "the bar starts below it";

    // Selecting a widget puts its settings on top of the column. The inset moves there, and the
    // library gives it up, or there would be a second gap in the middle.
    QTest::mouseClick(builderView(), Qt::LeftButton, Qt::NoModifier,
                      state->builder()->panelWidgetFrames.front().second.center().toPoint());
    QApplication::processEvents();
    ASSERT_NE(inspector->settingsScrollArea(), nullptr);
    EXPECT_EQ(inspector->settingsScrollArea()->topPadding(), inset);
    EXPECT_EQ(inspector->settingsScrollArea()->scrollInset(), inset);
    EXPECT_EQ(inspector->libraryScrollArea()->topPadding(), 0);
    EXPECT_EQ(inspector->libraryScrollArea()->scrollInset(), 0);

    // Without a toolbar there is nothing to keep clear of: the inset goes to 0 and the builder
    // begins at the editor's upper edge.
    editor->setToolbarHeight(0);
    QApplication::processEvents();
    EXPECT_EQ(inspector->settingsScrollArea()->topPadding(), 0);
    EXPECT_EQ(builderView()->mapTo(editor, QPoint(0, 0)).y(), 0);
}

TEST_F(EditorViewTest, StylePickerHighlightGlidesAndLeavesTheSamplesUncovered) {
    auto style = settings->panelStyle();
    style->setAppearance({PanelAppearance::Theme::macOS, PanelAppearance::Mode::light});
    state->setSelection(WidgetEditorState::Selection::settings());
    // Lets the highlight come to rest first; still on its way, it would not match the frame
    // checked next.
    settle(1);
    auto* picker = editor->settingsView()->picker();
    using T = PanelAppearance::Theme;
    using M = PanelAppearance::Mode;
    EXPECT_EQ(picker->presentedHighlight(), picker->previewFrame(T::macOS, M::light));
    QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, picker->previewFrame(T::minimal, M::dark).center().toPoint());
    // Partway the highlight equals neither the old frame nor the new one, which a jump would.
    settle(0.15);
    const QRectF midway = picker->presentedHighlight();
    EXPECT_NE(midway, picker->previewFrame(T::macOS, M::light));
    EXPECT_NE(midway, picker->previewFrame(T::minimal, M::dark));
    settle(0.5);
    EXPECT_EQ(picker->presentedHighlight(), picker->previewFrame(T::minimal, M::dark));

    const auto area = picker->highlightArea(picker->previewFrame(T::minimal, M::dark));
    EXPECT_FALSE(area.contains(picker->sampleFrame(T::minimal, M::dark).center())) << "the sample stays uncovered";
    // The other half of the check above: an empty area would leave the sample uncovered too. This
    // point is 20 points in from the left and 6 above the lower edge, where the highlight does
    // show.
    EXPECT_TRUE(area.contains(picker->previewFrame(T::minimal, M::dark).bottomLeft() + QPointF(20, -6)));
    style->setAppearance({T::macOS, M::system});
    settle(0.5);
    // In system mode the highlight goes round the whole group, so the light and the dark sample
    // both have to stay clear of it.
    const auto group = picker->highlightArea(picker->groupFrame(T::macOS));
    EXPECT_FALSE(group.contains(picker->sampleFrame(T::macOS, M::light).center()));
    EXPECT_FALSE(group.contains(picker->sampleFrame(T::macOS, M::dark).center()));
    EXPECT_EQ(picker->presentedHighlight(), picker->groupFrame(T::macOS));
}

TEST_F(EditorViewTest, SystemAppearanceSwitchKeepsTheLookThePanelsHave) {
    auto style = settings->panelStyle();
    state->setSelection(WidgetEditorState::Selection::settings());
    QApplication::processEvents();
    auto* view = editor->settingsView();
    auto* toggle = view->systemAppearanceRow()->toggle();
    struct Case {
        bool dark;
        PanelAppearance::Mode expected;
    };
    // In system mode the panels look as the desktop does. Switching that off has to keep the look:
    // a dark desktop gives the dark mode, a light one the light mode, and the theme stays minimal.
    for (const Case c : {Case{true, PanelAppearance::Mode::dark}, Case{false, PanelAppearance::Mode::light}}) {
        style->setAppearance({PanelAppearance::Theme::minimal, PanelAppearance::Mode::system});
        editor->setDark(c.dark);
        QApplication::processEvents();
        ASSERT_TRUE(toggle->isChecked());
        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_EQ(style->appearance(), (PanelAppearance{PanelAppearance::Theme::minimal, c.expected}))
            << (c.dark ? "dark desktop" : "light desktop");
        // The switch follows the style on a later turn, so it is read, and clicked again, only
        // after that.
        QApplication::processEvents();
        EXPECT_FALSE(toggle->isChecked()) << "a light or dark mode reads as off";
        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_EQ(style->appearance().mode, PanelAppearance::Mode::system);
    }
    // What choosing the second item of the pop-up does.
    auto* menu = view->shapeRow()->menu();
    // Setting the index from code does not count as a choice by the user and sends no activated
    // signal, so the signal is sent by hand after it.
    menu->setCurrentIndex(1);
    emit menu->activated(1);
    EXPECT_EQ(style->shape(), PanelStyle::Shape::rectangular);
}

TEST_F(EditorViewTest, SettingsPageWashAndThePanelsEntranceFade) {
    settle(1);
    // Read with time enough for an entrance to have finished, as the base for the fade that a
    // return from the settings brings.
    EXPECT_DOUBLE_EQ(builderView()->entrance(), 1) << "the first panel is simply there";
    state->setSelection(WidgetEditorState::Selection::settings());
    settle(0.1);
    EXPECT_GT(editor->settingsWash(), 0);
    EXPECT_LT(editor->settingsWash(), 1);
    settle(0.5);
    EXPECT_DOUBLE_EQ(editor->settingsWash(), 1);

    // Going back runs two easings at once: the wash leaves as the panel enters. Both are caught at
    // a tenth of a second, strictly between their ends.
    state->setSelection(WidgetEditorState::Selection::of(settings->panelStore()->panelItems().front()));
    settle(0.1);
    EXPECT_LT(editor->settingsWash(), 1);
    EXPECT_GT(builderView()->entrance(), 0);
    EXPECT_LT(builderView()->entrance(), 1) << "the panel fades in and the status row slides down";
    settle(0.5);
    EXPECT_DOUBLE_EQ(builderView()->entrance(), 1);
    EXPECT_DOUBLE_EQ(editor->settingsWash(), 0);
    EXPECT_FALSE(animations->needsFrames());
}

TEST_F(EditorViewTest, ColumnCrossFadesBetweenListAndSidebar) {
    // Ends and deletes what the set-up left behind, so a cross-fade found below can only come from
    // the end of editing.
    settle(1);
    flushDeletes();
    state->endEditing();
    QApplication::processEvents();
    QPointer<QWidget> fade = editor->inspector()->findChild<QWidget*>(QStringLiteral("columnCrossfade"));
    ASSERT_NE(fade, nullptr) << "the sidebar's picture fades out over the list";
    // The list is there at once beneath the fading picture, and does not wait for the fade to end.
    EXPECT_TRUE(editor->inspector()->panelList()->isVisible());
    settle(0.5);
    flushDeletes();
    EXPECT_TRUE(fade.isNull());
    EXPECT_FALSE(animations->needsFrames());
}

TEST_F(EditorViewTest, ThePanelListIsDrivenByKeysAndNamedForScreenReaders) {
    state->endEditing();
    settle(1);
    flushDeletes();
    QApplication::processEvents();  // rows added to a shown list show on the next turn
    // Only a window that is active can give a widget the keyboard focus, so the rows could not
    // take it before this.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Looks the row up by name at each call, because the list is made anew during the test and a
    // kept pointer would point to a deleted row.
    auto row = [&](const char* title) {
        return editor->inspector()->panelList()->findChild<QWidget*>(QStringLiteral("sidebarRow:") + title);
    };
    // Gives an empty string when nothing has the focus, so a lost focus reads as a plain mismatch
    // and not as a crash.
    auto focusedTitle = [] {
        QWidget* focused = QApplication::focusWidget();
        return focused ? focused->objectName() : QString();
    };
    ASSERT_NE(row("Settings"), nullptr);
    // The reason is given as Tab because the ring is for focus that came from the keys.
    row("Settings")->setFocus(Qt::TabFocusReason);
    auto* ring = row("Settings")->findChild<platform::FocusRing*>();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());

    // The key goes to whichever widget has the focus at that moment, as a real key would, so the
    // steps follow the focus from row to row.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(focusedTitle(), "sidebarRow:Combined");
    const UUID combined = state->model()->panelStore()->combinedPanel()->id();
    ASSERT_TRUE(state->model()->panelStore()->enabledIds().count(combined));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);  // its switch
    EXPECT_FALSE(state->model()->panelStore()->enabledIds().count(combined));
    // Lets the old rows fade and be deleted, so the focus is read from the new list and not from a
    // row on its way out.
    settle(0.5);
    flushDeletes();
    QApplication::processEvents();
    EXPECT_EQ(focusedTitle(), "sidebarRow:Combined");  // the list was made anew; the focus stayed on the row

    QAccessibleInterface* entry = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->role(), QAccessible::ListItem);
    EXPECT_EQ(entry->text(QAccessible::Name), "Combined");
    // The switch is off since Space was pressed, so the entry must offer a check and report it as
    // not set.
    EXPECT_TRUE(entry->state().checkable);
    EXPECT_FALSE(entry->state().checked);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // Noted before Return is pressed, to be compared with the title of the panel that is then
    // shown.
    const QString chosen = focusedTitle();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // shows that panel
    ASSERT_TRUE(state->selection().panel);
    EXPECT_EQ(QStringLiteral("sidebarRow:") + QString::fromStdString(state->selection().panel->title()), chosen);
}

TEST_F(EditorViewTest, TheBuilderAndTheLibraryAreDrivenByKeys) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* builder = builderView();
    ASSERT_EQ(builder->focusPolicy(), Qt::StrongFocus) << "in editor mode the area takes the focus";
    const auto statusIDs = [&] { return editor_testing_ids(*working().statusWidgets()); };
    const auto before = statusIDs();
    // Two widgets are needed, as the first is about to change places with the second.
    ASSERT_GE(before.size(), 2u);
    builder->setFocus(Qt::TabFocusReason);
    auto* ring = builder->findChild<platform::FocusRing*>(QStringLiteral("builderKeyboardRing"));
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible()) << "focus from the keys shows the ring";

    // Nothing is selected yet, so the first arrow chooses the first widget instead of moving on
    // from one.
    QTest::keyClick(builder, Qt::Key_Right);
    relayout();
    // A reference, so the checks further down see each later change of the selection.
    const auto& selection = *state->builder()->selectionState();
    ASSERT_NE(selection.widget(), nullptr);
    EXPECT_EQ(widgetIDText(selection.widget()->id()), before[0]) << "the first of the status row";
    const auto frame = builder->presentedFrame(selection.widget()->id());
    ASSERT_TRUE(frame);
    EXPECT_TRUE(QRectF(ring->geometry()).contains(frame->center())) << "the ring goes round the chosen widget";
    EXPECT_FALSE(builder->accessibleDescription().isEmpty()) << "a screen reader hears which widget is chosen";

    QTest::keyClick(builder, Qt::Key_Right, Qt::ControlModifier);
    relayout();
    // The expected order is worked out from the one at the start: a, b, c becomes b, a, c when the
    // chosen first widget moves one place on.
    auto moved = before;
    std::swap(moved[0], moved[1]);
    EXPECT_EQ(statusIDs(), moved) << "Ctrl and an arrow move it a place on";

    QTest::keyClick(builder, Qt::Key_Delete);
    relayout();
    // The chosen widget now stands at index 1, so b, a, c becomes b, c. Deleting it also leaves
    // nothing selected.
    moved.erase(moved.begin() + 1);
    EXPECT_EQ(statusIDs(), moved);
    EXPECT_EQ(selection.widget(), nullptr);

    auto* tiles = library();
    tiles->setFocus(Qt::TabFocusReason);
    // Taking the focus is enough to put the ring on a tile, the first in reading order; the arrow
    // then goes on to the second.
    ASSERT_TRUE(tiles->keyboardItem());
    EXPECT_EQ(*tiles->keyboardItem(), tiles->itemsInReadingOrder().front());
    auto* tileRing = tiles->findChild<platform::FocusRing*>(QStringLiteral("libraryKeyboardRing"));
    ASSERT_NE(tileRing, nullptr);
    EXPECT_TRUE(tileRing->isVisible());
    QTest::keyClick(tiles, Qt::Key_Right);
    ASSERT_TRUE(tiles->keyboardItem());
    const auto chosen = *tiles->keyboardItem();
    EXPECT_EQ(chosen, tiles->itemsInReadingOrder()[1]);
    const auto panelCount = working().panelWidgets()->count();
    QTest::keyClick(tiles, Qt::Key_Return);
    relayout();
    ASSERT_EQ(working().panelWidgets()->count(), panelCount + 1);
    const auto& added = working().panelWidgets()->items().back();
    EXPECT_EQ(added->kind(), libraryItemKind(chosen)) << "Return adds the tile's widget at the panel's foot";
    // The widget just added is also the selected one, so the keys can go straight on to move or
    // delete it.
    EXPECT_EQ(selection.widget(), added);

    state->endEditing();
    relayout();
    EXPECT_EQ(builder->focusPolicy(), Qt::NoFocus) << "out of editor mode there is nothing for the keys to do";
}

TEST_F(EditorViewTest, AddPanelAsksForANameAndMakesACustomPanelOfIt) {
    state->endEditing();
    settle(1);
    flushDeletes();
    QApplication::processEvents();
    // Only the custom panels, in the store's order, so the built-in ones do not matter to the
    // comparison at the end.
    auto customTitles = [&] {
        std::vector<std::string> titles;
        for (const auto& panel : state->model()->panelStore()->panelItems())
            if (panel->kind() == PanelItemKind::custom) titles.push_back(panel->title());
        return titles;
    };
    const auto before = customTitles();
    struct Case {
        const char* typed;
        Qt::Key key;
        bool warned;  // a name the store refuses is told of, not dropped silently
    };
    // The cases build on each other: the first takes the name, the second is refused because that
    // name is now in use, and the third is given up with Escape, which brings no warning.
    const Case cases[] = {{"Mine", Qt::Key_Return, false},
                          {"Mine", Qt::Key_Return, true},
                          {"Dropped", Qt::Key_Escape, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.key == Qt::Key_Escape ? " then Escape" : " then Return"));
        // Looked up again for each case, since adding a panel changes the list in which the button
        // stands.
        auto* add = editor->inspector()->findChild<QAbstractButton*>(QStringLiteral("addCustomPanel"));
        ASSERT_NE(add, nullptr);
        add->click();
        // The click returns while the dialog is open, so it can be found as a child of the window
        // and typed into.
        auto* dialog = window.findChild<QInputDialog*>(QStringLiteral("nameYourPanel"));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->labelText(), "Name your Panel");
        EXPECT_EQ(dialog->okButtonText(), "Create");
        auto* field = dialog->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->placeholderText(), "Name");
        QTest::keyClicks(field, QString::fromUtf8(c.typed));
        QTest::keyClick(field, c.key);
        // Deletes the closed dialog, so the next round finds its own one and not this.
        flushDeletes();
        QMessageBox* warning = nullptr;
        // Told by its text, so another message box would not be taken for the warning.
        for (QMessageBox* box : window.findChildren<QMessageBox*>())
            if (box->text() == "Unable to create panel") warning = box;
        EXPECT_EQ(warning != nullptr, c.warned);
        if (warning) {
            // Closed and deleted before the next case, which must find no warning left over.
            warning->accept();
            flushDeletes();
        }
    }
    auto expected = before;
    expected.push_back("Mine");
    EXPECT_EQ(customTitles(), expected) << "one panel for the name taken; none for the name refused or dropped";
}

TEST_F(EditorViewTest, LibraryTilesAreNamedListItemsWhereTheyAreDrawn) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(library());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    const auto& frames = library()->coordinator().itemFrames;
    ASSERT_FALSE(frames.empty());
    // Each tile drawn has one entry and there are no others, so a screen reader meets just what is
    // to be seen.
    ASSERT_EQ(list->childCount(), static_cast<int>(frames.size()));
    // The first tile drawn (top, then left) comes first.
    auto first = frames.begin();
    // Pairs compare by top first, and by left only where the tops are equal: a tile at top 40 and
    // left 120 comes before one at top 90 and left 0.
    for (auto it = frames.begin(); it != frames.end(); ++it)
        if (std::pair(it->second.top(), it->second.left()) < std::pair(first->second.top(), first->second.left())) first = it;
    QAccessibleInterface* tile = list->child(0);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->role(), QAccessible::ListItem);
    EXPECT_EQ(tile->text(QAccessible::Name), QString::fromStdString(libraryItemTitle(first->first)));
    // An accessible rectangle is given in screen coordinates, so the tile's centre has to be
    // mapped from the library to the screen.
    EXPECT_EQ(tile->rect().center(), library()->mapToGlobal(first->second.toAlignedRect().center()));
    EXPECT_EQ(tile->parent(), list);
    EXPECT_EQ(list->indexOfChild(tile), 0);
}

TEST_F(EditorViewTest, LibraryTilesWearTheOverlayBackgroundOfTheWindowsActiveState) {
    // Dark, where the two states differ most over the column's background.
    editor->setDark(true);
    relayout();
    const auto& frames = library()->coordinator().itemFrames;
    ASSERT_FALSE(frames.empty());
    const QRectF tile = frames.begin()->second;
    // Above the symbol, inside the tile: its background over what the library is drawn on, which shows bare in the
    // gap above the tile (past its shadow, which falls only around it, and below the group's header).
    const QPoint inside(static_cast<int>(tile.left()) + 12, static_cast<int>(tile.top()) + 4);
    const QPoint open(static_cast<int>(tile.left()) + 12, static_cast<int>(tile.top()) - 6);
    // The red channel of a translucent fill over what lies below, each weighted by its share. A
    // fill of 1.0 with an alpha of 0.2 over 0.1 gives 0.2 + 0.08 = 0.28.
    const auto expected = [](bool active, const QColor& below) {
        const QColor fill = overlayBackgroundColor(true, active);
        return fill.redF() * fill.alphaF() + below.redF() * (1 - fill.alphaF());
    };
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    PaintCounter counter;
    library()->installEventFilter(&counter);
    const QImage active = library()->grab().toImage();

    // A second window that becomes active takes that state from the editor's window, which stays
    // shown and can still be pictured.
    QWidget other;
    other.resize(40, 40);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QApplication::processEvents();
    EXPECT_GT(counter.paints, 0) << "the tiles repaint when the window is no longer active";
    const QImage inactive = library()->grab().toImage();

    // A hundredth is about 2.5 of the 255 steps of a channel, room enough for rounding in the
    // blend.
    EXPECT_NEAR(active.pixelColor(inside).redF(), expected(true, active.pixelColor(open)), 0.01);
    EXPECT_NEAR(inactive.pixelColor(inside).redF(), expected(false, inactive.pixelColor(open)), 0.01);
    // Guards the two checks above: they would also hold if both states had the same fill.
    EXPECT_NE(active.pixelColor(inside), inactive.pixelColor(inside));
}

TEST_F(EditorViewTest, StatusRowFollowsTheEditorsAppearance) {
    const auto lightness = [&](QPoint at) { return builderView()->grab().toImage().pixelColor(at).lightness(); };
    // The brightest and the darkest pixel of the status widgets: their text stands out from the row.
    const auto statusInk = [&] {
        const QImage image = builderView()->grab().toImage();
        QRect frame;
        for (const auto& [id, widget] : state->builder()->statusWidgetFrames) frame |= widget.toAlignedRect();
        // Clipped to the picture, so no pixel outside it is asked for.
        frame &= image.rect();
        // Each starts at the far end of the range, so the first pixel looked at replaces both.
        int brightest = 0, darkest = 255;
        for (int y = frame.top(); y <= frame.bottom(); ++y)
            for (int x = frame.left(); x <= frame.right(); ++x) {
                brightest = std::max(brightest, image.pixelColor(x, y).lightness());
                darkest = std::min(darkest, image.pixelColor(x, y).lightness());
            }
        return std::pair(brightest, darkest);
    };
    // Without a widget no pixel would be read, and the ink would come out as 0 for the brightest
    // and 255 for the darkest.
    ASSERT_FALSE(state->builder()->statusWidgetFrames.empty());
    const QPoint row(4, 17);  // the row's own background, left of the centred widgets
    EXPECT_GT(lightness(row), 200);
    EXPECT_LT(statusInk().second, 90) << "dark text on the light row";

    editor->setDark(true);
    EXPECT_EQ(state->statusBarColorScheme(), EditorColorScheme::dark);
    // Partway through the change: the row is neither as light as before nor as dark as it will be.
    settle(0.15);
    const int between = lightness(row);
    EXPECT_GT(between, 40);
    EXPECT_LT(between, 200) << "the row eases to the dark bar";
    settle(0.5);
    relayout();
    EXPECT_LT(lightness(row), 90);
    EXPECT_GT(statusInk().first, 180) << "light text on the dark row";
    EXPECT_FALSE(animations->needsFrames());

    editor->setDark(false);
    settle(1);
    relayout();
    EXPECT_EQ(state->statusBarColorScheme(), EditorColorScheme::light);
    EXPECT_GT(lightness(row), 200);

    // An editor made for a dark window starts with the dark row: no light row easing out on the first frames.
    window.hide();
    // Set while the window is hidden, so there is no one to see an easing: the row is fully dark
    // at once and no frames are asked for.
    editor->setDark(true);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(builderView()->statusDarkness(), 1);
    EXPECT_FALSE(animations->needsFrames());
}

// The builder's previews draw each panel widget as the monitor's panel does: its title header and its values
// easing to a new reading. One CPU cores widget over a provider that gets only the one core's readings.
class BuilderPreviewTest : public WidgetTest {
protected:
    // In place before a test makes its views, so their easings run on this clock from the first.
    void SetUp() override { platform::AnimationClock::setShared(clock); }
    void TearDown() override { platform::AnimationClock::setShared(nullptr); }

    // Members are destroyed in reverse order, so the view goes first, while the state and the
    // settings it was made from still live.
    struct Editor {
        std::shared_ptr<MonitorSettings> settings;
        std::shared_ptr<WidgetEditorState> state;
        std::unique_ptr<WidgetBuilderView> view;
    };
    // The default widget is made anew at each call, so two editors in one test do not share one.
    // They do share the fixture's provider, which is how one reading reaches both.
    Editor editorWith(bool animate, std::shared_ptr<BaseWidget> widget = Widgets::fallback(WidgetKind::cpuCores)) {
        Editor editor;
        editor.settings = MonitorSettings::make(MonitorDeviceCapabilities{true});
        editor.settings->panelStyle()->setAppearance({PanelAppearance::Theme::macOS, PanelAppearance::Mode::light});
        editor.settings->panelStyle()->setAnimate(animate);
        editor.settings->panelStore()->setPanels(
            {PanelItem::make(UUID::random(), PanelItemKind::custom, "Cores", WidgetStore::make({std::move(widget)}))});
        editor.state = WidgetEditorState::make(editor.settings, MonitorDeviceCapabilities{true},
                                               std::make_shared<ManualEditorScheduler>());
        // Made without a parent, so the unique_ptr is its only owner, and hidden until a test
        // shows it.
        editor.view = std::make_unique<WidgetBuilderView>(editor.state, provider);
        editor.view->resize(520, 400);
        // Gives the hidden view its frames, which fillLength needs to find the tile.
        editor.view->layoutNow();
        return editor;
    }
    void feed(double fraction) {
        StatsUpdateBatch batch;
        batch.services = {DaemonService::cpu};
        // Each feed is stamped one second later than the last, so a reading is newer than the one
        // before it: the first two end in 001 and 002.
        batch.values.push_back({WidgetStatistic::cpuCore, 0, fraction, fraction, std::nullopt,
                                Date::fromUnixTime(1'700'000'000 + ++step)});
        provider->apply(batch, {WidgetStatistic::cpuCore}, {});
        turn();
    }
    // A turn of the event loop, with what it posts: a frame's render posts its repaint.
    static void turn() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // The length of the core's bar: the accent-coloured pixels along a line of the widget's tile.
    static int fillLength(const Editor& editor) {
        const QImage image = editor.view->grab().toImage();
        const auto& frames = editor.state->builder()->panelWidgetFrames;
        // A value no bar can have, so a missing layout is not taken for an empty bar.
        if (frames.empty()) return -1;
        const QRect tile = frames.front().second.toAlignedRect() & image.rect();
        int longest = 0;
        for (int y = tile.top(); y <= tile.bottom(); ++y) {
            int count = 0;
            for (int x = tile.left(); x <= tile.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Counts a pixel whose blue is well above its red, which greys are not: (0, 120,
                // 255) differs by 255 and counts, (230, 230, 235) differs by 5 and does not. The
                // longest row of the tile is then taken as the bar's length.
                if (c.blue() - c.red() > 60) ++count;
            }
            longest = std::max(longest, count);
        }
        return longest;
    }

    std::shared_ptr<platform::TestAnimationClock> clock = std::make_shared<platform::TestAnimationClock>();
    // Runs its work on the spot, so a reading that is fed is applied within the call.
    std::shared_ptr<WidgetDataProvider> provider =
        std::make_shared<WidgetDataProvider>([](std::function<void()> work) { work(); });
    int step = 0;
};

// Draws the same widget through the builder's preview and measures it with the panel's own row, so
// the two cannot drift apart in size. The title settings are the only thing that differs from
// picture to picture.
TEST_F(BuilderPreviewTest, ACustomTitleIsDrawnInCapitalsWithTheRowThePanelLaysOut) {
    const auto render = [&](WidgetTitleSettings title) {
        auto widget = Widgets::fallback(WidgetKind::ramUsage);
        widget->setTitleSettings(title);
        const auto image = renderBuilderWidget(*widget, WidgetContext::panel, *PanelStyle::make(), *provider, false, 1);
        PanelDrawingEnvironment preview;
        // The row is laid out for a preview as well, so both sizes are found under the same
        // conditions.
        preview.previewMode = true;
        const auto row = PanelWidgetRow::make(*widget, *provider, panelPaintContext(*PanelStyle::make(), preview),
                                              *PanelStyle::make());
        EXPECT_EQ(image.size, row.tile) << "the preview is the panel's row";
        return image.image;
    };
    const QImage typed = render(WidgetTitleSettings{true, "Memory left", true});
    EXPECT_EQ(typed, render(WidgetTitleSettings{true, "MEMORY LEFT", true}));
    // A different word has to give a different picture; otherwise the match in capitals would also
    // hold if no title were drawn.
    EXPECT_NE(typed, render(WidgetTitleSettings{true, "Swap", true}));
    // With the title switched off its header takes no room, although the text is still set.
    EXPECT_LT(render(WidgetTitleSettings{false, "Memory left", true}).height(), typed.height()) << "no title, no header";
}

TEST_F(BuilderPreviewTest, ANewReadingEasesInThePreviewAndThenStopsAskingForFrames) {
    feed(0.2);
    auto animated = editorWith(true);
    // The yardstick: it hears the same readings without animation, so its bar gives the final
    // length and no figure in pixels has to be written down.
    auto still = editorWith(false);
    const int from = fillLength(animated);
    ASSERT_GT(from, 0);
    EXPECT_EQ(fillLength(still), from);

    PaintCounter counter;
    animated.view->installEventFilter(&counter);
    animated.view->show();
    turn();

    feed(0.8);
    const int to = fillLength(still);
    EXPECT_GT(to, from + 30) << "without animation the bar jumps";
    EXPECT_EQ(fillLength(animated), from) << "the first frame still shows the old reading";
    EXPECT_TRUE(animated.view->animations().isAnimating());

    // Somewhere between the two readings, with the bar strictly longer than the old one and
    // shorter than the new.
    clock->advance(0.175);
    turn();
    const int middle = fillLength(animated);
    EXPECT_GT(middle, from);
    EXPECT_LT(middle, to);
    EXPECT_GT(counter.paints, 0) << "the frame repainted the preview";

    // 0.175 + 0.2 = 0.375 seconds in all, past the end of the easing.
    clock->advance(0.2);
    turn();
    EXPECT_FALSE(animated.view->animations().isAnimating());
    EXPECT_EQ(fillLength(animated), to) << "the last frame is the new reading";
    // Read after the last fillLength, whose grab paints the view as well. The loop takes no
    // picture, so a higher count would be a repaint of the view's own.
    const int paintsAtTheEnd = counter.paints;
    for (int frame = 0; frame < 5; ++frame) {
        clock->advance(0.1);
        turn();
    }
    EXPECT_EQ(counter.paints, paintsAtTheEnd) << "nothing after the end";
    EXPECT_FALSE(clock->needsFrames());
}

TEST_F(BuilderPreviewTest, SwitchedOffOrHiddenThePreviewShowsTheReadingAtOnce) {
    feed(0.2);
    auto animated = editorWith(true);
    auto still = editorWith(false);
    animated.view->show();
    turn();
    feed(0.8);
    ASSERT_TRUE(animated.view->animations().isAnimating());
    // Switched off halfway through an easing: the bar has to go straight to the new reading, and
    // the running animation has to be dropped, not just left to stand.
    animated.settings->panelStyle()->setAnimate(false);
    turn();
    EXPECT_EQ(fillLength(animated), fillLength(still));
    EXPECT_EQ(animated.view->animations().count(), 0u);

    animated.settings->panelStyle()->setAnimate(true);
    turn();
    animated.view->hide();
    EXPECT_EQ(animated.view->animations().count(), 0u) << "hidden, it forgets what it showed";
    // Fed while the view is hidden. Had it kept the reading from before, showing it again would
    // ease from 0.8 to 0.4.
    feed(0.4);
    animated.view->show();
    turn();
    EXPECT_FALSE(animated.view->animations().isAnimating()) << "shown again from the reading of that moment";
    EXPECT_EQ(fillLength(animated), fillLength(still));
}

// The titles are worded apart from the enumerators, so the macOS theme reads as "Tiled". A caption
// is the title with the mode in brackets.
TEST(StylePickerWording, ThemesReadAsOurOwnNames) {
    using T = PanelAppearance::Theme;
    using M = PanelAppearance::Mode;
    EXPECT_EQ(WidgetStylePicker::themeTitle(T::macOS), QStringLiteral("Tiled"));
    EXPECT_EQ(WidgetStylePicker::themeTitle(T::minimal), QStringLiteral("Minimal"));
    EXPECT_EQ(WidgetStylePicker::previewCaption(T::macOS, M::dark), QStringLiteral("Tiled (Dark)"));
    EXPECT_EQ(WidgetStylePicker::previewCaption(T::minimal, M::light), QStringLiteral("Minimal (Light)"));
}

}  // namespace
}  // namespace korvel
