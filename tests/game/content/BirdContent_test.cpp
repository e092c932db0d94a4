// The bird as the game ships it: the prefab's parts, body and controller, its model and wing
// animator, the five colour materials, and the ragdoll template tumbling on real physics.
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Bounds.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "game/flight/BirdController.h"
#include "game/flight/FlightProfile.h"
#include "game/flight/PropagateAnimatorEvents.h"
#include "tests/support/BirdTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using engine::Object;
using engine::Vector3;

namespace {

// The palette is checked in both directions: each entry must be in use and nothing outside it may
// be. A material added to or dropped from the prefabs has to change here too.
const std::vector<std::string> kMaterials = {
    "Assets/Data/Materials/BirdBody.json", "Assets/Data/Materials/BirdBelly.json",
    "Assets/Data/Materials/BirdBeak.json", "Assets/Data/Materials/BirdNeck.json",
    "Assets/Data/Materials/BirdEye.json"};

// Builds a new world with both prefabs for each test, so one test may move or activate its objects
// without touching the next. The ragdoll is a template: it stays inactive, and the tumbling test
// works on a copy.
class BirdContent : public testing::Test {
protected:
    BirdContent() {
        bird = engine::SceneLoader::instantiatePrefab(w.world, "Assets/Prefabs/Bird.json");
        ragdoll = engine::SceneLoader::instantiatePrefab(w.world, "Assets/Prefabs/BirdRagdoll.json");
        model = bird->find("Model");
    }

    // Material path -> number of renderers below `root` drawn with it.
    static std::map<std::string, int> materialUse(const Object* root) {
        // Passing true makes the search take in inactive objects, which the ragdoll needs because
        // its root is inactive.
        std::vector<engine::MeshRenderer*> renderers;
        root->getAllInChildren(renderers, true);
        std::map<std::string, int> use;
        // Counts material slots, so a renderer with two slots on one material adds 2. An empty
        // slot is booked as "none", a name outside kMaterials, which makes the material test fail
        // instead of passing over it.
        for (auto* r : renderers)
            for (const auto& m : r->materials())
                ++use[m ? m->path() : std::string("none")];
        return use;
    }
    static engine::Bounds modelBounds(const Object* root) {
        std::vector<engine::MeshRenderer*> renderers;
        root->getAllInChildren(renderers, true);
        // Starts from the first renderer's box and not from a default one, which could pull in a
        // point that no part covers. The list must not be empty, since front() on an empty vector
        // is undefined.
        engine::Bounds all = renderers.front()->bounds();
        for (auto* r : renderers) {
            all.encapsulate(r->bounds().min());
            all.encapsulate(r->bounds().max());
        }
        return all;
    }

    testsupport::BirdTestWorld w; // registers every type and loads from the game's Assets folder
    Object* bird = nullptr;
    Object* ragdoll = nullptr;
    Object* model = nullptr;
};

TEST_F(BirdContent, TheBirdCarriesItsBodyCollidersAndController) {
    EXPECT_EQ(bird->name(), "Bird");
    auto* body = bird->get<engine::RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass(), 0.15f);
    std::vector<engine::Collider*> colliders;
    bird->getAllInChildren(colliders, true);
    // With no colliders the loop below would pass without checking one.
    ASSERT_FALSE(colliders.empty());
    // A crash turns the colliders of the bird object into triggers: none may sit further down.
    for (auto* c : colliders)
        EXPECT_EQ(c->object(), bird) << c->object()->path();

    auto* controller = bird->get<game::BirdController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(controller->Profile);
    EXPECT_EQ(controller->Profile->path(), "Assets/Data/BirdProfile.json");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(controller->WingAnimator.get(), model->get<engine::Animator>());
    EXPECT_NE(model->get<game::PropagateAnimatorEvents>(), nullptr);
    // The scene wires these.
    EXPECT_FALSE(controller->RagdollModel);
    EXPECT_FALSE(controller->PerchScript);
    EXPECT_FALSE(controller->FlapInput);
}

