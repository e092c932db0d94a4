/*
 * Sets up a bird in an engine World and drives it for flight tests. A bird is built from code or
 * from prefabs, and both ways end in wire(), which points the controller at the shared roll,
 * pitch, flap and rush values that the input helpers write. A test adds a bird, sets inputs, steps
 * the world and then asks about state, objects, renderers or colliders. Most helpers use the
 * pointers set by wire(), so a bird must be added first. The asset root belongs to the whole
 * process, so it is switched on construction and put back on destruction.
 */
#include "tests/support/BirdTestWorld.h"

#include "app/Registration.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/asset/AssetDatabase.h"
#include "engine/asset/FieldReader.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "game/flight/BirdState.h"
#include "game/flight/FlightProfile.h"
#include "game/flight/FloatValue.h"
#include "game/flight/PropagateAnimatorEvents.h"
#include "tests/support/Pilot.h"

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

namespace testsupport {

using engine::Object;
using engine::Vector3;

namespace {

// The test bird's wings: legs down while standing; a take-off clip that hops a fifth of the way in;
// a wing beat whose speed follows "FlapSpeed", pushing on the down-stroke; spread wings when
// gliding, folded ones in a dive. "Land" with "Flap" 0 is the standing pose (a crash too).
const char* const kTestWings = R"({
  "parameters": [
    {"name": "Flap"}, {"name": "Rush"}, {"name": "FlapSpeed", "value": 2.5}, {"name": "Land", "value": 1},
    {"name": "NormalizedForce"}, {"name": "NormalizedGlideArea"}
  ],
  "layers": [{"name": "Wings", "entry": "Standing", "states": [
    {"name": "Standing",
     "tracks": [{"target": "Wing_L", "rotation": [{"t": 0, "v": [0, 0, -70]}]},
                {"target": "Wing_R", "rotation": [{"t": 0, "v": [0, 0, 70]}]}],
     "curves": [{"parameter": "NormalizedForce", "keys": [{"t": 0, "v": 0}]},
                {"parameter": "NormalizedGlideArea", "keys": [{"t": 0, "v": 0}]}],
     "transitions": [{"to": "TakeOff", "conditions": [{"parameter": "Flap", "mode": "Greater", "threshold": 0.5}]},
                     {"to": "Gliding", "conditions": [{"parameter": "Land", "mode": "Less", "threshold": 0.5}]}]},
    {"name": "TakeOff", "length": 0.5, "loop": false,
     "events": [{"time": 0.2, "method": "TakeOffHopEvent"}],
     "curves": [{"parameter": "NormalizedForce", "keys": [{"t": 0, "v": 0}, {"t": 0.4, "v": 1}, {"t": 0.8, "v": 0}, {"t": 1, "v": 1}]},
                {"parameter": "NormalizedGlideArea", "keys": [{"t": 0, "v": 0.2}, {"t": 1, "v": 0.8}]}],
     "transitions": [{"to": "Flapping", "exitTime": 1}]},
    {"name": "Flapping", "speedParameter": "FlapSpeed",
     "tracks": [{"target": "Wing_L", "rotation": [{"t": 0, "v": [0, 0, -40]}, {"t": 0.5, "v": [0, 0, 40]}, {"t": 1, "v": [0, 0, -40]}]},
                {"target": "Wing_R", "rotation": [{"t": 0, "v": [0, 0, 40]}, {"t": 0.5, "v": [0, 0, -40]}, {"t": 1, "v": [0, 0, 40]}]}],
     "curves": [{"parameter": "NormalizedForce",
                 "keys": [{"t": 0, "v": 0}, {"t": 0.25, "v": 1}, {"t": 0.5, "v": 0}, {"t": 0.75, "v": -0.5}, {"t": 1, "v": 0}]},
                {"parameter": "NormalizedGlideArea", "keys": [{"t": 0, "v": 0.8}]}],
     "transitions": [{"to": "Standing", "conditions": [{"parameter": "Land", "mode": "Greater", "threshold": 0.5},
                                                       {"parameter": "Flap", "mode": "Less", "threshold": 0.5}]},
                     {"to": "Diving", "conditions": [{"parameter": "Rush", "mode": "Greater", "threshold": 0.5},
                                                     {"parameter": "Flap", "mode": "Less", "threshold": 0.5}]},
                     {"to": "Gliding", "conditions": [{"parameter": "Flap", "mode": "Less", "threshold": 0.5}]}]},
    {"name": "Gliding",
     "curves": [{"parameter": "NormalizedForce", "keys": [{"t": 0, "v": 0}]},
                {"parameter": "NormalizedGlideArea", "keys": [{"t": 0, "v": 1}]}],
     "transitions": [{"to": "Standing", "conditions": [{"parameter": "Land", "mode": "Greater", "threshold": 0.5}]},
                     {"to": "Flapping", "conditions": [{"parameter": "Flap", "mode": "Greater", "threshold": 0.5}]},
                     {"to": "Diving", "conditions": [{"parameter": "Rush", "mode": "Greater", "threshold": 0.5}]}]},
    {"name": "Diving",
     "tracks": [{"target": "Wing_L", "rotation": [{"t": 0, "v": [0, 60, 0]}]},
                {"target": "Wing_R", "rotation": [{"t": 0, "v": [0, -60, 0]}]}],
     "curves": [{"parameter": "NormalizedForce", "keys": [{"t": 0, "v": 0}]},
                {"parameter": "NormalizedGlideArea", "keys": [{"t": 0, "v": 0.15}]}],
     "transitions": [{"to": "Standing", "conditions": [{"parameter": "Land", "mode": "Greater", "threshold": 0.5}]},
                     {"to": "Flapping", "conditions": [{"parameter": "Flap", "mode": "Greater", "threshold": 0.5}]},
                     {"to": "Gliding", "conditions": [{"parameter": "Rush", "mode": "Less", "threshold": 0.5}]}]}
  ]}]
})";

