// The monitor editor on its own, for looking at it:
//   /work/shared/tools/shoot out.png -- build/ci/bin/korvel-editor-gallery [--dark] [--scene editing|drag|list|settings|poof|empty|name|keys]
// (--scene keys shows the editor driven by the keys, the builder's choice or with --library the library's, and
// --scene settings --keys the style picker's;
// --scene name shows the box that asks a new panel's name; --scene editing takes --scrolled to show the panel scrolled under the status row, --help-tip to show the help; --inactive shows it in a window that is not the active one.)
#include <memory>

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QStyleFactory>
#include <QAbstractButton>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include "BrenlowCore/Controls/ControlStyle.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/ApplicationPalette.hpp"
#include "../Views/WidgetFixture.hpp"
#include "KorvelUI/Editor/BuilderView.hpp"
#include "KorvelUI/Editor/EditorSidebar.hpp"
#include "KorvelUI/Editor/EditorViews.hpp"
#include "KorvelUI/Editor/WidgetLibrary.hpp"
#include "KorvelUI/SharedViews.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"

namespace korvel {
namespace {

// A stand-in for the monitor page's wallpaper.
class Wallpaper : public QWidget {
public:
    explicit Wallpaper(bool dark) : dark_(dark) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, dark_ ? QColor(30, 40, 64) : QColor(158, 186, 220));
        gradient.setColorAt(1, dark_ ? QColor(54, 32, 58) : QColor(226, 196, 206));
        painter.fillRect(rect(), gradient);
        // The side column's own surface.
        painter.fillRect(QRect(width() - 270, 0, 270, height()), dark_ ? QColor(38, 38, 42) : QColor(242, 242, 245));
        painter.fillRect(QRect(width() - 271, 0, 1, height()), dark_ ? QColor(0, 0, 0, 120) : QColor(0, 0, 0, 30));
    }

private:
    bool dark_;
};

// A stand-in for the monitor page's toolbar, laid over the top of the editor as the page lays it.
class Toolbar : public QWidget {
public:
    Toolbar(bool dark, QWidget* parent) : QWidget(parent), dark_(dark) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), dark_ ? QColor(44, 44, 48, 235) : QColor(250, 250, 252, 235));
        painter.fillRect(QRect(0, height() - 1, width(), 1), dark_ ? QColor(0, 0, 0, 140) : QColor(0, 0, 0, 36));
        QFont font = painter.font();
        font.setPixelSize(15);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(dark_ ? QColor(236, 236, 240) : QColor(30, 30, 34));
        painter.drawText(rect().adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Monitor"));
    }

private:
    bool dark_;
};

QPalette darkPalette() { return platform::applicationPalette(true); }

}  // namespace
}  // namespace korvel

