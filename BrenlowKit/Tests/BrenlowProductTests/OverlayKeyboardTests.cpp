// The keyboard and a screen reader stay inside every overlay card of the product while it shows: the notices,
// the onboarding and the feedback page's card.
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "BrenlowCore/Overlay/OverlayView.hpp"
#include "BrenlowProduct/FeedbackUI/CreateFeedbackView.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackOverlay.hpp"
#include "BrenlowProduct/Notice/NoticeManager.hpp"
#include "BrenlowProduct/Notice/NoticeOverlay.hpp"
#include "BrenlowProduct/Onboarding/OnboardingView.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"

namespace brenlow {
namespace {

using korvel::testsupport::TemporaryFolder;

// A window with a control before and after the place an overlay takes, so a Tab that leaves the card has
// somewhere to go in either direction.
class OverlayKeyboardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    void SetUp() override {
        platform::AnimationClock::setShared(clock);
        window.resize(900, 760);
        auto* column = new QVBoxLayout(&window);
        before = new QPushButton("Before", &window);
        page = new QWidget(&window);
        after = new QPushButton("After", &window);
        for (QPushButton* button : {before, after}) button->setFocusPolicy(Qt::StrongFocus);
        column->addWidget(before);
        column->addWidget(page, 1);
        column->addWidget(after);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        before->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(before->hasFocus());
    }
    void TearDown() override { platform::AnimationClock::setShared(nullptr); }

    static OverlayView* overlayOn(QWidget* host) {
        for (QObject* child : host->children())
            if (auto* overlay = dynamic_cast<OverlayView*>(child)) return overlay;
        return nullptr;
    }
    QWidget* focused() const { return window.focusWidget(); }
    void press(Qt::Key key) {
        QTest::keyClick(focused(), key);
        clock->advance(0.01);
    }

    platform::ScopedMotionPreference still{false};
    std::shared_ptr<platform::TestAnimationClock> clock = std::make_shared<platform::TestAnimationClock>();
    QWidget window;
    QPushButton* before = nullptr;
    QWidget* page = nullptr;
    QPushButton* after = nullptr;
};

// Each user opens its card and closes it again; in between, Tab runs round the card's controls and back to the
// first, Shift+Tab from the first goes to the last, and nothing beneath the backdrop is ever reached.
TEST_F(OverlayKeyboardTest, TabAndShiftTabGoRoundTheCardAndNeverBeneathIt) {
    TemporaryFolder folder{"overlay-keyboard"};
    NoticeManager manager{{.defaults = std::make_shared<platform::UserDefaults>("org.brenlow.OverlayKeyboard", folder.path()),
                           .openUrl = [](const QUrl&) {},
                           .checkForUpdates = [] {}}};
    std::unique_ptr<NoticeOverlayModifier> notices;
    std::unique_ptr<OverlayPresentation> onboarding;
    OverlayView* feedback = nullptr;

    struct Case {
        const char* name;
        std::function<OverlayView*()> open;
        std::function<void()> close;
    };
    const std::vector<Case> cases = {
        {"a notice",
         [&] {
             notices = std::make_unique<NoticeOverlayModifier>(page, manager);
             Notice notice;
             notice.id = "keys";
             notice.title = "Korvel 2.1 is here";
             notice.message = "Faster scans.";
             notice.buttonTitle = "Read More";
             manager.currentNotice.set(notice);
             manager.showNotice.set(true);
             return notices->overlay();
         },
         [&] {
             manager.showNotice.set(false);
             clock->advance(5);
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             notices.reset();
         }},
        {"the onboarding",
         [&] {
             onboarding = std::make_unique<OverlayPresentation>(page, [] {
                 auto name = OnboardingStep::content({std::nullopt, true, std::nullopt, false, [] {
                                                          auto* fields = new QWidget;
                                                          auto* column = new QVBoxLayout(fields);
                                                          column->addWidget(new QLineEdit);
                                                          column->addWidget(new QLineEdit);
                                                          return fields;
                                                      }});
                 return new OnboardingView("Korvel", {}, {name}, [] {}, "Done");
             });
             onboarding->setPresented(true);
             return onboarding->overlay();
         },
         [&] {
             onboarding->setPresented(false);
             onboarding.reset();
         }},
        {"the feedback card",
         [&] {
             feedback = makeFeedbackOverlay(page, 0, [] {});
             feedback->present(new CreateFeedbackView([] {}, [] {}));
             return feedback;
         },
         [&] {
             feedback->dismiss();
             clock->advance(5);
             delete feedback;
         }},
    };
    // The card's part, apart from opening and closing, so a case that fails still closes its card.
    auto goRound = [&](OverlayView* overlay) {
        clock->advance(5);
        QApplication::processEvents();
        QWidget* card = overlay->card();
        ASSERT_TRUE(card->isVisible());
        ASSERT_TRUE(focused() && card->isAncestorOf(focused())) << "the card takes the keyboard when it comes";

        // Round the card with Tab, to where it started.
        std::vector<QWidget*> ring{focused()};
        for (int i = 0; i < 20; ++i) {
            press(Qt::Key_Tab);
            ASSERT_TRUE(focused() && card->isAncestorOf(focused()))
                << "Tab left the card for " << (focused() ? focused()->metaObject()->className() : "nothing");
            if (focused() == ring.front()) break;
            ring.push_back(focused());
        }
        ASSERT_EQ(focused(), ring.front()) << "Tab from the last control goes back to the first";
        ASSERT_GE(ring.size(), 2u);
        // And back with Shift+Tab: from the first to the last, then through every control in reverse.
        for (std::size_t i = ring.size(); i-- > 0;) {
            press(Qt::Key_Backtab);
            ASSERT_EQ(focused(), ring[i]) << "Shift+Tab " << ring.size() - i;
        }
        EXPECT_EQ(focused(), ring.front());

        // A screen reader meets the card as a modal dialog, named as its content.
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(card);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->role(), QAccessible::Dialog);
        EXPECT_TRUE(reader->state().modal);
        EXPECT_EQ(reader->text(QAccessible::Name), overlay->content()->accessibleName());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        before->setFocus(Qt::OtherFocusReason);
        OverlayView* overlay = c.open();
        ASSERT_NE(overlay, nullptr);
        goRound(overlay);
        c.close();
        EXPECT_TRUE(before->hasFocus()) << "the keyboard comes back where it was";
    }
}

}  // namespace
}  // namespace brenlow
