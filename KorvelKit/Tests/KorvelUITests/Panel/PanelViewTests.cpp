/*
 * Checks the panel, the status item and the mouse tracking view by driving real widgets offscreen
 * and reading back frames, pixels, callbacks and tooltips. A shared fixture supplies a data
 * provider and the default panels; a test wraps a panel in a model, builds a view on it, and calls
 * layoutNow() or runs the event loop before it reads frames. Painting is judged against a second
 * drawing made in the same run, so no stored images are needed. Input is sent as Qt events to the
 * view or to its shortcut buttons, with a recording launcher in place of the real one wherever a
 * shortcut is activated.
 */
#include <gtest/gtest.h>

#include <QAccessible>

#include <chrono>
#include <fstream>
#include <set>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QToolTip>
#include <QHelpEvent>

#include "../Views/WidgetFixture.hpp"
#include "KorvelUI/Components/PanelComponents.hpp"
#include "KorvelUI/Components/StatusComponents.hpp"
#include "KorvelUI/Components/WidgetColors.hpp"
#include "KorvelUI/Core/MonitorWidget.hpp"
#include "KorvelUI/Panel/MonitorSettings.hpp"
#include "KorvelUI/Panel/PanelBackgrounds.hpp"
#include "KorvelUI/Panel/PanelView.hpp"
#include "KorvelUI/Panel/StatusView.hpp"
#include "KorvelUI/Panel/WidgetStore.hpp"
#include "KorvelUI/Views/WidgetView.hpp"
#include "KorvelUI/MouseTrackingView.hpp"
#include "Platform/Core/ManualClock.hpp"
#include "Platform/UI/Views/PlainText.hpp"

namespace korvel {
namespace {

// Base of the suites here. GoogleTest constructs it anew for each test, so the provider, the
// panels and the batches applied to them start over each time.
class PanelViewTest : public testing::Test {
protected:
    // QApplication keeps a reference to argc and the argv pointer for as long as it lives, so all
    // three variables are static. The derived suites run this function too, hence the check for an
    // existing instance; a process can have only one. It is not deleted, so later suites go on
    // using it.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }

    // The function handed in runs work at once on the caller's stack instead of queueing it, so
    // what the provider passes through it is done when applyBatch() returns. Layout and repaint in
    // the views can still need a turn of the event loop.
    testing_support::WidgetFixture fixture =
        testing_support::WidgetFixture::make([](std::function<void()> work) { work(); });
    std::vector<std::shared_ptr<PanelItem>> panels = PanelItem::defaultPanels(true);
    // Must stay declared after panels: members are initialised in order of declaration, and this
    // one reads the last element of that list.
    std::shared_ptr<PanelItem> combined = panels.back();

