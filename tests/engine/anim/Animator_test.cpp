/*
 * Plays small controllers with fixed time steps and checks the state, parameters, hook calls,
 * events and poses after each step. A test builds its animator with animate(), writes parameters
 * and then calls advance(), which is where transitions are decided and curves and tracks take
 * effect. State time is counted in passes of the state's length, so a 0.25 second step in a 0.5
 * second state adds 0.5. Hook calls land in the list shared through hookCalls(), and events arrive
 * at EventCounter components on the model.
 */
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/MathUtil.h"
#include "tests/engine/anim/AnimTestSupport.h"
#include "tests/support/LogRecorder.h"

#include <gtest/gtest.h>

using animtest::AnimFixture;
using animtest::EventCounter;
using animtest::hookCalls;
using engine::Quaternion;
using engine::Vector3;

namespace {

class AnimatorTest : public AnimFixture {};

void expectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Compares the turn between the two rotations in degrees, which reads more easily than differences
// of single components.
void expectNear(const Quaternion& a, const Quaternion& b, float degrees = 0.01f) {
    EXPECT_LT(Quaternion::angle(a, b), degrees) << a << " vs " << b;
}

TEST_F(AnimatorTest, ParametersStartAtTheirDefaultsAndKeepWhatIsWritten) {
    // Created before the animator, so that it is already there for whatever loading and playing
    // report.
    testsupport::LogRecorder log;
    auto& a = animate(R"({"parameters": [{"name": "Flap", "value": 0.5}, {"name": "Land", "value": 1}]})");

    EXPECT_FLOAT_EQ(a.getFloat("Flap"), 0.5f);
    EXPECT_FLOAT_EQ(a.getFloat("Land"), 1.0f);
    EXPECT_TRUE(a.hasParameter("Land"));
    EXPECT_FALSE(a.hasParameter("Rush"));
    // Reading an unknown name gives 0 instead of failing.
    EXPECT_FLOAT_EQ(a.getFloat("Rush"), 0.0f);

    a.setFloat("Flap", 0.25f);
    // A step must not put the default of 0.5 back over a written value when no curve drives the
    // parameter.
    a.advance(0.1f);
    EXPECT_FLOAT_EQ(a.getFloat("Flap"), 0.25f);

    // A name the controller lacks is kept, and reported once.
    a.setFloat("Flapp", 2.0f);
    // The second write changes the value but adds no second line to the log, so code that writes
    // the name each frame does not flood it.
    a.setFloat("Flapp", 3.0f);
    EXPECT_FLOAT_EQ(a.getFloat("Flapp"), 3.0f);
    EXPECT_EQ(log.count("parameter 'Flapp'"), 1u);
}

TEST_F(AnimatorTest, AnAnimatorWithoutControllerStillHoldsValues) {
    model = world.create("Model");
    auto* a = model->add<engine::Animator>();
    // There is no parameter list to look the name up in, yet the value is kept and survives a
    // step.
    a->setFloat("NormalizedForce", 1.0f);
    a->advance(0.5f);
    EXPECT_FLOAT_EQ(a->getFloat("NormalizedForce"), 1.0f);
    EXPECT_EQ(a->currentStateName(), "");
}

TEST_F(AnimatorTest, ValuesWrittenBeforeAControllerIsSetSurviveIt) {
    model = world.create("Model");
    auto* a = model->add<engine::Animator>();
    a->setFloat("Land", 0.0f);
    // The defaults come in only now. Land was already written, so its 0 wins over the default of
    // 1; Flap was not and takes 0.5.
    a->controller =
        controller(R"({"parameters": [{"name": "Land", "value": 1}, {"name": "Flap", "value": 0.5}]})");
    EXPECT_FLOAT_EQ(a->getFloat("Land"), 0.0f);
    EXPECT_FLOAT_EQ(a->getFloat("Flap"), 0.5f);
    // The first step with the new controller must not reset the values either.
    a->advance(0.1f);
    EXPECT_FLOAT_EQ(a->getFloat("Land"), 0.0f);
    EXPECT_FLOAT_EQ(a->getFloat("Flap"), 0.5f);
}

// Transitions of a state are tested in order and the first that holds is taken; conditions are strict.
TEST_F(AnimatorTest, TheFirstTransitionThatHoldsIsTaken) {
    // No entry is named, so play begins in the first state, A. B, C and D have no transitions, so
    // whichever is reached is where the animator stays.
    const std::string fields = R"({
        "parameters": [{"name": "X"}, {"name": "Y"}],
        "layers": [{"name": "Base", "states": [
            {"name": "A", "transitions": [
                {"to": "B", "conditions": [{"parameter": "X", "mode": "Greater", "threshold": 1}]},
                {"to": "C", "conditions": [{"parameter": "X", "mode": "Greater", "threshold": 0.5}]},
                {"to": "D", "conditions": [{"parameter": "Y", "mode": "Less", "threshold": 0},
                                           {"parameter": "X", "mode": "Less", "threshold": 0.5}]}]},
            {"name": "B"}, {"name": "C"}, {"name": "D"}]}]})";
    struct Case {
        float x, y;
        const char* expected;
    };
    // X 2 satisfies the first two transitions and the earlier one wins. X 1 is not greater than 1
    // but is greater than 0.5, so C. X 0.5 is neither greater nor less than 0.5, so it stays in A
    // even with Y at -1. With X and Y at 0 the second condition of D holds but the first does not,
    // and both are needed.
    const Case cases[] = {
        {2.0f, 0.0f, "B"},  {2.0f, -1.0f, "B"}, {0.7f, 0.0f, "C"},  {1.0f, 0.0f, "C"},
        {0.7f, -1.0f, "C"}, {0.0f, -1.0f, "D"}, {0.5f, -1.0f, "A"}, {0.0f, 0.0f, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "X " << c.x << " Y " << c.y);
        // A new animator for each row, as no state leads back to A.
        auto& a = animate(fields);
        a.setFloat("X", c.x);
        a.setFloat("Y", c.y);
        // One step is enough: the entry state is entered and its transition tested within the same
        // advance.
        a.advance(0.01f);
        EXPECT_EQ(a.currentStateName(), c.expected);
    }
}