TEST_F(BirdContent, TheModelIsASmallBirdStandingOnItsFeet) {
    for (const char* part :
         {"Body", "Belly", "Neck", "Head/Skull", "Head/Beak", "Head/Eye_L", "Head/Eye_R", "Wing_L/Inner",
          "Wing_L/Outer/Tip", "Wing_R/Inner", "Wing_R/Outer/Tip", "Tail/Fan", "Leg_L/Foot", "Leg_R/Foot"})
        EXPECT_NE(model->find(part), nullptr) << part;

    const engine::Bounds b = modelBounds(model);
    const float length = 2 * b.extents.z;
    EXPECT_GT(length, 0.3f);
    EXPECT_LT(length, 0.4f);
    // Perched, the bird rests its origin this high above the spot its contact touched.
    const float standing = bird->get<game::BirdController>()->Profile->StandingYOffset;
    // The lowest point of the model is its centre height minus its half height. With the origin at
    // y 0 and an offset of 0.1 it would have to lie at -0.1, give or take 0.005; otherwise the
    // perched bird would hover or sink in.
    EXPECT_NEAR(b.center.y - b.extents.y, bird->position().y - standing, 0.005f);
    EXPECT_NEAR(b.center.x, bird->position().x, 1e-4f); // left and right alike
}

TEST_F(BirdContent, FiveSharedMaterialsColourTheBirdAndItsRagdoll) {
    for (const Object* root : {model, ragdoll}) {
        SCOPED_TRACE(root->name());
        const auto use = materialUse(root);
        for (const auto& m : kMaterials)
            EXPECT_GT(use.count(m) ? use.at(m) : 0, 0) << m;
        for (const auto& [path, count] : use)
            EXPECT_NE(std::find(kMaterials.begin(), kMaterials.end(), path), kMaterials.end()) << path;
    }
    // Loaded once per path: recolouring a material recolours both.
    std::vector<engine::MeshRenderer*> a, b;
    model->find("Body")->getAllInChildren(a, true);
    ragdoll->find("Spine/Body")->getAllInChildren(b, true);
    EXPECT_EQ(a.front()->materials().front(), b.front()->materials().front());
    std::vector<engine::MeshRenderer*> all;
    model->getAllInChildren(all, true);
    for (auto* r : all)
        EXPECT_TRUE(r->materials().front()->hasColor("_ColorMain")) << r->object()->path();
}

TEST_F(BirdContent, TheWingAnimatorPosesPartsTheModelHasAndHooksTheGameSounds) {
    const auto& controller = model->get<engine::Animator>()->controller;
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->path(), "Assets/Data/WingAnimator.json");
    for (const char* p : {"Flap", "Rush", "FlapSpeed", "Land", "NormalizedForce", "NormalizedGlideArea"})
        EXPECT_GE(controller->parameterIndex(p), 0) << p;
    // Comparing the whole map further down catches an extra hook as well as a missing or moved
    // one. The hook is the key, so if two states named the same hook the later one would stand.
    std::map<std::string, std::string> hooks; // hook class -> state
    std::vector<std::string> events;
    for (const auto& layer : controller->layers)
        for (const auto& state : layer.states) {
            // A track finds its part by its path below the model, so renaming a part in the prefab
            // without changing the tracks shows up here.
            for (const auto& t : state.tracks)
                EXPECT_NE(model->find(t.target), nullptr) << state.name << ": " << t.target;
            for (const auto& h : state.hooks)
                hooks[h] = state.name;
            for (const auto& e : state.events)
                events.push_back(state.name + " " + e.method);
        }
    EXPECT_EQ(hooks, (std::map<std::string, std::string>{{"flapBehaviorScript", "Flapping"},
                                                         {"slowBehaviorScript", "Hovering"},
                                                         {"takeOffBehaviorScript", "TakeOff"}}));
    EXPECT_EQ(events, std::vector<std::string>{"TakeOff TakeOffHopEvent"});
}