    // Each call makes a style of its own, so views with different appearances don't affect one
    // another, while all of them read the one provider of the fixture. A null panel is allowed and
    // stands for a panel that has not arrived yet.
    std::shared_ptr<PanelViewModel> modelFor(std::shared_ptr<PanelItem> panel, PanelAppearance appearance = {}) {
        auto style = PanelStyle::make();
        style->setAppearance(appearance);
        return std::make_shared<PanelViewModel>(std::move(panel), style, fixture.provider);
    }
};

// HSL lightness from 0 to 1. A translucent colour must be divided by its alpha first, or it reads
// too dark: a channel stored as 64 at alpha 128 stands for about 128, not 64.
double lightness(QRgb pixel) {
    const QColor colour = QColor::fromRgba(qUnpremultiply(pixel));  // pixel() gives the stored, premultiplied value
    return colour.lightnessF();
}

// -- Every material

struct MaterialCase {
    PanelMaterial material;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MaterialCase. Failures then name the material instead of dumping bytes.
void PrintTo(const MaterialCase& c, std::ostream* os) { *os << panelMaterialName(c.material); }

// The appearance and environment that pick a material.
std::pair<PanelAppearance, PanelEnvironmentAppearance> settingsFor(PanelMaterial material) {
    // Relies on the order of the enum: six materials per theme, light before dark, and in each
    // three the plain one, increased contrast, reduced transparency. Index 10 is not below 6, so
    // minimal; 10 % 6 = 4, so dark; 10 % 3 = 1, so increased contrast. Contrast and reduced
    // transparency are thus not set together. The test asserts that the result resolves back to
    // the material, which catches a reordered enum.
    const int index = static_cast<int>(material);
    PanelAppearance appearance;
    appearance.theme = index < 6 ? PanelAppearance::Theme::macOS : PanelAppearance::Theme::minimal;
    const bool dark = index % 6 >= 3;
    appearance.mode = dark ? PanelAppearance::Mode::dark : PanelAppearance::Mode::light;
    PanelEnvironmentAppearance environment;
    environment.increasedContrast = index % 3 == 1;
    environment.reduceTransparency = index % 3 == 2;
    return {appearance, environment};
}

// Joins the fixture's panels and provider with the material under test, so each material becomes a
// test of its own.
class PanelMaterialRender : public PanelViewTest, public testing::WithParamInterface<MaterialCase> {};

TEST_P(PanelMaterialRender, DefaultLaptopPanelsRenderInTheirMaterial) {
    const auto material = GetParam().material;
    const auto [appearance, environment] = settingsFor(material);
    // Stops here when the settings don't resolve to the material, because the expected width and
    // lightness below are chosen from these same values.
    ASSERT_EQ(appearance.material(environment), material);
    const bool dark = isDarkMaterial(material);
    const bool macOS = appearance.theme == PanelAppearance::Theme::macOS;
    for (const auto& panel : panels) {
        SCOPED_TRACE(panelKindTitle(panel->kind()));
        PanelView view(modelFor(panel, appearance));
        view.setEnvironment({environment, false});
        view.layoutNow();
        // One pixel per point, so that tile frames, which are in points, can be used directly as
        // pixel coordinates below.
        const QImage image = view.render(1);
        const int width = macOS ? 274 : 266;
        ASSERT_EQ(image.width(), width);
        // The height may be fractional and the image has to hold all of it: 600.25 points need 601
        // rows.
        ASSERT_EQ(image.height(), static_cast<int>(std::ceil(view.containerHeight())));
        ASSERT_EQ(view.widgetFrames().size(), panel->widgetStore()->panelWidgets()->count());
        // The rounded corner is clear, the panel's own fill shows in the gap below the last tile's edge.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        // In the macOS theme the side inset (clear of the tiles' shadows), in the minimal theme the bottom inset.
        const QRgb fill = macOS ? image.pixel(3, image.height() / 2) : image.pixel(width / 2, image.height() - 4);
        // The fill is translucent in some materials, so this asks for clearly present rather than
        // opaque: more than 60 of 255, about a quarter.
        EXPECT_GT(qAlpha(fill), 60);
        if (dark) {
            // The two limits leave a gap from 0.35 to 0.6, so a fill that is neither clearly dark
            // nor clearly light fails whichever material is tested.
            EXPECT_LT(lightness(fill), 0.35);
        } else {
            EXPECT_GT(lightness(fill), 0.6);
        }
        // Something was drawn in every tile (its fill or its content).
        for (const auto& [id, tile] : view.widgetFrames()) {
            int inked = 0;
            for (int y = static_cast<int>(tile.top()) + 2; y < static_cast<int>(tile.bottom()) - 2; ++y)
                for (int x = static_cast<int>(tile.left()) + 2; x < static_cast<int>(tile.right()) - 2; x += 3)
                    inked += qAlpha(image.pixel(x, y)) > 0;
            EXPECT_GT(inked, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PanelView, PanelMaterialRender,
                         testing::Values(MaterialCase{PanelMaterial::macOSLight},
                                         MaterialCase{PanelMaterial::macOSLightIncreasedContrast},
                                         MaterialCase{PanelMaterial::macOSLightReducedTransparency},
                                         MaterialCase{PanelMaterial::macOSDark},
                                         MaterialCase{PanelMaterial::macOSDarkIncreasedContrast},
                                         MaterialCase{PanelMaterial::macOSDarkReducedTransparency},
                                         MaterialCase{PanelMaterial::minimalLight},
                                         MaterialCase{PanelMaterial::minimalLightIncreasedContrast},
                                         MaterialCase{PanelMaterial::minimalLightReducedTransparency},
                                         MaterialCase{PanelMaterial::minimalDark},
                                         MaterialCase{PanelMaterial::minimalDarkIncreasedContrast},
                                         MaterialCase{PanelMaterial::minimalDarkReducedTransparency}),
                         [](const testing::TestParamInfo<MaterialCase>& info) {
                             // The name becomes part of the test's name, which GoogleTest requires
                             // to be unique within the suite and made of letters, digits and
                             // underscores.
                             return std::string(panelMaterialName(info.param.material));
                         });

// -- Layout

// A shadow grown from its kept piece is the shadow blurred whole: at the panels' and tiles' sizes, fractional
// ones, pixel ratios 1 to 2, and shapes too small to have a piece (the whole is kept then). The rasteriser
// rounds a curve a little differently where it lies elsewhere, so a corner's pixel may differ by one level.
TEST(PanelShadow, AGrownShadowIsTheWholeShapeBlurred) {
    // Size, corner radius and blur are in points; ratio is the number of pixels per point.
    struct Case {
        QSizeF size;
        double radius, blur;
        qreal ratio;
    };
    const std::vector<Case> cases = {
        {{300, 843}, 12, 10, 1},   {{300, 843}, 12, 2, 1},          {{254, 179.5}, 10, 4, 1},
        {{254, 195}, 10, 4, 1.25}, {{300.25, 600.75}, 12, 10, 1.5}, {{254, 120}, 4, 4, 2},
        {{40, 30}, 10, 4, 1},      {{20, 400}, 12, 10, 1},          {{1000, 18}, 12, 2, 2},
    };
    for (const auto& c : cases) {
        const QColor colour = QColor::fromRgbF(0, 0, 0, 0.25f);
        const QImage grown = panelShadowImage(c.size, c.radius, colour, c.blur, c.ratio);
        const QImage whole = blurredPanelShadow(c.size, c.radius, colour, c.blur, c.ratio);
        // The loops below take their bounds from the whole image and read both, so a smaller grown
        // image would be read outside its edges.
        ASSERT_EQ(grown.size(), whole.size());
        EXPECT_EQ(grown.devicePixelRatio(), c.ratio);
        int differing = 0, most = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                if (const int d = std::abs(qAlpha(grown.pixel(x, y)) - qAlpha(whole.pixel(x, y))); d > 0) {
                    ++differing;
                    most = std::max(most, d);
                }
        // A lambda, because an operand streamed into an expectation is evaluated only when it
        // fails; the text isn't built for the cases that pass.
        const auto label = [&] {
            return std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()) + " blur " +
                   std::to_string(c.blur) + " at " + std::to_string(c.ratio);
        };
        // Two limits are needed. A difference of one level over the whole image would pass this
        // one, and a single pixel far off would pass the next.
        EXPECT_LE(most, 1) << label();
        EXPECT_LE(differing, 4) << label();
    }
}

// Expected frames come from four numbers per theme. For macOS a tile starts at 10 and is 274 - 2 *
// 10 = 254 wide; for minimal it starts at 0 and takes the full 266.
TEST_F(PanelViewTest, TilesFollowTheThemesInsetsAndSpacing) {
    struct Case {
        PanelAppearance::Theme theme;
        double width, side, top, spacing;
    };
    for (const auto& c : {Case{PanelAppearance::Theme::macOS, 274, 10, 10, 10},
                          Case{PanelAppearance::Theme::minimal, 266, 0, 8, 6}}) {
        SCOPED_TRACE(rawValue(c.theme));
        PanelView view(modelFor(combined, {c.theme, PanelAppearance::Mode::light}));
        view.layoutNow();
        EXPECT_EQ(view.sizeHint().width(), c.width);
        const auto& frames = view.widgetFrames();
        ASSERT_EQ(frames.size(), 9u);
        EXPECT_EQ(frames.front().second.top(), c.top);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].second.left(), c.side);
            EXPECT_EQ(frames[i].second.width(), c.width - 2 * c.side);
            if (i > 0) {
                // Measured from the bottom of one tile to the top of the next, so it holds
                // whatever height the widgets ask for.
                EXPECT_DOUBLE_EQ(frames[i].second.top() - frames[i - 1].second.bottom(), c.spacing);
            }
        }
        // The inset below the last tile equals the one above the first.
        EXPECT_DOUBLE_EQ(view.containerHeight(), frames.back().second.bottom() + c.top);

        // No widgets: the insets alone. No panel yet: the loading text with 24 above and below.
        PanelView empty(modelFor(PanelItem::defaultItem(PanelItemKind::custom, {}), {c.theme, PanelAppearance::Mode::light}));
        // Two insets and nothing between them: 20 points for macOS, 16 for minimal.
        EXPECT_EQ(empty.containerHeight(), 2 * c.top);
        PanelView loading(modelFor(nullptr, {c.theme, PanelAppearance::Mode::light}));
        // Strictly greater, since the text adds a height that depends on the font: above 20 + 48 =
        // 68 for macOS and above 16 + 48 = 64 for minimal.
        EXPECT_GT(loading.containerHeight(), 2 * c.top + 48);
        EXPECT_TRUE(loading.widgetFrames().empty());
    }
}

TEST_F(PanelViewTest, ChangesOfThePanelReachTheViewOnTheNextTurn) {
    auto model = modelFor(PanelItem::defaultItem(PanelItemKind::memory, {}));
    PanelView view(model);
    // The first layout needs no turn of the loop: the three tiles are there as soon as the view
    // has been built.
    EXPECT_EQ(view.widgetFrames().size(), 3u);
    model->panel()->widgetStore()->panelWidgets()->modifyItems([](auto& items) { items.pop_back(); });
    EXPECT_EQ(view.widgetFrames().size(), 3u);  // announced before the change: laid out a turn later
    // Runs the layout that the change queued. Code that reads frames right after changing a panel
    // has to do this, or call layoutNow().
    QCoreApplication::processEvents();
    EXPECT_EQ(view.widgetFrames().size(), 2u);
    // Taking the panel away goes through the same deferred path and must leave no frames of the
    // old panel behind.
    model->setPanel(nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.widgetFrames().empty());
}

TEST_F(PanelViewTest, ACustomTitleIsDrawnInCapitalsAndKeptAsTyped) {
    // Builds a new widget, panel and view for each title, so the three images differ in nothing
    // but the text.
    const auto render = [&](const std::string& title) {
        auto widget = Widgets::fallback(WidgetKind::ramUsage);
        widget->setTitleSettings({true, title, true});
        auto panel = PanelItem::make(UUID::random(), PanelItemKind::custom, "Memory", WidgetStore::make({widget}));
        PanelView view(modelFor(panel, {PanelAppearance::Theme::macOS, PanelAppearance::Mode::light}));
        view.layoutNow();
        // Read after the layout, to show that the capitals are made for drawing and aren't written
        // back into the settings.
        EXPECT_EQ(widget->titleSettings().customTitle, title);
        return view.render();
    };
    const QImage typed = render("Memory left"), capitals = render("MEMORY LEFT"), other = render("Swap");
    EXPECT_EQ(typed, capitals);
    // Without this the equality above would also hold if no title were drawn at all.
    EXPECT_NE(typed, other);
}

// -- Hover and frames

TEST_F(PanelViewTest, HoverReportsAndTheHighlightOfExactlyTheHoveredRow) {
    std::vector<std::pair<bool, std::optional<QPointF>>> reports;
    std::map<UUID, QRectF> reported;
    auto model = modelFor(combined, {PanelAppearance::Theme::macOS, PanelAppearance::Mode::light});
    PanelView view(
        model, [&](bool inside, std::optional<QPointF> point) { reports.emplace_back(inside, point); },
        [&](const std::map<UUID, QRectF>& frames) { reported = frames; });
    // This layout is what fills reported through the frames callback, one entry for each of the
    // nine tiles.
    view.layoutNow();
    EXPECT_EQ(reported.size(), 9u);
    EXPECT_TRUE(view.hasMouseTracking());

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&view, &enter);
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 30), QPointF(20, 30), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&view, &leave);
    // An assertion, because the lines below index the three reports.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_TRUE(reports[0].first);
    // Entering carries no position, only the fact; the first point comes with the move. A hover
    // callback has to cope with inside being true while the point is empty.
    EXPECT_FALSE(reports[0].second);
    EXPECT_EQ(reports[1].second, QPointF(20, 30));
    EXPECT_FALSE(reports[2].first);

    EXPECT_EQ(view.widgetAt(view.widgetFrames()[2].second.center()), view.widgetFrames()[2].first);
    // A point in the inset belongs to no tile, so the lookup returns nothing rather than the
    // nearest one.
    EXPECT_FALSE(view.widgetAt(QPointF(1, 1)));
    const QImage plain = view.render();
    const auto& [hoveredId, hoveredFrame] = view.widgetFrames()[1];
    // An id that isn't in the panel must be harmless, as a hovered id can be set independently of
    // the widgets shown.
    model->setHoveredId(UUID::random());  // matches nothing
    EXPECT_EQ(view.render(), plain);
    model->setHoveredId(hoveredId);
    const QImage highlighted = view.render();
    // Each changed pixel is sorted by its centre, since QRectF::contains() counts the edges as
    // inside. With a tile ending at x = 264, pixel 264 lies just past it: its corner would still
    // count as inside, its centre at 264.5 does not.
    int changedInside = 0, changedOutside = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (plain.pixel(x, y) != highlighted.pixel(x, y))
                (hoveredFrame.contains(QPointF(x + 0.5, y + 0.5)) ? changedInside : changedOutside)++;
    // The highlight must change a fair area of the tile, not a few edge pixels, and must not spill
    // beyond the frame.
    EXPECT_GT(changedInside, 100);
    EXPECT_EQ(changedOutside, 0);

    // Without a hover callback movement is not followed.
    PanelView quiet(modelFor(combined));
    EXPECT_FALSE(quiet.hasMouseTracking());
}

