#pragma once
// A headless world on the real physics engine with a bird in it, the four shared inputs the flight
// model reads, a flight profile and a game controller. The bird is the game's own prefab or a small
// one built here; the inputs are plain values the test writes between frames, as the input
// mappings do once a frame.
//
//     BirdTestWorld w;
//     w.staticBox("Perch", {0, -0.5f, 0}, {4, 1, 4});
//     w.addTestBird({0, 0.3f, 0});
//     w.settle();                      // stands on the box
//     w.press(w.flap);                 // takes off
#include "engine/core/Vector3.h"
#include "game/flight/BirdController.h"
#include "game/gameplay/perchScript.h"
#include "tests/support/PhysicsTestWorld.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Animator;
class Object;
class RigidBody;
} // namespace engine

namespace game {
class FlightProfile;
class FloatValue;
} // namespace game

namespace testsupport {

// Registers every engine and game type with the type registry (scene and asset files need them).
void registerAllTypes();

class BirdTestWorld : public PhysicsTestWorld {
public:
    // Assets load from the game's own Assets folder.
    BirdTestWorld();
    ~BirdTestWorld();

    // A new profile (the defaults) unless a test swaps in another before adding the bird.
    std::shared_ptr<game::FlightProfile> profile;
    std::shared_ptr<game::FloatValue> roll, pitch, flap, rush;
    // The game controller, on an object named "Game".
    game::perchScript* perch = nullptr;

    // The bird added last, its parts and its controller.
    engine::Object* bird = nullptr;
    game::BirdController* controller = nullptr;
    engine::RigidBody* body = nullptr;
    engine::Animator* animator = nullptr;

    // A small bird built in code: "Bird" (capsule along the nose, rigid body, controller) with the
    // animated "Model" below it (wing animator with a standing, take-off, flapping, gliding and
    // diving state; renderers; the hop event receiver), and optionally a ragdoll template
    // "BirdRagdoll" (a "Spine" and a "Head" joined by a cone-twist joint).
    engine::Object* addTestBird(const engine::Vector3& position, bool withRagdoll = true);
    // The game's bird prefab and its ragdoll prefab, wired to this world's inputs, profile and game
    // controller. Null when the prefab does not exist.
    engine::Object* addPrefabBird(const engine::Vector3& position,
                                  const std::string& prefab = "Assets/Prefabs/Bird.json",
                                  const std::string& ragdoll = "Assets/Prefabs/BirdRagdoll.json");

    // The current state's display name; "" when there is none.
    std::string_view state() const;
    game::BirdState* currentState() const;
    // Puts the bird into a new state of type S, as if a transition had just created it.
    template <class S> S& enter() {
        auto s = std::make_unique<S>(*controller, engine::Ref<game::perchScript>(perch));
        S& made = *s;
        controller->replaceState(std::move(s));
        return made;
    }

    // Steps until `done` holds (checked after each step) or `seconds` have passed; true when it held.
    bool stepUntil(const std::function<bool()>& done, float seconds);
    // Steps until the bird's state is `name`.
    bool stepUntilState(std::string_view name, float seconds);
    // Runs the frames until the bird stands perched on what it touches.
    bool settle(float seconds = 3.0f);
    // A button goes from 0 to 1 (the value changes, as the standing bird needs) for the next frames.
    void press(game::FloatValue& button);
    void release(game::FloatValue& button);
    void setInputs(float rollValue, float pitchValue, float flapValue, float rushValue);

    // A player's hands for one frame, written into the inputs. Flying: flaps, banks towards
    // `target` and pitches for its height.
    void steerTowards(const engine::Vector3& target);
    // Hovering: holds flap and rush and slides the bird over `spot` with the stick.
    void hoverTowards(const engine::Vector3& spot);

    // Objects of the world with this name that are active in the hierarchy.
    int countActive(std::string_view name) const;
    // Whether every renderer of the bird's visible model is enabled.
    bool modelShown() const;
    // Whether every collider of the bird is solid (not a trigger).
    bool collidersSolid() const;

private:
    void wire(engine::Object* birdObject, engine::Object* ragdollTemplate);
    std::string previousAssetRoot_;
};

} // namespace testsupport
