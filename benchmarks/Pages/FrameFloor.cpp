// A bare window of Korvel's size whose one opaque view repaints a small square at a given rate, on the same Qt
// timer type and event loop as Korvel's animation clock. Under the display at hand it shows what Qt's own path
// costs an animated page at every frame (the loop's wake, the X round trip before the paint, the walk and the
// flush) with next to no pixels of its own: frame-floor.sh measures it beside the pages.
//
//   KorvelFrameFloor <frames per second> [side of the square in points (64), or <width>x<height>]
//
// frame-floor.sh also gives it a square of a page's own changed area a frame (a rectangle 512 points high where
// that is larger than the window holds), so that the floor repaints as many pixels as the page does.
// It runs until it is ended.
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

class Square final : public QWidget {
public:
    explicit Square(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }
    void step() { ++frame_; }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        // The view's two palette colours in turn: every frame changes the square's pixels.
        painter.fillRect(event->rect(), palette().color((frame_ & 1) ? QPalette::Window : QPalette::Highlight));
    }

private:
    unsigned frame_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const double rate = argc > 1 ? std::atof(argv[1]) : 0;
    QSize size(64, 64);
    if (argc > 2) {
        const QStringList sides = QString::fromLocal8Bit(argv[2]).split('x');
        size = QSize(sides.value(0).toInt(), sides.value(sides.size() > 1 ? 1 : 0).toInt());
    }
    // The square lies 100 points in from the window's top left corner.
    if (!(rate > 0 && rate <= 240) || size.isEmpty() || size.width() > 880 || size.height() > 512) {
        std::fprintf(stderr, "usage: KorvelFrameFloor <frames per second> [side of the square in points (up to 512), "
                             "or <width (up to 880)>x<height (up to 512)>]\n");
        return 2;
    }
    QWidget window;
    window.resize(980, 612);
    window.setAttribute(Qt::WA_OpaquePaintEvent);
    auto* view = new Square(&window);
    view->setGeometry(window.rect());
    window.show();
    const QRect square(QPoint(100, 100), size);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(static_cast<int>(1000 / rate));
    QObject::connect(&timer, &QTimer::timeout, view, [view, square] {
        view->step();
        view->update(square);
    });
    timer.start();
    return app.exec();
}
