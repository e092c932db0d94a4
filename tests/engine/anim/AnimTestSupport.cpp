/*
 * Turns JSON snippets into loaded controllers and poses a small object tree with an animator on
 * it. The hooks append to one process-wide list that the fixture's constructor empties, so each
 * test starts with no calls recorded.
 */
#include "tests/engine/anim/AnimTestSupport.h"

#include "engine/anim/AnimTypes.h"
#include "engine/asset/AssetDatabase.h"

namespace animtest {

std::vector<std::string>& hookCalls() {
    static std::vector<std::string> calls;
    return calls;
}

// The name is read at the moment of the call, so the line shows which state the animator counts as
// current while the hook runs.
void RecordingHook::onStateEnter(engine::Animator& a, int layer) {
    hookCalls().push_back("enter " + std::string(a.currentStateName(layer)) + " " + std::to_string(layer));
}

void RecordingHook::onStateExit(engine::Animator& a, int layer) {
    hookCalls().push_back("exit " + std::string(a.currentStateName(layer)) + " " + std::to_string(layer));
}

AnimFixture::AnimFixture() {
    engine::registerAnimTypes();
    engine::AnimatorStateHook::registerType<RecordingHook>("RecordingHook");
    hookCalls().clear();
}

std::shared_ptr<engine::AnimatorController> AnimFixture::controller(const std::string& fields) {
    // A new number for each call keeps several controllers in one test from sharing a path.
    const std::string path = "Data/Controller" + std::to_string(++files_) + ".json";
    assets.write(path, R"({"type": "AnimatorController", "fields": )" + fields + "}");
    return engine::AssetDatabase::instance().load<engine::AnimatorController>(path);
}

engine::Animator& AnimFixture::animate(const std::string& fields) {
    // Each call builds a new tree and points the members at it; earlier models stay in the world.
    model = world.create("Model");
    wing = world.create("Wing", model);
    tip = world.create("Tip", wing);
    tail = world.create("Tail", model);
    wing->setLocalPosition({0.1f, 0, 0});
    tail->setLocalPosition({0, 0, -0.2f});
    auto* a = model->add<engine::Animator>();
    a->controller = controller(fields);
    return *a;
}

} // namespace animtest
