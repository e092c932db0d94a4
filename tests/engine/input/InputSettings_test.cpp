/*
 * Loads input settings through the asset database and checks them both as data and by their
 * effect: which names they hold, and what axis and button values come out once key events have
 * gone through a world's frame. A test either reads the shipped file or writes its own, and hands
 * the result to an InputTestWorld. The asset database is one shared instance, so the tests that
 * depend on a fresh load clear it first.
 */
#include "engine/asset/AssetDatabase.h"
#include "engine/input/InputTypes.h"
#include "tests/engine/input/InputTestWorld.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/ScratchAssets.h"

#include <gtest/gtest.h>

using engine::InputSettings;
using testsupport::InputTestWorld;

namespace {

TEST(InputSettingsFile, the_shipped_settings_have_every_name_the_game_reads_and_no_bad_binding) {
    engine::registerInputTypes();
    engine::AssetDatabase::instance().clear();
    // The recorder has to exist before the load, because bad bindings are reported while the file
    // is being loaded.
    testsupport::LogRecorder log;
    auto s = engine::AssetDatabase::instance().load<InputSettings>(InputSettings::kDefaultPath);
    ASSERT_NE(s, nullptr);
    for (const char* axis : {"Roll", "Pitch", "OrbitX", "OrbitY", "Axis 1", "Axis 2", "Axis 3", "Axis 4",
                             "Axis 5", "Axis 6", "Axis 7"})
        EXPECT_TRUE(s->hasAxis(axis)) << axis;
    for (const char* button : {"Flap", "Rush"})
        EXPECT_TRUE(s->hasButton(button)) << button;
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST(InputSettingsFile, the_input_loads_the_shipped_settings_by_itself) {
    engine::AssetDatabase::instance().clear();
    InputTestWorld w;
    w.frame();
    ASSERT_NE(w.input.settings(), nullptr);
    EXPECT_EQ(w.input.settings()->path(), InputSettings::kDefaultPath);
}

struct KeyCase {
    const char* key;
    const char* axis;
    float sign;
};

class ShippedKeys : public testing::TestWithParam<KeyCase> {};

// Roll is positive to the left, pitch positive nose down (the flight model's signs).
TEST_P(ShippedKeys, drive_their_axis_in_the_documented_direction) {
    InputTestWorld w;
    // The key goes down once and is never released, so it counts as held through all the frames
    // below.
    InputTestWorld::key(GetParam().key, true);
    // Thirty frames of 1/60 s are half a second, time for an axis that moves gradually to reach
    // its full value of 1 or -1.
    for (int i = 0; i < 30; ++i)
        w.frame();
    EXPECT_FLOAT_EQ(w.input.getAxis(GetParam().axis), GetParam().sign);
}

// The generated names join key and axis, such as Left_Roll. GoogleTest accepts only letters,
// digits and underscores there, so a key name with a space would need converting first.
INSTANTIATE_TEST_SUITE_P(
    Desktop, ShippedKeys,
    testing::Values(KeyCase{"Left", "Roll", 1}, KeyCase{"A", "Roll", 1}, KeyCase{"Right", "Roll", -1},
                    KeyCase{"D", "Roll", -1}, KeyCase{"Up", "Pitch", 1}, KeyCase{"W", "Pitch", 1},
                    KeyCase{"Down", "Pitch", -1}, KeyCase{"S", "Pitch", -1}, KeyCase{"E", "OrbitX", 1},
                    KeyCase{"Q", "OrbitX", -1}, KeyCase{"R", "OrbitY", 1}, KeyCase{"F", "OrbitY", -1}),
    [](const testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.key) + "_" + i.param.axis; });

TEST(InputSettingsFile, shipped_buttons_flap_on_space_and_rush_on_either_shift) {
    InputTestWorld w;
    InputTestWorld::key("Space", true);
    InputTestWorld::key("Right Shift", true);
    w.frame();
    EXPECT_TRUE(w.input.getButtonDown("Flap"));
    EXPECT_TRUE(w.input.getButton("Rush"));
}

TEST(InputSettingsFile, a_name_that_means_nothing_is_reported_with_the_file_and_the_rest_still_works) {
    engine::registerInputTypes();
    testsupport::ScratchAssets assets;
    // Six names here mean nothing, three in the axis and three in the button, beside the valid
    // keys Right and Space.
    assets.write("Data/Odd.json", R"({"type": "InputSettings", "fields": {
        "axes": [ { "name": "Roll", "positiveKey": "Hyperspace", "negativeKey": "Right",
                    "controllerAxis": "leftz", "mouseAxis": "q", "sensitivity": 0 } ],
        "buttons": [ { "name": "Flap", "keys": ["Space", "Meta Flap"], "controllerButtons": ["zz"],
                       "mouseButtons": ["fourth"] } ] }})");
    testsupport::LogRecorder log;
    auto s = engine::AssetDatabase::instance().load<InputSettings>("Assets/Data/Odd.json");
    ASSERT_NE(s, nullptr);
    for (const char* what : {"axis 'Roll': unknown key 'Hyperspace'", "unknown controller axis 'leftz'",
                             "unknown mouse axis 'q'", "button 'Flap': unknown key 'Meta Flap'",
                             "unknown controller button 'zz'", "unknown mouse button 'fourth'"})
        EXPECT_TRUE(log.contains(what)) << what;
    // One message per bad name, each with the path; a seventh would mean that a valid name was
    // reported too.
    EXPECT_EQ(log.count("Assets/Data/Odd.json"), 6u);

    InputTestWorld w(s);
    InputTestWorld::key("Right", true);
    InputTestWorld::key("Space", true);
    w.frame();
    // Right is the negative key, hence -1. With sensitivity 0 the full value is there after a
    // single frame.
    EXPECT_FLOAT_EQ(w.input.getAxis("Roll"), -1.0f);
    EXPECT_TRUE(w.input.getButton("Flap"));
}

} // namespace
