/*
 * Checks the toolbar from its buttons up to the window that carries it, and the navigation title
 * shown in it. Content and insets are set on a Toolbar and read back from its strip, while fades
 * and title changes are stepped by advancing the clock. Colours come from an appearance source
 * that the fixture installs as the shared one, so a test can switch between light and dark at
 * will. Two tests count paints and compare pixels to hold down what a repaint of the page below
 * the strip costs and how its shadow line looks.
 */
#include <QAbstractButton>
#include <QAccessible>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include "BrenlowCore/Navigation/NavigationItem.hpp"
#include "BrenlowCore/Navigation/Toolbar.hpp"
#include "BrenlowCore/Navigation/ToolbarWindow.hpp"
#include "NavigationTestSupport.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/AppearanceSource.hpp"
#include "Platform/UI/Views/Environment.hpp"
#include "Platform/UI/Views/FocusRing.hpp"

namespace brenlow {
namespace {

using namespace brenlow::testing;

class ToolbarTest : public NavigationTest {
protected:
    // The service takes over the source, so the raw pointer is taken before the move. Every test
    // starts in light.
    void SetUp() override {
        NavigationTest::SetUp();
        auto owned = std::make_unique<platform::FixedAppearanceSource>();
        source = owned.get();
        source->set(platform::ColorSchemePreference::light);
        platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(owned)));
    }
    // Removing the shared service also ends the source it owns, so the source pointer must not be
    // used after this.
    void TearDown() override {
        platform::AppearanceService::setShared(nullptr);
        NavigationTest::TearDown();
    }
    // Sends the enter or leave event straight to the widget, so the result does not depend on
    // where the real pointer is. sendEvent() returns only after the widget has handled it.
    static void hover(QWidget* widget, bool inside) {
        if (inside) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(widget, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(widget, &leave);
        }
    }

    // Not owned: it belongs to the shared appearance service and lives as long as that does.
    platform::FixedAppearanceSource* source = nullptr;
};

TEST_F(ToolbarTest, AButtonIs28HighWithSidePaddingAndHighlightsOnlyWhileHovered) {
    int clicks = 0;
    std::unique_ptr<ToolbarButton> button(ToolbarButton::text("Share", [&] { ++clicks; }));
    const QFontMetricsF metrics(button->font());
    EXPECT_EQ(button->font().pixelSize(), 13);
    EXPECT_EQ(button->sizeHint().height(), 28);
    // The text's width is rounded up before the 20 of padding is added, so a fraction is not cut
    // off: an advance of 31.2 gives 32 + 20 = 52.
    EXPECT_EQ(button->sizeHint().width(), static_cast<int>(std::ceil(metrics.horizontalAdvance("Share"))) + 20);

    struct Case {
        platform::ColorSchemePreference scheme;
        bool hovered;
        double opacity;
    };
    // The rows run in order on one button, so they also cover a scheme change while it is hovered:
    // it goes from light and hovered to dark and not hovered.
    for (const Case& c : {Case{platform::ColorSchemePreference::light, false, 0.0},
                          Case{platform::ColorSchemePreference::light, true, 0.4},
                          Case{platform::ColorSchemePreference::dark, false, 0.0},
                          Case{platform::ColorSchemePreference::dark, true, 0.08}}) {
        source->set(c.scheme);
        hover(button.get(), c.hovered);
        EXPECT_DOUBLE_EQ(button->highlightOpacity(), c.opacity) << c.hovered;
    }
    button->resize(button->sizeHint());
    button->click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ToolbarTest, AWindowHoldsItsToolbarWeakly) {
    QWidget window;
    auto* toolbar = new Toolbar;
    setAttachedToolbar(&window, toolbar);
    EXPECT_EQ(attachedToolbar(&window), toolbar);
    delete toolbar;
    // Deleting the toolbar must leave null behind and not a dangling pointer, since a window can
    // outlive its toolbar.
    EXPECT_EQ(attachedToolbar(&window), nullptr);
    Toolbar second;
    setAttachedToolbar(&window, &second);
    // Attaching null takes off a toolbar that is still alive.
    setAttachedToolbar(&window, nullptr);
    EXPECT_EQ(attachedToolbar(&window), nullptr);
}

