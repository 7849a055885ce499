/*
 * Opens a single window for looking at product controls: the aurora, the primary buttons in four
 * states, or the onboarding pager at a chosen page. main sets style, palette and appearance
 * service from one light or dark choice and only then builds the window, so the widgets meet the
 * final colours from the start. A view name that is neither "buttons" nor "aurora" goes on to the
 * onboarding window, which turns it into a page.
 */
#include <QApplication>
#include <QCommandLineParser>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "BrenlowCore/Controls/ControlStyle.hpp"
#include "BrenlowCore/Controls/PrimaryButtonStyle.hpp"
#include "BrenlowProduct/AuroraView/AuroraView.hpp"
#include "BrenlowProduct/Onboarding/OnboardingView.hpp"
#include "BrenlowProduct/Onboarding/VideoPlayerView.hpp"
#include "Platform/UI/Animation/BasicAnimation.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Layers/GradientLayer.hpp"

#include <QCheckBox>
#include <QLineEdit>
#include <limits>
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/ApplicationPalette.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

using namespace brenlow;

namespace {

QWidget* auroraWindow() {
    auto* window = new QWidget;
    window->setWindowTitle("Aurora");
    window->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    using platform::SystemColor;
    layout->addWidget(new AuroraView({SystemColor::systemBlue, SystemColor::systemPurple, SystemColor::systemTeal}, 0.5));
    window->resize(720, 420);
    return window;
}

QWidget* buttonsWindow() {
    auto* window = new QWidget;
    window->setWindowTitle("Primary buttons");
    window->setAutoFillBackground(true);
    auto* grid = new QGridLayout(window);
    grid->setContentsMargins(32, 32, 32, 32);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(20);
    const char* names[] = {"Normal", "Pressed", "Disabled", "Focused"};
    // The row index picks both the caption and the state: row 1 is held down, row 2 disabled, row
    // 3 focused, and row 0 stays as it is.
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(names[i]);
        grid->addWidget(label, i, 0);
        auto* button = new QPushButton(i == 2 ? "Not yet" : "Continue");
        PrimaryButtonStyle::apply(*button);
        button->setMinimumWidth(280);
        grid->addWidget(button, i, 1);
        // setDown changes the button's state without emitting a signal, so pressed is emitted by
        // hand for whatever listens to it. No release follows, and the button stays down.
        if (i == 1) button->setDown(true), emit button->pressed();
        if (i == 2) button->setEnabled(false);
        // The window is shown only after this function returns, so the focus is set half a second
        // later. The Tab reason marks it as keyboard focus, and passing the button as context
        // drops the call if the button is gone by then.
        if (i == 3) QTimer::singleShot(500, button, [button] { button->setFocus(Qt::TabFocusReason); });
    }
    return window;
}

// A looping animation standing in for a host's: three bars rising and falling in turn over a gradient.
std::shared_ptr<platform::Layer> barsAnimation() {
    auto root = platform::GradientLayer::make();
    root->setColors({QColor::fromRgb(40, 60, 140), QColor::fromRgb(120, 60, 170)});
    root->setStartPoint({0, 0});
    root->setEndPoint({1, 1});
    std::vector<std::shared_ptr<platform::Layer>> bars;
    for (int i = 0; i < 3; ++i) {
        auto bar = platform::Layer::make();
        bar->setBackgroundColor(platform::palettecolor::resolve(platform::PaletteColor::galleryBarFill, false));
        bar->setCornerRadius(8);
        auto grow = platform::BasicAnimation::make("transform.scale.y");
        // Each bar moves between 0.35 and 1 of its height, for a 120 pixel bar between 42 and 120.
        grow->setFromValue(0.35);
        grow->setToValue(1.0);
        grow->setDuration(0.8);
        grow->setAutoreverses(true);
        grow->setRepeatCount(std::numeric_limits<double>::infinity());
        // The bars start a quarter of a second apart, at 0, 0.25 and 0.5 seconds from now, which
        // makes them rise in turn. The backwards fill holds a waiting bar at 0.35; without it the
        // later bars would stand at full height and then jump.
        grow->setBeginTime(platform::AnimationClock::shared().now() + 0.25 * i);
        grow->setFillMode(platform::FillMode::backwards);
        bar->addAnimation(grow, "grow");
        root->addSublayer(bar);
        bars.push_back(bar);
    }
    // The handler holds the bars by shared pointer but receives the root as its argument.
    // Capturing the root as well would make it keep itself alive.
    root->setLayoutHandler([bars](platform::Layer& layer) {
        const QRectF b = layer.bounds();
        for (std::size_t i = 0; i < bars.size(); ++i) {
            // The bars are 40 wide and 50 apart. Around a centre at 200 they start at 130, 180 and
            // 230 and end at 270, so the group is centred.
            bars[i]->setFrame(QRectF(b.center().x() - 70 + 50.0 * i, b.center().y() - 60, 40, 120));
        }
    });
    return root;
}