TEST_F(AnimatorTest, AnyStateTransitionsComeFirstButNeverReenterTheCurrentState) {
    auto& a = animate(R"({
        "parameters": [{"name": "Crash"}, {"name": "Go"}],
        "layers": [{"name": "Base", "entry": "Idle",
            "anyState": [{"to": "Fallen", "conditions": [{"parameter": "Crash", "threshold": 0.5}]}],
            "states": [
                {"name": "Idle", "hooks": ["RecordingHook"], "transitions": [{"to": "Moving", "conditions": [{"parameter": "Go", "threshold": 0.5}]}]},
                {"name": "Moving"},
                {"name": "Fallen", "hooks": ["RecordingHook"]}]}]})");
    // Both transitions out of Idle now hold, so the result shows which list is tested first.
    a.setFloat("Go", 1);
    a.setFloat("Crash", 1);
    a.advance(0.01f);
    EXPECT_EQ(a.currentStateName(), "Fallen");
    // Crash is still 1, so the any-state transition still holds, but its target is already
    // playing. Entering it again would set the time back to 0 and add hook calls.
    a.advance(0.5f);
    EXPECT_EQ(a.currentStateName(), "Fallen");
    // The step that entered Fallen left it at 0; only the second step counts, and 0.5 seconds of
    // the default length of 1 is 0.5 passes.
    EXPECT_DOUBLE_EQ(a.stateTime(), 0.5);
    // Idle is entered and left within the first step, and its hook still hears both.
    EXPECT_EQ(hookCalls(), (std::vector<std::string>{"enter Idle 0", "exit Idle 0", "enter Fallen 0"}));
}

