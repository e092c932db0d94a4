#include "game/GameTypes.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/flight/BirdController.h"
#include "game/flight/FlightProfile.h"
#include "game/flight/FloatValue.h"
#include "game/flight/PropagateAnimatorEvents.h"
#include "game/gameplay/perchScript.h"

namespace game {

void registerGameTypes() {
    engine::TypeRegistry& types = engine::TypeRegistry::instance();
    // Flight model.
    types.addAsset<FlightProfile>("FlightProfile");
    types.addAsset<FloatValue>("FloatValue");
    types.addComponent<BirdController>("BirdController");
    types.addComponent<PropagateAnimatorEvents>("PropagateAnimatorEvents");
    // Gameplay.
    types.addComponent<perchScript>("perchScript");
}

} // namespace game
