// A window with a status item and a panel of the default layout, for looking at them:
//   /work/shared/tools/shoot out.png -- build/ci/bin/korvel-panel-gallery [--dark] [--panel combined]
//       [--theme macOS|minimal] [--contrast] [--reduce] [--rectangular] [--animate] [--live]
//       [--frames STRIP.png]  (the fixture's next batch animating, five frames side by side, then exits)
//       [--focus-shortcut]  (the last shortcut icon has the keyboard's focus)
//       [--hold-shortcut]  (a row of shortcuts at the foot of the panel, its first icon held down from the second second on, for
//       two seconds: shoot with --wait 3)
// With --live the data comes from a korvel-daemon --user that the gallery starts in a runtime folder of its own;
// otherwise from the fixture's batches.
#include <QApplication>
#include <QMouseEvent>
#include <QSocketNotifier>

#include <csignal>
#include <unistd.h>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "KorvelKit/Daemon/DaemonClient.hpp"
#include "KorvelKit/Daemon/DaemonEndpoint.hpp"
#include "KorvelKit/Daemon/StatsClient.hpp"
#include "KorvelUI/Panel/MonitorSettings.hpp"
#include "KorvelUI/Panel/PanelView.hpp"
#include "KorvelUI/Panel/StatusView.hpp"
#include "KorvelUI/Core/MonitorWidget.hpp"
#include "KorvelUI/Panel/WidgetStore.hpp"
#include "Platform/Services/ServiceManager/UserSessionServiceRegistrar.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"
#include "../Views/WidgetFixture.hpp"

namespace korvel {
namespace {

// A desktop-like backdrop, since the panel's material is translucent over whatever lies below it.
class Backdrop : public QWidget {
public:
    explicit Backdrop(bool dark) : dark_(dark) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, dark_ ? QColor(28, 40, 66) : QColor(146, 178, 214));
        gradient.setColorAt(1, dark_ ? QColor(58, 30, 60) : QColor(224, 190, 200));
        painter.fillRect(rect(), gradient);
        // The menu bar strip.
        painter.fillRect(QRect(0, 0, width(), 24), dark_ ? QColor(20, 20, 22, 220) : QColor(246, 246, 248, 220));
    }

private:
    bool dark_;
};

PanelItemKind kindNamed(const QString& name) {
    for (const auto kind : allCases<PanelItemKind>())
        if (QString::fromUtf8(rawValue(kind).data(), static_cast<int>(rawValue(kind).size())) == name) return kind;
    return PanelItemKind::combined;
}

}  // namespace
}  // namespace korvel

namespace {
int quitPipe[2] = {-1, -1};
void requestQuit(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(quitPipe[1], &byte, 1);
}
}  // namespace

