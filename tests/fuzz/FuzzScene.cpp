// A scene file of arbitrary bytes, loaded the way the game loads one (with the shipped prefabs
// and assets at hand) into a world that then runs a few frames: a bad file is refused with a
// message, a good one builds and runs, and nothing crashes either way.
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUp();
    fuzzsupport::writeFile(fuzzsupport::assets() / "Scenes" / "fuzz.json", fuzzsupport::text(data, size));
    engine::World world;
    if (world.system<engine::SceneManager>().loadNow(world, "fuzz"))
        for (int i = 0; i < 3; ++i)
            world.frame(1.0f / 60.0f);
    return 0;
}