// Parses the JSON above into a fresh controller on each call, so birds share no controller object.
// loaded() comes last because the fields have to be filled before it runs. Malformed text makes
// parse throw, which fails the test at once.
std::shared_ptr<engine::AnimatorController> testWings() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->setPath("test bird wings");
    engine::FieldReader::read(*c, nlohmann::json::parse(kTestWings), "test bird wings");
    c->loaded();
    return c;
}

Object* meshPart(engine::World& world, const std::string& name, Object* parent, const char* mesh,
                 const Vector3& position, const Vector3& scale) {
    Object* o = world.create(name, parent);
    o->setLocalPosition(position);
    o->setLocalScale(scale);
    o->add<engine::MeshRenderer>()->setMesh(mesh);
    return o;
}

// Each part gets a body and collider of its own, so parts under the same parent are held together
// only by the joints the caller adds. Position is local to the parent.
Object* ragdollPart(engine::World& world, const std::string& name, Object* parent, const Vector3& position,
                    float radius, float mass) {
    Object* o = world.create(name, parent);
    o->setLocalPosition(position);
    o->add<engine::SphereCollider>()->setRadius(radius);
    o->add<engine::RigidBody>()->setMass(mass);
    return o;
}

} // namespace

void registerAllTypes() {
    app::registerAllTypes();
}

// Types are registered before any object is made, and the perch object exists before any bird
// because wire() hands it to the controller.
BirdTestWorld::BirdTestWorld()
    : profile(std::make_shared<game::FlightProfile>()), roll(std::make_shared<game::FloatValue>()),
      pitch(std::make_shared<game::FloatValue>()), flap(std::make_shared<game::FloatValue>()),
      rush(std::make_shared<game::FloatValue>()) {
    registerAllTypes();
    // Has to be read before setRoot() replaces it; the destructor needs it.
    previousAssetRoot_ = engine::AssetDatabase::instance().root();
    engine::AssetDatabase::instance().setRoot(ZORVEK_SOURCE_ASSETS);
    engine::AssetDatabase::instance().clear();
    perch = world.create("Game")->add<game::perchScript>();
}

// Worlds that overlap must end in reverse order. If A is made and then B, B remembers the source
// assets as its previous root, so ending A first would leave that root in place after B ends.
BirdTestWorld::~BirdTestWorld() {
    engine::AssetDatabase::instance().clear();
    engine::AssetDatabase::instance().setRoot(previousAssetRoot_);
}