// The view keeps its backdrop (the panel's background, the tiles and their titles) and paints the widgets over
// it: what it shows is what a whole render draws, after a batch (which moves no tile and tells the host nothing)
// and after a change of the hovered row (which redraws the backdrop).
TEST_F(PanelViewTest, WhatTheViewShowsIsAWholeRenderAfterABatchAndAHoverChange) {
    auto model = modelFor(combined, {PanelAppearance::Theme::macOS, PanelAppearance::Mode::light});
    int frameReports = 0;
    PanelView view(model, {}, [&](const std::map<UUID, QRectF>&) { ++frameReports; });
    view.layoutNow();
    // Taken after the layout, so that the later comparison counts only reports caused by the
    // batch.
    const int reportsAfterLayout = frameReports;
    // grab() goes through the widget's own painting and so through the kept backdrop, while
    // render() below draws the whole. Both are brought to one format because the images are
    // compared for equality.
    const auto shown = [&] { return view.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); };
    const auto whole = [&] { return view.render().convertToFormat(QImage::Format_ARGB32_Premultiplied); };
    const QImage before = shown();
    EXPECT_EQ(before, whole());

    fixture.applyBatch(7);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QImage afterBatch = shown();
    EXPECT_NE(afterBatch, before);  // new readings are drawn...
    EXPECT_EQ(afterBatch, whole());  // ...over the same backdrop a whole render draws
    // Checked before the hover changes, so it speaks for the batch alone: new readings must not
    // make the host place the panel again.
    EXPECT_EQ(frameReports, reportsAfterLayout);

    model->setHoveredId(view.widgetFrames()[1].first);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), whole());
}