TEST_F(AnimatorTest, ExitTimeCountsPassesOfTheSourceState) {
    auto& a = animate(R"({
        "parameters": [{"name": "Go"}],
        "layers": [{"name": "Base", "states": [
            {"name": "Once", "length": 0.5, "loop": false, "transitions": [{"to": "Loop", "exitTime": 1}]},
            {"name": "Loop", "length": 0.25, "transitions": [
                {"to": "Gated", "exitTime": 2, "conditions": [{"parameter": "Go", "threshold": 0.5}]}]},
            {"name": "Gated"}]}]})");
    // 0.3 of 0.5 seconds is 0.6 passes, short of the exit time of 1.
    a.advance(0.3f);
    EXPECT_EQ(a.currentStateName(), "Once");
    // Now 0.5 seconds, exactly one pass; reaching the exit time is enough, it need not be
    // exceeded.
    a.advance(0.2f);
    EXPECT_EQ(a.currentStateName(), "Loop");
    a.advance(0.3f); // 1.2 passes
    a.setFloat("Go", 1);
    a.advance(0.1f); // 1.6 passes: the condition holds, the exit time not yet
    EXPECT_EQ(a.currentStateName(), "Loop");
    a.advance(0.1f); // 2.0 passes
    EXPECT_EQ(a.currentStateName(), "Gated");
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheCondition) {
    auto& a = animate(R"({
        "parameters": [{"name": "Go"}],
        "layers": [{"name": "Base", "states": [
            {"name": "Once", "length": 0.5, "loop": false, "transitions": [
                {"to": "Next", "exitTime": 1, "conditions": [{"parameter": "Go", "threshold": 0.5}]}]},
            {"name": "Next"}]}]})");
    // Four lengths of the clip go by, but the time stops at 1. The exit time is reached and only
    // the condition is lacking.
    a.advance(2.0f);
    EXPECT_EQ(a.currentStateName(), "Once");
    EXPECT_DOUBLE_EQ(a.stateTime(), 1.0); // a clip that plays once stops at its end
    a.setFloat("Go", 1);
    // As the time stays at 1, the exit time remains fulfilled and the transition is taken as soon
    // as Go allows it.
    a.advance(0.01f);
    EXPECT_EQ(a.currentStateName(), "Next");
}

TEST_F(AnimatorTest, SpeedIsTheConstantTimesTheSpeedParameter) {
    // SPEED is not JSON; each row below puts its own number there before loading.
    const std::string fields = R"({
        "parameters": [{"name": "FlapSpeed", "value": 1}],
        "layers": [{"name": "Base", "states": [
            {"name": "Beat", "length": 0.4, "speed": SPEED, "speedParameter": "FlapSpeed"}]}]})";
    // The speed is text because it is pasted into the JSON, while the parameter is set on the
    // running animator.
    struct Case {
        const char* speed;
        float flapSpeed;
        double cyclesAfterTenthSecond;
    };
    // Passes are seconds * speed * FlapSpeed / length. With speed 2 and FlapSpeed 2.5 that is 0.1
    // * 2 * 2.5 / 0.4 = 1.25: a looping state counts on past 1. A negative product is held at 0.
    const Case cases[] = {
        {"1", 2.5f, 0.625}, // a 0.4 s clip at FlapSpeed 2.5 plays 2.5 times as fast
        {"2", 2.5f, 1.25},  {"1", 1.0f, 0.25}, {"0.5", 1.0f, 0.125},
        {"1", 0.0f, 0.0},   {"1", -3.0f, 0.0}, // never backwards
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " FlapSpeed " << c.flapSpeed);
        std::string f = fields;
        // The search is case-sensitive, so it finds the placeholder and not "speed" or
        // "FlapSpeed"; 5 is the length of the placeholder.
        f.replace(f.find("SPEED"), 5, c.speed);
        auto& a = animate(f);
        a.setFloat("FlapSpeed", c.flapSpeed);
        a.advance(0.1f);
        EXPECT_NEAR(a.stateTime(), c.cyclesAfterTenthSecond, 1e-6);
    }
}

