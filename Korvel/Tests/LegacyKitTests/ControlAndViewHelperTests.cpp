#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QtTest/QTest>

#include "Korvel/Legacy/LegacyKit/Extensions/ActionTrampoline.hpp"
#include "Korvel/Legacy/LegacyKit/Extensions/LayerHelpers.hpp"
#include "Korvel/Legacy/LegacyKit/Extensions/ViewHelpers.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Layers/Layer.hpp"

namespace korvel {
namespace {

class HelperTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "helpers";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};

TEST_F(HelperTest, ActionClosureRunsWithTheControlAndIsReplacedOrRemoved) {
    QPushButton button("Go");
    EXPECT_FALSE(actionClosure(&button));
    std::vector<std::string> calls;
    setActionClosure<QPushButton>(&button, [&](QPushButton& b) { calls.push_back("first " + b.text().toStdString()); });
    button.click();
    setActionClosure<QPushButton>(&button, [&](QPushButton&) { calls.push_back("second"); });
    button.click();
    ASSERT_TRUE(actionClosure(&button));
    actionClosure(&button)(button);
    setActionClosure<QPushButton>(&button, {});
    button.click();
    EXPECT_FALSE(actionClosure(&button));
    EXPECT_EQ(calls, (std::vector<std::string>{"first Go", "second", "second"}));
}

TEST_F(HelperTest, ClosureMayReplaceItselfWhileRunning) {
    QPushButton button;
    int later = 0;
    setActionClosure<QPushButton>(&button, [&](QPushButton& b) {
        setActionClosure<QPushButton>(&b, [&](QPushButton&) { ++later; });
    });
    button.click();
    button.click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(later, 1);
}

TEST_F(HelperTest, ClosestSubviewPrefersTheFirstAmongEquals) {
    QWidget host;
    auto* a = new QWidget(&host);
    a->setGeometry(0, 0, 50, 50);
    auto* b = new QWidget(&host);
    b->setGeometry(20, 20, 50, 50);
    auto* far = new QWidget(&host);
    far->setGeometry(200, 200, 10, 10);
    EXPECT_EQ(closestSubview(&host, QPoint(30, 30)), a);
    EXPECT_EQ(closestSubview(&host, QPoint(190, 190)), far);
    QWidget empty;
    EXPECT_EQ(closestSubview(&empty, QPoint()), nullptr);
    EXPECT_DOUBLE_EQ(distance(QPoint(0, 0), QRect(3, 4, 10, 10)), 5);
}

TEST_F(HelperTest, OverlayReplacesTheOldOneAndIgnoresTheSameOne) {
    QWidget host;
    host.resize(120, 80);
    host.show();
    auto* first = new QWidget;
    setOverlayView(&host, first);
    EXPECT_EQ(overlayView(&host), first);
    EXPECT_TRUE(first->geometry() == host.rect());
    setOverlayView(&host, first);
    EXPECT_EQ(overlayView(&host), first);
    QPointer<QWidget> gone = first;
    setOverlayView(&host, new QWidget);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    setOverlayView(&host, nullptr);
    EXPECT_EQ(overlayView(&host), nullptr);
}

TEST_F(HelperTest, OpacityAnimatesFromWhatIsShownAndNotToWhereItIs) {
    auto clock = std::make_shared<platform::TestAnimationClock>();
    platform::AnimationClock::setShared(clock);
    auto layer = platform::Layer::make();
    animateValue(*layer, 1.0, 0.5);  // already opaque
    EXPECT_EQ(layer->animation("opacity"), nullptr);
    animateValue(*layer, 0.0, 0.5);
    ASSERT_NE(layer->animation("opacity"), nullptr);
    EXPECT_DOUBLE_EQ(layer->opacity(), 0.0);
    clock->advance(0.25);
    const double halfway = std::get<double>(*layer->presentation()->value("opacity"));
    EXPECT_GT(halfway, 0.0);
    EXPECT_LT(halfway, 1.0);
    animateColor(*layer, "backgroundColor", QColor(255, 0, 0), 0.2);
    ASSERT_NE(layer->animation("backgroundColor"), nullptr);
    EXPECT_EQ(std::get<QColor>(*layer->value("backgroundColor")), QColor(255, 0, 0));
    platform::AnimationClock::setShared(nullptr);
}

TEST_F(HelperTest, FactoriesMakeSizedViewsAndAlerts) {
    std::unique_ptr<QWidget> view(makeSized<QWidget>(120, 40));
    EXPECT_EQ(view->width(), 120);
    auto alert = makeAlert("Quit?", std::nullopt, QMessageBox::Warning);
    EXPECT_EQ(alert->text(), "Quit?");
    EXPECT_EQ(alert->informativeText(), "");
    EXPECT_EQ(alert->icon(), QMessageBox::Warning);
}

TEST_F(HelperTest, YesNoTexts) {
    EXPECT_EQ(localizedYesNo(true), "Yes");
    EXPECT_EQ(localizedYesNo(false), "No");
    EXPECT_EQ(intValue(true), 1);
}

}  // namespace
}  // namespace korvel