// -- Shortcut clicks

// Alpha is gone (it draws the missing-application mark); beta is an entry with an icon of its own.
constexpr const char* kAlphaEntry = "/usr/share/applications/alpha-korvel-test.desktop";
// The entry and its icon live in the folder, so the caller must keep the QTemporaryDir until the
// views are done. The unnamed stream is closed at the end of its statement, so the file is
// complete before the path is returned. The solid full red matters to the press test, which
// measures how far the red channel falls.
std::string betaEntry(const QTemporaryDir& folder) {
    QImage icon(48, 48, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    const QString image = folder.filePath(QStringLiteral("beta.png"));
    icon.save(image);
    const std::string entry = folder.filePath(QStringLiteral("beta-korvel-test.desktop")).toStdString();
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Beta\nExec=true\nIcon=" << image.toStdString() << "\n";
    return entry;
}

std::shared_ptr<PanelItem> shortcutPanel(const std::vector<std::string>& paths) {
    return PanelItem::make(UUID::random(), PanelItemKind::custom, "Shortcuts",
                           WidgetStore::make({Widgets::make(UUID::random(), ShortcutWidget::make(paths))}));
}

// Where two renders differ: found from the painting, not from the layout code under test.
QRectF differingArea(const QImage& a, const QImage& b) {
    // Grows a bounding box over the differing pixels, so what lies between them is included:
    // differences at (30, 40) and (50, 44) give a box 21 wide and 5 high. Only the part common to
    // both images is compared, and equal images give an empty box, which callers must rule out.
    // The result is in pixels; using it as a position in the view needs one pixel per point.
    QRect area;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) area |= QRect(x, y, 1, 1);
    return QRectF(area);
}

TEST_F(PanelViewTest, AClickOnAShortcutIconLaunchesThatShortcutOnly) {
    std::vector<std::string> launched;
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string kBetaEntry = betaEntry(folder);
    PanelView view(modelFor(shortcutPanel({kAlphaEntry, kBetaEntry})));
    // Replaces the launcher, so the test records paths and starts no application.
    view.setShortcutLauncher([&launched](const std::string& path) { launched.push_back(path); });
    view.layoutNow();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // The second icon is what a panel with only the first lacks; the first is where alpha and beta alone differ.
    PanelView alphaOnly(modelFor(shortcutPanel({kAlphaEntry})));
    PanelView betaOnly(modelFor(shortcutPanel({kBetaEntry})));
    const QImage both = view.render();
    // Both panels draw alpha in the same place, so the remaining difference is the second icon.
    const QRectF betaIcon = differingArea(both, alphaOnly.render());
    // Each of these panels has a single icon in the first place, so they differ just where the two
    // pictures do.
    const QRectF alphaIcon = differingArea(alphaOnly.render(), betaOnly.render());
    ASSERT_FALSE(betaIcon.isEmpty());
    ASSERT_FALSE(alphaIcon.isEmpty());
    // The point between the icons, computed further down, makes sense only when alpha lies wholly
    // to the left of beta.
    ASSERT_LT(alphaIcon.right(), betaIcon.left());

    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, alphaIcon.center().toPoint());
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, betaIcon.center().toPoint());
    EXPECT_EQ(launched, (std::vector<std::string>{kAlphaEntry, kBetaEntry}));

    // From here to the next check nothing may launch, so one look at the list covers the gap, the
    // corner, the right button and the press carried from one icon to the other.
    launched.clear();
    const QPoint between((alphaIcon.right() + betaIcon.left()) / 2, static_cast<int>(betaIcon.center().y()));
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, between);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QTest::mouseClick(&view, Qt::RightButton, Qt::NoModifier, betaIcon.center().toPoint());
    // Pressed on one icon and released on the other is no click.
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, alphaIcon.center().toPoint());
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, betaIcon.center().toPoint());
    EXPECT_TRUE(launched.empty());

    // A preview only shows the shortcuts.
    view.setEnvironment({{}, true});
    view.layoutNow();
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, betaIcon.center().toPoint());
    EXPECT_TRUE(launched.empty());
    // The lookup is off in a preview as well as the click, at a point that answered before the
    // environment changed.
    EXPECT_FALSE(view.shortcutAt(betaIcon.center()));
}

TEST_F(PanelViewTest, AShortcutsHelpIsItsFileNameAndTheGapsBetweenIconsHaveNone) {
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string kBetaEntry = betaEntry(folder);
    PanelView view(modelFor(shortcutPanel({kAlphaEntry, kBetaEntry})));
    view.layoutNow();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    PanelView alphaOnly(modelFor(shortcutPanel({kAlphaEntry})));
    const QRectF betaIcon = differingArea(view.render(), alphaOnly.render());
    ASSERT_FALSE(betaIcon.isEmpty());

    // Gives whether the event was accepted and the text on show, if any. A new event starts out
    // accepted, so the false expected over nothing means it was turned down on its way through the
    // widgets.
    auto help = [&](QPoint at) {
        QHelpEvent event(QEvent::ToolTip, at, view.mapToGlobal(at));
        QApplication::sendEvent(&view, &event);
        return std::pair(event.isAccepted(), QToolTip::isVisible() ? QToolTip::text() : QString());
    };
    // Asked first, while no tooltip from this test is up; after the icon's help the visible text
    // would be that of the icon.
    const auto [overNothing, none] = help(QPoint(1, 1));
    EXPECT_FALSE(overNothing);
    EXPECT_TRUE(none.isEmpty());
    const auto [overIcon, text] = help(betaIcon.center().toPoint());
    EXPECT_TRUE(overIcon);
    EXPECT_EQ(text, platform::plainToolTip(QStringLiteral("beta-korvel-test.desktop")));
    // The tooltip is shared by the whole application, so it is dismissed here instead of being
    // left for later tests to find.
    QToolTip::hideText();
}

