#pragma once
// Plays an animator controller on its object: keeps the controller's float parameters, runs each
// layer's state machine (transitions, entry and exit hooks, animation events) and poses the named
// child objects from the current states' curves. It advances in the world's animate phase by the
// scaled frame time.
#include "engine/anim/AnimatorStateHook.h"
#include "engine/core/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnimatorController;

class Animator : public ComponentOf<Animator> {
public:
    Animator();
    ~Animator() override;

    // The controller asset this animator plays.
    std::shared_ptr<AnimatorController> controller;

    // Float parameters by name. Writing a name the controller does not declare keeps the value
    // (and logs the name once); reading a name that was never declared nor written gives 0.
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    bool hasParameter(std::string_view name) const;

    // The state currently playing in a layer (the target of a running cross-fade); "" before the
    // animator has started or when the layer does not exist.
    std::string_view currentStateName(int layer = 0) const;
    // Play position of the current state in cycles since it was entered (1.5: half-way through the
    // second loop); 0 for a layer that does not exist.
    double stateTime(int layer = 0) const;
    bool isInTransition(int layer = 0) const;

    // Advances by `deltaSeconds` of animation time: normally called by the animator system in the
    // animate phase, callable directly by tools and tests.
    void advance(float deltaSeconds);

    void describe(Fields& f) override;
    void onEnable() override;
    void onDisable() override;

private:
    struct Impl;
    // The animation events and hook classes the controller names, for the authoring check.
    void describeBindings(Fields& f);
    void bindParameters();
    const float* findValue(std::string_view name) const;
    void bindLayers();
    void leaveAll();
    void enter(int layer, int state, float fadeSeconds);
    void exitHooks(int layer);
    void advanceLayer(int layer, float dt);
    void queueEvents(int layer, int state, double from, double to);
    void pose(int layer);
    void dispatchEvents();

    std::unique_ptr<Impl> impl_;
};

} // namespace engine
