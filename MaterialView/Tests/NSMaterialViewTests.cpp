/*
 * Drives the material view and its declarative wrapper through real Qt widgets, checking both the
 * state the view reports for its layers and the pixels it paints. The fixture makes sure of one
 * QApplication and gives each test a fixed appearance, so the machine's own settings play no part.
 * State tests set an effect, a window state or an override and read the layers back. Paint tests
 * put a known pattern below the material, grab the window and probe the image. Changes that come
 * with window activation or the end of a blend group travel through the event loop, so those tests
 * drain it before they look.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <QApplication>
#include <QPainter>

#include "MaterialView/Declarative/MaterialView.hpp"
#include "MaterialView/View/BackdropFilter.hpp"
#include "MaterialView/View/NSMaterialView.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/AppearanceSource.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"
#include "Platform/UI/Session/PanelWindow.hpp"

// Readable failure messages for Qt geometry.
inline void PrintTo(const QRect& r, std::ostream* out) {
    *out << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
// These printers stay outside brenlow because GoogleTest looks them up in the namespace of the
// argument's type, which for Qt's classes is the global one.
inline void PrintTo(const QRectF& r, std::ostream* out) {
    *out << "QRectF(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
inline void PrintTo(const QSize& s, std::ostream* out) { *out << "QSize(" << s.width() << " x " << s.height() << ")"; }
// The ARGB form includes alpha, so two colours that differ only there don't print alike.
inline void PrintTo(const QColor& c, std::ostream* out) { *out << c.name(QColor::HexArgb).toStdString(); }

namespace brenlow {
namespace {

// Paints a known picture below the material: a colour on the left of `split`, another on its right.
class Pattern final : public QWidget {
public:
    Pattern(QColor left, QColor right, int split, QWidget* parent) : QWidget(parent), left_(left), right_(right), split_(split) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The two rectangles meet at split with neither gap nor overlap: with a split of 100 in a
        // width of 200, columns 0 to 99 take the left colour and 100 to 199 the right.
        p.fillRect(QRect(0, 0, split_, height()), left_);
        p.fillRect(QRect(split_, 0, width() - split_, height()), right_);
    }

private:
    QColor left_, right_;
    int split_;
};

class NSMaterialViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        // Only one application may exist in a process. It is not deleted here, and the static
        // arguments above last as long as it does.
        if (!QApplication::instance()) new QApplication(argc, argv);
        static auto executor = platform::QtMainExecutor::install();
    }
    void SetUp() override {
        auto owned = std::make_unique<platform::FixedAppearanceSource>();
        // The source is set up while owned still holds it; the next line moves it into the
        // service.
        owned->set(platform::ColorSchemePreference::light, false, false);
        platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(owned)));
    }
    // Takes the test's service away again, so its settings don't reach a suite that installs none.
    void TearDown() override { platform::AppearanceService::setShared(nullptr); }
    static void drain() {
        // Several rounds, because handling one event may post another.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    /// A window of 200 x 100 with the pattern below a material that covers it all.
    NSMaterialView* scene(QWidget& window, QColor left, QColor right, int split = 100) {
        window.resize(200, 100);
        auto* pattern = new Pattern(left, right, split, &window);
        pattern->setGeometry(window.rect());
        // Siblings stack in the order of their creation, so the material has to be made after the
        // pattern to lie above it. The window owns both.
        auto* material = new NSMaterialView(&window);
        material->setGeometry(window.rect());
        // The paint tests grab a window that was never shown or activated. A material that
        // followed it would take the inactive look.
        material->setState(NSMaterialView::State::active);
        return material;
    }
    static QColor at(const QImage& image, int x, int y) { return image.pixelColor(x, y); }
};

TEST_F(NSMaterialViewTest, ANewViewShowsTheSubtlePresetOnItsStartingBackdrop) {
    NSMaterialView view;
    EXPECT_EQ(view.blurRadius(), 30);
    EXPECT_EQ(view.saturation(), 2.5);
    EXPECT_EQ(view.bleedAmount(), 0);
    EXPECT_EQ(view.scale(), 0.25);
    EXPECT_EQ(view.cornerMask(), 15u);
    EXPECT_EQ(view.backdrop().backgroundColor, MaterialEffect::subtle().active.backgroundColor());
    EXPECT_FALSE(view.mask());
    EXPECT_EQ(NSMaterialView::material, 10);
    QWidget window;
    auto* child = new NSMaterialView(&window);
    // An ordinary child can't blend behind the window, so the request leaves the mode as it was.
    // RootWindowTest shows the content view, which does get that mode.
    child->setBlendingMode(NSMaterialView::BlendingMode::behindWindow);
    EXPECT_EQ(child->blendingMode(), NSMaterialView::BlendingMode::withinWindow);
    EXPECT_TRUE(view.debugDescription().endsWith(" blur=30.0 sat=2.5 corner=0.0>"));
}

TEST_F(NSMaterialViewTest, TheWindowStateChoosesTheInactiveLookOrDropsTheLiveBackdrop) {
    NSMaterialView view;
    view.setEffect(MaterialEffect::light());
    view.setState(NSMaterialView::State::inactive);
    // Light has an inactive style of its own, so the backdrop stays live and only its values
    // change, here from a saturation of 1.8 to 1.2.
    EXPECT_EQ(view.saturation(), 1.2);
    EXPECT_EQ(view.backdrop().backgroundColor, material::sRGBGray(0.92, 0.6));
    EXPECT_TRUE(view.backdrop().enabled);

    // Frost has no inactive style. Inactivity then switches the live backdrop off and leaves the
    // active background colour in place.
    view.setEffect(MaterialEffect::frost());
    EXPECT_FALSE(view.backdrop().enabled);
    EXPECT_EQ(view.backdrop().opacity, 0);
    EXPECT_EQ(view.backdrop().backgroundColor, MaterialEffect::frost().active.backgroundColor());

    view.setState(NSMaterialView::State::active);
    EXPECT_TRUE(view.backdrop().enabled);
    view.setState(NSMaterialView::State::followsWindowActiveState);
    EXPECT_FALSE(view.looksActive());  // in no active window
}

TEST_F(NSMaterialViewTest, FollowingTheWindowTheLookChangesWithItsActivation) {
    QWidget window;
    auto* view = new NSMaterialView(&window);
    view->setEffect(MaterialEffect::light());
    window.show();
    QApplication::setActiveWindow(&window);
    drain();
    // Activation is a request that the platform may not grant. Stopping here keeps that apart from
    // a wrong look.
    ASSERT_TRUE(window.isActiveWindow());
    EXPECT_TRUE(view->looksActive());
    EXPECT_EQ(view->saturation(), 1.8);
    QWidget other;
    // The first window stays visible while the second takes the activation, so nothing but the
    // activation changes for the view.
    other.show();
    QApplication::setActiveWindow(&other);
    drain();
    EXPECT_FALSE(view->looksActive());
    EXPECT_EQ(view->saturation(), 1.2);
    EXPECT_EQ(view->backdrop().backgroundColor, material::sRGBGray(0.92, 0.6));
}

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
public:
    // Keeps no pointer to the widget. Qt removes the filter by itself when either object is
    // destroyed.
    explicit PaintCounter(QWidget* watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // Returning false passes the event on, so the widget still paints while it is being
        // counted.
        return false;
    }
};

// A window's activation repaints a material only when its look changes: a window's background material that
// repainted at every activation would repaint the whole window.
TEST_F(NSMaterialViewTest, TheWindowsActivationRepaintsAMaterialOnlyWhenItsLookChanges) {
    struct Case {
        const char* name;
        NSMaterialView::State state;
        bool repaints;
    };
    for (const Case& c : {Case{"always active", NSMaterialView::State::active, false},
                          Case{"following the window", NSMaterialView::State::followsWindowActiveState, true}}) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(200, 100);
        auto* view = new NSMaterialView(&window);
        view->setGeometry(window.rect());
        view->setEffect(MaterialEffect::light());
        view->setState(c.state);
        window.show();
        QApplication::setActiveWindow(&window);
        drain();
        ASSERT_TRUE(window.isActiveWindow());
        // Counting starts after the window has been shown, activated and drained, so the first
        // paint is left out.
        PaintCounter counter(view);
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        drain();
        // The activation goes away and comes back, which changes the look twice for the view that
        // follows the window and not at all for the one that is always active.
        QApplication::setActiveWindow(&window);
        drain();
        if (c.repaints) EXPECT_GT(counter.paints, 0);
        else EXPECT_EQ(counter.paints, 0);
    }
}

TEST_F(NSMaterialViewTest, AccessibilityOverridesPaintAnOpaqueFillAndGoBackToTheSystemSetting) {
    NSMaterialView view;
    view.setEffect(MaterialEffect::light());
    view.setReduceTransparencyOverride(true);
    // The opaque fill stands in for the backdrop and the tint, so its hidden flag is the opposite
    // of theirs.
    EXPECT_FALSE(view.colorFill().hidden);
    EXPECT_TRUE(view.backdrop().hidden);
    EXPECT_TRUE(view.tint().hidden);
    EXPECT_EQ(view.colorFill().color, material::sRGBGray(0.8784, 1));
    // An empty override hands the decision back to the appearance service, which the fixture has
    // set up without reduced transparency.
    view.setReduceTransparencyOverride(std::nullopt);
    EXPECT_TRUE(view.colorFill().hidden);
    EXPECT_FALSE(view.backdrop().hidden);
}

TEST_F(NSMaterialViewTest, HighContrastDrawsTheRingsThatHaveColourOnePointWideAndOpaque) {
    NSMaterialView view;
    view.setEffect(MaterialEffect::dark());
    view.setIncreaseContrastOverride(true);
    EXPECT_EQ(view.rim().borderWidth(), 1);
    EXPECT_EQ(view.rim().innerBorderWidth(), 1);
    // Dark's rims are white at 0.2 inside and black at 0.8 outside. High contrast keeps those
    // colours and raises their alpha to 1.
    EXPECT_EQ(view.rim().innerColor, QColor(255, 255, 255));
    EXPECT_EQ(view.rim().outerColor, QColor(0, 0, 0));
    view.setIncreaseContrastOverride(false);
    // Without high contrast the width comes from the effect again, and dark's rim widths are 0.
    EXPECT_EQ(view.rim().borderWidth(), 0);
}

TEST_F(NSMaterialViewTest, CornersUseTheContainersCurveUnlessCircularOrAnImageAsksForAMask) {
    NSMaterialView view;
    view.setCornerRadius(12);
    // A radius alone makes no mask, since continuous corners are the default.
    EXPECT_FALSE(view.mask());
    view.setUsesContinuousCorners(false);
    ASSERT_TRUE(view.mask());
    EXPECT_EQ(view.mask()->kind, NSMaterialView::Mask::Kind::cornerRadius);
    EXPECT_EQ(view.mask()->cornerRadius, 12);
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    view.setMaskImage(image);
    EXPECT_EQ(view.mask()->kind, NSMaterialView::Mask::Kind::image);
    // A null image withdraws the image mask. The radius and the circular setting were kept
    // meanwhile, so the corner mask returns.
    view.setMaskImage(QImage());
    EXPECT_EQ(view.mask()->kind, NSMaterialView::Mask::Kind::cornerRadius);
    // Written against the current border width, so it holds whatever that is: the ring's radius is
    // the material's plus the border.
    EXPECT_EQ(view.rim().cornerRadius(), view.rim().borderWidth() + 12);
}

TEST_F(NSMaterialViewTest, DestroyingASharedGroupRegroupsOnlyTheViewsThatCarriedIt) {
    auto group = std::make_shared<BlendGroup>();
    NSMaterialView a, b, c;
    a.setBlendingGroup(group);
    b.setBlendingGroup(group);
    c.setBlendingGroup(BlendGroup::shared());
    EXPECT_EQ(a.backdrop().groupName, group->value());
    EXPECT_EQ(b.backdrop().groupName, group->value());
    const QString shared = c.backdrop().groupName;
    // The views don't keep a group alive: this drops the last owner, and the group's end reaches
    // them through the event loop.
    group.reset();
    drain();
    // Both views have left the dead group, each for a name of its own, so they no longer share
    // one.
    EXPECT_NE(a.backdrop().groupName, b.backdrop().groupName);
    EXPECT_FALSE(a.backdrop().groupName.isEmpty());
    EXPECT_EQ(c.backdrop().groupName, shared);
    NSMaterialView ungrouped1, ungrouped2;
    EXPECT_NE(ungrouped1.backdrop().groupName, ungrouped2.backdrop().groupName);
}

struct RootWindowCase {
    const char* name;
    bool compositing;     // the window system's answer
    double cornerRadius;  // of the root material
    bool translucent;     // the window it is the root background of
    bool cutToCorners;    // an opaque window with a mask that leaves the corners out
    friend void PrintTo(const RootWindowCase& c, std::ostream* out) { *out << c.name; }
};

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in Test a second time.
class RootWindowTest : public NSMaterialViewTest, public ::testing::WithParamInterface<RootWindowCase> {};

TEST_P(RootWindowTest, OnlyARootBackgroundMakesItsWindowTranslucentAndPutsItBack) {
    const auto& c = GetParam();
    // Declared ahead of the windows, so it is in force before the first one is created and is
    // destroyed after the last.
    const platform::session::PanelWindow::CompositingOverride compositing(c.compositing);
    QWidget window;
    auto* child = new NSMaterialView(&window);
    window.show();
    EXPECT_FALSE(window.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(child->isRegisteredWithWindow());
    EXPECT_TRUE(window.mask().isEmpty());  // not a root background: the window is left alone

    QWidget panel;  // not created yet: it can still become translucent
    panel.resize(200, 100);
    auto* background = new NSMaterialView;
    // The role and the radius are set before the view gets a parent, so it is already a root
    // background when it joins the panel.
    background->setIsContentView(true);
    background->setCornerRadius(c.cornerRadius);
    background->setParent(&panel);
    background->resize(panel.size());
    background->show();
    EXPECT_EQ(panel.testAttribute(Qt::WA_TranslucentBackground), c.translucent);
    EXPECT_EQ(background->configurator().compositing, c.compositing);
    EXPECT_EQ(background->blendingMode(), NSMaterialView::BlendingMode::behindWindow);
    EXPECT_EQ(background->configurator().masked, c.cutToCorners);
    if (c.cutToCorners) {
        // The panel is 200 x 100, so (0, 0) and (199, 99) are its outermost corner pixels, which a
        // radius of 12 cuts away. The top edge is straight from about x = 12 to 188, which takes
        // in (100, 0).
        EXPECT_FALSE(panel.mask().contains(QPoint(0, 0)));
        EXPECT_FALSE(panel.mask().contains(QPoint(199, 99)));
        EXPECT_TRUE(panel.mask().contains(QPoint(100, 0)));   // the straight edges stay whole
        EXPECT_TRUE(panel.mask().contains(QPoint(0, 50)));
        EXPECT_TRUE(panel.mask().contains(QPoint(100, 50)));
    } else {
        // Qt reports an empty region when no mask is set, so empty here means the window is whole.
        EXPECT_TRUE(panel.mask().isEmpty());
    }
    if (!c.translucent) {
        // Nothing clears an opaque window: the root material paints every pixel of it opaquely.
        const QImage image = panel.grab().toImage();
        for (QPoint p : {QPoint(100, 50), QPoint(20, 20), QPoint(1, 50)})
            EXPECT_EQ(image.pixelColor(p).alpha(), 255) << p.x() << "," << p.y();
    }

    QWidget other;
    // The new parent takes over ownership. Qt hides a widget when its parent changes, hence the
    // show that follows.
    background->setParent(&other);
    background->show();
    EXPECT_FALSE(panel.testAttribute(Qt::WA_TranslucentBackground));  // restored on leaving
    EXPECT_TRUE(panel.mask().isEmpty());
    // The next window gets the same treatment: it turns translucent exactly when the window system
    // composites, whatever the radius.
    EXPECT_EQ(other.testAttribute(Qt::WA_TranslucentBackground), c.compositing);
}

// Both answers of the window system are crossed with a square and a rounded material. Only the
// uncomposited rounded one needs the window cut: a translucent window can leave its corners clear
// through alpha, an opaque one can't.
INSTANTIATE_TEST_SUITE_P(
    Compositing, RootWindowTest,
    ::testing::Values(RootWindowCase{"CompositedIsTranslucent", true, 0, true, false},
                      RootWindowCase{"CompositedRoundedIsTranslucentAndWhole", true, 12, true, false},
                      RootWindowCase{"UncompositedIsOpaque", false, 0, false, false},
                      RootWindowCase{"UncompositedRoundedIsOpaqueAndCutToItsCorners", false, 12, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- what is painted ----

struct FillCase {
    const char* name;
    MaterialEffect::Preset preset;
    bool reduce;
    bool contrast;
    QColor expected;
    friend void PrintTo(const FillCase& c, std::ostream* out) { *out << c.name; }
};

class MaterialFillTest : public NSMaterialViewTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(MaterialFillTest, EachFillModePaintsItsExactColour) {
    const auto& c = GetParam();
    QWidget window;
    NSMaterialView* view = scene(window, Qt::red, Qt::blue);
    view->setEffect(MaterialEffect::preset(c.preset));
    // Both overrides get a definite true or false, so neither setting is left to the appearance
    // service.
    view->setReduceTransparencyOverride(c.reduce);
    view->setIncreaseContrastOverride(c.contrast);
    const QImage image = window.grab().toImage();
    // The points lie over both the red and the blue half, so one colour at all of them shows that
    // nothing of the pattern comes through.
    for (QPoint p : {QPoint(5, 5), QPoint(100, 50), QPoint(190, 90)}) EXPECT_EQ(at(image, p.x(), p.y()).rgb(), c.expected.rgb());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MaterialFillTest,
    ::testing::Values(FillCase{"LightReduced", MaterialEffect::Preset::light, true, false, QColor(224, 224, 224)},
                      FillCase{"LightContrast", MaterialEffect::Preset::light, false, true, QColor(210, 210, 210)},
                      FillCase{"DarkReduced", MaterialEffect::Preset::dark, true, false, QColor(31, 31, 31)},
                      FillCase{"DarkContrast", MaterialEffect::Preset::dark, false, true, QColor(25, 25, 25)},
                      FillCase{"FrostReducedIsOpaqueWhite", MaterialEffect::Preset::frost, true, false, QColor(255, 255, 255)},
                      FillCase{"SmokeContrastIsOpaqueActive", MaterialEffect::Preset::smoke, false, true, QColor(31, 31, 31)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NSMaterialViewTest, TheNormalLookBlursWhatLiesBelowSoASharpEdgeBecomesARamp) {
    QWidget window;
    NSMaterialView* view = scene(window, Qt::black, Qt::white);
    MaterialEffect plain;
    // With both colours clear and a saturation of 1, blur is the one setting left that changes the
    // picture.
    plain.active.backgroundColor = [] { return QColor(0, 0, 0, 0); };
    plain.active.tintColor = [] { return QColor(0, 0, 0, 0); };
    plain.active.saturationFactor = 1;
    plain.active.blurRadius = 30;
    view->setEffect(plain);
    const QImage image = window.grab().toImage();
    // Column 5 lies 95 from the edge at 100, over three times the radius, so it stays close to
    // black. Column 195 is its mirror image on the white side.
    EXPECT_LT(at(image, 5, 50).red(), 40);
    EXPECT_GT(at(image, 195, 50).red(), 215);
    int previous = -1, between = 0;
    for (int x = 70; x <= 130; x += 2) {
        const int v = at(image, x, 50).red();
        // A fall of up to 2 levels between samples is let through as rounding. The first sample
        // passes because previous starts at -1.
        EXPECT_GE(v, previous - 2) << "at " << x;  // rises across the edge
        previous = v;
        if (v > 40 && v < 215) ++between;
    }
    // The loop takes 31 samples two pixels apart, so 8 in between mean a transition at least 14
    // pixels wide. A sharp edge would give almost none.
    EXPECT_GE(between, 8);  // a ramp, not a step
}

TEST(PaintedBlurRadiusTest, KeepsARadiusWithinTheBoundAndNumbers) {
    EXPECT_EQ(paintedBlurRadius(30), 30);
    EXPECT_EQ(paintedBlurRadius(-4), 0);
    EXPECT_EQ(paintedBlurRadius(1e4), maximumBackdropBlurRadius);
    EXPECT_EQ(paintedBlurRadius(std::numeric_limits<double>::infinity()), maximumBackdropBlurRadius);
    // Every ordered comparison with NaN is false, so a plain clamp may let it through. It has to
    // come out as 0.
    EXPECT_EQ(paintedBlurRadius(std::numeric_limits<double>::quiet_NaN()), 0);
}

class MaterialHugeRadiusTest : public NSMaterialViewTest, public ::testing::WithParamInterface<double> {};

// A radius far beyond any panel still paints the backdrop (brightened here, so it shows over black), with the
// view reporting the radius it was given.
TEST_P(MaterialHugeRadiusTest, AnOutOfBoundRadiusStillPaintsTheBackdrop) {
    QWidget window;
    NSMaterialView* view = scene(window, Qt::black, Qt::black);
    MaterialEffect bright;
    bright.active.backgroundColor = [] { return QColor(0, 0, 0, 0); };
    bright.active.tintColor = [] { return QColor(0, 0, 0, 0); };
    bright.active.saturationFactor = 1;
    bright.active.brightnessFactor = 0.5;
    bright.active.blurRadius = GetParam();
    view->setEffect(bright);
    // NaN doesn't equal itself, so the reported radius can't be compared in that case.
    if (!std::isnan(GetParam())) {
        EXPECT_EQ(view->blurRadius(), GetParam());
    }
    const QImage image = window.grab().toImage();
    // Without the brightened backdrop the pixel would stay black. The bound is loose because the
    // exact level doesn't matter here.
    EXPECT_GT(at(image, 100, 50).red(), 20);
}

INSTANTIATE_TEST_SUITE_P(Radii, MaterialHugeRadiusTest,
                         ::testing::Values(1e12, std::numeric_limits<double>::infinity(),
                                           std::numeric_limits<double>::quiet_NaN()));

struct TintCase {
    const char* name;
    MaterialEffect::Preset preset;
    QColor below;
    int expected;  // the grey level painted
    friend void PrintTo(const TintCase& c, std::ostream* out) { *out << c.name; }
};

class MaterialTintTest : public NSMaterialViewTest, public ::testing::WithParamInterface<TintCase> {};

// Over a flat colour the blur changes nothing, so the result is the style's colour over it and then the tint
// composited with the preset's filter: darken keeps the darker of the two, lighten the lighter.
TEST_P(MaterialTintTest, TheTintIsCompositedWithThePresetsFilter) {
    const auto& c = GetParam();
    QWidget window;
    NSMaterialView* view = scene(window, c.below, c.below);
    view->setEffect(MaterialEffect::preset(c.preset));
    const QImage image = window.grab().toImage();
    EXPECT_NEAR(at(image, 100, 50).red(), c.expected, 2);
    EXPECT_NEAR(at(image, 100, 50).blue(), c.expected, 2);
}

// Frost's white at 0.3 over black gives 76.5, about 77, and darken keeps it against the tint's
// 240; over white it stays 255, so the tint wins. Smoke's 0.12 at 0.45 over white gives 0.054 +
// 0.55 = 0.604, or 154, which lighten keeps against 41; over black it is only about 14, so the
// tint wins.
INSTANTIATE_TEST_SUITE_P(
    Filters, MaterialTintTest,
    ::testing::Values(TintCase{"FrostDarkensOverBlack", MaterialEffect::Preset::frost, Qt::black, 77},    // not 240
                      TintCase{"FrostOverWhiteTakesTheTint", MaterialEffect::Preset::frost, Qt::white, 240},
                      TintCase{"SmokeLightensOverWhite", MaterialEffect::Preset::smoke, Qt::white, 154},  // not 41
                      TintCase{"SmokeOverBlackTakesTheTint", MaterialEffect::Preset::smoke, Qt::black, 41}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NSMaterialViewTest, TheDeclarativeViewWritesEverySettingAndMaterialBackgroundSitsBehind) {
    QWidget panel;
    panel.resize(120, 80);
    panel.show();
    auto* content = new QWidget(&panel);
    content->setGeometry(10, 10, 50, 20);
    // The content exists already, so creation order alone would put the background on top of it.
    MaterialView* background = materialBackground(&panel, MaterialEffect::light(), BlendGroup::shared(), 10);
    NSMaterialView* v = background->materialView();
    // Qt keeps child widgets in stacking order in this list, with the lowest first.
    EXPECT_EQ(panel.children().indexOf(background), 0);  // below the content
    EXPECT_EQ(background->geometry(), panel.rect());
    EXPECT_EQ(v->cornerRadius(), 10);
    EXPECT_TRUE(v->usesContinuousCorners());
    EXPECT_FALSE(v->mask());
    EXPECT_EQ(v->state(), NSMaterialView::State::active);
    EXPECT_EQ(v->backdrop().groupName, BlendGroup::shared()->value());

    // Works on a copy of the current settings, so the two changes go in together and the group,
    // radius and effect are carried over as they were.
    MaterialView::Settings settings = background->settings();
    settings.increaseContrastOverride = true;
    settings.cornerMask = material::maxYCorners;
    background->update(settings);
    EXPECT_FALSE(v->colorFill().hidden);
    EXPECT_EQ(v->cornerMask(), material::maxYCorners);
    // Nothing but the panel is resized, so the background has to follow its parent by itself.
    panel.resize(200, 90);
    EXPECT_EQ(background->geometry(), panel.rect());
}

}  // namespace
}  // namespace brenlow
