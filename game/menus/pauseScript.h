#pragma once
// The pause of a running game. Escape (or the controller's Start) during a game stops game time,
// so the clock, the physics and the scheduled calls stand still, and shows the pause panel: resume
// goes on where the game was; back to menu drops the game (nothing of it is counted) and opens
// the level's menu afresh. Escape, Start or B resumes. Presses meant for the extra-time offer or
// an advert (which stop time themselves) never pause. The touch HUD's pause button does what Escape
// does, and the window hidden or the phone turned pauses a game in play.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <cstdint>

namespace game {

class perchScript;

class pauseScript : public engine::ComponentOf<pauseScript> {
public:
    // The game controller, and the panel with its two buttons.
    engine::Ref<perchScript> ps;
    engine::Ref<engine::Object> panel;

    void Pause();
    void Resume();
    void BackToMenu();
    bool paused() const { return paused_; }

    void onFrame() override;
    void describe(engine::Fields& f) override;

private:
    bool paused_ = false;
    bool startHeld_ = false;
    // The window's count of interruptions (hidden, turned) last seen.
    uint64_t interruptionsSeen_ = 0;
    bool backHeld_ = false;
    // Time stood still for something else (the extra-time offer, an advert) at the last frame.
    bool busy_ = false;
};

} // namespace game