TEST_F(ToolbarTest, TheToolbarContentSetterIgnoresWhatItIsGivenUntilSomeoneTakesIt) {
    QWidget outer;
    auto* screen = new QWidget(&outer);
    int built = 0;
    const ToolbarContent content = [&built] {
        ++built;
        return new QWidget;
    };
    auto setter = platform::environment::value<ToolbarContentSetterKey>(screen);
    // With no setter in scope the lookup still gives a callable function, so a screen can hand
    // over content without checking first.
    ASSERT_TRUE(setter);
    setter(content);
    setter(ToolbarContent{});
    EXPECT_EQ(built, 0);

    std::vector<bool> received;
    // Once an ancestor sets its own setter, the same lookup from the same screen finds that one.
    platform::environment::set<ToolbarContentSetterKey>(&outer, [&received](ToolbarContent given) {
        received.push_back(static_cast<bool>(given));
    });
    platform::environment::value<ToolbarContentSetterKey>(screen)(content);
    platform::environment::value<ToolbarContentSetterKey>(screen)(ToolbarContent{});
    // Empty content is passed on as well, so the receiver learns that a screen has taken its
    // content away.
    EXPECT_EQ(received, (std::vector<bool>{true, false}));
}

TEST_F(ToolbarTest, TheLeadingInsetMovesTheWholeStripAndResetKeepsIt) {
    Toolbar toolbar;
    ToolbarView* strip = toolbar.view();
    // The strip is taller than its bar: the rows below the 52 are room for the shadow, and
    // barRect() leaves them out.
    strip->resize(800, 52 + ToolbarView::shadowRoom);
    EXPECT_EQ(strip->barRect(), QRectF(0, 0, 800, 52));
    toolbar.setLeadingContent([] { return ToolbarButton::text("Back", {}); });
    EXPECT_EQ(strip->leadingWidget()->x(), ToolbarView::defaultLeadingPadding + 12);  // the default padding, not 0
    toolbar.setLeading(200);
    // The inset moves the bar's left edge and keeps its right edge: 800 - 200 leaves 600.
    EXPECT_EQ(strip->barRect(), QRectF(200, 0, 600, 52));

    toolbar.setLeadingContent([] { return ToolbarButton::text("Back", {}); });
    toolbar.setTrailingContent([] { return ToolbarButton::text("Share", {}); });
    ASSERT_NE(strip->leadingWidget(), nullptr);
    ASSERT_NE(strip->trailingWidget(), nullptr);
    EXPECT_EQ(strip->leadingWidget()->x(), 200 + 12);
    // QRect::right() is the last column inside the rectangle, so one is added to get the edge
    // itself, at 788.
    EXPECT_EQ(strip->trailingWidget()->geometry().right() + 1, 800 - 12);

    toolbar.setHidden(true);
    // A reset drops both contents and shows the bar again, but the inset stays at 200.
    toolbar.reset();
    drain();
    EXPECT_EQ(strip->leadingWidget(), nullptr);
    EXPECT_EQ(strip->trailingWidget(), nullptr);
    EXPECT_FALSE(toolbar.model().isHidden.get());
    EXPECT_EQ(toolbar.model().leading.get(), 200.0);
}

TEST_F(ToolbarTest, ContentThatComesOrGoesFadesOver200Ms) {
    Toolbar toolbar;
    ToolbarView* strip = toolbar.view();
    toolbar.setLeadingContent([] { return ToolbarButton::text("Back", {}); });
    // Kept in a QPointer because the strip deletes the widget itself once it has faded out.
    QPointer<QWidget> shown = strip->leadingWidget();
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(shown->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->opacity(), 0);
    clock->advance(0.1);
    EXPECT_GT(effect->opacity(), 0);
    EXPECT_LT(effect->opacity(), 1);
    // 0.1 + 0.11 goes just past the 0.2 s of the fade. The drain then lets the work that follows
    // its end run.
    clock->advance(0.11);
    drain();
    EXPECT_EQ(shown->graphicsEffect(), nullptr);  // at rest it carries no effect

    toolbar.setLeadingContent({});
    // The strip gives up the widget at once, although it is still alive and fading.
    // leadingWidget() therefore means the current content and not all that can be seen.
    EXPECT_EQ(strip->leadingWidget(), nullptr);
    // Draining before the check shows that the widget is really kept for the fade and is not just
    // waiting to be deleted.
    drain();
    EXPECT_FALSE(shown.isNull());  // still fading out
    clock->advance(0.21);
    drain();
    EXPECT_TRUE(shown.isNull());
}

