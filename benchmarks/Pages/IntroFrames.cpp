// The intro pages' looks frame by frame, as the window's own picture holds them: each page in a window of its own,
// its animation clock moved by fixed steps (a test clock, so the same frames come at the same times in every run),
// and after each step the window's backing store (what the display is sent, drawn part by part as the page draws
// its frames) written as a PNG. The palette's order and the icon wall's shuffles are drawn from fixed seeds and the
// wall shows made-up icons, so two builds write the same frames where they draw the same looks.
//
//   KorvelIntroFrames --output <folder> [--pages Clean,Optimize,Uninstaller,Trim] [--appearance light|dark]
//                     [--size 980x612] [--frames 60] [--step 0.05]
//   KorvelIntroFrames --compare <folder> <folder> [--tolerance 2]
//   KorvelIntroFrames --profile [--pages ...] [--frames 60]: the frames alone, nothing read or written, for a
//   profile of one page's drawing (valgrind --tool=callgrind --toggle-collect='*runFrames*').
//   KorvelIntroFrames --area [--pages ...] [--frames 60] [--step 0.05]: the frames read and compared, nothing
//   written: per page, the window's area repainted a frame (the union of every widget's painted region) and the
//   pixels a frame changed, which frame-floor.sh sizes its bare window's square from.
//
// --compare reads every PNG of the first folder and its namesake in the second and prints, per page, the largest
// difference of a colour component and how many pixels differ by more than the tolerance; it exits with 1 when any
// pixel does, or a frame is missing or of another size. intro-looks.sh runs both for two builds.
// Run it under a display (Xvfb) with the xcb platform: the offscreen platform paints through another path.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include "Korvel/Legacy/LegacyUI/Controllers/IntroViewController.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/VisualizationViewController.hpp"
#include "Korvel/Legacy/LegacyUI/Views/AnimatingGridView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/VisualView.hpp"
#include "Korvel/Modules/Clean/CleanIntroProvider.hpp"
#include "Korvel/Modules/Optimize/Pages/OptimizerProvider.hpp"
#include "Korvel/Modules/Storage/Trim/TrimViewController.hpp"
#include "Korvel/Modules/Uninstall/Pages/UninstallerIntroProvider.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Appearance/ApplicationPalette.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"

namespace {

using namespace korvel;

// A window holding the page, one row taller: a repaint of that row alone reads the window's picture as it stands,
// without drawing any of the page again.
class Host final : public QWidget {
public:
    explicit Host(const QSize& size) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(size.width(), size.height() + 1);
    }
    QImage shown() {
        capture_ = true;
        repaint(QRect(0, height() - 1, width(), 1));
        capture_ = false;
        return shown_;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (capture_) {
            QPoint offset;
            QPaintDevice* device = redirected(&offset);
            if (device && device->devType() == QInternal::Image) {
                const auto* image = static_cast<const QImage*>(device);
                const double ratio = devicePixelRatioF();
                const QRect page = QRect(-offset * ratio, QSize(width(), height() - 1) * ratio) & image->rect();
                shown_ = image->copy(page).convertToFormat(QImage::Format_RGB32);
            }
        }
        QPainter(this).fillRect(QRect(0, height() - 1, width(), 1), Qt::black);
    }

private:
    bool capture_ = false;
    QImage shown_;
};

// The union of every region painted in the host's window since the last take, in the window's coordinates. The
// host's own capture row is left out: it reads the picture, it is not a frame's work.
class RepaintTally final : public QObject {
public:
    explicit RepaintTally(QWidget& host) : host_(host) { qApp->installEventFilter(this); }
    ~RepaintTally() override { qApp->removeEventFilter(this); }
    std::int64_t take() {
        std::int64_t area = 0;
        for (const QRect& rect : painted_) area += std::int64_t(rect.width()) * rect.height();
        painted_ = QRegion();
        return area;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && object->isWidgetType() && object != &host_) {
            auto* widget = static_cast<QWidget*>(object);
            if (widget->window() == &host_)
                painted_ += static_cast<QPaintEvent*>(event)->region().translated(widget->mapTo(&host_, QPoint()));
        }
        return false;
    }

private:
    QWidget& host_;
    QRegion painted_;
};

// Pixels that differ between two pictures of one size.
std::int64_t changedPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return std::int64_t(b.width()) * b.height();
    std::int64_t changed = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) changed += p[x] != q[x];
    }
    return changed;
}

