#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "BrenlowCore/Overlay/OverlayView.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Layers/Layer.hpp"
#include "Platform/UI/Views/ViewFade.hpp"

namespace brenlow {
namespace {

// Content that asks for a size of its own and can do with much less.
class Preferring final : public QWidget {
public:
    explicit Preferring(QSize preferred) : preferred(preferred) {}
    QSize sizeHint() const override { return preferred; }
    QSize minimumSizeHint() const override { return {40, 30}; }
    QSize preferred;
};

class OverlayViewTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    void SetUp() override {
        platform::AnimationClock::setShared(clock);
        window.resize(400, 300);
        window.setStyleSheet("background: white");
        button = new QPushButton("Beneath", &window);
        button->setGeometry(10, 10, 80, 30);
        QObject::connect(button, &QPushButton::clicked, [this] { ++buttonClicks; });
    }
    void TearDown() override { platform::AnimationClock::setShared(nullptr); }

    static QWidget* content(QSize size) {
        auto* widget = new QWidget;
        widget->setFixedSize(size);
        return widget;
    }

    static void click(QWidget* target, QPoint at) { click(target, at, at); }
    static void click(QWidget* target, QPoint pressAt, QPoint releaseAt) {
        QMouseEvent press(QEvent::MouseButtonPress, pressAt, target->mapToGlobal(pressAt), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, releaseAt, target->mapToGlobal(releaseAt), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }

    // A form of a name field and a button, at 200 by 120, named for a screen reader.
    static QWidget* form(QString name = QStringLiteral("Report a problem")) {
        auto* widget = new Preferring({200, 120});
        widget->setAccessibleName(name);
        auto* column = new QVBoxLayout(widget);
        column->addWidget(new QLineEdit);
        column->addWidget(new QPushButton("Send"));
        return widget;
    }

    void showWindow() {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    std::shared_ptr<platform::TestAnimationClock> clock = std::make_shared<platform::TestAnimationClock>();
    QWidget window;
    QPushButton* button = nullptr;
    int buttonClicks = 0;
};

TEST_F(OverlayViewTest, DimsTheWindowAndTakesTheClicksMeantForWhatIsBeneath) {
    auto* overlay = new OverlayView(content({100, 80}), false, [] {}, &window);
    window.show();
    overlay->show();
    clock->advance(5);
    EXPECT_EQ(overlay->geometry(), window.rect());

    const QImage image = window.grab().toImage();
    const QColor corner = image.pixelColor(395, 295);
    EXPECT_NEAR(corner.red(), 153, 3);  // white under black at 0.4
    EXPECT_EQ(corner.red(), corner.blue());

    EXPECT_EQ(window.childAt(QPoint(20, 20)), overlay);
    click(window.childAt(QPoint(20, 20)), overlay->mapFrom(&window, QPoint(20, 20)));
    EXPECT_EQ(buttonClicks, 0);
    overlay->hide();
    click(window.childAt(QPoint(20, 20)), QPoint(10, 10));
    EXPECT_EQ(buttonClicks, 1);  // without the overlay the same click reaches the button
}

TEST_F(OverlayViewTest, CardSpringsInFromFourFifthsAndTransparent) {
    auto* overlay = new OverlayView(content({100, 80}), false, [] {}, &window);
    window.show();
    overlay->show();
    EXPECT_TRUE(overlay->isCardVisible());
    EXPECT_FALSE(overlay->card()->isVisible());  // drawn from a snapshot while it springs
    const QImage start = window.grab().toImage();
    EXPECT_NEAR(start.pixelColor(200, 150).red(), 153, 3);  // nothing of the card yet: opacity 0
    clock->advance(0.1);
    const QImage during = window.grab().toImage();
    EXPECT_GT(during.pixelColor(200, 150).red(), 160);  // the card is coming in
    clock->advance(5);
    EXPECT_TRUE(overlay->card()->isVisible());
    EXPECT_EQ(overlay->card()->size(), QSize(100, 80));  // no close row: only the content
    EXPECT_EQ(overlay->card()->geometry().center(), window.rect().center());
    EXPECT_EQ(overlay->closeButton(), nullptr);
}

TEST_F(OverlayViewTest, CloseButtonReportsEveryPressInsideAnAnimation) {
    int dismissals = 0;
    bool animated = false;
    auto* overlay = new OverlayView(content({120, 60}), true,
                                    [&] {
                                        ++dismissals;
                                        animated = platform::ViewTransaction::current().has_value();
                                    },
                                    &window);
    window.show();
    overlay->show();
    clock->advance(5);
    ASSERT_NE(overlay->closeButton(), nullptr);
    // The close row: 20 at the top and sides, 8 below, above the content.
    EXPECT_EQ(overlay->closeButton()->geometry().topLeft(), QPoint(20, 20));
    EXPECT_EQ(overlay->card()->height(), 20 + 24 + 8 + 60);
    overlay->closeButton()->click();
    overlay->closeButton()->click();
    EXPECT_EQ(dismissals, 2);
    EXPECT_TRUE(animated);
    EXPECT_TRUE(overlay->isVisible());  // removing it is the owner's business
}

// The card and an opaque content that fills it are cut to the rounded corners with smooth edges: each pixel
// along a corner shows as much of the card as the rounded shape covers of it.
TEST_F(OverlayViewTest, CardCornersAreSmoothAndCutTheContent) {
    auto* red = new QWidget;
    red->setFixedSize(100, 80);
    red->setStyleSheet("background: red");
    auto* overlay = new OverlayView(red, false, [] {}, &window);
    window.show();
    overlay->show();
    clock->advance(5);
    ASSERT_TRUE(overlay->card()->isVisible());
    const QImage image = window.grab().toImage();
    const QPoint origin = overlay->card()->geometry().topLeft();

    QImage coverage(overlay->card()->size(), QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    {
        QPainter painter(&coverage);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(platform::roundedRectPath(QRectF(coverage.rect()), OverlayView::cornerRadius,
                                                   platform::allCorners, platform::CornerCurve::continuous),
                         Qt::black);
    }
    int partial = 0;
    for (int y = 0; y < 20; ++y) {
        // Green is 0 in the red content and the backdrop's own level just left of the card.
        const double outside = image.pixelColor(origin + QPoint(-2, y)).green();
        ASSERT_GT(outside, 50);
        for (int x = 0; x < 20; ++x) {
            const double covered = coverage.pixelColor(x, y).alphaF();
            const double shown = 1 - image.pixelColor(origin + QPoint(x, y)).green() / outside;
            if (covered < 0.02) {
                EXPECT_LT(shown, 0.1) << x << "," << y;  // nothing of the content past the corner
            }
            if (covered <= 0.2 || covered >= 0.8) continue;
            ++partial;
            EXPECT_NEAR(shown, covered, 0.2) << x << "," << y;
        }
    }
    EXPECT_GE(partial, 5);
    // The snapshot that is drawn while the card springs in and out is cut the same way.
    const QImage snapshot = overlay->card()->grab().toImage();
    EXPECT_EQ(snapshot.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(snapshot.pixelColor(50, 40), QColor(Qt::red));
}

TEST_F(OverlayViewTest, ContentLargerThanTheWindowIsNotShrunk) {
    auto* overlay = new OverlayView(content({600, 500}), false, [] {}, &window);
    window.show();
    overlay->show();
    clock->advance(5);
    EXPECT_EQ(overlay->card()->size(), QSize(600, 500));
}

// The options that set one overlay apart: what closes it. Each case counts the calls of `onDismiss` after one
// gesture over a shown card.
TEST_F(OverlayViewTest, TheBackdropAndEscapeCloseOnlyTheOverlaysThatAskForIt) {
    enum class Gesture { clickOnBackdrop, clickInCard, pressInCardReleaseOnBackdrop, pressOnBackdropReleaseInCard, escape };
    struct Case {
        const char* name;
        OverlayOptions options;
        Gesture gesture;
        int dismissals;
    };
    const OverlayOptions springing{};
    const OverlayOptions closing{.backdropClickCloses = true, .escapeCloses = true};
    const OverlayOptions growing{.backdropClickCloses = true, .escapeCloses = true, .fitWithin = QMargins(20, 20, 20, 20),
                                 .motion = OverlayMotion::growFromSource};
    const OverlayOptions clickOnly{.backdropClickCloses = true};
    const OverlayOptions escapeOnly{.escapeCloses = true};
    const std::vector<Case> cases = {
        {"the floating card ignores a click on the backdrop", springing, Gesture::clickOnBackdrop, 0},
        {"the floating card ignores Escape", springing, Gesture::escape, 0},
        {"a click on the backdrop closes", closing, Gesture::clickOnBackdrop, 1},
        {"a click in the card does not", closing, Gesture::clickInCard, 0},
        {"a press in the card let go over the backdrop does not", closing, Gesture::pressInCardReleaseOnBackdrop, 0},
        {"a press on the backdrop let go in the card does not", closing, Gesture::pressOnBackdropReleaseInCard, 0},
        {"Escape closes", closing, Gesture::escape, 1},
        {"a growing card's backdrop closes", growing, Gesture::clickOnBackdrop, 1},
        {"a growing card's Escape closes", growing, Gesture::escape, 1},
        {"a growing card keeps its clicks", growing, Gesture::clickInCard, 0},
        {"without Escape a backdrop click still closes", clickOnly, Gesture::clickOnBackdrop, 1},
        {"without the backdrop Escape does not click", clickOnly, Gesture::escape, 0},
        {"Escape alone", escapeOnly, Gesture::escape, 1},
        {"Escape alone leaves the backdrop", escapeOnly, Gesture::clickOnBackdrop, 0},
    };
    showWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int dismissals = 0;
        auto* content = form();
        auto* overlay = new OverlayView(nullptr, c.options, [&] { ++dismissals; }, &window);
        overlay->present(content);
        clock->advance(5);
        ASSERT_TRUE(overlay->isVisible());
        ASSERT_TRUE(overlay->card()->isVisible());
        const QPoint inCard = overlay->card()->geometry().center();
        const QPoint onBackdrop(5, 5);
        switch (c.gesture) {
            case Gesture::clickOnBackdrop: click(overlay, onBackdrop); break;
            case Gesture::clickInCard: click(overlay, inCard); break;
            case Gesture::pressInCardReleaseOnBackdrop: click(overlay, inCard, onBackdrop); break;
            case Gesture::pressOnBackdropReleaseInCard: click(overlay, onBackdrop, inCard); break;
            case Gesture::escape: QTest::keyClick(content->findChild<QLineEdit*>(), Qt::Key_Escape); break;
        }
        EXPECT_EQ(dismissals, c.dismissals);
        EXPECT_EQ(buttonClicks, 0);  // nothing beneath saw the gesture
        delete overlay;
    }
}

// Once the card is on its way out, neither the backdrop nor Escape asks again.
TEST_F(OverlayViewTest, ADismissedCardIsNotClosedAgainWhileItFades) {
    showWindow();
    int dismissals = 0;
    auto* content = form();
    auto* overlay = new OverlayView(nullptr,
                                    OverlayOptions{.backdropClickCloses = true, .escapeCloses = true,
                                                   .fitWithin = QMargins(), .motion = OverlayMotion::growFromSource},
                                    [&] { ++dismissals; }, &window);
    overlay->present(content);
    clock->advance(5);
    overlay->dismiss();
    clock->advance(0.05);
    ASSERT_TRUE(overlay->isVisible());  // still fading
    click(overlay, QPoint(5, 5));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(dismissals, 0);
    clock->advance(5);
    EXPECT_FALSE(overlay->isVisible());
}

// A growing card starts on the rectangle it comes from, ends where it is placed, and shrinks back into the
// rectangle it is sent to; with animation off it stands at each end at once. The content goes once the overlay has.
TEST_F(OverlayViewTest, AGrowingCardComesOutOfItsRectangleAndGoesBackIntoIt) {
    struct Case {
        const char* name;
        bool animated;
        QRect from;
        QRect to;
    };
    const std::vector<Case> cases = {
        {"out of a row and back into it", true, QRect(10, 200, 380, 40), QRect(10, 200, 380, 40)},
        {"out of a row and into another place", true, QRect(10, 200, 380, 40), QRect(10, 10, 100, 30)},
        {"without a rectangle it fades where it stands", true, QRect(), QRect()},
        {"with animation off", false, QRect(10, 200, 380, 40), QRect(10, 200, 380, 40)},
    };
    showWindow();
    const OverlayOptions options{.fitWithin = QMargins(20, 20, 20, 20), .motion = OverlayMotion::growFromSource};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ScopedMotionPreference motion(c.animated);
        auto* overlay = new OverlayView(nullptr, options, [] {}, &window);
        EXPECT_FALSE(overlay->isVisible());  // waits for a card
        QPointer<QWidget> content = form();
        overlay->present(content, c.from);
        const QRect target(100, 90, 200, 120);  // centred in the window less the margins
        EXPECT_EQ(overlay->cardTarget(), target);
        EXPECT_TRUE(overlay->isVisible());
        EXPECT_TRUE(overlay->isCardVisible());
        if (c.animated) {
            EXPECT_EQ(overlay->card()->geometry(), c.from.isNull() ? target : c.from);
            EXPECT_EQ(platform::ViewFade::shown(overlay), 0);
            clock->advance(0.1);
            if (!c.from.isNull()) {
                EXPECT_NE(overlay->card()->geometry(), c.from);
            }
            EXPECT_GT(platform::ViewFade::shown(overlay), 0);
        }
        clock->advance(5);
        EXPECT_EQ(overlay->card()->geometry(), target);
        EXPECT_EQ(content->geometry(), QRect(QPoint(), target.size()));  // the content fills its card
        EXPECT_EQ(platform::ViewFade::shown(overlay), 1);

        overlay->dismiss(c.to);
        EXPECT_FALSE(overlay->isCardVisible());
        if (c.animated) {
            EXPECT_TRUE(overlay->isVisible());
            clock->advance(0.1);
            EXPECT_LT(platform::ViewFade::shown(overlay), 1);
        }
        clock->advance(5);
        EXPECT_EQ(overlay->card()->geometry(), c.to.isNull() ? target : c.to);
        EXPECT_FALSE(overlay->isVisible());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(content.isNull());
        EXPECT_EQ(overlay->content(), nullptr);
        delete overlay;
    }
}

// A fitted card takes its content's preferred size within the margins, bounded by the content's maximum and
// never below its minimum where that fits; it follows the content when that grows.
TEST_F(OverlayViewTest, AFittedCardStaysWithinItsMarginsAndFollowsItsContent) {
    showWindow();  // 400 by 300
    const OverlayOptions options{.fitWithin = QMargins(20, 20, 20, 60), .motion = OverlayMotion::growFromSource};
    struct Case {
        const char* name;
        QSize preferred;
        QSize maximum;
        QRect card;
    };
    const std::vector<Case> cases = {
        {"at its preferred size, centred above the inset", {200, 100}, {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX}, {100, 80, 200, 100}},
        {"no larger than the space", {600, 500}, {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX}, {20, 20, 360, 220}},
        {"no larger than the content's maximum", {300, 200}, {250, 150}, {75, 55, 250, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* overlay = new OverlayView(nullptr, options, [] {}, &window);
        auto* content = new Preferring(c.preferred);
        content->setMaximumSize(c.maximum);
        overlay->present(content);
        clock->advance(5);
        EXPECT_EQ(overlay->card()->geometry(), c.card);
        delete overlay;
    }
    // Content that grows takes its card along.
    auto* overlay = new OverlayView(nullptr, options, [] {}, &window);
    auto* content = new Preferring({200, 100});
    overlay->present(content);
    clock->advance(5);
    content->preferred = {200, 160};
    content->updateGeometry();
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    clock->advance(5);
    EXPECT_EQ(overlay->card()->geometry(), QRect(100, 50, 200, 160));
}

// The keyboard goes into the card's first control when it is presented and comes back where it was when the card
// is dismissed (by whatever closed it), unless the user moved it elsewhere meanwhile.
TEST_F(OverlayViewTest, FocusGoesIntoTheCardAndComesBackAfterIt) {
    struct Case {
        const char* name;
        OverlayMotion motion;
        bool focusMovedAway;
    };
    const std::vector<Case> cases = {
        {"a growing card", OverlayMotion::growFromSource, false},
        {"a springing card", OverlayMotion::springFromCentre, false},
        {"focus the user moved elsewhere stays there", OverlayMotion::growFromSource, true},
    };
    auto* other = new QPushButton("Other", &window);
    other->setGeometry(100, 10, 80, 30);
    button->setFocusPolicy(Qt::StrongFocus);
    other->setFocusPolicy(Qt::StrongFocus);
    showWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(button->hasFocus());
        auto* overlay = new OverlayView(nullptr, OverlayOptions{.motion = c.motion}, [] {}, &window);
        auto* content = form();
        overlay->present(content);
        clock->advance(5);
        EXPECT_TRUE(content->findChild<QLineEdit*>()->hasFocus());
        if (c.focusMovedAway) other->setFocus(Qt::OtherFocusReason);
        overlay->dismiss();
        EXPECT_TRUE((c.focusMovedAway ? other : static_cast<QWidget*>(button))->hasFocus());
        clock->advance(5);
        delete overlay;
    }
}

// The card keeps the middle of its window, and a fitted one its margins, when the window changes size while it shows.
TEST_F(OverlayViewTest, TheCardFollowsItsWindowWhenTheWindowChangesSize) {
    const std::vector<std::pair<const char*, OverlayOptions>> cases = {
        {"a springing card", OverlayOptions{}},
        {"a growing card", OverlayOptions{.fitWithin = QMargins(20, 20, 20, 20), .motion = OverlayMotion::growFromSource}},
    };
    showWindow();
    for (const auto& [name, options] : cases) {
        SCOPED_TRACE(name);
        window.resize(400, 300);
        auto* overlay = new OverlayView(nullptr, options, [] {}, &window);
        overlay->present(form());
        clock->advance(5);
        ASSERT_EQ(overlay->card()->geometry(), QRect(100, 90, 200, 120));
        window.resize(600, 500);
        QApplication::sendPostedEvents();
        clock->advance(5);
        EXPECT_EQ(overlay->geometry(), window.rect());
        EXPECT_EQ(overlay->card()->geometry(), QRect(200, 190, 200, 120));
        delete overlay;
    }
}

// A card is placed in the part of its window that is on the screen, so that all of it can be seen and reached:
// over a window larger than the screen, or standing partly off it, it is centred in that part, a fitted one
// within its margins there; it follows the window as it moves. A window wholly on screen keeps its card in its
// middle.
TEST_F(OverlayViewTest, TheCardStandsInThePartOfItsWindowThatIsOnScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(screen.topLeft(), QPoint(0, 0));
    ASSERT_GE(screen.width(), 600);
    ASSERT_GE(screen.height(), 400);
    const int w = screen.width(), h = screen.height();
    struct Case {
        const char* name;
        QRect window;
        QRect springing;  // a 100 by 80 card
        QRect fitted;     // a 200 by 120 form within margins of 20
    };
    const std::vector<Case> cases = {
        {"wholly on screen: in the middle", {100, 100, 400, 300}, {150, 110, 100, 80}, {100, 90, 200, 120}},
        {"larger than the screen", {-50, -50, w + 200, h + 200}, {50 + (w - 100) / 2, 50 + (h - 80) / 2, 100, 80},
         {50 + (w - 200) / 2, 50 + (h - 120) / 2, 200, 120}},
        {"half off the right edge", {w - 200, 100, 400, 300}, {50, 110, 100, 80}, {20, 90, 160, 120}},
        {"half off the top and left edges", {-200, -150, 400, 300}, {250, 185, 100, 80}, {220, 170, 160, 110}},
    };
    const OverlayOptions fitted{.fitWithin = QMargins(20, 20, 20, 20), .motion = OverlayMotion::growFromSource};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host(nullptr, Qt::FramelessWindowHint);  // its place on the screen is its geometry
        host.setGeometry(c.window);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        ASSERT_EQ(host.geometry(), c.window);
        auto* springing = new OverlayView(content({100, 80}), false, [] {}, &host);
        springing->show();
        auto* growing = new OverlayView(nullptr, fitted, [] {}, &host);
        growing->present(form());
        clock->advance(5);
        EXPECT_EQ(springing->geometry(), host.rect());  // the backdrop still covers the whole window
        EXPECT_EQ(springing->card()->geometry(), c.springing);
        EXPECT_EQ(growing->card()->geometry(), c.fitted);

        // Moved wholly onto the screen, the window has its cards in its middle again.
        host.setGeometry(QRect(QPoint(100, 100), c.window.size().boundedTo(QSize(600, 400))));
        QApplication::processEvents();
        clock->advance(5);
        const QPoint middle = host.rect().center();
        EXPECT_EQ(springing->card()->geometry().center(), middle);
        EXPECT_EQ(growing->card()->geometry().center(), middle);
        EXPECT_EQ(growing->card()->size(), QSize(200, 120));
    }
}

// A screen reader names the card as its content, and the close button "Close".
TEST_F(OverlayViewTest, TheCardIsNamedAsItsContent) {
    showWindow();
    auto* overlay = new OverlayView(form("Fan curves per profile"), true, [] {}, &window);
    overlay->show();
    clock->advance(5);
    EXPECT_EQ(overlay->card()->accessibleName(), "Fan curves per profile");
    ASSERT_NE(overlay->closeButton(), nullptr);
    EXPECT_EQ(overlay->closeButton()->accessibleName(), "Close");
    overlay->present(form("Submit Feedback"));  // another content renames it
    EXPECT_EQ(overlay->card()->accessibleName(), "Submit Feedback");
}

}  // namespace
}  // namespace brenlow
