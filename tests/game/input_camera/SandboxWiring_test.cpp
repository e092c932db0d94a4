// The flight sandbox's wiring: every device reaches the values the bird and the camera read, through
// the scene's three mappings, the shipped input settings and the merge of the devices' values.
#include "engine/core/MathUtil.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"
#include "game/flight/BirdController.h"
#include "game/flight/FloatValue.h"
#include "game/gameplay/perchScript.h"
#include "game/input_camera/FlightCam.h"
#include "tests/game/input_camera/InjectedInput.h"
#include "tests/game/input_camera/SandboxFlight.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using inputtest::SandboxFlight;

namespace {

// The case tables store one of these instead of a pointer, so value() can look the number up
// afresh each time a test reads it.
enum class Reader { Roll, Pitch, Flap, Rush, OrbitX, OrbitY };

// Each test gets its own fixture object, hence a newly loaded scene: a game started or a camera
// turned in one test doesn't carry over to the next.
class SandboxWiring : public testing::Test {
protected:
    // Default-constructed, so there is no window and centreOf() gives points on a 1920 x 1080
    // layout.
    SandboxFlight sandbox;

    // A fatal failure here makes gtest skip the test body, which is why the helpers below can
    // dereference scene objects unchecked.
    void SetUp() override { ASSERT_TRUE(sandbox.loaded()) << sandbox.error(); }