int main(int argc, char** argv) {
    using namespace korvel;
    QApplication app(argc, argv);
    QApplication::setStyle(new brenlow::ControlStyle);
    const QStringList arguments = app.arguments();
    const bool dark = arguments.contains(QStringLiteral("--dark"));
    const int sceneIndex = arguments.indexOf(QStringLiteral("--scene"));
    const QString scene = sceneIndex >= 0 && sceneIndex + 1 < arguments.size() ? arguments[sceneIndex + 1]
                                                                               : QStringLiteral("editing");
    if (dark) app.setPalette(darkPalette());
    // The controls' own colours (pop-up buttons, scroll bars) follow the current appearance, as in the programs.
    const platform::AppearanceScope appearance(dark ? platform::Appearance::darkAppearance() : platform::Appearance::light());

    auto fixture = testing_support::WidgetFixture::make([](std::function<void()> work) { work(); });
    auto settings = MonitorSettings::make(MonitorDeviceCapabilities{true});
    auto style = settings->panelStyle();
    style->setAppearance({PanelAppearance::Theme::macOS, PanelAppearance::Mode::system});
    auto state = WidgetEditorState::make(settings, MonitorDeviceCapabilities{true});

    Wallpaper window(dark);
    window.resize(1000, 720);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* editor = new MonitorEditorView(state, fixture.provider, &window);
    editor->setDark(dark);
    layout->addWidget(editor);
    auto* toolbar = new Toolbar(dark, &window);
    toolbar->setGeometry(0, 0, window.width(), static_cast<int>(editor->toolbarHeight()));
    toolbar->raise();
    window.show();
    window.activateWindow();
    // Another window takes the activation: the editor is drawn as in a window in the background.
    std::unique_ptr<QWidget> other;
    if (arguments.contains(QStringLiteral("--inactive")))
        QTimer::singleShot(600, &window, [&other] {
            other = std::make_unique<QWidget>();
            other->setGeometry(1200, 900, 40, 40);
            other->show();
            other->activateWindow();
        });

    if (scene == QStringLiteral("settings")) {
        state->setSelection(WidgetEditorState::Selection::settings());
    } else if (scene == QStringLiteral("empty")) {
        state->addCustomPanel("My Panel");
        state->setEditorMode(true);
    } else if (scene != QStringLiteral("list") && scene != QStringLiteral("name")) {
        state->setEditorMode(true);
    }
    QTimer::singleShot(300, &window, [&] {
        auto* builderView = editor->builderView();
        if (scene == QStringLiteral("editing") && state->builder()) {
            builderView->layoutNow();
            auto& builder = *state->builder();
            const auto& panels = builder.panelWidgetFrames;
            if (panels.size() > 1) {
                builder.selectWidget(panels[0].second.center());
                const QRectF hovered = panels[1].second;
                builder.updateHover(hovered.topLeft() + QPointF(hovered.width() * 0.8, hovered.height() * 0.25));
            }
            auto& coordinator = editor->inspector()->library()->coordinator();
            const QRectF tile = coordinator.itemFrames[WidgetLibraryItem::ramUsage];
            coordinator.updateHover(tile.topLeft() + QPointF(tile.width() * 0.75, tile.height() * 0.3));
            if (arguments.contains(QStringLiteral("--help-tip"))) {
                auto* help = builderView->helpButton();
                QToolTip::showText(help->mapToGlobal(QPoint(8, 20)), help->toolTip(), help);
            }
            if (arguments.contains(QStringLiteral("--scrolled")))
                builderView->scrollBar()->setValue(builderView->scrollBar()->maximum() / 2);
        }
        if (scene == QStringLiteral("keys") && state->builder()) {
            // By the keys: the builder chose its second widget; with --library the library has the focus instead.
            builderView->layoutNow();
            QWidget* target = builderView;
            if (arguments.contains(QStringLiteral("--library"))) target = editor->inspector()->library();
            target->setFocus(Qt::TabFocusReason);
            for (int i = 0; i < 2; ++i) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
                QApplication::sendEvent(target, &press);
            }
        }
        if (scene == QStringLiteral("settings") && arguments.contains(QStringLiteral("--keys"))) {
            // The style picker chosen by the keys: one step to the right.
            auto* picker = editor->settingsView()->picker();
            picker->setFocus(Qt::TabFocusReason);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(picker, &press);
        }
        if (scene == QStringLiteral("name")) {
            if (auto* add = editor->inspector()->findChild<QAbstractButton*>(QStringLiteral("addCustomPanel"))) add->click();
        }
        if (scene == QStringLiteral("poof") && state->builder()) {
            // The puff a moment after a widget was dragged out over the side column, time held there.
            builderView->layoutNow();
            auto clock = std::make_shared<platform::TestAnimationClock>();
            platform::AnimationClock::setShared(clock);
            auto& builder = *state->builder();
            const QRectF frame = builder.panelWidgetFrames.front().second;
            const auto widget = builder.panel()->widgetStore()->panelWidgets()->items().front();
            auto& drag = builderView->dragController();
            drag.begin(widget, frame.center(), builderView->mapToGlobal(frame.center()).toPoint());
            auto* library = editor->inspector()->library();
            const QPoint out = library->mapToGlobal(QPoint(120, 200));
            drag.move(out);
            drag.release(out);
            clock->advance(EditorDragController::poofSeconds * 0.3);
        }
        if (scene == QStringLiteral("drag") && state->builder()) {
            builderView->layoutNow();
            auto* library = editor->inspector()->library();
            const QRectF tile = library->coordinator().itemFrames[WidgetLibraryItem::storageUsage];
            const QPoint press = library->mapToGlobal(tile.center()).toPoint();
            auto widget = library->coordinator().widget(tile.center());
            auto& drag = builderView->dragController();
            drag.begin(widget, tile.center(), press);
            const QRectF frames = state->builder()->panelBuilderFrame;
            const QPoint over = builderView->mapToGlobal(QPointF(frames.center().x() + 30, frames.top() + 120)).toPoint();
            drag.move(over);
            QTimer::singleShot(200, &window, [&drag, over] { drag.move(over + QPoint(0, 1)); });
        }
    });
    return app.exec();
}
