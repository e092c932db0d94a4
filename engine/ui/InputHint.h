#pragma once
// A hint in the words of what the player plays with: the object's Text shows `touch` for fingers
// and the mouse (and before anything was used), `keys` once a key was pressed, `pad` once a
// controller was played. An empty text shows nothing for that kind of play.
#include "engine/core/Component.h"

#include <string>

namespace engine {

class Text;

class InputHint : public ComponentOf<InputHint> {
public:
    std::string touch;
    std::string keys;
    std::string pad;

    // Sets the three wordings at once (a script that changes what the hint says) and shows the
    // one for the input in use.
    void say(std::string touchWords, std::string keysWords, std::string padWords);

    void describe(Fields& f) override;
    void onEnable() override;
    void onFrame() override;

private:
    void show();
};

} // namespace engine
