/*
 * Checks that pictures read from icon theme files match those of QIcon's own theme engine, and
 * that the reading happens off the GUI thread and once for each picture. The fixture writes theme
 * indexes and images into a temporary folder, points QIcon's process-wide settings at it and puts
 * them back afterwards. A picture is available only after its reading has been delivered, so tests
 * run the event loop while they wait, or supply their own functions for the work and its delivery.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QThreadPool>

#include "KorvelUI/Data/ThemeIconPictures.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"
#include "Platform/UI/MainQueue/BackgroundWork.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"
#include "Platform/TestSupport/GuiApplication.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;

// A theme "fixture" inheriting "parent", with "hicolor" last, in one search folder, and QIcon pointed at it alone
// (no fallback folders of the machine's). Each picture is coloured by its path and has its width drawn into it, so two
// files never look alike.
class ThemeIconPicturesTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // QIcon and QPixmap need a GUI application, so it has to exist before a test touches them.
        korvel::testsupport::ensureGuiApplication("theme-icon-pictures-tests");
        // A static local, so the executor is installed once and stays for the later tests.
        static auto executor = platform::QtMainExecutor::install();
    }
    void SetUp() override {
        // The folder 64x64@2 and the folder 128x128 both hold pictures of 128 pixels and differ in
        // their scale, which lets the tests see which one is preferred.
        index("fixture", "Inherits=parent\n",
              {{"48x48/devices", "Size=48\nType=Fixed"},
               {"512x512/devices", "Size=512\nType=Fixed"},
               {"64x64/places", "Size=64\nType=Fixed"},
               {"64x64@2/places", "Size=64\nScale=2\nType=Fixed"},
               {"128x128/places", "Size=128\nType=Fixed"},
               {"128x128/apps", "Size=128\nType=Fixed"},
               {"256x256/mimetypes", "Size=256\nType=Fixed"},
               {"scalable/status", "Size=16\nType=Scalable\nMinSize=8\nMaxSize=512"}});
        index("parent", "", {{"32x32/devices", "Size=32\nType=Fixed"}});
        index("hicolor", "", {{"96x96/apps", "Size=96\nType=Fixed"}});
        // These settings belong to the whole process, so they are saved before the first setter
        // runs.
        saved_ = {QIcon::themeSearchPaths(), QIcon::fallbackSearchPaths(), QIcon::themeName(), QIcon::fallbackThemeName()};
        QIcon::setThemeSearchPaths({QString::fromStdString(root.path().string())});
        QIcon::setFallbackSearchPaths({});
        QIcon::setFallbackThemeName("hicolor");
        QIcon::setThemeName("fixture");
    }
    void TearDown() override {
        QIcon::setThemeSearchPaths(saved_.search);
        QIcon::setFallbackSearchPaths(saved_.fallbackSearch);
        QIcon::setFallbackThemeName(saved_.fallbackTheme);
        QIcon::setThemeName(saved_.theme);
    }
    // Writes one section for each folder and lists the same folders under Directories, since a
    // theme's folders are looked up through that list. The extra text goes in just before that key
    // and must end with a line break, as "Inherits=parent\n" does.
    void index(const std::string& theme, const std::string& extra,
               const std::vector<std::pair<std::string, std::string>>& folders) {
        std::string names, groups;
        for (const auto& [folder, keys] : folders) {
            names += (names.empty() ? "" : ",") + folder;
            groups += "\n[" + folder + "]\n" + keys + "\n";
        }
        root.write(theme + "/index.theme", "[Icon Theme]\nName=" + theme + "\n" + extra + "Directories=" + names + "\n" + groups);
    }
    void raster(const std::string& relative, QSize size) {
        fs::create_directories((root / relative).parent_path());
        QImage image(size, QImage::Format_ARGB32);
        // A new QImage has undefined pixels; without the fill the corners outside the ellipse
        // would vary from run to run.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // The remainder keeps the hue within 0 to 359, the range fromHsv takes.
        painter.setBrush(QColor::fromHsv(static_cast<int>(std::hash<std::string>{}(relative) % 360), 200, 220));
        painter.drawEllipse(QRect(QPoint(0, 0), size).adjusted(1, 1, -1, -1));
        painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, QString::number(size.width()));
        // Painting has to be finished before the image is saved.
        painter.end();
        // A failed assertion leaves this helper only; the calling test goes on, marked as failed.
        ASSERT_TRUE(image.save(QString::fromStdString((root / relative).string())));
    }
    // The drawing is wider than high, 16 by 12, so a square request also tests how its shape is
    // kept.
    void vector(const std::string& relative) {
        root.write(relative, "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='12'>"
                             "<rect width='16' height='12' fill='#3366cc'/><circle cx='8' cy='6' r='4' fill='#ffcc00'/></svg>");
    }
    // Starts from the theme current at the call, so it has to be used after SetUp has pointed
    // QIcon at the temporary folder.
    static IconThemeFiles fixtureTheme() {
        IconThemeFiles theme = IconThemeFiles::current();
        theme.dataFolders = {};
        return theme;
    }
    // Results are delivered through the GUI thread's event loop, so blocking this thread would
    // hold them back. Gives up after ten seconds. The condition is evaluated again at the end, so
    // it must be harmless to repeat.
    static bool pumpUntil(const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }

    testsupport::TemporaryFolder root{"korvel-theme-icon-pictures"};
    // SetUp fills this by position, so the order of the fields matters: two search path lists,
    // then the theme and the fallback theme.
    struct {
        QStringList search, fallbackSearch;
        QString theme, fallbackTheme;
    } saved_;
};

// The picture QIcon's theme engine gives for the same name, size and scale: the same file, the same pixels, the
// same device pixel ratio.
TEST_F(ThemeIconPicturesTest, APictureIsTheOneQIconGivesForTheNameSizeAndScale) {
    raster("fixture/48x48/devices/machine.png", {48, 48});  // nearest to 128 pixels: 48 against 512
    raster("fixture/512x512/devices/machine.png", {512, 512});
    raster("fixture/64x64/places/folder.png", {64, 64});
    raster("fixture/64x64@2/places/folder.png", {128, 128});  // the folder of the scale comes first
    raster("fixture/128x128/places/folder.png", {128, 128});  // the same pixels, at scale 1
    raster("fixture/128x128/apps/wide.png", {128, 64});
    raster("fixture/256x256/mimetypes/large.png", {256, 256});  // scaled down to the pixels asked
    vector("fixture/scalable/status/drawn.svg");
    raster("parent/32x32/devices/inherited.png", {32, 32});
    raster("hicolor/96x96/apps/common.png", {96, 96});
    // Sides are in logical pixels, and the scale multiplies them: 64 at 2.0 asks for 128 pixels,
    // 48 at 2.0 for 96. The name "missing" has no file in any of the three themes.
    const struct {
        const char* name;
        int side;
        double scale;
    } cases[] = {
        {"machine", 64, 2.0}, {"folder", 64, 2.0}, {"folder", 64, 1.0},    {"wide", 64, 2.0},
        {"large", 64, 2.0},   {"drawn", 64, 2.0},  {"inherited", 64, 2.0}, {"common", 48, 2.0},
        {"machine", 24, 1.0}, {"missing", 64, 2.0},
    };
    ThemeIconPictures pictures(fixtureTheme());
    // Asks for everything once so that the readings are started before the first wait; the answers
    // are not needed yet.
    for (const auto& c : cases) pictures.picture(c.name, c.side, c.scale);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.side) + " x " + std::to_string(c.scale));
        // Two kinds of nothing are kept apart: an empty optional means not read yet, a null image
        // means the theme has no such icon. Waiting for has_value therefore ends for "missing"
        // too.
        ASSERT_TRUE(pumpUntil([&] { return pictures.picture(c.name, c.side, c.scale).has_value(); }));
        const QImage ours = *pictures.picture(c.name, c.side, c.scale);
        const QIcon icon = QIcon::fromTheme(QString::fromLatin1(c.name));
        const QImage qt = icon.isNull() ? QImage() : icon.pixmap(QSize(c.side, c.side), c.scale).toImage();
        ASSERT_EQ(ours.isNull(), qt.isNull());
        if (qt.isNull()) continue;
        EXPECT_EQ(ours.size(), qt.size());
        EXPECT_DOUBLE_EQ(ours.devicePixelRatio(), qt.devicePixelRatio());
        const QImage a = ours.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage b = qt.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        int differing = 0;
        // A size mismatch above does not stop the test, so the loops keep to the area both images
        // have.
        for (int y = 0; y < std::min(a.height(), b.height()); ++y)
            for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                // Each channel may be off by one for rounding: 200 against 201 passes, 200 against
                // 202 does not. The conditions form one truth value, so a pixel counts once
                // however many channels differ.
                differing += std::abs(qRed(p) - qRed(q)) > 1 || std::abs(qGreen(p) - qGreen(q)) > 1 ||
                             std::abs(qBlue(p) - qBlue(q)) > 1 || std::abs(qAlpha(p) - qAlpha(q)) > 1;
            }
        EXPECT_EQ(differing, 0);
    }
}

// The first ask starts the reading on another thread and answers none; the pictures come back on the GUI thread,
// are kept, and the observers hear of them there. A name asked again, or fetched before, is not read again.
TEST_F(ThemeIconPicturesTest, PicturesAreReadOffTheGuiThreadOnceAndTheObserversHearOfThem) {
    raster("fixture/128x128/apps/app.png", {128, 128});
    std::atomic<int> jobs{0};
    // Written from the worker thread and read here, hence atomic.
    std::atomic<bool> offTheGuiThread{true};
    const auto gui = std::this_thread::get_id();
    ThemeIconPictures::Threads threads;
    // Counts the jobs and passes them on to the real background threads. The delivery function is
    // left at its default, so results still come through the event loop.
    threads.work = [&](std::function<void()> work) {
        ++jobs;
        platform::backgroundWork().start([&, work = std::move(work)] {
            if (std::this_thread::get_id() == gui) offTheGuiThread = false;
            work();
        });
    };
    ThemeIconPictures pictures(fixtureTheme(), threads);
    int heard = 0;
    bool heardOnTheGuiThread = true;
    auto observation = pictures.onArrival([&] {
        ++heard;
        heardOnTheGuiThread = heardOnTheGuiThread && std::this_thread::get_id() == gui;
    });

    // Names are fetched as one batch, with "app" in it twice, and the observer is told once for
    // the whole batch.
    pictures.prefetch({"app", "missing", "app"}, 64, 2.0);
    EXPECT_FALSE(pictures.picture("app", 64, 2.0)) << "none while it is read";
    EXPECT_EQ(jobs, 1) << "one job for the names fetched, none for the ask while it runs";
    ASSERT_TRUE(pumpUntil([&] { return heard == 1; }));
    EXPECT_TRUE(offTheGuiThread);
    EXPECT_TRUE(heardOnTheGuiThread);
    const auto app = pictures.picture("app", 64, 2.0);
    ASSERT_TRUE(app);
    // 64 logical pixels at scale 2.0 make 128 device pixels.
    EXPECT_EQ(app->size(), QSize(128, 128));
    EXPECT_EQ(app->devicePixelRatio(), 2.0);
    const auto missing = pictures.picture("missing", 64, 2.0);
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->isNull()) << "a name the theme lacks is known to be missing";
    // The missing name is remembered like the found one, so neither costs another job.
    pictures.prefetch({"app", "missing"}, 64, 2.0);
    EXPECT_EQ(jobs, 1);

    EXPECT_FALSE(pictures.picture("app", 32, 2.0)) << "another size is another picture";
    EXPECT_EQ(jobs, 2);
    // Cancelled while the second picture is still undelivered: no events have been processed since
    // it was asked for.
    observation.cancel();
    // The job refers to this test's local variables and must end before they go. One round of
    // events then delivers its picture, which is kept although nobody is told.
    platform::finishBackgroundWork();
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, 1) << "a cancelled observer hears nothing more";
    EXPECT_TRUE(pictures.picture("app", 32, 2.0));
}

// Pictures that come after their keeper has gone are dropped.
TEST_F(ThemeIconPicturesTest, PicturesThatComeAfterTheirKeeperHasGoneAreDropped) {
    raster("fixture/128x128/apps/app.png", {128, 128});
    std::function<void()> late;
    ThemeIconPictures::Threads threads;
    // The reading runs inside the call to picture, while its delivery is held in "late". The
    // keeper can thus be destroyed exactly between the two.
    threads.work = [](std::function<void()> work) { work(); };
    threads.deliver = [&](std::function<void()> work) { late = std::move(work); };
    {
        ThemeIconPictures pictures(fixtureTheme(), threads);
        EXPECT_FALSE(pictures.picture("app", 64, 2.0));
    }
    // Calling an empty std::function throws, so the test stops here if no delivery was made.
    ASSERT_TRUE(late);
    late();  // nothing to keep them in: no crash under the sanitizers
}

}  // namespace
}  // namespace korvel
