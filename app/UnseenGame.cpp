#include "app/UnseenGame.h"

#include "engine/core/World.h"
#include "game/input_camera/CameraCollision.h"

#include <vector>

namespace app {

void leaveUnseen(engine::World& world) {
    std::vector<game::CameraCollision*> cameras;
    world.findAll(cameras, true);
    for (game::CameraCollision* c : cameras)
        c->setEnabled(false);
}

} // namespace app
