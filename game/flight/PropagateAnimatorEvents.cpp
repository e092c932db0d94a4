/*
 * Looks up the controller once at start and forwards the hop event, registered by name, to it.
 */
#include "game/flight/PropagateAnimatorEvents.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "game/flight/BirdController.h"

namespace game {

void PropagateAnimatorEvents::onStart() {
    controller = object()->getInParent<BirdController>();
}

void PropagateAnimatorEvents::TakeOffHopEvent() {
    // With no controller to reach, the event does nothing.
    if (BirdController* c = controller.get()) c->applyTakeOffImpulse();
}

void PropagateAnimatorEvents::describe(engine::Fields& f) {
    f.method("TakeOffHopEvent", [this] { TakeOffHopEvent(); });
}

} // namespace game
