// The aurora background of the main window, for looking at it:
//   /work/shared/tools/shoot out.png -- build/ci/bin/korvel-aurora-gallery [--dark] [--inset 220]
// or, without a display, QT_QPA_PLATFORM=offscreen korvel-aurora-gallery --grab out.png [--dark]
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include "Korvel/New/SharedViews/AuroraBackground.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"

namespace {

// Paints the aurora in the appearance chosen on the command line. The scope in the paint method
// ends with that call, so the choice reaches the background's own drawing and nothing painted
// later.
class GalleryAurora final : public korvel::AuroraBackgroundView {
public:
    explicit GalleryAurora(bool dark) : dark_(dark) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        platform::AppearanceScope scope(dark_ ? platform::Appearance::darkAppearance() : platform::Appearance::light());
        AuroraBackgroundView::paintEvent(event);
    }

private:
    bool dark_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool dark = arguments.contains("--dark");
    const int insetAt = int(arguments.indexOf("--inset"));
    GalleryAurora window(dark);
    // The number must follow the flag: a trailing --inset is ignored, and text that is no number
    // counts as 0.
    if (insetAt >= 0 && insetAt + 1 < arguments.size()) window.setLeadingInset(arguments[insetAt + 1].toDouble(), false);
    auto* layout = new QVBoxLayout(&window);
    auto* title = new QLabel("Dashboard");
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 2);
    font.setBold(true);
    title->setFont(font);
    QPalette palette = title->palette();
    // The label paints in its own event, outside the scope above, so its text colour has to be
    // picked here to suit the flag.
    palette.setColor(QPalette::WindowText, dark ? QColor(235, 235, 235) : QColor(30, 30, 30));
    title->setPalette(palette);
    layout->addWidget(title);
    layout->addStretch();
    window.resize(1100, 700);
    window.move(0, 0);
    window.show();
    const int grabAt = int(arguments.indexOf("--grab"));
    // Without a file name after --grab the window stays open, as it does without the flag.
    if (grabAt >= 0 && grabAt + 1 < arguments.size()) {
        const QString file = arguments[grabAt + 1];
        QTimer::singleShot(0, [&] { QApplication::exit(window.grab().save(file) ? 0 : 1); });
    }
    return app.exec();
}