// Builds the same four steps for each kind and then pages forward to the one asked for.
QWidget* onboardingWindow(const QString& kind) {
    // Registered under the name by which the highlight step below refers to it.
    LoopingAnimationCatalog::shared().add("bars", barsAnimation);
    using platform::SystemColor;
    std::vector<OnboardingStep> steps;
    steps.push_back(OnboardingStep::intro({
        {"cpu", "Live figures", "Processor, memory and drives, live.",
         SystemColor::systemBlue},
        {"tray", "Clean up", "Caches and logs you no longer need.", SystemColor::systemOrange},
        {"thermometer", "Keep it cool", "Every temperature sensor and fan.",
         SystemColor::systemRed},
    }));
    // Only "highlight-video" names the bars animation; for other kinds that field stays empty.
    steps.push_back(OnboardingStep::highlight({"Your figures in the panel", "Panel widgets",
                                               "Compose the widgets you want to see and keep them in the panel "
                                               "of your desktop.",
                                               std::string("chart.bar.xaxis"),
                                               {SystemColor::systemBlue, SystemColor::systemPurple},
                                               kind == "highlight-video" ? std::optional<std::string>("bars")
                                                                          : std::nullopt,
                                               std::string("NEW")}));
    // The step gets a function that makes the field, not the field itself, so no widget exists
    // until that function is called.
    steps.push_back(OnboardingStep::custom({"Choose a name", std::string("Step three"),
                                            "The name shows in the title of your reports.", std::string("Continue"),
                                            false, std::string("Type a name first."), [] {
                                                auto* field = new QLineEdit;
                                                field->setPlaceholderText("Name");
                                                return field;
                                            }}));
    steps.push_back(OnboardingStep::content({std::string("Continue"), false, std::string("Agree to go on."), true, [] {
        auto* box = new QWidget;
        auto* layout = new QVBoxLayout(box);
        auto* text = new QLabel("Korvel reads the hardware through its background service and never sends "
                                "your files anywhere.");
        text->setWordWrap(true);
        text->setTextFormat(Qt::PlainText);
        // This stretch and the one at the end share the spare height, which keeps the text and the
        // box in the middle.
        layout->addStretch();
        layout->addWidget(text);
        layout->addWidget(new QCheckBox("I understand"));
        layout->addStretch();
        return box;
    }}));
    auto config = OnboardingViewConfiguration::standard();
    config.showsPageIndicator = true;
    // The path is joined at compile time from a macro that must be a string literal, and the icon
    // is read from the source tree at run time.
    const QIcon icon(QStringLiteral(KORVEL_SOURCE_DIR "/Korvel/Resources/org.brenlow.Korvel.svg"));
    auto* pager = new OnboardingView("Korvel", icon, std::move(steps), [] {}, "Get Started", config);
    pager->setWindowTitle("Onboarding");
    pager->setAutoFillBackground(true);
    // Both highlight kinds lead to page 1. Whatever is not matched, "content" as well as a
    // misspelt name, ends on page 3.
    const int page = kind == "intro" ? 0 : kind.startsWith("highlight") ? 1 : kind == "custom" ? 2 : 3;
    {
        // Pages forward by performing the primary action, twice for "custom". Motion is off only
        // inside this block, so later page changes follow the usual preference.
        platform::ScopedMotionPreference still(false);
        for (int i = 0; i < page; ++i) pager->performPrimaryAction(false);
    }
    return pager;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"appearance", "light or dark", "appearance", "light"});
    parser.addOption({"view", "aurora, buttons, intro, highlight, highlight-video, custom or content", "view", "aurora"});
    parser.addHelpOption();
    // Prints the help or reports an unknown option and ends the program there, so the code below
    // sees only options that were declared.
    parser.process(app);
    const bool dark = parser.value("appearance") == "dark";

    // The application takes ownership of the style.
    QApplication::setStyle(new ControlStyle);
    QApplication::setPalette(platform::applicationPalette(dark));
    auto source = std::make_unique<platform::FixedAppearanceSource>();
    source->set(dark ? platform::ColorSchemePreference::dark : platform::ColorSchemePreference::light);
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));

    const QString view = parser.value("view");
    QWidget* window = view == "buttons" ? buttonsWindow() : view == "aurora" ? auroraWindow() : onboardingWindow(view);
    window->move(40, 40);
    window->show();
    window->activateWindow();
    return app.exec();
}