TEST_F(AnimatorTest, HooksHearEntryAndExitWithTheirLayer) {
    testsupport::LogRecorder log;
    auto& a = animate(R"({
        "parameters": [{"name": "Flap"}, {"name": "Land", "value": 1}],
        "layers": [
            {"name": "Wings", "states": [
                {"name": "Rest", "transitions": [{"to": "Flap", "conditions": [{"parameter": "Flap", "threshold": 0.5}]}]},
                {"name": "Flap", "hooks": ["RecordingHook", "NoSuchHook"], "transitions": [
                    {"to": "Rest", "conditions": [{"parameter": "Flap", "mode": "Less", "threshold": 0.5}]}]}]},
            {"name": "Legs", "states": [
                {"name": "Down", "hooks": ["RecordingHook"], "transitions": [
                    {"to": "Tucked", "conditions": [{"parameter": "Land", "mode": "Less", "threshold": 0.5}]}]},
                {"name": "Tucked", "hooks": ["RecordingHook"]}]}]})");
    a.advance(0.02f);
    // Wings starts in Rest, which has no hook, so only the entry into Down on layer 1 is heard.
    EXPECT_EQ(hookCalls(), (std::vector<std::string>{"enter Down 1"}));
    // Wings has not been in Flap yet, so an unknown hook class is reported before its state is
    // ever entered.
    EXPECT_TRUE(log.contains("'NoSuchHook'"));

    a.setFloat("Flap", 1);
    a.setFloat("Land", 0);
    // Both layers change in this step. They are handled in order of their index, and within a
    // layer the old state is left before the new one is entered.
    a.advance(0.02f);
    a.setFloat("Flap", 0);
    // Flap falls below the threshold and sends Wings back to Rest. Land has not changed, so Legs
    // stays in Tucked and adds nothing.
    a.advance(0.02f);
    EXPECT_EQ(hookCalls(), (std::vector<std::string>{"enter Down 1", "enter Flap 0", "exit Down 1",
                                                     "enter Tucked 1", "exit Flap 0"}));

    // Disabling leaves the states; enabling starts again from the entry states.
    hookCalls().clear();
    a.setFloat("Flap", 1);
    a.advance(0.02f);
    // Switching off leaves the current state of each layer at once, without waiting for a step,
    // and the state name becomes empty.
    a.setEnabled(false);
    EXPECT_EQ(a.currentStateName(0), "");
    // With Flap at 0 again, Wings stays in Rest after the restart, so the lines that follow come
    // from Legs alone.
    a.setFloat("Flap", 0);
    a.setEnabled(true);
    // Legs begins again in Down and not in Tucked where it was, then moves on to Tucked within the
    // same step.
    a.advance(0.02f);
    EXPECT_EQ(hookCalls(),
              (std::vector<std::string>{"enter Flap 0", "exit Flap 0", "exit Tucked 1", "enter Down 1",
                                        "exit Down 1", "enter Tucked 1"})); // Land is still 0
    EXPECT_EQ(a.currentStateName(0), "Rest");
    EXPECT_EQ(a.currentStateName(1), "Tucked");
}

// Switches its animator off as soon as its state begins.
class SwitchOffHook : public engine::AnimatorStateHook {
public:
    // The line is recorded first because setEnabled runs the exit hooks before it returns; the
    // other way round, "exit" would precede "enter" and the name would be empty. Its lines carry
    // no layer index, which tells them apart from those of RecordingHook.
    void onStateEnter(engine::Animator& a, int layer) override {
        hookCalls().push_back("enter " + std::string(a.currentStateName(layer)));
        a.setEnabled(false);
    }
    void onStateExit(engine::Animator& a, int layer) override {
        hookCalls().push_back("exit " + std::string(a.currentStateName(layer)));
    }
};

TEST_F(AnimatorTest, AHookMaySwitchItsAnimatorOff) {
    // The fixture registers only RecordingHook, so this class has to be made known before a
    // controller that names it is played.
    engine::AnimatorStateHook::registerType<SwitchOffHook>("SwitchOffHook");
    auto& a = animate(R"({"parameters": [{"name": "Go"}], "layers": [
        {"name": "Base", "states": [
            {"name": "Idle", "transitions": [{"to": "Off", "conditions": [{"parameter": "Go", "threshold": 0.5}]}]},
            {"name": "Off", "hooks": ["SwitchOffHook", "RecordingHook"], "events": [{"time": 0, "method": "Hop"}]}]},
        {"name": "Second", "states": [{"name": "Other", "hooks": ["RecordingHook"]}]}]})");
    // Off has an event at time 0, which would fire on the first play of the state; the counter
    // shows that it does not.
    auto* counter = model->add<EventCounter>();
    a.advance(0.1f);
    // Drops the entry into Other from the first step, leaving only what the switch-off causes.
    hookCalls().clear();
    a.setFloat("Go", 1);
    a.advance(0.1f);
    EXPECT_FALSE(a.enabled());
    EXPECT_EQ(a.currentStateName(0), "");
    EXPECT_EQ(a.currentStateName(1), "");
    // RecordingHook comes second in Off and hears neither entry nor exit, as the animator was off
    // before its turn. Other on the second layer is still left properly, although that layer took
    // no part in the transition.
    EXPECT_EQ(hookCalls(), (std::vector<std::string>{"enter Off", "exit Off", "exit Other 1"}));
    a.advance(0.1f); // a switched-off animator stands still
    EXPECT_EQ(a.currentStateName(0), "");
    EXPECT_EQ(counter->hops, 0);
}