TEST_F(PanelViewTest, AValueRowsTitleIsItsHelpOutsidePreviews) {
    PanelView view(modelFor(PanelItem::defaultItem(PanelItemKind::memory, {})));
    view.layoutNow();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Probes the view on a grid of 4 by 2 points and keeps the distinct texts, so the test needs
    // no knowledge of where the rows lie. It reads the size at each call and can be used again
    // after the layout changes.
    const auto helps = [&] {
        std::set<std::string> found;
        for (double y = 0; y < view.height(); y += 2)
            for (double x = 0; x < view.width(); x += 4)
                if (auto help = view.helpAt(QPointF(x, y))) found.insert(*help);
        return found;
    };
    const auto shown = helps();
    ASSERT_FALSE(shown.empty());
    // Each is a title the panel writes, and a help event over it shows it as plain text.
    for (const auto& title : shown) EXPECT_FALSE(title.empty());
    // Walks the same grid in whole points and stops at the first hit. The position is kept as
    // integers because the help event takes a QPoint, and the text is then looked up at that very
    // point.
    std::optional<QPoint> over;
    for (int y = 0; y < view.height() && !over; y += 2)
        for (int x = 0; x < view.width() && !over; x += 4)
            if (view.helpAt(QPointF(x, y))) over = QPoint(x, y);
    ASSERT_TRUE(over);
    QHelpEvent event(QEvent::ToolTip, *over, view.mapToGlobal(*over));
    QApplication::sendEvent(&view, &event);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), platform::plainToolTip(QString::fromStdString(*view.helpAt(QPointF(*over)))));
    QToolTip::hideText();

    // A preview keeps its rows but answers none of the probes, so the same scan has to come back
    // empty.
    view.setEnvironment({{}, true});
    view.layoutNow();
    EXPECT_TRUE(helps().empty()) << "previews show no help";
}

TEST_F(PanelViewTest, AHeldShortcutIsDrawnDarkerATapOpensItAndALongPressOpensNothing) {
    using namespace std::chrono_literals;
    std::vector<std::string> launched;
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string kBetaEntry = betaEntry(folder);
    // Time moves only when the test advances it. The long press needs no real waiting, and a slow
    // machine can't turn the short tap into a long one.
    auto clock = std::make_shared<platform::ManualClock>();
    PanelView view(modelFor(shortcutPanel({kAlphaEntry, kBetaEntry})));
    view.setShortcutLauncher([&launched](const std::string& path) { launched.push_back(path); });
    view.setShortcutClock(clock);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    PanelView alphaOnly(modelFor(shortcutPanel({kAlphaEntry})));
    // The icon at rest, which every later picture is compared with: darker while held, identical
    // after a release or a long press.
    const QImage atRest = view.render();
    const QRectF betaIcon = differingArea(atRest, alphaOnly.render());
    ASSERT_FALSE(betaIcon.isEmpty());

    const auto buttons = view.shortcutButtons();
    ASSERT_EQ(buttons.size(), 2u);
    QWidget* beta = buttons[1];
    EXPECT_TRUE(beta->geometry().contains(betaIcon.center().toPoint()));
    EXPECT_EQ(beta->toolTip(), platform::plainToolTip(QStringLiteral("beta-korvel-test.desktop")));
    const QPoint middle = betaIcon.center().toPoint();
    const QPoint beside(static_cast<int>(betaIcon.left()) - 3, middle.y());  // in the hit area, off the icon
    // Mouse positions are relative to the widget that receives the event, here the button and not
    // the view.
    const QPoint inButton = beta->mapFrom(&view, middle);

    QTest::mousePress(beta, Qt::LeftButton, {}, inButton);
    // Rendered between press and release; the darkening exists only for that time.
    const QImage held = view.render();
    const QColor rest = atRest.pixelColor(middle), pressed = held.pixelColor(middle);
    // A tenth of the full range is 0.1 * 255 = 25.5. Full red would fall from 255 to 229.5, and
    // the tolerance then accepts 228 to 231, which covers rounding in either direction.
    EXPECT_NEAR(pressed.red(), rest.red() - 25.5, 1.5) << "0.1 darker while held";
    EXPECT_EQ(held.pixelColor(beside), atRest.pixelColor(beside)) << "only the icon darkens";
    EXPECT_EQ(held.pixelColor(buttons[0]->geometry().center()), atRest.pixelColor(buttons[0]->geometry().center()));
    QTest::mouseRelease(beta, Qt::LeftButton, {}, inButton);
    EXPECT_EQ(launched, std::vector<std::string>{kBetaEntry});
    EXPECT_EQ(view.render(), atRest);

    // Held for 2 s: a long press, which opens nothing, and the icon is itself again.
    launched.clear();
    QTest::mousePress(beta, Qt::LeftButton, {}, inButton);
    // The button is still down here. The press is given up as time passes, so the icon recovers
    // before the release, and the release that follows opens nothing.
    clock->advance(2s);
    EXPECT_EQ(view.render(), atRest);
    QTest::mouseRelease(beta, Qt::LeftButton, {}, inButton);
    EXPECT_TRUE(launched.empty());

    // A new reading lays the panel out again without ending a press.
    QTest::mousePress(beta, Qt::LeftButton, {}, inButton);
    // The layout must keep the same button widgets. If it made new ones, the press would be lost
    // and the beta pointer would no longer be valid for the release.
    view.layoutNow();
    QTest::mouseRelease(beta, Qt::LeftButton, {}, inButton);
    EXPECT_EQ(launched, std::vector<std::string>{kBetaEntry});

    // Previews have no hit areas: a click there opens nothing.
    view.setEnvironment({{}, true});
    view.layoutNow();
    EXPECT_TRUE(view.shortcutButtons().empty());
}

