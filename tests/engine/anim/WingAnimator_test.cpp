// The bird's wing animator, driven the way the flight states drive it: standing, take-off with its
// hop, flapping at the wing-beat speed, gliding, diving, hovering and back to standing after a crash.
#include "engine/anim/AnimTypes.h"
#include "engine/asset/AssetDatabase.h"
#include "tests/engine/anim/AnimTestSupport.h"
#include "tests/support/LogRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>

using engine::Object;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Records the hook classes of the wing controller by name.
class NamedHook : public engine::AnimatorStateHook {
public:
    explicit NamedHook(std::string name) : name_(std::move(name)) {}
    void onStateEnter(engine::Animator&, int) override { animtest::hookCalls().push_back("enter " + name_); }
    void onStateExit(engine::Animator&, int) override { animtest::hookCalls().push_back("exit " + name_); }

private:
    std::string name_;
};

class HopReceiver : public engine::ComponentOf<HopReceiver> {
public:
    std::vector<double> hops; // game time of each hop event
    void describe(engine::Fields& f) override {
        f.method("TakeOffHopEvent", [this] { hops.push_back(world().time().time); });
    }
};

class WingAnimatorTest : public testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr float kFlapSpeed = 2.5f; // 1 / the default wing-beat duration

    WingAnimatorTest() {
        engine::registerAnimTypes();
        for (const char* name : {"flapBehaviorScript", "slowBehaviorScript", "takeOffBehaviorScript"})
            engine::AnimatorStateHook::registerFactory(
                name, [n = std::string(name)] { return std::make_unique<NamedHook>(n); });
        animtest::hookCalls().clear();
        engine::AssetDatabase::instance().setRoot(ZORVEK_SOURCE_ASSETS);
        engine::AssetDatabase::instance().clear();

        // The parts the controller poses, as the bird's model has them.
        model = world.create("Model");
        for (const char* side : {"L", "R"}) {
            Object* wing = world.create(std::string("Wing_") + side, model);
            world.create("Outer", wing);
            world.create(std::string("Leg_") + side, model);
        }
        world.create("Head", model);
        world.create("Tail", model);
        hop = model->add<HopReceiver>();
        animator = model->add<engine::Animator>();
        animator->controller = engine::AssetDatabase::instance().load<engine::AnimatorController>(
            "Assets/Data/WingAnimator.json");
    }
    ~WingAnimatorTest() override { engine::AssetDatabase::instance().clear(); }

    void run(float seconds) {
        for (float t = 0; t < seconds; t += kFrame)
            world.frame(kFrame);
    }
    // What the standing state writes when it is created.
    void stand() {
        animator->setFloat("FlapSpeed", kFlapSpeed);
        animator->setFloat("Land", 1);
        animator->setFloat("Flap", 0);
    }
    void fly(float flapValue, float rushValue) {
        animator->setFloat("Land", 0);
        animator->setFloat("Flap", flapValue);
        animator->setFloat("Rush", rushValue);
    }
    // Where the left wing's tip points, in the model's frame.
    Vector3 leftTip() const {
        const Object* wing = model->find("Wing_L");
        return wing->localRotation() * (wing->find("Outer")->localRotation() * Vector3(-1, 0, 0));
    }
    float legTuck() const {
        return Quaternion::angle(model->find("Leg_L")->localRotation(), Quaternion::identity());
    }
    float force() const { return animator->getFloat("NormalizedForce"); }
    float glide() const { return animator->getFloat("NormalizedGlideArea"); }

    engine::World world;
    Object* model = nullptr;
    engine::Animator* animator = nullptr;
    HopReceiver* hop = nullptr;
};

