#pragma once
// One ring of a race: flying through it tells the race which ring was reached. A hidden ring (not
// the race's next one) does nothing.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace game {

class raceScript;

class raceSpotScript : public engine::ComponentOf<raceSpotScript> {
public:
    // The ring's index in its race's rings.
    int pos = 0;
    // Its race.
    engine::Ref<raceScript> rs;

    void describe(engine::Fields& f) override;
    void onTriggerEnter(engine::Collider& other) override;
};

} // namespace game