TEST_F(ToolbarTest, HidingFadesTheBackdropOver200MsAndKeepsTheContents) {
    Toolbar toolbar;
    ToolbarView* strip = toolbar.view();
    toolbar.setLeadingContent([] { return ToolbarButton::text("Back", {}); });
    toolbar.setHidden(true);
    clock->advance(0.1);
    EXPECT_GT(strip->backdropOpacity(), 0.0);
    EXPECT_LT(strip->backdropOpacity(), 1.0);
    clock->advance(0.11);
    EXPECT_EQ(strip->backdropOpacity(), 0.0);
    // Hiding touches the backdrop and not the content: the widget stays in place, unlike after a
    // reset.
    EXPECT_NE(strip->leadingWidget(), nullptr);
}

TEST_F(ToolbarTest, AToolbarWindowIsFramelessWithItsStripOnTopAndItsToolbarAttached) {
    ToolbarWindow window(ToolbarWindow::TitleBarMode::frameless);
    auto* content = new QWidget;
    window.setContentView(content);
    window.resize(700, 400);
    window.show();
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(attachedToolbar(&window), &window.toolbar());
    ToolbarView* strip = window.toolbar().view();
    EXPECT_EQ(strip->parentWidget(), &window);
    // The strip reaches shadowRoom below the title bar while the page starts right at its bottom
    // edge, so the shadow rows lie over the top of the page.
    EXPECT_EQ(strip->geometry(), QRect(0, 0, 700, ToolbarWindow::titleBarHeight + ToolbarView::shadowRoom));
    EXPECT_EQ(content->geometry(), QRect(0, ToolbarWindow::titleBarHeight, 700, 400 - ToolbarWindow::titleBarHeight));
    ASSERT_NE(window.windowControls(), nullptr);
    EXPECT_LE(window.windowControls()->geometry().right(), 700 - 12);

    // In the client area mode the window does not ask to be frameless and makes no buttons of its
    // own, so windowControls() is null there.
    ToolbarWindow framed(ToolbarWindow::TitleBarMode::clientArea);
    EXPECT_FALSE(framed.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(framed.windowControls(), nullptr);
}

TEST_F(ToolbarTest, TheWindowButtonsAreReachedByTabWithTheRingAndPressedBySpace) {
    ToolbarWindow window(ToolbarWindow::TitleBarMode::frameless);
    auto* field = new QLineEdit;
    window.setContentView(field);
    window.resize(700, 400);
    window.show();
    window.activateWindow();
    // Keyboard focus and key presses need an active window, and activation reaches the program
    // some time after the request.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The order found here is used as the reading order below: index 0 is Minimize and index 2 is
    // Close.
    const auto buttons = window.windowControls()->findChildren<QAbstractButton*>();
    ASSERT_EQ(buttons.size(), 3);
    QStringList names;
    for (QAbstractButton* button : buttons) {
        names << button->accessibleName();
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::Button);
    }
    EXPECT_EQ(names, QStringList({"Minimize", "Maximize", "Close"}));
    // The focus the window gives when it becomes active lands in the content, without a ring.
    EXPECT_EQ(QApplication::focusWidget(), field);
    for (QAbstractButton* button : buttons) EXPECT_FALSE(platform::KeyboardFocusRing::of(button)->isShown());

    // Tab from the content reaches the first button, then walks the three in reading order, each with its
    // ring while it has the focus.
    field->setFocus(Qt::OtherFocusReason);
    // The number of Tabs needed depends on what else takes the focus, so it is not fixed. The
    // limit of 20 turns a broken focus chain into a failed check below and not an endless loop.
    for (int hops = 0; QApplication::focusWidget() != buttons[0] && hops < 20; ++hops)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    for (int i = 0; i < 3; ++i) {
        // The first button already has the focus from the loop above, so Tab is pressed only for
        // the second and third.
        if (i > 0) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), buttons[i]) << names[i].toStdString();
        auto* ring = platform::KeyboardFocusRing::of(buttons[i]);
        ASSERT_NE(ring, nullptr);
        EXPECT_TRUE(ring->isShown());
    }
    QAbstractButton* close = buttons[2];
    QTest::keyClick(close, Qt::Key_Space);
    // The window lives on the stack and is read after closing, so closing may hide it but must not
    // delete it.
    EXPECT_FALSE(window.isVisible());
}

