#pragma once
// One button of the level selection panel. Each time it is shown it brings itself up to date
// from the store: a locked level shows its lock and cannot be pressed; an open one shows its
// label, and its new-level marker the first time it is shown after the level was unlocked; the
// level being played (the current one, or a locked one opened by name) shows its marker and
// cannot be pressed. A press makes its level the current one and loads the level's scene.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
}

namespace game {

class levelbuttonScript : public engine::ComponentOf<levelbuttonScript> {
public:
    // The level this button stands for.
    int LevelID = 0;
    engine::Ref<engine::Button> button;
    // Shown while this level is the current one.
    engine::Ref<engine::Object> current;
    // The level's label, shown while the level is open.
    engine::Ref<engine::Object> ltext;
    // Shown once the level has been unlocked since its button was last shown; never hidden here.
    engine::Ref<engine::Object> newlevel;
    // The lock symbol, shown while the level is locked.
    engine::Ref<engine::Object> locked;

    void SetButton();
    void Click();

    void onStart() override { SetButton(); }
    void onEnable() override { SetButton(); }
    void describe(engine::Fields& f) override;

private:
    void setPressable(bool on);
    bool reportedNoLock_ = false;
};

} // namespace game
