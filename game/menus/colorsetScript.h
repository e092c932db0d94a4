#pragma once
// The colour scene's controller. When it starts it fills the scroll list with one button per
// unlocked colour set, in list order, and says how many sets are still locked. A pick puts the
// set on the bird, makes it the player's set and saves at once; the done button goes back to the
// current level's scene.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/data/BirdColor.h"
#include "game/menus/BirdMaterials.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Text;
}

namespace game {

class colorsetButtonScript;

class colorsetScript : public engine::ComponentOf<colorsetScript> {
public:
    // Done goes here while the current level has no scene of its own.
    static constexpr std::string_view kFallbackScene = "sandbox";

    // The scroll list that receives the buttons, and the button template copied into it (it carries
    // a colorsetButtonScript; keep it hidden, the copies are shown).
    engine::Ref<engine::Object> scrollPanel;
    engine::Ref<engine::Object> button;
    // The five materials of the bird model.
    BirdMaterials materials;
    // Says how many sets are still locked; hidden when none is (may be left out).
    engine::Ref<engine::Text> lockedHint;

    void onStart() override;
    // Puts the set on the bird: it becomes the store's current set (the very item, not a copy),
    // the five materials take its colours, and the store is saved.
    void SetBirdColor(const std::shared_ptr<Assets::Data::BirdColor>& bc);
    // The done button's handler: loads the current level's scene (doneScene()).
    void Done();

    // The scene of the current level, or kFallbackScene (with one log line) while it has none.
    static std::string doneScene();
    // "3 more sets unlock with XP"; empty for none.
    static std::string lockedHintText(int locked);
    // The buttons made at start, in list order.
    const std::vector<engine::Ref<colorsetButtonScript>>& buttons() const { return buttons_; }

    void describe(engine::Fields& f) override;

private:
    void markWorn();
    std::vector<engine::Ref<colorsetButtonScript>> buttons_;
};

} // namespace game
