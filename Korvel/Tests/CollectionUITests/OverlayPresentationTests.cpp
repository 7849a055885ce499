#include <gtest/gtest.h>

#include "CollectionTestSupport.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Shared/OverlayPresentation.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"

namespace korvel {
namespace {

class MessageView : public QWidget {
public:
    struct Model {
        std::string message;
        bool operator==(const Model&) const = default;
    };
    void setup(const Model& model) { message = model.message; }
    std::string message;
};
class ProgressView : public QWidget {
public:
    struct Model {
        double progress = 0;
        bool operator==(const Model&) const = default;
    };
    void setup(const Model&) {}
};

class OverlayPresentationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::ensureApplication(); }
    void SetUp() override {
        platform::AnimationClock::setShared(clock);
        page.resize(400, 300);
        page.show();
    }
    void TearDown() override { platform::AnimationClock::setShared(nullptr); }
    void settle() {
        clock->advance(0.5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    int overlays() const {
        int n = 0;
        for (QObject* child : page.children()) n += dynamic_cast<OverlayViewController*>(child) ? 1 : 0;
        return n;
    }

    std::shared_ptr<platform::TestAnimationClock> clock = std::make_shared<platform::TestAnimationClock>();
    QWidget page;
};

TEST_F(OverlayPresentationTest, SameViewClassUpdatesTheShownOverlayInPlace) {
    presentOverlay(&page, DataSetupableViewModel::make<MessageView>("one", MessageView::Model{"first"}));
    QWidget* view = presentedOverlay(&page)->contentView();
    presentOverlay(&page, DataSetupableViewModel::make<MessageView>("two", MessageView::Model{"second"}));
    settle();
    ASSERT_EQ(overlays(), 1);
    EXPECT_EQ(presentedOverlay(&page)->presentingOverlayIdentifier, "two");
    EXPECT_EQ(presentedOverlay(&page)->contentView(), view);
    EXPECT_EQ(static_cast<MessageView*>(view)->message, "second");
    EXPECT_TRUE(presentedOverlay(&page)->geometry() == page.rect());
}

TEST_F(OverlayPresentationTest, AnotherViewClassReplacesTheOverlay) {
    presentOverlay(&page, DataSetupableViewModel::make<MessageView>("one", MessageView::Model{"first"}));
    OverlayViewController* first = presentedOverlay(&page);
    presentOverlay(&page, DataSetupableViewModel::make<ProgressView>("load", ProgressView::Model{0.5}));
    EXPECT_NE(presentedOverlay(&page), first);
    settle();
    EXPECT_EQ(overlays(), 1);
}

TEST_F(OverlayPresentationTest, DismissalNeedsTheShownIdentifierWhenOneIsGiven) {
    dismissOverlay(&page);  // nothing shown: nothing happens
    presentOverlay(&page, DataSetupableViewModel::make<MessageView>("one", MessageView::Model{"m"}));
    dismissOverlay(&page, std::string("other"));
    EXPECT_NE(presentedOverlay(&page), nullptr);
    dismissOverlay(&page, std::string("one"));
    EXPECT_EQ(presentedOverlay(&page), nullptr);
    settle();
    EXPECT_EQ(overlays(), 0);
}

TEST_F(OverlayPresentationTest, TransientOverlayGoesUnlessReplacedMeanwhile) {
    std::vector<std::function<void()>> timers;
    auto scheduler = [&](double seconds, std::function<void()> work) {
        EXPECT_DOUBLE_EQ(seconds, 1.5);
        timers.push_back(std::move(work));
    };
    showTransientOverlay(&page, DataSetupableViewModel::make<MessageView>("", MessageView::Model{"Cleaned"}), scheduler);
    showTransientOverlay(&page, DataSetupableViewModel::make<MessageView>("", MessageView::Model{"Again"}), scheduler);
    ASSERT_EQ(timers.size(), 2u);
    timers[0]();  // finds the second identifier: stays
    EXPECT_NE(presentedOverlay(&page), nullptr);
    timers[1]();
    EXPECT_EQ(presentedOverlay(&page), nullptr);
    showTransientOverlay(&page, DataSetupableViewModel::make<MessageView>("", MessageView::Model{"Done"}), scheduler);
    presentOverlay(&page, DataSetupableViewModel::make<ProgressView>("loading", ProgressView::Model{0.1}));
    timers[2]();  // a loading overlay took its place: it stays
    EXPECT_EQ(presentedOverlay(&page)->presentingOverlayIdentifier, "loading");
}

}  // namespace
}  // namespace korvel