// Made-up application icons for the wall: rounded squares of a few colours, each with a mark of its own.
std::vector<QImage> wallIcons() {
    std::vector<QImage> icons;
    for (int i = 0; i < 24; ++i) {
        QImage icon(128, 128, QImage::Format_ARGB32_Premultiplied);
        icon.fill(Qt::transparent);
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor::fromHsv((i * 47) % 360, 160, 220));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(8, 8, 112, 112), 24, 24);
        painter.setBrush(QColor::fromHsv((i * 47 + 180) % 360, 120, 250));
        painter.drawEllipse(QRectF(32 + (i % 4) * 8, 32 + (i % 3) * 10, 40, 40));
        icons.push_back(std::move(icon));
    }
    return icons;
}

std::unique_ptr<IntroViewController> makePage(const QString& name) {
    auto page = std::make_unique<IntroViewController>();
    if (name == "Clean") page->setIntroProvider(CleanIntroProvider::make([] {}));
    else if (name == "Optimize") page->setIntroProvider(OptimizerIntroProvider::make([] {}));
    else if (name == "Trim") page->setIntroProvider(TrimIntroProvider::make([] {}));
    else if (name == "Uninstaller") {
        UninstallerIntroProvider::cachedIcons() = wallIcons();
        auto provider = UninstallerIntroProvider::make([] {}, std::vector<std::filesystem::path>{});
        provider->animatingGridView()->setRandomSeed(11);
        page->setIntroProvider(provider);
    } else {
        return nullptr;
    }
    return page;
}

// What the frames repainted and changed, summed over them.
struct FrameArea {
    std::int64_t repainted = 0, changed = 0;
};

// The page's frames, each saved when there is a folder to save them in, and measured when there is a tally.
[[gnu::noinline]] void runFrames(platform::TestAnimationClock& clock, Host& host, int frames, double step, const QString& saveAs,
                                 RepaintTally* tally, FrameArea& area) {
    QImage before = tally ? host.shown() : QImage();
    if (tally) tally->take();
    for (int frame = 0; frame < frames; ++frame) {
        clock.advance(step);
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        if (saveAs.isEmpty() && !tally) continue;
        if (tally) area.repainted += tally->take();
        QImage shown = host.shown();
        if (shown.isNull()) {
            std::fprintf(stderr, "intro-frames: the window's picture is not an image (run it under xcb)\n");
            std::exit(1);
        }
        if (tally) {
            area.changed += changedPixels(before, shown);
            tally->take();
        }
        if (!saveAs.isEmpty()) shown.save(saveAs.arg(frame, 3, 10, QChar('0')));
        if (tally) before = std::move(shown);
    }
}

