/*
 * Keeps a process-wide list of named hooks and runs it against a world whenever scene settings are
 * applied.
 */
#include "engine/core/SceneSettings.h"

#include "engine/core/World.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {

namespace {
struct NamedHook {
    std::string module;
    SceneSettingsHook hook;
};
std::vector<NamedHook>& hooks() {
    static std::vector<NamedHook> h;
    return h;
}
} // namespace

void setSceneSettingsHook(std::string_view module, SceneSettingsHook hook) {
    for (NamedHook& h : hooks())
        if (h.module == module) {
            // Replacing in place keeps the module's earlier position in the call order.
            h.hook = std::move(hook);
            return;
        }
    hooks().push_back({std::string(module), std::move(hook)});
}

void applySceneSettings(World& world, const SceneSettings& s) {
    // Set before the hooks run, so they already see the new step.
    world.time().fixedDeltaTime = s.fixedDeltaTime;
    for (const NamedHook& h : hooks())
        if (h.hook) h.hook(world, s);
}

} // namespace engine
