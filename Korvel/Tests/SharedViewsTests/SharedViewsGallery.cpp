// The shared views side by side, for looking at them: segments, the highlight button's states, switch rows,
// the graphics-processor icons at three sizes, image scalings and the blurred wallpaper, over the aurora.
//   DISPLAY=:N korvel-shared-views-gallery [--dark] [--grab out.png]
// or, without a display, QT_QPA_PLATFORM=offscreen korvel-shared-views-gallery --grab out.png [--dark]
#include <QApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "Korvel/General/ThemeManager.hpp"
#include "Korvel/New/SharedViews/AuroraBackground.hpp"
#include "Korvel/New/SharedViews/HostedViews.hpp"
#include "Korvel/New/SharedViews/SmallViews.hpp"
#include "Korvel/Resources/Assets.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace {

using platform::SystemColor;

// Takes no appearance of its own, so main enters its scope before building any of the views that
// call this.
QColor color(SystemColor name) { return platform::systemcolor::resolve(name); }

// The colour is resolved once, when the label is made, and does not follow a later change of
// appearance. The label has no parent yet; the layout it is added to gives it one.
QLabel* caption(const QString& text) {
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color(SystemColor::secondaryLabel));
    label->setPalette(palette);
    return label;
}

// Every state of the highlight button, drawn with the style itself.
korvel::CustomDrawingView* highlightStates() {
    auto* view = new korvel::CustomDrawingView([](QPainter& painter, const QRectF&) {
        struct State {
            const char* label;
            bool selected, hovered, pressed;
        };
        // The pressed states are hovered as well, since a pointer that presses a button is also
        // over it.
        static constexpr State states[] = {{"Plain", false, false, false}, {"Hovered", false, true, false},
                                           {"Pressed", false, true, true},  {"Selected", true, false, false},
                                           {"Selected + hover", true, true, false}, {"Selected + press", true, true, true}};
        const QFont font = korvel::SegmentedControlView::segmentFont();
        double x = 0;
        for (const State& state : states) {
            // Measured with the same font that paints it, so each state is as wide as its own
            // label needs, and the next begins 12 points further on.
            const QSize size = korvel::HighlightButtonStyle::size(state.label, font);
            korvel::HighlightButtonStyle{state.selected, state.hovered}.paint(
                painter, QRectF(QPointF(x, 4), QSizeF(size)), state.label, font, state.pressed, platform::Appearance::current());
            x += size.width() + 12;
        }
    });
    view->setMinimumHeight(36);
    return view;
}

// The five graphics-processor icons at 16, 32 and 64 points, in the label colour.
korvel::CustomDrawingView* gpuIcons() {
    auto* view = new korvel::CustomDrawingView([](QPainter& painter, const QRectF&) {
        static const char* names[] = {"generic-gpu-icon", "amd-vega-icon", "intel-cpu-icon", "egpu-icon", "bm-egpu-icon"};
        QFont font;
        font.setPixelSize(11);
        painter.setFont(font);
        // Each column is 120 wide and centred on x + 32: a 16-point icon is moved in by (64 - 16)
        // / 2 = 24, and the 112-point caption starts at x - 24. Starting at 24 puts the first
        // caption at the left edge; the last ends at 592, within the minimum width of 600.
        double x = 24;
        for (const char* name : names) {
            const korvel::ImageAsset asset{name};
            double y = 0;
            // Each icon is followed by a gap of 8, so the tops are at 0, 24 and 64, and the name
            // comes at 136.
            for (double side : {16.0, 32.0, 64.0}) {
                asset.paintTemplate(painter, QRectF(x + (64 - side) / 2, y, side, side), color(SystemColor::label));
                y += side + 8;
            }
            painter.setPen(color(SystemColor::secondaryLabel));
            painter.drawText(QRectF(x - 24, y, 112, 16), Qt::AlignHCenter, name);
            x += 120;
        }
    });
    view->setMinimumSize(600, 150);
    return view;
}