// A page that animates under the strip repaints what lies over it at each of its frames: the strip's shadow line
// lies over its top rows, the window's invisible resize edges over its sides and bottom.
TEST_F(ToolbarTest, APageRepaintingBelowTheStripRepaintsOnlyItsShadowLineAndNoResizeEdge) {
    ToolbarWindow window(ToolbarWindow::TitleBarMode::frameless);
    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(0x3a7bd5));
    content->setPalette(palette);
    window.setContentView(content);
    window.resize(700, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ToolbarView* strip = window.toolbar().view();

    // Every paint a widget of the window other than the page and the strip gets (the edges, the window's buttons).
    struct PaintCounter : QObject {
        // Returning false lets each event go on to its widget, so counting does not change what is
        // painted. The counter is destroyed before the window, and Qt then drops it as a filter.
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    } others;
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != content && child != strip) child->installEventFilter(&others);

    struct Case {
        const char* name;
        QRect part;  // in the page's coordinates
        // The paints expected from one repaint of the part. The bar stays at 0 in all four rows,
        // and the shadow line is painted only for the two parts that touch the page's top rows.
        std::uint64_t shadowPaints, barPaints;
    };
    const Case cases[] = {
        {"the page's top rows, under the shadow line", QRect(0, 0, 700, 20), 1, 0},
        {"the page's middle", QRect(200, 100, 300, 150), 0, 0},
        {"the page's right and bottom edges", QRect(600, 250, 100, 98), 0, 0},
        {"the whole page", content->rect(), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Showing the window has already painted the strip, so the checks use the difference from
        // these counts.
        const auto shadowBefore = strip->shadowPaints(), barBefore = strip->barPaints();
        others.paints = 0;
        // repaint() paints before it returns, so the counts can be read on the next lines. An
        // update() would only be queued.
        content->repaint(c.part);
        EXPECT_EQ(strip->shadowPaints() - shadowBefore, c.shadowPaints);
        EXPECT_EQ(strip->barPaints() - barBefore, c.barPaints);
        EXPECT_EQ(others.paints, 0);
    }

    // The shadow line laid from its kept picture looks as the whole strip's paint draws it, in light and dark.
    for (auto scheme : {platform::ColorSchemePreference::light, platform::ColorSchemePreference::dark}) {
        source->set(scheme);
        const int top = ToolbarWindow::titleBarHeight;
        const auto shadowBefore = strip->shadowPaints(), barBefore = strip->barPaints();
        // Grabbing only the rows below the bar leaves the bar out, so the line comes from its kept
        // picture. The grab of the whole window further down includes the bar and takes the full
        // paint.
        const QImage kept = window.grab(QRect(0, top, 700, ToolbarView::shadowRoom)).toImage();
        EXPECT_EQ(strip->shadowPaints() - shadowBefore, 1u);
        const QImage whole = window.grab().toImage().copy(0, top, 700, ToolbarView::shadowRoom);
        EXPECT_EQ(strip->barPaints() - barBefore, 1u);
        // The loop reads both pictures at the same x and y, so their sizes must agree first.
        ASSERT_EQ(kept.size(), whole.size());
        int differing = 0;
        for (int y = 0; y < kept.height(); ++y)
            for (int x = 0; x < kept.width(); ++x) differing += kept.pixel(x, y) != whole.pixel(x, y);
        EXPECT_EQ(differing, 0);
        // Two pictures that both lacked the shadow would also be equal, so one pixel in the middle
        // of the first row must differ from the page's colour.
        EXPECT_NE(whole.pixel(350, 0), QColor::fromRgb(0x3a7bd5).rgb()) << "the shadow darkens the page's first row";
    }
}

