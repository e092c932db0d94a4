#pragma once
// The level selection panel: it holds its level buttons (each a levelbuttonScript does the work)
// and, whenever it shows, tells the player their XP and what the next locked level asks for.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <string>

namespace engine {
class Text;
}

namespace game {

class levelbuttonScript;

class levelSelectScript : public engine::ComponentOf<levelSelectScript> {
public:
    engine::Ref<levelbuttonScript> l1button, l2button, l3button, l4button, l5button, l6button;
    // "YOUR XP: n" and the next unlock ("LEVEL 2 OPENS ABOVE 5000 XP"); may be empty.
    engine::Ref<engine::Text> xpText;

    // The line xpText shows, from the stored XP and lock list.
    static std::string xpLine();

    void describe(engine::Fields& f) override;
    void onEnable() override;
};

} // namespace game
