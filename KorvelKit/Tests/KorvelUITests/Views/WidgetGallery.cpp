// Every kind of this layer in panels and in a menu-bar strip, drawn through the widget view: for screenshots.
// --preview draws as the editor does (Missing data where nothing has arrived).
//   korvel-widget-gallery [--dark] [--preview] [--output FILE.png] [--live DAEMON]
// With --live the data come from a running `korvel-daemon --user --program-path korvel=<this program>` (the
// daemon's executable given, for its endpoint) instead of the fixture.
#include <thread>

#include <QApplication>
#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include "KorvelUI/Components/PanelComponents.hpp"
#include "KorvelUI/Components/StatusComponents.hpp"
#include "KorvelUI/Components/WidgetColors.hpp"
#include "KorvelUI/Core/AnyWidget.hpp"
#include "KorvelUI/Views/WidgetView.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"
#include "KorvelKit/Daemon/StatsClient.hpp"
#include "WidgetFixture.hpp"

namespace korvel {
namespace {

// The widgets shown: every kind, in the columns of the window.
std::vector<std::vector<std::shared_ptr<BaseWidget>>> galleryWidgets() {
    using K = WidgetKind;
    // The counts are set on the models before Widgets::make wraps them, so the two process panels
    // differ in length: five rows at most for processor use, three for memory.
    auto processes = ProcessUsageWidget::make(ProcessUsageWidget::Kind::cpu);
    processes.setCount(5);
    auto memoryProcesses = ProcessUsageWidget::make(ProcessUsageWidget::Kind::ram);
    memoryProcesses.setCount(3);
    auto sensors = TemperatureSensorWidget::make(WidgetSensorGroup::cpu, false,
                                                 TemperatureSensorWidget::TrackingType::individual);
    return {
        {Widgets::fallback(K::cpuUsage), Widgets::fallback(K::cpuCores), Widgets::fallback(K::fanSensor),
         Widgets::fallback(K::uptime)},
        {Widgets::fallback(K::ramUsage), Widgets::fallback(K::batteryUsage), Widgets::fallback(K::gpuUsage),
         Widgets::make(UUID::random(), sensors), Widgets::fallback(K::shortcuts)},
        {Widgets::make(UUID::random(), processes), Widgets::make(UUID::random(), memoryProcesses),
         Widgets::fallback(K::storageUsage), Widgets::fallback(K::networkService), Widgets::fallback(K::networkInterface)},
    };
}

// Window that paints both forms of the gallery from one provider. It keeps each widget as a panel
// widget in columns_ and, where the kind allows it, a second copy in statusWidgets_. paintEvent
// builds its views anew each time, so after new data a plain update() is enough and no view has to
// be refreshed.
class Gallery : public QWidget {
public:
    Gallery(bool dark, std::optional<std::filesystem::path> daemon, bool preview) : dark_(dark), preview_(preview) {
        // The scheduler runs deferred work inside the call, so the fixture's lists are filled
        // before the first paint without help from the event loop. With a daemon no batches are
        // fed, which keeps made-up figures from mixing with live ones.
        fixture_ = testing_support::WidgetFixture::make([](std::function<void()> work) { work(); }, daemon ? 0 : 40);
        setWindowTitle("Widget gallery");
        columns_ = galleryWidgets();
        for (const auto& column : columns_)
            for (const auto& widget : column) {
                // The context is set on a copy, because the original stays in its column as a
                // panel widget.
                auto status = widget->copy(true);
                status->setContext(WidgetContext::status);
                // setContext can leave the context as it was, as it does for a network interface
                // widget, so the result is read back before the copy joins the strip.
                if (status->context() == WidgetContext::status) statusWidgets_.push_back(status);
            }
        resize(980, 760);
        if (daemon) startLive(*daemon);
    }
    // The reader captures this, so it has to end before the widget's members go. The stop request
    // comes first to let a waiting next() return; without it join could block. A std::thread
    // destroyed while still joinable would end the program. Without a daemon no thread was started
    // and the join is skipped.
    ~Gallery() override {
        stop_.request_stop();
        if (reader_.joinable()) reader_.join();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        WidgetPaintContext context;
        context.appearance = dark_ ? platform::Appearance::darkAppearance() : platform::Appearance::light();
        context.previewMode = preview_;
        // A named local, so the scope lasts until painting ends; a temporary would be gone at the
        // end of this statement.
        const platform::AppearanceScope scope(context.appearance);
        painter.fillRect(rect(), platform::systemcolor::resolve(platform::SystemColor::underPageBackground, context.appearance));

        // The menu-bar strip: every kind that has a status form, 8 apart.
        const QRectF strip(0, 0, width(), 22);
        // Only this copy is made vibrant. The panels below go on using the appearance in context.
        auto barAppearance = context.appearance;
        barAppearance.vibrant = true;
        painter.fillRect(strip, dark_ ? QColor(30, 30, 32) : QColor(236, 236, 238));
        WidgetPaintContext status = context;
        status.foreground = WidgetColors::statusForeground(barAppearance);
        const double scale = devicePixelRatioF();
        double x = 8;
        for (const auto& widget : statusWidgets_) {
            const WidgetView view(widget, fixture_.provider, preview_);
            const QImage image = view.statusImage(status, 22, scale);
            if (image.isNull()) continue;
            painter.drawImage(QPointF(x, 0), image);
            // The image is measured in device pixels while x is in logical units. At scale 2 an
            // image 60 pixels wide takes 30, so the next widget starts 38 further on.
            x += image.width() / scale + 8;
        }

        // One panel per column, each widget on its own with title and padding.
        double left = 16;
        // Two passes per column: the frame needs the summed height before anything is drawn on it,
        // so the stacks are collected first and painted afterwards. With three filled columns the
        // panels start at 16, 332 and 648 and end at 948, inside the window's initial width of
        // 980.
        for (const auto& column : columns_) {
            const double panelWidth = 300;
            std::vector<PaintStack> stacks;
            // The 8 is split into 4 above the first stack and 4 below the last. Stacks of 60 and
            // 40 give a frame from 38 to 146, painted at 42 and 102.
            double height = 8;
            for (const auto& widget : column) {
                const WidgetView view(widget, fixture_.provider, preview_);
                auto stack = view.panel(context);
                if (stack.count() == 0) continue;  // nothing for it on this machine
                height += stack.height();
                stacks.push_back(std::move(stack));
            }
            // An empty column takes no room: left stays put and the next panel moves into its
            // place.
            if (stacks.empty()) continue;
            const QRectF frame(left, 38, panelWidth, height);
            QPainterPath shape;
            shape.addRoundedRect(frame, 12, 12);
            painter.fillPath(shape, platform::systemcolor::resolve(platform::SystemColor::windowBackground, context.appearance));
            painter.setPen(QPen(WidgetColors::panelTrackBorder(context.appearance), 1));
            painter.drawPath(shape);
            double y = frame.top() + 4;
            for (const auto& stack : stacks) {
                stack.paint(painter, QRectF(frame.left(), y, frame.width(), stack.height()));
                y += stack.height();
            }
            left += panelWidth + 16;
        }
    }

private:
    // Starts the reader thread, which fetches the catalog once and then follows the update stream.
    // The client and the tracked set are captured by value, so the thread does not depend on this
    // function's locals.
    void startLive(const std::filesystem::path& daemon) {
        StatsClient::Options options;
        options.endpoint = DaemonEndpoint::userSession(daemon);
        auto client = std::make_shared<StatsClient>(std::nullopt, options);
        const auto tracked = fixture_.tracked;
        reader_ = std::thread([this, client, tracked, token = stop_.get_token()] {
            HardwareCatalogSnapshot catalog;
            // The daemon may still be starting: try for a few seconds.
            for (int attempt = 0;; ++attempt) {
                try {
                    catalog = client->hardwareCatalog(token);
                    break;
                } catch (const std::exception&) {
                    // Gives up at the 51st failure, after 50 pauses of 100 ms, which is about five
                    // seconds plus the time of the calls. A stop request ends the retries early,
                    // so closing the window does not wait them out.
                    if (attempt == 50 || token.stop_requested()) return;
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
            }
            auto stream = client->updatesForStatistics(tracked, StatisticUpdateFrequency::fast);
            while (auto batch = stream.next(token)) {
                // Provider and widget belong to the GUI thread, so the batch is applied there
                // through a queued call. It is copied into the call because the loop's own batch
                // is gone by the time the call runs.
                QMetaObject::invokeMethod(this, [this, batch = *batch, catalog, tracked] {
                    fixture_.provider->apply(batch, tracked, catalog);
                    update();
                }, Qt::QueuedConnection);
            }
        });
    }

    bool dark_;
    bool preview_;
    std::vector<std::vector<std::shared_ptr<BaseWidget>>> columns_;
    std::vector<std::shared_ptr<BaseWidget>> statusWidgets_;
    std::stop_source stop_;
    std::thread reader_;
    testing_support::WidgetFixture fixture_;
};

}  // namespace
}  // namespace korvel

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The provider hands new list contents out on a later turn of the main queue, which Qt's loop runs.
    auto executor = platform::QtMainExecutor::install();
    const QStringList arguments = app.arguments();
    std::optional<std::filesystem::path> daemon;
    // indexOf gives -1 when the option is absent, and index 0 is the program name, hence the test
    // for above 0. An option in last place has no value and is ignored, which leaves the fixture
    // as the source.
    if (const int live = static_cast<int>(arguments.indexOf("--live")); live > 0 && live + 1 < arguments.size())
        daemon = arguments[live + 1].toStdString();
    korvel::Gallery gallery(arguments.contains("--dark"), daemon, arguments.contains("--preview"));
    const int output = static_cast<int>(arguments.indexOf("--output"));
    if (output > 0 && output + 1 < arguments.size()) {
        // Twice the pixels with a device pixel ratio of 2 keeps the layout and doubles the
        // sharpness: a 980 by 760 window gives a 1960 by 1520 picture.
        QImage image(gallery.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        gallery.render(&image);
        // The exit status tells a calling script whether the picture was written.
        return image.save(arguments[output + 1]) ? 0 : 1;
    }
    gallery.show();
    return app.exec();
}