TEST_F(BirdContent, TheRagdollTemplateIsHiddenJointedAndHasASpine) {
    EXPECT_FALSE(ragdoll->activeSelf());
    Object* spine = nullptr;
    for (Object* c : ragdoll->children())
        if (c->name() == "Spine") spine = c;
    ASSERT_NE(spine, nullptr);
    ASSERT_NE(spine->get<engine::RigidBody>(), nullptr);

    std::vector<engine::RigidBody*> bodies;
    ragdoll->getAllInChildren(bodies, true);
    EXPECT_GE(bodies.size(), 4u);
    float mass = 0;
    for (auto* b : bodies)
        mass += b->mass();
    // Together the parts weigh about what the bird's single body does, 0.15, so a sum from 0.13 to
    // 0.17 passes.
    EXPECT_NEAR(mass, 0.15f, 0.02f);

    std::vector<engine::ConeTwistJoint*> joints;
    ragdoll->getAllInChildren(joints, true);
    EXPECT_EQ(joints.size(), bodies.size() - 1); // every part hangs on the spine
    // The count alone would also fit a chain of parts, so each joint is checked to lead straight
    // to the spine.
    for (auto* j : joints)
        EXPECT_EQ(j->connectedBody(), spine->get<engine::RigidBody>()) << j->object()->path();

    // The ragdoll takes the model's place: its parts sit where the model's do.
    for (const char* part : {"Head", "Wing_L", "Wing_R"})
        EXPECT_LT(Vector3::distance(ragdoll->find(part)->localPosition(), model->find(part)->localPosition()),
                  1e-4f)
            << part;
}

TEST_F(BirdContent, AThrownRagdollTumblesToRestInOnePiece) {
    // The box is 1 high and centred at -0.5, which puts its top at y 0; the height checks at the
    // end rely on that.
    w.staticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Object* copy = w.world.instantiate(*ragdoll, Vector3{0, 0.5f, 0}, engine::Quaternion::euler(-20, 30, 10));
    std::vector<engine::RigidBody*> bodies;
    copy->getAllInChildren(bodies, true);
    // Each body gets the same velocity, about 7.8 in length, so the parts start without pulling on
    // their joints.
    for (auto* b : bodies)
        b->setVelocity({4, -3, 6}); // as a fast crash hands it over
    copy->setActive(true);

    Object* spine = copy->find("Spine");
    // Must be taken before the first step, while the parts still have their built distances. The
    // spine's own entry is 0.
    std::map<std::string, float> reach; // each part's distance from the spine, as built
    for (Object* c : copy->children())
        reach[c->name()] = Vector3::distance(c->position(), spine->position());

    float restingFor = 0;
    // At most 400 steps, the 8 s of the message at 0.02 s a step; the loop ends early once the
    // ragdoll has rested for more than 1 s.
    for (int i = 0; i < 400 && restingFor <= 1.0f; ++i) {
        w.step();
        Vector3 sum;
        for (auto* b : bodies)
            sum += b->velocity();
        // The timer grows only while the mean velocity stays below 0.3 and drops to 0 on any
        // faster step, so a short pause at the top of a bounce does not count as rest.
        restingFor =
            (sum / static_cast<float>(bodies.size())).length() < 0.3f ? restingFor + w.fixedStep() : 0.0f;
    }
    EXPECT_GT(restingFor, 1.0f) << "still moving after 8 s";
    for (Object* c : copy->children()) {
        // A part that tore loose or stretched its joint would end farther from the spine than it
        // was built.
        EXPECT_NEAR(Vector3::distance(c->position(), spine->position()), reach[c->name()], 0.03f)
            << c->name();
        EXPECT_GT(c->position().y, -0.02f) << c->name() << " sank into the ground";
        EXPECT_LT(c->position().y, 0.25f) << c->name();
    }
}

} // namespace
