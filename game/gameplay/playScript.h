#pragma once
// The play control of a scene that has no level menu yet (the flight sandbox): Play hides the
// menu panel, starts a game through the game controller, opens the tutorial while it is not
// switched off (DB.TutDone 0) and logs the game in the analytics.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace game {

class perchScript;
class tutorialScript;

class playScript : public engine::ComponentOf<playScript> {
public:
    // The analytics event of a game, and its parameter (the level number in decimal digits).
    static constexpr const char* kPlayedEvent = "Level_Played";
    static constexpr const char* kLevelParameter = "Level";

    engine::Ref<perchScript> ps;
    engine::Ref<engine::Object> menu;
    // The tutorial panel; may be absent.
    engine::Ref<tutorialScript> ts;

    void Play();

    void describe(engine::Fields& f) override;
};

} // namespace game
