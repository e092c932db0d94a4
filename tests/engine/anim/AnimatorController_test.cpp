/*
 * Loads controllers from JSON text and checks what loading makes of them. The first test reads a
 * valid controller and looks at the indices, enum values and event order derived from its names
 * and strings. The second feeds in faulty ones and expects each load to throw a SceneError that
 * tells what is wrong and in which file. Both go through the fixture's controller(), which writes
 * the text to a scratch file before loading it.
 */
#include "engine/asset/SceneError.h"
#include "tests/engine/anim/AnimTestSupport.h"

#include <gtest/gtest.h>

using animtest::AnimFixture;

namespace {

class AnimatorControllerTest : public AnimFixture {};

TEST_F(AnimatorControllerTest, LoadingResolvesNamesAndSortsEvents) {
    // The entry state and the events are deliberately not in first place or in time order, so an
    // index left at 0 or a list left unsorted would be noticed.
    auto c = controller(R"({
        "parameters": [{"name": "Flap"}, {"name": "FlapSpeed", "value": 2.5}],
        "layers": [{"name": "Wings", "entry": "Beat", "states": [
            {"name": "Rest", "transitions": [{"to": "Beat", "conditions": [{"parameter": "Flap", "mode": "Greater", "threshold": 0.5}]}]},
            {"name": "Beat", "speedParameter": "FlapSpeed", "loop": false,
             "events": [{"time": 0.8, "method": "B"}, {"time": 0.2, "method": "A"}],
             "curves": [{"parameter": "Flap", "interpolation": "step", "keys": [{"t": 0, "v": 1}]}],
             "transitions": [{"to": "Rest", "conditions": [{"parameter": "Flap", "mode": "Less", "threshold": 0.5}]}]}]}]})");
    ASSERT_TRUE(c);
    ASSERT_EQ(c->layers.size(), 1u);
    const auto& layer = c->layers[0];
    // "Beat" is the second state, so its index is 1; falling back to the first state would give 0.
    EXPECT_EQ(layer.entryIndex, 1);
    // "Rest" comes before "Beat" in the list, so this name points forward to a state that is read
    // later.
    EXPECT_EQ(layer.states[0].transitions[0].targetIndex, 1);
    EXPECT_EQ(layer.states[0].transitions[0].conditions[0].parameterIndex, 0);
    EXPECT_EQ(layer.states[1].transitions[0].conditions[0].comparison,
              engine::AnimatorController::Comparison::Less);
    // Parameters are numbered in the order they are declared: Flap is 0 and FlapSpeed is 1.
    EXPECT_EQ(layer.states[1].speedParameterIndex, 1);
    EXPECT_FALSE(layer.states[1].loop);
    // Event A at 0.2 was listed after B at 0.8; sorting by time brings it to the front.
    EXPECT_EQ(layer.states[1].events[0].method, "A");
    EXPECT_EQ(layer.states[1].curves[0].mode, engine::AnimatorController::Interpolation::Step);
    EXPECT_EQ(c->stateIndex(0, "Rest"), 0);
    // There is only layer 0. A layer index out of range gives -1, the same answer a caller can
    // test for with any lookup that finds nothing.
    EXPECT_EQ(c->stateIndex(1, "Rest"), -1);
    EXPECT_EQ(c->parameterIndex("FlapSpeed"), 1);
}

TEST_F(AnimatorControllerTest, AFaultyControllerIsRefusedWithThePlaceOfTheFault) {
    // One faulty "fields" object and a piece of the message that its loading must produce.
    struct Case {
        const char* fields;
        const char* message;
    };
    // Each row holds one fault, so the message can be tied to it. Transitions are counted from 1
    // in messages: the first one of state 'S' is "transition 1". The last row misspells a member
    // name on purpose; an unknown member is refused by its name instead of being ignored.
    const Case cases[] = {
        {R"({"parameters": [{"name": "A"}, {"name": "A"}]})", "parameter 'A': declared twice"},
        {R"({"parameters": [{"value": 1}]})", "a parameter needs a name"},
        {R"({"layers": [{"name": "L", "states": []}]})", "needs at least one state"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S"}, {"name": "S"}]}]})",
         "a second state of that name"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "length": 0}]}]})",
         "state 'S': the length must be above 0"},
        {R"({"layers": [{"name": "L", "entry": "X", "states": [{"name": "S"}]}]})",
         "no entry state named 'X'"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "speedParameter": "Fast"}]}]})",
         "no parameter named 'Fast'"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "transitions": [{"to": "T"}]}]}]})",
         "layer 'L', state 'S', transition 1: no state named 'T'"},
        {R"({"parameters": [{"name": "P"}], "layers": [{"name": "L", "states": [{"name": "S", "transitions": [
            {"to": "S", "conditions": [{"parameter": "P", "mode": "Equal"}]}]}]}]})",
         "condition mode 'Equal'"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "transitions": [
            {"to": "S", "conditions": [{"parameter": "Q"}]}]}]}]})",
         "no parameter named 'Q'"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "transitions": [{"to": "S", "duration": -1}]}]}]})",
         "the duration must be 0 or more"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "tracks": [
            {"target": "Wing", "rotation": [{"t": 0.5, "v": [0, 0, 0]}, {"t": 0.2, "v": [0, 0, 0]}]}]}]}]})",
         "track 'Wing': key times must not decrease"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "tracks": [
            {"target": "Wing", "position": [{"t": 1.5, "v": [0, 0, 0]}]}]}]}]})",
         "is outside 0 to 1"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "tracks": [{"target": "Wing", "interpolation": "cubic"}]}]}]})",
         "interpolation 'cubic'"},
        {R"({"parameters": [{"name": "P"}], "layers": [{"name": "L", "states": [{"name": "S", "curves": [{"parameter": "P"}]}]}]})",
         "curve 'P': a curve needs at least one key"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "events": [{"time": 2, "method": "Hop"}]}]}]})",
         "event time outside 0 to 1"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "events": [{"time": 0.5}]}]}]})",
         "an event needs a method name"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "hooks": [""]}]}]})",
         "a hook needs a class name"},
        {R"({"layers": [{"name": "L", "anyState": [{"to": "Nowhere"}], "states": [{"name": "S"}]}]})",
         "layer 'L', any state, transition 1: no state named 'Nowhere'"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "lenght": 1}]}]})", "lenght"},
    };
    for (const Case& c : cases) {
        // Puts the JSON of the row into each failure, since the rows share the same lines of code.
        SCOPED_TRACE(c.fields);
        try {
            controller(c.fields);
            // Reached only when loading did not throw, which means the faulty controller was
            // taken.
            ADD_FAILURE() << "accepted";
        } catch (const engine::SceneError& e) {
            // Only a part of the text is compared, so the wording around it may change without
            // breaking the row.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // The message must also name the file. The fixture wrote it under "Data/", and errors
            // give the path with "Assets/" in front.
            EXPECT_NE(std::string(e.what()).find("Assets/Data/Controller"), std::string::npos) << e.what();
        }
    }
}

} // namespace