// Covers the way in without a mouse: focus by Tab, opening with Space and Return, and what a
// screen reader is told.
TEST_F(PanelViewTest, ShortcutsOpenByTheKeysAndReadAsButtons) {
    std::vector<std::string> launched;
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string kBetaEntry = betaEntry(folder);
    PanelView view(modelFor(shortcutPanel({kAlphaEntry, kBetaEntry})));
    view.setShortcutLauncher([&launched](const std::string& path) { launched.push_back(path); });
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const auto buttons = view.shortcutButtons();
    ASSERT_EQ(buttons.size(), 2u);
    for (QWidget* button : buttons) EXPECT_NE(button->focusPolicy() & Qt::TabFocus, 0) << "Tab reaches each";
    // The name is what a screen reader speaks. The icon has no visible text, so the file name has
    // to be supplied to it.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(buttons[1]);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::Button);
    EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("beta-korvel-test.desktop"));

    buttons[1]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(buttons[1], Qt::Key_Space);
    EXPECT_EQ(launched, std::vector<std::string>{kBetaEntry});
    QTest::keyClick(buttons[0], Qt::Key_Return);
    // The list keeps the order of opening, which also shows that each key went to the button it
    // was sent to.
    EXPECT_EQ(launched, (std::vector<std::string>{kBetaEntry, kAlphaEntry}));
    QTest::keyClick(buttons[0], Qt::Key_A);
    EXPECT_EQ(launched.size(), 2u) << "other keys open nothing";
}

TEST_F(PanelViewTest, OnlyTheShortcutTileAnswersAShortcut) {
    // The memory panel: memory, its processes, then the shortcuts.
    PanelView view(modelFor(PanelItem::defaultItem(PanelItemKind::memory, {})));
    view.layoutNow();
    const auto& frames = view.widgetFrames();
    ASSERT_EQ(frames.size(), 3u);
    // Stops one short of the end, because the last tile is the one with the shortcuts.
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        SCOPED_TRACE(i);
        int answered = 0;
        for (double y = frames[i].second.top(); y < frames[i].second.bottom(); y += 3)
            for (double x = frames[i].second.left(); x < frames[i].second.right(); x += 3)
                answered += view.shortcutAt(QPointF(x, y)).has_value();
        EXPECT_EQ(answered, 0);
    }
    // A point outside the view is allowed and gives nothing.
    EXPECT_FALSE(view.shortcutAt(QPointF(-5, -5)));
}

// -- Status item

TEST_F(PanelViewTest, StatusViewPlacesItsWidgetsEightApartAndPaintsThemExactly) {
    // Checks the layout by its numbers first, then the painting against a reference that places
    // the widgets with its own running sum.
    StatusView view(combined, fixture.provider);
    view.setAppearance(platform::Appearance::light());
    view.layoutNow();
    const auto& frames = view.widgetFrames();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames.front().left(), 8);
    for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_DOUBLE_EQ(frames[i].left() - frames[i - 1].right(), 8);
    // Eight points follow the last widget as they precede the first, and the width is rounded up
    // so a fractional extent isn't cut off.
    EXPECT_EQ(view.sizeHint().width(), static_cast<int>(std::ceil(frames.back().right() + 8)));
    EXPECT_EQ(view.sizeHint().height(), 18);

    // The reference: each widget's status painting at the place the layout gives, in the bar's label colour.
    const QImage image = view.render(1);
    QImage reference(image.size(), QImage::Format_ARGB32_Premultiplied);
    reference.fill(Qt::transparent);
    {
        // The enclosing block ends the painter before the image is compared, so the drawing is
        // finished by then.
        QPainter painter(&reference);
        platform::AppearanceScope scope(platform::Appearance::light());
        painter.setRenderHint(QPainter::Antialiasing);
        WidgetPaintContext context;
        context.appearance = platform::Appearance::light();
        context.foreground = WidgetColors::statusForeground(context.appearance);
        double x = 8;
        for (const auto& widget : combined->widgetStore()->statusWidgets()->items()) {
            // The extent is the free dimension of a painting: its width here, where the height is
            // fixed at 18, and its height in a panel card, where the width is given.
            const auto painting =
                PanelWidgetViews::make(*widget, *fixture.provider, context, WidgetContext::status, 18);
            // Whatever the widget does to pen, clip or transform is undone, so it can't shift the
            // next one.
            painter.save();
            painting.paint(painter, QRectF(x, 0, painting.extent, 18));
            painter.restore();
            // Eight points between neighbours: widgets 20 and 30 wide put the first three at 8, 36
            // and 74.
            x += painting.extent + 8;
        }
    }
    EXPECT_EQ(image, reference);
}

// The painted columns of an image, in its pixels: the first and one past the last; {0, 0} when it is blank.
std::pair<int, int> paintedColumns(const QImage& image) {
    // One painted pixel settles a column, and columns in between may be blank: an image with ink
    // in columns 3 and 5 gives {3, 6}. last stays at -1 when nothing is painted.
    int first = image.width(), last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qAlpha(image.pixel(x, y)) > 0) {
                first = std::min(first, x);
                last = x;
                break;
            }
    return last < 0 ? std::pair{0, 0} : std::pair{first, last + 1};
}

