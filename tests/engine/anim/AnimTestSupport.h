#pragma once
// Controllers written as JSON into a scratch assets folder, an animated object with children to pose,
// and recorders for hook calls and animation events.
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateHook.h"
#include "engine/core/World.h"
#include "engine/reflect/Fields.h"
#include "tests/support/ScratchAssets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace animtest {

// Lines like "enter Flap 0" / "exit Flap 0" (state name as the animator reports it, layer index).
std::vector<std::string>& hookCalls();

class RecordingHook : public engine::AnimatorStateHook {
public:
    void onStateEnter(engine::Animator& a, int layer) override;
    void onStateExit(engine::Animator& a, int layer) override;
};

// Counts the animation events "Hop" and "Step" that reach it.
class EventCounter : public engine::ComponentOf<EventCounter> {
public:
    int hops = 0;
    int steps = 0;
    void describe(engine::Fields& f) override {
        f.method("Hop", [this] { ++hops; });
        f.method("Step", [this] { ++steps; });
    }
};

class AnimFixture : public testing::Test {
protected:
    AnimFixture();

    // A controller from the members of its "fields" object.
    std::shared_ptr<engine::AnimatorController> controller(const std::string& fields);
    // An object "Model" with children "Wing" (with "Wing/Tip") and "Tail", carrying an animator.
    engine::Animator& animate(const std::string& fields);

    testsupport::ScratchAssets assets;
    engine::World world;
    engine::Object* model = nullptr;
    engine::Object* wing = nullptr;
    engine::Object* tip = nullptr;
    engine::Object* tail = nullptr;

private:
    int files_ = 0;
};

} // namespace animtest
