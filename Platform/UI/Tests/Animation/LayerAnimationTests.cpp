/*
 * Steps a test clock by hand and compares what a layer's presentation shows with values worked out
 * beforehand. Most tests take the same path: make a layer, set up an animation, add it under a
 * key, advance the clock, read the presentation. The fixture makes its clock the shared one before
 * a test body runs, so the layers and animations made there run on it. Model values, stop handlers
 * and transaction completion blocks are checked as well, because they change at other moments than
 * the presented value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "Platform/UI/Animation/AnimationGroup.hpp"
#include "Platform/UI/Animation/BasicAnimation.hpp"
#include "Platform/UI/Animation/KeyframeAnimation.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Animation/Transaction.hpp"
#include "Platform/UI/Layers/Layer.hpp"
#include "Platform/UI/Layers/ShapeLayer.hpp"

namespace platform {
namespace {

class LayerAnimationTest : public testing::Test {
protected:
    // The clock member is built before SetUp runs, so it can be installed here. TearDown takes it
    // out again, so no later test runs on it.
    void SetUp() override { AnimationClock::setShared(clock); }
    void TearDown() override { AnimationClock::setShared(nullptr); }

    // Fetches a new presentation for each call, so the result belongs to the clock's current time.
    // The key must hold a double: std::get throws for a point such as "position", which the paced
    // test therefore reads itself.
    double presented(const Layer& layer, const char* key) {
        return std::get<double>(*layer.presentation()->value(key));
    }

    std::shared_ptr<TestAnimationClock> clock = std::make_shared<TestAnimationClock>();
};

TEST_F(LayerAnimationTest, EaseInOutOpacitySampledByTheClockFollowsTheCurve) {
    auto layer = Layer::make();
    auto fade = BasicAnimation::make("opacity");
    fade->setFromValue(0.0);
    fade->setToValue(1.0);
    fade->setDuration(2);
    fade->setTimingFunction(TimingFunction::easeInEaseOut());
    layer->addAnimation(fade, "fade");

    const double samples[][2] = {{0, 0}, {0.25, 0.1291619310473198}, {0.5, 0.5}, {0.75, 0.8708380689526802}};
    double elapsed = 0;
    for (const auto& [fraction, expected] : samples) {
        // The clock takes a step, not a target time, so the time already passed is subtracted: 0,
        // then 0.5 s three times, which leaves 0.5 s after the loop.
        clock->advance(fraction * 2 - elapsed);
        elapsed = fraction * 2;
        EXPECT_NEAR(presented(*layer, "opacity"), expected, 1e-9) << "at " << fraction;
    }
    // At the end the animation is removed and the model value shows again.
    clock->advance(2 - elapsed);
    EXPECT_TRUE(layer->animationKeys().empty());
    EXPECT_DOUBLE_EQ(presented(*layer, "opacity"), 1.0);
    EXPECT_DOUBLE_EQ(layer->opacity(), 1.0);
}

TEST_F(LayerAnimationTest, ModelValueIsUntouchedWhileThePresentationAnimates) {
    auto layer = ShapeLayer::make();
    auto stroke = BasicAnimation::make("strokeEnd");
    stroke->setFromValue(0.0);
    stroke->setToValue(0.8);
    stroke->setDuration(1);
    layer->addAnimation(stroke, "strokeEnd");
    layer->setStrokeEnd(0.8);  // outside a transaction that allows implicit animation: no action

    clock->advance(0.5);
    EXPECT_DOUBLE_EQ(layer->strokeEnd(), 0.8);
    // No timing function is set, so progress is linear: 0.8 * 0.5 = 0.4 halfway through.
    EXPECT_DOUBLE_EQ(presented(*layer, "strokeEnd"), 0.4);
}

struct FillCase {
    FillMode mode;
    bool removedOnCompletion;
    double before;  // presented value before the begin time
    double after;   // after the end
};

// Uses the mode's number as an index, so the names must stay in the order of the FillMode
// enumerators. The suffix keeps the two forwards rows apart, since test names must be unique.
std::string fillCaseName(const testing::TestParamInfo<FillCase>& info) {
    static const char* names[] = {"removed", "forwards", "backwards", "both"};
    return std::string(names[static_cast<int>(info.param.mode)]) +
           (info.param.removedOnCompletion ? "Removed" : "Kept");
}

class FillModes : public LayerAnimationTest, public testing::WithParamInterface<FillCase> {};

TEST_P(FillModes, HoldOrReleaseTheEndValues) {
    const auto& c = GetParam();
    auto layer = Layer::make();
    // Differs from both end values, so the readings outside the active second tell their source:
    // 0.5 is the model, 0.2 a backwards fill and 0.9 a forwards fill.
    layer->setOpacity(0.5);
    auto fade = BasicAnimation::make("opacity");
    fade->setFromValue(0.2);
    fade->setToValue(0.9);
    fade->setDuration(1);
    // On a layer the begin time is on the clock's own scale, hence now() plus the delay; children
    // of a group count from the group's start.
    fade->setBeginTime(clock->now() + 1);
    fade->setFillMode(c.mode);
    fade->setRemovedOnCompletion(c.removedOnCompletion);
    layer->addAnimation(fade, "fade");

    EXPECT_DOUBLE_EQ(presented(*layer, "opacity"), c.before);
    clock->advance(1.5);
    EXPECT_NEAR(presented(*layer, "opacity"), 0.55, 1e-12);
    clock->advance(1);
    EXPECT_DOUBLE_EQ(presented(*layer, "opacity"), c.after);
}

// The two forwards rows show that holding the end value also needs removedOnCompletion to be
// false: once the animation is gone, the model's 0.5 shows again.
INSTANTIATE_TEST_SUITE_P(Modes, FillModes,
                         testing::Values(FillCase{FillMode::removed, true, 0.5, 0.5},
                                         FillCase{FillMode::forwards, true, 0.5, 0.5},
                                         FillCase{FillMode::forwards, false, 0.5, 0.9},
                                         FillCase{FillMode::backwards, false, 0.2, 0.5},
                                         FillCase{FillMode::both, false, 0.2, 0.9}),
                         fillCaseName);

TEST_F(LayerAnimationTest, CompletionRunsOnceWhenTheTransactionsAnimationsEnd) {
    auto layer = Layer::make();
    int completions = 0;
    int stops = 0;
    bool finished = false;
    Transaction::begin();
    Transaction::setAnimationDuration(0.25);
    Transaction::setCompletionBlock([&] { ++completions; });
    for (const char* key : {"opacity", "cornerRadius"}) {
        auto animation = BasicAnimation::make(key);
        animation->setFromValue(0.0);
        animation->setToValue(1.0);
        animation->setDidStop([&](bool f) {
            ++stops;
            finished = f;
        });
        layer->addAnimation(animation, key);
    }
    // Commit does not run the block while the two animations are still to play; it runs once,
    // after both have ended.
    Transaction::commit();

    EXPECT_EQ(completions, 0);
    clock->advance(0.1);
    EXPECT_EQ(completions, 0);
    clock->advance(0.2);  // past the 0.25 s taken from the transaction
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(stops, 2);
    EXPECT_TRUE(finished);
    clock->advance(1);
    EXPECT_EQ(completions, 1);
}

TEST_F(LayerAnimationTest, RemovingAnAnimationStopsItUnfinishedAndCompletesItsTransaction) {
    auto layer = Layer::make();
    int completions = 0;
    // Empty until the handler runs, and an empty optional does not equal false, so the check below
    // also fails if the handler was not called.
    std::optional<bool> finished;
    {
        Transaction::Scope transaction;
        Transaction::setCompletionBlock([&] { ++completions; });
        auto animation = BasicAnimation::make("opacity");
        animation->setToValue(0.0);
        animation->setDuration(10);
        animation->setDidStop([&](bool f) { finished = f; });
        layer->addAnimation(animation, "fade");
    }
    clock->advance(1);
    layer->removeAllAnimations();
    EXPECT_EQ(finished, false);
    EXPECT_EQ(completions, 1);
}

TEST_F(LayerAnimationTest, TransactionWithoutAnimationsCompletesAtCommit) {
    int completions = 0;
    Transaction::begin();
    Transaction::setCompletionBlock([&] { ++completions; });
    Transaction::commit();
    EXPECT_EQ(completions, 1);
}

TEST_F(LayerAnimationTest, AddingUnderAnExistingKeyReplacesAndStopsTheOldAnimation) {
    auto layer = Layer::make();
    std::vector<bool> stops;
    auto first = BasicAnimation::make("opacity");
    first->setToValue(0.0);
    first->setDuration(5);
    first->setDidStop([&](bool f) { stops.push_back(f); });
    layer->addAnimation(first, "fade");
    auto second = BasicAnimation::make("opacity");
    second->setToValue(0.5);
    second->setDuration(1);
    // The old animation is stopped inside this call: its handler has reported false by the next
    // line, without a clock step.
    layer->addAnimation(second, "fade");
    EXPECT_EQ(stops, std::vector<bool>{false});
    EXPECT_EQ(layer->animationKeys().size(), 1u);
}

TEST_F(LayerAnimationTest, ImplicitAnimationOnlyWhereTheTransactionAllowsIt) {
    auto layer = Layer::make();
    layer->setOpacity(0.0);  // no transaction: immediate
    EXPECT_FALSE(layer->hasAnimations());

    {
        Transaction::Scope transaction;
        Transaction::setAllowsImplicitAnimation(true);
        Transaction::setAnimationDuration(1);
        Transaction::setAnimationTimingFunction(TimingFunction::linear());
        layer->setOpacity(1.0);
        layer->setPosition(QPointF(10, 0));
    }
    clock->advance(0.5);
    // The model took 1 at the setter, while the presentation is halfway from the old 0. The
    // animated point can be read by component: x is 10 * 0.5 = 5.
    EXPECT_DOUBLE_EQ(layer->opacity(), 1.0);
    EXPECT_DOUBLE_EQ(presented(*layer, "opacity"), 0.5);
    EXPECT_DOUBLE_EQ(presented(*layer, "position.x"), 5.0);

    // Switched-off keys change at once, the others still animate.
    layer->disableImplicitActions();
    {
        Transaction::Scope transaction;
        Transaction::setAllowsImplicitAnimation(true);
        Transaction::setAnimationDuration(1);
        Transaction::setAnimationTimingFunction(TimingFunction::linear());
        layer->setPosition(QPointF(20, 0));
        layer->setOpacity(0.0);
    }
    clock->advance(0.5);
    EXPECT_DOUBLE_EQ(presented(*layer, "position.x"), 20.0);
    EXPECT_DOUBLE_EQ(presented(*layer, "opacity"), 0.25);  // from the 0.5 shown when it changed, to 0

    {
        Transaction::Scope transaction;
        Transaction::setAllowsImplicitAnimation(true);
        // Outranks the permission given on the line before, so the corner radius changes without
        // an animation under its key.
        Transaction::setDisableActions(true);
        layer->setCornerRadius(4);
    }
    EXPECT_FALSE(layer->animation("cornerRadius"));
}

TEST_F(LayerAnimationTest, AutoreversingRepeatsAndSpeedDirection) {
    auto layer = Layer::make();
    auto pulse = BasicAnimation::make("opacity");
    pulse->setFromValue(0.0);
    pulse->setToValue(1.0);
    pulse->setDuration(1);
    pulse->setAutoreverses(true);
    pulse->setRepeatCount(2);
    layer->addAnimation(pulse, "pulse");
    // One repeat is 1 s forwards and 1 s back, so two take 4 s. Readings fall at 0.25, 0.75, 1.25
    // s and so on; at 1.25 s the way back shows 1 - 0.25 = 0.75.
    const double expected[] = {0.25, 0.75, 0.75, 0.25, 0.25, 0.75, 0.75, 0.25};
    for (int i = 0; i < 8; ++i) {
        clock->advance(i == 0 ? 0.25 : 0.5);
        EXPECT_NEAR(presented(*layer, "opacity"), expected[i], 1e-12) << i;
    }
    clock->advance(0.5);
    EXPECT_FALSE(layer->hasAnimations());  // 4 s of active time are over

    auto backwards = BasicAnimation::make("opacity");
    backwards->setFromValue(0.0);
    backwards->setToValue(1.0);
    backwards->setDuration(1);
    backwards->setSpeed(-1);
    backwards->setRepeatCount(std::numeric_limits<double>::infinity());
    layer->addAnimation(backwards, "backwards");
    clock->advance(100.25);
    // At speed -1 a pass plays from its end to its start. The 100 whole passes drop out, and the
    // remaining quarter has come down from 1 to 0.75.
    EXPECT_NEAR(presented(*layer, "opacity"), 0.75, 1e-9);
}

TEST_F(LayerAnimationTest, ByValuesAndAdditiveAnimationsBuildOnTheModel) {
    auto layer = Layer::make();
    layer->setPosition(QPointF(10, 10));
    auto move = BasicAnimation::make("position.y");
    // With only a by value, the animation runs from the model's 10 to 10 + 20 = 30, so halfway
    // shows 20.
    move->setByValue(20.0);
    move->setDuration(1);
    layer->addAnimation(move, "move");
    auto squish = KeyframeAnimation::make("transform.scale.y");
    // These are offsets added to the model's scale of 1, not scales. Spread over the 1 s duration
    // they give 0 at 0.5 s and 0.025 at 0.75 s.
    squish->setValues({-0.05, 0.05});
    squish->setAdditive(true);
    squish->setDuration(1);
    layer->addAnimation(squish, "squish");
    clock->advance(0.5);
    const auto shown = layer->presentation();
    EXPECT_DOUBLE_EQ(std::get<double>(*shown->value("position.y")), 20.0);
    EXPECT_NEAR(std::get<double>(*shown->value("transform.scale.y")), 1.0, 1e-12);
    clock->advance(0.25);
    EXPECT_NEAR(std::get<double>(*layer->presentation()->value("transform.scale.y")), 1.025, 1e-12);
}

TEST_F(LayerAnimationTest, KeyframesFollowKeyTimesAndSegmentCurves) {
    auto layer = Layer::make();
    auto bounce = KeyframeAnimation::make("position.x");
    bounce->setValues({0.0, 100.0, 50.0});
    bounce->setKeyTimes({0, 0.8, 1});
    bounce->setTimingFunctions({TimingFunction::linear(), TimingFunction::easeIn()});
    bounce->setDuration(1);
    layer->addAnimation(bounce, "bounce");
    clock->advance(0.4);
    EXPECT_NEAR(presented(*layer, "position.x"), 50.0, 1e-9);
    clock->advance(0.5);  // halfway through the eased second segment
    // 0.9 s is (0.9 - 0.8) / 0.2 = 0.5 into the segment, where ease-in gives about 0.315, so x is
    // about 84.2 and not the linear 75.
    EXPECT_NEAR(presented(*layer, "position.x"), 100 - 50 * 0.31535681257253945, 1e-7);

    auto steps = KeyframeAnimation::make("opacity");
    steps->setValues({0.1, 0.2, 0.3});
    steps->setCalculationMode(CalculationMode::discrete);
    // Discrete mode takes one key time more than there are values, and a value holds from its own
    // time to the next: 0.2 from 0.5 to 0.9, then 0.3 to the end. The readings fall at 0.6 and
    // 0.95.
    steps->setKeyTimes({0, 0.5, 0.9, 1});
    steps->setDuration(1);
    layer->addAnimation(steps, "steps");
    clock->advance(0.6);
    EXPECT_DOUBLE_EQ(presented(*layer, "opacity"), 0.2);
    clock->advance(0.35);
    EXPECT_DOUBLE_EQ(presented(*layer, "opacity"), 0.3);
}

TEST_F(LayerAnimationTest, PacedKeyframesAndPathsMoveAtAnEvenSpeed) {
    auto layer = Layer::make();
    auto paced = KeyframeAnimation::make("position");
    paced->setValues({QPointF(0, 0), QPointF(30, 0), QPointF(30, 10)});
    paced->setKeyTimes({0, 0.5, 1});  // ignored when paced
    paced->setCalculationMode(CalculationMode::paced);
    paced->setDuration(1);
    layer->addAnimation(paced, "paced");
    clock->advance(0.5);
    // The legs are 30 and 10 long, 40 together, and half of that is x = 20. Had the key times
    // counted, the layer would be at the corner, x = 30.
    EXPECT_NEAR(std::get<QPointF>(*layer->presentation()->value("position")).x(), 20, 1e-9);

    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(100, 0);
    path.lineTo(100, 100);
    auto along = KeyframeAnimation::make("position");
    along->setPath(path);
    along->setDuration(1);
    layer->addAnimation(along, "paced");
    clock->advance(0.75);
    // The path is 200 long, and 0.75 of it is 150: the whole first leg and 50 along the second.
    const QPointF p = std::get<QPointF>(*layer->presentation()->value("position"));
    EXPECT_NEAR(p.x(), 100, 1e-6);
    EXPECT_NEAR(p.y(), 50, 1e-6);
}

TEST_F(LayerAnimationTest, GroupsRunTheirChildrenOnTheGroupsTimeLine) {
    auto layer = Layer::make();
    auto opacity = BasicAnimation::make("opacity");
    opacity->setFromValue(0.0);
    opacity->setToValue(1.0);
    opacity->setDuration(1);
    auto rotate = BasicAnimation::make("transform.rotation.z");
    rotate->setFromValue(0.0);
    rotate->setToValue(std::numbers::pi / 2);
    // Counted from the group's start, so the rotation would fill the time from 1 to 2 s.
    rotate->setBeginTime(1);
    rotate->setDuration(1);
    auto group = AnimationGroup::make({opacity, rotate});
    group->setDuration(1.5);  // cuts the rotation off halfway
    group->setFillMode(FillMode::forwards);
    group->setRemovedOnCompletion(false);
    layer->addAnimation(group, "group");

    clock->advance(0.5);
    EXPECT_DOUBLE_EQ(presented(*layer, "opacity"), 0.5);
    EXPECT_NEAR(presented(*layer, "transform.rotation.z"), 0, 1e-12);
    clock->advance(1.5);
    // Held at the group's end: the opacity child had ended (its own fill mode shows the model's 1), the
    // rotation stays where the group cut it off.
    EXPECT_DOUBLE_EQ(presented(*layer, "opacity"), 1.0);
    // The cut at 1.5 s falls 0.5 s into the rotation, and half of pi / 2 is pi / 4.
    EXPECT_NEAR(presented(*layer, "transform.rotation.z"), std::numbers::pi / 4, 1e-12);
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"group"});
}

TEST_F(LayerAnimationTest, SpringAnimationLastsItsSettlingDuration) {
    auto layer = Layer::make();
    auto spring = SpringAnimation::make("position.x", Spring::fromResponse(0.5, 0.8));
    spring->setFromValue(0.0);
    spring->setToValue(100.0);
    bool finished = false;
    spring->setDidStop([&](bool f) { finished = f; });
    layer->addAnimation(spring, "spring");
    // No duration was set, so the layer's animation reports the spring's settling duration.
    const double duration = layer->animation("spring")->duration();
    EXPECT_NEAR(duration, spring->settlingDuration(), 1e-12);
    clock->advance(0.25);
    EXPECT_NEAR(presented(*layer, "position.x"), 100 * Spring::fromResponse(0.5, 0.8).value(0.25), 1e-9);
    clock->advance(duration);
    EXPECT_TRUE(finished);
}

TEST_F(LayerAnimationTest, DelegateMayStartTheNextAnimationFromItsStop) {
    auto layer = ShapeLayer::make();
    int stops = 0;
    auto rise = BasicAnimation::make("strokeEnd");
    rise->setFromValue(0.0);
    rise->setToValue(0.5);
    rise->setDuration(0.25);
    // Holds the layer weakly, as a captured shared_ptr would let the handler keep its own layer
    // alive. It also removes and adds animations while one is being stopped, and that must not
    // report the same stop twice.
    rise->setDidStop([&, weak = std::weak_ptr<ShapeLayer>(layer)](bool finished) {
        ++stops;
        auto l = weak.lock();
        if (!finished || !l) return;
        l->removeAllAnimations();
        auto sink = BasicAnimation::make("strokeEnd");
        sink->setFromValue(0.5);
        sink->setToValue(0.0);
        sink->setDuration(6);
        l->addAnimation(sink, "strokeEnd");
    });
    layer->addAnimation(rise, "strokeEnd");
    clock->advance(0.3);
    EXPECT_EQ(stops, 1);
    // The new animation starts at 0.3 s, when the handler ran, not at 0.25 s, when the first one
    // was due to end. After 3 of its 6 s it is halfway from 0.5 to 0.
    clock->advance(3);
    EXPECT_NEAR(presented(*layer, "strokeEnd"), 0.25, 1e-9);
}

}  // namespace
}  // namespace platform
