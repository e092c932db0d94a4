#include "app/UnseenGame.h"

#include "engine/core/World.h"
#include "game/input_camera/CameraCollision.h"
#include "game/input_camera/CameraFade.h"

#include <vector>

namespace app {

void leaveUnseen(engine::World& world) {
    std::vector<game::CameraCollision*> cameras;
    world.findAll(cameras, true);
    for (game::CameraCollision* c : cameras)
        c->setEnabled(false);
    std::vector<game::CameraFade*> fades;
    world.findAll(fades, true);
    for (game::CameraFade* f : fades)
        f->setEnabled(false);
}

} // namespace app
