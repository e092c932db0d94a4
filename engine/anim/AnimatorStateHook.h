#pragma once
// Code attached to a state of an animator controller: the animator calls onStateEnter when the state
// begins and onStateExit when it is left. Controllers name hook classes by their class name; each
// animator makes its own instances, so a hook may keep per-animator state.
//
//     class flapBehaviorScript : public engine::AnimatorStateHook { ... };
//     engine::AnimatorStateHook::registerType<flapBehaviorScript>("flapBehaviorScript");
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Animator;

class AnimatorStateHook {
public:
    virtual ~AnimatorStateHook() = default;

    // `layer` is the index of the controller layer whose state is entered or left.
    virtual void onStateEnter(Animator&, int /*layer*/) {}
    virtual void onStateExit(Animator&, int /*layer*/) {}

    using Factory = std::function<std::unique_ptr<AnimatorStateHook>()>;

    // Makes a hook class creatable by name (registering a name again replaces the class).
    template <class T> static void registerType(std::string name) {
        registerFactory(std::move(name),
                        [] { return std::unique_ptr<AnimatorStateHook>(std::make_unique<T>()); });
    }
    static void registerFactory(std::string name, Factory factory);
    static bool isRegistered(std::string_view name);
    // nullptr when no class of this name is registered.
    static std::unique_ptr<AnimatorStateHook> create(std::string_view name);
};

} // namespace engine
