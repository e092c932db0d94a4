// The keyboard and controller mappings on the world's real input, fed with injected key events and
// input settings of the test's own.
#include "engine/asset/AssetDatabase.h"
#include "engine/input/InputSettings.h"
#include "engine/input/InputTypes.h"
#include "game/input_camera/ControllerInputMapping.h"
#include "game/input_camera/InputMapping.h"
#include "game/input_camera/InputMerge.h"
#include "tests/game/input_camera/InjectedInput.h"

#include <gtest/gtest.h>

#include <string>

using game::FloatValueList;
using inputtest::InjectedInput;
using inputtest::valueOf;

namespace {

// Gives a mapping four axes and four buttons under made-up names, with all its value lists still
// empty. A test fills just the slots it is about, injects keys and runs a frame, which is when the
// mapping reads the input and writes the values.
class InputMappingTest : public ::testing::Test {
protected:
    // Each axis lists its name, then the positive key, then the negative one: J takes AxisA to +1
    // and L takes it to -1.
    InjectedInput in{InjectedInput::settingsWith(
        {{"AxisA", "J", "L"}, {"AxisB", "U", "O"}, {"AxisC", "N", "M"}, {"AxisD", "Y", "H"}},
        {{"ButtonA", "K"}, {"ButtonB", "I"}, {"ButtonC", "P"}, {"ButtonD", "B"}})};
    game::InputMapping* mapping = nullptr;