    // Reads the value objects that the bird and the camera themselves hold, so a test passes only
    // if the input got as far as its consumer.
    float value(Reader r) const {
        const game::BirdController& bird = *sandbox.controller();
        const game::FlightCam& cam = *sandbox.camera()->get<game::FlightCam>();
        switch (r) {
        case Reader::Roll:
            return bird.RollAxisInput->Value;
        case Reader::Pitch:
            return bird.PitchAxisInput->Value;
        case Reader::Flap:
            return bird.FlapInput->Value;
        case Reader::Rush:
            return bird.RushInput->Value;
        case Reader::OrbitX:
            return cam.OrbitX->Value;
        case Reader::OrbitY:
            return cam.OrbitY->Value;
        }
        // Reached only by a number outside the enumerators; each of the six returns above.
        return 0;
    }
    // `path` has to name a child of HUD, since the result of find() is dereferenced without a
    // check.
    engine::Vector2 centreOf(const char* path) {
        const auto r =
            engine::UiSystem::of(sandbox.world).rectOf(*sandbox.world.findObject("HUD")->find(path));
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    bool started() const { return sandbox.world.findObject("Game")->get<game::perchScript>()->started; }
};

TEST_F(SandboxWiring, keys_fly_the_bird_and_turn_the_camera_without_starting_the_game) {
    struct Case {
        const char* key;
        Reader reader;
        float value;
    };
    // The signs fix the conventions: positive roll banks left, positive pitch is nose down. Arrows
    // and letters are mixed so that both key sets are covered.
    for (const Case c :
         {Case{"Left", Reader::Roll, 1}, Case{"D", Reader::Roll, -1}, Case{"Up", Reader::Pitch, 1},
          Case{"S", Reader::Pitch, -1}, Case{"Space", Reader::Flap, 1}, Case{"Left Shift", Reader::Rush, 1},
          Case{"Right Shift", Reader::Rush, 1}, Case{"E", Reader::OrbitX, 1}, Case{"Q", Reader::OrbitX, -1},
          Case{"R", Reader::OrbitY, 1}}) {
        SCOPED_TRACE(c.key);
        sandbox.press(c.key);
        // About thirty frames down and thirty up. The value must have settled at its full amount
        // by the end, and be back at exactly zero before the next key is tried.
        sandbox.run(0.5f);
        EXPECT_FLOAT_EQ(value(c.reader), c.value);
        sandbox.release(c.key);
        sandbox.run(0.5f);
        EXPECT_EQ(value(c.reader), 0.0f);
    }
    EXPECT_FALSE(started());
}

TEST_F(SandboxWiring, the_touch_controls_fly_the_bird_and_their_first_press_starts_the_game) {
    auto& ui = engine::UiSystem::of(sandbox.world);
    sandbox.run(0.1f);
    // The sandbox opens on its menu; its play control begins a game, whose clock waits for a press.
    sandbox.world.findObject("Game")->get<game::perchScript>()->RestartScene();
    sandbox.run(0.1f);
    // Without this check the later EXPECT_TRUE would prove nothing, as the game might have been
    // running before the press.
    EXPECT_FALSE(started());
    ui.pointerDown(1, centreOf("Flap"));
    sandbox.run(0.1f);
    EXPECT_EQ(value(Reader::Flap), 1.0f);
    EXPECT_EQ(value(Reader::Rush), 0.0f);
    EXPECT_TRUE(started());
    // No frame runs between this release and the next press; pointer ids differ, so the two
    // presses stay separate.
    ui.pointerUp(1, centreOf("Flap"));

    // The stall button asks for flap and rush together: a hover.
    ui.pointerDown(2, centreOf("Stall"));
    sandbox.run(0.1f);
    EXPECT_EQ(value(Reader::Flap), 1.0f);
    EXPECT_EQ(value(Reader::Rush), 1.0f);
    ui.pointerUp(2, centreOf("Stall"));
    sandbox.run(0.1f);
    EXPECT_EQ(value(Reader::Flap), 0.0f);
    EXPECT_EQ(value(Reader::Rush), 0.0f);

    // The stick pushed right and up: a bank to the right and the nose down, by the default options.
    ui.pointerDown(3, centreOf("Stick"));
    // Screen y grows downward, so -400 is up. Equal offsets give a diagonal, and the stick is
    // expected to be limited to length 1: 400 / 565.7 = 0.707 on each axis, not 1 and 1. Roll is
    // negative because right is the negative bank.
    ui.pointerMove(3, centreOf("Stick") + engine::Vector2{400, -400});
    sandbox.run(0.1f);
    EXPECT_NEAR(value(Reader::Roll), -std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(value(Reader::Pitch), std::sqrt(0.5f), 1e-3f);
    ui.pointerUp(3, centreOf("Stick"));
    sandbox.run(0.1f);
    EXPECT_EQ(value(Reader::Roll), 0.0f);
}

TEST_F(SandboxWiring, a_controller_flies_the_bird_and_turns_the_camera) {
    inputtest::VirtualPad pad;
    ASSERT_TRUE(pad.attached()) << pad.error();

    // An axis or button of -1 means the case doesn't use one; `raw` counts only with an axis.
    struct Case {
        const char* what;
        int axis, raw, button;
        Reader reader;
        float value;
    };
    // SDL reports a stick pushed forward as negative y, so -32768 is expected to arrive as +1 for
    // pitch and OrbitY.
    for (const Case c :
         {Case{"left stick right banks right", SDL_CONTROLLER_AXIS_LEFTX, 32767, -1, Reader::Roll, -1},
          Case{"left stick forward: nose down", SDL_CONTROLLER_AXIS_LEFTY, -32768, -1, Reader::Pitch, 1},
          Case{"right stick right", SDL_CONTROLLER_AXIS_RIGHTX, 32767, -1, Reader::OrbitX, 1},
          Case{"right stick forward", SDL_CONTROLLER_AXIS_RIGHTY, -32768, -1, Reader::OrbitY, 1},
          Case{"A flaps", -1, 0, SDL_CONTROLLER_BUTTON_A, Reader::Flap, 1},
          Case{"B rushes", -1, 0, SDL_CONTROLLER_BUTTON_B, Reader::Rush, 1},
          Case{"right trigger flaps", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, -1, Reader::Flap, 1},
          Case{"left trigger rushes", SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, -1, Reader::Rush, 1}}) {
        SCOPED_TRACE(c.what);
        // A trigger rests at the bottom of its raw range and a stick in the middle. Putting a
        // trigger back to 0 would leave it half pulled, and the zero check below could fail.
        const bool trigger =
            c.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || c.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        if (c.axis >= 0) pad.setAxis(c.axis, c.raw);
        if (c.button >= 0) pad.setButton(c.button, true);
        sandbox.run(0.1f);
        EXPECT_FLOAT_EQ(value(c.reader), c.value);
        if (c.axis >= 0) pad.setAxis(c.axis, trigger ? -32768 : 0);
        if (c.button >= 0) pad.setButton(c.button, false);
        sandbox.run(0.1f);
        EXPECT_EQ(value(c.reader), 0.0f);
    }
    EXPECT_FALSE(started());
}

TEST_F(SandboxWiring, the_reset_key_and_the_right_stick_click_put_the_camera_back_behind_the_bird) {
    inputtest::VirtualPad pad;
    ASSERT_TRUE(pad.attached()) << pad.error();

    const game::FlightCam& cam = *sandbox.camera()->get<game::FlightCam>();
    sandbox.run(1.0f);
    // Kept relative to the bird, after a second to settle, so the comparison at the end doesn't
    // depend on where the bird stands.
    const engine::Vector3 behind = sandbox.camera()->position() - sandbox.bird()->position();
    for (const char* how : {"key C", "right stick click"}) {
        SCOPED_TRACE(how);
        sandbox.press("E"); // look right: the camera swings round the bird
        sandbox.run(1.0f);
        sandbox.release("E");
        sandbox.run(0.3f);
        // Makes sure there is a turn to undo; otherwise a reset that did nothing would pass.
        ASSERT_GT(std::abs(cam.orbitAngles().x), 30.0f);
        // Compared as a std::string because == on two char pointers would compare addresses, not
        // text.
        if (std::string(how) == "key C") {
            sandbox.press("C");
            sandbox.run(0.1f);
            sandbox.release("C");
        } else {
            pad.setButton(SDL_CONTROLLER_BUTTON_RIGHTSTICK, true);
            sandbox.run(0.1f);
            pad.setButton(SDL_CONTROLLER_BUTTON_RIGHTSTICK, false);
        }
        // The orbit angle must be exactly zero, while the camera's place gets a second to swing
        // back and a 0.05 tolerance.
        sandbox.run(1.0f);
        EXPECT_EQ(cam.orbitAngles().x, 0.0f);
        EXPECT_LT((sandbox.camera()->position() - sandbox.bird()->position() - behind).length(), 0.05f);
    }
    EXPECT_FALSE(started());
}

TEST_F(SandboxWiring, the_bird_stands_on_its_roof_and_takes_off_on_a_flap) {
    sandbox.run(1.0f);
    EXPECT_EQ(sandbox.state(), "Standing");
    // Taken before the flap, as the height that the climb is measured from.
    const float roof = sandbox.bird()->position().y;
    sandbox.press("Space");
    sandbox.run(0.3f);
    sandbox.release("Space");
    sandbox.run(1.0f);
    // The states depend on time: 1.3 s after the key went down the bird is still taking off, and a
    // second later it is flying.
    EXPECT_EQ(sandbox.state(), "TakeOff");
    EXPECT_GT(sandbox.bird()->position().y, roof + 1.0f);
    sandbox.run(1.0f);
    EXPECT_EQ(sandbox.state(), "Flying");
}

} // namespace
