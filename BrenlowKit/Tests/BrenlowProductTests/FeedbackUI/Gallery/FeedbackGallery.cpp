// The feedback screens over fixture topics, without a backend, for looking at them:
//   korvel-feedback-gallery [--appearance light|dark] [--open detail|create|bug] [--output OUT.png]
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "BrenlowCore/Controls/ControlStyle.hpp"
#include "BrenlowKit/Tests/BrenlowProductTests/FeedbackUI/FeedbackFixtures.hpp"
#include "BrenlowProduct/Feedback/FeedbackManager.hpp"
#include "BrenlowProduct/FeedbackUI/CreateFeedbackView.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackOverlay.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackTopicDetailView.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackView.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/ApplicationPalette.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

using namespace brenlow;

// Shows the screen over the fixture state and, on request, opens a card or the form. With an
// output path it saves a picture and ends; otherwise the window stays until it is closed. The exit
// code is 1 if the window never appears or the picture cannot be saved.
int main(int argc, char** argv) {
    bool dark = false;
    std::string open, output;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option counts only if a value follows, and the increment consumes that value.
        // Anything other than "dark" means light.
        if (arg == "--appearance" && i + 1 < argc) dark = std::string(argv[++i]) == "dark";
        if (arg == "--open" && i + 1 < argc) open = argv[++i];
        if (arg == "--output" && i + 1 < argc) output = argv[++i];
    }
    // The fixture state must not reach the user's own defaults.
    QTemporaryDir config;
    // Comes before QApplication and the manager are first used here, so that neither picks up the
    // user's folder.
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    QApplication::setStyle(new ControlStyle);
    QApplication::setPalette(platform::applicationPalette(dark));
    auto source = std::make_unique<platform::FixedAppearanceSource>();
    source->set(dark ? platform::ColorSchemePreference::dark : platform::ColorSchemePreference::light);
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
    auto executor = platform::QtMainExecutor::install();

    // Set before the view is built, so its first layout already has the topics.
    FeedbackManager::shared()->state = testing::fixtureState();
    FeedbackScreenSettings settings;
    settings.productName = "Korvel";
    settings.communityAddress = "https://community.example.org/korvel";
    FeedbackScreenSettings::setShared(settings);
    using platform::SystemColor;
    // Light uses blue and teal; dark puts purple and pink between them.
    std::vector<QColor> colors = {platform::systemcolor::resolve(SystemColor::systemBlue)};
    if (dark) {
        colors.push_back(platform::systemcolor::resolve(SystemColor::systemPurple));
        colors.push_back(platform::systemcolor::resolve(SystemColor::systemPink));
    }
    colors.push_back(platform::systemcolor::resolve(SystemColor::systemTeal));

    FeedbackView view(colors, 0);
    view.resize(980, 720);
    view.setAutoFillBackground(true);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) return 1;
    QTest::qWait(300);
    if (open == "detail") {
        view.openDetail(FeedbackManager::shared()->topics().front());
    } else if (open == "create" || open == "bug") {
        view.openCreate();
        // Both words open the form, but only "bug" changes the category and attaches files.
        if (auto* form = dynamic_cast<CreateFeedbackView*>(view.overlay()->content()); form && open == "bug") {
            form->setFeedbackType(FeedbackCategory::bug);
            const QString folder = config.path();
            // The temporary QFile closes at the end of the statement and leaves an empty file.
            QFile(folder + "/crash-report.log").open(QIODevice::WriteOnly);
            QFile big(folder + "/screen recording of the fan noise.webm");
            big.open(QIODevice::WriteOnly);
            // Gives the file a length of 4.2 million bytes without writing any content.
            big.resize(4'200'000);
            big.close();
            form->addAttachments({(folder + "/crash-report.log").toStdString(),
                                  (folder + "/screen recording of the fan noise.webm").toStdString()});
        }
    }
    // Leaves time for the overlay to finish opening before the picture is taken.
    QTest::qWait(1200);
    if (!output.empty() && !view.grab().save(QString::fromStdString(output))) return 1;
    if (output.empty()) return app.exec();
    return 0;
}