// A status widget without data (the temperatures of a machine without sensors): the menu bar's status item
// and the editor's status row both draw it through the widget view's status form. A title is never drawn
// alone: a dash follows it, as on its tray icon, in the menu bar and in the editor's previews alike.
TEST_F(PanelViewTest, AStatusWidgetWithoutDataShowsItsTitleAndADashInTheMonitorAsInTheEditor) {
    // This provider discards the work it would hand on and gets no batch, so the widget stays
    // without readings for the whole test.
    const auto empty = std::make_shared<WidgetDataProvider>([](std::function<void()>) {});
    const auto widget = Widgets::fallback(WidgetKind::temperatureSensor);
    widget->setContext(WidgetContext::status);
    const auto panel = PanelItem::make(UUID::random(), PanelItemKind::custom, "Sensors", WidgetStore::make({}, {widget}));
    const WidgetView view(widget, empty);
    ASSERT_EQ(view.content(), WidgetView::Content::nothing);
    // Asserted because the title is dereferenced on the next line.
    ASSERT_TRUE(view.shownTitle());
    const double title = StatusTitleLabel{*view.shownTitle()}.width();
    ASSERT_EQ(title, StatusTitleImage::width + 2);
    const double dash = StatusValueLabel{StatusIconFace::missingFigure()}.width();
    // The dash must be narrower than the missing-data label, or the width check below couldn't
    // tell which of the two is shown.
    ASSERT_LT(dash, MissingDataLabel{false}.width());

    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "editor" : "menu bar");
        // The status item of the monitor (the editor's previews set preview mode on the same view).
        StatusView item(panel, empty);
        item.setAppearance(platform::Appearance::light());
        item.setPreviewMode(preview);
        item.layoutNow();
        ASSERT_EQ(item.widgetFrames().size(), 1u);
        // A widget without a reading still counts as a widget; the missing-widgets text is for a
        // panel with none.
        EXPECT_FALSE(item.showsMissingWidgets());
        const double extent = item.widgetFrames().front().width();
        EXPECT_DOUBLE_EQ(extent, title + dash);
        // Two pixels per point, hence the factor 2 in the limits below. With a title of 8 and a
        // dash of 6, say, the last column must lie beyond 2 * (8 + 8 + 1) = 34 and at most at 2 *
        // (8 + 14) + 1 = 45, one pixel being allowed for a soft edge.
        const QImage image = item.render(2);
        const auto [first, last] = paintedColumns(image);
        EXPECT_GE(first, 2 * 8) << "nothing before the title";
        EXPECT_LE(first, 2 * 9) << "the title comes first";
        EXPECT_GT(last, 2 * (8 + title + 1)) << "something follows the title";
        EXPECT_LE(last, 2 * (8 + extent) + 1) << "within its extent";

        // The editor's status row asks the panels' seam with its own context: the same form, the same extent.
        WidgetPaintContext editor;
        // No appearance is set here, since only the extent and the presence of a painter are
        // compared.
        editor.previewMode = preview;
        const auto painting = PanelWidgetViews::make(*widget, *empty, editor, WidgetContext::status, 18);
        EXPECT_DOUBLE_EQ(painting.extent, extent);
        ASSERT_TRUE(painting.paint);
    }

    // Without its title there is nothing to draw, and the widget takes no room in the item.
    widget->setTitleSettings(WidgetTitleSettings{false, "", false});
    StatusView item(panel, empty);
    item.layoutNow();
    ASSERT_EQ(item.widgetFrames().size(), 1u);
    EXPECT_EQ(item.widgetFrames().front().width(), 0);
    // The widget keeps its entry in the frames with a width of 0, so the item shrinks to its two
    // margins of 8.
    EXPECT_EQ(item.sizeHint().width(), 16);
    EXPECT_EQ(paintedColumns(item.render(1)), (std::pair{0, 0}));
}

// A panel card without data says in words why, in the monitor's panel as in the editor's preview, with the
// same room: its readings are still to come until two batches have asked for its statistics and brought none;
// then what this computer lacks. Dropping the readings (the previews' feed stopping) forgets it again.
TEST_F(PanelViewTest, APanelWidgetWithoutDataSaysWhyInTheMonitorAsInTheEditor) {
    const struct {
        WidgetKind kind;
        const char* absent;
    } cases[] = {
        {WidgetKind::gpuUsage, "No graphics statistics on this computer"},
        {WidgetKind::fanSensor, "No fans on this computer"},
        {WidgetKind::temperatureSensor, "No such sensors on this computer"},
        {WidgetKind::batteryUsage, "Not available on this computer"},
    };
    const std::string waiting = "Waiting for readings";
    const double width = 234;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.kind)));
        // A provider of its own for each case: it remembers what earlier batches failed to bring,
        // and that would carry over to the next kind.
        const auto provider = std::make_shared<WidgetDataProvider>([](std::function<void()>) {});
        const auto widget = Widgets::fallback(c.kind);
        widget->setContext(WidgetContext::panel);
        // Only the statistics matter here; the indices that come with them are dropped, and the
        // set removes repeats.
        std::set<WidgetStatistic> asked;
        for (const auto& [statistic, indices] : widget->statistics().entries) asked.insert(statistic);
        StatsUpdateBatch batch;
        for (const auto statistic : asked) batch.services.push_back(requiredService(statistic));  // that list nothing
        int announced = 0;  // the panels draw again when the provider announces a change
        auto subscription = provider->objectWillChange().publisher().sink([&](platform::Void) { ++announced; });
        // Pass 0 applies nothing and the card waits. Pass 1 applies the first empty batch: still
        // waiting, nothing announced. Pass 2 applies the second: the words change to what is
        // absent and the provider announces it once. Without that announcement the panels would
        // keep the old words on screen.
        for (int batches = 0; batches <= 2; ++batches) {
            SCOPED_TRACE(batches);
            if (batches > 0) provider->apply(batch, asked, HardwareCatalogSnapshot::empty());
            EXPECT_EQ(announced, batches < 2 ? 0 : 1) << "what became known is announced, once";
            const std::string words = batches < 2 ? waiting : c.absent;
            EXPECT_EQ(WidgetView::missingDataWords(*widget, *provider), words);
            std::vector<QImage> drawn;
            for (const bool preview : {false, true}) {
                WidgetPaintContext context;
                context.appearance = platform::Appearance::light();
                context.previewMode = preview;
                const auto painting = PanelWidgetViews::make(*widget, *provider, context, WidgetContext::panel, width);
                // In a panel card the extent is the height, and it has to allow for these words at
                // this width, as a longer text may need more room.
                EXPECT_DOUBLE_EQ(painting.extent, (MissingDataLabel{true, words, width}.height()));
                ASSERT_TRUE(painting.paint);
                QImage image(static_cast<int>(width), static_cast<int>(painting.extent), QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                {
                    QPainter painter(&image);
                    platform::AppearanceScope scope(context.appearance);
                    painting.paint(painter, QRectF(0, 0, width, painting.extent));
                }
                drawn.push_back(image);
            }
            EXPECT_EQ(drawn[0], drawn[1]) << "one text in both hosts";
            const auto [first, last] = paintedColumns(drawn[0]);
            EXPECT_GT(first, 0) << "the words are drawn, centred";
            EXPECT_LT(last, width) << "and within the card";
        }
        // Dropping the readings also drops the knowledge that they were missing, so the card waits
        // again instead of claiming that the hardware is absent.
        provider->removeData(asked);
        EXPECT_EQ(WidgetView::missingDataWords(*widget, *provider), waiting);
    }
}

TEST_F(PanelViewTest, StatusViewWithoutWidgetsSaysMissingWidgets) {
    const auto empty = PanelItem::defaultItem(PanelItemKind::custom, {});
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "preview" : "menu bar");
        StatusView view(empty, fixture.provider);
        view.setPreviewMode(preview);
        view.layoutNow();
        EXPECT_TRUE(view.showsMissingWidgets());
        const QFont font = StatusView::missingWidgetsFont(preview);
        EXPECT_EQ(font.pixelSize(), 13);
        EXPECT_EQ(font.weight(), preview ? QFont::Medium : QFont::Normal);
        // The text width is rounded up before the margins are added: 100.3 becomes 101, and the
        // item 8 + 101 + 8 = 117 wide.
        const double text = std::ceil(QFontMetricsF(font).horizontalAdvance(QStringLiteral("Missing Widgets")));
        EXPECT_EQ(view.sizeHint().width(), static_cast<int>(8 + text + 8));
        const QImage image = view.render();
        bool inked = false;
        for (int x = 0; x < image.width() && !inked; ++x)
            for (int y = 0; y < image.height(); ++y) inked |= qAlpha(image.pixel(x, y)) > 0;
        EXPECT_TRUE(inked);
    }
}