// The object must carry a BirdController, which is used without a check. A second call moves the
// pointers to the newer bird, but the earlier controller keeps the same four input values, so both
// birds then follow the same inputs.
void BirdTestWorld::wire(Object* birdObject, Object* ragdollTemplate) {
    bird = birdObject;
    controller = bird->get<game::BirdController>();
    body = bird->get<engine::RigidBody>();
    // A profile that came with the bird wins. Either way `profile` and the controller end up
    // sharing one object, so a value changed through `profile` reaches the bird in flight.
    if (controller->Profile)
        profile = controller->Profile;
    else
        controller->Profile = profile;
    controller->RollAxisInput = roll;
    controller->PitchAxisInput = pitch;
    controller->FlapInput = flap;
    controller->RushInput = rush;
    controller->PerchScript = perch;
    // A ragdoll the controller already has is kept, and a null template leaves the field as it is.
    if (ragdollTemplate && !controller->RagdollModel) controller->RagdollModel = ragdollTemplate;
    animator = controller->WingAnimator.get();
}

Object* BirdTestWorld::addTestBird(const Vector3& position, bool withRagdoll) {
    Object* b = world.create("Bird");
    b->setPosition(position);
    // The capsule matches the Body mesh below: twice the radius 0.08 is its width of 0.16, and the
    // height 0.4 is its length along z.
    auto* capsule = b->add<engine::CapsuleCollider>();
    capsule->setRadius(0.08f);
    capsule->setHeight(0.4f);
    capsule->setDirection(2);
    b->add<engine::RigidBody>();
    auto* c = b->add<game::BirdController>();

    Object* model = world.create("Model", b);
    meshPart(world, "Body", model, "Sphere", Vector3::zero(), {0.16f, 0.16f, 0.4f});
    // The names Wing_L and Wing_R must match the track targets in kTestWings, or the clips have no
    // wings to turn.
    meshPart(world, "Wing_L", model, "Box", {-0.2f, 0.03f, 0.0f}, {0.4f, 0.02f, 0.15f});
    meshPart(world, "Wing_R", model, "Box", {0.2f, 0.03f, 0.0f}, {0.4f, 0.02f, 0.15f});
    auto* wings = model->add<engine::Animator>();
    wings->controller = testWings();
    model->add<game::PropagateAnimatorEvents>();
    c->WingAnimator = wings;

    Object* ragdoll = nullptr;
    if (withRagdoll) {
        ragdoll = world.create("BirdRagdoll");
        Object* spine = ragdollPart(world, "Spine", ragdoll, Vector3::zero(), 0.1f, 0.1f);
        Object* head = ragdollPart(world, "Head", ragdoll, {0.0f, 0.02f, 0.18f}, 0.06f, 0.03f);
        auto* neck = head->add<engine::ConeTwistJoint>();
        neck->setConnectedBody(spine->get<engine::RigidBody>());
        // The anchor is in the head's own space. With the head at z 0.18, -0.08 puts the pivot at
        // z 0.10, level with the front of the spine's sphere of radius 0.1.
        neck->setAnchor({0.0f, 0.0f, -0.08f});
        neck->setAxis(Vector3::forward());
        meshPart(world, "Look", spine, "Sphere", Vector3::zero(), Vector3::one() * 0.2f);
    }
    wire(b, ragdoll);
    return b;
}

// Returns null before creating anything when the bird prefab does not exist, so callers must check
// the result. A missing ragdoll prefab is no failure: the bird is wired without a template.
Object* BirdTestWorld::addPrefabBird(const Vector3& position, const std::string& prefab,
                                     const std::string& ragdoll) {
    namespace fs = std::filesystem;
    auto exists = [](const std::string& path) {
        // canonical() may give no path, so it is tested before being dereferenced.
        auto canonical = engine::AssetDatabase::canonical(path);
        return canonical && fs::exists(engine::AssetDatabase::instance().fullPath(*canonical));
    };
    if (!exists(prefab)) return nullptr;
    Object* b = engine::SceneLoader::instantiatePrefab(world, prefab);
    b->setPosition(position);
    Object* ragdollTemplate =
        exists(ragdoll) ? engine::SceneLoader::instantiatePrefab(world, ragdoll) : nullptr;
    wire(b, ragdollTemplate);
    return b;
}

