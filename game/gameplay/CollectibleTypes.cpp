/*
 * Adds eight component classes to the engine's single shared type registry, each under a string
 * that matches its class name. There is no other state here, and one call does all the work.
 */
#include "game/gameplay/CollectibleTypes.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/gameplay/ballonPlacerScript.h"
#include "game/gameplay/ballonScript.h"
#include "game/gameplay/burstScript.h"
#include "game/gameplay/letterHolderScript.h"
#include "game/gameplay/letterScript.h"
#include "game/gameplay/raceScript.h"
#include "game/gameplay/raceSpotScript.h"
#include "game/gameplay/tutorialScript.h"

namespace game {

void registerCollectibleTypes() {
    engine::TypeRegistry& types = engine::TypeRegistry::instance();
    // The type and the string have to be kept in step by hand, since the compiler checks only the
    // type.
    types.addComponent<letterScript>("letterScript");
    types.addComponent<letterHolderScript>("letterHolderScript");
    types.addComponent<ballonScript>("ballonScript");
    types.addComponent<ballonPlacerScript>("ballonPlacerScript");
    types.addComponent<burstScript>("burstScript");
    types.addComponent<raceScript>("raceScript");
    types.addComponent<raceSpotScript>("raceSpotScript");
    types.addComponent<tutorialScript>("tutorialScript");
}

} // namespace game