// The test's own drawing of the stacked title: cells of 6 points from the bottom, baseline one point up, each
// glyph stretched to the width after a one-point start.
QImage referenceTitle(const std::vector<QString>& characters) {
    QImage image(6, 18, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QFont font;
    font.setPixelSize(6);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    font.setHintingPreference(QFont::PreferNoHinting);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFontMetricsF metrics(font);
    const int count = static_cast<int>(characters.size());
    for (int cell = 0; cell < count; ++cell) {
        // Cells count from the bottom while characters count from the top, hence the reversed
        // index. For "CPU", cell 0 is U with its baseline at 17, cell 1 is P at 11 and cell 2 is C
        // at 5.
        const QString& c = characters[static_cast<std::size_t>(count - 1 - cell)];
        painter.save();
        painter.translate(0, 18 - 6 * cell - 1);
        // Stretches the advance, which includes the letter spacing, to the 6 points of the cell.
        // The one-point start lies inside the scaling and grows with it: an advance of 4 gives a
        // factor of 1.5, so the glyph starts at 1.5.
        painter.scale(6 / metrics.horizontalAdvance(c), 1);
        painter.drawText(QPointF(1, 0), c);
        painter.restore();
    }
    return image;
}

TEST_F(PanelViewTest, StatusTitleImageStacksTheFirstThreeCharacters) {
    struct Case {
        QString text;
        std::vector<QString> drawn;
    };
    // The cases cover no text, fewer than three characters, exactly three, and a fourth that is
    // dropped.
    const Case cases[] = {
        {"", {}},
        {"C", {"C"}},
        {"CPU", {"C", "P", "U"}},
        {"TEMP", {"T", "E", "M"}},
        {"G1", {"G", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QImage image = StatusTitleImage::image(c.text);
        EXPECT_EQ(image.size(), QSize(6, 18));
        // Exact equality works because both drawings use the fonts of the same machine in the same
        // run; an image stored elsewhere could differ.
        EXPECT_EQ(image, referenceTitle(c.drawn));
    }
    // The top stays empty with fewer characters; the bottom cell holds the last one.
    const QImage one = StatusTitleImage::image("C");
    // The single character sits in the bottom cell, rows 12 to 17. Rows 0 to 10 must be clear; row
    // 11, right above the cell, is left unchecked.
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(qAlpha(one.pixel(x, y)), 0);
    // Drawing reports failure instead of touching a painter it can't use: a null one here, and
    // below one that was never begun on a device.
    EXPECT_FALSE(StatusTitleImage::draw(nullptr, QRectF(0, 0, 6, 18), "CPU"));
    QPainter inactive;
    EXPECT_FALSE(StatusTitleImage::draw(&inactive, QRectF(0, 0, 6, 18), "CPU"));
}

}  // namespace
}  // namespace korvel

namespace korvel {
namespace {

// Derives from the panel fixture for its QApplication, without which no widget can be created.
class MouseTrackingTest : public PanelViewTest {};

// buttons() describes the state after the event, so a release reports none held while a press
// reports the left one.
QMouseEvent mouse(QEvent::Type type, QPointF at) {
    return QMouseEvent(type, at, at, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                       Qt::NoModifier);
}

TEST_F(MouseTrackingTest, ReportsEnterMovesPressesAndReleases) {
    MouseTrackingView view;
    view.resize(100, 40);
    std::vector<std::string> events;
    // The callbacks are given by position: inside or outside, movement, press, and release with
    // whether it happened within the view.
    view.setCallbacks({[&](bool inside) { events.push_back(inside ? "enter" : "exit"); },
                       [&](QPointF p) { events.push_back("move " + std::to_string(int(p.x())) + "," + std::to_string(int(p.y()))); },
                       [&] { events.push_back("down"); },
                       [&](bool inside) { events.push_back(inside ? "up inside" : "up outside"); }});
    EXPECT_TRUE(view.hasMouseTracking());
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&view, &enter);
    auto move = mouse(QEvent::MouseMove, {10, 30});
    QApplication::sendEvent(&view, &move);
    // The same event is sent before and after. At first y counts from the bottom, so 30 in a view
    // 40 high is reported as 40 - 30 = 10; with the flip Qt's own 30 comes through.
    view.setFlipYAxis(true);
    QApplication::sendEvent(&view, &move);
    auto press = mouse(QEvent::MouseButtonPress, {10, 10});
    QApplication::sendEvent(&view, &press);
    // x = 150 lies beyond the width of 100. The release is still reported, as one that happened
    // outside, so a host can drop the click.
    auto release = mouse(QEvent::MouseButtonRelease, {150, 10});
    QApplication::sendEvent(&view, &release);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&view, &leave);
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "move 10,10", "move 10,30", "down", "up outside", "exit"}));

    // Disabled: nothing is reported.
    events.clear();
    // The callbacks stay installed; tracking alone is switched off, and the very events that were
    // reported above must now pass in silence.
    view.setTrackingEnabled(false);
    QApplication::sendEvent(&view, &enter);
    QApplication::sendEvent(&view, &press);
    QApplication::sendEvent(&view, &release);
    EXPECT_TRUE(events.empty());
}

TEST_F(MouseTrackingTest, ClicksPassThroughOnlyWithoutClickCallbacksAndHits) {
    MouseTrackingView view;
    EXPECT_FALSE(view.testAttribute(Qt::WA_TransparentForMouseEvents));
    view.setHitEnabled(false);
    EXPECT_TRUE(view.testAttribute(Qt::WA_TransparentForMouseEvents));
    // A release callback alone makes the view take the mouse again although hits are still off,
    // since clicks passing through would not reach it. Movement isn't tracked, because no callback
    // asks for it.
    view.setCallbacks({{}, {}, {}, [](bool) {}});
    EXPECT_FALSE(view.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(view.hasMouseTracking());
}

}  // namespace
}  // namespace korvel
