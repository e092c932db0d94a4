/*
 * Disables, throughout a world, the components of six types that serve only the picture. It is a
 * single sweep over what exists at the time of the call, so components created later are not
 * covered.
 */
#include "app/UnseenGame.h"

#include "engine/core/World.h"
#include "game/gameplay/arrowDistanceScript.h"
#include "game/gameplay/arrowPlacementScript.h"
#include "game/gameplay/landingHintScript.h"
#include "game/gameplay/messageMarkersScript.h"
#include "game/input_camera/CameraCollision.h"
#include "game/input_camera/CameraFade.h"

#include <vector>

namespace app {

namespace {

template <typename T> void switchOffAll(engine::World& world) {
    std::vector<T*> found;
    world.findAll(found, true);
    // The list is complete before the first component is switched off, so nothing changes during
    // the search.
    for (T* c : found)
        c->setEnabled(false);
}

} // namespace

void leaveUnseen(engine::World& world) {
    switchOffAll<game::CameraCollision>(world);
    switchOffAll<game::CameraFade>(world);
    switchOffAll<game::messageMarkersScript>(world);
    switchOffAll<game::landingHintScript>(world);
    switchOffAll<game::arrowDistanceScript>(world);
    switchOffAll<game::arrowPlacementScript>(world);
}

} // namespace app