TEST_F(AnimatorTest, EventsFireOncePerPassEvenWhenAStepSkipsOverThem) {
    auto& a = animate(R"({
        "layers": [{"name": "Base", "states": [
            {"name": "Beat", "length": 1, "events": [{"time": 0.5, "method": "Hop"}, {"time": 0, "method": "Step"}]}]}]})");
    // Sits on the same object as the animator, where events are delivered.
    auto* counter = model->add<EventCounter>();
    struct Step {
        float seconds;
        int hops, steps; // totals afterwards
    };
    // A step fires the events from its starting time up to, but not including, its end, so
    // adjoining steps neither miss nor repeat one. The 3 second step runs from 1 to 4: Step at 1,
    // 2 and 3, Hop at 1.5, 2.5 and 3.5. Step at 4 has to wait for the last row. A step of 0
    // seconds fires nothing, even when it stands on an event.
    const Step steps[] = {
        {0.25f, 0, 1}, // the pass begins at 0
        {0.25f, 0, 1}, // stops exactly at 0.5: the event goes as play moves on from there
        {0.0f, 0, 1},   {0.125f, 1, 1},
        {0.375f, 1, 1}, // up to the end of the pass, which is the next pass's 0
        {3.0f, 4, 4},   // three whole passes in one step
        {0.25f, 4, 5},
    };
    for (const Step& s : steps) {
        a.advance(s.seconds);
        SCOPED_TRACE(testing::Message() << "at " << a.stateTime());
        EXPECT_EQ(counter->hops, s.hops);
        EXPECT_EQ(counter->steps, s.steps);
    }
}

TEST_F(AnimatorTest, AClipThatPlaysOnceFiresItsEventsOnce) {
    auto& a = animate(R"({
        "layers": [{"name": "Base", "states": [
            {"name": "TakeOff", "length": 0.5, "loop": false,
             "events": [{"time": 1, "method": "Step"}, {"time": 0.3, "method": "Hop"}]}]}]})");
    auto* counter = model->add<EventCounter>();
    // Ten lengths of the clip in one step, yet one pass. The event at time 1 fires as well: play
    // does not move on from the end, so here the end has to be included.
    a.advance(5.0f);
    EXPECT_EQ(counter->hops, 1);
    EXPECT_EQ(counter->steps, 1);
    // Standing at the end must not fire the event there again with each further step.
    a.advance(5.0f);
    EXPECT_EQ(counter->hops, 1);
    EXPECT_EQ(counter->steps, 1);
}

TEST_F(AnimatorTest, EventsReachEveryComponentWithTheMethodAndAMissingReceiverIsReportedOnce) {
    testsupport::LogRecorder log;
    auto& a = animate(R"({
        "layers": [{"name": "Base", "states": [
            {"name": "Beat", "length": 1, "events": [{"time": 0.5, "method": "Hop"}, {"time": 0.6, "method": "Nobody"}]}]}]})");
    auto* first = model->add<EventCounter>();
    auto* second = model->add<EventCounter>();
    // Two passes, with Hop at 0.5 and 1.5, so each of the two counters gets 2. Nobody is due twice
    // as well but is logged once.
    a.advance(2.0f);
    EXPECT_EQ(first->hops, 2);
    EXPECT_EQ(second->hops, 2);
    EXPECT_EQ(log.count("'Nobody'"), 1u);
}

TEST_F(AnimatorTest, AFarTooFastStateFiresABoundedNumberOfEvents) {
    auto& a = animate(R"({
        "parameters": [{"name": "Speed", "value": 1e9}],
        "layers": [{"name": "Base", "states": [
            {"name": "Beat", "length": 1, "speedParameter": "Speed", "events": [{"time": 0.5, "method": "Hop"}]}]}]})");
    auto* counter = model->add<EventCounter>();
    // The step would cover a billion passes. The number played out is capped, and with one Hop in
    // a pass the count equals the cap; without it the loop would hold up the frame.
    a.advance(1.0f);
    EXPECT_EQ(counter->hops, engine::AnimatorController::kMaxLoopsPerAdvance);
}