int main(int argc, char** argv) {
    using namespace korvel;
    QApplication app(argc, argv);
    // The provider hands new list contents out on a later turn of the main queue, which Qt's loop runs.
    auto executor = platform::QtMainExecutor::install();
    // The screenshot tool ends us with SIGTERM: leave through the event loop, so the daemon we started is stopped.
    if (::pipe(quitPipe) == 0) {
        auto* notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QApplication::quit);
        std::signal(SIGTERM, requestQuit);
        std::signal(SIGINT, requestQuit);
    }
    const QStringList arguments = app.arguments();
    const auto option = [&](const QString& name, const QString& fallback) {
        const auto at = arguments.indexOf(name);
        return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : fallback;
    };
    const bool dark = arguments.contains("--dark");
    const bool live = arguments.contains("--live");

    auto settings = MonitorSettings::make(MonitorDeviceCapabilities{true});
    auto style = settings->panelStyle();
    style->setAppearance({option("--theme", "macOS") == "minimal" ? PanelAppearance::Theme::minimal
                                                                  : PanelAppearance::Theme::macOS,
                          dark ? PanelAppearance::Mode::dark : PanelAppearance::Mode::light});
    if (arguments.contains("--rectangular")) style->setShape(PanelStyle::Shape::rectangular);
    style->setAnimate(arguments.contains("--animate"));
    std::shared_ptr<PanelItem> panel;
    const auto kind = kindNamed(option("--panel", "combined"));
    for (const auto& item : settings->panelStore()->panelItems())
        if (item->kind() == kind) panel = item;
    const bool holdShortcut = arguments.contains("--hold-shortcut");
    if ((holdShortcut || arguments.contains("--focus-shortcut")) && panel)
        panel->widgetStore()->panelWidgets()->modifyItems([](auto& items) {
            items.push_back(Widgets::make(UUID::random(), ShortcutWidget::make(ShortcutWidget::defaultURLs())));
        });

    std::shared_ptr<WidgetDataProvider> provider;
    std::optional<testing_support::WidgetFixture> fixture;
    std::shared_ptr<platform::UserSessionServiceRegistrar> daemon;
    std::shared_ptr<StatsClient> client;
    std::jthread reader;
    std::filesystem::path runtime;
    if (live) {
        provider = std::make_shared<WidgetDataProvider>();
        runtime = std::filesystem::temp_directory_path() / ("korvel-panel-gallery-" + std::to_string(::getpid()));
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        const auto executable = std::filesystem::path(KORVEL_BINARY_DIR) / "bin" / "korvel-daemon";
        platform::UserSessionServiceRegistrar::Options options;
        options.executable = executable;
        options.arguments = {"--user", "--program-path",
                             "korvel=" + std::filesystem::read_symlink("/proc/self/exe").string()};
        daemon = std::make_shared<platform::UserSessionServiceRegistrar>(options);
        daemon->registerService();
        StatsClient::Options clientOptions;
        clientOptions.endpoint = DaemonEndpoint::userSession(executable);
        client = std::make_shared<StatsClient>(std::nullopt, clientOptions);
        const auto tracked = settings->panelStore()->trackedStatistics();
        reader = std::jthread([client, provider, tracked](std::stop_token stop) {
            HardwareCatalogSnapshot catalogue;
            for (int attempt = 0; attempt < 50 && !stop.stop_requested(); ++attempt) {
                try {
                    catalogue = client->hardwareCatalog(stop);
                    break;
                } catch (const std::exception&) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
            }
            auto stream = client->updatesForStatistics(tracked, StatisticUpdateFrequency::fast);
            while (!stop.stop_requested()) {
                auto batch = stream.next(stop);
                if (!batch) break;
                QMetaObject::invokeMethod(qApp, [provider, tracked, catalogue, batch = std::move(*batch)] {
                    provider->apply(batch, tracked, catalogue);
                });
            }
        });
    } else {
        fixture = testing_support::WidgetFixture::make();
        provider = fixture->provider;
    }

    korvel::Backdrop window(dark);
    window.resize(420, 900);
    auto model = std::make_shared<PanelViewModel>(panel, style, provider);
    PanelEnvironmentAppearance environment{dark, arguments.contains("--contrast"), arguments.contains("--reduce")};
    auto* status = new StatusView(panel, provider, &window);
    platform::Appearance barAppearance = dark ? platform::Appearance::darkAppearance() : platform::Appearance::light();
    barAppearance.vibrant = dark;
    status->setAppearance(barAppearance);
    status->move(12, 3);
    PanelView* view = nullptr;
    view = new PanelView(
        model,
        [&](bool inside, std::optional<QPointF> point) {
            if (!inside) return model->setHoveredId(std::nullopt);
            if (!point) return;
            model->setHoveredId(view->widgetAt(*point));
        },
        {}, &window);
    view->setEnvironment({environment, false});
    view->move(12, 36);
    if (const QString frames = option("--frames", ""); !frames.isEmpty() && fixture) {
        // One batch's animation as a strip of five frames, a tenth of its length apart from the start to the end,
        // on a clock that moves only when told.
        auto clock = std::make_shared<platform::TestAnimationClock>();
        platform::AnimationClock::setShared(clock);
        style->setAnimate(true);
        QCoreApplication::processEvents();
        view->render(2);
        for (int step = 40; step < 44; ++step) fixture->applyBatch(step);
        QCoreApplication::processEvents();
        std::vector<QImage> shots;
        for (int frame = 0; frame < 5; ++frame) {
            if (frame > 0) clock->advance(frame == 4 ? 0.2 : 0.0875);
            QCoreApplication::processEvents();
            shots.push_back(view->render(2));
        }
        const QSize shot = shots.front().deviceIndependentSize().toSize();
        QImage strip(QSize(shot.width() * 5 + 40, shot.height()) * 2, QImage::Format_ARGB32_Premultiplied);
        strip.setDevicePixelRatio(2);
        strip.fill(dark ? QColor(40, 40, 46) : QColor(200, 205, 215));
        QPainter painter(&strip);
        for (int frame = 0; frame < 5; ++frame)
            painter.drawImage(QPointF(frame * (shot.width() + 10), 0), shots[static_cast<std::size_t>(frame)]);
        painter.end();
        platform::AnimationClock::setShared(nullptr);
        return strip.save(frames) ? 0 : 1;
    }
    window.show();
    if (holdShortcut)
        QTimer::singleShot(2000, view, [view] {
            const auto buttons = view->shortcutButtons();
            if (buttons.empty()) return;
            QWidget* held = buttons.front();
            const QPointF at = QRectF(held->rect()).center();
            QMouseEvent press(QEvent::MouseButtonPress, at, held->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(held, &press);
        });
    if (arguments.contains(QStringLiteral("--focus-shortcut")))
        QTimer::singleShot(1000, view, [view] {
            const auto buttons = view->shortcutButtons();
            if (buttons.empty()) return;
            QWidget* focused = buttons.back();
            focused->window()->activateWindow();
            // The window becomes active a moment later.
            QTimer::singleShot(300, focused, [focused] { focused->setFocus(Qt::TabFocusReason); });
        });
    const int code = app.exec();
    if (reader.joinable()) reader.request_stop();
    if (daemon) daemon->unregisterService();
    return code;
}