int writeFrames(const QCommandLineParser& parser) {
    const QString output = parser.value("output");
    const bool measure = parser.isSet("area");
    if (!output.isEmpty()) QDir().mkpath(output);
    const QStringList sizeParts = parser.value("size").split('x');
    const QSize size(sizeParts.value(0).toInt(), sizeParts.value(1).toInt());
    const int frames = parser.value("frames").toInt();
    const double step = parser.value("step").toDouble();
    const QString appearance = parser.value("appearance");
    if (size.isEmpty() || frames < 1 || !(step > 0)) {
        std::fprintf(stderr, "intro-frames: a size, a number of frames and a step are needed\n");
        return 2;
    }
    for (const QString& name : parser.value("pages").split(',', Qt::SkipEmptyParts)) {
        auto clock = std::make_shared<platform::TestAnimationClock>();
        platform::AnimationClock::setShared(clock);
        Host host(size);
        auto page = makePage(name);
        if (!page) {
            std::fprintf(stderr, "intro-frames: no page %s (Clean, Optimize, Uninstaller, Trim)\n", qPrintable(name));
            return 2;
        }
        page->setParent(&host);
        page->setGeometry(0, 0, size.width(), size.height());
        // The palette's order from a fixed seed, before the page's first frame.
        if (auto* visual = page->backgroundView()->findChild<VisualizationViewController*>()) visual->setRandomSeed(5);
        host.show();
        QElapsedTimer waited;
        waited.start();
        while (!(host.windowHandle() && host.windowHandle()->isExposed()) && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        auto* visual = page->backgroundView()->findChild<VisualView*>();
        const std::uint64_t pixels = visual ? visual->pixelsDrawn() : 0;
        std::unique_ptr<RepaintTally> tally = measure ? std::make_unique<RepaintTally>(host) : nullptr;
        FrameArea area;
        runFrames(*clock, host, frames, step,
                  output.isEmpty() ? QString() : QString("%1/%2-%3-%4.png").arg(output, name, appearance), tally.get(),
                  area);
        tally.reset();
        const double drawn = visual ? double(visual->pixelsDrawn() - pixels) / frames : 0.0;
        page.reset();
        platform::AnimationClock::setShared(nullptr);
        std::printf("%s %s: %d frames, the visual drew %.0f pixels a frame", qPrintable(name), qPrintable(appearance),
                    frames, drawn);
        if (measure)
            std::printf(", the window repainted %.0f and changed %.0f pixels a frame", double(area.repainted) / frames,
                        double(area.changed) / frames);
        std::printf("\n");
    }
    return 0;
}

int compare(const QString& before, const QString& after, int tolerance) {
    struct Tally {
        int frames = 0, largest = 0;
        long long over = 0;
    };
    std::map<QString, Tally> pages;
    bool failed = false;
    const QStringList names = QDir(before).entryList({"*.png"}, QDir::Files, QDir::Name);
    if (names.isEmpty()) {
        std::fprintf(stderr, "intro-frames: no frames in %s\n", qPrintable(before));
        return 1;
    }
    for (const QString& file : names) {
        const QString page = file.section('-', 0, 1);
        Tally& tally = pages[page];
        ++tally.frames;
        const QImage a = QImage(before + "/" + file).convertToFormat(QImage::Format_RGB32);
        const QImage b = QImage(after + "/" + file).convertToFormat(QImage::Format_RGB32);
        if (b.isNull() || a.size() != b.size()) {
            std::printf("%s: missing or of another size in %s\n", qPrintable(file), qPrintable(after));
            failed = true;
            continue;
        }
        for (int y = 0; y < a.height(); ++y) {
            const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x) {
                if (p[x] == q[x]) continue;
                const int d = std::max({std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                                        std::abs(qBlue(p[x]) - qBlue(q[x]))});
                tally.largest = std::max(tally.largest, d);
                if (d > tolerance) ++tally.over;
            }
        }
    }
    for (const auto& [page, tally] : pages) {
        std::printf("%s: %d frames, largest difference %d, %lld pixels beyond %d\n", qPrintable(page), tally.frames,
                    tally.largest, tally.over, tolerance);
        failed = failed || tally.over > 0;
    }
    std::printf("looks %s\n", failed ? "differ" : "unchanged");
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"output", "the folder the frames are written to", "folder"});
    parser.addOption({"pages", "the pages, separated by commas", "pages", "Clean,Optimize,Uninstaller,Trim"});
    parser.addOption({"appearance", "light or dark", "appearance", "light"});
    parser.addOption({"size", "the page's size in points", "size", "980x612"});
    parser.addOption({"frames", "how many frames", "frames", "60"});
    parser.addOption({"step", "seconds of the clock between two frames", "seconds", "0.05"});
    parser.addOption({"profile", "draw the frames without reading or writing them"});
    parser.addOption({"area", "measure the area each frame repaints and changes, writing nothing"});
    parser.addOption({"compare", "compare the frames of two folders (the folders follow)"});
    parser.addOption({"tolerance", "the largest difference of a component taken as the same", "levels", "2"});
    parser.process(app);
    if (parser.isSet("compare")) {
        const QStringList folders = parser.positionalArguments();
        if (folders.size() != 2) {
            std::fprintf(stderr, "usage: KorvelIntroFrames --compare <folder> <folder> [--tolerance levels]\n");
            return 2;
        }
        return compare(folders[0], folders[1], parser.value("tolerance").toInt());
    }
    if (!parser.isSet("output") && !parser.isSet("profile") && !parser.isSet("area")) {
        std::fprintf(stderr, "usage: KorvelIntroFrames --output <folder> [--pages ...] [--appearance light|dark]\n");
        return 2;
    }
    const bool dark = parser.value("appearance") == "dark";
    QApplication::setStyle("Fusion");
    QApplication::setPalette(platform::applicationPalette(dark));
    auto source = std::make_unique<platform::FixedAppearanceSource>();
    source->set(dark ? platform::ColorSchemePreference::dark : platform::ColorSchemePreference::light);
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
    auto executor = platform::QtMainExecutor::install();
    platform::ScopedMotionPreference motion(true);
    return writeFrames(parser);
}
