/*
 * Checks the helpers that tie plain widgets to the windows around them: bindings that follow a
 * view's window or geometry, a configurator that runs once, and sheets presented as dialogs over a
 * window. Most tests capture local variables in the callbacks they hand over, then reparent, move
 * or dismiss widgets and look at what arrived. Sheets are held in QPointers, which turn null when
 * the dialog is destroyed. Deletion is deferred, so tests that dismiss a sheet deliver the posted
 * delete events themselves before they look.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include "BrenlowCore/Bridges/WindowBridges.hpp"
#include "BrenlowCore/Preferences/GeometryReaders.hpp"
#include "BrenlowCore/Sheets/SheetPresentation.hpp"
#include "Platform/UI/Views/Environment.hpp"

namespace brenlow {
namespace {

class BridgeTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};

TEST_F(BridgeTest, BoundWindowFollowsTheViewBetweenWindows) {
    QWidget first, second;
    first.show();
    second.show();
    auto* view = new QWidget;
    // An address that belongs to no widget, so a binding left unwritten cannot pass for either
    // window or for null.
    QWidget* bound = reinterpret_cast<QWidget*>(1);
    // Both lambdas hold `bound` by reference, so it has to outlive the view.
    bindWindow(view, Binding<QWidget*>([&] { return bound; }, [&](QWidget* const& w) { bound = w; }));
    view->setParent(&first);
    view->show();
    EXPECT_EQ(bound, &first);
    view->setParent(&second);
    // Setting a parent hides a widget, so it is shown again after each move.
    view->show();
    EXPECT_EQ(bound, &second);
    // Without a parent the view belongs to nobody, hence the delete below. The null arrives at
    // once, with no events processed in between.
    view->setParent(nullptr);
    EXPECT_EQ(bound, nullptr);
    delete view;
}

TEST_F(BridgeTest, ConfiguratorRunsOnceWithTheFirstWindow) {
    QWidget first, second;
    first.show();
    second.show();
    auto* view = new QWidget;
    std::vector<QWidget*> configured;
    configureWindow(view, [&](QWidget* window) { configured.push_back(window); });
    EXPECT_TRUE(configured.empty());  // not in a window yet
    view->setParent(&first);
    view->show();
    view->setParent(&second);
    view->show();
    // One entry although the view went on to the second window: later windows are not configured.
    EXPECT_EQ(configured, std::vector<QWidget*>{&first});
}

TEST_F(BridgeTest, WrappedControllerSizes) {
    QWidget controller;
    controller.setMinimumSize(120, 80);
    // When it fills the width, the proposed 300 replaces the hint's width; no height is proposed,
    // so the hint's height stays.
    EXPECT_EQ(sizeThatFits(&controller, true, 300, std::nullopt), QSize(300, controller.sizeHint().height()));
    // Otherwise both proposed numbers are ignored in favour of the hint.
    EXPECT_EQ(sizeThatFits(&controller, false, 300, 10), controller.sizeHint());
    wrapViewController(&controller, true);
    EXPECT_EQ(controller.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
}

// Sheet content that just keeps the handler it is given, so that a test can dismiss the sheet from
// inside as a close button would.
class ClosingContent final : public QWidget, public SheetView {
public:
    void setDismissHandler(std::function<void()> handler) override { dismiss = std::move(handler); }
    std::function<void()> dismiss;
};

TEST_F(BridgeTest, SheetsCloseThroughTheirDismissCallback) {
    QWidget window;
    auto* button = new QWidget(&window);
    EXPECT_EQ(presentSheet(button, new QWidget, std::nullopt, QSize(300, 200)), nullptr);  // not shown: no window
    window.show();
    auto* content = new ClosingContent;
    QPointer<QDialog> sheet = presentSheet(button, content, std::nullopt, QSize(300, 200));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowTitle(), QString());
    EXPECT_EQ(sheet->size(), QSize(300, 200));
    EXPECT_TRUE(sheet->isVisible());
    ASSERT_TRUE(content->dismiss);
    // A copy, because it is called again after the sheet is gone, when the content may have gone
    // with it.
    auto dismiss = content->dismiss;
    dismiss();
    // No event loop runs here, so a deferred delete waits until it is delivered explicitly.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
    dismiss();  // again: nothing

    auto* hosted = new QWidget;
    QPointer<QDialog> second = presentHostedSheet(button, hosted, QString("Title"), QSize(200, 100));
    ASSERT_TRUE(second);
    // Hosted content need not implement `SheetView`: it finds its dismiss action in the
    // environment instead.
    auto action = platform::environment::value<DismissActionKey>(hosted);
    ASSERT_TRUE(action);
    action();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    // The action is set for the sheet's content only; the view that presented the sheet sees none.
    EXPECT_FALSE(platform::environment::value<DismissActionKey>(button));
}

TEST_F(BridgeTest, AShownTopLevelViewPresentsSheetsOnItself) {
    QWidget window;
    QWidget hidden;
    // Held by a unique_ptr because a refused sheet does not take the content: it still has no
    // parent and remains the caller's. It is released only for the call that is to succeed.
    auto content = std::make_unique<ClosingContent>();
    EXPECT_EQ(presentSheet(&hidden, content.get(), std::nullopt, QSize(100, 80)), nullptr);  // never shown
    EXPECT_EQ(content->parent(), nullptr);
    window.show();
    QPointer<QDialog> sheet = presentSheet(&window, content.release(), QString("Options"), QSize(100, 80));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->parentWidget(), &window);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    QPointer<QDialog> hosted = presentHostedSheet(&window, new QWidget, std::nullopt, QSize(100, 80));
    ASSERT_TRUE(hosted);
    EXPECT_EQ(hosted->parentWidget(), &window);
    delete hosted;
    delete sheet;
}

// A sheet stays within the free area of its window's screen, so that every control of it can be reached: one
// larger than the area gets the area and its content scrolls (Tab brings each control into view), and over a
// window partly off the screen it is centred on the window's part on it. Over a window wholly on screen a sheet
// that fits is centred on the window with the size it asked for.
TEST_F(BridgeTest, ASheetStaysWithinTheScreenOfItsWindow) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The cases below are written in coordinates that start at (0, 0), and their ordinary window
    // reaches to (500, 400); on another screen the expected centres would not hold.
    ASSERT_EQ(screen.topLeft(), QPoint(0, 0));
    ASSERT_GE(screen.width(), 600);
    ASSERT_GE(screen.height(), 400);
    const int w = screen.width(), h = screen.height();
    struct Case {
        const char* name;
        QRect window;
        QSize content;
        QPoint centre;  // of the sheet's frame, on the screen
        bool scrolls;
    };
    // The centre is that of the window's visible part. The ordinary window gives 100 + 400 / 2 =
    // 300 across and 100 + 300 / 2 = 250 down. Half off the right edge, only w - 200 to w is
    // visible, so the centre is w - 100. In the last case the sheet is cut to the screen's height,
    // which forces its centre to h / 2 while 300 across still holds.
    const std::vector<Case> cases = {
        {"over a window wholly on screen", {100, 100, 400, 300}, {300, 200}, {300, 250}, false},
        {"over a window larger than the screen", {-50, -50, w + 200, h + 200}, {500, h + 100}, {w / 2, h / 2}, true},
        {"over a window half off the right edge", {w - 200, 100, 400, 300}, {150, 100}, {w - 100, 250}, false},
        {"taller than the screen over a window wholly on screen", {100, 100, 400, 300}, {300, h + 100}, {300, h / 2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.setGeometry(c.window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.setGeometry(c.window);  // again once shown: a framed window off the screen is first placed by its frame
        QApplication::processEvents();
        // The expected centres are worked out from this geometry, so a window placed elsewhere
        // ends the test here.
        ASSERT_EQ(window.geometry(), c.window);
        // Two controls, at the content's top and at its bottom.
        auto* content = new QWidget;
        // A fixed size cannot be squeezed by a layout, so content taller than the screen has to
        // scroll.
        content->setFixedSize(c.content);
        auto* top = new QPushButton("Top", content);
        top->setGeometry(10, 10, 80, 30);
        auto* bottom = new QPushButton("Bottom", content);
        // Ends 10 above the content's lower edge: with a content height of h + 100 it starts at h
        // + 60, beyond any sheet that fits the screen.
        bottom->setGeometry(10, c.content.height() - 40, 80, 30);
        QPointer<QDialog> sheet = presentSheet(&window, content, QString("Sheet"), c.content);
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        // The frame counts, title bar included, and not only the sheet's inside.
        EXPECT_TRUE(screen.contains(sheet->frameGeometry())) << sheet->frameGeometry().x() << "," << sheet->frameGeometry().y()
                                                             << " " << sheet->frameGeometry().width() << "x"
                                                             << sheet->frameGeometry().height();
        // A few pixels of slack, as centres of whole-pixel rectangles are rounded.
        EXPECT_LE((sheet->frameGeometry().center() - c.centre).manhattanLength(), 4);
        EXPECT_EQ(content->size(), c.content);  // never squeezed below the size it must have
        // A scroll area puts its content inside a viewport, so the area is two parents up. Without
        // scrolling that step ends at some other widget and the cast gives null.
        EXPECT_EQ(qobject_cast<QScrollArea*>(content->parentWidget()->parentWidget()) != nullptr, c.scrolls);
        if (!c.scrolls) {
            EXPECT_EQ(sheet->size(), c.content);
        }

        // By keyboard: the control that has the keyboard is in view, the one given it as the sheet opens and each
        // one Tab reaches.
        const auto inView = [&](QWidget* control) {
            return sheet->rect().contains(QRect(control->mapTo(sheet, QPoint(0, 0)), control->size()));
        };
        // A widget has the keyboard focus only while its window is active.
        QApplication::setActiveWindow(sheet);
        // The bottom control first: in the scrolling cases it starts out of view, so focus alone
        // has to bring it in.
        bottom->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(bottom->hasFocus());
        EXPECT_TRUE(inView(bottom));
        // With two controls in the chain, Tab wraps from the last to the first, which tests
        // scrolling back up as well.
        QTest::keyClick(bottom, Qt::Key_Tab);
        ASSERT_TRUE(top->hasFocus());
        EXPECT_TRUE(inView(top));
        QTest::keyClick(top, Qt::Key_Tab);
        ASSERT_TRUE(bottom->hasFocus());
        EXPECT_TRUE(inView(bottom));
        delete sheet;
    }
}

TEST_F(BridgeTest, GeometryReadersWriteOnlyOnChangeAndOnlyTheirOwnEntry) {
    QWidget panel;
    panel.resize(200, 200);
    auto* row = new QWidget(&panel);
    row->setGeometry(10, 20, 50, 30);
    int writes = 0;
    QSizeF size;
    readSize(row, Binding<QSizeF>([&] { return size; }, [&](const QSizeF& s) {
        size = s;
        ++writes;
    }));
    // Written as soon as the reader is attached, before any event is processed.
    EXPECT_EQ(size, QSizeF(50, 30));
    row->move(15, 20);  // moved, same size: no write
    QApplication::sendPostedEvents();
    panel.show();
    QApplication::processEvents();
    EXPECT_EQ(writes, 1);

    const QUuid id = QUuid::createUuid(), other = QUuid::createUuid();
    std::map<QUuid, QRectF> frames{{other, QRectF(1, 2, 3, 4)}};
    // The binding carries the whole map, so the reader has to write back the entries of others
    // along with its own.
    readBounds(row, id, Binding<std::map<QUuid, QRectF>>([&] { return frames; }, [&](const auto& f) { frames = f; }), &panel);
    // The position after the move above, in the panel's coordinates.
    EXPECT_EQ(frames.at(id), QRectF(15, 20, 50, 30));
    EXPECT_EQ(frames.at(other), QRectF(1, 2, 3, 4));

    double widest = 0;
    auto* a = new QWidget(row);
    auto* b = new QWidget(row);
    a->resize(30, 5);
    b->resize(40, 5);
    Binding<double> target([&] { return widest; }, [&](const double& v) { widest = v; });
    bindGeometry(a, target, [](const QWidget& w) { return double(w.width()); });
    bindGeometry(row, target, [](const QWidget& w) { return double(w.width()) / 10; });
    // A constant binding drops what is written to it, so 40 can reach `widest` only by way of the
    // row.
    bindGeometry(b, Binding<double>::constant(0), [](const QWidget& w) { return double(w.width()); });
    // The numbers are 30 for `a`, 50 / 10 = 5 for the row and 40 for `b`. `b` is bound after the
    // row, so the row has to take in numbers that come later from below it.
    EXPECT_EQ(widest, 40);  // the row's handler receives the larger of its subtree's numbers
}

}  // namespace
}  // namespace brenlow
