// Every kind of this layer in a panel and in a menu-bar strip, from fixture data: for screenshots.
//   korvel-widget-gallery [--dark] [--output FILE.png] [--live DAEMON]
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
#include "KorvelUI/Views/KindViews.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "KorvelKit/Daemon/StatsClient.hpp"
#include "WidgetFixture.hpp"

namespace korvel {
namespace {

template <class Model>
Model modelOf(WidgetKind kind) {
    return static_cast<const MonitorWidget<Model>&>(*Widgets::fallback(kind)).model();
}

class Gallery : public QWidget {
public:
    Gallery(bool dark, std::optional<std::filesystem::path> daemon) : dark_(dark) {
        fixture_ = testing_support::WidgetFixture::make([](std::function<void()> work) { work(); }, daemon ? 0 : 40);
        setWindowTitle("Widget gallery");
        resize(660, 560);
        if (daemon) startLive(*daemon);
    }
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
        const platform::AppearanceScope scope(context.appearance);
        painter.fillRect(rect(), platform::systemcolor::resolve(platform::SystemColor::underPageBackground, context.appearance));

        // The menu-bar strip.
        const QRectF strip(0, 0, width(), 22);
        auto barAppearance = context.appearance;
        barAppearance.vibrant = true;
        painter.fillRect(strip, dark_ ? QColor(30, 30, 32) : QColor(236, 236, 238));
        WidgetPaintContext status = context;
        status.foreground = WidgetColors::statusForeground(barAppearance);
        double x = 8;
        const auto item = [&](const PaintRow& row) {
            row.paint(painter, QRectF(x, 0, row.width(), 22));
            x += row.width() + 12;
        };
        const auto& p = *fixture_.provider;
        const auto cpu = modelOf<CPUUsageWidget>(WidgetKind::cpuUsage);
        const auto cores = modelOf<CPUCoresWidget>(WidgetKind::cpuCores);
        const auto ram = modelOf<RAMUsageWidget>(WidgetKind::ramUsage);
        const auto battery = modelOf<BatteryUsageWidget>(WidgetKind::batteryUsage);
        const auto gpu = modelOf<GPUUsageWidget>(WidgetKind::gpuUsage);
        const auto fans = modelOf<FanSensorWidget>(WidgetKind::fanSensor);
        auto& provider = *fixture_.provider;
        const auto cpuGroup = provider.singleGroup(cpu.statistics);
        const auto coreList = provider.cachedDataList<WidgetValueData>(cores.statistics);
        const auto ramGroup = provider.singleGroup(RAMUsageWidget::statisticsFor(true, WidgetContext::panel));
        const auto batteryGroup = provider.singleGroup(battery.statistics);
        const auto gpuGroups = provider.groupedDataCollection(gpu.statistics);
        const auto fanList = provider.cachedDataList<WidgetValueData>(fans.statistics);
        (void)p;
        if (cpuGroup) item(StatusCPUUsageView{*cpuGroup, cpu}.status(status, 22));
        if (coreList) item(StatusCPUCoreView{*coreList, cores}.status(status, 22));
        if (ramGroup) item(StatusRAMUsageView{*ramGroup, ram}.status(status, 22));
        if (batteryGroup) item(StatusBatteryUsageView{*batteryGroup, battery}.status(status, 22));
        if (gpuGroups) item(StatusGPUUsageView{*gpuGroups, gpu}.status(status, 22));
        if (fanList) item(StatusFanSensorView{*fanList, fans}.status(status, 22));

        // Two panels of three widgets.
        const auto card = [&](QRectF frame, const std::vector<std::pair<std::string, PaintStack>>& widgets) {
            double height = 0;
            for (const auto& [title, stack] : widgets) height += 7 + 21 + stack.height() + 7;
            frame.setHeight(height + 8);
            QPainterPath shape;
            shape.addRoundedRect(frame, 12, 12);
            painter.fillPath(shape, platform::systemcolor::resolve(platform::SystemColor::windowBackground, context.appearance));
            painter.setPen(QPen(WidgetColors::panelTrackBorder(context.appearance), 1));
            painter.drawPath(shape);
            double y = frame.top() + 4;
            for (const auto& [title, stack] : widgets) {
                y += 7;
                QFont header;
                header.setPixelSize(11);
                header.setWeight(QFont::Light);
                painter.setFont(header);
                painter.setPen(PanelText::secondary(context));
                painter.drawText(QRectF(frame.left() + 10, y, frame.width() - 20, 15), Qt::AlignLeft | Qt::AlignVCenter,
                                 QString::fromStdString(title).toUpper());
                y += 21;
                stack.paint(painter, QRectF(frame.left() + 10, y, frame.width() - 20, stack.height()));
                y += stack.height() + 7;
            }
        };
        std::vector<std::pair<std::string, PaintStack>> left, right;
        if (cpuGroup) left.emplace_back("CPU", PanelCPUUsageView{*cpuGroup, cpu}.panel(context));
        if (coreList) left.emplace_back("CPU Cores", PanelCPUCoreView{*coreList, cores}.panel(context));
        if (fanList) left.emplace_back("Fans", PanelFanSensorView{*fanList, fans}.panel(context));
        if (ramGroup) right.emplace_back("RAM", PanelRAMUsageView{*ramGroup, ram}.panel(context));
        if (batteryGroup) right.emplace_back("Battery", PanelBatteryUsageView{*batteryGroup, battery}.panel(context));
        if (gpuGroups) right.emplace_back("GPU", PanelGPUUsageView{*gpuGroups, gpu}.panel(context));
        if (!left.empty()) card(QRectF(16, 38, 300, 0), left);
        if (!right.empty()) card(QRectF(340, 38, 300, 0), right);
    }

private:
    void startLive(const std::filesystem::path& daemon) {
        StatsClient::Options options;
        options.endpoint = DaemonEndpoint::userSession(daemon);
        options.mainApplicationProcess = true;
        auto client = std::make_shared<StatsClient>(std::nullopt, options);
        const auto tracked = fixture_.tracked;
        reader_ = std::thread([this, client, tracked, token = stop_.get_token()] {
            HardwareCatalogSnapshot catalog;
            try {
                catalog = client->hardwareCatalog(token);
            } catch (const std::exception&) {
                return;
            }
            auto stream = client->updatesForStatistics(tracked, StatisticUpdateFrequency::fast);
            while (auto batch = stream.next(token)) {
                QMetaObject::invokeMethod(this, [this, batch = *batch, catalog, tracked] {
                    fixture_.provider->apply(batch, tracked, catalog);
                    update();
                }, Qt::QueuedConnection);
            }
        });
    }

    bool dark_;
    std::stop_source stop_;
    std::thread reader_;
    testing_support::WidgetFixture fixture_;
};

}  // namespace
}  // namespace korvel

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    std::optional<std::filesystem::path> daemon;
    if (const int live = static_cast<int>(arguments.indexOf("--live")); live > 0 && live + 1 < arguments.size())
        daemon = arguments[live + 1].toStdString();
    korvel::Gallery gallery(arguments.contains("--dark"), daemon);
    const int output = static_cast<int>(arguments.indexOf("--output"));
    if (output > 0 && output + 1 < arguments.size()) {
        QImage image(gallery.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        gallery.render(&image);
        return image.save(arguments[output + 1]) ? 0 : 1;
    }
    gallery.show();
    return app.exec();
}
