/*
 * Maps class names to factories in one process-wide table, which create and isRegistered search.
 */
#include "engine/anim/AnimatorStateHook.h"

#include <map>

namespace engine {

namespace {
// The function-local static is built on the first call, so a registration that runs during static
// initialisation still finds a constructed map.
std::map<std::string, AnimatorStateHook::Factory, std::less<>>& factories() {
    static std::map<std::string, AnimatorStateHook::Factory, std::less<>> f;
    return f;
}
} // namespace

void AnimatorStateHook::registerFactory(std::string name, Factory factory) {
    factories()[std::move(name)] = std::move(factory);
}

bool AnimatorStateHook::isRegistered(std::string_view name) {
    return factories().find(name) != factories().end();
}

std::unique_ptr<AnimatorStateHook> AnimatorStateHook::create(std::string_view name) {
    auto it = factories().find(name);
    return it == factories().end() ? nullptr : it->second();
}

} // namespace engine
