#include "game/scene_utils/screenshotScript.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/DataDirectory.h"
#include "engine/render/Renderer.h"

#include <string>
#include <system_error>

namespace game {

engine::Ref<screenshotScript> screenshotScript::_instance;

void screenshotScript::onStart() {
    if (screenshotScript* live = _instance.get(); live && live != this) {
        object()->destroy();
        return;
    }
    _instance = this;
    // Only top-level objects outlive a scene: one placed inside another object moves out of it.
    if (object()->parent()) object()->setParent(nullptr);
    object()->keepAcrossLoads();
}

std::filesystem::path screenshotScript::nextFile() {
    const std::filesystem::path folder = engine::DataDirectory::inUse() / kFolder;
    for (;;) {
        std::filesystem::path file = folder / ("ss" + std::to_string(i) + ".png");
        std::error_code ec;
        // A picture of an earlier run keeps its name: this one takes the next free number.
        if (!std::filesystem::exists(file, ec) || ec) return file;
        ++i;
    }
}

void screenshotScript::onFrame() {
    if (!engine::Input::of(world()).getKeyDown(kKey)) return;
    const std::filesystem::path file = nextFile();
    ++i;
    // The pictures' folder inside the data folder is the game's own to make; the renderer writes
    // only into folders that exist.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // The renderer writes the picture at the end of this frame's drawing and logs one line if it
    // cannot; the game goes on either way.
    if (engine::Renderer* renderer = world().findSystem<engine::Renderer>())
        renderer->captureNextFrame(file.string());
    else
        engine::Log::write("Screenshot: nothing is drawn in this world, so ", file.string(),
                           " is not written");
}

} // namespace game