// Empty when there is no bird or no current state, so a comparison with a state name is then
// simply false.
std::string_view BirdTestWorld::state() const {
    const game::BirdState* s = currentState();
    return s ? s->toString() : std::string_view{};
}

game::BirdState* BirdTestWorld::currentState() const {
    return controller ? controller->currentState() : nullptr;
}

// Steps first and asks afterwards, so a condition that already holds still costs one step. A time
// shorter than half a step runs no steps and returns false without asking.
bool BirdTestWorld::stepUntil(const std::function<bool()>& done, float seconds) {
    // Adding 0.5 rounds to the nearest count. With a step of 0.02, one second gives about 50.5,
    // cut to 50; without it, a quotient of 49.999 would be cut to 49.
    const int steps = static_cast<int>(seconds / fixedStep() + 0.5f);
    for (int i = 0; i < steps; ++i) {
        step();
        if (done()) return true;
    }
    return false;
}

bool BirdTestWorld::stepUntilState(std::string_view name, float seconds) {
    return stepUntil([&] { return state() == name; }, seconds);
}

// Waits for both conditions in the same step, the Standing state and a kinematic body. The state
// is tested first, so body is not touched while there is no bird.
bool BirdTestWorld::settle(float seconds) {
    return stepUntil([&] { return state() == "Standing" && body->isKinematic(); }, seconds);
}

// The value stays at 1 over later steps until release() or setInputs() changes it; the two
// steering helpers overwrite it too.
void BirdTestWorld::press(game::FloatValue& button) {
    button.Value = 1.0f;
}

void BirdTestWorld::release(game::FloatValue& button) {
    button.Value = 0.0f;
}

void BirdTestWorld::setInputs(float rollValue, float pitchValue, float flapValue, float rushValue) {
    roll->Value = rollValue;
    pitch->Value = pitchValue;
    flap->Value = flapValue;
    rush->Value = rushValue;
}

// Works out the inputs once from where the bird is now and replaces all four. They go stale as the
// bird moves, so call it again between steps.
void BirdTestWorld::steerTowards(const Vector3& target) {
    const PilotHands h = Pilot::steerTowards(*bird, target);
    setInputs(h.roll, h.pitch, h.flap, h.rush);
}

void BirdTestWorld::hoverTowards(const Vector3& spot) {
    const PilotHands h = Pilot::hoverTowards(*bird, *profile, spot);
    setInputs(h.roll, h.pitch, h.flap, h.rush);
}

// Walks the tree with its own stack instead of recursion. A destroyed or inactive object is
// skipped along with everything below it, so an active child of a hidden parent is not counted.
int BirdTestWorld::countActive(std::string_view name) const {
    int n = 0;
    std::vector<engine::Object*> stack(world.roots().begin(), world.roots().end());
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (o->isDestroyed() || !o->activeInHierarchy()) continue;
        if (o->name() == name) ++n;
        stack.insert(stack.end(), o->children().begin(), o->children().end());
    }
    return n;
}

// Looks below the animator's object, not the whole bird. One disabled renderer is enough for
// false, and so is finding none, so a model without meshes does not pass as shown. The bird needs
// a wing animator.
bool BirdTestWorld::modelShown() const {
    std::vector<engine::MeshRenderer*> renderers;
    animator->object()->getAllInChildren(renderers, true);
    for (auto* r : renderers)
        if (!r->enabled()) return false;
    return !renderers.empty();
}

bool BirdTestWorld::collidersSolid() const {
    std::vector<engine::Collider*> colliders;
    bird->getAllInChildren(colliders, true);
    // A trigger counts against the bird only if it belongs to the bird's own body; colliders
    // attached to another body may be triggers.
    for (auto* c : colliders)
        if (c->attachedRigidbody() == body && c->isTrigger()) return false;
    return !colliders.empty();
}

} // namespace testsupport