TEST_F(AnimatorTest, CurvesWriteParametersAndStatesWithoutACurveGiveTheDefault) {
    auto& a = animate(R"({
        "parameters": [{"name": "Flap"}, {"name": "NormalizedForce", "value": -1}, {"name": "NormalizedGlideArea", "value": 1}],
        "layers": [{"name": "Base", "states": [
            {"name": "Glide", "curves": [{"parameter": "NormalizedGlideArea", "keys": [{"t": 0, "v": 0.9}]}],
             "transitions": [{"to": "Beat", "conditions": [{"parameter": "Flap", "threshold": 0.5}]}]},
            {"name": "Beat", "length": 1, "curves": [
                {"parameter": "NormalizedForce", "interpolation": "linear", "keys": [{"t": 0, "v": 0}, {"t": 0.5, "v": 1}, {"t": 1, "v": 0}]}]}]}]})");
    // A curve with a single key is constant, so the value is 0.9 wherever Glide stands.
    a.advance(0.1f);
    EXPECT_FLOAT_EQ(a.getFloat("NormalizedGlideArea"), 0.9f);
    EXPECT_FLOAT_EQ(a.getFloat("NormalizedForce"), -1.0f); // untouched by this layer's curves until Beat
    a.setFloat("Flap", 1);
    a.advance(0.1f); // enters Beat at 0
    EXPECT_FLOAT_EQ(a.getFloat("NormalizedForce"), 0.0f);
    EXPECT_FLOAT_EQ(a.getFloat("NormalizedGlideArea"), 1.0f); // Beat has no glide curve: the default
    // Halfway from the key at 0 to the one at 0.5, so halfway from 0 to 1.
    a.advance(0.25f);
    EXPECT_FLOAT_EQ(a.getFloat("NormalizedForce"), 0.5f);
    // The time is now 0.75, halfway down from 1 to 0, which gives 0.5 once more.
    a.advance(0.5f);
    EXPECT_FLOAT_EQ(a.getFloat("NormalizedForce"), 0.5f);
    // Reaches the end of the pass. The first and last keys are both 0, so it does not matter on
    // which side of the loop point this falls.
    a.advance(0.25f);
    EXPECT_NEAR(a.getFloat("NormalizedForce"), 0.0f, 1e-6f);
}

TEST_F(AnimatorTest, StatesPoseNamedChildrenAndReturnTheRestToTheirPose) {
    testsupport::LogRecorder log;
    auto& a = animate(R"({
        "parameters": [{"name": "Go"}],
        "layers": [{"name": "Base", "states": [
            {"name": "Spread", "length": 1, "tracks": [
                {"target": "Wing", "rotation": [{"t": 0, "v": [0, 0, 10]}, {"t": 0.5, "v": [0, 0, 50]}, {"t": 1, "v": [0, 0, 10]}]},
                {"target": "Wing/Tip", "interpolation": "linear", "position": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [0, 1, 0]}]},
                {"target": "Missing", "rotation": [{"t": 0, "v": [1, 2, 3]}]}],
             "transitions": [{"to": "Tail", "conditions": [{"parameter": "Go", "threshold": 0.5}]}]},
            {"name": "Tail", "tracks": [{"target": "Tail", "rotation": [{"t": 0, "v": [20, 0, 0]}]}]}]}]})");
    // Half of the length of 1: Wing stands on its middle key of 50 degrees, and Tip is halfway
    // along its linear track from 0 to 1.
    a.advance(0.5f);
    expectNear(wing->localRotation(), Quaternion::euler(0, 0, 50));
    expectNear(wing->localPosition(), {0.1f, 0, 0}); // a rotation track leaves the position alone
    expectNear(tip->localPosition(), {0, 0.5f, 0});
    expectNear(tail->localRotation(), Quaternion::identity());
    // A track whose target is not found is reported, and the other tracks of the state play on, as
    // the checks above show.
    EXPECT_TRUE(log.contains("'Missing'"));

    a.setFloat("Go", 1);
    // This transition has no duration, so the new pose is complete in the step that takes it.
    a.advance(0.1f);
    EXPECT_EQ(a.currentStateName(), "Tail");
    // Tail now gets its only key of 20 degrees, while Wing and Tip have no track in this state.
    expectNear(tail->localRotation(), Quaternion::euler(20, 0, 0));
    expectNear(wing->localRotation(), Quaternion::identity()); // back to the pose it had at the start
    expectNear(tip->localPosition(), Vector3::zero());
}

