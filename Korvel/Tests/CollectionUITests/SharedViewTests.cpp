/*
 * Checks the view models that carry a widget class with an optional payload, and the shared
 * widgets and appearance objects that stand beside them. Two small widgets supply payload types
 * with equality, and one of them a height, so comparison, set-up order and height estimates can be
 * tested apart from real pages. The appearance tests move a fixed source into a service but keep a
 * raw pointer to it, through which they turn the desktop between light and dark. One of them
 * installs its service as the shared one and must clear it again at the end.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <unistd.h>

#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "CollectionTestSupport.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ItemSupport.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/IntroViewController.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Shared/AboutViewController.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Shared/AppearanceManager.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Shared/DataSetupableViewModel.hpp"
#include "Korvel/Legacy/LegacyUI/Views/ChartInfoView.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel {
namespace {

using testing::PrintTo;

// It declares no height, unlike TableView. setup() writes shown and never configured, so a test
// can tell a configurator's work from the set-up's, and which of the two wrote shown last.
class BadgeView : public QWidget {
public:
    struct Model {
        std::string text;
        // Comparing the text is what lets two view models with separate payload objects count as
        // equal.
        bool operator==(const Model&) const = default;
    };
    void setup(const Model& model) { shown = model.text; }
    std::string shown;
    std::string configured;
};
class TableView : public QWidget {
public:
    struct Model {
        int rows = 0;
        bool operator==(const Model&) const = default;
    };
    // The height follows from the payload alone, without a widget: 18 a row whatever the width.
    static std::optional<double> heightFor(const Model& m, double) { return m.rows * 18.0; }
    void setup(const Model&) {}
};

class SharedViewTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, because Qt cannot construct a QWidget without
    // an application object.
    static void SetUpTestSuite() { testing::ensureApplication(); }
};

// The identifier takes no part in equality: a and b differ in it and are equal, while c and d
// share a's identifier but differ in class or payload. Equal models must also hash alike, or a
// hashed lookup would miss one of them.
TEST_F(SharedViewTest, ViewModelsCompareClassAndPayloadAndHashWhatTheyCompare) {
    auto a = DataSetupableViewModel::make<BadgeView>("one", BadgeView::Model{"x"});
    auto b = DataSetupableViewModel::make<BadgeView>("two", BadgeView::Model{"x"});
    auto c = DataSetupableViewModel::make<TableView>("one", TableView::Model{1});
    auto d = DataSetupableViewModel::make<BadgeView>("one", BadgeView::Model{"y"});
    EXPECT_TRUE(*a == *b);
    EXPECT_EQ(a->hashValue(), b->hashValue());
    EXPECT_FALSE(*a == *c);
    EXPECT_FALSE(*a == *d);
    // The type-erased wrapper has to reach the same answer as the direct comparison.
    EXPECT_TRUE(AnyEquatable(*a).isEqual(AnyEquatable(*b)));
}

// The image of an item's icon or picture fits its label at the label's own proportions; nothing to show clears it.
TEST_F(SharedViewTest, AnItemsImageFitsItsLabelAndAnEmptyOneClearsIt) {
    QLabel label;
    // A square image of 40 x 40 in a label of 20 x 10 is limited by the height, so it is shown 10
    // x 10 and not stretched to the label's width.
    label.setFixedSize(20, 10);
    // Hidden beforehand, so that the check below notices if setting an image also showed the
    // label.
    label.hide();
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::red);
    items::showImage(&label, image);
    // A pixmap's size counts device pixels: at a ratio of 2 the expected size is 20 x 20, which is
    // still drawn as 10 x 10.
    const qreal ratio = label.devicePixelRatioF();
    EXPECT_EQ(label.pixmap().size(), QSize(10, 10) * ratio) << "aspect kept, at the screen's pixel density";
    EXPECT_EQ(label.pixmap().devicePixelRatio(), ratio);
    EXPECT_TRUE(label.isHidden()) << "the label keeps its visibility";

    items::showImage(&label, QImage());
    EXPECT_TRUE(label.pixmap().isNull());
    // The label gets an image again first, otherwise the nullopt case would pass on a label that
    // was already clear.
    items::showImage(&label, image);
    items::showImage(&label, std::nullopt);
    EXPECT_TRUE(label.pixmap().isNull());
}

TEST_F(SharedViewTest, ConfiguratorRunsBeforeTheSetUpAndAloneWithoutAPayload) {
    std::vector<std::string> order;
    auto withPayload = DataSetupableViewModel::make<BadgeView>("m", BadgeView::Model{"model"}, [&](BadgeView& v) {
        v.shown = "page";
        order.push_back("page");
    });
    BadgeView view;
    // Both steps write shown: the configurator puts "page" there and setup() then replaces it with
    // "model". In the reverse order "page" would remain.
    withPayload->viewConfigurator(view, *withPayload);
    EXPECT_EQ(view.shown, "model");
    // With nullopt there is no model to hand to setup(), so the configurator runs alone and shown
    // is left untouched.
    auto bare = DataSetupableViewModel::make<BadgeView>("b", std::nullopt, [](BadgeView& v) { v.configured = "yes"; });
    BadgeView other;
    bare->viewConfigurator(other, *bare);
    EXPECT_EQ(other.configured, "yes");
    EXPECT_EQ(other.shown, "");
    EXPECT_DOUBLE_EQ(bare->estimatedHeight(100), 100);  // unknown height, with a warning
    // Three rows at 18 each make 54; the width of 10 plays no part.
    EXPECT_DOUBLE_EQ(DataSetupableViewModel::make<TableView>("t", TableView::Model{3})->estimatedHeight(10), 54);
}

TEST_F(SharedViewTest, NestedModelsInsertChildrenOncePerIdentifier) {
    auto parent = NestedDataSetupableViewModel::make<BadgeView>("p", std::nullopt, {}, nullptr);
    auto first = NestedDataSetupableViewModel::make<BadgeView>("a", std::nullopt, {}, parent);
    auto second = NestedDataSetupableViewModel::make<BadgeView>("b", std::nullopt, {}, parent);
    parent->insertChild(first, 0);
    parent->insertChild(second, 1);
    // Another object with the identifier "a". It adds no entry and does not push "b" from index 1.
    parent->insertChild(NestedDataSetupableViewModel::make<BadgeView>("a", std::nullopt, {}, parent), 0);
    ASSERT_EQ(parent->children.size(), 2u);
    EXPECT_EQ(parent->children[1], second);
    // The link upward is a weak pointer and has to be locked to compare; a strong one would tie
    // parent and child into a cycle.
    EXPECT_EQ(first->parent.lock(), parent);
}

TEST_F(SharedViewTest, AppearanceManagerRefreshesOnTheMainQueueAndOnEveryChange) {
    auto source = std::make_unique<platform::FixedAppearanceSource>();
    // Taken before the move, since the service owns the source from then on. The pointer is good
    // for as long as the service lives.
    auto* raw = source.get();
    platform::AppearanceService service(std::move(source));
    AppearanceManager manager(service, true);
    int notifications = 0;
    manager.addObserver([&] { ++notifications; });
    // The style is still empty right after construction: the first refresh waits in the main queue
    // until the event loop turns, which the next step brings about.
    EXPECT_FALSE(manager.style);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifications == 1; }, 20000));
    raw->set(platform::ColorSchemePreference::dark);
    service.refresh();
    EXPECT_EQ(manager.style, AppearanceManager::Style::dark);
    manager.update();
    // The first refresh, the turn to dark and update() make three. The bound is a minimum, so a
    // change reported twice does not fail the test.
    EXPECT_EQ(notifications >= 3, true);
    EXPECT_TRUE(manager.softwareRenderer);
}

TEST_F(SharedViewTest, SoftwareRendererIsDecidedFromTheRenderNodes) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("korvel-dri-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(AppearanceManager::detectSoftwareRenderer(dir));
    // The temporary stream creates the file and closes it within the statement. The file is plain
    // and empty, so the presence of the entry is enough to rule out software rendering.
    std::ofstream(dir / "renderD128");
    EXPECT_FALSE(AppearanceManager::detectSoftwareRenderer(dir));
    std::filesystem::remove_all(dir);
}

struct VersionCase {
    const char* name;
    std::optional<std::string> version, build;
    // The expected result; nullopt means that no line is built at all.
    std::optional<std::string> line;
};
class AboutVersionTest : public ::testing::TestWithParam<VersionCase> {};
TEST_P(AboutVersionTest, BuildsTheVersionLine) {
    platform::PropertyListDictionary info;
    // A key is set only when the case has a value, so a missing version is tested as a missing
    // key.
    if (GetParam().version) info["CFBundleShortVersionString"] = *GetParam().version;
    if (GetParam().build) info["CFBundleVersion"] = *GetParam().build;
    EXPECT_EQ(AboutViewController::versionLine(brenlow::Bundle("org.brenlow.Korvel", info)), GetParam().line);
}
// The version is required and the build optional: without a build the brackets go too, and a build
// alone gives no line. The names come from the cases, and GoogleTest takes only letters, digits
// and underscores in them.
INSTANTIATE_TEST_SUITE_P(Cases, AboutVersionTest,
                         ::testing::Values(VersionCase{"VersionAndBuild", "2.1", "140", "Version 2.1 (140)"},
                                           VersionCase{"VersionOnly", "2.1", std::nullopt, "Version 2.1"},
                                           VersionCase{"BuildOnly", std::nullopt, "140", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// A view that keeps the text colours it resolved sets them again when the program's appearance turns, light to
// dark and back, whether or not the application's palette turns with it (here it stays as it is).
TEST_F(SharedViewTest, ViewsThatKeepResolvedColoursSetThemAgainWhenTheAppearanceTurns) {
    using platform::SystemColor;
    auto source = std::make_unique<platform::FixedAppearanceSource>();
    auto* desktop = source.get();
    desktop->set(platform::ColorSchemePreference::light);
    // The views below are not handed a service, so the shared one has to be in place before the
    // first of them is made.
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
    // The text label belongs to the view, so the pointer holds only while the view does.
    struct Shown {
        std::unique_ptr<QWidget> view;
        QLabel* text = nullptr;
    };
    struct Case {
        const char* name;
        // A factory and not a finished view, so that each view is built inside the loop, after the
        // scheme was set to light.
        std::function<Shown()> make;
        SystemColor colour;
    };
    const Case cases[] = {
        {"a label of the list items",
         [] {
             auto holder = std::make_unique<QWidget>();
             QLabel* label = items::makeLabel(holder.get(), 0, QFont::Normal, SystemColor::label);
             return Shown{std::move(holder), label};
         },
         SystemColor::label},
        {"the about window's title",
         [] {
             platform::PropertyListDictionary info;
             info["CFBundleName"] = std::string("Korvel");
             auto about = std::make_unique<AboutViewController>(brenlow::Bundle("org.brenlow.Korvel", info));
             // Read before the return statement: a braced list is evaluated left to right, so
             // about would already be empty when the second member is reached.
             QLabel* title = about->titleLabel;
             return Shown{std::move(about), title};
         },
         SystemColor::label},
        {"a chart's subtitle",
         [] {
             auto chart = std::make_unique<ChartInfoView>();
             // findChild() gives null when no child has this name; the assertion in the loop
             // catches that.
             auto* subtitle = chart->findChild<QLabel*>(QStringLiteral("subtitleLabel1"));
             return Shown{std::move(chart), subtitle};
         },
         SystemColor::secondaryLabel},
        {"a tool's intro text",
         [] {
             auto intro = std::make_unique<IntroViewController>();
             QLabel* description = intro->descriptionLabel();
             return Shown{std::move(intro), description};
         },
         SystemColor::secondaryLabel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before this one ended in dark.
        desktop->set(platform::ColorSchemePreference::light);
        const Shown shown = c.make();
        ASSERT_NE(shown.text, nullptr);
        const QColor light = shown.text->palette().color(QPalette::WindowText);
        EXPECT_EQ(light, platform::systemcolor::resolve(c.colour));
        for (const auto scheme : {platform::ColorSchemePreference::dark, platform::ColorSchemePreference::light}) {
            desktop->set(scheme);
            // The expected colour is resolved anew after each turn, so it follows the scheme along
            // with the view.
            EXPECT_EQ(shown.text->palette().color(QPalette::WindowText), platform::systemcolor::resolve(c.colour));
        }
        // Were both schemes to give the same colour, the loop above would pass even for a view
        // that never updates.
        desktop->set(platform::ColorSchemePreference::dark);
        EXPECT_NE(shown.text->palette().color(QPalette::WindowText), light) << "the dark colour is another";
    }
    // The shared service outlasts a test unless it is cleared. The views are gone by now, each
    // having ended with its pass of the loop.
    platform::AppearanceService::setShared(nullptr);
}

TEST_F(SharedViewTest, AboutButtonsRunTheLatestModelsActions) {
    platform::PropertyListDictionary info;
    info["CFBundleName"] = std::string("Korvel");
    AboutViewController about(brenlow::Bundle("org.brenlow.Korvel", info));
    EXPECT_EQ(about.titleLabel->text(), "Korvel");
    EXPECT_EQ(about.authorLabel->text(), "Designed and developed by");
    // The author's link is reached by Tab and opened with Return, as by a click.
    EXPECT_TRUE(about.authorNameLabel->textInteractionFlags() & Qt::LinksAccessibleByKeyboard);
    EXPECT_TRUE(about.authorNameLabel->textInteractionFlags() & Qt::LinksAccessibleByMouse);
    EXPECT_TRUE(about.authorNameLabel->focusPolicy() & Qt::TabFocus);
    about.show();
    about.activateWindow();
    // Qt names a focus widget only while the application has an active window, and
    // activateWindow() merely asks the window system for that, so it is also set directly.
    QApplication::setActiveWindow(&about);
    EXPECT_EQ(QApplication::focusWidget(), about.leftButton.data()) << "the panel opens on its first action, not on " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    about.hide();
    about.leftButton->click();  // before set-up: nothing
    std::vector<std::string> ran;
    about.setup({{"Close", [&] { ran.push_back("first"); }}, {"Website", {}}});
    // The second set-up must replace the first one's action. If each set-up added a connection,
    // one click would run both and ran would hold two entries.
    about.setup({{"Close", [&] { ran.push_back("second"); }}, {"Website", {}}});
    about.leftButton->click();
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
    EXPECT_EQ(about.rightButton->text(), "Website");
    // The titles agree but the functions sit on opposite buttons. std::function has no comparison
    // with another function, so equality and hash go by the titles.
    AboutViewController::Model a{{"L", [] {}}, {"R", {}}}, b{{"L", {}}, {"R", [] {}}};
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.hashValue(), b.hashValue());
}

}  // namespace
}  // namespace korvel