QWidget* imageScalings() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The artwork is asked for at the screen's scale, so that it is not drawn from too few pixels
    // on a dense display.
    const double scale = qApp->devicePixelRatio();
    // Smaller than the views on one side: shrinking alone leaves it so, the other scalings enlarge it.
    const QImage art = korvel::ImageAsset{"wallpaper"}.image(QSizeF(96, 60), scale);
    // For art of 96 x 60 in a view of 120 x 120, "Down" and "None" both leave the size alone and
    // look the same. "Up or down" scales by min(1.25, 2) = 1.25 to 120 x 75, and "Stretched" fills
    // the whole square.
    const std::pair<korvel::ImageScaling, const char*> scalings[] = {
        {korvel::ImageScaling::proportionallyDown, "Down"},
        {korvel::ImageScaling::proportionallyUpOrDown, "Up or down"},
        {korvel::ImageScaling::axesIndependently, "Stretched"},
        {korvel::ImageScaling::none, "None"}};
    for (const auto& [scaling, name] : scalings) {
        auto* column = new QVBoxLayout;
        auto* view = new korvel::ImageView;
        view->setImage(art);
        view->setScaling(scaling);
        view->setFixedSize(120, 120);
        // Filling the background shows how far the view extends around an image that does not
        // cover it.
        view->setAutoFillBackground(true);
        QPalette palette = view->palette();
        palette.setColor(QPalette::Window, color(SystemColor::quaternarySystemFill));
        view->setPalette(palette);
        column->addWidget(view);
        column->addWidget(caption(name));
        layout->addLayout(column);
    }
    auto* column = new QVBoxLayout;
    // Filling 120 x 120 from 160 x 100 takes max(0.75, 1.2) = 1.2, so the image becomes 192 x 120
    // and loses 36 points on each side.
    auto* fill = new korvel::AnimatingImageView(korvel::ImageAsset{"wallpaper"}.image(QSizeF(160, 100), scale), true);
    fill->setFixedSize(120, 120);
    column->addWidget(fill);
    column->addWidget(caption("Aspect fill"));
    layout->addLayout(column);
    layout->addStretch(1);
    return row;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const auto appearance = arguments.contains("--dark") ? platform::Appearance::darkAppearance() : platform::Appearance::light();
    // Stays in force until main returns, so it covers both the building of the views, where the
    // captions fix their colours, and the painting done inside the event loop.
    const platform::AppearanceScope scope(appearance);
    // The ordinary Qt widgets take their colours from the application's palette, which has to
    // match the chosen appearance and be set before they are made.
    QApplication::setPalette(korvel::KorvelThemeManager::palette(appearance.dark));

    korvel::AuroraBackgroundView window;
    auto* columns = new QHBoxLayout(&window);
    columns->setContentsMargins(24, 20, 24, 24);
    columns->setSpacing(24);

    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    // The stretch factors 3 and 2 share out the width: of 1180, the margins and spacing take 72,
    // leaving about 665 for the left column and 443 for the right, as far as the minimum sizes
    // allow.
    columns->addLayout(left, 3);

    // The binding below reads and writes this variable directly, so it has to live in main for as
    // long as the event loop runs.
    int selected = 2;
    left->addWidget(caption("Segments (the second one under the pointer)"));
    auto* segments = new korvel::SegmentedControlView(
        brenlow::Binding<int>([&] { return selected; }, [&](const int& id) { selected = id; }),
        {{"Panels", 1}, {"Widgets", 2}, {"Settings", 3}});
    left->addWidget(segments);
    left->addWidget(caption("Highlight button"));
    left->addWidget(highlightStates());

    left->addWidget(caption("Switch rows"));
    bool on = true, off = false, locked = true;
    const auto bound = [](bool& value) { return brenlow::Binding<bool>([&] { return value; }, [&](const bool& v) { value = v; }); };
    left->addWidget(new korvel::BoolSettingView(bound(on), "Show in the menu bar"));
    left->addWidget(new korvel::BoolSettingView(bound(off), "Start at login"));
    // The last argument disables the row: it shows its value but cannot be switched.
    left->addWidget(new korvel::BoolSettingView(bound(locked), "Managed by the administrator", true));

    left->addWidget(caption("Graphics processors"));
    left->addWidget(gpuIcons());
    left->addWidget(caption("Image scalings"));
    left->addWidget(imageScalings());
    left->addStretch(1);

    auto* right = new QVBoxLayout;
    right->addWidget(caption("Blurred wallpaper at 0.75"));
    auto* wallpaper = new korvel::BlurredWallpaperView;
    wallpaper->setOpacity(0.75);
    wallpaper->setMinimumSize(300, 420);
    right->addWidget(wallpaper, 1);
    columns->addLayout(right, 2);

    window.resize(1180, 760);
    window.move(0, 0);
    window.show();
    // The pointer over the second segment, as a real pointer would leave it.
    QTimer::singleShot(0, [segments] {
        // The lookup is by identifier and gives null if there is no such segment. The event is
        // sent directly to the button, so the hover appears without a real pointer, offscreen too.
        // It comes from a zero timer, ahead of the 50 ms that the picture below waits, so the
        // picture can show it.
        if (auto* button = segments->button(2)) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(button, &enter);
        }
    });
    const int grabAt = int(arguments.indexOf("--grab"));
    // The flag counts only with a file name after it; otherwise the window stays open for looking
    // at.
    if (grabAt >= 0 && grabAt + 1 < arguments.size()) {
        const QString file = arguments[grabAt + 1];
        QTimer::singleShot(50, [&] { QApplication::exit(window.grab().save(file) ? 0 : 1); });
    }
    return app.exec();
}