TEST_F(AnimatorTest, ATransitionCrossFadesFromThePoseLastShown) {
    auto& a = animate(R"({
        "parameters": [{"name": "Up"}, {"name": "Glide", "value": 0}],
        "layers": [{"name": "Base", "states": [
            {"name": "Down", "tracks": [{"target": "Wing", "rotation": [{"t": 0, "v": [0, 0, -40]}]}],
             "curves": [{"parameter": "Glide", "keys": [{"t": 0, "v": 0}]}],
             "transitions": [{"to": "Up", "duration": 0.2, "conditions": [{"parameter": "Up", "threshold": 0.5}]}]},
            {"name": "Up", "tracks": [{"target": "Wing", "rotation": [{"t": 0, "v": [0, 0, 40]}]}],
             "curves": [{"parameter": "Glide", "keys": [{"t": 0, "v": 1}]}]}]}]})");
    a.advance(0.1f);
    expectNear(wing->localRotation(), Quaternion::euler(0, 0, -40));
    // The two states turn Wing to -40 and 40 degrees and set Glide to 0 and 1, so the middle of
    // the fade is easy to tell: no turn and 0.5.
    a.setFloat("Up", 1);
    a.advance(0.1f); // the transition is taken: the fade begins at the old pose
    EXPECT_TRUE(a.isInTransition());
    expectNear(wing->localRotation(), Quaternion::euler(0, 0, -40));
    // 0.1 of the 0.2 seconds have passed. The step that took the transition does not count towards
    // the fade. Curves are blended by the same share as the pose.
    a.advance(0.1f);
    expectNear(wing->localRotation(), Quaternion::identity());
    EXPECT_FLOAT_EQ(a.getFloat("Glide"), 0.5f);
    // The full 0.2 seconds are reached, so the fade ends in this step and only Up is left.
    a.advance(0.1f);
    EXPECT_FALSE(a.isInTransition());
    expectNear(wing->localRotation(), Quaternion::euler(0, 0, 40));
    EXPECT_FLOAT_EQ(a.getFloat("Glide"), 1.0f);
}

TEST_F(AnimatorTest, TheWorldAdvancesAnimatorsByTheScaledFrameTime) {
    auto& a = animate(R"({"layers": [{"name": "Base", "states": [{"name": "Beat", "length": 1}]}]})");
    EXPECT_EQ(world.system<engine::AnimatorSystem>().count(), 1u);
    world.time().timeScale = 0.5f;
    // 0.1 seconds at scale 0.5 is 0.05 seconds, and with a length of 1 also 0.05 passes.
    world.frame(0.1f);
    EXPECT_NEAR(a.stateTime(), 0.05, 1e-6);
    // At scale 0 the frame still runs, but the state time stands still.
    world.time().timeScale = 0.0f;
    world.frame(0.1f);
    EXPECT_NEAR(a.stateTime(), 0.05, 1e-6);
    world.time().timeScale = 1.0f;
    // An inactive object takes its animator out of the system, so the next frame does not reach
    // it.
    model->setActive(false);
    EXPECT_EQ(world.system<engine::AnimatorSystem>().count(), 0u);
    world.frame(0.1f);
    model->setActive(true);
    world.frame(0.1f);
    // The 0.05 from before is gone: play starts anew at 0 and one frame adds 0.1. Carrying on
    // would have given 0.15.
    EXPECT_NEAR(a.stateTime(), 0.1, 1e-6); // re-entered after being switched off
}

TEST_F(AnimatorTest, ACopiedAnimatorPlaysOnItsOwn) {
    auto& a = animate(R"({"parameters": [{"name": "Flap", "value": 0}],
        "layers": [{"name": "Base", "states": [{"name": "Beat", "length": 1,
            "tracks": [{"target": "Wing", "interpolation": "linear", "rotation": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [0, 0, 90]}]}]}]}]})");
    a.advance(0.5f);
    // Copied in the middle of a pass, at 0.5, to show whether the playing position goes along with
    // the copy.
    engine::Object* copy = world.instantiate(*model);
    auto* b = copy->get<engine::Animator>();
    ASSERT_NE(b, nullptr);
    // The copy refers to the same controller object; what differs between the two is the state of
    // play.
    EXPECT_EQ(b->controller, a.controller);
    // The copy starts at 0, so a quarter of 90 degrees is 22.5; going on from 0.5 would give 67.5.
    // The original was not advanced and stays at 45, which also shows that the copy poses its own
    // Wing.
    b->advance(0.25f);
    expectNear(copy->find("Wing")->localRotation(), Quaternion::euler(0, 0, 22.5f));
    expectNear(wing->localRotation(), Quaternion::euler(0, 0, 45));
}

} // namespace