// The window's repaints lay the shadow line straight into the window's own picture, without a painter: within the
// repaint's region alone, each pixel as the whole strip's paint lays it over the page as it now is.
TEST_F(ToolbarTest, TheShadowLineLaidIntoTheWindowsPictureLooksAsTheStripsPaintLaysItWithinTheRepaintAlone) {
    ToolbarWindow window(ToolbarWindow::TitleBarMode::frameless);
    // A page of one colour, which changes without asking for a repaint: the repaints below say what is painted.
    struct Page : QWidget {
        // Setting this schedules no paint, so the window keeps its old pixels until a test
        // repaints a part of it.
        QRgb colour = 0;
        // Fills just the rectangles asked for, so pixels outside the repainted part keep the
        // earlier colour.
        void paintEvent(QPaintEvent* event) override {
            QPainter painter(this);
            for (const QRect& part : event->region()) painter.fillRect(part, QColor::fromRgb(colour));
        }
    };
    auto* content = new Page;
    window.setContentView(content);
    // Reads the window's picture as its backing store holds it: a repaint of this corner alone paints nothing.
    struct Reader : QWidget {
        using QWidget::QWidget;
        QImage shown;
        // While the window paints, redirected() gives the device that the widget is really drawn
        // into. The device type is checked before the cast, and the picture is copied because
        // later repaints write into the same image.
        void paintEvent(QPaintEvent*) override {
            QPoint offset;
            if (QPaintDevice* device = redirected(&offset); device && device->devType() == QInternal::Image)
                shown = static_cast<const QImage*>(device)->copy();
        }
        // Clears the last picture first, so a repaint that reaches no image gives a null result
        // and not an old one. The repaint is synchronous, so the picture is there on return.
        QImage read() {
            shown = QImage();
            repaint();
            return shown;
        }
    };
    window.resize(700, 400);
    auto* reader = new Reader(&window);
    // One pixel in the bottom right corner, far from the strip, so reading does not disturb the
    // rows under test.
    reader->setGeometry(699, 399, 1, 1);
    window.show();
    reader->raise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ToolbarView* strip = window.toolbar().view();
    // Only stores the colour; the repaints in the loop decide which pixels take it.
    const auto fill = [content](QRgb colour) { content->colour = colour; };

    struct Case {
        const char* name;
        platform::ColorSchemePreference scheme;
        QRgb before, after;
        QRegion part;  // of the page, repainted with the new colour
    };
    const int width = 700;
    // The last two rows use regions of several separate rectangles, so the line must be laid piece
    // by piece and the gaps between them left alone.
    const Case cases[] = {
        {"light, the page's top rows", platform::ColorSchemePreference::light, 0x3a7bd5, 0xe0c040, QRegion(0, 0, width, 20)},
        {"dark, the page's top rows", platform::ColorSchemePreference::dark, 0x3a7bd5, 0x20a060, QRegion(0, 0, width, 20)},
        {"light, pieces of the line", platform::ColorSchemePreference::light, 0xffffff, 0x101010,
         QRegion(10, 0, 40, 2) + QRegion(300, 1, 28, 28) + QRegion(650, 0, 50, 1)},
        {"dark, pieces of the line", platform::ColorSchemePreference::dark, 0x000000, 0xf0f0f0,
         QRegion(0, 2, 5, 5) + QRegion(120, 0, 200, 3)},
    };
    // Each case takes three pictures: the window in the old colour, then with only the part
    // repainted in the new one, then fully repainted in the new one. The last is the reference for
    // pixels inside the part, and the first for those outside.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source->set(c.scheme);
        fill(c.before);
        window.repaint();
        const QImage before = reader->read();
        fill(c.after);
        // Read after the full repaint above, which paints the bar, so that only the partial
        // repaint counts.
        const auto laidBefore = strip->shadowPixelsLaid(), barBefore = strip->barPaints();
        content->repaint(c.part);
        const QImage laid = reader->read();
        EXPECT_GT(strip->shadowPixelsLaid(), laidBefore);
        EXPECT_EQ(strip->barPaints(), barBefore) << "the bar itself is not painted again";
        window.repaint();
        const QImage painted = reader->read();
        // The bar count must rise here, which shows that the reference picture came from the
        // strip's whole paint and not from the shortcut.
        EXPECT_GT(strip->barPaints(), barBefore);
        ASSERT_FALSE(laid.isNull());
        ASSERT_EQ(laid.size(), painted.size());
        // The part in the window's points (the page lies below the strip's bar); the picture is in device pixels.
        const QRegion inWindow = c.part.translated(content->mapTo(&window, QPoint()));
        // The picture may hold several pixels per point. At a scale of 2, columns 20 and 21 both
        // belong to point 10, so the division below finds the point that the region is tested
        // with.
        const int scale = static_cast<int>(laid.devicePixelRatio());
        const int top = ToolbarWindow::titleBarHeight * scale;
        int differing = 0, outside = 0, shadowed = 0;
        for (int y = top; y < top + ToolbarView::shadowRoom * scale; ++y)
            for (int x = 0; x < width * scale; ++x) {
                const bool inside = inWindow.contains(QPoint(x / scale, y / scale));
                differing += inside && laid.pixel(x, y) != painted.pixel(x, y);
                outside += !inside && laid.pixel(x, y) != before.pixel(x, y);
                // fromRgb() makes the colour opaque, so rgb() carries the full alpha that pixel()
                // returns. The bare number from the table has none and would differ from every
                // pixel.
                shadowed += inside && laid.pixel(x, y) != QColor::fromRgb(c.after).rgb();
            }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(outside, 0);
        EXPECT_GT(shadowed, 0) << "the line darkens the page where it was laid";
    }
}