    void SetUp() override {
        mapping = in.world.create("Input")->add<game::InputMapping>();
        mapping->InputAxis0Name = "AxisA";
        mapping->InputAxis1Name = "AxisB";
        mapping->InputAxis2Name = "AxisC";
        mapping->InputAxis3Name = "AxisD";
        mapping->InputButton0Name = "ButtonA";
        mapping->InputButton1Name = "ButtonB";
        mapping->InputButton2Name = "ButtonC";
        mapping->InputButton3Name = "ButtonD";
    }
    // Numbers the lists 0 to 3 for axes and 4 to 7 for buttons, in the order in which the
    // mapping's writes are expected to land. The pointers lead into the component, so a change to
    // a slot changes the mapping itself.
    FloatValueList* slot(int i) {
        FloatValueList* slots[] = {&mapping->PropagateInputAxis0,   &mapping->PropagateInputAxis1,
                                   &mapping->PropagateInputAxis2,   &mapping->PropagateInputAxis3,
                                   &mapping->PropagateInputButton0, &mapping->PropagateInputButton1,
                                   &mapping->PropagateInputButton2, &mapping->PropagateInputButton3};
        return slots[i];
    }
};

TEST_F(InputMappingTest, buttons_write_exactly_1_while_held_and_0_otherwise) {
    struct Case {
        float before;
        bool held;
        float after;
    };
    // The starting values are neither 0 nor 1, so a pass proves that the frame wrote the value:
    // 0.37 must become 1 when held, and 7.5 must become 0 when not.
    for (const Case c : {Case{0.37f, true, 1.0f}, Case{0.37f, false, 0.0f}, Case{-3.0f, true, 1.0f},
                         Case{7.5f, false, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.before << (c.held ? " held" : " released"));
        auto v = valueOf(c.before);
        mapping->PropagateInputButton0 = {v};
        if (c.held) in.press("K");
        in.frame();
        EXPECT_EQ(v->Value, c.after);
        in.release("K");
        in.frame();
        EXPECT_EQ(v->Value, 0.0f);
    }
}

TEST_F(InputMappingTest, axes_write_the_input_settings_value) {
    // Keys move the axis at its sensitivity: 2 units/s over a 0.1 s frame is 0.2 a frame.
    auto v = valueOf(0);
    mapping->PropagateInputAxis2 = {v};
    // Set after the input got its settings, and still in force, because both hold the same object.
    // With the default of 0 the axis would jump straight to -1.
    in.settings->axes[2].sensitivity = 2.0f;
    in.press("M"); // AxisC's negative key
    in.frame(0.1f);
    EXPECT_FLOAT_EQ(v->Value, -0.2f);
    in.frame(0.1f);
    EXPECT_FLOAT_EQ(v->Value, -0.4f);
    // Compared exactly, not within a tolerance: the mapping has to pass on the input's own reading
    // without computing anything from it.
    EXPECT_EQ(v->Value, in.input().getAxis("AxisC"));
}

TEST_F(InputMappingTest, a_value_in_two_slots_ends_the_frame_with_the_later_slot) {
    struct Case {
        int first, second; // slots 0-3 axes, 4-7 buttons
    };
    // Axis readings are +1 (AxisA J, AxisB U, AxisC N, AxisD Y held); buttons are 0 (none held);
    // so the later slot shows whichever it is.
    in.press("J");
    in.press("U");
    in.press("N");
    in.press("Y");
    // The slot number decides, not the order in which the value was added: {0, 4} and {4, 0} both
    // end at 0, because button slot 4 is written after axis slot 0 has put 1 there. In {2, 3} both
    // are axes, so the value ends at 1.
    for (const Case c : {Case{0, 4}, Case{1, 7}, Case{3, 5}, Case{4, 0}, Case{2, 3}, Case{0, 1}}) {
        SCOPED_TRACE(testing::Message() << "slots " << c.first << " and " << c.second);
        // The mapping lives through all the cases, so a value left in a slot by the last one would
        // go on being written.
        for (int i = 0; i < 8; ++i)
            slot(i)->clear();
        auto v = valueOf(0.5f);
        slot(c.first)->push_back(v);
        slot(c.second)->push_back(v);
        in.frame();
        const int later = std::max(c.first, c.second);
        EXPECT_EQ(v->Value, later < 4 ? 1.0f : 0.0f);
    }
}

TEST_F(InputMappingTest, every_value_of_a_list_is_written_and_unlisted_ones_keep_theirs) {
    auto a = valueOf(0), b = valueOf(0), untouched = valueOf(0.25f);
    // The null sits between two real values on purpose: it has to be passed over without ending
    // the walk, or b would stay at 0.
    mapping->PropagateInputButton1 = {a, nullptr, b};
    in.press("I");
    in.frame();
    EXPECT_EQ(a->Value, 1.0f);
    EXPECT_EQ(b->Value, 1.0f);
    EXPECT_EQ(untouched->Value, 0.25f);
}

class ControllerMappingTest : public ::testing::Test {
protected:
    // "Axis 1" to "Axis 7" on the keys 1 to 7 (positive) and F1 to F7 (negative), taking the keys'
    // value at once.
    InjectedInput in{InjectedInput::settingsWith({{"Axis 1", "1", "F1"},
                                                  {"Axis 2", "2", "F2"},
                                                  {"Axis 3", "3", "F3"},
                                                  {"Axis 4", "4", "F4"},
                                                  {"Axis 5", "5", "F5"},
                                                  {"Axis 6", "6", "F6"},
                                                  {"Axis 7", "7", "F7"}},
                                                 {})};
};

TEST_F(ControllerMappingTest, slot_n_carries_axis_n_unchanged) {
    auto* mapping = in.world.create("Pad")->add<game::ControllerInputMapping>();
    FloatValueList* slots[] = {&mapping->PropagateInputAxis1To, &mapping->PropagateInputAxis2To,
                               &mapping->PropagateInputAxis3To, &mapping->PropagateInputAxis4To,
                               &mapping->PropagateInputAxis5To, &mapping->PropagateInputAxis6To,
                               &mapping->PropagateInputAxis7To};
    std::shared_ptr<game::FloatValue> values[7];
    for (int i = 0; i < 7; ++i) {
        // Starting at 0.5 shows that idle axes are written too: six of the seven values must drop
        // to 0 in the first round.
        values[i] = valueOf(0.5f);
        *slots[i] = {values[i]};
    }
    for (int pushed = 0; pushed < 7; ++pushed) {
        SCOPED_TRACE(testing::Message() << "Axis " << pushed + 1);
        // The F keys are the negative ones, so the first round presses F1 and expects -1 in slot 1
        // and 0 in the rest.
        const std::string key = std::string("F") + std::to_string(pushed + 1);
        in.press(key);
        in.frame();
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(values[i]->Value, i == pushed ? -1.0f : 0.0f) << "slot " << i + 1;
        // Let go before the next round, or this axis would still read -1 when only the next one
        // may.
        in.release(key);
    }
}

TEST_F(InputMappingTest, slots_without_values_are_skipped_and_read_nothing) {
    auto only = valueOf(0);
    mapping->PropagateInputButton3 = {only};
    // Both unknown names belong to slots with empty lists. If the mapping looked them up anyway,
    // the input would log a complaint and warnings() would pick it up.
    mapping->InputAxis1Name = "NoSuchAxis";
    mapping->InputButton0Name = "NoSuchButton";
    in.press("B");
    in.frame();
    EXPECT_EQ(only->Value, 1.0f);
    EXPECT_TRUE(in.warnings().empty()) << "names of slots without values are never looked up";
}

TEST(InputMappingStart, a_scene_mapping_reads_the_shipped_settings_from_the_first_frame_on) {
    // No input made by hand: the mapping of a freshly loaded scene brings the world's input along.
    engine::registerInputTypes();
    engine::AssetDatabase::instance().setRoot(ZORVEK_SOURCE_ASSETS);
    // Drops whatever earlier tests loaded, so the settings are read afresh from the root set just
    // above.
    engine::AssetDatabase::instance().clear();
    // Declared before the world, so it also records what is logged while the world is built and
    // torn down.
    testsupport::LogRecorder log;
    engine::World world;
    auto* mapping = world.create("Input")->add<game::InputMapping>();
    auto flap = valueOf(0);
    mapping->InputButton0Name = "Flap";
    mapping->PropagateInputButton0 = {flap};
    world.frame(1.0f / 60.0f);
    // The streamed part is evaluated only if the check fails, and then the log holds at least one
    // line, so front() has something to return.
    EXPECT_FALSE(log.contains("Input: no virtual")) << log.lines.front();
    inputtest::injectKey(engine::Input::of(world), "Space", true);
    world.frame(1.0f / 60.0f);
    EXPECT_EQ(flap->Value, 1.0f);
}

TEST(InputMergeTest, the_source_pushed_furthest_wins_the_first_of_equals) {
    struct Case {
        float keys, pad, touch;
        float merged;
    };
    InjectedInput in{InjectedInput::settingsWith({}, {})};
    auto* merge = in.world.create("Merge")->add<game::InputMerge>();
    // The target starts at 0.5, so the first case, with all sources at 0, passes only if the merge
    // writes a zero as well.
    auto keys = valueOf(0), pad = valueOf(0), touch = valueOf(0), to = valueOf(0.5f);
    merge->Channels.push_back({{keys, pad, touch}, to});
    for (const Case c : {Case{0, 0, 0, 0}, Case{1, 0, 0, 1}, Case{0, -0.6f, 0.3f, -0.6f},
                         Case{0.5f, -0.5f, 0, 0.5f}, Case{0, 0, 1, 1}, Case{-1, 0.99f, 0, -1}}) {
        keys->Value = c.keys;
        pad->Value = c.pad;
        touch->Value = c.touch;
        in.frame();
        EXPECT_EQ(to->Value, c.merged) << c.keys << " " << c.pad << " " << c.touch;
    }
}

} // namespace