TEST_F(WingAnimatorTest, EveryPosedPartIsFound) {
    testsupport::LogRecorder log;
    run(0.1f);
    EXPECT_EQ(animator->currentStateName(0), "Standing");
    EXPECT_EQ(animator->currentStateName(1), "LegsDown");
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_F(WingAnimatorTest, TakeOffHopsOnceThenFlapsIntoFlight) {
    stand();
    run(0.5f);
    EXPECT_EQ(animator->currentStateName(), "Standing");
    EXPECT_LT(legTuck(), 1.0f);
    EXPECT_LT(leftTip().z, -0.8f); // wings folded back along the body
    EXPECT_FLOAT_EQ(force(), 0.0f);

    // Standing hands over to take-off, which writes a full stroke in every step.
    animator->setFloat("Land", 0);
    animator->setFloat("Flap", 0);
    animator->setFloat("Rush", 0);
    animator->setFloat("Land", 1);
    const double pressed = world.time().time;
    animator->setFloat("Flap", 1);
    run(0.75f);
    EXPECT_EQ(animator->currentStateName(), "TakeOff");
    run(0.75f);
    ASSERT_EQ(hop->hops.size(), 1u);
    EXPECT_GT(hop->hops[0] - pressed, 0.05);
    EXPECT_LT(hop->hops[0] - pressed, 0.2);
    // The take-off's beats run on into flapping; the legs stay down while "Land" is 1.
    EXPECT_EQ(animator->currentStateName(), "Flapping");
    EXPECT_LT(legTuck(), 1.0f);

    // Flying begins with flap and rush held at 0 for a while: the bird glides and tucks its legs.
    fly(0, 0);
    run(0.5f);
    EXPECT_EQ(animator->currentStateName(), "Gliding");
    EXPECT_NEAR(legTuck(), 80.0f, 1.0f);
    EXPECT_EQ(hop->hops.size(), 1u);
    EXPECT_EQ(animtest::hookCalls(),
              (std::vector<std::string>{"enter takeOffBehaviorScript", "exit takeOffBehaviorScript",
                                        "enter flapBehaviorScript", "exit flapBehaviorScript"}));
}

TEST_F(WingAnimatorTest, TheWingBeatFollowsFlapSpeedAndPushesOnTheDownStroke) {
    fly(1, 0);
    animator->setFloat("FlapSpeed", kFlapSpeed);
    run(1.0f);
    ASSERT_EQ(animator->currentStateName(), "Flapping");

    // One beat in fine steps: a positive force only while the wing tip goes down.
    const float step = 0.002f;
    const double start = animator->stateTime();
    float sum = 0, peak = 0, lowest = 1, highest = -1;
    Vector3 tip = leftTip();
    int samples = 0;
    for (float t = 0; t < 1.0f / kFlapSpeed - step / 2; t += step) {
        world.frame(step);
        const Vector3 now = leftTip();
        const float n = force();
        if (n > 0.2f) {
            EXPECT_LT(now.y, tip.y) << "at beat time " << animator->stateTime();
        }
        if (now.y - tip.y > 0.002f) {
            EXPECT_LT(n, 0.01f) << "at beat time " << animator->stateTime();
        }
        sum += std::max(0.0f, n);
        peak = std::max(peak, n);
        lowest = std::min(lowest, now.y);
        highest = std::max(highest, now.y);
        tip = now;
        ++samples;
    }
    EXPECT_NEAR(animator->stateTime() - start, 1.0, 1e-3); // one beat per 1 / FlapSpeed seconds
    EXPECT_NEAR(peak, 1.0f, 0.02f);
    EXPECT_NEAR(sum / static_cast<float>(samples), 0.3f, 0.05f);
    EXPECT_GT(highest - lowest, 1.0f); // a full stroke, tip from well above to well below the shoulder

    // Twice the speed, twice the beats.
    animator->setFloat("FlapSpeed", 2 * kFlapSpeed);
    const double before = animator->stateTime();
    run(0.4f);
    EXPECT_NEAR(animator->stateTime() - before, 2.0 * 2.5 * 0.4, 0.1);
}

TEST_F(WingAnimatorTest, GlidingSpreadsTheWingsDivingFoldsThemHoveringBeatsSlowly) {
    fly(0, 0);
    run(0.6f);
    EXPECT_EQ(animator->currentStateName(), "Gliding");
    EXPECT_NEAR(glide(), 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(force(), 0.0f);
    EXPECT_LT(leftTip().x, -0.95f);          // spread out sideways
    EXPECT_LT(std::abs(leftTip().y), 0.15f); // nearly level

    fly(0, 1);
    run(0.6f);
    EXPECT_EQ(animator->currentStateName(), "Diving");
    EXPECT_LT(glide(), 0.2f);
    EXPECT_FLOAT_EQ(force(), 0.0f);
    EXPECT_LT(leftTip().z, -0.9f); // swept back

    fly(1, 1);
    run(0.6f);
    EXPECT_EQ(animator->currentStateName(), "Hovering");
    const double t = animator->stateTime();
    run(1.0f);
    EXPECT_NEAR(animator->stateTime() - t, 0.8 * kFlapSpeed, 0.05); // slower than flapping

    // A crash writes "Land" 1 with flap and rush 0: the bird stands again, wings folded.
    animator->setFloat("Flap", 0);
    animator->setFloat("Rush", 0);
    animator->setFloat("Land", 1);
    run(0.6f);
    EXPECT_EQ(animator->currentStateName(), "Standing");
    EXPECT_EQ(animator->currentStateName(1), "LegsDown");
    EXPECT_FLOAT_EQ(glide(), 0.0f);
    EXPECT_LT(leftTip().z, -0.8f);
    EXPECT_EQ(animtest::hookCalls(),
              (std::vector<std::string>{"enter slowBehaviorScript", "exit slowBehaviorScript"}));
}

TEST_F(WingAnimatorTest, ABirdThatLandsWhileDivingStillStands) {
    // The standing state leaves "Rush" as the dive wrote it.
    fly(0, 1);
    run(0.5f);
    stand();
    run(0.5f);
    EXPECT_EQ(animator->currentStateName(), "Standing");
    EXPECT_TRUE(hop->hops.empty());
}

} // namespace