// Builds on ToolbarTest for its fixed appearance and its clock, and adds the item that the views
// under test watch.
class NavigationItemViewTest : public ToolbarTest {
protected:
    std::shared_ptr<NavigationItem> item = std::make_shared<NavigationItem>();
    // Writes the direction before the title and index, so it is already in place when the view
    // reacts to the new title. The drain lets the view take the change in.
    void write(Edge direction, const char* title, int index) {
        item->transitionDirection = direction;
        item->title = QString(title);
        item->index = index;
        drain();
    }
};

TEST_F(NavigationItemViewTest, ANewTitleEntersFromTheSideTheNavigationMovedTo) {
    NavigationItemView view(item);
    view.resize(300, 28);
    write(Edge::trailing, "Drives", 0);
    // Long enough for the first title to finish entering, so that the next write starts from a
    // single title at rest.
    clock->advance(0.3);
    ASSERT_EQ(view.drawnTitles().size(), 1u);
    EXPECT_EQ(view.drawnTitles()[0].offset, 0);

    write(Edge::trailing, "Health", 1);  // a push
    clock->advance(0.05);
    auto titles = view.drawnTitles();
    // During a change both titles are drawn, the leaving one first. A negative offset lies towards
    // leading and a positive one towards trailing.
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0].text, "Drives");
    EXPECT_LT(titles[0].offset, 0);  // leaves towards leading
    EXPECT_GT(titles[1].offset, 0);  // enters from trailing
    EXPECT_LT(titles[1].opacity, titles[0].opacity + 1);
    clock->advance(0.06);  // the old title is gone after 0.1 s; the new one still enters
    titles = view.drawnTitles();
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_LT(titles[0].opacity, 1);
    // 0.05 + 0.06 + 0.1 makes 0.21 s since the push, when the new title is fully opaque.
    clock->advance(0.1);
    EXPECT_EQ(view.drawnTitles()[0].opacity, 1);

    write(Edge::leading, "Drives", 0);  // a pop: mirrored
    clock->advance(0.05);
    titles = view.drawnTitles();
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_GT(titles[0].offset, 0);
    EXPECT_LT(titles[1].offset, 0);
}

TEST_F(NavigationItemViewTest, TheIndexIsPartOfTheTitlesIdentity) {
    NavigationItemView view(item);
    view.resize(300, 28);
    write(Edge::trailing, "Details", 1);
    clock->advance(0.3);
    write(Edge::trailing, "Details", 1);  // equal: nothing moves
    // The clock is not advanced here: a transition would show at once as two titles, as the next
    // write does.
    EXPECT_EQ(view.drawnTitles().size(), 1u);
    write(Edge::trailing, "Details", 2);  // same text, new place: a transition
    EXPECT_EQ(view.drawnTitles().size(), 2u);
    // A label without a title or index still has an identity: the index counts as 0 and the text
    // as empty.
    EXPECT_EQ((NavigationItemView::Label{std::nullopt, std::nullopt}.identity()), "title-0-");
}

TEST_F(NavigationItemViewTest, HidingFadesTheTitleAndTheBackButtonFollowsTheBackAction) {
    NavigationItemView view(item);
    view.resize(300, 28);
    write(Edge::trailing, "Drives", 0);
    clock->advance(0.3);
    // isHidden() reads the button's own flag. The view is never shown in this test, so isVisible()
    // would be false whatever the back action is.
    EXPECT_TRUE(view.backButton()->isHidden());
    int backs = 0;
    item->backAction = [&] { ++backs; };
    // There is no drain before this check: the button follows the back action as soon as it is
    // written.
    EXPECT_FALSE(view.backButton()->isHidden());
    view.backButton()->click();
    EXPECT_EQ(backs, 1);
    item->isHidden = true;
    clock->advance(0.21);
    // A hidden title is still in the list, at opacity 0, so it is faded and not removed.
    EXPECT_EQ(view.drawnTitles()[0].opacity, 0);
    EXPECT_EQ(view.drawnTitles()[0].offset, 0);  // it keeps its place
}

}  // namespace
}  // namespace brenlow
